// The invoice print-out on the host's hand-made invoices: 1 a customer sale
// with three receivables and nine item lines, 3 an invoice to a supplier.
#include <gtest/gtest.h>

#include "host/host_db.h"
#include "invoice_query/U_Consulta_Nota_Saida_Impressao.h"
#include "platform/db/error.h"
#include "platform/report/preview.h"
#include "reports/reports_fixture.h"
#include "support/qt_printers.h"

using namespace tavro;
using namespace tavro::invoice_query;
using namespace tavro::reports::test;

namespace {

class Impressao : public HostDatabase {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the fixture is loaded through the connection used on
        // the next line.
        HostDatabase::SetUp();
        host::testing::loadFixture(*connection);
    }

    // Builds a new report for every call, so nothing a former layout switched on or moved can
    // carry over into the next one. Abre must run before Layout, which works on what Abre has
    // read.
    report::Document print(double nota, double pedido)
    {
        TF_Consulta_Nota_Saida_Impressao report;
        // A null image: the print runs without a logo.
        report.logoSource = [] { return QImage(); };
        report.Abre(nota, pedido);
        return report.Layout();
    }

    // x of an element's first printing.
    static double xOf(const report::Document& d, const QString& element)
    {
        // An element that was not printed gives -1. No expected column position is negative, so a
        // missing element fails the comparison instead of reading past an empty list.
        const auto items = itemsOf(d, element);
        return items.empty() ? -1 : items[0]["x"].toDouble();
    }
    // Texts of one element in the order itemsOf gives them, over all pages. Comparing the whole
    // list also checks how often the element was printed: a one-entry list means exactly once.
    static QStringList column(const report::Document& d, const QString& element)
    {
        QStringList out;
        for (const auto& o : itemsOf(d, element))
            out << o["text"].toString();
        return out;
    }
};

TEST_F(Impressao, CustomerInvoiceWithReceivablesItemsAndTitle)
{
    TF_Consulta_Nota_Saida_Impressao report;  // with a logo
    // The source is a callback, so it has to be set before the layout asks for the picture. A
    // drawn 146 x 47 image keeps the test free of any image file.
    report.logoSource = [] {
        QImage logo(146, 47, QImage::Format_RGB32);
        logo.fill(QColor(0, 70, 140));
        return logo;
    };
    report.Abre(1, 1);
    const report::Document d = report.Layout();
    ASSERT_EQ(d.pageCount(), 1);
    keepPdf(d, "impressao");
    // The number is taken from the print-out itself and then looked for in the heading and the
    // title. value(0) gives an empty string when nothing was printed, which the next assertion
    // stops, as the later comparisons would mean little with an empty number.
    const QString number = column(d, "NOTA_SAIDA").value(0);
    ASSERT_FALSE(number.isEmpty());
    EXPECT_EQ(column(d, "QRLabel1"), QStringList{"Espelho da Nota Fiscal : " + number});
    // The document (window, print queue, PDF) is named after its invoice.
    EXPECT_EQ(d.title, "Nota Fiscal " + number + " - Espelho");
    EXPECT_EQ(column(d, "LABEL_CLIENTE_FORNECEDOR"), QStringList{"Cliente :"});
    EXPECT_EQ(column(d, "RAZAO_CLIENTE_FORNECEDOR"), QStringList{"Mercado Bom Preço Ltda"});
    // The detail rows at their heights below the 56 px page header.
    EXPECT_EQ(itemsOf(d, "LABEL_CLIENTE_FORNECEDOR")[0]["y"].toDouble(), 56 + 38);
    // 56 + 94 = 150, which is 56 px below the customer label at 56 + 38 = 94.
    EXPECT_EQ(itemsOf(d, "AGENTE")[0]["y"].toDouble(), 56 + 94);
    EXPECT_EQ(column(d, "NUMERO_TITULO"), (QStringList{"5001-1", "5001-2", "5001-3"}));
    // First receivable only: 60,00 open and 40,00 received, in the decimal comma format of the
    // print-out.
    EXPECT_EQ(column(d, "VALOR_ABERTO").value(0), "60,00");
    EXPECT_EQ(column(d, "VALOR_RECEBIDO").value(0), "40,00");
    // Items numbered in print order, discounts and services included.
    EXPECT_EQ(column(d, "contador_item"), (QStringList{"01", "02", "03", "04", "05", "06", "07", "08", "09"}));
    // The last of the nine lines is a service, so services print after the product lines here.
    EXPECT_EQ(column(d, "NOME_PRODUTO").last(), "Montagem de expositor");
    EXPECT_EQ(column(d, "VALOR_TOTAL_PRODUTO").last(), "40,00");
    EXPECT_EQ(column(d, "IMPOSTO_ICMS"), QStringList{"39,30"});
    // Receivables header, then its rows, footer, then the items header.
    const double receivablesTop = itemsOf(d, "QRLabelTitulo1")[0]["y"].toDouble() - 2;
    // The label sits 2 px inside its band, hence the subtraction above. The band then starts at 56
    // + 120 = 176, directly below the detail.
    EXPECT_EQ(receivablesTop, 56 + 120);
    // A header of 18, three rows of 17 and a footer of 17 make 86, so the items header band starts
    // at 176 + 86 = 262. A fourth receivable would push it down by another 17.
    EXPECT_EQ(itemsOf(d, "QRLabelItem")[0]["y"].toDouble() - 2, receivablesTop + 18 + 3 * 17 + 17);
    // Footer texts at 8 pt and the page number.
    EXPECT_EQ(column(d, "QRSysData2"), QStringList{"1"});
    // 8 pt at 96 dots per inch is 8 * 96 / 72 = 10.67 px; the tolerance covers the rounding of
    // that fraction.
    EXPECT_NEAR(d.style(*findItem(d, "QRLabel4")).font.pixelSize, 10.67, 0.01);
}

// Same label element as in the customer case, but invoice 3 turns its text. The order number 0
// goes with an invoice that has no order to name here.
TEST_F(Impressao, SupplierInvoiceSaysFornecedor)
{
    const report::Document d = print(3, 0);
    EXPECT_EQ(column(d, "LABEL_CLIENTE_FORNECEDOR"), QStringList{"Fornecedor :"});
}

TEST_F(Impressao, WeightColumnFollowsTheFirstItemLine)
{
    // Expected places for both states. Without the weight column the unit moves right by 47 (316
    // to 363), the quantity by 46 (351 to 397), and the description gains 34 of width (216 to
    // 250).
    struct Case {
        double firstWeight;
        bool weightShown;
        double unitX, quantityX, descriptionWidth;
    } cases[] = {{20, true, 316, 351, 216}, {0, false, 363, 397, 250}};
    const QString items = table("TAVRO_VEN", "ITEM_SAIDA_PRODUTO");
    for (const Case& c : cases) {
        // Every product line of invoice 1 gets the weight, so whichever prints first has it.
        native(QStringLiteral("update %1 set peso = %2 where sequencial_nota_saida = 1").arg(items).arg(c.firstWeight));
        // The update above must come before this call, since the report reads the weight when it
        // is opened.
        const report::Document d = print(1, 1);
        SCOPED_TRACE(c.firstWeight);
        // Header label and row value are checked separately, because they sit in different bands
        // and have to appear or vanish together.
        EXPECT_EQ(!itemsOf(d, "QRLabelPeso").empty(), c.weightShown);
        EXPECT_EQ(!itemsOf(d, "PESO").empty(), c.weightShown);
        // The header label and the value below it share one x, so a shift applied to only one of
        // the two bands fails here.
        EXPECT_EQ(xOf(d, "QRLabelUnidade"), c.unitX);
        EXPECT_EQ(xOf(d, "CODIGO_UNIDADE_MEDIDA"), c.unitX);
        EXPECT_EQ(xOf(d, "QRLabelQuantidade"), c.quantityX);
        EXPECT_EQ(xOf(d, "QUANTIDADE"), c.quantityX);
        // Width, not position: the description grows into the room the weight column leaves.
        EXPECT_EQ(itemsOf(d, "NOME_PRODUTO")[0]["w"].toDouble(), c.descriptionWidth);
        // The other columns keep the design places.
        for (const auto& [name, x] : std::vector<std::pair<QString, double>>{{"QRLabelItem", 3},
                                                                             {"QRLabelProduto", 34},
                                                                             {"QRLabelDescricao", 92},
                                                                             {"QRLabelUnitario", 469},
                                                                             {"QRLabelDesconto", 533},
                                                                             {"QRLabelTotal", 595},
                                                                             {"QRLabelIcms", 679},
                                                                             {"VALOR_UNITARIO", 468}})
            EXPECT_EQ(xOf(d, name), x) << name.toStdString();
    }
}

TEST_F(Impressao, WithoutReceivablesOrItemsThoseSectionsAreLeftOut)
{
    // Removing the links is enough to empty the receivables section; the receivables themselves
    // stay in their table.
    native(QStringLiteral("delete from %1").arg(table("TAVRO_FIN", "RELACIONAMENTO_TITULO_RECEBER")));
    report::Document d = print(1, 1);
    // Header and rows are both checked, so a header left standing over an empty section would be
    // noticed.
    EXPECT_TRUE(itemsOf(d, "QRLabelTitulo1").empty());
    EXPECT_TRUE(itemsOf(d, "NUMERO_TITULO").empty());
    EXPECT_EQ(itemsOf(d, "QRLabelItem")[0]["y"].toDouble() - 2, 56 + 120);  // items right under the detail

    // Item lines come from products, discounts and services, in two schemas. All three tables have
    // to be emptied before the section has nothing to print.
    for (const char* t : {"ITEM_SAIDA_PRODUTO"})
        native(QStringLiteral("delete from %1").arg(table("TAVRO_VEN", t)));
    for (const char* t : {"NOTA_SAIDA_DESCONTO", "ITEM_NOTA_SERVICO"})
        native(QStringLiteral("delete from %1").arg(table("TAVRO_MAT", t)));
    d = print(1, 1);
    EXPECT_TRUE(itemsOf(d, "QRLabelItem").empty());
    EXPECT_TRUE(itemsOf(d, "QRShape4").empty());  // the items footer's line
    // Without items there is no weight: the rule switches the column off.
    EXPECT_EQ(d.pageCount(), 1);
    // With both sections gone the summary band starts at 56 + 120 = 176, and its first label lies
    // 4 px inside it, at 180.
    EXPECT_EQ(itemsOf(d, "L_BASE_ICMS")[0]["y"].toDouble(), 56 + 120 + 4);  // the summary follows the detail
}

TEST_F(Impressao, LongPrintOutRunsOntoASecondPageWithTheHeaderRepeated)
{
    const QString services = table("TAVRO_MAT", "ITEM_NOTA_SERVICO");
    // Seventy services with keys 100 to 169 join the nine lines the invoice already has, which
    // makes 79 and is more than one page holds. The zero-padded number in the text (000 to 069)
    // keeps text order and insertion order the same.
    for (int i = 0; i < 70; ++i)
        native(QStringLiteral("insert into %1 (sequencial_item_nota_servico, sequencial_nota_saida, descricao, "
                              "codigo_unidade_medida, quantidade, peso, valor_unitario, valor_total) "
                              "values (%2, 1, 'Serviço %3', 'SV', 1, 0, 10, 10)")
                   .arg(services)
                   .arg(100 + i)
                   .arg(i, 3, 10, QLatin1Char('0')));
    const report::Document d = print(1, 1);
    ASSERT_EQ(d.pageCount(), 2);
    keepPdf(d, "impressao_longa");
    EXPECT_EQ(textsOf(d, 2, "QRBand2"), textsOf(d, 1, "QRBand2"));
    EXPECT_EQ(textsOf(d, 2, "QRBand2").value(0), textsOf(d, 1, "QRBand2").value(0));
    // The comparisons above would also hold if the header were empty on both pages; this one makes
    // sure there is real text in it.
    EXPECT_TRUE(textsOf(d, 2, "QRBand2").value(0).startsWith("Espelho da Nota Fiscal : "));
    EXPECT_EQ(column(d, "QRSysData2"), (QStringList{"1", "2"}));
    const QStringList numbers = column(d, "contador_item");
    // 9 + 70 = 79. The numbering runs on across the page break instead of starting again on page
    // 2.
    ASSERT_EQ(numbers.size(), 79);
    EXPECT_EQ(numbers.last(), "79");
    // Page 2 starts under its header with the next item line.
    const auto counters = itemsOf(d, "contador_item");
    // Counts the item lines on page 2 and looks at the height of the first one only.
    int onPage2 = 0;
    for (const auto& o : counters) {
        if (o["page"].toInt() != 2)
            continue;
        if (onPage2++ == 0) {
            // 56 is the height of the page header, so no second items header stands between it and
            // the line.
            EXPECT_EQ(o["y"].toDouble(), 56);
        }
    }
    // Needed because the loop checks nothing at all when no item line reached page 2.
    EXPECT_GT(onPage2, 0);
    // The totals belong to the end of the print-out and so are expected on page 2.
    EXPECT_EQ(textsOf(d, 2, "SummaryBand1").contains("Total da Nota :"), true);
}

// The print-out's three queries, as they ran for an invoice, hold the
// statement files the host statement tests run.
TEST_F(Impressao, StatementsAreTheOnesTheHostStatementTestsRun)
{
    TF_Consulta_Nota_Saida_Impressao report;
    report.logoSource = [] { return QImage(); };
    report.Abre(1, 1);
    // Shows that the item query really ran and found lines, so the texts compared below are those
    // of a working run.
    ASSERT_GT(report.Q_Item_Nota.recordCount(), 0);
    // Pairs each statement name with the query that should hold it. The pointers refer to members
    // of the local report, which outlives the loop.
    const std::pair<const char*, const db::Query*> queries[] = {{"impressao_nota_saida", &report.Q_Nota_Saida},
                                                                {"impressao_titulo", &report.Q_Titulo},
                                                                {"impressao_item_nota", &report.Q_Item_Nota}};
    // Both sides are trimmed, so a line end at the close of a statement file makes no difference;
    // every other character counts.
    for (const auto& [name, query] : queries)
        EXPECT_EQ(query->sqlLines().join(u'\n').trimmed(), host::testing::statement(name).trimmed()) << name;
}

TEST_F(Impressao, PrintFromTheDetailWindowPreviewsAndFreesTheReport)
{
    int pages = 0;
    // The presenter receives the finished document in place of a preview window, so the test does
    // not wait for a user. It refers to a local variable and therefore has to be replaced before
    // the test returns.
    auto previous = report::installPreviewPresenter([&](report::Document& d) { pages = d.pageCount(); });
    EXPECT_TRUE(ImprimeNotaSaida(1, 1));
    EXPECT_EQ(pages, 1);
    // An invoice that does not exist prints nothing.
    pages = 0;
    // The counter was set back to 0 just before, so a preview shown for the missing invoice could
    // not hide behind the page count of the first print.
    EXPECT_FALSE(ImprimeNotaSaida(0, 0));
    EXPECT_EQ(pages, 0);
    // Puts back the presenter that was active before; otherwise later tests would call a lambda
    // whose captured variable is gone.
    report::installPreviewPresenter(std::move(previous));
}

TEST_F(Impressao, AQueryErrorStopsThePrintAndReachesTheCaller)
{
    int shown = 0;
    auto previous = report::installPreviewPresenter([&](report::Document&) { ++shown; });
    // Services print among the item lines, so without their table the report cannot read its
    // items.
    native(QStringLiteral("drop table %1").arg(table("TAVRO_MAT", "ITEM_NOTA_SERVICO")));
    EXPECT_THROW(ImprimeNotaSaida(1, 1), db::DatabaseError);
    // The error has to come before the preview: no partly filled document may be presented.
    EXPECT_EQ(shown, 0);
    report::installPreviewPresenter(std::move(previous));
}

}  // namespace
