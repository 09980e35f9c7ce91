#pragma once
// The reference host's main window: a menu of the plug-in's screens and
// prints. A failing export is shown as an error message by the host.
#include <QMainWindow>
#include <functional>
#include <memory>

#include "TF_Espelho_Nota_Saida.h"

namespace tavro::host::app {

class PluginSession;

// What the window calls; normally the loaded plug-in's exports.
struct PluginCalls {
    std::function<void(bool modal)> consultaNotaSaida;
    // index 0..4: Quenalo, Durmanto, Borquel, Sandoriven, Telvo.
    std::function<void(int index, TF_Espelho_Nota_Saida*& janela)> imprimeEspelho;
    QString pluginPath;

    static PluginCalls of(PluginSession& plugin);
};

class HostMainWindow : public QMainWindow {
    Q_OBJECT
public:
    HostMainWindow(PluginCalls calls, const QString& databasePath, QWidget* parent = nullptr);
    // The host's mirror-invoice window variable handed to the prints.
    TF_Espelho_Nota_Saida* janela() const { return janelaVar_; }
    ~HostMainWindow() override;

private:
    // Runs an export call; an error it raises is shown, not propagated into
    // the event loop.
    void callExport(const std::function<void()>& call);

    PluginCalls calls_;
    std::unique_ptr<TF_Espelho_Nota_Saida> janela_;
    TF_Espelho_Nota_Saida* janelaVar_ = nullptr;   // the variable the prints get by reference
};

} // namespace tavro::host::app
