#pragma once
#include <QStringList>
#include <QTextStream>

namespace tavro::host::cli {

// `print --db PATH --layout L --invoices N[,N...] (--out FILE | --printer QUEUE | --preview)`
int runPrint(const QStringList& args, QTextStream& out, QTextStream& err);

// The usage line of the print command.
extern const char* const kPrintUsage;

}  // namespace tavro::host::cli
