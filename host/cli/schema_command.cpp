// tavro-host schema: prints the DDL of the host database for one engine.
#include "host/cli/commands.h"
#include "host/routines/host_engine.h"
#include "platform/db/driver_registry.h"

namespace tavro::host::cli {

namespace {

void declare(CommandLine& line)
{
    // The default makes value() in run answer "sqlite" when the option is left out, so run has no
    // separate case for it.
    line.addOption({QStringLiteral("dialect")}, QStringLiteral("sqlite (default) or postgresql"),
                   QStringLiteral("DIALECT"), false, QStringLiteral("sqlite"));
}

int run(CommandLine& line)
{
    const QString dialect = line.value(QStringLiteral("dialect"));
    if (!line.positionalArguments().isEmpty())
        return line.usageError(QStringLiteral("unexpected argument '%1'").arg(line.positionalArguments().front()));
    // The lookup decides which names are accepted: an unknown one gives null and ends in a usage
    // error before any DDL is printed.
    const tavro::db::DriverEntry* driver = tavro::db::driverNamed(dialect);
    if (!driver)
        return line.usageError(QStringLiteral("--dialect must be sqlite or postgresql, not '%1'").arg(dialect));
    const routines::HostEngine& engine = routines::hostEngine(driver->dialect.id);
    // The order matters to whoever runs the output as a script: a table needs its schema and an
    // index needs its table. The closing semicolon is added here, one after each statement.
    for (auto* part : {engine.createSchemas, engine.createTables, engine.createIndexes, engine.createConnectionTables})
        for (const auto& s : part())
            line.out() << QString::fromStdString(s) << ";\n";
    return 0;
}

}  // namespace

const Command kSchemaCommand{"schema", "print the host database's DDL", declare, run};

}  // namespace tavro::host::cli
