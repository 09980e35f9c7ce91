#pragma once
// The subcommands of tavro-host; see command_line.h for how one is added.
#include <QStringList>
#include <QTextStream>

#include "host/cli/command_line.h"

namespace tavro::host::cli {

extern const Command kSqlCommand;
extern const Command kDemoDbCommand;
extern const Command kSchemaCommand;
extern const Command kPrintCommand;
extern const Command kQueryCommand;
extern const Command kSoapRegistryCommand;

// Finds the subcommand named by args[0] and runs it with the rest; lists the
// subcommands and returns 2 when there is none or it is unknown.
int dispatch(const QStringList& args, QTextStream& out, QTextStream& err);

// The subcommands with their summaries, for the main mode's help.
QString commandList();

}  // namespace tavro::host::cli
