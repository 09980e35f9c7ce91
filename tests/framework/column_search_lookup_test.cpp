/*
 * Drives the column-search dialogs through simulated keys and clicks against a small scratch
 * table, and checks the SQL they build, the bound value, the rows shown and what Open returns.
 * Each test registers a callback first and then calls Open, which runs the dialog modally; the
 * callback does the user's part and must end by closing the dialog, or Open would not return. The
 * fixture supplies the table and helpers that read the grid and build the expected statement. The
 * last test stands apart from the fixture and checks the shared dialog instances across
 * application start-up and shutdown.
 */
#include <QHeaderView>
#include <gtest/gtest.h>

#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/C_PesquisaGlobal5Report.h"
#include "platform/db/error.h"
#include "plugin/application.h"
#include "support/qt_app.h"
#include "support/qt_printers.h"
#include "support/scratch_db.h"
#include "support/scripted_dialogs.h"
#include "support/widget_driver.h"

using namespace tavro;
using framework::ColumnSearchLookup;
using framework::pgSingle;
using framework::pgWordSearch;
using framework::TF_PesquisaGlobal2;
using framework::TF_PesquisaGlobal5;

namespace {

// Open counts columns from 1, so here 1 is codigo and 2 is nome, while the combo boxes and grid
// count from 0.
const QString kSql = QStringLiteral("select codigo, nome from cliente");

class ColumnSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.native("create table cliente (codigo integer, nome text)");
        // The names differ in letter case and hold an accent, a percent sign, an underscore and a
        // quote, so the searches below meet each of these. The doubled quote stores O'Hara.
        db.native("insert into cliente values (1, 'Ana Silva'), (2, 'BRUNO souza'), (3, 'Carla Silveira'),"
                  " (4, 'José 100% _x'), (5, 'O''Hara')");
    }
    // Reads the rows from the grid's model in display order, so a comparison checks the sorting as
    // well as the contents.
    static QStringList names(ColumnSearchLookup& dialog)
    {
        QStringList out;
        auto* model = dialog.DBGrid1->queryModel();
        int nome = 0;
        // The column is found by field name because its place varies: 1 in kSql, and 1 after the
        // hidden identifier in the newer dialog's statement. The statement must have a nome
        // column, since nothing else ends the loop.
        while (dialog.DBGrid1->columnAt(nome).fieldName != QStringLiteral("nome"))
            ++nome;
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->data(model->index(r, nome)).toString();
        return out;
    }
    // Builds the whole expected statement: four fixed lines around kSql, then the tail. Comparing
    // every line also catches a filter or order line left over from an earlier search.
    static QStringList wrapped(const QStringList& tail)
    {
        return QStringList{QStringLiteral("SELECT * FROM ("), kSql, QStringLiteral(")"),
                           QStringLiteral("/* Clausula WHERE */")} +
               tail;
    }
    // Clicks a column title, counted from 0. The point lies 5 pixels inside the section's left
    // edge and halfway down, in the coordinates of the header's viewport.
    static void clickTitle(ColumnSearchLookup& dialog, int column)
    {
        auto* header = dialog.DBGrid1->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }

    // Declared first so that the application object exists before the database and the scripted
    // dialogs are set up; members are built in this order and destroyed in reverse.
    QApplication& app = test::qtApp();
    test::ScratchDb db{db::Session::defaultSession()};
    test::ScopedDialogs dialogs;
};

// One search and its expected outcome: the first four fields are what the user sets, the last
// three are the WHERE line, the bound value and the rows.
struct SearchCase {
    int column;  // position in the column chooser, from 0
    int op;      // position in the operator list, from 0
    const char* caseButton;
    const char* typed;
    const char* filter;
    const char* bound;
    QStringList rows;
};

}  // namespace

TEST_F(ColumnSearch, SearchesBindTheTextAndReplaceTheFilter)
{
    TF_PesquisaGlobal2 dialog;
    // Operators 0, 1 and 2 put the wildcard on both sides, after or before the text. So " BRU "
    // with operator 1 and the lower-case button is trimmed, lowered and bound as bru%, which
    // matches BRUNO souza. A typed percent sign is passed on as it is, giving %100%%, and quotes
    // stay part of the value, so the text with "or" in it is compared as one name and finds
    // nothing.
    const SearchCase cases[] = {
        {1,
         0,
         "RadioMaiuscula",
         "silv",
         "WHERE UPPER(\"nome\") LIKE :PESQUISA",
         "%SILV%",
         {"Ana Silva", "Carla Silveira"}},
        {1, 1, "RadioMinuscula", " BRU ", "WHERE LOWER(\"nome\") LIKE :PESQUISA", "bru%", {"BRUNO souza"}},
        {1, 2, "RadioIdentico", "souza", "WHERE \"nome\" LIKE :PESQUISA", "%souza", {"BRUNO souza"}},
        {1, 2, "RadioIdentico", "SOUZA", "WHERE \"nome\" LIKE :PESQUISA", "%SOUZA", {}},
        {0, 7, "RadioIdentico", "4", "WHERE \"codigo\" >= :PESQUISA", "4", {"José 100% _x", "O'Hara"}},
        {0,
         8,
         "RadioIdentico",
         "1",
         "WHERE \"codigo\" <> :PESQUISA",
         "1",
         {"BRUNO souza", "Carla Silveira", "José 100% _x", "O'Hara"}},
        {1, 0, "RadioMaiuscula", "o'h", "WHERE UPPER(\"nome\") LIKE :PESQUISA", "%O'H%", {"O'Hara"}},
        {1, 0, "RadioIdentico", "100%", "WHERE \"nome\" LIKE :PESQUISA", "%100%%", {"José 100% _x"}},
        {1, 3, "RadioIdentico", "O'Hara", "WHERE \"nome\" = :PESQUISA", "O'Hara", {"O'Hara"}},
        {1, 3, "RadioIdentico", "x' or '1'='1", "WHERE \"nome\" = :PESQUISA", "x' or '1'='1", {}},
    };
    test::whenModalShows([&](QWidget*) {
        EXPECT_EQ(QApplication::focusWidget(), dialog.Word_Search);
        EXPECT_EQ(names(dialog).size(), 5);  // every row before the first search
        EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("nome"));
        EXPECT_EQ(dialog.ComboBox2->currentText(), QStringLiteral("Contendo"));
        // All cases run in one showing, so each search has to replace the filter of the one before
        // it.
        for (const SearchCase& c : cases) {
            SCOPED_TRACE(c.typed);
            dialog.ComboBox1->setCurrentIndex(c.column);
            dialog.ComboBox2->setCurrentIndex(c.op);
            test::child<QRadioButton>(&dialog, QString::fromLatin1(c.caseButton))->setChecked(true);
            dialog.Word_Search->setText(QString::fromUtf8(c.typed));
            // The previous search moved the focus to the grid, so it has to come back to the text
            // box before Return is pressed there.
            dialog.Word_Search->setFocus();
            QTest::keyClick(dialog.Word_Search, Qt::Key_Return);  // searches, then the grid has the focus
            EXPECT_EQ(dialog.Query.sqlLines(),
                      wrapped({QString::fromUtf8(c.filter), QStringLiteral("/* Clausula ORDER BY */")}));
            EXPECT_EQ(dialog.Query.paramByName(QStringLiteral("PESQUISA")).value().toString(),
                      QString::fromUtf8(c.bound));
            EXPECT_EQ(names(dialog), c.rows);
            EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);
        }
        test::savePicture(&dialog, QStringLiteral("TF_PesquisaGlobal2"));
        // Escape leaves without a choice, which is why Open gives a null value below.
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Escape);
    });
    // The numbers are the result column, the search column and the operator, each counted from 1:
    // codigo, nome and the first operator.
    EXPECT_TRUE(dialog.Open(kSql, 1, 2, 1, pgWordSearch).isNull());
    EXPECT_FALSE(dialog.Query.active());
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(ColumnSearch, TitleClickSortsAndKeepsTheFilterAndASearchKeepsTheSort)
{
    TF_PesquisaGlobal2 dialog;
    test::whenModalShows([&](QWidget*) {
        // With the upper-case button as the initial setting, "s" is bound as %S% and leaves out
        // O'Hara alone.
        dialog.Word_Search->setText(QStringLiteral("s"));
        dialog.B_Pesquisa->performClick();
        clickTitle(dialog, 1);
        const QString filter = QStringLiteral("WHERE UPPER(\"nome\") LIKE :PESQUISA");
        EXPECT_EQ(dialog.Query.sqlLines(),
                  wrapped({filter, QStringLiteral("/* Clausula ORDER BY */"), QStringLiteral("ORDER BY \"nome\"")}));
        EXPECT_EQ(names(dialog), (QStringList{"Ana Silva", "BRUNO souza", "Carla Silveira", "José 100% _x"}));
        clickTitle(dialog, 0);  // ascending only, replacing the order
        EXPECT_EQ(dialog.Query.sqlLines().last(), QStringLiteral("ORDER BY \"codigo\""));
        // Seven lines are the four fixed ones, the filter, the order marker and a single order
        // line; an order added instead of replaced would make eight.
        EXPECT_EQ(dialog.Query.sqlLines().size(), 7);
        // The text ends both Carla Silveira and O'Hara once in upper case. They come back as codes
        // 3 and 5, which shows the order by codigo outlived the new search.
        dialog.Word_Search->setText(QStringLiteral("ra"));
        dialog.ComboBox2->setCurrentIndex(2);  // Finalizado
        // The key is pressed in the grid, so the search shortcut must work without the focus being
        // in the text box.
        QTest::keyClick(dialog.DBGrid1, Qt::Key_F3);
        EXPECT_EQ(dialog.Query.sqlLines(),
                  wrapped({filter, QStringLiteral("/* Clausula ORDER BY */"), QStringLiteral("ORDER BY \"codigo\"")}));
        EXPECT_EQ(names(dialog), (QStringList{"Carla Silveira", "O'Hara"}));
        dialog.close();
    });
    EXPECT_TRUE(dialog.Open(kSql, 1, 2, 1, pgWordSearch).isNull());
}

// Opens the same dialog object three times, because the point is what one use leaves behind for
// the next.
TEST_F(ColumnSearch, ChoiceAndTheResetRulesOfOpen)
{
    TF_PesquisaGlobal2 dialog;
    test::whenModalShows([&](QWidget*) {
        dialog.RadioIdentico->setChecked(true);
        dialog.Word_Search->setText(QStringLiteral("Carla"));
        dialog.ComboBox2->setCurrentIndex(1);
        QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
        ASSERT_EQ(names(dialog), QStringList{"Carla Silveira"});
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);  // a single match stays until chosen
    });
    // Result column 1 is codigo, so choosing Carla Silveira gives the number 3 and not the name.
    EXPECT_EQ(dialog.Open(kSql, 1, 2, 1, pgWordSearch).toDouble(), 3.0);

    // The next use: the choosers take the given entries, the text and the case
    // button stay; no search offered hides the panel and the F3 item.
    test::whenModalShows([&](QWidget*) {
        EXPECT_EQ(dialog.Word_Search->text(), QStringLiteral("Carla"));
        EXPECT_TRUE(dialog.RadioIdentico->isChecked());
        EXPECT_FALSE(dialog.Panel1->isVisible());
        EXPECT_FALSE(dialog.B_Pesquisa->isVisible());
        EXPECT_FALSE(dialog.Pesquisar1->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);
        // The kept text "Carla" is not applied on opening: all five rows are back until a new
        // search is made.
        EXPECT_EQ(names(dialog).size(), 5);
        auto* grid = dialog.DBGrid1;
        // Row index 1 is the second row. The click goes to the viewport because visualRect gives
        // viewport coordinates.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                           grid->visualRect(grid->queryModel()->index(1, 0)).center());
    });
    EXPECT_EQ(dialog.Open(kSql, 2, 1, 4, pgSingle).toString(), QStringLiteral("BRUNO souza"));

    test::whenModalShows([&](QWidget*) {
        // Search column 1 and operator 4, counted from 1, select codigo and the entry at index 3,
        // "=".
        EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("codigo"));
        EXPECT_EQ(dialog.ComboBox2->currentText(), QStringLiteral("="));
        EXPECT_TRUE(dialog.Panel1->isVisible());
        QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton);
    });
    EXPECT_TRUE(dialog.Open(kSql, 2, 1, 4, pgWordSearch).isNull());
}

// No callback is registered because the statement fails before the dialog is shown. The exception
// passes through Open, which leaves the dialog hidden and the query closed.
TEST_F(ColumnSearch, AFailingStatementReachesTheCaller)
{
    TF_PesquisaGlobal2 dialog;
    EXPECT_THROW(dialog.Open(QStringLiteral("select nada from lugar_nenhum"), 1, 1, 1, pgWordSearch),
                 db::DatabaseError);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.Query.active());
}

TEST_F(ColumnSearch, NewerEditionChoosesASingleMatchAndHidesTheRowIdentifier)
{
    TF_PesquisaGlobal5 dialog;
    // The first column is an alias of codigo that plays the row identifier, so nome is column 2
    // when counted with it.
    const QString sql = QStringLiteral("select codigo as rowid, nome, codigo from cliente");
    // The operator order differs from the other dialog, where index 0 is "Contendo", so the
    // indexes used below belong to this dialog alone.
    EXPECT_EQ(dialog.ComboBox2->itemText(0), QStringLiteral("Iniciado"));
    EXPECT_EQ(dialog.ComboBox2->itemText(2), QStringLiteral("Contendo"));
    test::whenModalShows([&](QWidget*) {
        EXPECT_EQ(QApplication::focusWidget(), dialog.Word_Search);
        EXPECT_EQ(dialog.Word_Search->selectedText(), dialog.Word_Search->text());
        // Positions counted with the row identifier, which then goes.
        EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("nome"));
        // The chooser drops the identifier and keeps nome and codigo, while the grid keeps the
        // column and merely hides it.
        EXPECT_EQ(dialog.ComboBox1->count(), 2);
        EXPECT_TRUE(dialog.DBGrid1->isColumnHidden(0));
        EXPECT_FALSE(dialog.DBGrid1->isColumnHidden(1));
        // Comes from the last argument of Open, " nome ", which is trimmed and quoted before it
        // goes into the statement.
        EXPECT_EQ(dialog.Query.sqlLines().last(), QStringLiteral("ORDER BY \"nome\" ASC"));
        EXPECT_EQ(names(dialog).first(), QStringLiteral("Ana Silva"));
        // The button follows the text: off while the box is empty, on as soon as something is
        // typed.
        EXPECT_FALSE(dialog.B_Localiza->isEnabled());

        // Nothing found: the grid is empty and the dialog stays.
        dialog.Word_Search->setText(QStringLiteral("zz"));
        EXPECT_TRUE(dialog.B_Localiza->isEnabled());
        QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
        EXPECT_TRUE(names(dialog).isEmpty());
        EXPECT_TRUE(dialog.isVisible());
        // Two rows: the dialog stays on the first.
        dialog.Word_Search->setText(QStringLiteral("silv"));
        // Switches to "Contendo": under the initial "Iniciado" no name begins with "silv", and the
        // search would find nothing.
        dialog.ComboBox2->setCurrentIndex(2);
        QTest::mouseClick(dialog.B_Localiza, Qt::LeftButton);
        EXPECT_EQ(names(dialog).size(), 2);
        EXPECT_EQ(dialog.Query.recNo(), 1);
        EXPECT_TRUE(dialog.isVisible());
        // Checked again because the search ran a new statement, after which the identifier must
        // still be hidden.
        EXPECT_TRUE(dialog.DBGrid1->isColumnHidden(0));
        test::savePicture(&dialog, QStringLiteral("TF_PesquisaGlobal5"));
        dialog.Word_Search->clear();
        EXPECT_FALSE(dialog.B_Localiza->isEnabled());
        // F3 searches even with the button disabled; one row is chosen at once.
        dialog.ComboBox2->setCurrentIndex(3);  // =
        // The lower-case text still equals O'Hara, so this search ignores letter case. It is the
        // single match that closes the dialog.
        dialog.Word_Search->setText(QStringLiteral("o'hara"));
        // Typing has just enabled the button, so it is turned off by hand to set up the F3 case.
        dialog.B_Localiza->setEnabled(false);
        dialog.Word_Search->setFocus();
        QTest::keyClick(dialog.Word_Search, Qt::Key_F3);
        EXPECT_FALSE(dialog.isVisible());
        // Keeps a failed expectation from hanging the run: a dialog still open here would leave
        // Open waiting.
        if (dialog.isVisible())
            dialog.close();
    });
    EXPECT_EQ(dialog.Open(sql, 2, 2, 1, pgWordSearch, QStringLiteral(" nome ")).toString(), QStringLiteral("O'Hara"));
    EXPECT_TRUE(dialogs->messages().empty());

    // Without a search the grid has the focus.
    test::whenModalShows([&](QWidget*) {
        EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);
        // An empty order argument adds no ORDER BY line, so the marker comment ends the statement.
        EXPECT_EQ(dialog.Query.sqlLines().last(), QStringLiteral("/* Clausula ORDER BY */"));
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Escape);
    });
    EXPECT_TRUE(dialog.Open(sql, 2, 2, 1, pgSingle, QString()).isNull());
}

TEST(LookupDialogs, SharedInstancesLiveFromStartUpToLibExit)
{
    // The dialogs are widgets, so the Qt application must exist before start-up creates them.
    test::qtApp();
    plugin::Application& app = plugin::Application::instance();
    app.startup();
    EXPECT_NE(framework::F_PesquisaGlobal, nullptr);
    EXPECT_NE(framework::F_PesquisaGlobal2, nullptr);
    EXPECT_NE(framework::F_PesquisaGlobal5, nullptr);
    EXPECT_NE(framework::F_PesquisaGlobal5Report, nullptr);
    app.shutdown();
    EXPECT_EQ(framework::F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(framework::F_PesquisaGlobal5, nullptr);
    EXPECT_EQ(framework::F_PesquisaGlobal5Report, nullptr);
}
