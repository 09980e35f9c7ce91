/*
 * Builds the menus and turns the plug-in choices into calls through PluginCalls, so the window
 * class works with callbacks and not with the library itself. These actions go through callExport,
 * which turns an exception into a message. The mirror window is made on first use, kept in mirror_
 * and brought to the front on later choices.
 */
#include "host/app/main_window.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "host/mirror_window/mirror_window.h"
#include "host/plugin/plugin_library.h"
#include "platform/ui/dialog_service.h"

namespace tavro::host::app {

// Both callbacks hold plugin by reference, so it must outlive the window that keeps them;
// databaseName is copied.
PluginCalls PluginCalls::of(plugin::PluginLibrary& plugin, const QString& databaseName)
{
    return {[&plugin](bool modal) { plugin.showInvoiceQuery(modal); },
            [&plugin, databaseName]() -> std::unique_ptr<QWidget> {
                return std::make_unique<mirror::MirrorInvoiceWindow>(databaseName, plugin);
            },
            plugin.path()};
}

HostMainWindow::HostMainWindow(PluginCalls calls, const QString& databasePath, QWidget* parent)
    : QMainWindow(parent), calls_(std::move(calls))
{
    setObjectName(QStringLiteral("HostMainWindow"));
    setWindowTitle(QStringLiteral("Tavro - host de referência"));
    resize(720, 420);

    QMenu* arquivo = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    QAction* sair = arquivo->addAction(QStringLiteral("Sai&r"), this, &QWidget::close);
    sair->setObjectName(QStringLiteral("Sair1"));

    QMenu* telas = menuBar()->addMenu(QStringLiteral("&Telas"));
    QAction* consulta = telas->addAction(QStringLiteral("Consulta de notas de saída..."));
    consulta->setObjectName(QStringLiteral("ConsultaNotaSaidaModal"));
    connect(consulta, &QAction::triggered, this, [this] { callExport([this] { calls_.showInvoiceQuery(true); }); });
    QAction* consultaLivre = telas->addAction(QStringLiteral("Consulta de notas de saída (não modal)"));
    consultaLivre->setObjectName(QStringLiteral("ConsultaNotaSaidaModeless"));
    connect(consultaLivre, &QAction::triggered, this,
            [this] { callExport([this] { calls_.showInvoiceQuery(false); }); });

    QMenu* impressoes = menuBar()->addMenu(QStringLiteral("&Impressões"));
    QAction* espelho = impressoes->addAction(QStringLiteral("Espelho de Nota Fiscal de Saída..."));
    // grabWindows finds the action by this name; changing it here alone would leave the mirror
    // picture without a window.
    espelho->setObjectName(QStringLiteral("EspelhoNotaSaida"));
    connect(espelho, &QAction::triggered, this, [this] { callExport([this] { openMirrorWindow(); }); });

    // arg() with two strings fills both places in one pass, so a "%2" inside the database path
    // stays as text. The parameter calls has been moved from, hence calls_.
    auto* info =
        new QLabel(QStringLiteral("Banco de dados: %1\nPlug-in: %2\nSessão entregue ao plug-in (DBSync).\n\n"
                                  "Impressões > Espelho de Nota Fiscal de Saída: escolha as notas e o layout.\n"
                                  "Telas > Consulta de notas de saída: a tela de consulta do plug-in.")
                       .arg(databasePath, calls_.pluginPath),
                   this);
    info->setMargin(16);
    info->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    setCentralWidget(info);
    statusBar()->showMessage(QStringLiteral("Pronto"));
}

// The members go first, then the QWidget base deletes the child windows; the mirror window is thus
// destroyed after calls_ and mirror_.
HostMainWindow::~HostMainWindow() = default;

void HostMainWindow::openMirrorWindow()
{
    // A window that was closed but still exists is shown again; if it was deleted, the QPointer
    // reads null and a new one is built.
    if (!mirror_) {
        std::unique_ptr<QWidget> window = calls_.mirrorWindow();
        // A top-level window of its own, deleted with the main window.
        window->setParent(this, Qt::Window);
        window->resize(640, 420);
        mirror_ = window.release();
    }
    mirror_->show();
    mirror_->raise();
    mirror_->activateWindow();
}

void HostMainWindow::callExport(const std::function<void()>& call)
{
    // Qt does not support exceptions passing through its event loop, so none thrown by the call
    // may leave a menu handler.
    try {
        call();
    } catch (const std::exception& e) {
        ui::DialogService::instance().message(QString::fromUtf8(e.what()), ui::MessageType::Error, ui::Button::Ok);
    } catch (...) {
        ui::DialogService::instance().message(QStringLiteral("Erro desconhecido no plug-in."), ui::MessageType::Error,
                                              ui::Button::Ok);
    }
}

}  // namespace tavro::host::app
