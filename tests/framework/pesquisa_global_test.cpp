/*
 * Drives the search dialog modally by mouse and keyboard against a scratch database on the default
 * session. The fixture creates five rows and a parameterised statement; a test then adjusts the
 * dialog, hands a lambda to whenModalShows and calls Open. Open returns only after that lambda has
 * closed the dialog, so the lambda must be registered first and must end with a choice or a
 * cancel. What Open returns, the state of Query and the recorded messages are then checked.
 */
#include "framework/C_PesquisaGlobal.h"

#include <QHeaderView>
#include <gtest/gtest.h>

#include "plugin/application.h"
#include "support/qt_app.h"
#include "support/scratch_db.h"
#include "support/scripted_dialogs.h"
#include "support/widget_driver.h"

using namespace tavro;
using framework::TF_PesquisaGlobal;

namespace {

class PesquisaGlobal : public ::testing::Test {
protected:
    // The rows cover a substring shared by two names, an accented letter, the LIKE wildcards % and
    // _, and a quote, which SQL text needs doubled. ResultField counts columns from 1, so 1 is
    // codigo and 2 is nome.
    void SetUp() override
    {
        test::qtApp();
        db.native("create table cliente (codigo integer, nome text)");
        db.native("insert into cliente values (1, 'ANA SILVA'), (2, 'BRUNO SOUZA'), (3, 'CARLA SILVEIRA'),"
                  " (4, 'JOSÉ 100% _X'), (5, 'O''HARA')");
        dialog.Query.setSql(QStringLiteral("select codigo, nome from cliente where nome like :WordSearch"));
        dialog.ResultField = 1;
        dialog.WordSearch = true;
    }
    // Reads the nome column in the order the grid's model holds it, so the sort tests can compare
    // order as well as content. Model columns count from 0, unlike ResultField.
    QStringList names()
    {
        QStringList out;
        for (int r = 0; r < dialog.DBGrid1->queryModel()->rowCount(); ++r)
            out << dialog.DBGrid1->queryModel()->data(dialog.DBGrid1->queryModel()->index(r, 1)).toString();
        return out;
    }
    void clickTitle(int column)
    {
        auto* header = dialog.DBGrid1->horizontalHeader();
        // The viewport is the widget that takes a header's mouse events. Five pixels past the
        // section's left edge, at half height, lies within the wanted title whatever the widths of
        // the columns before it.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }

    // Members are built in this order and destroyed in reverse: the application exists before the
    // dialog widget, and the dialog goes before the scratch database its query runs on.
    QApplication& app = test::qtApp();
    db::Session& session = db::Session::defaultSession();
    test::ScratchDb db{session};
    test::ScopedDialogs dialogs;
    TF_PesquisaGlobal dialog;
};

struct SearchCase {
    const char* mode;  // radio button
    const char* typed;
    const char* bound;
    QStringList rows;
};

}  // namespace

TEST_F(PesquisaGlobal, SearchModesBindTheirPatterns)
{
    // The buttons choose contains, starts with and ends with. Text is trimmed and its ASCII
    // letters raised, so "  bru " with the second button binds "BRU%". A typed % is not escaped:
    // "100%" binds "%100%%", and empty text binds "%%", which matches all five rows.
    const std::vector<SearchCase> cases = {
        {"RadioButton1", "silv", "%SILV%", {"ANA SILVA", "CARLA SILVEIRA"}},
        {"RadioButton2", "  bru ", "BRU%", {"BRUNO SOUZA"}},
        {"RadioButton3", "souza", "%SOUZA", {"BRUNO SOUZA"}},
        {"RadioButton1", "", "%%", {"ANA SILVA", "BRUNO SOUZA", "CARLA SILVEIRA", "JOSÉ 100% _X", "O'HARA"}},
        {"RadioButton1", "o'h", "%O'H%", {"O'HARA"}},
        {"RadioButton1", "josé", "%JOSé%", {}},  // accented letters keep their case
        {"RadioButton1", "100%", "%100%%", {"JOSÉ 100% _X"}},
    };
    QStringList seen;
    test::whenModalShows([&](QWidget*) {
        EXPECT_EQ(QApplication::focusWidget(), dialog.Word_Search);
        for (const SearchCase& c : cases) {
            test::child<QRadioButton>(&dialog, QString::fromLatin1(c.mode))->setChecked(true);
            // The previous search left the focus in the grid, so it has to come back before any
            // key is sent.
            dialog.Word_Search->setFocus();
            dialog.Word_Search->clear();
            const QString typed = QString::fromUtf8(c.typed);
            // ASCII text has the same bytes in Latin-1 and UTF-8, so it can be typed. "josé" takes
            // five bytes in UTF-8 and four in Latin-1, so it is inserted instead.
            if (typed.toLatin1() == QByteArray(c.typed) && !typed.contains(u'\u00e9'))
                QTest::keyClicks(dialog.Word_Search, typed);
            else
                dialog.Word_Search->insert(typed);                // QTest types ASCII only
            QTest::keyClick(dialog.Word_Search, Qt::Key_Return);  // searches, then the grid has the focus
            // The lookup ignores case: the statement spells the parameter WordSearch.
            EXPECT_EQ(dialog.Query.paramByName(QStringLiteral("wordsearch")).value().toString(),
                      QString::fromUtf8(c.bound));
            EXPECT_EQ(names(), c.rows) << c.typed;
            EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);
            // A search changes only the bound value; the statement text stays as it was set.
            EXPECT_EQ(dialog.Query.sqlLines(),
                      QStringList{QStringLiteral("select codigo, nome from cliente where nome like :WordSearch")});
        }
        test::savePicture(&dialog, QStringLiteral("TF_PesquisaGlobal"));
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Escape);
    });
    EXPECT_TRUE(dialog.Open().isNull());
    EXPECT_FALSE(dialog.Query.active());
}

TEST_F(PesquisaGlobal, LongSearchTextIsBoundAsIs)
{
    test::whenModalShows([&](QWidget*) {
        dialog.Word_Search->setText(QString(10000, u'a') + QStringLiteral("'\"%_"));
        dialog.B_Pesquisa->performClick();
        // 10000 letters and four special characters, plus a % at each end, make 10006: nothing is
        // cut, doubled or escaped on the way to the parameter.
        EXPECT_EQ(dialog.Query.paramByName(QStringLiteral("WordSearch")).value().toString().size(), 10006);
        EXPECT_TRUE(names().isEmpty());
        QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton);
    });
    EXPECT_TRUE(dialog.Open().isNull());
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(PesquisaGlobal, OkReturnsTheResultFieldAndEveryValueOfTheRow)
{
    dialog.ResultField = 2;
    test::whenModalShows([&](QWidget*) {
        auto* grid = dialog.DBGrid1;
        // Row 2 counts from 0, so this is the third row, CARLA SILVEIRA. The rows are there before
        // any search has been made.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                           grid->visualRect(grid->queryModel()->index(2, 0)).center());
    });
    EXPECT_EQ(dialog.Open().toString(), QStringLiteral("CARLA SILVEIRA"));
    // GetResults also counts columns from 1 and still answers after the dialog has closed,
    // including for columns other than ResultField.
    EXPECT_EQ(dialog.GetResults(1).toDouble(), 3.0);
    EXPECT_EQ(dialog.GetResults(2).toString(), QStringLiteral("CARLA SILVEIRA"));

    // Enter in the grid chooses too; without a search the panel is hidden.
    dialog.WordSearch = false;
    dialog.ResultField = 1;
    // Descending order puts codigo 5 first, and Enter with no prior move in the grid picks that
    // first row.
    dialog.Query.setSql(QStringLiteral("select codigo, nome from cliente order by codigo desc"));
    test::whenModalShows([&](QWidget*) {
        EXPECT_FALSE(dialog.Panel1->isVisible());
        EXPECT_FALSE(dialog.Pesquisar1->isEnabled());
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.Open().toDouble(), 5.0);
}

TEST_F(PesquisaGlobal, TitleClickSortsAscendingThenDescendingKeepingTheFilter)
{
    test::whenModalShows([&](QWidget*) {
        dialog.Word_Search->setText(QStringLiteral("S"));
        dialog.B_Pesquisa->performClick();
        clickTitle(1);
        // The sort is written into the statement after the existing where clause, with the column
        // name quoted, so the parameter stays in place and keeps its value.
        EXPECT_EQ(dialog.Query.sqlLines(),
                  QStringList{QStringLiteral("select codigo, nome from cliente  where nome like :WordSearch order by "
                                             "\"nome\" ASC /* ORDER ASC */")});
        EXPECT_EQ(names(), (QStringList{"ANA SILVA", "BRUNO SOUZA", "CARLA SILVEIRA", "JOSÉ 100% _X"}));
        clickTitle(1);
        EXPECT_EQ(names(), (QStringList{"JOSÉ 100% _X", "CARLA SILVEIRA", "BRUNO SOUZA", "ANA SILVA"}));
        EXPECT_TRUE(dialog.Query.sqlLines().at(0).endsWith(QStringLiteral("\"nome\" DESC /* ORDER DESC */")));
        // Another column starts at ascending again, although the last sort was descending.
        clickTitle(0);
        EXPECT_TRUE(dialog.Query.sqlLines().at(0).endsWith(QStringLiteral("\"codigo\" ASC /* ORDER ASC */")));
        EXPECT_EQ(dialog.Query.paramByName(QStringLiteral("WordSearch")).value().toString(), QStringLiteral("%S%"));
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Escape);
    });
    dialog.Open();
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(PesquisaGlobal, FailingSortShowsTheMessageAndRestoresTheStatement)
{
    // This statement runs as it stands and lists five rows; only the sorted form made from it
    // fails. Its alias contains the letters "where".
    const QString sql = QStringLiteral("select codigo somewhere, nome from cliente");
    dialog.WordSearch = false;
    dialog.Query.setSql(sql);
    test::whenModalShows([&](QWidget*) {
        clickTitle(1);
        // sqlText ends each line with CR LF, so a one-line statement comes back with that pair
        // added. The five names below show that the restored statement was opened again.
        EXPECT_EQ(dialog.Query.sqlText(), sql + QStringLiteral("\r\n"));
        EXPECT_EQ(names().size(), 5);
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Escape);
    });
    dialog.Open();
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(dialogs->messages()[0].text, QStringLiteral("Erro no filtro!"));
    EXPECT_EQ(dialogs->messages()[0].type, ui::MessageType::Error);
}
