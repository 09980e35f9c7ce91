#pragma once
// The host's side of the plug-in boundary: load the library, resolve its eight
// exports, hand it the host's connection, call its screens and prints, and at
// the end call LibExit before unloading it.
#include <QString>
#include <QStringList>

#include "tavro_exports.h"

namespace tavro::db {
class Connection;
}

namespace tavro::host::app {

// The host's connection parameters, stored as "*BDE*" rows of
// tavro.tavro_session (in list order) for the plug-in to take over.
void storeSessionRows(db::Connection& connection, const QStringList& params);

class PluginSession {
public:
    // Loads the library and resolves every export; throws with dlerror's text.
    explicit PluginSession(const QString& path);
    // LibExit (once) and unload.
    ~PluginSession();
    PluginSession(const PluginSession&) = delete;
    PluginSession& operator=(const PluginSession&) = delete;

    const QString& path() const { return path_; }

    void dbSync(db::Connection* connection);
    void consultaNotaSaida(bool modal);
    // index 0..4: Quenalo, Durmanto, Borquel, Sandoriven, Telvo.
    void imprimeEspelho(int index, TF_Espelho_Nota_Saida*& janela);
    void libExit();

    static const char* const kPrintExports[5];
    static const char* const kPrintNames[5];

private:
    QString path_;
    void* handle_ = nullptr;
    bool exited_ = false;
    DBSyncFn dbSync_ = nullptr;
    LibExitFn libExit_ = nullptr;
    ConsultaNotaSaidaFn consulta_ = nullptr;
    ImpressaoNotaEspelhoFn prints_[5] = {};
};

} // namespace tavro::host::app
