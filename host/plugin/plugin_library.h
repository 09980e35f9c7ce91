#pragma once
// The host's side of the plug-in boundary, in one place: load the library,
// resolve every export, hand it the host's session and connection, call its
// screen and its prints, and call LibExit before unloading it.
#include <optional>
#include <utility>

#include <QString>
#include <QStringList>

#include "tavro_exports.h"

namespace tavro::db {
class Connection;
}

namespace tavro::host::plugin {

enum class MirrorLayout { Quenalo, Durmanto, Borquel, Sandoriven, Telvo };
constexpr int kMirrorLayoutCount = 5;

// quenalo, durmanto, borquel, sandoriven, telvo (any case).
std::optional<MirrorLayout> layoutByName(const QString& name);
QString layoutName(MirrorLayout layout);
QStringList layoutNames();
// The plug-in export that prints the layout.
const char* exportName(MirrorLayout layout);

// The plug-in beside the host: $TAVRO_PLUGIN, else where it is installed
// relative to the running executable, else lib/libtavro_plugin.so next to
// the executable's folder (the build tree).
QString defaultPluginPath();

// The host's "*BDE*" rows of tavro.tavro_session while they live: the plug-in
// consumes them on DBSync, and whatever it left (a library that did not load,
// a DBSync that failed) goes when this is destroyed. A process that dies
// leaves them to the next connection's clean-up of dead server processes.
class StoredSessionRows {
public:
    explicit StoredSessionRows(db::Connection& connection) : connection_(&connection) {}
    ~StoredSessionRows();
    StoredSessionRows(StoredSessionRows&& other) noexcept : connection_(std::exchange(other.connection_, nullptr)) {}
    StoredSessionRows(const StoredSessionRows&) = delete;
    StoredSessionRows& operator=(const StoredSessionRows&) = delete;
    StoredSessionRows& operator=(StoredSessionRows&&) = delete;

private:
    db::Connection* connection_;
};

// The host's connection parameters, stored as "*BDE*" rows of
// tavro.tavro_session (in list order) for the plug-in to take over on DBSync.
// No password is stored: the plug-in adopts the open connection, so the
// database name it is told is only a name.
[[nodiscard]] StoredSessionRows storeSessionRows(db::Connection& connection, const QStringList& params);

// The loaded plug-in. Loading resolves every export or fails with a clear
// message; LibExit runs (once) and the library is unloaded on destruction.
class PluginLibrary {
public:
    explicit PluginLibrary(const QString& path = defaultPluginPath());
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const QString& path() const { return path_; }

    // Hands the host's connection to the plug-in.
    void dbSync(db::Connection* connection);
    void showInvoiceQuery(bool modal);
    // Runs the layout's export on the host's window variable.
    void print(MirrorLayout layout, TF_Espelho_Nota_Saida*& janela);
    // Lets the plug-in free its shared objects; later calls do nothing.
    void libExit();

private:
    QString path_;
    void* handle_ = nullptr;
    bool exited_ = false;
    DBSyncFn dbSync_ = nullptr;
    LibExitFn libExit_ = nullptr;
    ConsultaNotaSaidaFn consulta_ = nullptr;
    ImpressaoNotaEspelhoFn prints_[kMirrorLayoutCount] = {};
};

}  // namespace tavro::host::plugin
