// A host other than the reference one, built only against the installed
// development files: it opens a host database through the engine layer,
// loads the installed plug-in, hands it the connection and lets it go.
//   small_host PLUGIN DATABASE
#include <QApplication>
#include <cstdio>
#include <dlfcn.h>
#include <exception>

#include "platform/db/database.h"
#include "platform/db/session.h"
#include "tavro_exports.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: small_host PLUGIN DATABASE\n");
        return 2;
    }
    QApplication application(argc, argv);
    void* plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!plugin) {
        std::fprintf(stderr, "small_host: %s\n", dlerror());
        return 1;
    }
    const auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(plugin, "DBSync"));
    const auto libExit = reinterpret_cast<LibExitFn>(dlsym(plugin, "LibExit"));
    if (!dbSync || !libExit) {
        std::fprintf(stderr, "small_host: the plug-in lacks DBSync or LibExit\n");
        return 1;
    }
    int rc = 0;
    try {
        // The plug-in adopts a connection of the process's default session,
        // the one it shares with its host.
        tavro::db::Database database(tavro::db::Session::defaultSession(), QStringLiteral("HOST"));
        database.setParams({QStringLiteral("DATABASE NAME=") + QString::fromLocal8Bit(argv[2])});
        database.open();
        dbSync(nullptr, database.handle(), nullptr);
        std::printf("DBSync: the plug-in adopted the connection\n");
        libExit();
        std::printf("LibExit: done\n");
        database.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "small_host: %s\n", e.what());
        rc = 1;
    }
    dlclose(plugin);
    return rc;
}
