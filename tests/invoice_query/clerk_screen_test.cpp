// The query screen as a clerk uses it, over the host's hand-made invoices:
// the menu's shortcuts are the screen's own (Ctrl+D opens the detail), and a
// click on a column title sorts the rows shown, in the screen's grid and in
// the detail window's grids.
#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QListWidget>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

#include "framework/C_FiltroGlobal.h"
#include "host/host_db.h"
#include "invoice_query/U_Consulta_Nota_Saida.h"
#include "invoice_query/U_Consulta_Nota_Saida_Detalhe.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/table_view.h"
#include "plugin/application.h"
#include "reports/reports_fixture.h"
#include "runtime/data_module.h"
#include "support/host_database.h"
#include "support/qt_app.h"
#include "support/scripted_dialogs.h"
#include "support/widget_driver.h"

using namespace tavro;
using namespace tavro::invoice_query;
using namespace tavro::reports::test;

namespace {

// Drives a live query screen with simulated mouse clicks and keys over a temporary host database,
// and checks what a user would see. The fixture builds the whole chain for each test: database,
// connection, plug-in application, then the screen, which has already run one wide search when the
// test body starts. Tests share the helpers that click a column title and read a column back, so a
// sort is judged by the rows the view shows. Modal windows are handled by a callback registered
// before the action that opens them.
class ClerkScreen : public ::testing::Test {
protected:
    // The order matters: the Qt application comes before any widget, and startup() before
    // DataModule_Library is used. The connection is handed to Database1 before the screen is made.
    // A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        test::qtApp();
        connection = tavro::test::openHostDatabase(dir.filePath("h.db"));
        host::testing::loadFixture(*connection);
        plugin::Application::instance().startup();
        runtime::DataModule_Library->Database1->setHandle(connection);
        // Selects company 1 in the database session, on the same connection the screen uses. The
        // company field is emptied further down, so the search itself is not tied to that company.
        connection->run(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(1); END;"), db::Params());
        screen = std::make_unique<TF_Consulta_Nota_Saida>();
        test::showActive(screen.get());
        // Every company, every date.
        screen->edEmpresa->clear();
        screen->DataInicialEd->setDate(QDate(2000, 1, 1));
        screen->DataFinalEd->setDate(QDate(2099, 12, 31));
        QTest::mouseClick(screen->b_executa, Qt::LeftButton);
        ASSERT_TRUE(screen->Q_Nota_Saida.active());
        // The sorting tests need several rows to tell one order from another, so a fixture with
        // three or fewer invoices stops the test here.
        ASSERT_GT(screen->Q_Nota_Saida.recordCount(), 3);
    }
    // Undoes SetUp in reverse. The screen and its queries go while the connection is still open,
    // then the handle is detached from Database1 before the application shuts down, and the
    // connection is closed last.
    void TearDown() override
    {
        screen.reset();
        runtime::DataModule_Library->Database1->setHandle(nullptr);
        plugin::Application::instance().shutdown();
        db::Session::defaultSession().close(connection);
    }
    static void clickTitle(QTableView& view, int column)
    {
        // The section position is relative to the header's viewport and allows for horizontal
        // scrolling. Aiming at the middle keeps the click off the section edges, where a header
        // starts a resize: a section at 120 that is 80 wide is clicked at x = 160.
        QHeaderView* header = view.horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    // A column's values from the top row down, through the view.
    static std::vector<double> numbers(QTableView& view, int column)
    {
        // Reads the raw value and not the formatted text, so numbers compare as numbers. Whatever
        // does not convert to a number becomes 0, so a column of plain words comes back as all
        // zeros.
        std::vector<double> values;
        for (int r = 0; r < view.model()->rowCount(); ++r)
            values.push_back(view.model()->index(r, column).data(ui::QueryModel::ValueRole).toDouble());
        return values;
    }
    // Looks the column up by field name, so the tests do not depend on the order of the grid's
    // columns.
    int columnOf(const char* field) { return screen->cxGrid1->queryModel()->columnOfField(QLatin1String(field)); }

    // Holds the database file h.db. Declared first, it is destroyed last, after TearDown has
    // closed the connection to the file.
    QTemporaryDir dir;
    // Not owned by the fixture: TearDown gives it back through the default session's close().
    db::Connection* connection = nullptr;
    // Held by pointer so that it can be destroyed before the connection closes, and rebuilt within
    // a test under another font.
    std::unique_ptr<TF_Consulta_Nota_Saida> screen;
};

// Checks the shortcut at three levels: what the menu item declares and displays, which item the
// screen finds for a key from a given control, and what a real key press does.
TEST_F(ClerkScreen, CtrlDOpensTheDetailAndInsNoLonger)
{
    const QKeyCombination ctrlD(Qt::ControlModifier, Qt::Key_D);
    EXPECT_EQ(screen->Novo1->shortCut(), ctrlD);
    // Qt menu texts carry the shortcut after a tab character. The native form is used for
    // comparison because the wording of keys differs between platforms.
    EXPECT_TRUE(screen->Novo1->text().endsWith(u'\t' + QKeySequence(ctrlD).toString(QKeySequence::NativeText)))
        << screen->Novo1->text().toStdString();
    EXPECT_FALSE(screen->Novo1->text().contains(QStringLiteral("Ins"))) << screen->Novo1->text().toStdString();
    // Key 0 means that the item has no shortcut at all.
    EXPECT_EQ(screen->Altera1->shortCut().key(), Qt::Key(0));

    ui::GridSite* site = screen->cxGrid1->site();
    site->setFocus();
    // The lookup has to give the same item from the grid and from an edit field, while Insert has
    // to find nothing.
    EXPECT_EQ(screen->shortcutTarget(site, ctrlD), screen->Novo1);
    EXPECT_EQ(screen->shortcutTarget(site, QKeyCombination(Qt::Key_Insert)), nullptr);
    EXPECT_EQ(screen->shortcutTarget(screen->nEdit1, ctrlD), screen->Novo1);

    // Remembered so that the callback can check that opening the detail did not move the query to
    // another invoice.
    const double current = screen->Q_Nota_Saida.fieldByName(QStringLiteral("NOTA_SAIDA")).asFloat();
    bool shown = false;
    // Registered before the key press, because the window is modal: the callback must have run and
    // closed it by the time keyClick returns and shown is checked.
    test::whenModalShows([&](QWidget* modal) {
        shown = qobject_cast<TF_Consulta_Nota_Saida_Detalhe*>(modal) != nullptr;
        EXPECT_EQ(screen->Q_Nota_Saida.fieldByName(QStringLiteral("NOTA_SAIDA")).asFloat(), current);
        // Escape goes to the control that holds the focus, as a real key would, and to the window
        // itself if no control has it.
        QWidget* focus = modal->focusWidget();
        QTest::keyClick(focus ? focus : modal, Qt::Key_Escape);
    });
    QTest::keyClick(site, Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(shown) << "Ctrl+D opened no detail window";
}

TEST_F(ClerkScreen, ATitleClickSortsTheGridAndTheDetailFollowsTheRow)
{
    ui::GridSite& site = *screen->cxGrid1->site();
    const int valor = columnOf("VALOR_TOTAL");
    ASSERT_GE(valor, 0);
    clickTitle(site, valor);
    std::vector<double> values = numbers(site, valor);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    // A column of equal values counts as sorted both ways, so the ends must differ for the two
    // order checks to mean anything.
    EXPECT_NE(values.front(), values.back());
    EXPECT_EQ(site.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    clickTitle(site, valor);
    values = numbers(site, valor);
    // Read from the last row up, a descending column is ascending: 30, 20, 10 becomes 10, 20, 30.
    EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend()));
    EXPECT_EQ(site.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    const int nota = columnOf("NOTA_SAIDA");
    // Moving to another title starts again in ascending order, although the previous column was
    // left descending.
    clickTitle(site, nota);
    values = numbers(site, nota);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));

    // The row clicked is the invoice the detail shows.
    const int row = int(values.size()) - 1;
    QTest::mouseClick(site.viewport(), Qt::LeftButton, {}, site.visualRect(site.model()->index(row, nota)).center());
    // Compares the query's current record with the value in the clicked row, which shows that a
    // row of the sorted view still leads to its own record. After the ascending sort the last row
    // holds the largest number.
    EXPECT_EQ(screen->Q_Nota_Saida.fieldByName(QStringLiteral("NOTA_SAIDA")).asFloat(), values.back());
}

TEST_F(ClerkScreen, TheDetailWindowsGridsSortByTitle)
{
    // The invoice with items and receivables of the fixture.
    db::Query& q = screen->Q_Nota_Saida;
    bool found = false;
    // The break comes before next(), so the query stays on the matching invoice, and that is the
    // one the detail window opens on.
    for (q.first(); !q.eof(); q.next())
        if (q.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).asFloat() == 1) {
            found = true;
            break;
        }
    ASSERT_TRUE(found);
    // An ASSERT inside the callback leaves only the callback, so this flag tells the test body
    // whether the expected window was reached.
    bool ran = false;
    test::whenModalShows([&](QWidget* modal) {
        auto* detail = qobject_cast<TF_Consulta_Nota_Saida_Detalhe*>(modal);
        ASSERT_NE(detail, nullptr);
        ran = true;
        for (ui::DataGrid* grid : {detail->DBGrid1, detail->DBGrid2}) {
            ASSERT_GT(grid->model()->rowCount(), 1) << grid->objectName().toStdString();
            // The last column with differing numbers, sorted down then up.
            for (int c = grid->model()->columnCount() - 1; c >= 0; --c) {
                std::vector<double> values = numbers(*grid, c);
                // Looks for two neighbours that differ. A column such as 0, 0, 0 is passed over
                // because its order proves nothing, while 5, 5, 7 is used.
                if (std::adjacent_find(values.begin(), values.end(), std::not_equal_to<>()) == values.end())
                    continue;
                clickTitle(*grid, c);
                values = numbers(*grid, c);
                EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << grid->objectName().toStdString();
                clickTitle(*grid, c);
                values = numbers(*grid, c);
                EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend())) << grid->objectName().toStdString();
                EXPECT_TRUE(grid->horizontalHeader()->isSortIndicatorShown());
                // One suitable column per grid is enough.
                break;
            }
        }
        QWidget* focus = modal->focusWidget();
        QTest::keyClick(focus ? focus : modal, Qt::Key_Escape);
    });
    screen->B_Novo->performClick();
    EXPECT_TRUE(ran);
}

// Each date field reached as a person reaches it, and a date typed.
TEST_F(ClerkScreen, ADateTypedIntoEitherFieldIsTheDateSearched)
{
    // Collects the messages shown during the test, so that a date refused along the way is noticed
    // at the end.
    test::ScopedDialogs dialogs;
    // Each entry brings the focus to a field by a different route. The loop below then checks the
    // focus widget itself before it types.
    struct Way {
        const char* name;
        std::function<QWidget*(QWidget* field)> reach;  // returns the field reached
    } ways[] = {
        {"a click",
         [](QWidget* field) {
             QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() / 2, field->height() / 2));
             return field;
         }},
        {"Tab from the control before it",
         [this](QWidget* field) {
             // The predecessor depends on the field: the company field for the initial date, the
             // initial date for the final one. The cast gives both branches of the conditional a
             // common pointer type.
             QWidget* before =
                 field == screen->DataInicialEd ? static_cast<QWidget*>(screen->edEmpresa) : screen->DataInicialEd;
             before->setFocus();
             QTest::keyClick(before, Qt::Key_Tab);
             return field;
         }},
        {"Shift+Tab from the control after it",
         [this](QWidget* field) {
             QWidget* after =
                 field == screen->DataInicialEd ? static_cast<QWidget*>(screen->DataFinalEd) : screen->nEdit1;
             after->setFocus();
             // Qt reports Shift+Tab as Key_Backtab, not as Tab with a modifier.
             QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
             return field;
         }},
    };
    // Two fields by three routes make six passes.
    for (ui::DateEdit* field : {screen->DataInicialEd, screen->DataFinalEd})
        for (const Way& way : ways) {
            // Both fields go back to a date that is never typed, so a pass cannot succeed on what
            // the previous one left behind.
            screen->DataInicialEd->setDate(QDate(2026, 12, 18));
            screen->DataFinalEd->setDate(QDate(2026, 12, 18));
            // Parks the focus on a third control, so that the route has to bring it to the field.
            screen->SpinEdit1->setFocus();
            way.reach(field);
            ASSERT_EQ(QApplication::focusWidget(), field) << way.name;
            const bool first = field == screen->DataInicialEd;
            // Digits only, in the order day, month, year: 01122025 must be read as 1 December
            // 2025.
            QTest::keyClicks(field, first ? QStringLiteral("01122025") : QStringLiteral("31122025"));
            QTest::keyClick(field, Qt::Key_Return);  // Enter moves on
            EXPECT_NE(QApplication::focusWidget(), field) << way.name;
            EXPECT_EQ(field->date(), first ? QDate(2025, 12, 1) : QDate(2025, 12, 31))
                << field->objectName().toStdString() << " by " << way.name;
        }
    EXPECT_TRUE(dialogs->messages().empty());

    // The search runs on the dates typed.
    screen->DataInicialEd->setDate(QDate(2025, 3, 10));
    // With both ends on 10 March 2025 the range is a single day, so it finds rows only if both
    // limits are inclusive.
    screen->DataFinalEd->setDate(QDate(2025, 3, 10));
    QTest::mouseClick(screen->b_executa, Qt::LeftButton);
    db::Query& q = screen->Q_Nota_Saida;
    ASSERT_GT(q.recordCount(), 0);
    for (q.first(); !q.eof(); q.next())
        EXPECT_EQ(q.fieldByName(QStringLiteral("DATA_EMISSAO")).asDateTime().date(), QDate(2025, 3, 10));
}

// A refused date must give one warning, keep the focus and the typed text, and leave the field
// without a valid date. A search started in that state must leave the rows alone.
TEST_F(ClerkScreen, ADateThatIsNoDateIsRefusedWithAMessageAndKept)
{
    test::ScopedDialogs dialogs;
    const int shown = screen->Q_Nota_Saida.recordCount();
    // Three kinds of bad input: a day that February does not have, all zeros, and an unfinished
    // entry.
    for (const char* typed : {"31022025", "00000000", "1"}) {
        // Emptied on each pass, and again before the search, so that the count of one covers a
        // single action.
        dialogs->asked.clear();
        screen->DataInicialEd->setFocus();
        // Selects the old content, so the typed characters replace it whole.
        QTest::keyClick(screen->DataInicialEd, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(screen->DataInicialEd, QString::fromLatin1(typed));
        // Taken before the field is left, because the message must quote this text and the field
        // must still show it afterwards.
        const QString asTyped = screen->DataInicialEd->displayText();
        QTest::keyClick(screen->DataInicialEd, Qt::Key_Tab);
        ASSERT_EQ(dialogs->messages().size(), 1u) << typed;
        const test::AskedDialog message = dialogs->messages().front();
        EXPECT_EQ(message.type, ui::MessageType::Warning);
        EXPECT_TRUE(message.text.contains(QStringLiteral("não é válida"))) << message.text.toStdString();
        EXPECT_TRUE(message.text.contains(asTyped)) << message.text.toStdString();
        EXPECT_TRUE(message.text.contains(QStringLiteral("DD/MM/AAAA"))) << message.text.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), screen->DataInicialEd) << typed;
        EXPECT_EQ(screen->DataInicialEd->displayText(), asTyped) << typed;
        EXPECT_FALSE(screen->DataInicialEd->date().isValid()) << typed;

        // A search with it is refused too, and the grid keeps what it showed.
        dialogs->asked.clear();
        QTest::mouseClick(screen->b_executa, Qt::LeftButton);
        // The click both tries to leave the field and asks for a search, yet the user must see one
        // message, not two.
        EXPECT_EQ(dialogs->messages().size(), 1u) << typed;
        EXPECT_EQ(screen->Q_Nota_Saida.recordCount(), shown) << typed;
        EXPECT_EQ(screen->DataInicialEd->displayText(), asTyped) << typed;
    }
}

// The filter dialog over the screen's query: named columns only, in one
// order before and after a filter, the database's wording of a refused
// criterion, and Esc to leave.
TEST_F(ClerkScreen, TheFilterDialogListsNamedColumnsSpeaksPortugueseAndClosesOnEsc)
{
    test::ScopedDialogs dialogs;
    // Gets one list of names per reading: the first from the unfiltered query, the second with a
    // filter applied.
    std::vector<QStringList> lists;
    auto readList = [&lists](framework::TF_FiltroGlobal& filter) {
        QStringList names;
        for (int i = 0; i < filter.ListFieldWhere->count(); ++i)
            names << filter.ListFieldWhere->item(i)->text();
        lists.push_back(names);
    };
    const QString before = screen->Q_Nota_Saida.sqlText();
    bool refused = false;
    test::whenModalShows([&](QWidget* modal) {
        auto* filter = qobject_cast<framework::TF_FiltroGlobal*>(modal);
        ASSERT_NE(filter, nullptr);
        readList(*filter);
        // No name is cut (on either page, shown or not: the list's width
        // less its frame and scroll bar).
        for (QListWidget* list : {filter->ListFieldWhere, filter->ListFieldOrder}) {
            // The width left for text: a list 200 wide with a frame of 1 and a scroll bar of 16
            // has room for 182 pixels.
            const int room =
                list->width() - 2 * list->frameWidth() - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            for (int i = 0; i < list->count(); ++i)
                EXPECT_LE(list->fontMetrics().horizontalAdvance(list->item(i)->text()), room)
                    << list->item(i)->text().toStdString();
        }
        // Names a column that does not exist, so the criterion can only fail when OK is pressed.
        filter->MemoWhere->setPlainText(QStringLiteral("NOTA_XYZ = 1"));
        QTest::mouseClick(filter->B_OK, Qt::LeftButton);
        // The dialog still being open after OK is what shows that the criterion was refused.
        refused = filter->isVisible();
        filter->ListFieldWhere->setFocus();
        QTest::keyClick(filter->ListFieldWhere, Qt::Key_Escape);
        // If Escape did not close the dialog, the failure is recorded and Cancel is clicked, so
        // the modal window does not hold up the rest of the test.
        if (filter->isVisible()) {
            ADD_FAILURE() << "Esc left the filter dialog open";
            filter->B_Cancela->click();
        }
    });
    QTest::mouseClick(screen->B_Filtro, Qt::LeftButton);
    EXPECT_TRUE(refused) << "the refused criterion closed the dialog";
    ASSERT_EQ(dialogs->messages().size(), 1u);
    const QString message = dialogs->messages().front().text;
    EXPECT_TRUE(message.startsWith(QStringLiteral("Erro no filtro!"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Campo inexistente"))) << message.toStdString();
    // The engine's own English text must not reach the user.
    EXPECT_FALSE(message.contains(QStringLiteral("no such column"))) << message.toStdString();
    EXPECT_EQ(screen->Q_Nota_Saida.sqlText(), before) << "Esc changed the query";

    // A filter applied, the dialog again.
    test::whenModalShows([&](QWidget* modal) {
        auto* filter = qobject_cast<framework::TF_FiltroGlobal*>(modal);
        ASSERT_NE(filter, nullptr);
        filter->MemoWhere->setPlainText(QStringLiteral("\"VALOR_TOTAL\" > 0"));
        QTest::mouseClick(filter->B_OK, Qt::LeftButton);
    });
    QTest::mouseClick(screen->B_Filtro, Qt::LeftButton);
    // The filter must really have changed the query, or the second list would be read from the
    // same state as the first.
    ASSERT_NE(screen->Q_Nota_Saida.sqlText(), before);
    test::whenModalShows([&](QWidget* modal) {
        auto* filter = qobject_cast<framework::TF_FiltroGlobal*>(modal);
        ASSERT_NE(filter, nullptr);
        readList(*filter);
        filter->MemoWhere->setFocus();
        QTest::keyClick(filter->MemoWhere, Qt::Key_Escape);
        if (filter->isVisible()) {
            ADD_FAILURE() << "Esc left the filter dialog open";
            filter->B_Cancela->click();
        }
    });
    QTest::mouseClick(screen->B_Filtro, Qt::LeftButton);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    ASSERT_EQ(lists.size(), 2u);
    for (const QStringList& names : lists) {
        EXPECT_TRUE(names.contains(QStringLiteral("NOTA_SAIDA"), Qt::CaseInsensitive))
            << names.join(u' ').toStdString();
        for (const QString& name : names)
            EXPECT_FALSE(name.contains(u'?')) << name.toStdString();
        // Sorts a copy without regard to case and compares it with the original, so the dialog
        // must already have listed the names in that order.
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        EXPECT_EQ(names, sorted);
    }
    // The same names in the same order, whichever case the engine reports them in.
    EXPECT_EQ(lists[0].join(u' ').toUpper(), lists[1].join(u' ').toUpper()) << lists[0].join(u' ').toStdString() << "\n"
                                                                            << lists[1].join(u' ').toStdString();
}

// Every title whole, and every number, date and tax number too, in a grid.
void expectNothingCut(QTableView& view, const char* where)
{
    QHeaderView* header = view.horizontalHeader();
    // Qt's item views leave the focus frame margin plus one pixel on each side of the text. With a
    // frame margin of 2 that makes 6 pixels in all.
    const int margins = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    ASSERT_GT(view.model()->rowCount(), 0) << where;
    for (int c = 0; c < view.model()->columnCount(); ++c) {
        if (view.isColumnHidden(c))
            continue;
        const QString title = view.model()->headerData(c, Qt::Horizontal).toString();
        // The size hint is the width the header itself asks for to show the title.
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << where << ": title " << title.toStdString();
        // Measures the first 40 rows at most; a grid of 25 rows is measured whole.
        for (int r = 0; r < std::min(view.model()->rowCount(), 40); ++r) {
            const QModelIndex index = view.model()->index(r, c);
            const QVariant value = index.data(ui::QueryModel::ValueRole);
            // Numbers, dates and the tax number column have to fit. Other text may be wider than
            // its column and is not measured.
            const bool typical = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::QDateTime ||
                                 title == QStringLiteral("C.N.P.J.");
            if (!typical)
                continue;
            // A date with its time: the day at least.
            const QString text =
                value.typeId() == QMetaType::QDateTime ? index.data().toString().left(10) : index.data().toString();
            EXPECT_LE(view.fontMetrics().horizontalAdvance(text) + margins, header->sectionSize(c))
                << where << ": " << title.toStdString() << " " << text.toStdString();
        }
    }
}

// At this machine's font and at half as large again (150 %), the titles and
// values of the screen's grid and of the detail window's grids fit.
TEST_F(ClerkScreen, TitlesAndValuesAreWholeAtTheFontsSizes)
{
    // The application font is shared by the whole process, so it is kept here and put back at the
    // end for the tests that follow.
    const QFont original = QApplication::font();
    for (const double scale : {1.0, 1.5}) {
        QFont font = original;
        // Scaled from the original and not from the current font, so the factors do not multiply:
        // 10 points become 10 and then 15.
        font.setPointSizeF(original.pointSizeF() * scale);
        QApplication::setFont(font);
        // The old screen is destroyed and a new one built after the font is set, so the layout is
        // worked out for that font from the start. The new screen has no results yet, so the
        // search from SetUp is repeated.
        screen.reset();
        screen = std::make_unique<TF_Consulta_Nota_Saida>();
        screen->showMaximized();
        test::showActive(screen.get());
        screen->edEmpresa->clear();
        screen->DataInicialEd->setDate(QDate(2000, 1, 1));
        screen->DataFinalEd->setDate(QDate(2099, 12, 31));
        QTest::mouseClick(screen->b_executa, Qt::LeftButton);
        QCoreApplication::processEvents();  // the columns are shared out after the open
        const std::string at = std::to_string(int(scale * 100)) + " %";
        expectNothingCut(*screen->cxGrid1->site(), ("query grid at " + at).c_str());
        // The code fields take their largest number, the company label its name.
        for (ui::TNumEdit* edit : {screen->edEmpresa, screen->nEdit1, screen->SpinEdit1})
            EXPECT_LE(edit->fontMetrics().horizontalAdvance(QStringLiteral("999.999.999")) + 8,
                      edit->contentsRect().width())
                << edit->objectName().toStdString() << " at " << at;
        EXPECT_LE(screen->L_Empresa->fontMetrics().horizontalAdvance(screen->L_Empresa->text()),
                  screen->L_Empresa->width())
            << at;

        db::Query& q = screen->Q_Nota_Saida;
        // Moves the query to the invoice with items and receivables, since expectNothingCut
        // demands at least one row in each detail grid.
        for (q.first(); !q.eof(); q.next())
            if (q.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).asFloat() == 1)
                break;
        bool ran = false;
        test::whenModalShows([&](QWidget* modal) {
            auto* detail = qobject_cast<TF_Consulta_Nota_Saida_Detalhe*>(modal);
            ASSERT_NE(detail, nullptr);
            ran = true;
            expectNothingCut(*detail->DBGrid1, ("detail items at " + at).c_str());
            expectNothingCut(*detail->DBGrid2, ("detail receivables at " + at).c_str());
            QWidget* focus = modal->focusWidget();
            QTest::keyClick(focus ? focus : modal, Qt::Key_Escape);
        });
        screen->B_Novo->performClick();
        EXPECT_TRUE(ran);
    }
    QApplication::setFont(original);
}

}  // namespace
