// The occurrence-report window over the host's hand-made invoices (invoice 1
// carries one occurrence report of every type, loads out of order; invoice 2
// none), and the colour legend.
#include <QLabel>
#include <gtest/gtest.h>

#include "host/host_db.h"
#include "invoice_query/U_Consulta_Nota_Saida_Boletim_Ocorrencia.h"
#include "invoice_query/U_Consulta_Nota_Saida_Legenda.h"
#include "platform/db/error.h"
#include "reports/reports_fixture.h"
#include "support/qt_app.h"
#include "support/widget_driver.h"

using namespace tavro;
using namespace tavro::invoice_query;
using namespace tavro::reports::test;

namespace {

// Opens the modal occurrence window on a real database and compares what it showed with the
// hand-made data. Since the window blocks its caller, the reading is done by a callback registered
// beforehand, which copies everything into a plain struct and then closes the window with a key
// press. The tests judge only that copy, after the window has gone. A failing query and the colour
// legend are tested without this path, the first with a polling timer and the second without any
// database.
class OccurrenceReport : public HostDatabase {
protected:
    void SetUp() override
    {
        HostDatabase::SetUp();
        host::testing::loadFixture(*connection);
    }

    // What the window showed while it was up.
    struct Shown {
        // The defaults are the failing answers: editable starts true and ran starts false, so a
        // callback that never ran, or a grid without rows, cannot pass for a read-only window.
        QString title;
        QStringList captions;
        std::vector<QStringList> rows;
        QStringList stock;  // the query's stock text, row by row (not a grid column)
        bool editable = true;
        bool ran = false;
    };

    // Opens the window on one invoice, reads it, and closes it with Esc on
    // the control that has the focus, as a user would.
    Shown open(double nota, const QString& picture = {})
    {
        Shown shown;
        // Has to be registered before the window opens, because the call further down does not
        // return while the window is up. Capturing by reference works for the same reason: the
        // locals are still alive when the callback runs.
        test::whenModalShows([&](QWidget* modal) {
            shown.ran = true;
            shown.title = modal->windowTitle();
            // An unchecked cast: it relies on the only modal window here being the one this
            // function opens.
            auto* form = static_cast<TF_Consulta_Nota_Saida_Boletim_Ocorrencia*>(modal);
            auto* grid = test::child<ui::DataGrid>(modal, "DBGrid1");
            // Captions and cells are read from the grid's model, so they are the texts a user
            // sees, after the field formatting.
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                shown.captions << grid->model()->headerData(c, Qt::Horizontal).toString();
            for (int r = 0; r < grid->model()->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < grid->model()->columnCount(); ++c)
                    cells << grid->model()->index(r, c).data().toString();
                shown.rows.push_back(cells);
                // Taken from the first cell of each row, the last row deciding. With no rows the
                // value stays true.
                shown.editable = grid->model()->flags(grid->model()->index(r, 0)) & Qt::ItemIsEditable;
            }
            if (!picture.isEmpty())
                test::savePicture(modal, picture);
            db::Query& q = form->Q_Boletim_Ocorrencia;
            // This moves the query's own cursor, so it comes after the grid has been read and the
            // picture saved.
            for (q.first(); !q.eof(); q.next())
                shown.stock << q.fieldByName("DESCRICAO_ESTOQUE_ATUALIZADO").asString();
            // The focus can be missing, for example when the platform never activates the window;
            // the key then goes to the window itself. The window must close on it, or the modal
            // call would never return.
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : modal, Qt::Key_Escape);
        });
        MostraBoletimOcorrencia(nullptr, nota);
        return shown;
    }
};

TEST_F(OccurrenceReport, EveryTypeAndStockTextInOrderOfLoadReadOnly)
{
    // The rows come out by load number, 901 to 906, although the document names run BO6, BO2, BO3,
    // BO4, BO5, BO1.
    const Shown shown = open(1, QStringLiteral("boletim-ocorrencia"));
    ASSERT_TRUE(shown.ran);
    EXPECT_EQ(shown.title, "Boletim Ocorrência");
    EXPECT_EQ(shown.captions,
              QStringList({"Documento", "Romaneio", "Tipo", "Histórico", "Descontos", "Acréscimos", "Observação"}));
    // Document, load, type text, history, discount, surcharge, remark; loads 901..906.
    const std::vector<QStringList> expected = {
        {"BO6", "901", "ALTERAÇÃO FORMA PGTO", "Cliente recusou", "", "0", ""},  // unknown type
        {"BO2", "902", "DEVOLUÇÃO PARCIAL", "Avaria", "21", "22", ""},
        {"BO3", "903", "TROCA MERCADORIA", "Avaria", "31", "32", ""},
        {"BO4", "904", "CANHOTO", "Cliente recusou", "0", "0", ""},
        {"BO5", "905", "ALTERAÇÃO FORMA PGTO", "Cliente recusou", "51", "52", ""},
        {"BO1", "906", "ESTORNO NF", "Cliente recusou", "300", "0", "estorno"},  // the invoice's total
    };
    // Stops the test on a different row count, since the loop below indexes the shown rows by the
    // expected ones.
    ASSERT_EQ(shown.rows.size(), expected.size());
    for (size_t r = 0; r < expected.size(); ++r)
        EXPECT_EQ(shown.rows[r], expected[r]) << "row " << r;
    // Same row order as the grid: the one text that differs belongs to the last row, BO1 on load
    // 906.
    EXPECT_EQ(shown.stock, QStringList({"ESTOQUE ATUALIZADO", "ESTOQUE ATUALIZADO", "ESTOQUE ATUALIZADO",
                                        "ESTOQUE ATUALIZADO", "ESTOQUE ATUALIZADO", "NÃO ATUALIZADO"}));
    // Means something only because rows were read above; on an empty grid the flag would still be
    // true.
    EXPECT_FALSE(shown.editable);
}

TEST_F(OccurrenceReport, AnInvoiceWithoutReportsShowsAnEmptyGrid)
{
    const Shown shown = open(2);
    // An empty row list is also what a window that never opened would leave, so this has to be
    // checked first.
    ASSERT_TRUE(shown.ran);
    EXPECT_TRUE(shown.rows.empty());
}

TEST_F(OccurrenceReport, AHistoryCodeWithoutDescriptionShowsAnEmptyHistory)
{
    // Clears the text but keeps the code's row, so the reports that use code 2 still find their
    // partner.
    native(QStringLiteral("update %1 set descricao = null where id_historico_ocorrencia = 2")
               .arg(table("TAVRO_VEN", "HISTORICO_OCORRENCIA")));
    const Shown shown = open(1);
    // All six reports must remain: a missing description may blank a cell but not drop the row.
    ASSERT_EQ(shown.rows.size(), 6u);
    // BO2 showed "Avaria" in the fourth cell before the update; the three cells in front of it are
    // unchanged.
    EXPECT_EQ(shown.rows[1].mid(0, 4), QStringList({"BO2", "902", "DEVOLUÇÃO PARCIAL", ""}));
    EXPECT_EQ(shown.rows[0][3], "Cliente recusou");
}

TEST_F(OccurrenceReport, AFailingQueryRaisesBeforeTheWindowShows)
{
    // Makes the window's query fail, as the history text is read from this table.
    native(QStringLiteral("drop table %1").arg(table("TAVRO_VEN", "HISTORICO_OCORRENCIA")));
    bool shown = false;
    // Looks for a modal window every millisecond while events are processed. If one did appear it
    // is recorded and closed, so the test fails with a message instead of hanging in the modal
    // loop.
    auto* watch = new QTimer;
    QObject::connect(watch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = true;
            modal->close();
        }
    });
    watch->start(1);
    EXPECT_THROW(MostraBoletimOcorrencia(nullptr, 1), db::DatabaseError);
    // Gives the timer a chance to fire once more, in case a window was left open after the error.
    QCoreApplication::processEvents();
    // Deleting the timer also ends its connection, so the lambda cannot run after the local flag
    // it refers to has gone.
    delete watch;
    EXPECT_FALSE(shown);
}

TEST(ColourLegend, ShowsTheGridsTwoColoursWithTheirTexts)
{
    // A widget needs a running QApplication. The fixture-free TEST has no set-up that would create
    // one.
    test::qtApp();
    TF_Consulta_Nota_Saida_Legenda legenda;
    EXPECT_EQ(legenda.windowTitle(), "Legenda");
    // Reads the background role of the palette, which is where the two colour samples are expected
    // to carry their colour.
    const auto colourOf = [&](const char* name) {
        return test::child<QWidget>(&legenda, name)->palette().color(QPalette::Window);
    };
    EXPECT_EQ(colourOf("Shape1"), QColor(Qt::red));
    EXPECT_EQ(colourOf("Shape2"), QColor(29, 158, 165));
    EXPECT_EQ(test::child<QLabel>(&legenda, "Label1")->text(), "Notas Canceladas");
    EXPECT_EQ(test::child<QLabel>(&legenda, "Label2")->text(), "Notas Denegadas");
    // The window is shown only for the picture; the checks above work on the unshown widget.
    test::showActive(&legenda);
    test::savePicture(&legenda, "legenda");
}

}  // namespace
