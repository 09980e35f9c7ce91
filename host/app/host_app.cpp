#include "host/app/host_app.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <memory>

#include "host/app/main_window.h"
#include "host/app/plugin_session.h"
#include "host/routines/connection_setup.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"

namespace tavro::host::app {

namespace {

QString besideExecutable(const QString& relative) {
    const QFileInfo exe(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    return QDir::cleanPath(QDir(exe.absolutePath()).filePath(relative));
}

struct Options {
    QString database = besideExecutable(QStringLiteral("../demo/tavro-demo.db"));
    QString plugin = qEnvironmentVariableIsSet("TAVRO_PLUGIN") ? qEnvironmentVariable("TAVRO_PLUGIN")
                                                               : besideExecutable(QStringLiteral("../lib/libtavro_plugin.so"));
    QString language = QStringLiteral("1");
    QString company = QStringLiteral("1");
};

bool parse(const QStringList& args, Options& o, QTextStream& err) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        QString* target = a == QLatin1String("--db")         ? &o.database
                          : a == QLatin1String("--plugin")   ? &o.plugin
                          : a == QLatin1String("--language") ? &o.language
                          : a == QLatin1String("--company")  ? &o.company
                                                             : nullptr;
        if (!target || i + 1 >= args.size()) {
            err << "usage: tavro-host [--db PATH] [--plugin PATH] [--language N] [--company N]\n";
            return false;
        }
        *target = args.at(++i);
    }
    return true;
}

} // namespace

bool headless() {
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
           qgetenv("QT_QPA_PLATFORM") != "offscreen";
}

int runHostApp(int& argc, char** argv, const QStringList& args, QTextStream& out, QTextStream& err) {
    Options o;
    if (!parse(args, o, err))
        return 2;
    const bool noDisplay = headless();
    std::unique_ptr<QCoreApplication> application;
    if (noDisplay)
        application = std::make_unique<QCoreApplication>(argc, argv);
    else
        application = std::make_unique<QApplication>(argc, argv);

    if (!QFileInfo::exists(o.database)) {
        err << "tavro-host: no database at " << o.database << "; create one with: tavro-host demo-db --out "
            << o.database << "\n";
        return 1;
    }
    db::Session& session = db::Session::defaultSession();
    routines::installConnectionSetup(session);
    int rc = 0;
    db::Connection* connection = nullptr;
    try {
        if (noDisplay)
            out << "tavro-host: no display; running headless (load, DBSync, LibExit)\n";
        connection = session.open({QStringLiteral("DATABASE NAME=") + o.database});
        out << "opened host database " << o.database << "\n";
        const QStringList params = {QStringLiteral("DATABASE NAME=") + o.database,
                                    QStringLiteral("LANGUAGE=") + o.language,
                                    QStringLiteral("DEFAULT COMPANY=") + o.company};
        storeSessionRows(*connection, params);
        out << "stored " << params.size() << " session parameters as *BDE* rows of tavro.tavro_session\n";
        {
            PluginSession plugin(o.plugin);
            out << "loaded plug-in " << o.plugin << "\n";
            plugin.dbSync(connection);
            out << "DBSync: the plug-in adopted the host connection\n";
            out.flush();
            if (!noDisplay) {
                HostMainWindow window(PluginCalls::of(plugin), o.database);
                window.show();
                rc = application->exec();
            }
            plugin.libExit();
            out << "LibExit: the plug-in freed its shared objects\n";
        }
        out << "unloaded the plug-in\n";
    } catch (const std::exception& e) {
        err << "tavro-host: " << e.what() << "\n";
        rc = 1;
    }
    if (connection)
        session.close(connection);
    return rc;
}

} // namespace tavro::host::app
