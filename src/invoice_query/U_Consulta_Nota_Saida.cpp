/*
 * Lists outgoing invoices in a grid, filtered by company, issue dates, customer or invoice number,
 * with a detail window, a colour legend and an export. The panel's edits hold the filter:
 * b_executaClick checks the dates and refreshes Q_Nota_Saida, whose before-open hook reads the
 * edits, binds the parameters and switches the statement's clauses. The after-open hook sets
 * number formats and refits the columns. FormShow marks an opening without a search with -1. The
 * lookup buttons share one dialog, fill a code field and run its exit handler, which shows the
 * name.
 */
#include "invoice_query/U_Consulta_Nota_Saida.h"

#include "platform/db/embedded_statement.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QResizeEvent>

#include "dbhelpers/clause_switching.h"
#include "dbhelpers/grid_export.h"
#include "dbhelpers/query_helpers.h"
#include "framework/C_PesquisaGlobal.h"
#include "invoice_query/U_Consulta_Nota_Saida_Detalhe.h"
#include "invoice_query/U_Consulta_Nota_Saida_Legenda.h"
#include "platform/db/field.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/num_edit.h"
#include "platform/ui/table_view.h"
#include "runtime/guard.h"

namespace tavro::invoice_query {

namespace {

// The switchable clauses of the statement. Q_Nota_SaidaBeforeOpen turns this whole list off before
// it turns on the ones a search needs, so a new optional clause has to be added here too.
const QStringList kClauseTags{QStringLiteral("NOTA_SAIDA"), QStringLiteral("DATA_EMISSAO"), QStringLiteral("EMPRESA"),
                              QStringLiteral("CODIGO_CLIENTE")};

const char* const kMoneyFields[] = {"VALOR_TOTAL", "TOTAL_PRODUTOS", "IMPOSTO_ICMS", "FRETE", "BASE_ICMS"};
const char* const kWeightFields[] = {"PESO_BRUTO", "PESO_LIQUIDO"};

// This limit and the wording of kOutOfRange state the same range and have to change together.
constexpr double kLargestCode = 999999999;
constexpr const char* kOutOfRange = "Informe um número de 0 a 999.999.999.";

QLabel* boldNavy(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: navy;"));
    return label;
}

// Codes and numbers: whole numbers from 0 to nine digits, drawn with or
// without thousands separators; leaving one out of range is refused with a
// message and the focus stays.
ui::TNumEdit* codeEdit(const QString& objectName, bool separators, QWidget* parent)
{
    auto* edit = new ui::TNumEdit(parent);
    edit->setObjectName(objectName);
    edit->setDecimals(0);
    edit->setShowSeparator(separators);
    edit->setMinValue(0);
    edit->setMaxValue(kLargestCode);
    // Emptied after the range is set: a blank code reads as 0, which the search takes as no filter
    // on that field.
    edit->clear();
    QObject::connect(edit, &ui::TNumEdit::OnOutOfRange, edit, runtime::guarded([] {
                         ui::DialogService::instance().message(QString::fromUtf8(kOutOfRange), ui::MessageType::Warning,
                                                               ui::Button::Ok);
                     }));
    return edit;
}

// A date typed incomplete or impossible is refused on leaving, with what
// was typed; the field keeps it for correction.
QString invalidDateText(const ui::DateEdit* edit)
{
    return QStringLiteral("A data \"%1\" não é válida. Informe dia, mês e ano como DD/MM/AAAA.")
        .arg(edit->displayText());
}

ui::DateEdit* dateEdit(const QString& objectName, QWidget* parent)
{
    auto* edit = new ui::DateEdit(parent);
    edit->setObjectName(objectName);
    QObject::connect(edit, &ui::DateEdit::OnInvalidDate, edit, runtime::guarded([edit] {
                         ui::DialogService::instance().message(invalidDateText(edit), ui::MessageType::Warning,
                                                               ui::Button::Ok);
                     }));
    return edit;
}

}  // namespace

QString consultaNotaSaidaSql()
{
    return db::embeddedStatement(QStringLiteral("invoice_query/consulta_nota_saida"));
}

// The base has already built the tool bar and menus. This constructor reuses B_Novo as the details
// button, adds the filter panel, the grid and the export bar to the body in that order, and sets
// the query hooks once the edits they read exist.
TF_Consulta_Nota_Saida::TF_Consulta_Nota_Saida(QWidget* parent) : TF_EntryGrid2(parent)
{
    setObjectName(QStringLiteral("F_Consulta_Nota_Saida"));
    setCaption(QStringLiteral("Consulta Notas Fiscais"));
    resize(1003, 466);

    // The inherited tool bar: a details button, the rest hidden but the
    // filter and the exit, and the legend after them.
    B_Novo->setCaption(QStringLiteral("&Detalhes"));
    B_Novo->setHint(QStringLiteral("Exibe os detalhes da nota fiscal"));
    B_Novo->setFixedWidth(113);
    for (ui::SpeedButton* hidden : {B_Altera, B_Exclui, B_Print})
        hidden->setVisible(false);
    B_Altera->setEnabled(false);
    B_Exclui->setEnabled(false);
    Novo1->setCaption(QStringLiteral("&Detalhes da Nota"));
    Novo1->setShortCut(QKeyCombination(Qt::ControlModifier, Qt::Key_D));
    Altera1->setShortCut({});
    for (ui::MenuItem* item : {Altera1, Exclui1, Imprime1, Permisses1}) {
        item->setVisible(false);
        item->setEnabled(false);
    }
    ToolButton1 = toolbar()->addDivider(QStringLiteral("ToolButton1"));
    B_Legenda = toolbar()->addButton(QStringLiteral("B_Legenda"), QStringLiteral("&Legenda"), 67,
                                     QStringLiteral("Legenda das cores na grid"));
    Legenda1 =
        PopupMenu1->addItem(QStringLiteral("Legenda1"), QStringLiteral("Legenda"),
                            QKeyCombination(Qt::ControlModifier, Qt::Key_L), [this] { B_Legenda->performClick(); });

    // The filter panel.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(118);
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(8, 6, 8, 6);
    // Each field is the buddy of its label, which gives it its accessible
    // name: a screen reader says "Empresa", "Emissão ... a ...", "Cliente".
    auto* companyLabel = new QLabel(QStringLiteral("Empresa"), Panel1);
    grid->addWidget(companyLabel, 0, 0);
    edEmpresa = codeEdit(QStringLiteral("edEmpresa"), false, Panel1);
    companyLabel->setBuddy(edEmpresa);
    edEmpresa->setFixedWidth(ui::scaledWidth(edEmpresa, 70));
    grid->addWidget(edEmpresa, 0, 1);
    b_empresa = new ui::SpeedButton(QStringLiteral("b_empresa"), QStringLiteral("..."), Panel1);
    grid->addWidget(b_empresa, 0, 2);
    L_Empresa = boldNavy(QStringLiteral("L_Empresa"), QString(), Panel1);
    L_Empresa->setFixedWidth(ui::scaledWidth(L_Empresa, 492));
    grid->addWidget(L_Empresa, 0, 3, 1, 4);

    auto* issueLabel = new QLabel(QStringLiteral("Emissão"), Panel1);
    grid->addWidget(issueLabel, 1, 0);
    DataInicialEd = dateEdit(QStringLiteral("DataInicialEd"), Panel1);
    issueLabel->setBuddy(DataInicialEd);
    grid->addWidget(DataInicialEd, 1, 1, 1, 2);
    auto* untilLabel = new QLabel(QStringLiteral("a"), Panel1);
    grid->addWidget(untilLabel, 1, 3, Qt::AlignCenter);
    DataFinalEd = dateEdit(QStringLiteral("DataFinalEd"), Panel1);
    untilLabel->setBuddy(DataFinalEd);
    grid->addWidget(DataFinalEd, 1, 4);
    b_executa = new ui::SpeedButton(QStringLiteral("b_executa"), QStringLiteral("&Pesquisar"), Panel1);
    grid->addWidget(b_executa, 1, 5);

    auto* customerLabel = new QLabel(QStringLiteral("Cliente"), Panel1);
    grid->addWidget(customerLabel, 2, 0);
    nEdit1 = codeEdit(QStringLiteral("nEdit1"), true, Panel1);
    customerLabel->setBuddy(nEdit1);
    nEdit1->setFixedWidth(ui::scaledWidth(nEdit1, 70));
    grid->addWidget(nEdit1, 2, 1);
    b_Cliente = new ui::SpeedButton(QStringLiteral("b_Cliente"), QStringLiteral("..."), Panel1);
    grid->addWidget(b_Cliente, 2, 2);
    Label3 = boldNavy(QStringLiteral("Label3"), QString(), Panel1);
    grid->addWidget(Label3, 2, 3, 1, 4);

    auto* numberLabel = new QLabel(QStringLiteral("&Nota Saída"), Panel1);
    grid->addWidget(numberLabel, 3, 0);
    SpinEdit1 = codeEdit(QStringLiteral("SpinEdit1"), false, Panel1);
    numberLabel->setBuddy(SpinEdit1);
    SpinEdit1->setFixedWidth(ui::scaledWidth(SpinEdit1, 70));
    grid->addWidget(SpinEdit1, 3, 1);
    grid->setColumnStretch(6, 1);
    bodyLayout()->addWidget(Panel1);

    setTabOrder(edEmpresa, DataInicialEd);
    setTabOrder(DataInicialEd, DataFinalEd);
    setTabOrder(DataFinalEd, nEdit1);
    setTabOrder(nEdit1, SpinEdit1);

    // The grid.
    cxGrid1 = new ui::TableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    const Qt::Alignment centred = Qt::AlignCenter;
    std::vector<ui::GridColumn> columns = {
        {QStringLiteral("NOTA_SAIDA"), QStringLiteral("Nota Saída"), 90, true, centred},
        {QStringLiteral("NUMERO_PEDIDO"), QStringLiteral("Pedido"), 65, true, centred},
        {QStringLiteral("SEQUENCIAL_ROMANEIO"), QStringLiteral("Romaneio"), 80, true, centred},
        {QStringLiteral("CGC_CLIENTE_FORNECEDOR"), QStringLiteral("C.N.P.J."), 100, true, centred},
        {QStringLiteral("RAZAO_CLIENTE_FORNECEDOR"), QStringLiteral("Cliente / Fornecedor"), 135, true, centred},
        {QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão"), 75, true, centred},
        {QStringLiteral("DATA_SAIDA"), QStringLiteral("Saída"), 75, true, centred},
        {QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"), 85, true, centred},
        {QStringLiteral("DESCRICAO_SITUACAO"), QStringLiteral("Situação"), 70, true, centred},
        {QStringLiteral("DATA_CANCELAMENTO"), QStringLiteral("Data Cancelamento"), 130, true, centred},
        {QStringLiteral("USUARIO_CANCELAMENTO"), QStringLiteral("Usuário Cancelamento"), 140, true, centred},
    };
    // The widths are saved before the move below takes the contents of columns. fitColumns relies
    // on designWidths_ having the same order as the grid's columns.
    for (const ui::GridColumn& c : columns)
        designWidths_.push_back(c.width);
    cxGrid1->setColumns(std::move(columns));
    cxGrid1->setDataSet(&Q_Nota_Saida);
    cxGrid1->onCustomDrawCell = [this](ui::CellDraw& cell) { cxGrid1DBTableView1CustomDrawCell(cell); };
    QFont gridFont = cxGrid1->font();
    gridFont.setPointSizeF(gridFont.pointSizeF() * 0.9);
    cxGrid1->setFont(gridFont);
    cxGrid1->site()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    bodyLayout()->addWidget(cxGrid1, 1);

    pmlbuttonsSaida = new QWidget(this);
    pmlbuttonsSaida->setObjectName(QStringLiteral("pmlbuttonsSaida"));
    pmlbuttonsSaida->setFixedHeight(30);
    auto* bottom = new QHBoxLayout(pmlbuttonsSaida);
    bottom->setContentsMargins(6, 2, 6, 2);
    btnExportaExcel =
        new ui::SpeedButton(QStringLiteral("btnExportaExcel"), QStringLiteral("Exportar"), pmlbuttonsSaida);
    btnExportaExcel->setHint(QStringLiteral("Exportar"));
    bottom->addWidget(btnExportaExcel);
    bottom->addStretch();
    bodyLayout()->addWidget(pmlbuttonsSaida);

    // The menu belongs to the filter panel and the grid, not to the form.
    setPopupMenu(this, nullptr);
    setPopupMenu(Panel1, PopupMenu1);
    setPopupMenu(cxGrid1, PopupMenu1);

    auto bind = [this](ui::SpeedButton* button, std::function<void()> handler) {
        connect(button, &QToolButton::clicked, this, runtime::guarded([handler](auto...) { handler(); }));
    };
    bind(b_executa, [this] { b_executaClick(); });
    bind(btnExportaExcel, [this] { btnExportaExcelClick(); });
    bind(b_empresa, [this] { b_empresaClick(); });
    bind(b_Cliente, [this] { b_ClienteClick(); });
    // The name look-ups run when the focus leaves a code field for another
    // control (the edit's exit), not when the window loses the focus to a
    // dialog or another program, nor when the edit refuses its value.
    connect(edEmpresa, &ui::TNumEdit::exited, this, runtime::guarded([this] { edEmpresaExit(); }));
    connect(nEdit1, &ui::TNumEdit::exited, this, runtime::guarded([this] { nEdit1Exit(); }));
    // No filter on the code fields themselves: the form already watches every
    // event of the application (ui::Form), and a second filter would run each
    // exit handler twice, once more after a failed lookup.

    Q_Nota_Saida.setSql(consultaNotaSaidaSql());
    Q_Nota_Saida.setCachedUpdates(true);
    // The filter is applied in the before-open hook rather than in the button handler, so an
    // opening started elsewhere follows the same rules.
    Q_Nota_Saida.beforeOpen = [this](db::Query& q) { Q_Nota_SaidaBeforeOpen(q); };
    Q_Nota_Saida.afterOpen = [this](db::Query& q) { Q_Nota_SaidaAfterOpen(q); };
    MainTable = &Q_Nota_Saida;
    cxGridTV = cxGrid1;

    // Made once as a child of the form and pointed at the same query as the grid. Qt deletes
    // children after the members are destroyed, so the destructor has to detach it.
    F_Consulta_Nota_Saida_Detalhe = new TF_Consulta_Nota_Saida_Detalhe(this);
    F_Consulta_Nota_Saida_Detalhe->setDataSource(&Q_Nota_Saida);
    bind(B_Novo, [this] { B_NovoClick(); });
    bind(B_Legenda, [this] { B_LegendaClick(); });
    connect(cxGrid1->site(), &ui::GridView::dblClick, this, [this] { B_Novo->performClick(); });
}

void TF_Consulta_Nota_Saida::B_NovoClick()
{
    F_Consulta_Nota_Saida_Detalhe->MainTable = &Q_Nota_Saida;
    F_Consulta_Nota_Saida_Detalhe->setWindowState(Qt::WindowMaximized);
    F_Consulta_Nota_Saida_Detalhe->showModal();
}

void TF_Consulta_Nota_Saida::B_LegendaClick()
{
    TF_Consulta_Nota_Saida_Legenda legenda(this);
    legenda.showModal();
}

TF_Consulta_Nota_Saida::~TF_Consulta_Nota_Saida()
{
    // The query is a member and goes before the base and the grid: both let
    // go of it first.
    cxGrid1->setDataSet(nullptr);
    F_Consulta_Nota_Saida_Detalhe->setDataSource(nullptr);
    Q_Nota_Saida.close();
    // The base destructor runs after Q_Nota_Saida is destroyed; with these pointers null it cannot
    // reach the dead query through them.
    MainTable = nullptr;
    MainTableFiltro = nullptr;
}

// Qt holds back the resize event of a hidden widget until it is shown, so the resize call in the
// constructor does not get here before cxGrid1 exists.
void TF_Consulta_Nota_Saida::resizeEvent(QResizeEvent* event)
{
    TF_EntryGrid2::resizeEvent(event);
    fitColumns();
}

// Shares the viewport width among the columns in proportion to their design widths, which add up
// to 1045. In a view of 1500 the first column gets 90 * 1500 / 1045 = 129, and the last gets what
// is left, 206 instead of 200, so that pixels lost to integer division leave no gap. These numbers
// hold as long as no column is raised to its minimum.
void TF_Consulta_Nota_Saida::fitColumns()
{
    ui::GridSite* site = cxGrid1->site();
    const int available = site->viewport()->width();
    // The least each column takes: its design width in this font, its title.
    std::vector<int> least;
    int total = 0;
    int needed = 0;
    for (size_t i = 0; i < designWidths_.size(); ++i) {
        least.push_back(
            std::max(ui::scaledWidth(site, designWidths_[i]), site->horizontalHeader()->sectionSizeHint(int(i))));
        total += designWidths_[i];
        needed += least.back();
    }
    // Without a laid-out viewport there is nothing to share, and a total of 0 would divide by zero
    // below.
    if (available <= 0 || total <= 0)
        return;
    // Shares of the width, none below its title and design width in this
    // font; a view too narrow for that scrolls sideways instead of cutting.
    const int width = std::max(available, needed);
    int used = 0;
    for (size_t i = 0; i < designWidths_.size(); ++i) {
        // Columns raised to their minimum can use up more than their share. The last one still
        // gets its own minimum then, and the grid can become wider than the view and scroll.
        const int share = i + 1 == designWidths_.size() ? std::max(least[i], width - used)
                                                        : std::max(least[i], designWidths_[i] * width / total);
        site->setColumnWidthOf(int(i), share);
        used += share;
    }
}

// F3 in a code field clicks the lookup button beside it, and returning true stops the key there.
// Other events, and F3 elsewhere, go on to the base filter, which must still see them.
bool TF_Consulta_Nota_Saida::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        if (watched == edEmpresa) {
            b_empresa->performClick();
            return true;
        }
        if (watched == nEdit1) {
            b_Cliente->performClick();
            return true;
        }
    }
    return TF_EntryGrid2::eventFilter(watched, event);
}

double TF_Consulta_Nota_Saida::numberIn(const ui::TNumEdit* edit) const
{
    return edit->value();  // empty reads as 0
}

// Fills in the defaults, the current company and the server's date in both date fields, before the
// base handler runs. The -1 has to be set before that call, because Q_Nota_SaidaBeforeOpen
// recognises an opening without a search by it.
void TF_Consulta_Nota_Saida::FormShow()
{
    nEdit1->clear();
    edEmpresa->setText(QString::number(dbhelpers::EmpresaAtual().toInt()));
    // Setting the text does not move the focus, so the exit handler is called by hand to update
    // L_Empresa.
    edEmpresaExit();
    DataInicialEd->setDate(dbhelpers::DataHoraServidor().date());
    DataFinalEd->setDate(dbhelpers::DataHoraServidor().date());
    Q_Nota_Saida.paramByName(QStringLiteral("NOTA_SAIDA")).setFloat(-1);
    TF_EntryGrid2::FormShow();
    nEdit1->setFocus();
}

// Turns the filter panel into parameters and clauses. An invoice number wins over everything else:
// with 4512 typed, only the NOTA_SAIDA clause is on. With no number, company 3 and no customer,
// DATA_EMISSAO and EMPRESA are on.
void TF_Consulta_Nota_Saida::Q_Nota_SaidaBeforeOpen(db::Query& q)
{
    db::Param& nota = q.paramByName(QStringLiteral("NOTA_SAIDA"));
    // The edits accept nothing below 0, so -1 cannot be a typed number. The branch nulls
    // NOTA_SAIDA as well, so the mark works once and the next opening reads the edits. In SQL a
    // comparison with null is never true, so a clause that compares with one of these parameters
    // finds no row.
    if (!nota.isNull() && nota.value().toDouble() == -1) {
        for (const char* name : {"NOTA_SAIDA", "DATA_INICIAL", "DATA_FINAL", "EMPRESA", "CODIGO_CLIENTE"})
            q.paramByName(QLatin1String(name)).setNull();
        return;
    }
    const double empresa = numberIn(edEmpresa);
    const double cliente = numberIn(nEdit1);
    const double numero = numberIn(SpinEdit1);
    q.paramByName(QStringLiteral("EMPRESA")).setFloat(empresa);
    q.paramByName(QStringLiteral("DATA_INICIAL")).setDateTime(DataInicialEd->date().startOfDay());
    q.paramByName(QStringLiteral("DATA_FINAL")).setDateTime(DataFinalEd->date().startOfDay());
    q.paramByName(QStringLiteral("NOTA_SAIDA")).setFloat(numero);
    q.paramByName(QStringLiteral("CODIGO_CLIENTE")).setFloat(cliente);
    // The query keeps the switches of the previous search, so the whole list goes off first;
    // otherwise an old company or customer filter would remain.
    dbhelpers::AlternaClausulas(q, kClauseTags, false);
    if (numero != 0) {
        dbhelpers::AlternaClausulas(q, {QStringLiteral("NOTA_SAIDA")}, true);
        return;
    }
    // Without a number the issue dates always limit the result; company and customer narrow it
    // further when they are not 0.
    dbhelpers::AlternaClausulas(q, {QStringLiteral("DATA_EMISSAO")}, true);
    if (empresa != 0)
        dbhelpers::AlternaClausulas(q, {QStringLiteral("EMPRESA")}, true);
    if (cliente != 0)
        dbhelpers::AlternaClausulas(q, {QStringLiteral("CODIGO_CLIENTE")}, true);
}

void TF_Consulta_Nota_Saida::Q_Nota_SaidaAfterOpen(db::Query& q)
{
    // Queued, so the columns are fitted from the event loop after the opening has finished. With
    // this as context, Qt drops the call if the form is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { fitColumns(); }, Qt::QueuedConnection);
    for (const char* name : kMoneyFields)
        if (db::Field* f = q.findField(QLatin1String(name)))
            f->displayFormat = QStringLiteral("#,###,###,##0.00");
    for (const char* name : kWeightFields)
        if (db::Field* f = q.findField(QLatin1String(name)))
            f->displayFormat = QStringLiteral("##,##0.00");
}

// Colours by row: an unselected cell takes its text colour from the DESCRICAO_SITUACAO value of
// its row. The comparison is exact, so the wording in the query's result and the two literals have
// to match.
void TF_Consulta_Nota_Saida::cxGrid1DBTableView1CustomDrawCell(ui::CellDraw& cell)
{
    // Selected cells keep the colours the grid gave them, so the highlight stays readable.
    if (cell.selected)
        return;
    const int situacao = cxGrid1->queryModel()->columnOfField(QStringLiteral("DESCRICAO_SITUACAO"));
    const QString text = situacao < 0 ? QString() : cxGrid1->queryModel()->cellText(cell.row, situacao);
    if (text == QLatin1String("Cancelada"))
        cell.textColor = kCancelledColour;
    else if (text == QLatin1String("Denegada"))
        cell.textColor = kDeniedColour;
    else
        cell.textColor = palette().color(QPalette::WindowText);
}

// Checks the dates, then refreshes. With an invoice number the checks are skipped, because
// Q_Nota_SaidaBeforeOpen then leaves the date clause off.
void TF_Consulta_Nota_Saida::b_executaClick()
{
    // A search by dates needs two dates, in order; the grid keeps what it shows.
    for (ui::DateEdit* edit : {DataInicialEd, DataFinalEd})
        if (numberIn(SpinEdit1) == 0 && !edit->hasValidDate()) {
            ui::DialogService::instance().message(invalidDateText(edit), ui::MessageType::Warning, ui::Button::Ok);
            edit->setFocus();
            return;
        }
    // Equal dates pass and search a single day.
    if (numberIn(SpinEdit1) == 0 && DataInicialEd->date() > DataFinalEd->date()) {
        ui::DialogService::instance().message(QStringLiteral("A data inicial é posterior à data final."),
                                              ui::MessageType::Warning, ui::Button::Ok);
        return;
    }
    // A search the database refuses leaves the last result on the grid.
    ui::HourglassCursor wait;
    Q_Nota_Saida.refresh();
}

namespace {

// The shared lookup dialog, set up for one statement with the typed search.
framework::TF_PesquisaGlobal& lookupFor(const QString& statement, int resultField)
{
    if (!framework::F_PesquisaGlobal)
        throw std::logic_error("the lookup dialog does not exist before start-up");
    framework::TF_PesquisaGlobal& lookup = *framework::F_PesquisaGlobal;
    // The dialog is shared, so its query may still hold another caller's statement and result.
    // Statement, result field and word search are all set again for each use.
    lookup.Query.close();
    // The file's last line break is no line of the statement; its blanks are.
    QString text = db::embeddedStatement(statement);
    // Handles a plain line feed as well as a carriage return with line feed, and stops at the
    // first other character, so a blank before the break stays.
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    lookup.Query.setSql(text);
    lookup.ResultField = resultField;
    lookup.WordSearch = true;
    return lookup;
}

}  // namespace

void TF_Consulta_Nota_Saida::b_empresaClick()
{
    edEmpresa->setFocus();
    const QVariant chosen = lookupFor(QStringLiteral("invoice_query/pesquisa_empresa"), 2).Open();
    if (chosen.isNull())
        return;
    // The value goes through qlonglong because QString::number on a double keeps six significant
    // digits: 1234567 would become 1.23457e+06.
    edEmpresa->setText(QString::number(qlonglong(chosen.toDouble())));
    // The focus is still in the edit, so its exit has not run; the name is looked up here instead.
    edEmpresaExit();
}

void TF_Consulta_Nota_Saida::b_ClienteClick()
{
    nEdit1->setFocus();
    const QVariant chosen = lookupFor(QStringLiteral("invoice_query/pesquisa_cliente"), 1).Open();
    if (chosen.isNull())
        return;
    nEdit1->setText(QString::number(qlonglong(chosen.toDouble())));
    nEdit1Exit();
}

// Shows the company's name beside its code. Code 0, which an empty field also gives, means all
// companies, matching the EMPRESA clause that Q_Nota_SaidaBeforeOpen then leaves off.
void TF_Consulta_Nota_Saida::edEmpresaExit()
{
    const double code = numberIn(edEmpresa);
    if (code == 0) {
        L_Empresa->setText(QStringLiteral("< Todas >"));
        return;
    }
    // A null result turns into an empty string, so the label goes blank instead of keeping the
    // previous name.
    L_Empresa->setText(dbhelpers::BuscaValor(QStringLiteral("TAVRO_FIS.Empresa"), QStringLiteral("Razao_Social"),
                                             QStringLiteral("Codigo_Empresa"), QString(), qlonglong(code))
                           .toString());
}

// A blank field stands for all customers: Q_Nota_SaidaBeforeOpen reads it as 0 and leaves the
// CODIGO_CLIENTE clause off.
void TF_Consulta_Nota_Saida::nEdit1Exit()
{
    const QString text = nEdit1->text().trimmed();
    if (text.isEmpty()) {
        Label3->setText(QStringLiteral("< Todos >"));
        return;
    }
    Label3->setText(dbhelpers::BuscaValor(QStringLiteral("TAVRO_FIN.CLIENTE"), QStringLiteral("Razao_Social"),
                                          QStringLiteral("Codigo_Cliente"), QString(), text)
                        .toString());
}

// A closed or empty query ends here without a message. The export is handed the grid itself rather
// than the query.
void TF_Consulta_Nota_Saida::btnExportaExcelClick()
{
    if (!Q_Nota_Saida.active() || Q_Nota_Saida.isEmpty())
        return;
    dbhelpers::ExportaGrid(*cxGrid1);
}

}  // namespace tavro::invoice_query
