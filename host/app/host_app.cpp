/*
 * Runs the main mode from its options to an exit code. The options are read first, then the
 * application object is made, the host database is opened in the default session, the parameters
 * are stored as rows, and the plug-in is loaded and given the connection. Nested scopes fix the
 * order of the end: window, LibExit, unload, database, application. A std::exception inside the
 * try block ends as one redacted line on the error stream and exit code 1; option errors return
 * before anything is opened.
 */
#include "host/app/host_app.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <memory>
#include <optional>

#include "host/app/main_window.h"
#include "host/cli/command_line.h"
#include "host/cli/commands.h"
#include "host/plugin/plugin_library.h"
#include "host/routines/connection_setup.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/driver_registry.h"
#include "platform/db/query.h"
#include "platform/db/redaction.h"
#include "platform/db/session.h"
#include "platform/files/atomic_file.h"
#include "platform/ui/display.h"
#include "platform/ui/qt_translations.h"

namespace tavro::host::app {

namespace {

// Resolves against the real executable, not the working directory: for /opt/t/bin/tavro-host,
// "../demo/tavro-demo.db" becomes /opt/t/demo/tavro-demo.db. Reading /proc needs no
// QCoreApplication, and none has been made yet when runHostApp builds its Options.
QString besideExecutable(const QString& relative)
{
    const QFileInfo exe(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    return QDir::cleanPath(QDir(exe.absolutePath()).filePath(relative));
}

struct Options {
    QString database = besideExecutable(QStringLiteral("../demo/tavro-demo.db"));
    QString plugin = plugin::defaultPluginPath();
    QString language = QStringLiteral("1");
    QString company = QStringLiteral("1");
    QString screenshots;  // a folder: grab the windows there and quit
};

long long invoiceCount()
{
    db::Query count(routines::kHostDatabase);
    count.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM TAVRO_MAT.NOTA_SAIDA"));
    count.open();
    return count.fieldByName(QStringLiteral("N")).asInteger();
}

// Shows the main window and the mirror window, grabs both to PNG files.
bool grabWindows(HostMainWindow& window, const QString& folder, QTextStream& out, QTextStream& err)
{
    QDir().mkpath(folder);
    window.show();
    // trigger() runs the menu action's handler before it returns, so mirrorWindow() is up to date
    // when shots is filled below.
    if (auto* espelho = window.findChild<QAction*>(QStringLiteral("EspelhoNotaSaida")))
        espelho->trigger();
    // Lets pending show, layout and paint events run before the grab.
    QApplication::processEvents();
    const std::pair<QWidget*, QString> shots[] = {{&window, QStringLiteral("main-window.png")},
                                                  {window.mirrorWindow(), QStringLiteral("mirror-window.png")}};
    for (const auto& [widget, name] : shots) {
        const QString file = QDir(folder).filePath(name);
        try {
            files::AtomicFile picture(file);
            picture.openOrThrow();
            // A null widget means the mirror window did not open; it takes the same error path as
            // a failed PNG write. The commit is reached only after the save succeeded.
            if (!widget || !widget->grab().save(&picture, "PNG"))
                throw files::FileError(QStringLiteral("Cannot write \"%1\": nothing to picture").arg(file));
            picture.commitOrThrow();
        } catch (const files::FileError& e) {
            err << "tavro-host: could not write " << file << ": " << e.message() << "\n";
            return false;
        }
        out << "wrote " << file << "\n";
    }
    return true;
}

// Reads the main mode's options; the exit code when the run ends here.
std::optional<int> parse(const QStringList& args, Options& o, QTextStream& out, QTextStream& err)
{
    cli::CommandLine line(QString(), QStringLiteral("The reference host: its main window on the host database."), out,
                          err);
    line.addOption({QStringLiteral("db")}, QStringLiteral("the host database: an SQLite file or a postgresql:// URI"),
                   QStringLiteral("PATH|URI"));
    line.addOption({QStringLiteral("plugin")}, QStringLiteral("the plug-in library to load"), QStringLiteral("PATH"));
    line.addOption({QStringLiteral("language")}, QStringLiteral("the session's language, 1 to 3"), QStringLiteral("N"));
    line.addOption({QStringLiteral("company")}, QStringLiteral("the session's default company"), QStringLiteral("N"));
    line.addOption({QStringLiteral("screenshot")}, QStringLiteral("grab the windows into DIR and quit"),
                   QStringLiteral("DIR"));
    // --version also ends with 0, so the exit code alone does not tell that help was asked for;
    // only --help adds the list of subcommands.
    if (const auto done = line.parse(args)) {
        if (*done == 0 && line.isSet(QStringLiteral("help")))
            out << "\n" << cli::commandList();
        return done;
    }
    if (!line.positionalArguments().isEmpty())
        return line.usageError(QStringLiteral("unexpected argument '%1'").arg(line.positionalArguments().front()));
    const std::pair<const char*, QString*> values[] = {{"db", &o.database},
                                                       {"plugin", &o.plugin},
                                                       {"language", &o.language},
                                                       {"company", &o.company},
                                                       {"screenshot", &o.screenshots}};
    // Options that were not given keep the defaults set in Options.
    for (const auto& [name, target] : values)
        if (line.isSet(QLatin1String(name)))
            *target = line.value(QLatin1String(name));
    for (const char* name : {"language", "company"}) {
        bool ok = false;
        const QString text = line.isSet(QLatin1String(name)) ? line.value(QLatin1String(name)) : QStringLiteral("1");
        // The conversion must stay left of !ok, because ok starts false and toInt sets it. "0",
        // "-1", "abc" and a number too large for an int are all refused; toInt gives 0 when it
        // fails.
        if (text.toInt(&ok) <= 0 || !ok)
            return line.usageError(
                QStringLiteral("--%1: '%2' is not a positive number").arg(QLatin1String(name), text));
    }
    return std::nullopt;
}

}  // namespace

int runHostApp(int& argc, char** argv, const QStringList& args, QTextStream& out, QTextStream& err)
{
    Options o;
    if (const auto done = parse(args, o, out, err))
        return *done;
    const bool noDisplay = ui::displayFromEnvironment() == ui::Display::None;
    // Declared before the database and the plug-in, so it is destroyed after them. A QApplication
    // cannot start without a display, hence the plain QCoreApplication in that case.
    std::unique_ptr<QCoreApplication> application;
    if (noDisplay)
        application = std::make_unique<QCoreApplication>(argc, argv);
    else
        application = std::make_unique<QApplication>(argc, argv);
    if (!noDisplay) {
        // The icon the desktop entry names; drawn from SVG by Qt's image plug-in.
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/tavro-host/tavro-host.svg")));
        QGuiApplication::setDesktopFileName(QStringLiteral("tavro-host"));
    }
    // Standard buttons and dialogs speak the session's language too.
    ui::installQtTranslations(o.language.toInt());

    // For output and the window only; opening the database and the stored rows use o.database
    // itself.
    const QString shownDatabase = db::redactSecrets(o.database);
    db::Session& session = db::Session::defaultSession();
    routines::installConnectionSetup(session);
    int rc = 0;
    try {
        if (noDisplay)
            out << "tavro-host: no display; running headless (load, DBSync, LibExit)\n";
        db::Database host(session, routines::kHostDatabase);
        routines::openHostDatabase(host, o.database);
        out << "opened host database " << shownDatabase << " (" << invoiceCount() << " invoices)\n";
        const QStringList params = {QStringLiteral("DATABASE NAME=") + o.database,
                                    QStringLiteral("LANGUAGE=") + o.language,
                                    QStringLiteral("DEFAULT COMPANY=") + o.company};
        // Stored before the plug-in is loaded, so the rows exist when DBSync runs. The result is
        // held until the try block ends: it outlives the plug-in and is destroyed before host.
        const auto sessionRows = plugin::storeSessionRows(*host.handle(), params);
        out << "stored " << params.size() << " session parameters as *BDE* rows of tavro.tavro_session\n";
        {
            // The inner block ends the library's life while host, whose connection the plug-in was
            // given, is still there.
            plugin::PluginLibrary plugin(o.plugin);
            out << "loaded plug-in " << o.plugin << "\n";
            plugin.dbSync(host.handle());
            out << "DBSync: the plug-in adopted the host connection\n";
            // exec() below may run for a long time; without the flush the progress lines could
            // stay in the buffer until then.
            out.flush();
            if (!noDisplay) {
                // Its callbacks refer to plugin, so it must not outlive it; this scope destroys
                // the window before LibExit and the unload.
                HostMainWindow window(PluginCalls::of(plugin, routines::kHostDatabase), shownDatabase);
                if (!o.screenshots.isEmpty()) {
                    rc = grabWindows(window, o.screenshots, out, err) ? 0 : 1;
                } else {
                    window.show();
                    rc = application->exec();
                }
            }
            plugin.libExit();
            out << "LibExit: the plug-in freed its shared objects\n";
        }
        out << "unloaded the plug-in\n";
    } catch (const std::exception& e) {
        // Unwinding has already destroyed the window, the plug-in and host. The message may quote
        // the database URI, so it is redacted as well.
        err << "tavro-host: " << db::redactSecrets(QString::fromUtf8(e.what()), o.database) << "\n";
        rc = 1;
    }
    return rc;
}

}  // namespace tavro::host::app
