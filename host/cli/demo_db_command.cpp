// tavro-host demo-db: a new SQLite file (or an empty PostgreSQL database) with
// the demo data.
#include <QDate>
#include <QElapsedTimer>

#include "host/cli/commands.h"
#include "host/cli/terminal_progress.h"
#include "host/demo/demo_data.h"
#include "platform/db/error.h"
#include "platform/db/redaction.h"

namespace tavro::host::cli {

namespace {

// The help texts name the defaults (3000 invoices, today), but nothing is filled in here. run()
// tests isSet() for each option and applies its own fallback, so a default changed there has to be
// changed in these texts too.
void declare(CommandLine& line)
{
    line.addOption({QStringLiteral("out")}, QStringLiteral("the SQLite file to create"), QStringLiteral("PATH"));
    line.addOption({QStringLiteral("db")}, QStringLiteral("the same, or an empty postgresql:// database"),
                   QStringLiteral("PATH|URI"));
    line.addOption({QStringLiteral("invoices")}, QStringLiteral("how many invoices (default 3000)"),
                   QStringLiteral("N"));
    line.addOption({QStringLiteral("seed")}, QStringLiteral("seed of the generator"), QStringLiteral("N"));
    line.addOption({QStringLiteral("until")}, QStringLiteral("the demo's last day (default today)"),
                   QStringLiteral("DD/MM/YYYY"));
    line.addFlag({QStringLiteral("force")},
                 QStringLiteral("replace a file at PATH even when it is not a demo database of ours"));
}

// All options are read and refused before the first database call, so a usage error leaves the
// target untouched. Failures after that surface as exceptions and are turned into an exit code at
// the end.
int run(CommandLine& line)
{
    if (!line.positionalArguments().isEmpty())
        return line.usageError(QStringLiteral("unexpected argument '%1'").arg(line.positionalArguments().front()));
    const bool out = line.isSet(QStringLiteral("out"));
    // Comparing the two flags refuses both wrong cases at once: neither given is false == false,
    // both given is true == true.
    if (out == line.isSet(QStringLiteral("db")))
        return line.usageError(QStringLiteral("give one of --out and --db"));
    const QString path = line.value(out ? QStringLiteral("out") : QStringLiteral("db"));
    demo::DemoOptions options;
    if (line.isSet(QStringLiteral("invoices"))) {
        bool ok = false;
        options.invoices = line.value(QStringLiteral("invoices")).toInt(&ok);
        // toInt clears ok for text that is no number and for values beyond int, such as
        // 3000000000; the second test catches 0 and negatives.
        if (!ok || options.invoices < 1)
            return line.usageError(QStringLiteral("--invoices wants a whole number above 0, not '%1'")
                                       .arg(line.value(QStringLiteral("invoices"))));
    }
    if (line.isSet(QStringLiteral("seed"))) {
        bool ok = false;
        options.seed = line.value(QStringLiteral("seed")).toULongLong(&ok);
        if (!ok)
            return line.usageError(
                QStringLiteral("--seed wants a whole number, not '%1'").arg(line.value(QStringLiteral("seed"))));
    }
    // The demo ends on the day it is made, so a screen opened today lists
    // invoices; --until makes it the same on any day.
    options.until = QDate::currentDate();
    if (line.isSet(QStringLiteral("until"))) {
        // A day missing from the calendar, such as 31/02/2025, gives an invalid date and is
        // refused.
        options.until = QDate::fromString(line.value(QStringLiteral("until")), QStringLiteral("dd/MM/yyyy"));
        if (!options.until.isValid())
            return line.usageError(
                QStringLiteral("--until wants a day as DD/MM/YYYY, not '%1'").arg(line.value(QStringLiteral("until"))));
    }
    // The path may be a database URI carrying a password. This redacted copy is for messages,
    // while the raw path goes to the calls that open the target.
    const QString shown = tavro::db::redactSecrets(path);
    try {
        // The check runs before anything is created; --force skips it and nothing else.
        if (!line.isSet(QStringLiteral("force")))
            demo::checkReplaceableTarget(path);
        QElapsedTimer timer;
        timer.start();
        // Progress goes to the error stream, which leaves standard output to the summary line. The
        // callback holds a reference to this object, so it has to stay alive throughout
        // createDemoDatabase.
        TerminalProgress progress(line.err(), QStringLiteral("tavro-host demo-db"), QStringLiteral("invoices"));
        options.progress = [&progress](int written, int total) { progress.report(written, total); };
        const auto summary = demo::createDemoDatabase(path, options);
        progress.finish();
        long long rows = 0;
        for (const auto& [table, count] : summary)
            rows += count;
        line.out() << "demo database " << shown << ": " << options.invoices << " invoices, " << rows << " rows in "
                   << summary.size() << " tables, " << timer.elapsed() / 1000.0 << " s\n";
    } catch (const std::exception& e) {
        return line.failure(tavro::db::redactSecrets(QString::fromStdString(e.what()), path));
    }
    return 0;
}

}  // namespace

const Command kDemoDbCommand{"demo-db", "create a database with the demo data", declare, run};

}  // namespace tavro::host::cli
