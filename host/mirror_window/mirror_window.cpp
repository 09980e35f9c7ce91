#include "host/mirror_window/mirror_window.h"

#include <exception>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "host/mirror_window/mirror_statements.h"
#include "platform/ui/dialog_service.h"

namespace tavro::host::mirror {

namespace {

enum Column { Picked, Numero, Emissao, Cliente, Valor, ColumnCount };

}  // namespace

EspelhoNotaSaidaWindow::EspelhoNotaSaidaWindow(const QString& databaseName, PluginLibrary& plugin, QWidget* parent)
    : QWidget(parent),
      databaseName_(databaseName),
      plugin_(plugin),
      janela_(std::make_unique<TF_Espelho_Nota_Saida>(databaseName)),
      janelaVar_(janela_.get())
{
    setObjectName(QStringLiteral("F_Espelho_Nota_Saida"));
    setWindowTitle(QStringLiteral("Espelho de Nota Fiscal de Saída"));

    notas_ = new QTableWidget(0, ColumnCount, this);
    notas_->setObjectName(QStringLiteral("G_Notas"));
    notas_->setHorizontalHeaderLabels({QString(), QStringLiteral("Nota"), QStringLiteral("Emissão"),
                                       QStringLiteral("Cliente"), QStringLiteral("Valor")});
    notas_->horizontalHeader()->setStretchLastSection(true);
    notas_->setSelectionBehavior(QAbstractItemView::SelectRows);
    notas_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    notas_->verticalHeader()->setVisible(false);

    layout_ = new QComboBox(this);
    layout_->setObjectName(QStringLiteral("CB_Layout"));
    for (const QString& name : layoutNames())
        layout_->addItem(name.left(1).toUpper() + name.mid(1), name);

    preview_ = new QCheckBox(QStringLiteral("Visualizar"), this);
    preview_->setObjectName(QStringLiteral("CK_Preview"));

    imprimir_ = new QPushButton(QStringLiteral("Imprimir"), this);
    imprimir_->setObjectName(QStringLiteral("B_Imprimir"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(layout_);
    bar->addWidget(preview_);
    bar->addStretch();
    bar->addWidget(imprimir_);
    auto* box = new QVBoxLayout(this);
    box->addWidget(notas_);
    box->addLayout(bar);

    carregaInstrucoes(*janela_);
    refresh();

    // The list's current row is the invoice the load checks speak of.
    connect(notas_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        tavro::db::Query& list = janela_->Q_Nota_Saida;
        if (row < 0 || !list.active())
            return;
        list.moveTo(row + 1);
        atualizaVerificacoesCarga(*janela_);
    });
    connect(imprimir_, &QPushButton::clicked, this, [this] {
        try {
            print();
        } catch (const std::exception& e) {
            tavro::ui::DialogService::instance().message(QString::fromLocal8Bit(e.what()),
                                                         tavro::ui::MessageType::Error, int(tavro::ui::Button::Ok));
        }
    });
}

EspelhoNotaSaidaWindow::~EspelhoNotaSaidaWindow() = default;

void EspelhoNotaSaidaWindow::refresh()
{
    abreConsultasDaJanela(*janela_);
    tavro::db::Query& list = janela_->Q_Nota_Saida;
    notas_->setRowCount(0);
    notas_->setRowCount(list.recordCount());
    int row = 0;
    for (list.first(); !list.eof(); list.next(), ++row) {
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tick->setCheckState(Qt::Unchecked);
        tick->setData(Qt::UserRole, list.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).asFloat());
        notas_->setItem(row, Picked, tick);
        notas_->setItem(row, Numero, new QTableWidgetItem(list.fieldByName(QStringLiteral("NOTA_SAIDA")).asString()));
        notas_->setItem(row, Emissao,
                        new QTableWidgetItem(list.fieldByName(QStringLiteral("DATA_EMISSAO")).asString()));
        notas_->setItem(row, Cliente,
                        new QTableWidgetItem(list.fieldByName(QStringLiteral("NOME_CLIENTE")).asString()));
        auto* valor =
            new QTableWidgetItem(QLocale(QLocale::Portuguese, QLocale::Brazil)
                                     .toString(list.fieldByName(QStringLiteral("VALOR_TOTAL")).asFloat(), 'f', 2));
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        notas_->setItem(row, Valor, valor);
    }
    notas_->resizeColumnsToContents();
    list.first();
}

bool EspelhoNotaSaidaWindow::pick(double sequencialNotaSaida, bool picked)
{
    for (int row = 0; row < notas_->rowCount(); ++row) {
        QTableWidgetItem* tick = notas_->item(row, Picked);
        if (tick && tick->data(Qt::UserRole).toDouble() == sequencialNotaSaida) {
            tick->setCheckState(picked ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    }
    return false;
}

std::vector<double> EspelhoNotaSaidaWindow::pickedKeys() const
{
    std::vector<double> keys;
    for (int row = 0; row < notas_->rowCount(); ++row) {
        const QTableWidgetItem* tick = notas_->item(row, Picked);
        if (tick && tick->checkState() == Qt::Checked)
            keys.push_back(tick->data(Qt::UserRole).toDouble());
    }
    return keys;
}

void EspelhoNotaSaidaWindow::print()
{
    const auto layout = layoutByName(layout_->currentData().toString());
    if (!layout)
        return;
    janela_->RDprint.OpcoesPreview.Preview = preview_->isChecked();
    gravaClausulaIn(databaseName_, pickedKeys());
    plugin_.print(*layout, janelaVar_);
}

}  // namespace tavro::host::mirror
