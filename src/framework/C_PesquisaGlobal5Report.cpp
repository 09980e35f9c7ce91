/*
 * Runs a report's lookup from parameter record to list of texts. Open copies the record, prepare
 * opens the unfiltered statement to learn its fields and fits grid and choosers to them, and the
 * first search starts from a timer once the modal loop runs. Searches rebuild the statement from
 * baseLines; the tick buttons edit SEL in the open Query, and chosenTexts reads that same Query
 * after OK, before it is closed. The state set by prepare (sql_, multi_, activeName_,
 * activeColumn_) steers the later steps, so it must run first.
 */
#include "framework/C_PesquisaGlobal5Report.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

#include "dbhelpers/query_helpers.h"
#include "framework/C_PesquisaGlobal.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/hourglass.h"
#include "runtime/guard.h"

namespace tavro::framework {

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

const QString kSel = QStringLiteral("SEL");

// A tick as stored: 1 ticked, anything else not.
bool ticked(const QVariant& value)
{
    return value.isValid() && value.toDouble() == 1.0;
}

// Inverting: 0 becomes 1, anything else 0.
int inverted(const QVariant& value)
{
    // So 1 gives 0 and 2 gives 0 as well; an invalid value fails the first test and also gives 0.
    return value.isValid() && value.toDouble() == 0.0 ? 1 : 0;
}

int removeEntry(QComboBox* chooser, const QString& name)
{
    for (int i = 0; i < chooser->count(); ++i)
        if (upperAscii(chooser->itemText(i)) == upperAscii(name)) {
            chooser->removeItem(i);
            return i;
        }
    return -1;
}

}  // namespace

QString TF_PesquisaGlobal5Report::noSituationMessage()
{
    return QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
}

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : ColumnSearchForm(QStringLiteral("F_PesquisaGlobal5Report"), LookupForm::Newer, newerOperators(), parent)
{
    resize(526, 380);
    Panel_ToolBar->addDivider();
    B_Localiza = addToolbarSearchButton();

    // The search area: choosers and box, the situations under them, the
    // letter case at the right.
    auto* area = new QGridLayout(Panel1);
    area->setContentsMargins(6, 4, 6, 4);
    area->setHorizontalSpacing(4);
    area->setVerticalSpacing(2);
    area->addWidget(ComboBox1, 0, 0);
    area->addWidget(ComboBox2, 0, 1);
    area->addWidget(Word_Search, 0, 2);
    pnlAtivo = new QFrame(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* situations = new QHBoxLayout(pnlAtivo);
    situations->setContentsMargins(0, 0, 0, 0);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    situations->addWidget(chkAtivos);
    situations->addWidget(chkInativos);
    situations->addStretch();
    area->addWidget(pnlAtivo, 1, 0, 1, 3);
    auto* letterCase = new QVBoxLayout;
    letterCase->setSpacing(0);
    for (QRadioButton* r : {RadioMaiuscula, RadioMinuscula, RadioIdentico})
        letterCase->addWidget(r);
    area->addLayout(letterCase, 0, 3, 2, 1);
    area->setColumnStretch(2, 1);
    column_->addWidget(Panel1);

    cxGrid1 = new ui::TableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setDataSet(&Query);
    cxGrid1->onCustomDrawCell = [this](ui::CellDraw& cell) {
        // Selected cells return early, so the selection colours win over the red of inactive rows.
        if (cell.selected) {
            cell.textColor = Qt::white;
            cell.background = QColor(10, 36, 106);
            return;
        }
        // Inactive rows stand out in red.
        const bool active =
            activeName_.isEmpty() || cxGrid1->queryModel()->cellText(cell.row, kActiveColumn) == QStringLiteral("1");
        // Any text but "1" in the hidden active column counts as inactive, an empty one included;
        // without an active column the rows stay black.
        cell.textColor = active ? Qt::black : Qt::red;
        cell.background = Qt::white;
    };
    column_->addWidget(cxGrid1, 1);
    // Builds the columns without fields for now; prepare binds them again once a statement is
    // open.
    bindColumns();

    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->setFrameShape(QFrame::StyledPanel);
    auto* tickRow = new QHBoxLayout(pnlMultiplasSelecao);
    tickRow->setContentsMargins(4, 2, 4, 2);
    auto tickButton = [this, tickRow](const char* name, const QString& hint, QStyle::StandardPixmap glyph) {
        auto* b = new ui::SpeedButton(QString::fromLatin1(name), hint, pnlMultiplasSelecao);
        b->setHint(hint);
        b->setIcon(style()->standardIcon(glyph));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        tickRow->addWidget(b);
        return b;
    };
    b_SelecionarTodos =
        tickButton("b_SelecionarTodos", QStringLiteral("Selecionar Todos"), QStyle::SP_DialogApplyButton);
    b_DesmarcarTodos =
        tickButton("b_DesmarcarTodos", QStringLiteral("Desmarcar Todos"), QStyle::SP_DialogDiscardButton);
    b_InverterSelecao = tickButton("b_InverterSelecao", QStringLiteral("Inverter Seleção"), QStyle::SP_BrowserReload);
    tickRow->addStretch();
    column_->addWidget(pnlMultiplasSelecao);

    // Ticks live in the cached rows only: the update object writes nothing.
    Query.setCachedUpdates(true);
    Query.setUpdateObject(&UPD_Query);

    Localizar1 = addMenus({QStringLiteral("&Localizar"), B_Localiza, cxGrid1, false, true, Word_Search,
                           QStringLiteral("Localizar1"), QStringLiteral("Localizar")});
    connect(B_Localiza, &QToolButton::clicked, this, runtime::guarded([this](auto...) { B_LocalizaClick(); }));
    // clicked comes from the user and not from setChecked, so the reset of both boxes in formShow
    // starts no search of its own.
    for (QCheckBox* box : {chkAtivos, chkInativos})
        connect(box, &QCheckBox::clicked, this, runtime::guarded([this](auto...) { B_LocalizaClick(); }));
    connect(b_SelecionarTodos, &QToolButton::clicked, this,
            runtime::guarded([this](auto...) { b_SelecionarTodosClick(); }));
    connect(b_DesmarcarTodos, &QToolButton::clicked, this,
            runtime::guarded([this](auto...) { b_DesmarcarTodosClick(); }));
    connect(b_InverterSelecao, &QToolButton::clicked, this,
            runtime::guarded([this](auto...) { b_InverterSelecaoClick(); }));
    connect(cxGrid1->site(), &ui::GridView::dblClick, this, runtime::guarded([this] { cxGrid1DblClick(); }));
    connect(cxGrid1->site(), &ui::GridView::checkToggled, this, runtime::guarded([this](int row, int column) {
                if (column == kTickColumn)
                    toggleTick(row);
            }));
}

// Rebuilds all eleven columns: the tick at 0, nine for the statement's fields and the hidden
// active column at 10. With multi-selection, SEL, CODIGO, NOME go to columns 0, 1, 2; without it,
// CODIGO, NOME go to 1, 2 and the tick column stays hidden and unbound.
void TF_PesquisaGlobal5Report::bindColumns()
{
    std::vector<ui::GridColumn> columns;
    ui::GridColumn tick;
    tick.objectName = QStringLiteral("grdColunSelecionado");
    tick.width = 41;
    tick.checkBox = true;
    tick.titleAlignment = Qt::AlignCenter;
    tick.alignment = Qt::AlignCenter;
    tick.visible = multi_;
    columns.push_back(tick);
    for (int i = 0; i < kShownColumns; ++i) {
        ui::GridColumn c;
        c.objectName = QStringLiteral("cxGrid1DBTableView1Column%1").arg(i + 2);
        c.titleAlignment = Qt::AlignCenter;
        c.width = i == 0 ? 80 : 64;
        columns.push_back(c);
    }
    ui::GridColumn active;
    active.objectName = QStringLiteral("grdAtivo");
    active.visible = false;
    columns.push_back(active);

    // With multi-selection field i goes to column i (SEL to the tick),
    // without it to column i + 1; fields past the grid are left out.
    const int offset = multi_ ? 0 : 1;
    if (Query.active())
        for (int i = 0; i < Query.fieldCount() && i + offset <= kShownColumns; ++i)
            columns[static_cast<size_t>(i + offset)].fieldName = Query.field(i).name();
    // The active field is bound here by name besides its place by position, so the row colour can
    // be read from a fixed column wherever the field stands.
    columns[kActiveColumn].fieldName = activeName_;
    cxGrid1->setColumns(std::move(columns));
}

// Wrapping the statement as T lets the filter name its result columns, whatever joins or
// conditions it has inside.
QStringList TF_PesquisaGlobal5Report::baseLines() const
{
    return {QStringLiteral("SELECT T.*  FROM ("), sql_, QStringLiteral(") T "), QLatin1String(kWhereMarker),
            QLatin1String(kOrderMarker)};
}

void TF_PesquisaGlobal5Report::prepare(const TParametrosPesquisa& p)
{
    sql_ = p.Sql;
    multi_ = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(multi_);
    activeName_ = p.nomeCampoAtivo;
    if (activeName_.isEmpty() && upperAscii(p.Sql).contains(QStringLiteral("ATIVO")))
        activeName_ = QStringLiteral("ATIVO");
    pnlAtivo->setVisible(!activeName_.isEmpty());
    chkAtivos->setVisible(!p.EscondeCheckAtivoInativo);
    // Hidden boxes still count in the search: formShow leaves Ativos ticked and Inativos not, so
    // with an active column the dialog then keeps to active rows.
    chkInativos->setVisible(!p.EscondeCheckAtivoInativo);

    Query.close();
    Query.setSqlLines(baseLines());
    // Opened without a filter first, because the chooser, the SEL check and the column binding
    // below all read the fields of the open query.
    Query.open();
    B_Localiza->setVisible(true);
    Panel1->setVisible(true);
    Pesquisar1->setEnabled(true);
    fillColumnChooser();
    // Thrown inside the try of Open, so the caller gets no list rather than an error.
    if (multi_ && !Query.findField(kSel))
        throw std::runtime_error("the statement has no SEL column");
    activeColumn_.clear();
    if (!activeName_.isEmpty()) {
        // A quoted name is case-sensitive in standard SQL, so the spelling is taken from the open
        // result where the field exists, not from the caller.
        const db::Field* f = Query.findField(activeName_);
        // A column the statement lacks makes the search fail at the database.
        activeColumn_ = dbhelpers::quotedIdentifier(f ? f->name() : activeName_);
    }
    bindColumns();

    // The order matters for the count below, which must leave out the active column but still hold
    // SEL. With SEL, CODIGO, NOME, ATIVO the chooser drops to 3 entries, k is 3, and columns 3 to
    // 9 are hidden, ATIVO's own place among them. Without SEL it drops to 2, k is 2 + 1 = 3, with
    // the same effect. This relies on the active column coming last.
    if (!activeName_.isEmpty())
        removeEntry(ComboBox1, activeName_);
    // The unused columns and the active column's own place disappear.
    const int k = ComboBox1->count() + (multi_ ? 0 : 1);
    for (int i = k; i <= kShownColumns; ++i)
        cxGrid1->setColumnVisible(i, false);
    if (ComboBox1->count() > 3)
        cxGrid1->applyBestFit();
    else
        cxGrid1->setColumnAutoWidth(true);
    if (multi_)
        removeEntry(ComboBox1, kSel);
    // SEL and the active column are gone by now, so positions count the remaining entries: in SEL,
    // CODIGO, NOME, ATIVO default field 2 is NOME.
    selectDefaults(p.DefaultField, p.DefaultOperator);
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    const TParametrosPesquisa p = parametrosPesquisa;
    // Its destructor runs on every way out, after the returned list has been built, so chosenTexts
    // still finds the query open. Resetting the record keeps one caller's settings from reaching
    // the next.
    struct Finish {
        TF_PesquisaGlobal5Report& form;
        ~Finish()
        {
            form.Query.close();
            form.parametrosPesquisa = TParametrosPesquisa();
        }
    } finish{*this};
    try {
        prepare(p);
        // Cleared before the modal loop, since firstSearch sets it from inside that loop.
        failedOnShow_ = false;
        if (showModal() != ui::mrOk || failedOnShow_)
            return std::nullopt;
    } catch (...) {
        // The dialog ends silently on any failure of its own.
        return std::nullopt;
    }
    return chosenTexts(p);
}

// A result of one row is returned whole even if its tick is not set. With several rows,
// ResultField 1 and codes 7 and 9 ticked, the list is "7", "9"; with no rows under multi-selection
// it is empty.
QStringList TF_PesquisaGlobal5Report::chosenTexts(const TParametrosPesquisa& p)
{
    QStringList texts;
    try {
        auto wholeRow = [this, &texts] {
            for (int i = 0; i < Query.fieldCount(); ++i)
                texts << Query.field(i).asString();
        };
        if (!multi_) {
            wholeRow();
        } else if (Query.recordCount() == 1) {
            Query.first();
            wholeRow();
        } else {
            db::Field& sel = Query.fieldByName(kSel);
            for (Query.first(); !Query.eof(); Query.next())
                if (ticked(sel.value()))
                    texts << Query.field(p.ResultField).asString();
        }
    } catch (...) {
        // What was read so far is the answer.
    }
    return texts;
}

void TF_PesquisaGlobal5Report::formShow()
{
    Word_Search->setFocus();
    Word_Search->selectAll();
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    // Run inside the modal loop, so that a single match can end it.
    QTimer::singleShot(0, this, [this] { firstSearch(); });
}

void TF_PesquisaGlobal5Report::firstSearch()
{
    // The dialog may have been closed before the timer fired.
    if (!isVisible())
        return;
    try {
        // SilentAbort here means the search found several rows, which is the normal case: the
        // dialog stays open for the user to choose.
        B_LocalizaClick();
    } catch (const runtime::SilentAbort&) {
    } catch (...) {
        // Not reported: the caller gets no list.
        failedOnShow_ = true;
        close();
    }
}

void TF_PesquisaGlobal5Report::B_LocalizaClick()
{
    // Without an active column the boxes are not consulted, so the search goes ahead whatever
    // their state.
    if (!activeName_.isEmpty() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::DialogService::instance().message(noSituationMessage(), ui::MessageType::Information, ui::Button::Ok);
        return;
    }
    {
        ui::HourglassCursor wait;
        QString bound;
        // Starts from baseLines and not from the current text, because the active condition goes
        // behind the order marker, where withFilter would not remove it at the next search. The
        // lines end up as statement, where marker, WHERE, order marker, AND. With both boxes
        // ticked no AND is added.
        QStringList lines = withFilter(baseLines(), bound);
        // Follows the ORDER BY marker, a comment, so it joins the filter.
        if (!activeName_.isEmpty() && chkAtivos->isChecked() != chkInativos->isChecked())
            lines << QStringLiteral("AND ") + activeColumn_ +
                         (chkAtivos->isChecked() ? QStringLiteral(" = 1") : QStringLiteral(" = 0"));
        Query.setSqlLines(lines);
        Query.paramByName(QLatin1String(kSearchParameter)).setText(bound);
        Query.open();
    }
    // Called after the block, so the wait cursor is gone before OK is pressed or the search is
    // aborted.
    chooseSingleMatch();
}

// Walks the rows with the query's own cursor, so the position is noted first and restored at the
// end. The field reference follows the cursor: sel reads and writes the row just reached, between
// edit and post. With inverted, ticks 0, 1, 0 become 1, 0, 1.
void TF_PesquisaGlobal5Report::setTicks(const std::function<int(const QVariant&)>& next)
{
    if (!Query.active() || Query.isEmpty())
        return;
    const int keep = Query.recNo();
    db::Field& sel = Query.fieldByName(kSel);
    for (Query.first(); !Query.eof(); Query.next()) {
        Query.edit();
        sel.setValue(next(sel.value()));
        Query.post();
    }
    Query.moveTo(keep);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick()
{
    setTicks([](const QVariant&) { return 1; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick()
{
    setTicks([](const QVariant&) { return 0; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick()
{
    setTicks(inverted);
}

void TF_PesquisaGlobal5Report::toggleTick(int row)
{
    if (!multi_ || !Query.active() || row < 0 || row >= Query.recordCount())
        return;
    // Grid rows count from 0 and query records from 1, so row 0 is record 1. The toggled row stays
    // the current one.
    Query.moveTo(row + 1);
    db::Field& sel = Query.fieldByName(kSel);
    Query.edit();
    sel.setValue(inverted(sel.value()));
    Query.post();
}

void TF_PesquisaGlobal5Report::cxGrid1DblClick()
{
    if (!Query.active() || Query.isEmpty())
        return;
    // The tick is set, not inverted, so the double-clicked row belongs to the result even if it
    // was ticked before; other ticked rows are returned with it.
    if (multi_) {
        Query.edit();
        Query.fieldByName(kSel).setValue(1);
        Query.post();
    }
    B_OK->performClick();
}

}  // namespace tavro::framework
