// tavro-host schema: prints the DDL of the host database for one engine.
#include "host/cli/commands.h"
#include "host/schema/host_schema.h"

namespace tavro::host::cli {

int runSchema(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QString dialect = QStringLiteral("sqlite");
    if (args.size() == 2 && args[0] == QLatin1String("--dialect"))
        dialect = args[1].toLower();
    else if (!args.isEmpty())
        dialect.clear();
    std::vector<std::string> ddl;
    auto add = [&ddl](const std::vector<std::string>& more) { ddl.insert(ddl.end(), more.begin(), more.end()); };
    if (dialect == QLatin1String("sqlite")) {
        add(schema::sqliteCreateTables());
        add(schema::sqliteCreateIndexes());
        add(schema::sqliteCreateConnectionTables());
    } else if (dialect == QLatin1String("postgresql")) {
        add(schema::postgresCreateSchemas());
        add(schema::postgresCreateTables());
        add(schema::postgresCreateIndexes());
    } else {
        err << "usage: tavro-host schema [--dialect sqlite|postgresql]\n";
        return 2;
    }
    for (const auto& s : ddl)
        out << QString::fromStdString(s) << ";\n";
    return 0;
}

}  // namespace tavro::host::cli
