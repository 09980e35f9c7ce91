/*
 * Checks that a grid and its query stay in step: rows are fetched in batches, the current row and
 * the query's record move together, and clicks come out as signals or as changes to the query. The
 * tests run against a scratch database and usually attach the query to the grid, open it, show the
 * window and then act with the mouse, the keyboard or the query itself. DataGrid is a view in its
 * own right, while TableView wraps one that is reached through site(). Rows count from 0 in the
 * grid and records from 1 in the query, hence the offsets of one throughout.
 */
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/fault_injection.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/query_model.h"
#include "platform/ui/table_view.h"
#include "support/qt_app.h"
#include "support/scratch_db.h"
#include "support/widget_driver.h"

using namespace tavro;

namespace {

// Gives each test its own session and a scratch database holding three items. The session is
// declared before the database because the database is built on it; members are destroyed in
// reverse, so the session also outlives it.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::qtApp();
        db.native("create table item (codigo integer, nome text, data text)");
        db.native("insert into item values (1, 'Ana', '2025-03-05'), (2, 'Bruno', null), (3, 'Carla', '2025-01-02')");
    }
    db::Session session;
    test::ScratchDb db{session};
};

// The point is in viewport coordinates, so clicks must be sent to view->viewport() and not to the
// view. The view has to be shown and laid out first for the rectangle to mean anything.
QPoint cellCenter(QTableView* view, int row, int column)
{
    return view->visualRect(view->model()->index(row, column)).center();
}

}  // namespace

TEST_F(GridTest, ModelFetchesAHundredThousandRowsInBatches)
{
    db.native("create table big (n integer)");
    // The recursive query counts from 1 to 100000, so with "order by n" the value in a row equals
    // its record number, and a check on the value also proves the position.
    db.native("with recursive c(n) as (select 1 union all select n + 1 from c where n < 100000) "
              "insert into big select n from c");
    auto q = db.query(QStringLiteral("select n from big order by n"));
    ui::DataGrid grid;
    grid.setDataSet(q.get());
    q->open();
    grid.resize(300, 400);
    test::showActive(&grid);
    EXPECT_EQ(grid.queryModel()->rowCount(), ui::QueryModel::kFetchBatch);

    // Moving the query far away fetches up to that row only, and the grid follows.
    q->moveTo(50000);
    EXPECT_GE(grid.queryModel()->rowCount(), 50000);
    // Leaves room for rounding up to a whole batch and for one batch more, yet fails if the move
    // had pulled in the entire result.
    EXPECT_LT(grid.queryModel()->rowCount(), 50000 + 2 * ui::QueryModel::kFetchBatch);
    EXPECT_EQ(grid.currentIndex().row(), 49999);
    EXPECT_EQ(grid.queryModel()->data(grid.currentIndex()).toString(), QStringLiteral("50000"));
}

// Going to the end reaches the last row of the result, not the last row the
// grid had shown so far: Ctrl+End in both kinds of grid, and the scroll bar
// dragged to its bottom.
TEST_F(GridTest, GoingToTheEndReachesTheLastRowOfTheResult)
{
    db.native("create table big (n integer)");
    db.native("with recursive c(n) as (select 1 union all select n + 1 from c where n < 100000) "
              "insert into big select n from c");
    auto q = db.query(QStringLiteral("select n from big order by n"));
    ui::DataGrid dataGrid;
    ui::TableView tableView;
    enum class Way { CtrlEnd, ScrollBarBottom };
    struct Case {
        const char* name;
        ui::GridView* grid;
        Way way;
    };
    // The four cases share one query and two grids, taking turns; the loop therefore has to undo
    // all that a case leaves behind.
    const Case cases[] = {
        {"data grid, Ctrl+End", &dataGrid, Way::CtrlEnd},
        {"table view, Ctrl+End", tableView.site(), Way::CtrlEnd},
        {"data grid, scroll bar", &dataGrid, Way::ScrollBarBottom},
        {"table view, scroll bar", tableView.site(), Way::ScrollBarBottom},
    };
    dataGrid.resize(300, 400);
    tableView.resize(300, 400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing and reopening drops the rows fetched by the case before. Without it the count
        // would start at 100000 and the check for a single batch would fail.
        q->close();
        c.grid->setDataSet(q.get());
        q->open();
        // For the table view the window to show is the outer widget; c.grid is only the view
        // inside it.
        QWidget* window = c.grid == &dataGrid ? static_cast<QWidget*>(&dataGrid) : &tableView;
        test::showActive(window);
        ASSERT_EQ(c.grid->queryModel()->rowCount(), ui::QueryModel::kFetchBatch);
        if (c.way == Way::CtrlEnd) {
            c.grid->setFocus();
            QTest::keyClick(c.grid, Qt::Key_End, Qt::ControlModifier);
            EXPECT_EQ(c.grid->queryModel()->rowCount(), 100000);
            EXPECT_EQ(c.grid->currentIndex().row(), 99999);
            EXPECT_EQ(q->recNo(), 100000);
            EXPECT_EQ(q->fieldByName(QStringLiteral("n")).asInteger(), 100000);
        } else {
            // The first arrival at the bottom brings the rest; the bottom then
            // shows the last row.
            c.grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
            EXPECT_EQ(c.grid->queryModel()->rowCount(), 100000);
            QApplication::processEvents();  // the scroll bar takes the new range
            c.grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
            QApplication::processEvents();
            // Looks up the row two pixels above the bottom edge of the viewport. rowAt gives -1
            // where there is no row, so a gap below the last row would fail the check too.
            const int lastShown = c.grid->rowAt(c.grid->viewport()->height() - 2);
            EXPECT_EQ(lastShown, 99999);
        }
        window->hide();
        // Detaches the query, so that the next case has it attached to one grid only.
        c.grid->setDataSet(nullptr);
    }
}

// Scrolling down by steps brings one batch at each arrival at the bottom,
// read from the database as it goes; a batch that fails goes to the error
// handler, the rows shown and the current row stay, and a refresh works.
TEST_F(GridTest, ScrollingFetchesABatchAtATimeAndAFailedFetchKeepsTheGrid)
{
    db.native("create table big (n integer)");
    db.native("with recursive c(n) as (select 1 union all select n + 1 from c where n < 5000) "
              "insert into big select n from c");
    auto q = db.query(QStringLiteral("select n from big order by n"));
    q->open();  // the schema read once, so the faults count this query's fetches only
    q->close();
    std::vector<std::string> reported;
    // The handler is set on the class, not on this grid, and captures the local list by reference.
    // It must be taken off again before the test ends, or a later failure would write into a list
    // that is gone.
    ui::QueryModel::setFetchErrorHandler([&](const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            reported.push_back(e.what());
        }
    });
    ui::DataGrid grid;
    grid.resize(300, 400);
    grid.setDataSet(q.get());
    // The fetch of row 2000 fails, so 1999 rows have arrived by then, which is the count expected
    // after the error.
    constexpr int kFailingFetch = 2000;
    db.database().handle()->injectFaults({0, kFailingFetch});
    q->open();
    test::showActive(&grid);
    // Puts the current record somewhere other than the first row, so that "stays" can be told from
    // "was reset": record 3 is grid row 2.
    q->moveTo(3);
    // Pages down until the bar stands at its maximum. The maximum is read anew on every pass,
    // because a fetch on the way can lengthen the range; processEvents then lets pending layout
    // work finish.
    auto stepToBottom = [&] {
        QScrollBar* bar = grid.verticalScrollBar();
        while (bar->value() < bar->maximum())
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QApplication::processEvents();
    };
    int shown = grid.queryModel()->rowCount();
    // Ends at the first reported error. The limit of 50 steps keeps the test from running on if no
    // error ever comes.
    for (int step = 0; step < 50 && reported.empty(); ++step) {
        stepToBottom();
        const int now = grid.queryModel()->rowCount();
        EXPECT_LE(now - shown, 2 * ui::QueryModel::kFetchBatch);  // the view may ask once more as it lays out
        // The query may be ahead of the rows shown by one batch at most, which proves that the
        // rest has not been read in secret.
        EXPECT_LE(q->fetchedCount(), now + ui::QueryModel::kFetchBatch);
        shown = now;
    }
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find(db::kInjectedFaultMessage), std::string::npos) << reported[0];
    EXPECT_EQ(grid.queryModel()->rowCount(), kFailingFetch - 1);
    EXPECT_EQ(q->recNo(), 3);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    // After the failure the model offers no more rows; otherwise the view would ask again at each
    // layout and report the same error over and over.
    EXPECT_FALSE(grid.queryModel()->canFetchMore({}));
    // The fault is removed before the refresh, since the refresh and Ctrl+End read the rows again,
    // past the one that failed.
    db.database().handle()->clearFaults();
    q->refresh();
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.queryModel()->rowCount(), 5000);
    EXPECT_EQ(reported.size(), 1u);
    ui::QueryModel::setFetchErrorHandler(nullptr);
}

TEST_F(GridTest, DataGridFollowsAndMovesTheQuery)
{
    auto q = db.query(QStringLiteral("select codigo, nome from item order by codigo"));
    ui::DataGrid grid;
    grid.setDataSet(q.get());
    q->open();
    grid.resize(400, 200);
    test::showActive(&grid);
    ASSERT_EQ(grid.queryModel()->columnCount(), 2);
    EXPECT_EQ(grid.queryModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("nome"));

    // Row 2, column 1 is Carla's name: the click moves the query to record 3 and makes 1 the
    // selected column.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(&grid, 2, 1));
    EXPECT_EQ(q->recNo(), 3);
    EXPECT_EQ(q->fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("Carla"));
    EXPECT_EQ(grid.selectedIndex(), 1);

    q->first();
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(grid.selectedIndex(), 1);  // the row moves, the column stays

    // A reopen shows the new rows.
    q->close();
    // The new statement returns two rows of one column, so both the row and the column count of
    // the model have to change on the reopen.
    q->setSql(QStringLiteral("select nome from item where codigo > 1"));
    q->open();
    EXPECT_EQ(grid.queryModel()->rowCount(), 2);
    EXPECT_EQ(grid.queryModel()->columnCount(), 1);
}

TEST_F(GridTest, TitleClickAndDoubleClickAreSignals)
{
    auto q = db.query(QStringLiteral("select codigo, nome from item order by codigo"));
    ui::DataGrid grid;
    grid.setDataSet(q.get());
    q->open();
    grid.resize(400, 200);
    test::showActive(&grid);
    QSignalSpy titles(&grid, &ui::DataGrid::titleClick);
    QSignalSpy doubles(&grid, &ui::DataGrid::dblClick);
    auto* header = grid.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles.at(0).at(0).toInt(), 1);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(&grid, 1, 0));
    EXPECT_EQ(doubles.count(), 1);
    // The double click also moves the query: grid row 1 is record 2.
    EXPECT_EQ(q->recNo(), 2);
}

TEST_F(GridTest, DeclaredColumnsKeepCaptionsWidthsAndVisibility)
{
    auto q = db.query(QStringLiteral("select codigo, nome, data from item order by codigo"));
    ui::DataGrid grid;
    grid.setDataSet(q.get());
    // The declared order replaces that of the statement, and NOME finds the field nome whatever
    // the case. The field data is not declared and gets no column, while "ausente" matches no
    // field and shows empty text.
    grid.setColumns({{QStringLiteral("NOME"), QStringLiteral("Nome"), 120, true, Qt::AlignCenter},
                     {QStringLiteral("codigo"), QStringLiteral("Código"), 50, false},
                     {QStringLiteral("ausente"), QStringLiteral("Nada"), 40}});
    q->open();
    test::showActive(&grid);
    EXPECT_EQ(grid.queryModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    EXPECT_EQ(grid.queryModel()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignCenter);
    // The design width, in this font (the caption "Nome" needs less).
    EXPECT_EQ(grid.columnWidth(0), ui::scaledWidth(&grid, 120));
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.queryModel()->data(grid.queryModel()->index(1, 0)).toString(), QStringLiteral("Bruno"));
    EXPECT_EQ(grid.queryModel()->data(grid.queryModel()->index(1, 2)).toString(), QString());
    // Numbers align right unless told.
    EXPECT_EQ(grid.queryModel()->data(grid.queryModel()->index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignRight,
              Qt::AlignRight);
}

TEST_F(GridTest, TableViewFooterCustomDrawAndTicks)
{
    // The row with a null name separates the two summaries: the count of names stays at 3, while
    // the sum of codes becomes 1 + 2 + 3 + 4 = 10.
    db.native("insert into item values (4, null, null)");
    auto q = db.query(QStringLiteral("select codigo, nome from item order by codigo"));
    ui::TableView table;
    table.setDataSet(q.get());
    table.setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Código"), 60},
                      {QStringLiteral("NOME"), QStringLiteral("Nome"), 100}});
    table.addFooterSummary(QStringLiteral("NOME"), ui::SummaryKind::Count,
                           [](double n) { return QStringLiteral("Total: %1").arg(n); });
    table.addFooterSummary(QStringLiteral("CODIGO"), ui::SummaryKind::Sum, [](double n) { return QString::number(n); });
    QList<int> drawnRows;
    // Called for each cell as it is drawn. The cell comes by reference, so changing its colour
    // here alters what is painted.
    table.onCustomDrawCell = [&](ui::CellDraw& cell) {
        drawnRows << cell.row;
        if (cell.text == QStringLiteral("Bruno"))
            cell.textColor = Qt::red;
    };
    q->open();
    table.resize(300, 200);
    test::showActive(&table);
    EXPECT_EQ(table.footerText(QStringLiteral("nome")), QStringLiteral("Total: 3"));  // nulls not counted
    EXPECT_EQ(table.footerText(QStringLiteral("codigo")), QStringLiteral("10"));
    // Grabbing the widget paints it at once, so drawnRows is filled without waiting for a paint
    // event.
    table.grab();
    EXPECT_TRUE(drawnRows.contains(1));
    EXPECT_EQ(table.site()->selectionBehavior(), QAbstractItemView::SelectRows);

    // A click on a row moves the query; a reopen with fewer rows updates the footer.
    QTest::mouseClick(table.site()->viewport(), Qt::LeftButton, {}, cellCenter(table.site(), 1, 0));
    EXPECT_EQ(q->recNo(), 2);
    q->close();
    q->setSql(QStringLiteral("select codigo, nome from item where codigo = 1"));
    q->open();
    EXPECT_EQ(table.footerText(QStringLiteral("NOME")), QStringLiteral("Total: 1"));
}

TEST_F(GridTest, TickColumnReportsClicksAndShowsPostedValues)
{
    // The tick column is the constant 0 under the name sel, with no table column behind it; the
    // edits are made with cached updates switched on before the open.
    auto q = db.query(QStringLiteral("select 0 sel, nome from item order by codigo"));
    q->setCachedUpdates(true);
    ui::TableView table;
    table.setDataSet(q.get());
    ui::GridColumn tick;
    tick.fieldName = QStringLiteral("SEL");
    tick.checkBox = true;
    tick.width = 41;
    table.setColumns({tick, {QStringLiteral("NOME"), QStringLiteral("Nome"), 100}});
    q->open();
    // The grid only reports the click; the flip is done here. The row becomes record row + 1, the
    // value goes from 0 to 1 or back, and the post makes the grid show it.
    QObject::connect(table.site(), &ui::GridView::checkToggled, [&](int row, int) {
        q->moveTo(row + 1);
        q->edit();
        q->fieldByName(QStringLiteral("SEL"))
            .setValue(q->fieldByName(QStringLiteral("SEL")).asFloat() == 1 ? 0.0 : 1.0);
        q->post();
    });
    table.resize(300, 200);
    test::showActive(&table);
    auto* model = table.queryModel();
    EXPECT_EQ(model->data(model->index(2, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    QTest::mouseClick(table.site()->viewport(), Qt::LeftButton, {}, cellCenter(table.site(), 2, 0));
    EXPECT_EQ(model->data(model->index(2, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    // Another row is checked as well, to show that the new value went to the clicked record alone.
    EXPECT_EQ(model->data(model->index(0, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
}
