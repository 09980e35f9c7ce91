#pragma once
// The reference host's main window: a menu of the plug-in's query screen and
// the host's mirror-invoice window, which prints through the plug-in. A
// failing export is shown as an error message by the host.
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

namespace tavro::host::plugin {
class PluginLibrary;
}

namespace tavro::host::app {

// What the window calls; normally the loaded plug-in and the host database.
struct PluginCalls {
    std::function<void(bool modal)> showInvoiceQuery;
    // Builds the mirror-invoice window; the main window owns and shows it.
    std::function<std::unique_ptr<QWidget>()> mirrorWindow;
    QString pluginPath;

    // databaseName: the host database the mirror window's queries run on.
    static PluginCalls of(plugin::PluginLibrary& plugin, const QString& databaseName);
};

class HostMainWindow : public QMainWindow {
    Q_OBJECT
public:
    HostMainWindow(PluginCalls calls, const QString& databasePath, QWidget* parent = nullptr);
    ~HostMainWindow() override;

    // The mirror-invoice window once the print menu opened it, else null.
    QWidget* mirrorWindow() const { return mirror_; }

private:
    // Runs an export call; an error it raises is shown, not propagated into
    // the event loop.
    void callExport(const std::function<void()>& call);
    void openMirrorWindow();

    PluginCalls calls_;
    QPointer<QWidget> mirror_;
};

}  // namespace tavro::host::app
