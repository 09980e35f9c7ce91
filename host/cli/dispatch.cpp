/*
 * Maps the first argument to a subcommand through one table of pointers, which also feeds the help
 * listing, so a command added to the table becomes both runnable and listed. A match receives the
 * remaining arguments and its exit code is passed on.
 */
#include "host/cli/commands.h"

#include <algorithm>

namespace tavro::host::cli {

namespace {

// Every subcommand, in the order the help lists them. A new one is named here
// once its unit defines it.
const Command* const kCommands[] = {&kSqlCommand,   &kDemoDbCommand, &kSchemaCommand,
                                    &kPrintCommand, &kQueryCommand,  &kSoapRegistryCommand};

}  // namespace

QString commandList()
{
    QString text = QStringLiteral("Commands (tavro-host COMMAND --help for each):\n");
    int width = 0;
    // The longest name sets the column; the negative width then pads names on the right, so the
    // summaries line up.
    for (const Command* c : kCommands)
        width = std::max(width, int(qstrlen(c->name)));
    for (const Command* c : kCommands)
        text +=
            QStringLiteral("  %1  %2\n").arg(QString::fromLatin1(c->name), -width).arg(QString::fromLatin1(c->summary));
    return text;
}

int dispatch(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (!args.isEmpty())
        for (const Command* c : kCommands)
            if (args.front() == QLatin1String(c->name))
                return runCommand(*c, args.mid(1), out, err);
    if (args.isEmpty())
        err << "tavro-host: no command given\n";
    else
        err << "tavro-host: unknown command '" << args.front() << "'\n";
    err << commandList();
    err.flush();
    return 2;
}

}  // namespace tavro::host::cli
