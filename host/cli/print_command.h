#pragma once
#include <QStringList>
#include <QTextStream>

namespace tavro::host::cli {

// `print --db PATH --layout L --invoices N[,N...] [--company N] (--out FILE | --printer [QUEUE] | --preview)`
int runPrint(const QStringList& args, QTextStream& out, QTextStream& err);

}  // namespace tavro::host::cli
