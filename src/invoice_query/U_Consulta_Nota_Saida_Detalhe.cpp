/*
 * Lays out the full view of one invoice and refreshes it on each showing. Header, carrier and tax
 * values are texts bound to the calling screen's query, while the items and receivables come from
 * two queries owned here and reopened in FormShow with keys read from MainTable. The constructor
 * runs before a data source is known, so it collects the texts in a list that setDataSource later
 * walks to bind or release them. The toolbar hands the same keys on to the occurrence window and
 * to the print-out.
 */
#include "invoice_query/U_Consulta_Nota_Saida_Detalhe.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "dbhelpers/query_helpers.h"
#include "invoice_query/U_Consulta_Nota_Saida.h"
#include "invoice_query/U_Consulta_Nota_Saida_Boletim_Ocorrencia.h"
#include "invoice_query/U_Consulta_Nota_Saida_Impressao.h"
#include "platform/db/embedded_statement.h"
#include "platform/db/param.h"
#include "runtime/guard.h"

namespace tavro::invoice_query {

namespace {

const QColor kNavy(0, 0, 128);
const QColor kMaroon(128, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kInfoBk(255, 255, 225);  // the tooltip yellow

QFont fontOf(int pixelSize, bool bold)
{
    QFont f;
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Only the text colour role changes: the widget's current palette is copied, altered and set back,
// which keeps its other colours.
void paint(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

// Right alignment puts the caption against the value that the grids place in the next column.
QLabel* captionLabel(QWidget* parent, const QString& text, int pixelSize = 9, bool bold = false,
                     const QColor& colour = Qt::black)
{
    auto* l = new QLabel(text, parent);
    l->setFont(fontOf(pixelSize, bold));
    paint(l, colour);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Cells on a fixed background (the returned quantity column).
class BackgroundCells : public QStyledItemDelegate {
public:
    BackgroundCells(const QColor& colour, QObject* parent) : QStyledItemDelegate(parent), colour_(colour) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call comes first because it loads the model's own background into the option;
        // the fixed colour then replaces it.
        QStyledItemDelegate::initStyleOption(option, index);
        option->backgroundBrush = colour_;
    }

private:
    QColor colour_;
};

// A panel with a bold caption bar over its grid.
QWidget* gridPanel(QWidget* parent, const char* name, const QString& title, ui::DataGrid* grid)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* bar = new QLabel(title, panel);
    bar->setFixedHeight(15);
    bar->setFont(fontOf(11, true));
    bar->setAlignment(Qt::AlignCenter);
    bar->setFrameShape(QFrame::Panel);
    bar->setFrameShadow(QFrame::Raised);
    v->addWidget(bar);
    grid->setParent(panel);
    // The bar has a fixed 15 pixels and the grid takes the rest: in the 110 pixel receivables
    // panel that leaves 95 for it.
    v->addWidget(grid, 1);
    return panel;
}

}  // namespace

// The comparison is exact, so an empty text, a lower-case letter or an unlisted code falls through
// to navy. The teal is the constant shared with the query screen, while the maroon differs from
// that screen's cancelled red.
QColor corSituacao(const QString& situacao)
{
    if (situacao == QLatin1String("C"))
        return kMaroon;
    if (situacao == QLatin1String("R"))
        return kDeniedColour;
    return kNavy;
}

TF_Consulta_Nota_Saida_Detalhe::TF_Consulta_Nota_Saida_Detalhe(QWidget* parent) : TF_DetailGrid2(parent)
{
    setObjectName(QStringLiteral("F_Consulta_Nota_Saida_Detalhe"));
    setCaption(QStringLiteral("Detalhes da Nota Fiscal"));
    // Qt::Window gives the form its own top-level frame although it has a parent. The other flags
    // name each title bar element that is wanted.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(956, 591);

    // Nothing here is edited: no new record, no save.
    for (ui::SpeedButton* b : {B_Novo, B_Grava}) {
        b->setVisible(false);
        b->setEnabled(false);
    }
    for (ui::MenuItem* m : {Novo1, Grava1}) {
        m->setVisible(false);
        m->setEnabled(false);
    }
    ui::ToolbarBand* band = toolbar();
    B_BO = band->addButton(QStringLiteral("B_BO"), QStringLiteral("&Boletim Ocorrência"), 127);
    // The generic parameter pack absorbs the checked flag that clicked sends, so the handlers can
    // stay without arguments.
    connect(B_BO, &QToolButton::clicked, this, runtime::guarded([this](auto...) { B_BOClick(); }));
    B_Imprime = band->addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), 80,
                                QStringLiteral("Imprime o relatório"));
    connect(B_Imprime, &QToolButton::clicked, this, runtime::guarded([this](auto...) { Imprime(); }));
    Panel_Espaco = band->addSpacerPanel(QStringLiteral("Panel_Espaco"), 356);
    Label11 = new QLabel(this);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setFixedWidth(309);
    Label11->setAlignment(Qt::AlignCenter);
    Label11->setFont(fontOf(24, true));
    // Without this the label would not paint its own background from the palette.
    Label11->setAutoFillBackground(true);
    band->addWidget(Label11);

    // Header: caption and bound value pairs, four rows of three or four.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(97);
    auto* header = new QGridLayout(Panel1);
    header->setContentsMargins(4, 2, 4, 2);
    header->setVerticalSpacing(1);
    struct Pair {
        const char* caption;  // nullptr: the bound customer/supplier caption
        const char* field;
        int pixelSize = 9;
        QColor captionColour = Qt::black;
        bool captionBold = false;
        QColor valueColour = kNavy;
    };
    // Each inner list is one row of the header grid. Fields left out of an entry take the defaults
    // of Pair: 9 pixels, a plain black caption and a navy value. Field names must match the
    // columns of the screen's main query.
    const std::vector<std::vector<Pair>> rows = {
        {{"Número Nota", "NOTA_SAIDA", 13, kMaroon, true, kBlue},
         {"Pedido", "NUMERO_PEDIDO", 13, Qt::black, true},
         {"Romaneio", "SEQUENCIAL_ROMANEIO", 13, Qt::black, true},
         {"Data Emissão", "DATA_EMISSAO"}},
        {{"Natureza Operação", "NATUREZA_OPERACAO"},
         {"Espécie Cobrança", "DESCRICAO_ESPECIE_COBRANCA"},
         {"Data Saída", "DATA_SAIDA"}},
        {{nullptr, "RAZAO_CLIENTE_FORNECEDOR"},
         {"C.N.P.J.", "CGC_CLIENTE_FORNECEDOR"},
         {"I.E.", "INSCRICAO_CLIENTE_FORNECEDOR"}},
        {{"Endereço", "ENDERECO_CLIENTE_FORNECEDOR"},
         {"Bairro", "BAIRRO_CLIENTE_FORNECEDOR"},
         {"CEP", "CEP_CLIENTE_FORNECEDOR"}},
        {{"Cidade", "CIDADE_UF_CLIENTE_FORNECEDOR"}, {"Fone", "FONE_CLIENTE_FORNECEDOR"}, {"Agente", "AGENTE"}},
    };
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int p = 0; p < int(rows[r].size()); ++p) {
            const Pair& pair = rows[r][p];
            QLabel* c;
            if (pair.caption) {
                c = captionLabel(Panel1, QString::fromUtf8(pair.caption), pair.pixelSize, pair.captionBold,
                                 pair.captionColour);
            } else {
                // This caption is itself data, taken from the LABEL_CLIENTE_FORNECEDOR column. As
                // bound() makes every text bold and navy, the next two steps bring it back to the
                // look of the plain captions.
                c = bound(Panel1, "LABEL_CLIENTE_FORNECEDOR", 9, Qt::AlignRight);
                c->setFont(fontOf(9, false));
                paint(c, Qt::black);
            }
            // Each pair takes two grid columns, caption then value: the third pair of a row (p =
            // 2) lands in columns 4 and 5.
            header->addWidget(c, r, p * 2);
            ui::DataText* v = bound(Panel1, pair.field, pair.pixelSize);
            paint(v, pair.valueColour);
            header->addWidget(v, r, p * 2 + 1);
        }
    }
    // Only the value columns stretch. The longest row has four pairs, hence eight columns, with
    // the values in 1, 3, 5 and 7; a fifth pair in a row would need a higher limit.
    for (int c = 1; c < 8; c += 2)
        header->setColumnStretch(c, 1);

    // Receivables.
    DBGrid2 = new ui::DataGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setColumns({
        ui::gridColumn("NUMERO_TITULO", "Numero Titulo", 92),
        ui::gridColumn("CODIGO_ESPECIE", "Esp.", 29),
        ui::gridColumn("NUMERO_TITULO_BANCO", "Nº Titulo Banco", 87),
        ui::gridColumn("DESCRICAO_ESPECIE_COBRANCA", "Espécie Cobrança", 192),
        ui::gridColumn("NUMERO_REMESSA", "Nº Remessa", 64, Qt::AlignLeft | Qt::AlignVCenter),
        ui::gridColumn("DATA_ENVIO_REMESSA", "Envio Rem.", 69),
        ui::gridColumn("DATA_EMISSAO", "Emissao", 73),
        ui::gridColumn("DATA_VENCIMENTO", "Vencimento", 69),
        ui::gridColumn("VALOR", "Valor", 81),
        ui::gridColumn("VALOR_ABERTO", "Valor Aberto", 82),
        ui::gridColumn("VALOR_RECEBIDO", "Valor Recebido", 88),
        ui::gridColumn("CODIGO_TIPO_BAIXA", "Tipo Baixa"),
        ui::gridColumn("DATA_BAIXA", "Liquidação"),
    });
    DBGrid2->setDataSet(&Q_Titulo);
    DBGrid2->setSortByTitle(true);
    Panel_Titulos = gridPanel(this, "Panel_Titulos", QStringLiteral("Títulos"), DBGrid2);
    Panel_Titulos->setFixedHeight(110);

    // Items.
    DBGrid1 = new ui::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSortByTitle(true);
    DBGrid1->setColumns({
        ui::gridColumn("CODIGO_PRODUTO", "Produto"),
        ui::gridColumn("NOME_PRODUTO", "Descrição", 298),
        ui::gridColumn("CODIGO_SITUACAO_TRIBUTARIA", "S.T.", 33),
        ui::gridColumn("CODIGO_UNIDADE_MEDIDA", "Und.", 30),
        ui::gridColumn("QUANTIDADE", "Quantidade", 70),
        ui::gridColumn("PESO", "Peso"),
        ui::gridColumn("VALOR_UNITARIO", "Valor Unitário", 83),
        ui::gridColumn("DESCONTO", "Desconto"),
        ui::gridColumn("VALOR_TOTAL_PRODUTO", "Valor Total", 75),
        ui::gridColumn("ALIQUOTA_ICMS", "% ICMS", 56),
        ui::gridColumn("QTDE_ESTORNADA", "Qtde Estornada", 89, Qt::AlignLeft | Qt::AlignVCenter),
    });
    // Index 10 is QTDE_ESTORNADA, the last of the eleven columns above; inserting or moving a
    // column means changing this number too.
    DBGrid1->setItemDelegateForColumn(10, new BackgroundCells(kInfoBk, DBGrid1));
    DBGrid1->setDataSet(&Q_Item_Nota);
    Panel_Itens = gridPanel(this, "Panel_Itens", QStringLiteral("Itens"), DBGrid1);

    // Tax totals, all from the main query.
    GroupBox_Imposto = new QGroupBox(QStringLiteral(" Cálculo do Imposto "), this);
    GroupBox_Imposto->setObjectName(QStringLiteral("GroupBox_Imposto"));
    GroupBox_Imposto->setFixedHeight(53);
    auto* tax = new QGridLayout(GroupBox_Imposto);
    tax->setContentsMargins(4, 2, 4, 2);
    struct Total {
        const char* caption;
        const char* field;
        bool big;
    };
    const Total totals[] = {{"Base ICMS", "BASE_ICMS", false},
                            {"Valor ICMS", "IMPOSTO_ICMS", false},
                            {"Valor do Frete", "FRETE", false},
                            {"Total dos Produtos", "TOTAL_PRODUTOS", true},
                            {"Total da Nota", "VALOR_TOTAL", true}};
    int col = 0;
    for (const Total& t : totals) {
        // Here col moves from caption to value and then past it, so one total uses two columns.
        // The third, Valor do Frete, puts its caption in column 4 and its value in 5, and the next
        // total starts at 6.
        tax->addWidget(t.big ? captionLabel(GroupBox_Imposto, QString::fromUtf8(t.caption), 13, true, kMaroon)
                             : captionLabel(GroupBox_Imposto, QString::fromUtf8(t.caption)),
                       0, col++);
        ui::DataText* v = bound(GroupBox_Imposto, t.field, t.big ? 13 : 9, Qt::AlignRight);
        // Small totals keep the navy that bound() gave them.
        if (t.big)
            paint(v, kBlue);
        tax->addWidget(v, 0, col);
        tax->setColumnStretch(col++, 1);
    }

    // Carrier and volumes.
    GroupBox_Transportador = new QGroupBox(QStringLiteral(" Transportador/Volumes Transportados "), this);
    GroupBox_Transportador->setObjectName(QStringLiteral("GroupBox_Transportador"));
    GroupBox_Transportador->setFixedHeight(93);
    auto* carrier = new QGridLayout(GroupBox_Transportador);
    carrier->setContentsMargins(4, 2, 4, 2);
    carrier->setVerticalSpacing(1);
    struct Cell {
        const char* caption;
        const char* field;
        bool right;
    };
    // Same scheme as the header rows, with a flag for right-aligned values. Several field names
    // have unusual spellings, such as CGC_TRANPORTADORA and DESCRICAO_SETOR_ENTEGA. They are
    // lookup keys, so they can only change together with the query's column names.
    const std::vector<std::vector<Cell>> carrierRows = {
        {{"Razão Social", "RAZAO_SOCIAL_TRANSPORTADORA", false},
         {"Placa Veículo", "PLACA_VEICULO", false},
         {"C.N.P.J.", "CGC_TRANPORTADORA", false}},
        {{"Endereço", "ENDERECO_TRANSPORTADORA", false},
         {"Cidade", "CIDADE_TRANSPORTADORA", false},
         {"UF", "UF_TRANSPORTADORA", false},
         {"I.E.", "INSCRICAO_ESTADUAL_TRANSP", false}},
        {{"Setor Entrega", "DESCRICAO_SETOR_ENTEGA", false}, {"Motorista", "DESCRICAO_MOTORISTA", false}},
        {{"Quantidade", "QUANTIDADE_VOLUMES", true},
         {"Espécie", "ESPECIE_VOLUMES", false},
         {"Marca", "MARCA", false},
         {"Peso Bruto", "PESO_BRUTO", true},
         {"Peso Líquido", "PESO_LIQUIDO", true}},
    };
    for (int r = 0; r < int(carrierRows.size()); ++r) {
        for (int c = 0; c < int(carrierRows[r].size()); ++c) {
            const Cell& cell = carrierRows[r][c];
            carrier->addWidget(captionLabel(GroupBox_Transportador, QString::fromUtf8(cell.caption)), r, c * 2);
            carrier->addWidget(
                bound(GroupBox_Transportador, cell.field, 9, cell.right ? Qt::AlignRight : Qt::AlignLeft), r,
                c * 2 + 1);
        }
    }
    // The longest carrier row has five cells, so the value columns run from 1 to 9.
    for (int c = 1; c < 10; c += 2)
        carrier->setColumnStretch(c, 1);

    bodyLayout()->addWidget(Panel1);
    bodyLayout()->addWidget(Panel_Titulos);
    // The items panel alone has a stretch factor and takes the height left over. The other four
    // are fixed at 97, 110, 93 and 53 pixels, 353 in all before spacing.
    bodyLayout()->addWidget(Panel_Itens, 1);
    bodyLayout()->addWidget(GroupBox_Transportador);
    bodyLayout()->addWidget(GroupBox_Imposto);

    // The statements and hooks are only prepared here. The queries are opened in FormShow, when
    // the invoice is known, and the hooks then run again on every reopening.
    Q_Item_Nota.setSql(db::embeddedStatement(QStringLiteral("invoice_query/detalhe_item_nota")));
    Q_Item_Nota.afterOpen = [this](db::Query& q) { Q_Item_NotaAfterOpen(q); };
    Q_Titulo.setSql(db::embeddedStatement(QStringLiteral("invoice_query/detalhe_titulo")));
    Q_Titulo.afterOpen = [this](db::Query& q) { Q_TituloAfterOpen(q); };
}

TF_Consulta_Nota_Saida_Detalhe::~TF_Consulta_Nota_Saida_Detalhe()
{
    // The texts let go of the screen's query before it goes.
    setDataSource(nullptr);
}

// Creates a text for one column of the main query and records it in texts_. During construction
// dataSource_ is still null, so the binding becomes effective only when setDataSource revisits the
// list; a DataText made without this method would be missed there. The object name is built from
// the field, for example DBText_FRETE.
ui::DataText* TF_Consulta_Nota_Saida_Detalhe::bound(QWidget* parent, const char* field, int pixelSize,
                                                    Qt::Alignment align)
{
    auto* t = new ui::DataText(parent);
    t->setObjectName(QStringLiteral("DBText_") + QString::fromLatin1(field));
    t->setDataField(dataSource_, QString::fromLatin1(field));
    t->setFont(fontOf(pixelSize, true));
    t->setAlignment(align | Qt::AlignVCenter);
    paint(t, kNavy);
    texts_.push_back(t);
    return t;
}

// Keeps the pointer without owning it and passes it to every recorded text. A null argument
// detaches them all. MainTable is a separate pointer that this method leaves alone, yet the keys
// for the detail queries are read through it.
void TF_Consulta_Nota_Saida_Detalhe::setDataSource(db::Query* dataSource)
{
    dataSource_ = dataSource;
    for (ui::DataText* t : texts_)
        t->setDataSet(dataSource);
}

// A linear search that ignores case and returns the first match. It covers the bound texts only,
// so a grid column such as QTDE_ESTORNADA gives nullptr.
ui::DataText* TF_Consulta_Nota_Saida_Detalhe::textOf(const QString& fieldName) const
{
    for (ui::DataText* t : texts_)
        if (t->dataField().compare(fieldName, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

// Reads the current row of MainTable without a null check, so the table must be assigned before
// the window is shown or a button handler runs. Keys travel as doubles because the query
// parameters are set with setFloat.
double TF_Consulta_Nota_Saida_Detalhe::mainValue(const char* field) const
{
    return MainTable->fieldByName(QString::fromLatin1(field)).asFloat();
}

void TF_Consulta_Nota_Saida_Detalhe::FormShow()
{
    // Set ahead of the base class call so that FormShow there already finds it.
    FirstTabField = DBGrid2;
    TF_DetailGrid2::FormShow();
    // Each step on its own: a failing query leaves the rest of the window
    // showing the invoice (and no rows of the previous one).
    runtime::runGuarded([this] {
        // Closing first drops the previous invoice's rows even if reading the key or opening the
        // query then fails.
        Q_Item_Nota.close();
        Q_Item_Nota.paramByName(QStringLiteral("sequencial_nota")).setFloat(mainValue("SEQUENCIAL_NOTA_SAIDA"));
        Q_Item_Nota.open();
    });
    runtime::runGuarded([this] {
        Q_Titulo.close();
        // Receivables are looked up with two keys, the order and the invoice, whereas the items
        // need only the invoice.
        Q_Titulo.paramByName(QStringLiteral("sequencial_pedido")).setFloat(mainValue("SEQUENCIAL_PEDIDO"));
        Q_Titulo.paramByName(QStringLiteral("sequencial_nota_saida")).setFloat(mainValue("SEQUENCIAL_NOTA_SAIDA"));
        Q_Titulo.open();
    });
    runtime::runGuarded([this] {
        // Hiding the button before the setting is read means that a failed read leaves it hidden,
        // not in the state of an earlier showing. It appears only when ENTRADA_DEVOLUCAO is
        // exactly BO.
        B_BO->setVisible(false);
        B_BO->setVisible(dbhelpers::ValorConfig(QStringLiteral("ENTRADA_DEVOLUCAO")).toString() == QLatin1String("BO"));
    });
    runtime::runGuarded([this] {
        // The same idea as with the button: the old situation is wiped first, so a failing field
        // lookup leaves the label blank. The colour comes from the SITUACAO code, the wording from
        // DESCRICAO_SITUACAO.
        Label11->clear();
        const QColor colour = corSituacao(MainTable->fieldByName(QStringLiteral("SITUACAO")).asString());
        QPalette p = Label11->palette();
        p.setColor(QPalette::WindowText, colour);
        Label11->setPalette(p);
        Label11->setText(MainTable->fieldByName(QStringLiteral("DESCRICAO_SITUACAO")).asString());
    });
}

void TF_Consulta_Nota_Saida_Detalhe::Q_Item_NotaAfterOpen(db::Query& query)
{
    for (const char* name : {"VALOR_UNITARIO", "VALOR_TOTAL_PRODUTO", "QUANTIDADE", "DESCONTO"})
        query.fieldByName(QString::fromLatin1(name)).displayFormat = QStringLiteral(",0.00");
    query.fieldByName(QStringLiteral("ALIQUOTA_ICMS")).displayFormat = QStringLiteral(",0.00 %");
    // Weights show three decimals here, while the print-out formats its own PESO field with two.
    query.fieldByName(QStringLiteral("PESO")).displayFormat = QStringLiteral(",0.000");
}

void TF_Consulta_Nota_Saida_Detalhe::Q_TituloAfterOpen(db::Query& query)
{
    for (const char* name : {"VALOR", "VALOR_ABERTO", "VALOR_RECEBIDO"})
        query.fieldByName(QString::fromLatin1(name)).displayFormat = QStringLiteral(",0.00");
}

void TF_Consulta_Nota_Saida_Detalhe::B_BOClick()
{
    // The key is read at the moment of the click, so the window follows whatever row MainTable
    // stands on then.
    MostraBoletimOcorrencia(this, mainValue("SEQUENCIAL_NOTA_SAIDA"));
}

void TF_Consulta_Nota_Saida_Detalhe::Imprime()
{
    // Only the two keys are passed on: the print-out runs its own queries and does not use the
    // rows loaded here. The returned flag is not used.
    ImprimeNotaSaida(mainValue("SEQUENCIAL_NOTA_SAIDA"), mainValue("SEQUENCIAL_PEDIDO"));
}

}  // namespace tavro::invoice_query
