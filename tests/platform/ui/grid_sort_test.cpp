// A click on a column title of the grid pack's view sorts the rows it holds:
// ascending, then descending, with the arrow, the query's current record
// staying current; the order holds for the next result.
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/ui/data_grid.h"
#include "platform/ui/table_view.h"
#include "support/qt_app.h"
#include "support/scratch_db.h"
#include "support/widget_driver.h"

using namespace tavro;

namespace {

class GridSort : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::qtApp();
        db.native("create table item (codigo integer, nome text, valor real, data text)");
        db.native("insert into item values (1, 'Carla', 10.5, '2025-03-05'), (2, 'ana', 9, null), "
                  "(3, 'Bruno', 100, '2025-01-02'), (4, null, -1, '2024-12-31')");
    }
    // The column's texts from top to bottom.
    static QStringList shown(QTableView& view, int column)
    {
        QStringList texts;
        for (int r = 0; r < view.model()->rowCount(); ++r)
            texts << view.model()->index(r, column).data().toString();
        return texts;
    }
    static void clickTitle(QTableView& view, int column)
    {
        QHeaderView* header = view.horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    db::Session session;
    test::ScratchDb db{session};
};

TEST_F(GridSort, TitleClicksSortAscendingThenDescendingWithTheArrow)
{
    auto q = db.query(QStringLiteral("select codigo, nome, valor from item order by codigo"));
    ui::TableView view;
    view.setDataSet(q.get());
    view.setColumns(
        {ui::gridColumn("CODIGO", "Código"), ui::gridColumn("NOME", "Nome"), ui::gridColumn("VALOR", "Valor")});
    q->open();
    view.resize(400, 300);
    test::showActive(&view);
    ui::GridSite& site = *view.site();
    q->moveTo(3);  // Bruno

    struct Step {
        int column;
        const char* codes;  // top to bottom
        Qt::SortOrder arrow;
    } steps[] = {
        {2, "4,2,1,3", Qt::AscendingOrder},   // by value: -1, 9, 10.5, 100 (numbers, not texts)
        {2, "3,1,2,4", Qt::DescendingOrder},  // the same title again
        {1, "4,2,3,1", Qt::AscendingOrder},   // another title: a null first, then by the locale
        {1, "1,3,2,4", Qt::DescendingOrder},
    };
    for (const Step& step : steps) {
        clickTitle(site, step.column);
        EXPECT_EQ(shown(site, 0).join(u','), QString::fromLatin1(step.codes)) << step.column;
        EXPECT_TRUE(site.horizontalHeader()->isSortIndicatorShown());
        EXPECT_EQ(site.horizontalHeader()->sortIndicatorSection(), step.column);
        EXPECT_EQ(site.horizontalHeader()->sortIndicatorOrder(), step.arrow);
        // Bruno stays the current record, in the query and on the grid.
        EXPECT_EQ(q->fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Bruno"));
        EXPECT_EQ(site.currentIndex().row(), q->recNo() - 1);
    }

    // The next result comes sorted the same way.
    db.native("insert into item values (5, 'Zeca', 0, null)");
    q->close();
    q->open();
    EXPECT_EQ(shown(site, 0).join(u','), QStringLiteral("5,1,3,2,4"));
}

TEST_F(GridSort, DatesSortByDayAndPlainGridsKeepTheStatementsOrder)
{
    auto q = db.query(QStringLiteral("select codigo, to_date(data, 'YYYY-MM-DD') dia from item order by codigo"));
    ui::TableView view;
    view.setDataSet(q.get());
    q->open();
    view.resize(400, 300);
    test::showActive(&view);
    clickTitle(*view.site(), 1);
    EXPECT_EQ(shown(*view.site(), 0).join(u','), QStringLiteral("2,4,3,1"));

    // A data grid leaves its titles to the screen (lookups sort by statement).
    auto other = db.query(QStringLiteral("select codigo, nome from item order by codigo"));
    ui::DataGrid grid;
    grid.setDataSet(other.get());
    other->open();
    grid.resize(400, 300);
    test::showActive(&grid);
    int titles = 0;
    QObject::connect(&grid, &ui::GridView::titleClick, [&titles](int) { ++titles; });
    clickTitle(grid, 1);
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(shown(grid, 0).join(u','), QStringLiteral("1,2,3,4"));
    grid.setSortByTitle(true);
    clickTitle(grid, 1);
    EXPECT_EQ(shown(grid, 0).join(u','), QStringLiteral("4,2,3,1"));
    EXPECT_EQ(titles, 2);
}

}  // namespace
