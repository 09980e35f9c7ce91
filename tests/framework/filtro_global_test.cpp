/*
 * Drives the filter dialog through its widgets and checks the SQL that Filtro returns, the
 * parameters it captures and the messages it shows. Filtro takes an open query and either works
 * hidden or shows the dialog modally. Because the modal call blocks, interactive tests register a
 * callback with whenModalShows first and press the buttons from inside it. The returned SQL can
 * then be run through rowsOf against a small scratch table, so it is judged by its rows as well as
 * its text. Prompts and messages go through the scripted dialogs object, whose answer queue and
 * log last for the whole test.
 */
#include "framework/C_FiltroGlobal.h"

#include <gtest/gtest.h>

#include "runtime/guard.h"
#include "support/qt_app.h"
#include "support/qt_printers.h"
#include "support/scratch_db.h"
#include "support/scripted_dialogs.h"
#include "support/widget_driver.h"
#include "textfmt/format_settings.h"

using namespace tavro;
using framework::TF_FiltroGlobal;

namespace {

// The parameter is bound to 2 in SetUp, which leaves out ANA (codigo 1). Results built on this
// statement can therefore hold at most O'BRIEN, CARLA and BRUNO, while a plain select on the table
// still sees four rows.
const QString kBase = QStringLiteral("select codigo, nome, emissao from cliente where codigo >= :MINIMO");

// Member order matters here: the application object comes first because widgets need it, and the
// database and scripted dialogs are built before the query and dialog that use them. Destruction
// runs in reverse, so the query and dialog go while the database still exists.
class FiltroGlobal : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Format settings are shared by the whole process. The dates typed in the tests, such as
        // 05/03/2024, follow this layout, and TearDown puts back the copy taken when the fixture
        // was built.
        textfmt::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
        db.native("create table cliente (codigo integer, nome text, emissao date)");
        db.native("insert into cliente values (1, 'ANA', '2024-01-10'), (2, 'O''BRIEN', '2024-03-05'),"
                  " (3, 'CARLA', '2024-07-20'), (4, 'BRUNO', '2025-01-02')");
        table.setSql(kBase);
        // The parameter has to have its value before the open on the next line. It is also the
        // value that Filtro is later expected to capture from this query.
        table.paramByName(QStringLiteral("MINIMO")).setFloat(2);
        table.open();
        dialog.SQL_MAINTABLE = kBase;
    }
    void TearDown() override { textfmt::formatSettings() = saved; }

    // Runs a statement the dialog built, with the parameters it captured;
    // the names of the rows.
    QStringList rowsOf(const QString& sql)
    {
        auto q = db.query(sql);
        // Each captured entry is a list of value, name and type, so index 1 finds the parameter
        // and index 0 fills it. The entries are read from the fixture's own dialog; a test that
        // filters with a local one must copy its ParametersValues across first.
        for (const QVariantList& p : dialog.ParametersValues)
            q->paramByName(p.value(1).toString()).setValue(p.value(0));
        q->open();
        QStringList names;
        for (q->first(); !q->eof(); q->next())
            names << q->fieldByName(QStringLiteral("nome")).asString();
        return names;
    }
    // Picks an item with a real click at the centre of its rectangle, so the list's own click
    // handling runs. The name must match exactly one item. The ASSERT leaves only this helper when
    // it fails, not the calling test, which goes on with whatever was selected before.
    void selectColumn(QListWidget* list, const QString& name)
    {
        const auto items = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
    }
    static QStringList itemsOf(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    QApplication& app = test::qtApp();
    textfmt::FormatSettings saved = textfmt::formatSettings();
    test::ScratchDb db{db::Session::defaultSession()};
    test::ScopedDialogs dialogs;
    db::Query table;
    TF_FiltroGlobal dialog;
};

}  // namespace

// Runs the dialog hidden over combinations of criterion, extra condition and sort list, and
// compares the final text, the trial text and the rows fetched.
TEST_F(FiltroGlobal, StatementShapes)
{
    // The original statement becomes a subquery, so conditions are added outside it without
    // parsing it. Criterion and extra each get their own parentheses: (codigo = 2 or codigo = 4)
    // AND (codigo > 2) gives only BRUNO, whereas without them AND would bind tighter than OR and
    // O'BRIEN would come back too.
    const QString outer = QStringLiteral("SELECT * FROM ( ") + kBase + QStringLiteral(") X");
    struct Case {
        const char* what;
        const char* criterion;
        const char* extra;
        // Entries have the form the sort list holds: a column name, with a trailing desc for
        // descending order. The expected text shows that only the name is quoted, so "nome desc"
        // turns into "nome" in quotes followed by desc.
        QStringList sort;
        QString statement;
        QStringList rows;
    } const cases[] = {
        {"empty criterion", "", "", {}, outer, {"O'BRIEN", "CARLA", "BRUNO"}},
        {"blanks only", "  \n\t ", " ", {}, outer, {"O'BRIEN", "CARLA", "BRUNO"}},
        {"criterion only", " nome <> 'CARLA' ", "", {}, outer + " where ( nome <> 'CARLA' )", {"O'BRIEN", "BRUNO"}},
        {"extra only", "", "codigo < 4", {}, outer + " where (codigo < 4)", {"O'BRIEN", "CARLA"}},
        {"criterion and extra",
         "codigo = 2 or codigo = 4",
         "codigo > 2",
         {},
         outer + " where (codigo = 2 or codigo = 4) AND (codigo > 2)",
         {"BRUNO"}},
        {"a date range as the range button writes it",
         " \"emissao\" BETWEEN TO_DATE('01/02/2024', 'DD-MM-YYYY') AND TO_DATE('31/12/2024', 'DD-MM-YYYY')",
         "",
         {},
         outer + " where ( \"emissao\" BETWEEN TO_DATE('01/02/2024', 'DD-MM-YYYY') AND TO_DATE('31/12/2024', "
                 "'DD-MM-YYYY'))",
         {"O'BRIEN", "CARLA"}},
        {"ascending and descending sort",
         "",
         "",
         {"emissao", "nome desc"},
         outer + "/* Clausula ORDER BY */ order by emissao,\"nome\" desc",
         {"O'BRIEN", "CARLA", "BRUNO"}},
        {"descending sort after a criterion",
         "codigo <> 3",
         "",
         {"codigo desc"},
         outer + " where (codigo <> 3)/* Clausula ORDER BY */ order by \"codigo\" desc",
         {"BRUNO", "O'BRIEN"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each case keeps criterion, sort entries and captured parameters from
        // leaking into the next one.
        TF_FiltroGlobal filter;
        filter.SQL_MAINTABLE = kBase;
        filter.CONDICAO_EXTRA = QString::fromUtf8(c.extra);
        filter.MemoWhere->setPlainText(QString::fromUtf8(c.criterion));
        filter.ListFieldOrderSelect->addItems(c.sort);
        // With true as second argument no window is shown, so no modal callback is needed and the
        // call returns directly.
        const QString sql = filter.Filtro(table, true);
        EXPECT_EQ(sql, c.statement);
        EXPECT_EQ(filter.ResultCommand, c.statement);
        // The trial run asked for no row of the same statement.
        const qsizetype sortAt = c.statement.indexOf(QStringLiteral("/* Clausula ORDER BY */"));
        const QString head = sortAt < 0 ? c.statement : c.statement.left(sortAt);
        const QString sort = sortAt < 0 ? QString() : c.statement.mid(sortAt);
        // The impossible condition has to come before the sort clause. If the statement is longer
        // than the bare wrapper it already has a where, so the condition is joined with and;
        // otherwise it brings its own where. For the criterion codigo <> 3 the trial reads where
        // (codigo <> 3) and 1 = 0, followed by the order by part.
        const QString trial = head + (head.size() > outer.size() ? " and 1 = 0" : " where 1 = 0") + sort;
        // The query keeps its SQL as lines and ends each with a carriage return and line feed,
        // hence the suffix that the returned string does not have.
        EXPECT_EQ(filter.Query1.sqlText(), trial + "\r\n");
        EXPECT_FALSE(filter.Query1.active());
        // The statement still contains :MINIMO, and rowsOf takes parameter values from the
        // fixture's dialog, not from the local one.
        dialog.ParametersValues = filter.ParametersValues;
        EXPECT_EQ(rowsOf(sql), c.rows);
    }
    // Blank criteria and valid ones alike must pass without a message box, checked once for the
    // whole loop.
    EXPECT_TRUE(dialogs->messages().empty());
}

// The captured list lets a caller run the returned statement again with the same values, as rowsOf
// does. An entry holds the value, the name and the field type as an integer, in that order.
TEST_F(FiltroGlobal, CapturesTheParametersOfTheQuery)
{
    dialog.Filtro(table, true);
    EXPECT_EQ(dialog.ParametersCount, 1);
    ASSERT_EQ(dialog.ParametersValues.size(), 1);
    EXPECT_EQ(dialog.ParametersValues[0],
              (QVariantList{QVariant(2.0), QStringLiteral("MINIMO"), static_cast<int>(db::FieldType::Float)}));

    // The same dialog is used again with a query that has no parameters. Count and list must drop
    // to zero, which shows that a run replaces the captured entries instead of adding to them.
    db::Query plain;
    plain.setSql(QStringLiteral("select codigo, nome from cliente"));
    plain.open();
    dialog.SQL_MAINTABLE = plain.sqlText();
    dialog.Filtro(plain, true);
    EXPECT_EQ(dialog.ParametersCount, 0);
    EXPECT_TRUE(dialog.ParametersValues.isEmpty());
}

TEST_F(FiltroGlobal, CancelReturnsTheQueryTextUnchanged)
{
    // A criterion is present on purpose: if cancelling still applied it, the result would be the
    // wrapped statement and not the query's own text.
    dialog.MemoWhere->setPlainText(QStringLiteral("codigo = 3"));
    test::whenModalShows([&](QWidget*) { QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton); });
    EXPECT_EQ(dialog.Filtro(table, false), table.sqlText());
    // The source query must come through a cancel with its SQL unaltered and still open, since the
    // caller goes on using it.
    EXPECT_EQ(table.sqlText(), kBase + QStringLiteral("\r\n"));
    EXPECT_TRUE(table.active());

    // Closing the window is a cancel too.
    test::whenModalShows([&](QWidget*) { dialog.close(); });
    EXPECT_EQ(dialog.Filtro(table, false), table.sqlText());
}

// Each operator button with what the prompts answer and what it appends.
TEST_F(FiltroGlobal, OperatorButtons)
{
    // One button press: the column selected beforehand, the answers queued for the prompts, the
    // captions expected, and the text added to the criterion. An empty appended text means the
    // criterion must stay as it was.
    struct Case {
        const char* button;
        const char* column;  // selected in the field list; "" for none
        std::vector<const char*> answers;
        QStringList prompts;
        QString appended;
        QString message;  // an error shown, if any
    };
    // Each quote is doubled inside a literal, so these 10000 quotes must come out as 20000 between
    // the two delimiters.
    const QString longValue = QString(10000, u'\'');
    // The column's type decides how a typed value is written. Text is quoted, a number stays bare,
    // a date becomes a TO_DATE call, and an entry like 1' on the numeric column falls back to a
    // quoted literal, '1'''. The like buttons trim the entry and quote it whatever the column
    // type, so "  an " gives 'an%'. With no column selected, SpeedButton3 prompts first and then
    // complains, while SpeedButton7 and SpeedButton12 complain without prompting.
    const std::vector<Case> cases = {
        {"SpeedButton3", "nome", {"ANA"}, {"Valor igual a"}, " \"nome\" = 'ANA'", ""},
        {"SpeedButton6", "codigo", {"2"}, {"Diferente de"}, " \"codigo\" <> 2", ""},
        {"SpeedButton14", "codigo", {"3"}, {"Menor que"}, " \"codigo\" < 3", ""},
        {"SpeedButton16", "codigo", {"3"}, {"Maior que"}, " \"codigo\" > 3", ""},
        {"SpeedButton13", "codigo", {"3"}, {"Menor ou igual a"}, " \"codigo\" <= 3", ""},
        {"SpeedButton15", "codigo", {"3"}, {"Maior ou igual a"}, " \"codigo\" >= 3", ""},
        {"SpeedButton3",
         "emissao",
         {"05/03/2024"},
         {"Valor igual a"},
         " \"emissao\" = TO_DATE('05/03/2024', 'DD-MM-YYYY')",
         ""},
        {"SpeedButton3",
         "emissao",
         {"2024-03-05"},
         {"Valor igual a"},
         "",
         "Data Inválida!\nEstilo válido : DD/MM/AAAA"},
        {"SpeedButton3", "nome", {""}, {"Valor igual a"}, "", ""},
        {"SpeedButton3", "", {"ANA"}, {"Valor igual a"}, "", "Selecione um campo disponível!"},
        {"SpeedButton3", "nome", {"O'BRIEN"}, {"Valor igual a"}, " \"nome\" = 'O''BRIEN'", ""},
        {"SpeedButton3", "codigo", {"1'"}, {"Valor igual a"}, " \"codigo\" = '1'''", ""},
        {"SpeedButton7", "nome", {"  an "}, {"Iniciado por"}, " \"nome\" like 'an%'", ""},
        {"SpeedButton11", "codigo", {"o'b"}, {"Contendo"}, " \"codigo\" like '%o''b%'", ""},
        {"SpeedButton10", "nome", {"la"}, {"Finalizado por"}, " \"nome\" like '%la'", ""},
        {"SpeedButton10", "nome", {""}, {"Finalizado por"}, "", ""},
        {"SpeedButton7", "", {}, {}, "", "Nenhum campo foi selecionado !"},
        {"SpeedButton12",
         "emissao",
         {"01/02/2024", "31/12/2024"},
         {"Valor Inicial", "Valor Final"},
         " \"emissao\" BETWEEN TO_DATE('01/02/2024', 'DD-MM-YYYY') AND TO_DATE('31/12/2024', 'DD-MM-YYYY')",
         ""},
        {"SpeedButton12", "codigo", {"", "4"}, {"Valor Inicial", "Valor Final"}, " \"codigo\" BETWEEN  AND 4", ""},
        {"SpeedButton12", "", {}, {}, "", "Selecione um campo disponível!"},
        {"SpeedButton9", "", {}, {}, " AND ", ""},
        {"SpeedButton8", "", {}, {}, " OR ", ""},
        {"SpeedButton4", "", {}, {}, " ( ", ""},
        {"SpeedButton5", "", {}, {}, " ) ", ""},
    };
    // The whole table runs inside one modal session, so the loop resets selection, criterion and
    // dialog log before each press.
    test::whenModalShows([&](QWidget*) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.button) + " on " + c.column);
            dialog.ListFieldWhere->clearSelection();
            // Clearing the selection leaves the list's current item in place, so that is reset
            // separately; otherwise a case without a column could still pick up the one used
            // before it.
            dialog.ListFieldWhere->setCurrentItem(nullptr);
            if (*c.column)
                selectColumn(dialog.ListFieldWhere, QString::fromUtf8(c.column));
            // The leading x proves that a button appends to the criterion and does not replace it.
            dialog.MemoWhere->setPlainText(QStringLiteral("x"));
            dialogs->asked.clear();
            for (const char* a : c.answers)
                dialogs->inputAnswers.push_back(QString::fromUtf8(a));
            QTest::mouseClick(test::child<QWidget>(&dialog, QString::fromLatin1(c.button)), Qt::LeftButton);
            EXPECT_EQ(dialog.MemoWhere->toPlainText(), u'x' + c.appended);
            QStringList prompts;
            QStringList messages;
            for (const auto& a : dialogs->asked) {
                // An input prompt is identified by its caption and must carry no text; for the
                // other dialogs the text is the message to compare.
                if (a.kind == test::AskedDialog::Kind::Input) {
                    prompts << a.caption;
                    EXPECT_TRUE(a.text.isEmpty());
                } else {
                    messages << a.text;
                }
            }
            EXPECT_EQ(prompts, c.prompts);
            EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
            // Every queued answer must have been consumed. The clear that follows keeps a leftover
            // from answering the next case's prompt and making it fail as well.
            EXPECT_TRUE(dialogs->inputAnswers.empty());
            dialogs->inputAnswers.clear();
        }
        // A long run of quotes stays one literal.
        selectColumn(dialog.ListFieldWhere, QStringLiteral("nome"));
        dialog.MemoWhere->clear();
        dialogs->inputAnswers.push_back(longValue);
        QTest::mouseClick(dialog.SpeedButton6, Qt::LeftButton);
        EXPECT_EQ(dialog.MemoWhere->toPlainText(),
                  QStringLiteral(" \"nome\" <> '") + QString(20000, u'\'') + QStringLiteral("'"));
        // Something must end the modal session, or Filtro below would never return; its result is
        // of no interest here.
        QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton);
    });
    dialog.Filtro(table, false);
}

// A typed value with a quote and SQL in it stays a value: the filter accepts
// it, finds the row that holds it, and changes nothing else.
TEST_F(FiltroGlobal, QuotesInATypedValueStayInsideTheLiteral)
{
    // The second entry becomes 'x'' or ''a'' = ''a', a single literal equal to no name, so no row
    // comes back. Had the quotes not been doubled, the or part would be true and would let every
    // row through.
    struct Case {
        const char* typed;
        QStringList rows;
    } const cases[] = {
        {"O'BRIEN", {"O'BRIEN"}},
        {"x' or 'a' = 'a", {}},
        {"'; delete from cliente; --", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TF_FiltroGlobal filter;
        filter.SQL_MAINTABLE = kBase;
        test::whenModalShows([&](QWidget*) {
            selectColumn(filter.ListFieldWhere, QStringLiteral("nome"));
            dialogs->inputAnswers.push_back(QString::fromUtf8(c.typed));
            // SpeedButton3 takes the queued answer and writes the equality; OK then runs the trial
            // and closes the dialog, which lets Filtro return.
            QTest::mouseClick(filter.SpeedButton3, Qt::LeftButton);
            QTest::mouseClick(filter.B_OK, Qt::LeftButton);
        });
        const QString sql = filter.Filtro(table, false);
        EXPECT_TRUE(dialogs->messages().empty());
        dialog.ParametersValues = filter.ParametersValues;
        EXPECT_EQ(rowsOf(sql), c.rows);
    }
    // The last statement has no :MINIMO, so the captured values are dropped before it runs. Four
    // rows, ANA included, show that the delete text was never executed.
    dialog.ParametersValues.clear();
    EXPECT_EQ(rowsOf(QStringLiteral("select nome from cliente")).size(), 4);
}

TEST_F(FiltroGlobal, RejectedCriterionKeepsTheDialogOpenWithTheMessage)
{
    dialog.MemoWhere->setPlainText(QStringLiteral("nao_existe = 1"));
    test::whenModalShows([&](QWidget*) {
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        // Also guards the index on the next line, which would be out of range with no message
        // recorded.
        ASSERT_EQ(dialogs->messages().size(), 1u);
        const auto m = dialogs->messages()[0];
        EXPECT_TRUE(m.text.startsWith(
            QStringLiteral("Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\n")));
        // The fixed wording is followed by the database's own error, recognisable by the name of
        // the unknown column.
        EXPECT_TRUE(m.text.contains(QStringLiteral("nao_existe"))) << m.text.toStdString();
        EXPECT_GT(m.text.count(u'\n'), 1);
        EXPECT_EQ(m.type, ui::MessageType::Error);
        EXPECT_EQ(m.buttons, ui::Buttons(ui::Button::Ok));
        // Corrected, it goes through.
        dialog.MemoWhere->setPlainText(QStringLiteral("codigo = 3"));
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
    });
    const QString sql = dialog.Filtro(table, false);
    EXPECT_EQ(rowsOf(sql), QStringList{QStringLiteral("CARLA")});
    // The count stays at one, so the corrected criterion was accepted without another message.
    EXPECT_EQ(dialogs->messages().size(), 1u);

    // Hidden, the failure ends the whole operation without a further word.
    dialog.MemoWhere->setPlainText(QStringLiteral("codigo = = 3"));
    EXPECT_THROW(dialog.Filtro(table, true), runtime::SilentAbort);
    // The error is still shown once before the exception leaves Filtro, which raises the total
    // from one to two.
    EXPECT_EQ(dialogs->messages().size(), 2u);
}

// The criterion is Oracle text like any other: a server function under its
// schema is refused by name in the trial run, never run.
TEST_F(FiltroGlobal, ServerFunctionsInTheCriterionAreRefusedByName)
{
    dialog.MemoWhere->setPlainText(QStringLiteral("PG_CATALOG.SET_CONFIG('search_path', 'x', 0) IS NOT NULL"));
    // Hidden mode has no dialog to return to, so the refusal ends in the same silent abort as a
    // syntax error, after its message has been shown.
    EXPECT_THROW(dialog.Filtro(table, true), runtime::SilentAbort);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    const QString text = dialogs->messages()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("untranslatable function PG_CATALOG.SET_CONFIG"))) << text.toStdString();
}

TEST_F(FiltroGlobal, SortListAndClearRestore)
{
    // Sort entry and criterion are put in before the dialog shows, to see that opening it keeps
    // them and builds the list of available columns around them.
    dialog.ListFieldOrderSelect->addItem(QStringLiteral("nome desc"));
    dialog.MemoWhere->setPlainText(QStringLiteral("codigo > 1"));
    test::whenModalShows([&](QWidget*) {
        // The columns are offered alphabetically, not in the order of the select list, which is
        // codigo, nome, emissao.
        EXPECT_EQ(itemsOf(dialog.ListFieldWhere), (QStringList{"codigo", "emissao", "nome"}));
        // Already sorted on: not offered again.
        EXPECT_EQ(itemsOf(dialog.ListFieldOrder), (QStringList{"codigo", "emissao"}));
        // Widgets on a page that is not in front are hidden, so the page is switched before its
        // lists are clicked.
        dialog.PageControl1->setCurrentWidget(dialog.TabSheet2);
        QTest::mouseClick(dialog.B_adiciona, Qt::LeftButton);  // nothing selected: nothing happens
        EXPECT_EQ(itemsOf(dialog.ListFieldOrderSelect), QStringList{"nome desc"});
        selectColumn(dialog.ListFieldOrder, QStringLiteral("emissao"));
        QTest::mouseClick(dialog.B_adiciona, Qt::LeftButton);
        // The box affects only columns added from now on: emissao stays ascending and codigo gets
        // the desc suffix.
        dialog.ckDesc->setChecked(true);
        selectColumn(dialog.ListFieldOrder, QStringLiteral("codigo"));
        QTest::mouseDClick(dialog.ListFieldOrder->viewport(), Qt::LeftButton, {},
                           dialog.ListFieldOrder->visualItemRect(dialog.ListFieldOrder->item(0)).center());
        EXPECT_EQ(itemsOf(dialog.ListFieldOrderSelect), (QStringList{"nome desc", "emissao", "codigo desc"}));
        EXPECT_TRUE(itemsOf(dialog.ListFieldOrder).isEmpty());
        // The comma text quotes a whole entry once it contains a space, so desc ends up inside the
        // quotes. The sort clause needs the quotes around the column name alone, with desc outside
        // them.
        EXPECT_EQ(dialog.sortCommaText(), QStringLiteral("\"nome desc\",emissao,\"codigo desc\""));
        EXPECT_EQ(dialog.sortClause(), QStringLiteral("\"nome\" desc,emissao,\"codigo\" desc"));

        selectColumn(dialog.ListFieldOrderSelect, QStringLiteral("nome desc"));
        QTest::mouseClick(dialog.B_Remove, Qt::LeftButton);
        selectColumn(dialog.ListFieldOrderSelect, QStringLiteral("emissao"));  // the first click of the two
        QTest::mouseDClick(dialog.ListFieldOrderSelect->viewport(), Qt::LeftButton, {},
                           dialog.ListFieldOrderSelect->visualItemRect(dialog.ListFieldOrderSelect->item(0)).center());
        EXPECT_EQ(itemsOf(dialog.ListFieldOrderSelect), QStringList{"codigo desc"});
        // A removed column returns to the offered list without its desc suffix and in alphabetical
        // place.
        EXPECT_EQ(itemsOf(dialog.ListFieldOrder), (QStringList{"emissao", "nome"}));

        dialog.PageControl1->setCurrentWidget(dialog.TabSheet1);
        QTest::mouseClick(dialog.SpeedButton1, Qt::LeftButton);
        EXPECT_TRUE(dialog.MemoWhere->toPlainText().isEmpty());
        // Brings back the criterion that SpeedButton1 has just emptied, so the statement checked
        // at the end still contains it.
        QTest::mouseClick(dialog.SpeedButton2, Qt::LeftButton);
        EXPECT_EQ(dialog.MemoWhere->toPlainText(), QStringLiteral("codigo > 1"));
        test::savePicture(&dialog, QStringLiteral("TF_FiltroGlobal"));
        dialog.PageControl1->setCurrentWidget(dialog.TabSheet2);
        test::savePicture(&dialog, QStringLiteral("TF_FiltroGlobal-sort"));
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
    });
    const QString sql = dialog.Filtro(table, false);
    EXPECT_TRUE(sql.endsWith(QStringLiteral(" where (codigo > 1)/* Clausula ORDER BY */ order by \"codigo\" desc")));
    // Base statement and criterion together leave codigo 2, 3 and 4, here from highest to lowest.
    EXPECT_EQ(rowsOf(sql), (QStringList{"BRUNO", "CARLA", "O'BRIEN"}));
}

// An item is quoted when it contains a space, a comma or a quote, and inner quotes are doubled, so
// a"b becomes "a""b". Reading the text back must give the same items. The desc suffix is
// recognised in either case and keeps its spelling: B DESC gives "B" DESC.
TEST(FiltroGlobalCommaText, ItemsAndBack)
{
    // This test has no fixture, so it has to make sure of the application object itself before
    // building a widget.
    test::qtApp();
    struct Case {
        QStringList items;
        const char* text;
        const char* clause;
    } const cases[] = {
        {{}, "", ""},
        {{"A", "B desc"}, "A,\"B desc\"", "A,\"B\" desc"},
        {{"B DESC"}, "\"B DESC\"", "\"B\" DESC"},
        {{"my col", "my col desc"}, "\"my col\",\"my col desc\"", "\"my col\",\"my col\" desc"},
        {{"a\"b", "c,d"}, "\"a\"\"b\",\"c,d\"", "\"a\"\"b\",\"c,d\""},
        {{"x desc desc"}, "\"x desc desc\"", "\"x\" desc desc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(framework::commaText(c.items), QString::fromUtf8(c.text));
        EXPECT_EQ(framework::fromCommaText(QString::fromUtf8(c.text)), c.items) << c.text;
        TF_FiltroGlobal filter;
        filter.ListFieldOrderSelect->addItems(c.items);
        EXPECT_EQ(filter.sortClause(), QString::fromUtf8(c.clause)) << c.text;
    }
}
