// The invoice detail window opened from the real query screen with a
// double-click on a row, over the host's hand-made invoices: 1 printed with a
// customer return (items, receivables, occurrence reports), 2 cancelled
// without order, items or receivables, 3 denied to a supplier, 4 generated,
// 6 printed, 11 a situation code the screen does not know.
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

#include "host/host_db.h"
#include "invoice_query/U_Consulta_Nota_Saida.h"
#include "invoice_query/U_Consulta_Nota_Saida_Detalhe.h"
#include "platform/report/preview.h"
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

// The plug-in started (its data module's database on "Data_Base", grids and
// texts with the plug-in's display formats) over a host database file.
class Detalhe : public ::testing::Test {
protected:
    // The connection is opened and filled before the plug-in starts, and Database1 gets it after
    // startup. The screen comes last, because its search runs at once and needs the database, the
    // company setting and the display formats in place. TearDown undoes these steps in reverse.
    void SetUp() override
    {
        test::qtApp();
        connection = tavro::test::openHostDatabase(dir.filePath("h.db"));
        host::testing::loadFixture(*connection);
        plugin::Application::instance().startup();
        runtime::DataModule_Library->Database1->setHandle(connection);
        // Takes the translated path of native(), so the statement passes through the connection's
        // run() instead of going raw to the driver.
        native("BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(1); END;", true);
        screen = std::make_unique<TF_Consulta_Nota_Saida>();
        test::showActive(screen.get());
        search(*screen);
    }
    // The screen goes first, while its queries still have a database behind them. Database1 then
    // lets go of the connection before the session closes it, so nothing is left holding a closed
    // handle.
    void TearDown() override
    {
        screen.reset();
        runtime::DataModule_Library->Database1->setHandle(nullptr);
        plugin::Application::instance().shutdown();
        db::Session::defaultSession().close(connection);
    }
    // Every company, every date.
    static void search(TF_Consulta_Nota_Saida& s)
    {
        // A failed assertion at the end leaves this function alone: the calling test or SetUp
        // carries on after it.
        s.edEmpresa->clear();
        s.DataInicialEd->setDate(QDate(2000, 1, 1));
        s.DataFinalEd->setDate(QDate(2099, 12, 31));
        QTest::mouseClick(s.b_executa, Qt::LeftButton);
        ASSERT_TRUE(s.Q_Nota_Saida.active());
    }
    // With translated set, the text goes through connection->run(); without it, the driver
    // executes it as written. The raw path suits statements that already name host tables, such as
    // those built with table().
    void native(const QString& sql, bool translated = false)
    {
        if (translated) {
            connection->run(sql, db::Params());
            return;
        }
        connection->driver().executeNative(sql.toStdString());
    }

    // Returns a row counted from zero, which openDetail also uses as the row of the grid's model,
    // so the grid must list the invoices in the query's order. A missing invoice records a failure
    // and gives -1. Callers of moveTo add one, because records there count from one.
    int rowOf(double sequencial)
    {
        db::Query& q = screen->Q_Nota_Saida;
        const int column = fieldIndex("SEQUENCIAL_NOTA_SAIDA");
        for (int r = 0; r < q.recordCount(); ++r)
            if (q.valueAt(r, column).toDouble() == sequencial)
                return r;
        ADD_FAILURE() << "invoice " << sequencial << " not listed";
        return -1;
    }
    // Compares names without regard to case and returns -1 when the query has no such field.
    int fieldIndex(const char* name)
    {
        db::Query& q = screen->Q_Nota_Saida;
        for (int i = 0; i < q.fieldCount(); ++i)
            if (q.field(i).name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    // Double-clicks an invoice's row of the screen's grid; `step` runs while
    // the detail window is up, then Esc on the focused control closes it.
    void openDetail(double sequencial, const std::function<void(TF_Consulta_Nota_Saida_Detalhe&)>& step)
    {
        const int row = rowOf(sequencial);
        // Stops here when the invoice is not listed, so step does not run; the calling test itself
        // continues.
        ASSERT_GE(row, 0);
        ui::GridSite* site = screen->cxGrid1->site();
        // Scrolling has to come before visualRect: the click needs a point inside the viewport,
        // and the rectangle of a row out of view would not give one.
        site->scrollTo(site->model()->index(row, 0));
        const QRect cell = site->visualRect(site->model()->index(row, 0));
        bool ran = false;
        // The handler is set up before the double-click, because a modal window can hold
        // mouseDClick until it closes. It captures ran and step by reference, which is sound as
        // long as it runs before this function returns; the check after the click relies on the
        // same order.
        test::whenModalShows([&](QWidget* modal) {
            ran = true;
            auto* detail = qobject_cast<TF_Consulta_Nota_Saida_Detalhe*>(modal);
            EXPECT_NE(detail, nullptr);
            // A modal window of another type skips step but still gets the Esc below, so it is not
            // simply left open in front of the test.
            if (detail)
                step(*detail);
            QWidget* focus = modal->focusWidget();
            QTest::keyClick(focus ? focus : modal, Qt::Key_Escape);
        });
        QTest::mouseDClick(site->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_TRUE(ran) << "no detail window for invoice " << sequencial;
    }

    // A missing control is a non-fatal failure and yields an empty string, so the remaining checks
    // still run. A test that expects "" therefore still fails when the control itself is absent.
    static QString text(TF_Consulta_Nota_Saida_Detalhe& d, const char* field)
    {
        ui::DataText* t = d.textOf(QLatin1String(field));
        EXPECT_NE(t, nullptr) << field;
        return t ? t->text() : QString();
    }
    // Reads the model and not the painted cells, so rows scrolled out of view count too and the
    // values come with their display format.
    static QStringList gridColumn(ui::DataGrid* grid, int column)
    {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, column).data().toString();
        return out;
    }
    // A statement run straight on the database, one column as text.
    QStringList direct(const QString& name, const host::testing::Bindings& bindings, const char* column)
    {
        // Uses a query of its own, apart from the window's, to get the expected values. Every
        // binding is passed as a number. Rows keep the statement's order, so comparing the lists
        // checks the order as well as the content.
        db::Query q;
        q.setSql(host::testing::statement(name));
        for (const auto& [param, value] : bindings)
            q.paramByName(param).setFloat(value.toDouble());
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(QLatin1String(column)).asString();
        return out;
    }
    void setConfig(const QVariant& entradaDevolucao)
    {
        // An invalid QVariant writes NULL, which is a different case from an empty text. The
        // update has no condition, so it reaches every row of the table.
        db::Query q;
        q.setSql(QStringLiteral("UPDATE TAVRO.CONFIG_TAVRO SET ENTRADA_DEVOLUCAO = :V"));
        if (entradaDevolucao.isValid())
            q.paramByName("V").setText(entradaDevolucao.toString());
        else
            q.paramByName("V").setNull();
        q.execSql();
    }

    // Declared first and so destroyed last: the folder with h.db outlives the other members.
    QTemporaryDir dir;
    // Not owned through this pointer: the session opened for the test closes it in TearDown.
    db::Connection* connection = nullptr;
    // Collects the messages shown during a test; the tests read them back to prove that a window
    // opened quietly or reported one error.
    test::ScopedDialogs dialogs;
    std::unique_ptr<TF_Consulta_Nota_Saida> screen;
};

TEST_F(Detalhe, ShowsTheScreensCurrentRowAndFollowsItWhenTheScreenMoves)
{
    openDetail(1, [&](TF_Consulta_Nota_Saida_Detalhe& d) {
        EXPECT_EQ(d.windowTitle(), "Detalhes da Nota Fiscal");
        EXPECT_TRUE(d.isMaximized());
        EXPECT_EQ(text(d, "NOTA_SAIDA"), "5001");
        EXPECT_EQ(text(d, "LABEL_CLIENTE_FORNECEDOR"), "Cliente");
        EXPECT_EQ(text(d, "RAZAO_CLIENTE_FORNECEDOR"), "100 - Mercado Bom Preço Ltda");
        EXPECT_EQ(text(d, "CEP_CLIENTE_FORNECEDOR"), "13010-000");
        EXPECT_EQ(text(d, "NUMERO_PEDIDO"), "70001");
        EXPECT_EQ(text(d, "RAZAO_SOCIAL_TRANSPORTADORA"), "7001 - Transportes Rápidos Ltda   (11) 3333-4444");
        // The main query's totals with its display formats; the window computes none.
        EXPECT_EQ(text(d, "VALOR_TOTAL"), "300,00");
        EXPECT_EQ(text(d, "TOTAL_PRODUTOS"), "255,00");
        EXPECT_EQ(text(d, "IMPOSTO_ICMS"), "39,30");
        // The first field to take the focus is the receivables grid.
        EXPECT_EQ(QApplication::focusWidget(), d.DBGrid2);
        // The screen moves: the texts follow its row.
        screen->Q_Nota_Saida.moveTo(rowOf(3) + 1);
        EXPECT_EQ(text(d, "NOTA_SAIDA"), "5003");
        EXPECT_EQ(text(d, "LABEL_CLIENTE_FORNECEDOR"), "Fornecedor");
        EXPECT_EQ(text(d, "RAZAO_CLIENTE_FORNECEDOR"), "500 - Indústria de Bebidas Sul S.A.");
        EXPECT_EQ(text(d, "VALOR_TOTAL"), "80,00");
    });
    // The same window, reused for the next invoice, reloads its grids.
    TF_Consulta_Nota_Saida_Detalhe* first = screen->F_Consulta_Nota_Saida_Detalhe;
    openDetail(2, [&](TF_Consulta_Nota_Saida_Detalhe& d) {
        // The pointer was taken after the first window had closed, so equality shows that Esc left
        // the window alive for the screen to use again.
        EXPECT_EQ(&d, first);
        EXPECT_EQ(text(d, "NOTA_SAIDA"), "5002");
        // No order, no items, no receivables: the window opens with what exists.
        EXPECT_EQ(d.DBGrid1->model()->rowCount(), 0);
        EXPECT_EQ(d.DBGrid2->model()->rowCount(), 0);
        EXPECT_FALSE(text(d, "RAZAO_SOCIAL_TRANSPORTADORA").contains("Transportes"));
    });
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(Detalhe, TwoScreensEachDetailFollowsItsOwn)
{
    auto other = std::make_unique<TF_Consulta_Nota_Saida>();
    test::showActive(other.get());
    search(*other);
    // Records count from one here, so this is the first row. Its number is kept for the comparison
    // at the end.
    other->Q_Nota_Saida.moveTo(1);
    const QString otherFirst = other->Q_Nota_Saida.fieldByName("NOTA_SAIDA").asString();
    openDetail(4, [&](TF_Consulta_Nota_Saida_Detalhe& d) {
        EXPECT_EQ(text(d, "NOTA_SAIDA"), "5004");
        // Moves the second screen while the first screen's detail is up; a data source shared by
        // both windows would change the text from 5004.
        other->Q_Nota_Saida.last();
        EXPECT_EQ(text(d, "NOTA_SAIDA"), "5004");
    });
    EXPECT_NE(other->F_Consulta_Nota_Saida_Detalhe, screen->F_Consulta_Nota_Saida_Detalhe);
    // This detail was not opened by a double-click in the test, yet its texts already follow its
    // own screen: first the last record, then the first one again.
    ui::DataText* otherText = other->F_Consulta_Nota_Saida_Detalhe->textOf("NOTA_SAIDA");
    EXPECT_EQ(otherText->text(), other->Q_Nota_Saida.fieldByName("NOTA_SAIDA").asString());
    other->Q_Nota_Saida.moveTo(1);
    EXPECT_EQ(otherText->text(), otherFirst);
}

TEST_F(Detalhe, ItemAndReceivableGridsHoldTheInvoicesRows)
{
    openDetail(1, [&](TF_Consulta_Nota_Saida_Detalhe& d) {
        const host::testing::Bindings nota{{"sequencial_nota", 1.0}};
        // The receivables statement takes the order and the invoice, the item statement the
        // invoice alone.
        const host::testing::Bindings titulo{{"sequencial_pedido", 1.0}, {"sequencial_nota_saida", 1.0}};
        // Grid and expectation come from the same named statement, so two empty lists would also
        // match. The literal receivable numbers and the search for product 1001 below rule that
        // out.
        EXPECT_EQ(gridColumn(d.DBGrid1, 0), direct("detalhe_item_nota", nota, "CODIGO_PRODUTO"));
        EXPECT_EQ(gridColumn(d.DBGrid1, 1), direct("detalhe_item_nota", nota, "NOME_PRODUTO"));
        EXPECT_EQ(gridColumn(d.DBGrid2, 0), direct("detalhe_titulo", titulo, "NUMERO_TITULO"));
        // Billing method "METODO_C": the receivables of both the order and the invoice.
        EXPECT_EQ(gridColumn(d.DBGrid2, 0), QStringList({"5001-1", "5001-2", "9999-1"}));
        EXPECT_EQ(d.DBGrid2->model()->headerData(0, Qt::Horizontal).toString(), "Numero Titulo");
        EXPECT_EQ(d.DBGrid1->model()->headerData(10, Qt::Horizontal).toString(), "Qtde Estornada");
        // Display formats: amounts ",0.00", the rate with a literal percent sign, weights ",0.000".
        const QStringList products = gridColumn(d.DBGrid1, 0);
        const int sold = int(products.indexOf("1001"));
        // The row is looked up by product code, so its position may change. If the code is absent
        // this leaves the lambda, and openDetail still closes the window.
        ASSERT_GE(sold, 0);
        EXPECT_EQ(d.DBGrid1->model()->index(sold, 4).data().toString(), "10,00");        // quantity
        // The comma is the decimal sign: "20,000" is twenty with three decimals.
        EXPECT_EQ(d.DBGrid1->model()->index(sold, 5).data().toString(), "20,000");       // weight
        EXPECT_EQ(d.DBGrid1->model()->index(sold, 8).data().toString(), "45,00");        // line total
        EXPECT_EQ(d.DBGrid1->model()->index(sold, 9).data().toString(), "18,00 %");      // ICMS rate
        // Compared as a number, so this check does not depend on the display format.
        EXPECT_EQ(d.DBGrid1->model()->index(sold, 10).data().toString().toDouble(), 2);  // returned
        EXPECT_EQ(d.DBGrid2->model()->index(0, 9).data().toString(), "60,00");           // open amount
        EXPECT_EQ(d.DBGrid2->model()->index(0, 4).data().toString(), "42");              // latest remittance
        EXPECT_FALSE(d.DBGrid1->model()->flags(d.DBGrid1->model()->index(0, 0)) & Qt::ItemIsEditable);
    });
}

TEST_F(Detalhe, SituationInItsColourForEverySituation)
{
    // A null picture means that none is saved. Invoice 1 is printed, but its customer return
    // decides the text. An unknown code gives an empty text in the same navy as the ordinary
    // situations.
    struct Case {
        double nota;
        const char* text;
        QColor colour;
        const char* picture;
    } cases[] = {
        {1, "Devolvida", QColor(0, 0, 128), "detalhe-impressa"},
        {2, "Cancelada", QColor(128, 0, 0), "detalhe-cancelada"},
        {3, "Denegada", QColor(29, 158, 165), nullptr},
        {4, "Gerada", QColor(0, 0, 128), nullptr},
        {6, "Impressa", QColor(0, 0, 128), nullptr},
        {11, "", QColor(0, 0, 128), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nota);
        openDetail(c.nota, [&](TF_Consulta_Nota_Saida_Detalhe& d) {
            EXPECT_EQ(d.Label11->text(), c.text);
            // One window serves all the cases in turn, so the colour must be set at each opening:
            // invoice 4 has to be navy again after the red of 2 and the teal of 3.
            EXPECT_EQ(d.Label11->palette().color(QPalette::WindowText), c.colour);
            EXPECT_EQ(d.Label11->font().pixelSize(), 24);
            if (c.picture) {
                // The window opens maximized, so it goes back to normal before the fixed size is
                // set. Processing events lets the new layout take effect before the picture is
                // taken.
                d.showNormal();
                d.resize(956, 591);
                QCoreApplication::processEvents();
                test::savePicture(&d, c.picture);
            }
        });
    }
}

TEST_F(Detalhe, OccurrenceButtonOnlyWhenReturnsGoThroughOccurrenceReports)
{
    const struct {
        QVariant value;
        bool visible;
    } cases[] = {{QStringLiteral("BO"), true}, {QStringLiteral("NF"), false}, {QVariant(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        // The setting changes between openings of the same window, so the button's visibility must
        // be worked out afresh each time and not kept from the first.
        setConfig(c.value);
        openDetail(1, [&](TF_Consulta_Nota_Saida_Detalhe& d) { EXPECT_EQ(d.B_BO->isVisible(), c.visible); });
    }
    // The button opens the current invoice's occurrence report.
    setConfig(QStringLiteral("BO"));
    // Starts at a value no row count can have, so a report that does not open cannot pass for an
    // empty one.
    int rows = -1;
    QString title;
    openDetail(1, [&](TF_Consulta_Nota_Saida_Detalhe& d) {
        // Waits for a modal window other than the detail window itself, which
        // is still the active modal one until the report is up.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* report = QApplication::activeModalWidget();
            if (!report || report == &d || !report->isVisible())
                return;
            // Stopped before the report is read and closed, so a later tick does not handle it a
            // second time.
            watch.stop();
            title = report->windowTitle();
            rows = test::child<ui::DataGrid>(report, "DBGrid1")->model()->rowCount();
            // Closed directly: the report's own Esc rule has its own test.
            report->close();
        });
        // Polling starts before the click, because the click may not return until the report is
        // closed. The timer is local to the step and ends with it.
        watch.start(5);
        QTest::mouseClick(d.B_BO, Qt::LeftButton);
    });
    EXPECT_EQ(title, "Boletim Ocorrência");
    EXPECT_EQ(rows, 6);
}

TEST_F(Detalhe, PrintButtonPreviewsThePrintOutWithTheItemsInOrder)
{
    QStringList printed, receivables;
    int previews = 0;
    // The presenter takes the place of the preview and copies the texts out of the document. It
    // refers to this test's local variables, so the previous one must be put back before they go
    // out of scope.
    auto previous = report::installPreviewPresenter([&](report::Document& d) {
        ++previews;
        for (const auto& item : itemsOf(d, "NOME_PRODUTO"))
            printed << item["text"].toString();
        for (const auto& item : itemsOf(d, "NUMERO_TITULO"))
            receivables << item["text"].toString();
    });
    openDetail(1, [&](TF_Consulta_Nota_Saida_Detalhe& d) { QTest::mouseClick(d.B_Imprime, Qt::LeftButton); });
    report::installPreviewPresenter(std::move(previous));
    EXPECT_EQ(previews, 1);
    // Compares whole lists, so a wrong order fails as well as a missing item. The count of nine
    // guards against two empty lists agreeing.
    EXPECT_EQ(printed, direct("impressao_item_nota", {{"sequencial_nota", 1.0}}, "NOME_PRODUTO"));
    EXPECT_EQ(printed.size(), 9);
    // The window's grid lists 5001-1, 5001-2 and 9999-1 for the same invoice, so the two lists
    // must not be expected to match.
    EXPECT_EQ(receivables, QStringList({"5001-1", "5001-2", "5001-3"}));  // the order's, numbered as the invoice
}

TEST_F(Detalhe, LegendButtonShowsTheLegend)
{
    QString title;
    // Set up before the click for the same reason as in openDetail. The key goes to the focused
    // control, or to the legend itself when nothing has the focus.
    test::whenModalShows([&](QWidget* legend) {
        title = legend->windowTitle();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : legend, Qt::Key_Escape);
    });
    QTest::mouseClick(screen->B_Legenda, Qt::LeftButton);
    EXPECT_EQ(title, "Legenda");
}

TEST_F(Detalhe, DeletedCustomerStillOpens)
{
    // table() supplies the host's name for the table, so the statement can go raw to the driver.
    native(QStringLiteral("delete from %1 where codigo_cliente = 100").arg(table("TAVRO_FIN", "CLIENTE")));
    // Runs the search again, so that the grid and the detail work from rows read after the
    // customer was deleted.
    QTest::mouseClick(screen->b_executa, Qt::LeftButton);
    openDetail(4, [&](TF_Consulta_Nota_Saida_Detalhe& d) {
        EXPECT_EQ(text(d, "NOTA_SAIDA"), "5004");
        EXPECT_EQ(text(d, "CGC_CLIENTE_FORNECEDOR"), "");
        EXPECT_EQ(d.Label11->text(), "Gerada");
    });
    openDetail(1, [&](TF_Consulta_Nota_Saida_Detalhe& d) {
        // Without the customer no product line joins; discounts and services remain.
        EXPECT_FALSE(gridColumn(d.DBGrid1, 0).contains("1001"));
        EXPECT_TRUE(gridColumn(d.DBGrid1, 1).contains("Montagem de expositor"));
    });
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(Detalhe, AFailingItemQueryShowsTheErrorAndTheRestOfTheWindowWritingNothing)
{
    // Removes a table the item query reads, so that one query fails while the others can still
    // run.
    native(QStringLiteral("drop table %1").arg(table("TAVRO_MAT", "ITEM_NOTA_SERVICO")));
    const auto fileHash = [&] {
        QFile f(dir.filePath("h.db"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    };
    // Taken after the drop, so the comparison at the end covers just what opening and closing the
    // window does to the file.
    const QByteArray before = fileHash();
    openDetail(1, [&](TF_Consulta_Nota_Saida_Detalhe& d) {
        EXPECT_EQ(text(d, "NOTA_SAIDA"), "5001");
        // The failed query stays closed and its grid empty, while the texts, the receivables and
        // the situation are still filled in: one failure must not stop the rest from loading.
        EXPECT_FALSE(d.Q_Item_Nota.active());
        EXPECT_EQ(d.DBGrid1->model()->rowCount(), 0);
        EXPECT_EQ(gridColumn(d.DBGrid2, 0), QStringList({"5001-1", "5001-2", "9999-1"}));
        EXPECT_EQ(d.Label11->text(), "Devolvida");
    });
    const auto messages = dialogs->messages();
    // Fatal on purpose: the lines below read messages[0], which must exist. Exactly one message
    // also means that the error is not reported twice.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, ui::MessageType::Error);
    EXPECT_TRUE(messages[0].text.contains("item_nota_servico", Qt::CaseInsensitive)) << messages[0].text.toStdString();
    // Equal hashes mean that not one byte of the database file changed. The check below adds that
    // the screen's query holds no edit waiting to be written.
    EXPECT_EQ(fileHash(), before);
    EXPECT_FALSE(screen->Q_Nota_Saida.updatesPending());
}

}  // namespace
