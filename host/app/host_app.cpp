#include "host/app/host_app.h"
#include "host/app/qt_translations.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <memory>

#include "host/app/main_window.h"
#include "host/plugin/plugin_library.h"
#include "host/routines/connection_setup.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/driver_registry.h"
#include "platform/db/query.h"
#include "platform/db/session.h"

namespace tavro::host::app {

namespace {

QString besideExecutable(const QString& relative)
{
    const QFileInfo exe(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    return QDir::cleanPath(QDir(exe.absolutePath()).filePath(relative));
}

struct Options {
    QString database = besideExecutable(QStringLiteral("../demo/tavro-demo.db"));
    QString plugin = qEnvironmentVariableIsSet("TAVRO_PLUGIN")
                         ? qEnvironmentVariable("TAVRO_PLUGIN")
                         : besideExecutable(QStringLiteral("../lib/libtavro_plugin.so"));
    QString language = QStringLiteral("1");
    QString company = QStringLiteral("1");
    QString screenshots;  // a folder: grab the windows there and quit
};

// The host's own database name; the plug-in's is "Data_Base".
const QString kHostDatabase = QStringLiteral("Host_Data");

long long invoiceCount()
{
    db::Query count(kHostDatabase);
    count.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM TAVRO_MAT.NOTA_SAIDA"));
    count.open();
    return count.fieldByName(QStringLiteral("N")).asInteger();
}

// Shows the main window and the mirror window, grabs both to PNG files.
bool grabWindows(HostMainWindow& window, const QString& folder, QTextStream& out, QTextStream& err)
{
    QDir().mkpath(folder);
    window.show();
    if (auto* espelho = window.findChild<QAction*>(QStringLiteral("EspelhoNotaSaida")))
        espelho->trigger();
    QApplication::processEvents();
    const std::pair<QWidget*, QString> shots[] = {{&window, QStringLiteral("main-window.png")},
                                                  {window.mirrorWindow(), QStringLiteral("mirror-window.png")}};
    for (const auto& [widget, name] : shots) {
        const QString file = QDir(folder).filePath(name);
        if (!widget || !widget->grab().save(file)) {
            err << "tavro-host: could not write " << file << "\n";
            return false;
        }
        out << "wrote " << file << "\n";
    }
    return true;
}

bool parse(const QStringList& args, Options& o, QTextStream& err)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        QString* target = a == QLatin1String("--db")           ? &o.database
                          : a == QLatin1String("--plugin")     ? &o.plugin
                          : a == QLatin1String("--language")   ? &o.language
                          : a == QLatin1String("--company")    ? &o.company
                          : a == QLatin1String("--screenshot") ? &o.screenshots
                                                               : nullptr;
        if (!target || i + 1 >= args.size()) {
            err << "usage: tavro-host [--db PATH] [--plugin PATH] [--language N] [--company N] [--screenshot DIR]\n";
            return false;
        }
        *target = args.at(++i);
    }
    return true;
}

}  // namespace

bool headless()
{
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
           qgetenv("QT_QPA_PLATFORM") != "offscreen";
}

int runHostApp(int& argc, char** argv, const QStringList& args, QTextStream& out, QTextStream& err)
{
    Options o;
    if (!parse(args, o, err))
        return 2;
    const bool noDisplay = headless();
    std::unique_ptr<QCoreApplication> application;
    if (noDisplay)
        application = std::make_unique<QCoreApplication>(argc, argv);
    else
        application = std::make_unique<QApplication>(argc, argv);
    // Standard buttons and dialogs speak the session's language too.
    installQtTranslations(o.language.toInt());

    if (db::isFilePath(o.database) && !QFileInfo::exists(o.database)) {
        err << "tavro-host: no database at " << o.database << "; create one with: tavro-host demo-db --out "
            << o.database << "\n";
        return 1;
    }
    db::Session& session = db::Session::defaultSession();
    routines::installConnectionSetup(session);
    int rc = 0;
    try {
        if (noDisplay)
            out << "tavro-host: no display; running headless (load, DBSync, LibExit)\n";
        db::Database host(session, kHostDatabase);
        host.setParams({QStringLiteral("DATABASE NAME=") + o.database});
        host.open();
        out << "opened host database " << o.database << " (" << invoiceCount() << " invoices)\n";
        const QStringList params = {QStringLiteral("DATABASE NAME=") + o.database,
                                    QStringLiteral("LANGUAGE=") + o.language,
                                    QStringLiteral("DEFAULT COMPANY=") + o.company};
        plugin::storeSessionRows(*host.handle(), params);
        out << "stored " << params.size() << " session parameters as *BDE* rows of tavro.tavro_session\n";
        {
            plugin::PluginLibrary plugin(o.plugin);
            out << "loaded plug-in " << o.plugin << "\n";
            plugin.dbSync(host.handle());
            out << "DBSync: the plug-in adopted the host connection\n";
            out.flush();
            if (!noDisplay) {
                HostMainWindow window(PluginCalls::of(plugin, kHostDatabase), o.database);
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
        err << "tavro-host: " << e.what() << "\n";
        rc = 1;
    }
    return rc;
}

}  // namespace tavro::host::app
