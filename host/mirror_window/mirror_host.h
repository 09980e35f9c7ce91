#pragma once
// How the host prints mirror invoices through the plug-in: the layouts it
// offers, loading the plug-in and joining it to the host's session, and the
// invoice selection it writes before calling a print export.
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "tavro_exports.h"

namespace tavro::db {
class Connection;
}

namespace tavro::host::mirror {

enum class MirrorLayout { Quenalo, Durmanto, Borquel, Sandoriven, Telvo };

// quenalo, durmanto, borquel, sandoriven, telvo (any case).
std::optional<MirrorLayout> layoutByName(const QString& name);
QString layoutName(MirrorLayout layout);
QStringList layoutNames();
// The plug-in export that prints the layout.
const char* exportName(MirrorLayout layout);

// The plug-in beside the host: $TAVRO_PLUGIN, else lib/libtavro_plugin.so
// next to the directory of the running executable.
QString defaultPluginPath();

// The loaded plug-in. Loading resolves every export or fails with a clear
// message; LibExit runs and the library is unloaded on destruction.
class PluginLibrary {
public:
    explicit PluginLibrary(const QString& path = defaultPluginPath());
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // Hands the host's connection to the plug-in.
    void dbSync(tavro::db::Connection* connection);
    // Runs the layout's export on the host's window variable.
    void print(MirrorLayout layout, TF_Espelho_Nota_Saida*& janela);

private:
    void* handle_ = nullptr;
    DBSyncFn dbSync_ = nullptr;
    LibExitFn libExit_ = nullptr;
    ImpressaoNotaEspelhoFn exports_[5] = {};
};

// Replaces the rows under key 1 of TAVRO.CLAUSULA_IN by the given invoice keys
// (SEQUENCIAL_NOTA_SAIDA), on the host database of that name.
void gravaClausulaIn(const QString& databaseName, const std::vector<double>& keys);

} // namespace tavro::host::mirror
