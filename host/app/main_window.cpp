#include "host/app/main_window.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "host/app/plugin_session.h"
#include "platform/ui/dialog_service.h"

namespace tavro::host::app {

PluginCalls PluginCalls::of(PluginSession& plugin) {
    return {[&plugin](bool modal) { plugin.consultaNotaSaida(modal); },
            [&plugin](int index, TF_Espelho_Nota_Saida*& janela) { plugin.imprimeEspelho(index, janela); },
            plugin.path()};
}

HostMainWindow::HostMainWindow(PluginCalls calls, const QString& databasePath, QWidget* parent)
    : QMainWindow(parent), calls_(std::move(calls)), janela_(std::make_unique<TF_Espelho_Nota_Saida>()),
      janelaVar_(janela_.get()) {
    setObjectName(QStringLiteral("HostMainWindow"));
    setWindowTitle(QStringLiteral("Tavro - host de referência"));
    resize(720, 420);

    QMenu* arquivo = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    QAction* sair = arquivo->addAction(QStringLiteral("Sai&r"), this, &QWidget::close);
    sair->setObjectName(QStringLiteral("Sair1"));

    QMenu* telas = menuBar()->addMenu(QStringLiteral("&Telas"));
    QAction* consulta = telas->addAction(QStringLiteral("Consulta de notas de saída..."));
    consulta->setObjectName(QStringLiteral("ConsultaNotaSaidaModal"));
    connect(consulta, &QAction::triggered, this, [this] { callExport([this] { calls_.consultaNotaSaida(true); }); });
    QAction* consultaLivre = telas->addAction(QStringLiteral("Consulta de notas de saída (não modal)"));
    consultaLivre->setObjectName(QStringLiteral("ConsultaNotaSaidaModeless"));
    connect(consultaLivre, &QAction::triggered, this,
            [this] { callExport([this] { calls_.consultaNotaSaida(false); }); });

    QMenu* impressoes = menuBar()->addMenu(QStringLiteral("&Impressões"));
    for (int i = 0; i < 5; ++i) {
        QAction* a = impressoes->addAction(QStringLiteral("Nota espelho ") + QLatin1String(PluginSession::kPrintNames[i]));
        a->setObjectName(QLatin1String(PluginSession::kPrintExports[i]));
        connect(a, &QAction::triggered, this, [this, i] {
            callExport([this, i] { calls_.imprimeEspelho(i, janelaVar_); });
        });
    }

    auto* info = new QLabel(QStringLiteral("Banco de dados: %1\nPlug-in: %2\nSessão entregue ao plug-in (DBSync).")
                                .arg(databasePath, calls_.pluginPath),
                            this);
    info->setMargin(16);
    info->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    setCentralWidget(info);
    statusBar()->showMessage(QStringLiteral("Pronto"));
}

HostMainWindow::~HostMainWindow() = default;

void HostMainWindow::callExport(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        ui::DialogService::instance().message(QString::fromUtf8(e.what()), ui::MessageType::Error,
                                              int(ui::Button::Ok));
    } catch (...) {
        ui::DialogService::instance().message(QStringLiteral("Erro desconhecido no plug-in."),
                                              ui::MessageType::Error, int(ui::Button::Ok));
    }
}

} // namespace tavro::host::app
