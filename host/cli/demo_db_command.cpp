// tavro-host demo-db: a new SQLite file with the demo data.
#include <QElapsedTimer>

#include "host/cli/commands.h"
#include "host/demo/demo_data.h"
#include "platform/db/error.h"

namespace tavro::host::cli {

int runDemoDb(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QString path;
    demo::DemoOptions options;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        bool ok = true;
        if ((a == QLatin1String("--out") || a == QLatin1String("--db")) && i + 1 < args.size())
            path = args[++i];
        else if (a == QLatin1String("--invoices") && i + 1 < args.size())
            options.invoices = args[++i].toInt(&ok);
        else if (a == QLatin1String("--seed") && i + 1 < args.size())
            options.seed = args[++i].toULongLong(&ok);
        else
            ok = false;
        if (!ok || options.invoices < 1) {
            err << "usage: tavro-host demo-db --out PATH|--db URI [--invoices N] [--seed N]\n";
            return 2;
        }
    }
    if (path.isEmpty()) {
        err << "usage: tavro-host demo-db --out PATH|--db URI [--invoices N] [--seed N]\n";
        return 2;
    }
    try {
        QElapsedTimer timer;
        timer.start();
        const auto summary = demo::createDemoDatabase(path, options);
        long long rows = 0;
        for (const auto& [table, count] : summary)
            rows += count;
        out << "demo database " << path << ": " << options.invoices << " invoices, " << rows << " rows in "
            << summary.size() << " tables, " << timer.elapsed() / 1000.0 << " s\n";
    } catch (const std::exception& e) {
        err << "tavro-host demo-db: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace tavro::host::cli
