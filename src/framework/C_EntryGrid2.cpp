/*
 * Runs a list screen over one query: showing it reads the user's rights, sets the buttons by them
 * and opens the query, after which the user can filter, sort, print or change records. The
 * statement kept at show time is the shared base: filtering wraps that text rather than the
 * current one, and the refresh of a single row reads through it too. FormShow therefore has to run
 * before either of them. Each filter dialog is temporary, so the criterion, sort and extra
 * condition are kept in the screen between uses. Sorting rewrites the end of the current text
 * behind a marker comment that the filter dialog writes as well.
 */
#include "framework/C_EntryGrid2.h"

#include <QCoreApplication>
#include <QLocale>

#include "dbhelpers/query_helpers.h"
#include "framework/C_FiltroGlobal.h"
#include "platform/db/error.h"
#include "platform/db/field.h"
#include "platform/db/update_sql.h"

#include "platform/db/query.h"
#include "platform/ui/hourglass.h"
#include "reports/U_Listagem.h"
#include "reports/U_Listagem5.h"
#include "runtime/guard.h"

namespace tavro::framework {

namespace {

// NVL turns a flag that is null into 0, which ReadRights takes as not denied.
const char* const kRightsSql = "SELECT NVL(tavro.pkg_tavro.get_NO_INSERT,0) NO_INSERT, "
                               "NVL(tavro.pkg_tavro.get_NO_UPDATE,0) NO_UPDATE, "
                               "NVL(tavro.pkg_tavro.get_NO_DELETE,0) NO_DELETE from DUAL";

}  // namespace

// A flag says what is denied, so true means the user may not do it, and only a value of exactly 1
// counts. The result is filled by position, so the three calls must keep the field order of
// Rights.
Rights ReadRights()
{
    db::Query q;
    q.setSql(QString::fromLatin1(kRightsSql));
    q.open();
    auto flag = [&](const char* name) { return q.fieldByName(QLatin1String(name)).asFloat() == 1; };
    return {flag("NO_INSERT"), flag("NO_UPDATE"), flag("NO_DELETE")};
}

TF_EntryGrid2::TF_EntryGrid2(QWidget* parent) : TF_Global_Form(parent)
{
    setObjectName(QStringLiteral("F_EntryGrid2"));
    setCaption(QStringLiteral("F_EntryGrid2"));
    resize(630, 341);
    setKeyPreview(true);

    // The handlers call through this when the click comes, so a descendant's override of a virtual
    // handler is the one that runs. The lambda drops the checked argument that Qt's clicked signal
    // passes.
    auto bind = [this](ui::SpeedButton* button, std::function<void()> handler) {
        connect(button, &QToolButton::clicked, this, runtime::guarded([handler](auto...) { handler(); }));
    };
    ui::ToolbarBand* band = toolbar();
    B_Novo =
        band->addButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), 67, QStringLiteral("Cria um novo registro"));
    B_Altera = band->addButton(QStringLiteral("B_Altera"), QStringLiteral("&Altera"), 67,
                               QStringLiteral("Altera o registro corrente"));
    bind(B_Altera, [this] { B_AlteraClick(); });
    B_Exclui = band->addButton(QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"), 67,
                               QStringLiteral("Exclui o registro corrente"));
    bind(B_Exclui, [this] { B_ExcluiClick(); });
    ToolButton5 = band->addDivider(QStringLiteral("ToolButton5"));
    B_Filtro =
        band->addButton(QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"), 67, QStringLiteral("Filtra os dados"));
    bind(B_Filtro, [this] { B_FiltroClick(); });
    B_Print = band->addButton(QStringLiteral("B_Print"), QStringLiteral("&Imprime"), 67,
                              QStringLiteral("Imprime relatório de conferência"));
    // Nothing in this class enables the button later, not even FormShow, so a screen that offers
    // printing has to do it.
    B_Print->setEnabled(false);
    bind(B_Print, [this] { B_PrintClick(); });
    ToolButton6 = band->addDivider(QStringLiteral("ToolButton6"));
    B_Sair = band->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), 67, QStringLiteral("Fechar a tela"));
    bind(B_Sair, [this] { B_SairClick(); });

    PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
    // Menu items click the matching button, so both share one handler. The button pointer is
    // copied when the item is made, which is why the tool bar has to be built before the menu.
    auto click = [](ui::SpeedButton* button) { return [button] { button->performClick(); }; };
    Novo1 = PopupMenu1->addItem(QStringLiteral("Novo1"), QStringLiteral("&Novo"), Qt::Key_Insert, click(B_Novo));
    Altera1 = PopupMenu1->addItem(QStringLiteral("Altera1"), QStringLiteral("&Altera"),
                                  QKeyCombination(Qt::AltModifier, Qt::Key_Return), click(B_Altera));
    Exclui1 = PopupMenu1->addItem(QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                                  QKeyCombination(Qt::ControlModifier, Qt::Key_Delete), click(B_Exclui));
    PopupMenu1->addSeparatorItem(QStringLiteral("N1"));
    Filtro1 = PopupMenu1->addItem(QStringLiteral("Filtro1"), QStringLiteral("&Filtro"),
                                  QKeyCombination(Qt::ControlModifier, Qt::Key_F), click(B_Filtro));
    Imprime1 = PopupMenu1->addItem(QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                                   QKeyCombination(Qt::ControlModifier, Qt::Key_P), click(B_Print));
    PopupMenu1->addSeparatorItem(QStringLiteral("N2"));
    Sair1 = PopupMenu1->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                                QKeyCombination(Qt::AltModifier, Qt::Key_F4), click(B_Sair));
    PopupMenu1->addSeparatorItem(QStringLiteral("N3"));
    Permisses1 = PopupMenu1->addItem(QStringLiteral("Permisses1"), QStringLiteral("Permissões"));
    setPopupMenu(this, PopupMenu1);
}

TF_EntryGrid2::~TF_EntryGrid2()
{
    if (MainTable)
        MainTable->close();
}

// FormShow is virtual, so an error in a descendant's preparation also ends the showing. The error
// is thrown again after the window is hidden, so that it still reaches runGuarded.
void TF_EntryGrid2::formShow()
{
    runtime::runGuarded([this] {
        try {
            FormShow();
        } catch (...) {
            // A screen whose rights cannot be read is not shown. Hidden from
            // inside its show, Qt would still put its window up when this
            // event returns, or for a window kept off screen still count it
            // as modal, and the host's windows would ignore the mouse.
            setAttribute(Qt::WA_DontShowOnScreen);
            hide();
            setWindowModality(Qt::NonModal);
            throw;
        }
    });
}

// The base statement is taken from the query as it stands here, before it opens. A descendant that
// alters the query's text must do so before calling this, or filters will wrap the older text.
void TF_EntryGrid2::FormShow()
{
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    if (MainTableFiltro)
        SQL_INICIAL_Filtro = MainTableFiltro->sqlText();
    // Pending events, such as the painting of the window, are handled before the queries below
    // hold up the thread.
    QCoreApplication::processEvents();
    const Rights rights = ReadRights();
    NO_Insert = rights.NO_Insert;
    NO_Update = rights.NO_Update;
    NO_Delete = rights.NO_Delete;
    B_Novo->setEnabled(!NO_Insert);
    B_Exclui->setEnabled(!NO_Delete);
    // Without the right to change, the button stays usable and only its caption turns to viewing;
    // TF_DetailGrid2::AlteraRegistro then shows the record view-only.
    B_Altera->setCaption(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    // The menu items copy the state of the buttons once, at this point; a button enabled or
    // disabled later needs its item set too.
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    if (MainTable)
        MainTable->open();
}

void TF_EntryGrid2::formKeyPress(QChar& key)
{
    // Enter moves on from whatever control has the focus, grids included.
    if (key != QChar(13))
        return;
    key = QChar();
    selectNextControl();
}

void TF_EntryGrid2::B_SairClick()
{
    close();
}

void TF_EntryGrid2::B_PrintClick()
{
    const QString title = QStringLiteral("Listagem ") + caption();
    if (Grid) {
        reports::TF_Listagem listing;
        listing.CriaRelatorio(*Grid);
        listing.QRLabel1().text = title;
        listing.Preview();
    } else if (cxGridTV) {
        reports::TF_Listagem5 listing;
        listing.CriaRelatorio(*cxGridTV);
        listing.QRLabel1().text = title;
        listing.Preview();
    }
}

void TF_EntryGrid2::B_FiltroClick()
{
    runFilter(nullptr);
}

void TF_EntryGrid2::AplicaFiltro(const QString& Condicao)
{
    // The pointer is never null here, so even an empty Condicao runs without the dialog, and once
    // the new text is applied it replaces the extra condition kept so far.
    runFilter(&Condicao);
}

// The filter button when extraCondition is null, else the programmatic filter
// with that extra condition and no dialog shown.
void TF_EntryGrid2::runFilter(const QString* extraCondition)
{
    if (!MainTableFiltro)
        return;
    db::Query& table = *MainTableFiltro;
    const QString current = table.sqlText();
    QString built, criterion, sort, extra;
    QList<QVariantList> parameters;
    {
        TF_FiltroGlobal filter;
        // The dialog gets the show-time text, not the current one, so a new filter replaces the
        // previous one instead of nesting inside it. The results are copied out below because the
        // dialog is gone at the end of this block.
        filter.SQL_MAINTABLE = SQL_INICIAL_Filtro;
        filter.MemoWhere->setPlainText(ULTIMO_CRITERIO_Filtro);
        filter.CONDICAO_EXTRA = extraCondition ? *extraCondition : ULTIMA_CONDICAO_EXTRA;
        filter.ListFieldOrderSelect->addItems(fromCommaText(ULTIMO_ORDER_BY_Filtro));
        built = filter.Filtro(table, extraCondition != nullptr);
        parameters = filter.ParametersValues;
        criterion = filter.MemoWhere->toPlainText();
        sort = filter.sortCommaText();
        extra = filter.CONDICAO_EXTRA;
    }
    // The query's text ends with a line break the built one lacks.
    const QLocale locale;
    if (locale.toLower(built).trimmed() == locale.toLower(current).trimmed())
        return;  // cancelled, or nothing new
    ui::HourglassCursor wait;
    // A filtered text the database refuses on opening leaves the last result
    // on the grid and the last filter in force.
    table.refresh(built, [&parameters](db::Query& query) {
        // Each entry holds value, name and type, in that order. A parameter the new statement does
        // not have is skipped.
        for (const QVariantList& p : parameters)
            if (db::Param* param = query.params().find(p.value(1).toString()))
                bindCaptured(*param, p.value(0), p.value(2).toInt());
    });
    // Stored only once the refresh has gone through: an exception from it leaves the previous
    // criterion and sort for the next dialog.
    ULTIMO_CRITERIO_Filtro = criterion;
    ULTIMO_ORDER_BY_Filtro = sort;
    if (extraCondition)
        ULTIMA_CONDICAO_EXTRA = extra;
}

void TF_EntryGrid2::AtualizaValueFields(const QString& pChaveUnica)
{
    if (!MainTable)
        return;
    db::Query& table = *MainTable;
    db::UpdateSql* update = table.updateObject();
    if (!update)
        throw db::DatabaseError(db::ErrorCategory::State, "No update object to refresh the row of the query");
    const QStringList modify = update->modifySql();
    // Restores the real update statement on each way out, exceptions included. It works from a
    // copy taken before the swap further down.
    struct PutBack {
        db::UpdateSql* update;
        QStringList modify;
        ~PutBack() { update->modifySql() = modify; }
    } putBack{update, modify};

    db::Query fresh(table.databaseName(), table.session());
    // The row is sought in the unfiltered base statement, so it is found even when its fresh
    // values no longer meet the current filter.
    fresh.setSql(QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro + QStringLiteral(" )\r\n WHERE ") +
                 pChaveUnica + QStringLiteral(" = :pChaveUnica"));
    // By position: the key from the current row, the others from the main
    // query's parameter in the same place.
    db::Params& params = fresh.params();
    db::Params& mainParams = table.params();
    // The key condition follows the wrapped text, so its parameter comes last. With two parameters
    // in the main query, positions 0 and 1 are copied from it and position 2 gets the key.
    for (int i = 0; i < params.count(); ++i) {
        db::Param& param = params.at(i);
        if (param.name().compare(QLatin1String("pChaveUnica"), Qt::CaseInsensitive) == 0) {
            const db::Field& key = table.fieldByName(pChaveUnica);
            bindCaptured(param, key.value(), static_cast<int>(key.type()));
        } else if (i < mainParams.count()) {
            param.assignValue(mainParams.at(i));
        }
    }
    fresh.open();
    if (fresh.isEmpty())
        return;
    // Applying the cached edit runs the modify statement, so it is swapped for one that changes no
    // data. The edit can then be applied and committed as usual, which clears the row's changed
    // mark.
    update->modifySql() = {QStringLiteral("UPDATE DUAL SET DUMMY = DUMMY")};
    table.edit();
    // Fields are matched by position, which relies on both statements selecting the same columns
    // in the same order.
    for (int i = 0; i < fresh.fieldCount() && i < table.fieldCount(); ++i)
        table.field(i).setValue(fresh.field(i).value());
    table.applyUpdates();
    table.commitUpdates();
}

void TF_EntryGrid2::OnCliqueTitulo(db::Query& dataSet, const QString& fieldName)
{
    ui::HourglassCursor wait;
    const QString field = dbhelpers::quotedIdentifier(fieldName);
    QString sql = dataSet.sqlText();
    // The direction is read back from the text itself. A first click on a field writes ASC with
    // its comment; the next click finds that and writes DESC; a third no longer finds ASC and
    // starts over.
    const QString direction = sql.contains(QStringLiteral("ORDER BY ") + field + QStringLiteral(" ASC /* ORDER ASC */"))
                                  ? QStringLiteral(" DESC /* ORDER DESC */")
                                  : QStringLiteral(" ASC /* ORDER ASC */");
    // Whatever follows the marker is the old sort and is cut off, including one written by the
    // filter dialog. A text without the marker is wrapped once, and later clicks keep that wrapper
    // because it stands before the marker.
    const QString marker = QStringLiteral("/* Clausula ORDER BY */");
    const qsizetype at = sql.indexOf(marker);
    QStringList lines;
    if (at >= 0) {
        lines << sql.left(at);
    } else {
        lines << QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") X");
    }
    lines << marker << QStringLiteral("ORDER BY ") + field + direction;
    dataSet.setSql(lines.join(QStringLiteral("\r\n")));
    dataSet.open();
    // Only the query that the filter works on hands its sort to the next filter dialog; sorting
    // another grid's query leaves it alone.
    if (&dataSet == MainTableFiltro)
        ULTIMO_ORDER_BY_Filtro = field;
}

}  // namespace tavro::framework
