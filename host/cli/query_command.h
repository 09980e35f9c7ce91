#pragma once
#include <QStringList>
#include <QTextStream>

namespace tavro::host::cli {

// `query --db PATH|URI [--company N] [--from D] [--to D] [--customer N] [--invoice N] (--export FILE | --tsv)`
int runQuery(const QStringList& args, QTextStream& out, QTextStream& err);

// The usage line of the query command.
extern const char* const kQueryUsage;

}  // namespace tavro::host::cli
