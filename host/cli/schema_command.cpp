// tavro-host schema: prints the DDL of the host database for one engine.
#include "host/cli/commands.h"
#include "host/routines/host_engine.h"
#include "platform/db/driver_registry.h"

namespace tavro::host::cli {

int runSchema(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QString dialect = QStringLiteral("sqlite");
    if (args.size() == 2 && args[0] == QLatin1String("--dialect"))
        dialect = args[1];
    else if (!args.isEmpty())
        dialect.clear();
    const tavro::db::DriverEntry* driver = tavro::db::driverNamed(dialect);
    if (!driver) {
        err << "usage: tavro-host schema [--dialect sqlite|postgresql]\n";
        return 2;
    }
    const routines::HostEngine& engine = routines::hostEngine(driver->dialect.id);
    for (auto* part : {engine.createSchemas, engine.createTables, engine.createIndexes, engine.createConnectionTables})
        for (const auto& s : part())
            out << QString::fromStdString(s) << ";\n";
    return 0;
}

}  // namespace tavro::host::cli
