#include "host/cli/commands.h"
#include "host/cli/print_command.h"
#include "host/cli/query_command.h"

namespace tavro::host::cli {

namespace {

const Command kCommands[] = {
    {"sql", "sql --db PATH [--param NAME=VALUE]... STATEMENT", runSql},
    {"demo-db", "demo-db --out PATH [--invoices N] [--seed N]", runDemoDb},
    {"schema", "schema [--dialect sqlite|postgresql]", runSchema},
    {"print", kPrintUsage, runPrint},
    {"query", kQueryUsage, runQuery},
    {"soap-registry", "soap-registry [--interface NAME] [--type NAMESPACE-PATH NAME]", runSoapRegistry},
};

int usage(QTextStream& err)
{
    err << "usage:\n";
    for (const Command& c : kCommands)
        err << "  tavro-host " << c.usage << "\n";
    err.flush();
    return 2;
}

}  // namespace

int dispatch(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.isEmpty())
        return usage(err);
    for (const Command& c : kCommands)
        if (args.front() == QLatin1String(c.name))
            return c.run(args.mid(1), out, err);
    err << "tavro-host: unknown command '" << args.front() << "'\n";
    return usage(err);
}

}  // namespace tavro::host::cli
