/*
 * Tests the search dialog that runs a caller's SQL, narrows it by a typed word and returns the
 * chosen row or rows as strings. Settings go into parametrosPesquisa, then Open blocks until the
 * dialog ends and gives either a list or no value at all; afterwards the settings are back at
 * their defaults, so they must be filled in before each use. User actions run in a callback
 * registered with whenModalShows before Open. Ticks live in the grid's query only, which is why
 * several tests compare them with the table afterwards.
 */
#include <QHeaderView>
#include <gtest/gtest.h>
#include <optional>

#include "framework/C_PesquisaGlobal5Report.h"
#include "platform/db/error.h"
#include "plugin/application.h"
#include "support/qt_app.h"
#include "support/qt_printers.h"
#include "support/scratch_db.h"
#include "support/scripted_dialogs.h"
#include "support/widget_driver.h"

using namespace tavro;
using framework::TF_PesquisaGlobal5Report;
using framework::TParametrosPesquisa;

namespace {

// sel is a column of the table, so a tick written to the database would show.
const QString kTicks = QStringLiteral("select sel, codigo, nome from empresa");
// Has no SEL column, so it suits single selection and also serves as the statement that multiple
// selection must turn down.
const QString kSingle = QStringLiteral("select codigo, nome from empresa");
// Because it has an ativo column, the dialog offers the active and inactive boxes and adds its own
// condition on that column.
const QString kSituations = QStringLiteral("select sel, codigo, nome, ativo from empresa");

// The helpers and the dialog are public because the scripts in the outcome table are plain lambdas
// that reach them through a Report reference.
class Report : public ::testing::Test {
public:
    void SetUp() override
    {
        db.native("create table empresa (sel integer, codigo integer, nome text, ativo integer)");
        db.native("insert into empresa values (0, 1, 'Alfa Ltda', 1), (0, 2, 'Beta SA', 1), (0, 3, 'Gama Ltda', 0),"
                  " (1, 4, 'Delta Ltda', 1), (0, 5, 'O''Brien 100% _x', 0)");
    }
    ui::GridSite* site() { return dialog.cxGrid1->site(); }
    // Returns the displayed text of one grid column, top to bottom. Column 0 is the tick column,
    // so codigo is column 1 and nome column 2, even when the statement has no SEL and column 0 is
    // hidden.
    QStringList column(int gridColumn)
    {
        QStringList out;
        auto* model = dialog.cxGrid1->queryModel();
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->cellText(r, gridColumn);
        return out;
    }
    // Clicks the tick cell of a row, counted from 0. This toggles the tick and also makes the row
    // current, which later key presses rely on.
    void clickTick(int row)
    {
        QTest::mouseClick(site()->viewport(), Qt::LeftButton, {},
                          site()->visualRect(site()->queryModel()->index(row, 0)).center());
    }
    // Reads the table through a separate query, so it sees what is stored and not what the grid
    // holds. The inserted data gives 0, 0, 0, 1, 0, with only Delta ticked.
    QStringList ticksInDatabase()
    {
        auto q = db.query(QStringLiteral("select sel from empresa order by codigo"));
        q->open();
        QStringList out;
        for (q->first(); !q->eof(); q->next())
            out << q->field(0).asString();
        return out;
    }
    // Compares with a freshly built settings object, so changed defaults need no edit here. The
    // fields are listed by hand, though: a new setting goes unchecked until it is added to this
    // comparison.
    static bool atDefaults(const TParametrosPesquisa& p)
    {
        const TParametrosPesquisa d;
        return p.Sql == d.Sql && p.ResultField == d.ResultField && p.DefaultField == d.DefaultField &&
               p.DefaultOperator == d.DefaultOperator && p.nomeCampoAtivo == d.nomeCampoAtivo && p.Style == d.Style &&
               p.utilizaMultiplasSelecao == d.utilizaMultiplasSelecao &&
               p.EscondeCheckAtivoInativo == d.EscondeCheckAtivoInativo;
    }

    QApplication& app = test::qtApp();
    test::ScratchDb db{db::Session::defaultSession()};
    test::ScopedDialogs dialogs;
    TF_PesquisaGlobal5Report dialog;
};

// One use of the dialog: the settings, the user's actions and the list expected back.
struct OutcomeCase {
    const char* name;
    QString sql;
    bool multi;
    // Counts the statement's fields from 0, SEL included: for the ticked statement 1 is codigo and
    // 2 is nome.
    int resultField;
    QString typed;  // in the search box before the dialog shows
    // Drives the dialog; none: the dialog must end by itself.
    std::function<void(Report&, TF_PesquisaGlobal5Report&)> script;
    // No value means the dialog gave no list, through a cancel or a failure. An empty list is a
    // different answer: the user confirmed, but nothing was collected.
    std::optional<QStringList> expected;
};

}  // namespace

TEST_F(Report, OutcomesOfOpen)
{
    using D = TF_PesquisaGlobal5Report;
    // The focused widget is looked up when the script runs, not when the table is built, because
    // the dialog does not have the focus before it shows.
    auto press = [](Qt::Key key) { return [key](Report&, D&) { QTest::keyClick(QApplication::focusWidget(), key); }; };
    const OutcomeCase cases[] = {
        {"Esc cancels", kSingle, false, 1, {}, press(Qt::Key_Escape), std::nullopt},
        {"Cancela cancels",
         kTicks,
         true,
         1,
         {},
         [](Report&, D& d) { QTest::mouseClick(d.B_Cancela, Qt::LeftButton); },
         std::nullopt},
        {"closing the window cancels", kSingle, false, 1, {}, [](Report&, D& d) { d.close(); }, std::nullopt},
        {"single selection returns every field of the current row",
         kSingle,
         false,
         1,
         {},
         [](Report& t, D&) {
             // Down moves from the first row to Beta SA, and Return chooses it. In single
             // selection the result is the whole row, whatever ResultField says.
             t.site()->setFocus();
             QTest::keyClick(t.site(), Qt::Key_Down);
             QTest::keyClick(t.site(), Qt::Key_Return);
         },
         QStringList{"2", "Beta SA"}},
        {"ticked rows give field ResultField in row order",
         kTicks,
         true,
         2,
         {},
         [](Report& t, D&) {
             t.clickTick(2);  // ticks Gama
             t.clickTick(3);  // unticks Delta, ticked by the statement
             // The click on row 3 made it current, so three steps up reach row 0. Alfa is ticked
             // after Gama yet comes first in the result, which shows that the order follows the
             // rows and not the clicks.
             QTest::keyClick(t.site(), Qt::Key_Up);
             QTest::keyClick(t.site(), Qt::Key_Up);
             QTest::keyClick(t.site(), Qt::Key_Up);
             QTest::keyClick(t.site(), Qt::Key_Space);  // ticks Alfa
             QTest::keyClick(t.site(), Qt::Key_Return);
         },
         QStringList{"Alfa Ltda", "Gama Ltda"}},
        {"nothing ticked gives an empty list",
         kTicks,
         true,
         1,
         {},
         [](Report& t, D& d) {
             // Delta is the only row ticked by the data, so this click leaves none before OK.
             t.clickTick(3);
             QTest::mouseClick(d.B_OK, Qt::LeftButton);
         },
         QStringList{}},
        {"double-click ticks the row and chooses",
         kTicks,
         true,
         1,
         {},
         [](Report& t, D&) {
             // The click lands on the name, outside the tick column. Beta gets ticked and is
             // returned together with Delta, which was ticked already: codes 2 and 4.
             QTest::mouseDClick(t.site()->viewport(), Qt::LeftButton, {},
                                t.site()->visualRect(t.site()->queryModel()->index(1, 2)).center());
         },
         QStringList{"2", "4"}},
        {"a single match of the first search is returned at once, ticked or not", kTicks, true, 1,
         QStringLiteral("gama"), nullptr, QStringList{"0", "3", "Gama Ltda"}},
        {"a result field past the row gives the list as far as it got",
         kTicks,
         true,
         9,
         {},
         [](Report&, D& d) { QTest::mouseClick(d.B_OK, Qt::LeftButton); },
         QStringList{}},
        {"a statement the database rejects gives no list",
         QStringLiteral("select nada from lugar_nenhum"),
         false,
         1,
         {},
         nullptr,
         std::nullopt},
        {"multi-selection without SEL gives no list", kSingle, true, 1, {}, nullptr, std::nullopt},
    };
    // All cases share one dialog, so the loop also shows that an earlier outcome, even a failure,
    // does not disturb the next use.
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TParametrosPesquisa& p = dialog.parametrosPesquisa;
        // Open resets the settings each time, so they are written again for every case.
        p.Sql = c.sql;
        p.utilizaMultiplasSelecao = c.multi;
        p.ResultField = c.resultField;
        dialog.RadioMaiuscula->setChecked(true);
        dialog.Word_Search->setText(c.typed);
        bool ran = false;
        // A case without a script gets no callback, since its dialog must end without waiting for
        // anyone.
        if (c.script)
            test::whenModalShows([&](QWidget*) {
                ran = true;
                c.script(*this, dialog);
            });
        const std::optional<QStringList> got = dialog.Open();
        // Presence is compared before content, so that no list and an empty list cannot pass for
        // each other.
        EXPECT_EQ(got.has_value(), c.expected.has_value());
        if (got && c.expected) {
            EXPECT_EQ(*got, *c.expected);
        }
        if (c.script) {
            EXPECT_TRUE(ran) << "the dialog did not wait for the user";
        }
        // However it ends, Open must leave the window hidden, the query closed and the settings
        // reset.
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.Query.active());
        EXPECT_TRUE(atDefaults(dialog.parametrosPesquisa));
        if (!c.script)
            QTest::qWait(50);  // a stray script would have failed by now
    }
    // Rejected statements are part of the table, so this also shows that such failures stay
    // silent.
    EXPECT_TRUE(dialogs->messages().empty());
    // Several scripts changed ticks, yet the table must still hold the values inserted in SetUp.
    EXPECT_EQ(ticksInDatabase(), (QStringList{"0", "0", "0", "1", "0"}));
}

TEST_F(Report, ActiveAndInactiveRowsAndTheRefusalOfNeither)
{
    TParametrosPesquisa& p = dialog.parametrosPesquisa;
    p.Sql = kSituations;  // mentions ATIVO: the rows are filtered on it
    p.utilizaMultiplasSelecao = true;
    dialog.chkInativos->setChecked(true);  // showing unticks it
    dialog.Word_Search->setText(QString());
    // The expected SQL, line by line. The WHERE and ORDER BY markers are only SQL comments, so the
    // AND "ativo" line that follows the last marker still continues the WHERE condition above it.
    const QStringList base{QStringLiteral("SELECT T.*  FROM ("),
                           kSituations,
                           QStringLiteral(") T "),
                           QStringLiteral("/* Clausula WHERE */"),
                           QStringLiteral("WHERE UPPER(\"nome\") LIKE :PESQUISA"),
                           QStringLiteral("/* Clausula ORDER BY */")};
    test::whenModalShows([&](QWidget*) {
        EXPECT_EQ(QApplication::focusWidget(), dialog.Word_Search);
        EXPECT_TRUE(dialog.pnlAtivo->isVisible());
        EXPECT_TRUE(dialog.chkAtivos->isChecked());
        EXPECT_FALSE(dialog.chkInativos->isChecked());
        EXPECT_TRUE(dialog.pnlMultiplasSelecao->isVisible());
        // Neither SEL nor the active column can be searched or seen.
        QStringList chooser;
        for (int i = 0; i < dialog.ComboBox1->count(); ++i)
            chooser << dialog.ComboBox1->itemText(i);
        EXPECT_EQ(chooser, (QStringList{"codigo", "nome"}));
        EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("nome"));
        EXPECT_EQ(dialog.ComboBox2->currentText(), QStringLiteral("Contendo"));
        // Columns 0 to 2 show the tick, codigo and nome; from 3 up to the active column they are
        // hidden. The active column exists in the grid although it is not displayed.
        for (int c = 0; c <= TF_PesquisaGlobal5Report::kActiveColumn; ++c)
            EXPECT_EQ(site()->isColumnHidden(c), c >= 3) << "column " << c;
        EXPECT_EQ(column(2), (QStringList{"Alfa Ltda", "Beta SA", "Delta Ltda"}));
        // With only the active box ticked the condition is ativo = 1. With both boxes ticked no
        // condition is added, and with only the inactive one it is ativo = 0.
        EXPECT_EQ(dialog.Query.sqlLines(), base + QStringList{"AND \"ativo\" = 1"});

        QTest::mouseClick(dialog.chkInativos, Qt::LeftButton);  // both: every row
        EXPECT_EQ(column(2).size(), 5);
        EXPECT_EQ(dialog.Query.sqlLines(), base);
        clickTick(2);
        // Inactive rows are drawn red, the selected row white on dark blue.
        ui::CellDraw cell;
        // Rows 0, 2 and 4 are Alfa, Gama and O'Brien; the last two have ativo 0. The drawing
        // handler is called directly, so no pixels have to be examined.
        for (int row : {0, 2, 4}) {
            cell.row = row;
            cell.selected = false;
            dialog.cxGrid1->onCustomDrawCell(cell);
            EXPECT_EQ(cell.textColor, row == 0 ? QColor(Qt::black) : QColor(Qt::red)) << "row " << row;
        }
        // The cell still refers to row 4, an inactive one, so the selection colours are seen to
        // win over the red.
        cell.selected = true;
        dialog.cxGrid1->onCustomDrawCell(cell);
        EXPECT_EQ(cell.textColor, QColor(Qt::white));
        EXPECT_EQ(cell.background, QColor(10, 36, 106));
        test::savePicture(&dialog, QStringLiteral("TF_PesquisaGlobal5Report"));

        QTest::mouseClick(dialog.chkAtivos, Qt::LeftButton);  // inactive only
        EXPECT_EQ(column(2), (QStringList{"Gama Ltda", "O'Brien 100% _x"}));
        EXPECT_EQ(dialog.Query.sqlLines(), base + QStringList{"AND \"ativo\" = 0"});
        QTest::mouseClick(dialog.chkInativos, Qt::LeftButton);  // neither: refused, the rows stay
        const auto asked = dialogs->messages();
        EXPECT_EQ(asked.size(), 1u);
        if (!asked.empty()) {
            EXPECT_EQ(asked.front().text, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
            EXPECT_EQ(asked.front().type, ui::MessageType::Information);
        }
        // The refusal leaves the rows of the previous search in place; no new search empties the
        // grid.
        EXPECT_EQ(column(2), (QStringList{"Gama Ltda", "O'Brien 100% _x"}));

        // Quotes, percent signs and underscores are searched as typed.
        QTest::mouseClick(dialog.chkAtivos, Qt::LeftButton);
        // These clicks let inactive rows in again, which is needed because the row searched for
        // next has ativo 0.
        QTest::mouseClick(dialog.chkInativos, Qt::LeftButton);
        dialog.Word_Search->setFocus();
        QTest::keyClicks(dialog.Word_Search, QStringLiteral("o'brien 100% _"));
        QTest::keyClick(dialog.Word_Search, Qt::Key_Return);  // one match: chosen at once
        // Keeps a failed search from leaving the modal dialog open, which would block Open for
        // good.
        if (dialog.isVisible())
            dialog.close();
    });
    // A search with a single match returns the whole row, SEL and ativo included, even in multiple
    // selection and without a tick.
    EXPECT_EQ(dialog.Open(), (QStringList{"0", "5", "O'Brien 100% _x", "0"}));
    // The typed word is upper-cased and wrapped in percent signs for the contains operator. It
    // travels as a bound value, so its quote is not doubled.
    EXPECT_EQ(dialog.Query.paramByName(QStringLiteral("PESQUISA")).value().toString(),
              QStringLiteral("%O'BRIEN 100% _%"));
    EXPECT_EQ(dialogs->messages().size(), 1u);
}

TEST_F(Report, TickButtonsWalkEveryRowAndKeepTheCurrentOne)
{
    TParametrosPesquisa& p = dialog.parametrosPesquisa;
    p.Sql = kTicks;
    p.utilizaMultiplasSelecao = true;
    p.DefaultField = 1;
    // No name contains this word, so the dialog opens on an empty grid and the tick buttons can be
    // tried with no rows.
    dialog.Word_Search->setText(QStringLiteral("zz"));
    test::whenModalShows([&](QWidget*) {
        EXPECT_TRUE(dialog.B_Localiza->isEnabled());
        EXPECT_TRUE(column(0).isEmpty());
        for (ui::SpeedButton* b : {dialog.b_SelecionarTodos, dialog.b_DesmarcarTodos, dialog.b_InverterSelecao})
            QTest::mouseClick(b, Qt::LeftButton);  // nothing to tick
        dialog.Word_Search->clear();
        // The button follows the search box: enabled while it holds text, disabled when it is
        // empty.
        EXPECT_FALSE(dialog.B_Localiza->isEnabled());
        QTest::keyClick(dialog.Word_Search, Qt::Key_F3);  // searches all the same
        EXPECT_EQ(column(0), (QStringList{"0", "0", "0", "1", "0"}));

        // A click on the name column makes row 2 current without changing its tick.
        QTest::mouseClick(site()->viewport(), Qt::LeftButton, {},
                          site()->visualRect(site()->queryModel()->index(2, 2)).center());
        QTest::mouseClick(dialog.b_SelecionarTodos, Qt::LeftButton);
        EXPECT_EQ(column(0), (QStringList{"1", "1", "1", "1", "1"}));
        // The query counts records from 1, so grid row 2 is record 3. The buttons pass over every
        // row and must return to the one that was current.
        EXPECT_EQ(dialog.Query.recNo(), 3);
        QTest::mouseClick(dialog.b_DesmarcarTodos, Qt::LeftButton);
        EXPECT_EQ(column(0), (QStringList{"0", "0", "0", "0", "0"}));
        clickTick(1);
        // The ticks before this click are 0, 1, 0, 0, 0, so inverting gives 1, 0, 1, 1, 1.
        QTest::mouseClick(dialog.b_InverterSelecao, Qt::LeftButton);
        EXPECT_EQ(column(0), (QStringList{"1", "0", "1", "1", "1"}));
        EXPECT_EQ(dialog.Query.recNo(), 2);
        // Query and grid must agree on the position after the walk: record 2 is grid row 1.
        EXPECT_EQ(site()->currentIndex().row(), 1);
        QTest::keyClick(site(), Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.Open(), std::nullopt);
    // The ticks changed by the buttons were visible in the grid but never reached the table.
    EXPECT_EQ(ticksInDatabase(), (QStringList{"0", "0", "0", "1", "0"}));

    // The next use without settings: single selection over an empty
    // statement, which the database refuses; silently, no list.
    EXPECT_EQ(dialog.Open(), std::nullopt);
    // The dialog is closed by now, so isVisible would be false in any case. Asking relative to the
    // dialog tells whether the panel itself was hidden.
    EXPECT_FALSE(dialog.pnlMultiplasSelecao->isVisibleTo(&dialog));
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(Report, HiddenSituationBoxesStillKeepToActiveRows)
{
    TParametrosPesquisa& p = dialog.parametrosPesquisa;
    // INATIVO alone would do: the filter is on ATIVO.
    p.Sql = QStringLiteral("select codigo, nome, 1 - ativo as inativo, ativo from empresa");
    // Hides the two boxes but not the filter: the active box's condition still applies, and the
    // panel that holds them stays visible.
    p.EscondeCheckAtivoInativo = true;
    p.DefaultOperator = 1;  // Iniciado
    p.DefaultField = 1;
    dialog.Word_Search->setText(QString());
    test::whenModalShows([&](QWidget*) {
        EXPECT_TRUE(dialog.pnlAtivo->isVisible());
        EXPECT_FALSE(dialog.chkAtivos->isVisible());
        EXPECT_FALSE(dialog.chkInativos->isVisible());
        EXPECT_FALSE(dialog.pnlMultiplasSelecao->isVisible());
        EXPECT_TRUE(site()->isColumnHidden(0));   // no tick column
        // The column ativo is kept out of the chooser, while inativo is an ordinary computed
        // column and remains searchable.
        EXPECT_EQ(dialog.ComboBox1->count(), 3);  // codigo, nome, inativo
        EXPECT_EQ(dialog.ComboBox2->currentText(), QStringLiteral("Iniciado"));
        EXPECT_EQ(column(2), (QStringList{"Alfa Ltda", "Beta SA", "Delta Ltda"}));
        // Row 2 of the filtered grid is Delta. A double-click chooses it at once in single
        // selection, and the result includes its inativo 0 and ativo 1.
        QTest::mouseDClick(site()->viewport(), Qt::LeftButton, {},
                           site()->visualRect(site()->queryModel()->index(2, 1)).center());
        if (dialog.isVisible())
            dialog.close();
    });
    EXPECT_EQ(dialog.Open(), (QStringList{"4", "Delta Ltda", "0", "1"}));

    // A first search the database refuses ends the dialog at once, silently,
    // without a list.
    p.Sql = kSingle;
    int opens = 0;
    // One Open opens the query twice before the user can act. The hook lets the first through and
    // fails the second, which is the search itself.
    dialog.Query.beforeOpen = [&opens](db::Query&) {
        if (++opens == 2)
            throw db::DatabaseError(db::ErrorCategory::Syntax, "refused");
    };
    EXPECT_EQ(dialog.Open(), std::nullopt);
    // The hook holds a reference to the local counter, so it has to be removed before that
    // variable goes out of scope.
    dialog.Query.beforeOpen = nullptr;
    EXPECT_EQ(opens, 2);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(Report, ColumnsPastTheGridAreSearchableAndReturnedAndALongTextIsBound)
{
    TParametrosPesquisa& p = dialog.parametrosPesquisa;
    QStringList more;
    // Adds nine computed columns, c4 to c12, each codigo times its number. With sel, codigo and
    // nome that makes twelve fields, so c12 has index 11.
    for (int i = 4; i <= 12; ++i)
        more << QStringLiteral("codigo * %1 as c%1").arg(i);
    p.Sql = QStringLiteral("select sel, codigo, nome, ") + more.join(QStringLiteral(", ")) +
            QStringLiteral(" from empresa");
    p.utilizaMultiplasSelecao = true;
    p.ResultField = 11;  // c12, past the grid
    dialog.Word_Search->clear();
    const QString typed = QString(10000, u'x') + QStringLiteral("'%_é");
    test::whenModalShows([&](QWidget*) {
        // The chooser offers the fields without SEL: eleven entries, with c12 last at index 10.
        EXPECT_EQ(dialog.ComboBox1->count(), 11);
        EXPECT_EQ(dialog.ComboBox1->itemText(10), QStringLiteral("c12"));
        for (int c = 0; c <= TF_PesquisaGlobal5Report::kShownColumns; ++c)
            EXPECT_FALSE(site()->isColumnHidden(c)) << "column " << c;
        // The last visible grid column is c10, so c11 and c12 are not displayed. They can still be
        // searched and returned, because both work from the query's fields.
        EXPECT_EQ(dialog.cxGrid1->columnAt(TF_PesquisaGlobal5Report::kShownColumns).fieldName, QStringLiteral("c10"));

        dialog.Word_Search->setText(typed);
        QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
        EXPECT_TRUE(column(0).isEmpty());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.Query.sqlLines().at(4), QStringLiteral("WHERE UPPER(\"nome\") LIKE :PESQUISA"));
        // Upper-casing changes the plain letters but leaves é as typed.
        EXPECT_EQ(dialog.Query.paramByName(QStringLiteral("PESQUISA")).value().toString(),
                  u'%' + QString(10000, u'X') + QStringLiteral("'%_é%"));

        EXPECT_EQ(QApplication::focusWidget(), site());  // Enter searched, then went to the grid
        dialog.Word_Search->clear();
        dialog.Word_Search->setFocus();
        // The long text matched nothing, so the box is emptied and searched again to get rows that
        // can be ticked.
        QTest::keyClick(dialog.Word_Search, Qt::Key_F3);
        clickTick(1);
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
        if (dialog.isVisible())
            dialog.close();
    });
    // Beta was ticked by the click and Delta by the data, so c12 gives 2 * 12 = 24 and 4 * 12 =
    // 48.
    EXPECT_EQ(dialog.Open(), (QStringList{"24", "48"}));
    EXPECT_TRUE(dialogs->messages().empty());
}
