// The entry-grid form as a descendant list screen builds it, on the demo
// database of each engine: rights, sorting by title, the filter, refreshing a row.
#include "framework/C_EntryGrid2.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "framework/C_FiltroGlobal.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/ui/table_view.h"
#include "runtime/guard.h"
#include "support/demo_database.h"
#include "support/scripted_dialogs.h"
#include "support/widget_driver.h"

using namespace tavro;

namespace {

// A list screen over the companies, as a descendant of the entry-grid form
// builds it.
class CompanyList : public framework::TF_EntryGrid2 {
public:
    CompanyList()
    {
        // Has no ORDER BY, so the order seen in the tests comes from a title click or the filter.
        // The last test replaces the statement before the list is shown.
        query.setSql("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM TAVRO_FIS.EMPRESA");
        grid = new ui::TableView(this);
        grid->setObjectName("cxGrid1");
        grid->setDataSet(&query);
        bodyLayout()->addWidget(grid);
        // Comes after the grid in the layout and in creation order, so it is the control that
        // Enter in the grid should reach.
        after = new QLineEdit(this);
        after->setObjectName("after");
        bodyLayout()->addWidget(after);
        // The base form works through these two pointers, so they must be set before the list is
        // shown.
        MainTable = &query;
        cxGridTV = grid;
    }
    // The query is a member and is destroyed before the base class, whose destructor deletes the
    // grid as a child widget. The grid is therefore detached and the base pointers cleared first;
    // otherwise they would refer to a query that no longer exists.
    ~CompanyList() override
    {
        grid->setDataSet(nullptr);
        query.close();
        MainTable = nullptr;
        MainTableFiltro = nullptr;
    }
    // Walks the query itself from first to last, which moves the current row and leaves it at the
    // end. A test that needs a given row has to go there again afterwards.
    QStringList column(const char* name)
    {
        QStringList out;
        for (query.first(); !query.eof(); query.next())
            out << query.fieldByName(name).asString();
        return out;
    }
    db::Query query;
    ui::TableView* grid;
    QLineEdit* after;
};

using EntryGrid2 = test::DemoDatabaseTest;
INSTANTIATE_TEST_SUITE_P(Engines, EntryGrid2, TAVRO_ALL_ENGINES);

TEST_P(EntryGrid2, RightsDecideTheButtonsAndTheQueryOpens)
{
    // A 1 takes the right away. The cases cover every right granted, each one missing alone, and
    // all missing.
    const struct {
        int insert, update, remove;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.insert << c.update << c.remove);
        run(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_DIREITOS(%1, %2, %3); END;")
                .arg(c.insert)
                .arg(c.update)
                .arg(c.remove));
        // Built anew for each case, after the rights are set, so that the window starts under
        // them.
        CompanyList list;
        list.show();
        EXPECT_TRUE(list.query.active());
        EXPECT_GT(list.query.recordCount(), 0);
        EXPECT_EQ(list.B_Novo->isEnabled(), c.insert == 0);
        EXPECT_EQ(list.Novo1->isEnabled(), c.insert == 0);
        // Without the change right the button stays usable but its caption becomes "&Visualiza",
        // since the record can still be looked at.
        EXPECT_TRUE(list.B_Altera->isEnabled());
        EXPECT_EQ(list.B_Altera->caption(), c.update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
        EXPECT_EQ(list.B_Exclui->isEnabled(), c.remove == 0);
        EXPECT_EQ(list.Exclui1->isEnabled(), c.remove == 0);
        EXPECT_FALSE(list.B_Print->isEnabled());
    }
    // The rights apply beyond this test's windows, so they are granted again for the tests that
    // follow.
    run(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_DIREITOS(0, 0, 0); END;"));
}

// The first click on a title sorts upwards and a second on the same title downwards; the expected
// lists are sorted here from the rows the query gave before any click.
TEST_P(EntryGrid2, TitleClicksSortUpThenDown)
{
    CompanyList list;
    list.show();
    QStringList names = list.column("RAZAO_SOCIAL");
    ASSERT_GT(names.size(), 2);
    list.OnCliqueTitulo(list.query, "RAZAO_SOCIAL");
    QStringList up = names;
    std::sort(up.begin(), up.end());
    EXPECT_EQ(list.column("RAZAO_SOCIAL"), up);
    // A title click stores the column name with its quotes; after the filter dialog it is stored
    // without them.
    EXPECT_EQ(list.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"RAZAO_SOCIAL\""));
    list.OnCliqueTitulo(list.query, "RAZAO_SOCIAL");
    QStringList down = up;
    std::reverse(down.begin(), down.end());
    EXPECT_EQ(list.column("RAZAO_SOCIAL"), down);
    // Another title starts ascending again, on the same wrapped statement.
    list.OnCliqueTitulo(list.query, "CODIGO_EMPRESA");
    QStringList codes = list.column("CODIGO_EMPRESA");
    QStringList sortedCodes = codes;
    // Codes are compared as numbers, because as text 10 would come before 2.
    std::sort(sortedCodes.begin(), sortedCodes.end(),
              [](const QString& a, const QString& b) { return a.toDouble() < b.toDouble(); });
    EXPECT_EQ(codes, sortedCodes);
    // After three clicks the statement is still wrapped once: each click replaces the order and
    // does not wrap the previous result again.
    EXPECT_EQ(list.query.sqlText().count("SELECT * FROM ("), 1);
}

TEST_P(EntryGrid2, EnterInTheGridMovesToTheNextControl)
{
    CompanyList list;
    list.show();
    // The window has to be on the screen before a widget in it can take the keyboard focus.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.grid->site()->setFocus();
    QTest::keyClick(list.grid->site(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), list.after);
}

// Runs the filter button of a screen with `step` driving the dialog.
void filterWith(framework::TF_EntryGrid2& screen, std::function<void(framework::TF_FiltroGlobal&)> step)
{
    // Shows that the dialog really opened. Without it, a button that did nothing would skip every
    // check inside step unnoticed.
    bool ran = false;
    test::whenModalShows([&ran, step](QWidget* modal) {
        ran = true;
        auto* filter = qobject_cast<framework::TF_FiltroGlobal*>(modal);
        ASSERT_NE(filter, nullptr);
        step(*filter);
    });
    // Returns after the dialog has closed, so the caller can check the result at once and step may
    // refer to the caller's local variables.
    QTest::mouseClick(screen.B_Filtro, Qt::LeftButton);
    EXPECT_TRUE(ran);
}

// Types a criterion into the dialog (empty: keeps what it shows) and clicks OK.
void criterionOk(framework::TF_FiltroGlobal& filter, const QString& criterion)
{
    if (!criterion.isEmpty())
        test::child<QPlainTextEdit>(&filter, "MemoWhere")->setPlainText(criterion);
    QTest::mouseClick(test::child<QToolButton>(&filter, "B_OK"), Qt::LeftButton);
}

// Takes a copy and orders it by numeric value, for results whose row order is not part of the
// check.
QStringList sortedNumbers(QStringList values)
{
    std::sort(values.begin(), values.end(),
              [](const QString& a, const QString& b) { return a.toDouble() < b.toDouble(); });
    return values;
}

TEST_P(EntryGrid2, FilterButtonNarrowsTheGridAndNothingNewChangesNothing)
{
    CompanyList list;
    list.show();
    // More than three companies are needed, so that narrowing to two is a visible change.
    ASSERT_GT(list.query.recordCount(), 3);
    int opens = 0;
    // Counts openings, because a query reopened with the same statement would look unchanged by
    // its text alone.
    const int observer = list.query.addObserver([&opens](db::Query::Event e) {
        if (e == db::Query::Event::Opened)
            ++opens;
    });
    const QString criterion = QStringLiteral("\"CODIGO_EMPRESA\" <= 2 AND \"CODIGO_EMPRESA\" >= 1");
    filterWith(list, [&](framework::TF_FiltroGlobal& f) { criterionOk(f, criterion); });
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(sortedNumbers(list.column("CODIGO_EMPRESA")), QStringList({"1", "2"}));
    EXPECT_EQ(list.ULTIMO_CRITERIO_Filtro, criterion);
    // The filter is put around the starting statement, which stays whole inside the new one.
    EXPECT_TRUE(list.query.sqlText().contains(list.SQL_INICIAL_Filtro));
    // The reference for the cases below, which must leave the statement exactly as it is.
    const QString filtered = list.query.sqlText();

    // Cancel, OK on the same criterion, and a criterion differing only in
    // letter case: the query stays open as it is, not even reopened.
    const struct {
        const char* name;
        std::function<void(framework::TF_FiltroGlobal&)> step;
    } cases[] = {
        {"cancel",
         [](framework::TF_FiltroGlobal& f) {
             QTest::mouseClick(test::child<QToolButton>(&f, "B_Cancela"), Qt::LeftButton);
         }},
        {"same criterion",
         [&](framework::TF_FiltroGlobal& f) {
             EXPECT_EQ(f.MemoWhere->toPlainText(), criterion);  // the last criterion comes back
             criterionOk(f, QString());
         }},
        {"letter case",
         [&](framework::TF_FiltroGlobal& f) {
             criterionOk(f, QStringLiteral("\"CODIGO_EMPRESA\" <= 2 and \"CODIGO_EMPRESA\" >= 1"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        filterWith(list, c.step);
        // Still the one opening from the first filter, so none of the three cases ran the query
        // again.
        EXPECT_EQ(opens, 1);
        EXPECT_TRUE(list.query.active());
        EXPECT_EQ(list.query.sqlText(), filtered);
        // In the letter-case test the stored criterion keeps its "AND"; the text typed with "and"
        // does not replace it.
        EXPECT_EQ(list.ULTIMO_CRITERIO_Filtro, criterion);
    }
    // The observer refers to the local counter, so it is removed while that counter still exists.
    list.query.removeObserver(observer);
}

TEST_P(EntryGrid2, AfterATitleClickTheFilterSortsByThatColumn)
{
    CompanyList list;
    list.show();
    list.OnCliqueTitulo(list.query, "RAZAO_SOCIAL");
    QStringList offered;
    // Reads the order list inside the callback, while the dialog exists, and then confirms with a
    // new criterion so that the query is rebuilt.
    filterWith(list, [&](framework::TF_FiltroGlobal& f) {
        for (int i = 0; i < f.ListFieldOrderSelect->count(); ++i)
            offered << f.ListFieldOrderSelect->item(i)->text();
        criterionOk(f, QStringLiteral("\"CODIGO_EMPRESA\" >= 2"));
    });
    // The column from the title click is already selected as the order, shown without quotes.
    EXPECT_EQ(offered, QStringList{"RAZAO_SOCIAL"});
    QStringList names = list.column("RAZAO_SOCIAL");
    QStringList up = names;
    std::sort(up.begin(), up.end());
    EXPECT_EQ(names, up);
    EXPECT_EQ(list.ULTIMO_ORDER_BY_Filtro, QStringLiteral("RAZAO_SOCIAL"));
    // Confirms that the criterion took effect too: with codes from 2 upwards, company 1 must be
    // gone.
    EXPECT_FALSE(list.column("CODIGO_EMPRESA").contains("1"));
}

TEST_P(EntryGrid2, ProgrammaticFilterAddsAConditionTheButtonKeeps)
{
    CompanyList list;
    list.show();
    // Stored apart from the user's criterion. That is why the button's filter below narrows 1, 2,
    // 3 to 2, 3 and does not bring back the higher codes.
    list.AplicaFiltro(QStringLiteral("CODIGO_EMPRESA <= 3"));
    EXPECT_EQ(sortedNumbers(list.column("CODIGO_EMPRESA")), QStringList({"1", "2", "3"}));
    EXPECT_EQ(list.ULTIMA_CONDICAO_EXTRA, QStringLiteral("CODIGO_EMPRESA <= 3"));
    // The user's criterion and the extra condition both hold.
    filterWith(list, [](framework::TF_FiltroGlobal& f) { criterionOk(f, QStringLiteral("\"CODIGO_EMPRESA\" >= 2")); });
    EXPECT_EQ(sortedNumbers(list.column("CODIGO_EMPRESA")), QStringList({"2", "3"}));

    // A condition the database refuses is told and ends silently; nothing changes.
    const QString before = list.query.sqlText();
    test::ScopedDialogs dialogs;
    // The user has already been told by the message, so the exception just ends the action. The
    // statement, the open query and the last working condition are all as before the call.
    EXPECT_THROW(list.AplicaFiltro(QStringLiteral("NO_SUCH_COLUMN = 1")), runtime::SilentAbort);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_TRUE(dialogs->messages()[0].text.startsWith(QStringLiteral("Erro no filtro!")));
    EXPECT_EQ(list.query.sqlText(), before);
    EXPECT_TRUE(list.query.active());
    EXPECT_EQ(list.ULTIMA_CONDICAO_EXTRA, QStringLiteral("CODIGO_EMPRESA <= 3"));
}

TEST_P(EntryGrid2, RefreshingARowReadsItAgainWithoutWriting)
{
    run(QStringLiteral("DELETE FROM TAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 77"));
    run(QStringLiteral("INSERT INTO TAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE) "
                       "VALUES (77, 'Antiga', 'Lages')"));
    // Declared outside the inner block so that it outlives the query that is given its address.
    db::UpdateSql update;
    const QStringList modify{QStringLiteral("UPDATE TAVRO_FIS.EMPRESA SET RAZAO_SOCIAL = :RAZAO_SOCIAL"),
                             QStringLiteral(" WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA")};
    update.modifySql() = modify;
    {
        CompanyList list;
        // Replaces the constructor's statement before the list opens it. The order by code makes
        // company 77 the last row, provided no company has a higher code.
        list.query.setSql("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE FROM TAVRO_FIS.EMPRESA ORDER BY CODIGO_EMPRESA");
        list.query.setCachedUpdates(true);
        list.query.setUpdateObject(&update);
        list.show();
        list.query.last();
        ASSERT_EQ(list.query.fieldByName("CODIGO_EMPRESA").asInteger(), 77);
        const int row = list.query.recNo();
        // Another program changes the company; the screen changed the city in its cache.
        run(QStringLiteral("UPDATE TAVRO_FIS.EMPRESA SET RAZAO_SOCIAL = 'Nova', CIDADE = 'Mafra' "
                           "WHERE CODIGO_EMPRESA = 77"));
        list.query.edit();
        list.query.fieldByName("CIDADE").setValue(QStringLiteral("Joinville"));
        // With cached updates this keeps the new city in memory; the database still holds 'Mafra'
        // from the other change.
        list.query.post();
        // The argument names the key column by which the current row is looked up again.
        list.AtualizaValueFields(QStringLiteral("CODIGO_EMPRESA"));
        EXPECT_EQ(list.query.recNo(), row);
        EXPECT_EQ(list.query.fieldByName("RAZAO_SOCIAL").asString(), QStringLiteral("Nova"));
        // The database wins: "Joinville" is dropped, and nothing stays pending that a later save
        // could write.
        EXPECT_EQ(list.query.fieldByName("CIDADE").asString(), QStringLiteral("Mafra"));
        EXPECT_FALSE(list.query.updatesPending());
        EXPECT_EQ(list.query.state(), db::Query::State::Browse);
        // The refresh must leave the caller's update statement as it was, or the next real save
        // would run a different one.
        EXPECT_EQ(update.modifySql(), modify);

        // A key no longer there leaves the row as it was.
        run(QStringLiteral("DELETE FROM TAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 77"));
        const int rows = list.query.recordCount();
        list.AtualizaValueFields(QStringLiteral("CODIGO_EMPRESA"));
        EXPECT_EQ(list.query.recordCount(), rows);
        EXPECT_EQ(list.query.fieldByName("RAZAO_SOCIAL").asString(), QStringLiteral("Nova"));
        EXPECT_EQ(update.modifySql(), modify);
        // Detached before the list is destroyed, which ends the query's use of the object declared
        // outside.
        list.query.setUpdateObject(nullptr);
    }
    run(QStringLiteral("DELETE FROM TAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 77"));
}

}  // namespace
