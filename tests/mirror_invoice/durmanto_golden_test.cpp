// Durmanto pages against golden dumps read off the layout's tables by hand.
// Each test builds its invoices, picks them under CLAUSULA_IN key 1, runs the
// layout routine on a window whose print dialog answers with a JSON dump file,
// and compares the dump, or the part of it a case is about.
#include <QSet>
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "mirror_invoice/U_Impressao_Nota_Espelho_Durmanto.h"
#include "mirror_invoice/layout_print_fixture.h"
#include "mirror_invoice/mirror_print_context.h"

namespace tavro::test::layouts {
namespace {

using tavro::mirror_invoice::ImpressaoNotaEspelhoDurmanto;

// Prints invoices through the Durmanto routine into a text dump and compares it with hand-made
// golden files. A dump line starts with page, row and column and ends with the text, so a case can
// cut out the cells it is about with a filter on the position. Data must be in the database before
// print is called, which picks the given invoice keys and returns the lines. Most comparisons sort
// both sides, so they depend on where a text stands and not on the order of printing. The cases
// move from single rows over page breaks to customer types and several invoices.
class DurmantoTest : public MirrorLayoutTest {
protected:
    void SetUp() override
    {
        MirrorLayoutTest::SetUp();
        company(QStringLiteral("DURMANTO COMERCIO LTDA"));
    }

    // Handed to print as its last argument by the page-break tests, to set a fixed number on the
    // form.
    static void controlNumber(TF_Espelho_Nota_Saida& form) { form.NumeroControle = 4321; }

    // Classification Cn (NCM 1905310n) for base product n.
    void classification(int n)
    {
        // The classification row is created first and the product is then pointed at it. n must be
        // a single digit from 1 to 9: for n = 3 this gives C3, id 13, code 19053103 and product
        // 1003, while 10 would make the code nine digits long.
        db.insert("TAVRO_FIS", "CLASSIFICACAO_FISCAL",
                  {{"CODIGO_CLASSIFICACAO", QStringLiteral("C%1").arg(n)},
                   {"ID_CLASSIFICACAO_FISCAL", 10 + n},
                   {"CODIGO_NCM", QStringLiteral("1905310%1").arg(n)}});
        db.exec(QStringLiteral("UPDATE TAVRO_VEN.PRODUTO SET ID_CLASSIFICACAO_FISCAL = %1 WHERE CODIGO_PRODUTO = %2")
                    .arg(10 + n)
                    .arg(1000 + n));
    }
};

TEST_F(DurmantoTest, OnePageWithObservationLoadAndDiscountRows)
{
    // The totals fit the rows below: 10 x 12.5 = 125 and 20 x 7.25 = 145 make 270, and 270 plus 30
    // freight less the discount of 20 makes 280.
    db.insertInvoice(1, 501, {{"TOTAL_PRODUTOS", 270}, {"VALOR_TOTAL", 280}, {"FRETE", 30}});
    db.insertItem(1, 1, 1, 10, 12.5);
    db.insertItem(1, 2, 2, 20, 7.25);
    // The text holds a line break, so one observation has to be spread over more than one printed
    // row.
    db.insertObservation(1, 1, 2, QStringLiteral("ISENCAO SUFRAMA\r\nCONFORME DECRETO"), 12.5);
    db.insertObservation(1, 2, 3, QStringLiteral("CARGA UNICA"));
    db.insertDiscount(1, 1, "ES", 0, 20);

    // The only case that compares the whole dump; the others compare selected cells.
    const QStringList lines = print(ImpressaoNotaEspelhoDurmanto, {1});
    EXPECT_EQ(sorted(lines), sorted(goldenLines(QStringLiteral("durmanto_nota.txt"))));
    // The geometry stays on the window's printer.
    const auto& rd = window->form->RDprint;
    // 96 lines at eight lines per inch make a page 12 inches long.
    EXPECT_EQ(rd.TamanhoQteLinhas, 96);
    EXPECT_EQ(rd.TamanhoQteColunas, 175);
    EXPECT_EQ(rd.TamanhoQteLPP, textprinter::TRDprint::LinhasPorPolegada::Oito);
}

TEST_F(DurmantoTest, LoadRowOfAnotherLoadingOrderStaysBlank)
{
    // The two invoices differ in their loading order, while both get an item and an observation of
    // kind 3, the load text.
    db.insertInvoice(1, 511, {{"ORDEM_CARREGAMENTO", 1}});
    db.insertInvoice(2, 512, {{"ORDEM_CARREGAMENTO", 2}});
    for (double key : {1.0, 2.0}) {
        db.insertItem(key, 1, 1, 10, 12.5);
        db.insertObservation(key, int(key), 3, QStringLiteral("CARGA UNICA"));
    }

    const QStringList lines = print(ImpressaoNotaEspelhoDurmanto, {1, 2});
    // Each invoice has one item, which takes row 32, so the load text would stand on row 33. The
    // filter does not look at the page, so the single expected line also proves that row 33 of the
    // second page is blank.
    const auto itemArea = [](const Placed& p) { return p.row == 33; };
    EXPECT_EQ(only(lines, itemArea), QStringList{QStringLiteral("1|33|11|0|CARGA UNICA")});
}

TEST_F(DurmantoTest, TwentyItemRowsFitOnePage)
{
    classification(1);
    db.insertInvoice(1, 520, {{"TOTAL_PRODUTOS", 200}, {"VALOR_TOTAL", 200}});
    // Twenty rows of 10 each give the 200 set as the invoice's totals.
    uniformItems(1, 20);

    const QStringList lines = print(ImpressaoNotaEspelhoDurmanto, {1}, controlNumber);
    // Any line on another page is a failure, and the message lists the stray lines.
    const auto pages = only(lines, [](const Placed& p) { return p.page != 1; });
    EXPECT_TRUE(pages.isEmpty()) << pages.join(u'\n').toStdString();
    // Items start on row 32, so the twentieth stands on row 32 + 19 = 51. The filter takes that
    // row, the one below it and the foot of the page from row 77, where the classifications are
    // listed.
    const auto area = [](const Placed& p) { return (p.row >= 51 && p.row <= 52) || p.row >= 77; };
    EXPECT_EQ(sorted(only(lines, area)), sorted(goldenLines(QStringLiteral("durmanto_20.txt"))));
}

TEST_F(DurmantoTest, TwentyOneItemRowsContinueOnASecondPage)
{
    classification(1);
    db.insertInvoice(1, 521, {{"TOTAL_PRODUTOS", 210}, {"VALOR_TOTAL", 210}});
    // One row more than the page holds; the totals grow to 210 with it.
    uniformItems(1, 21);

    const QStringList lines = print(ImpressaoNotaEspelhoDurmanto, {1}, controlNumber);
    // The first page's item rows 1-19 are those of any page; the rest is golden.
    const auto area = [](const Placed& p) { return !(p.page == 1 && p.row >= 32 && p.row <= 50); };
    EXPECT_EQ(sorted(only(lines, area)), sorted(goldenLines(QStringLiteral("durmanto_21.txt"))));
}

TEST_F(DurmantoTest, FortyItemRowsContinueTwiceAndTheLastPageHasOnlyTotals)
{
    classification(1);
    db.insertInvoice(1, 540, {{"TOTAL_PRODUTOS", 400}, {"VALOR_TOTAL", 400}});
    // Twice the capacity of a page exactly, the boundary at which no item is left for the last
    // page although the totals still have to be printed.
    uniformItems(1, 40);

    const QStringList lines = print(ImpressaoNotaEspelhoDurmanto, {1}, controlNumber);
    // Samples the pages after the first. Rows 31 to 33 cover the start of the item area, so an
    // item appearing on the page meant for totals alone would be caught.
    const auto area = [](const Placed& p) {
        return p.page >= 2 &&
               (p.row == 4 || (p.row >= 31 && p.row <= 33) || p.row == 52 || p.row == 53 || p.row == 60 || p.row >= 77);
    };
    EXPECT_EQ(sorted(only(lines, area)), sorted(goldenLines(QStringLiteral("durmanto_40.txt"))));
}

// One customer variant. Without a registration the date is not used and stays a null QDate;
// several variants name the same golden file when their printed fields must be equal.
struct CustomerCase {
    const char* name;
    const char* personType;
    const char* suframa;  // null: no registration
    QDate validUntil;
    const char* golden;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CustomerCase. Failure messages then show the name instead of raw bytes.
void PrintTo(const CustomerCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds the parameter to the ordinary fixture, so every customer variant gets its own set-up and
// database state.
class DurmantoCustomerTest : public DurmantoTest, public ::testing::WithParamInterface<CustomerCase> {};

// Document number, state registration, gross weight and the ICMS rate of a
// product row, by customer type and free-trade-zone validity (issue date 05/03/2026).
TEST_P(DurmantoCustomerTest, CustomerFields)
{
    const CustomerCase& c = GetParam();
    db.exec(QStringLiteral("UPDATE TAVRO_FIN.CLIENTE SET TIPO_PESSOA = '%1' WHERE CODIGO_CLIENTE = 10")
                .arg(QLatin1String(c.personType)));
    // Null leaves the customer's registration columns as the fixture made them.
    if (c.suframa) {
        db.exec(QStringLiteral("UPDATE TAVRO_FIN.CLIENTE SET SUFRAMA = '%1' WHERE CODIGO_CLIENTE = 10")
                    .arg(QLatin1String(c.suframa)));
        // The date is written as day/month/year to match the mask given to TO_DATE; changing one
        // without the other would swap or reject dates.
        db.exec(QStringLiteral("UPDATE TAVRO_FIN.CLIENTE SET DATA_VALIDADE_SUFRAMA = TO_DATE('%1', 'DD/MM/YYYY')"
                               " WHERE CODIGO_CLIENTE = 10")
                    .arg(c.validUntil.toString(QStringLiteral("dd/MM/yyyy"))));
    }
    db.insertInvoice(1, 530);
    db.insertItem(1, 1, 1, 10, 12.5);

    const QStringList lines = print(ImpressaoNotaEspelhoDurmanto, {1});
    // Four single cells, one for each field under test. The last one lies on row 32, the first
    // item row.
    const auto area = [](const Placed& p) {
        return (p.row == 15 && p.column == 110) || (p.row == 20 && p.column == 115) ||
               (p.row == 72 && p.column == 90) || (p.row == 32 && p.column == 160);
    };
    EXPECT_EQ(sorted(only(lines, area)), sorted(goldenLines(QString::fromLatin1(c.golden))));
}

// The dates stand around the issue day: a registration that ended the day before prints the same
// as none, and one that ends on the very day still counts. The lambda turns each name into the
// test's suffix, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Customers, DurmantoCustomerTest,
                         ::testing::Values(CustomerCase{"LegalPerson", "J", nullptr, {}, "durmanto_cliente_j.txt"},
                                           CustomerCase{"Foreign", "E", nullptr, {}, "durmanto_cliente_e.txt"},
                                           CustomerCase{"FreeZoneExpiredBeforeIssue", "J", "200123456",
                                                        QDate(2026, 3, 4), "durmanto_cliente_j.txt"},
                                           CustomerCase{"FreeZoneValidOnIssueDay", "J", "200123456", QDate(2026, 3, 5),
                                                        "durmanto_suframa.txt"},
                                           CustomerCase{"FreeZoneValidAfterIssue", "J", "200123456", QDate(2027, 1, 31),
                                                        "durmanto_suframa.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DurmantoTest, NineClassificationsListEightAndAdvanceTheRow)
{
    // Nine classifications, each tied to its own product, against a list with room for eight.
    for (int n = 1; n <= 9; ++n)
        classification(n);
    db.insertInvoice(1, 550);
    uniformItems(1, 9);

    const QStringList lines = print(ImpressaoNotaEspelhoDurmanto, {1});
    // The statement does not sort: which eight are listed is the database's
    // choice, but they fill rows 77-84, one each, and the ninth prints nothing.
    const QStringList listed = only(lines, [](const Placed& p) { return p.row >= 77 && p.row <= 88; });
    ASSERT_EQ(listed.size(), 8) << listed.join(u'\n').toStdString();
    QSet<QString> texts;
    for (int i = 0; i < listed.size(); ++i) {
        // Page 1, column 2, and one row for each step. The line is searched for by this prefix,
        // since the dump's own order is not relied on.
        const QString prefix = QStringLiteral("1|%1|2|0|").arg(77 + i);
        const auto line =
            std::find_if(listed.begin(), listed.end(), [&](const QString& l) { return l.startsWith(prefix); });
        // Stops before the iterator is used when a row is empty.
        ASSERT_NE(line, listed.end()) << "nothing on row " << 77 + i;
        const QString text = line->mid(prefix.size());
        // The back reference ties code and number together: C3-19053103 matches, C3-19053104 does
        // not.
        static const QRegularExpression form(QStringLiteral("^C([1-9])-1905310\\1$"));
        EXPECT_TRUE(form.match(text).hasMatch()) << text.toStdString();
        texts.insert(text);
    }
    // A set keeps equal texts once, so eight entries mean that no classification was listed twice.
    EXPECT_EQ(texts.size(), 8);
}

TEST_F(DurmantoTest, TwoInvoicesEachStartWithTheCompanyBlock)
{
    // Keys in the opposite order of the numbers: pages follow the numbers.
    db.insertInvoice(1, 602);
    db.insertInvoice(2, 601);
    // Different products and prices, so the item on row 32 tells which invoice a page belongs to.
    // By number, 601 (key 2) must come on page 1.
    db.insertItem(1, 1, 1, 10, 12.5);
    db.insertItem(2, 1, 2, 20, 7.25);

    const QStringList lines = print(ImpressaoNotaEspelhoDurmanto, {1, 2});
    // Rows 1 to 8 hold the company block. Lines on a page beyond the second are let through so
    // that a surplus page breaks the comparison.
    const auto area = [](const Placed& p) { return p.row <= 8 || p.row == 32 || p.page > 2; };
    EXPECT_EQ(sorted(only(lines, area)), sorted(goldenLines(QStringLiteral("durmanto_duas_notas.txt"))));
}

}  // namespace
}  // namespace tavro::test::layouts
