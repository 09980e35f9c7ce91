// Quenalo pages against golden dumps read off the layout's tables by hand.
// Each test builds its invoices, picks them under CLAUSULA_IN key 1, runs the
// layout routine on a window whose print dialog answers with a JSON dump file,
// and compares the dump, or the part of it a case is about.
#include <gtest/gtest.h>

#include "mirror_invoice/U_Impressao_Nota_Espelho_Quenalo.h"
#include "mirror_invoice/layout_print_fixture.h"
#include "platform/db/error.h"

namespace tavro::test::layouts {
namespace {

using tavro::mirror_invoice::ImpressaoNotaEspelhoQuenalo;

// Base of every suite here, the parameterized ones included. It fixes only the company name and
// offers one item helper; switches, totals and items are set by each test, so a test's numbers can
// be checked without leaving its body.
class QuenaloTest : public MirrorLayoutTest {
protected:
    void SetUp() override
    {
        MirrorLayoutTest::SetUp();
        company(QStringLiteral("QUENALO INDUSTRIA DE ALIMENTOS LTDA"));
    }

    // 10 x 12,50, 20 x 7,25 and 4 x 100,00 at ICMS 7, 12 and 18 percent.
    void threeItems(double key)
    {
        // The three lines come to 125, 145 and 400, together 670, which is the TOTAL_PRODUTOS the
        // caller puts on the invoice. The third item gets no update below and keeps the rate it is
        // inserted with.
        db.insertItem(key, 1, 1, 10, 12.5);
        db.insertItem(key, 2, 2, 20, 7.25);
        db.insertItem(key, 3, 3, 4, 100);
        // Rows are addressed by the fixed ids 101 and 102, so the rates land on the right items
        // when key is 1, the value its caller passes.
        db.exec(
            QStringLiteral("UPDATE TAVRO_VEN.ITEM_SAIDA_PRODUTO SET ALIQUOTA_ICMS = 7 WHERE SEQUENCIAL_PRODUTO = 101"));
        db.exec(QStringLiteral(
            "UPDATE TAVRO_VEN.ITEM_SAIDA_PRODUTO SET ALIQUOTA_ICMS = 12 WHERE SEQUENCIAL_PRODUTO = 102"));
    }
};

TEST_F(QuenaloTest, ThreeItemsWithObservationsSealAndFreightInTheSummary)
{
    // The third and fourth arguments are the base share and the freight switch, as TaxSummaryBlock
    // passes them. Share 0 with the switch on is the same pair as in the ByNatureLessFreight case.
    salesParameters(0, 1, 0, 1);
    // 400 characters in runs of 150, 150 and 100. The letter changes with each run, so the dump
    // shows which part of the text stands on which line.
    const QString body = QString(150, u'A') + QString(150, u'B') + QString(100, u'C');
    // The totals agree: 670 of products plus 30.5 of freight make 700.5. ESPECIE_VOLUMES holds
    // blanks only, which is neither null nor empty in the row.
    db.insertInvoice(1, 201,
                     {{"TOTAL_PRODUTOS", 670},
                      {"VALOR_TOTAL", 700.5},
                      {"FRETE", 30.5},
                      {"SELO_FISCAL", "SF-778"},
                      {"ESPECIE_VOLUMES", "   "},
                      {"OBSERVACOES_CORPO", body},
                      {"OBSERVACOES", "ENTREGAR PELA MANHA"}});
    threeItems(1);
    // The text has a CR LF break and blanks around its second line, so the golden pins how a break
    // and outer blanks come out.
    db.insertObservation(1, 1, 1, QStringLiteral("PEDIDO CONFERIDO\r\n  NA EXPEDICAO  "));

    // Both sides are sorted, so the order of the print calls does not matter. A text that is
    // missing, printed twice or moved still fails, because each dump line carries its position.
    EXPECT_EQ(sorted(print(ImpressaoNotaEspelhoQuenalo, {1})),
              sorted(goldenLines(QStringLiteral("quenalo_tres_itens.txt"))));
}

// Ten, eleven and thirteen items with a promotional discount, one invoice a
// page: the discount block and the observations move down with the items.
TEST_F(QuenaloTest, DiscountAndObservationRowsFollowTheItemCount)
{
    // Pairs of item count and invoice number. The key is the number less 300, so 301 to 303 become
    // keys 1 to 3.
    const std::vector<std::pair<int, double>> invoices = {{10, 301}, {11, 302}, {13, 303}};
    for (const auto& [items, number] : invoices) {
        const double key = number - 300;
        // The invoice total is 9.5 for each item of 10, five percent less than the products, in
        // step with the 5 given to insertDiscount. Ten items give 100 and 95.
        db.insertInvoice(key, number, {{"TOTAL_PRODUTOS", items * 10.0}, {"VALOR_TOTAL", items * 9.5}});
        for (int i = 1; i <= items; ++i)
            db.insertItem(key, i, i, 1, 10);
        // All three invoices are in the database at once, so the key is passed in both leading
        // arguments to keep their discount and observation rows apart.
        db.insertDiscount(key, int(key), "PR", 5);
        db.insertObservation(key, int(key), 1, QStringLiteral("OBSERVACAO DA NOTA %1").arg(number));
    }

    // The keys are handed over out of number order, while the items, discount and observation of
    // each invoice must still come out together.
    const QStringList lines = print(ImpressaoNotaEspelhoQuenalo, {3, 1, 2});
    // Two regions are compared: rows 35 to 42 from column 120 on, and column 9 from the top down
    // to row 45. Whatever else is printed at column 9 in those rows therefore belongs in the
    // golden file as well.
    const auto area = [](const Placed& p) {
        return (p.row >= 35 && p.row <= 42 && p.column >= 120) || (p.column == 9 && p.row <= 45);
    };
    EXPECT_EQ(sorted(only(lines, area)), sorted(goldenLines(QStringLiteral("quenalo_desconto.txt"))));
}

TEST_F(QuenaloTest, IpiColumnsAndSubstitutionOutsideSoap)
{
    salesParameters(1, 0, 0, 0);
    // The amounts add up: products 270 (125 + 145), IPI 27 and substitution tax 9 make 306.
    db.insertInvoice(1, 211,
                     {{"TOTAL_PRODUTOS", 270},
                      {"VALOR_TOTAL", 306},
                      {"VALOR_TOTAL_IPI", 27},
                      {"BASE_ICMS_SUBSTITUICAO", 50},
                      {"IMPOSTO_ICMS_SUBSTITUICAO", 9}});
    db.insertItem(1, 1, 1, 10, 12.5);
    db.insertItem(1, 2, 2, 20, 7.25);
    // Ten percent of each line: 12.5 on 125 here and 14.5 on 145 below, together the 27 of the
    // invoice.
    db.exec(QStringLiteral("UPDATE TAVRO_VEN.ITEM_SAIDA_PRODUTO SET ALIQUOTA_IPI = 10, VALOR_IPI = 12.5"
                           " WHERE SEQUENCIAL_PRODUTO = 101"));
    db.exec(QStringLiteral("UPDATE TAVRO_VEN.ITEM_SAIDA_PRODUTO SET ALIQUOTA_IPI = 10, VALOR_IPI = 14.5"
                           " WHERE SEQUENCIAL_PRODUTO = 102"));

    const QStringList lines = print(ImpressaoNotaEspelhoQuenalo, {1});
    // The two items take one row each from row 28. Row 45 is also compared by the SOAP test, which
    // fills the same substitution fields, so a change to that row has to be checked against both
    // goldens.
    const auto area = [](const Placed& p) { return (p.row >= 28 && p.row <= 29) || p.row == 45 || p.row == 47; };
    EXPECT_EQ(sorted(only(lines, area)), sorted(goldenLines(QStringLiteral("quenalo_ipi.txt"))));
}

// One variant of the tax summary. The test body is the same for all of them, so a new variant
// needs only a line in the list below and a golden file.
struct SummaryCase {
    const char* name;
    double baseShare;      // PERCENTUAL_BASE
    int freightOnInvoice;  // imprime_frete_nota
    int serosa;            // CATEGORIA_SEROSA of the order category
    const char* customerState;
    const char* freightType;  // the invoice's (and the grid's) TIPO_FRETE
    const char* golden;
};

// GoogleTest finds this overload by the argument's type and uses it in failure messages. Without
// it the struct would be shown as raw bytes, pointers included.
void PrintTo(const SummaryCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture does not derive from TestWithParam, so the parameter interface is added beside it.
class QuenaloSummaryTest : public QuenaloTest, public ::testing::WithParamInterface<SummaryCase> {};

// One item of 10 x 12,50 at 18 percent, freight 30: the block under row 57
// in each of its variants.
TEST_P(QuenaloSummaryTest, TaxSummaryBlock)
{
    const SummaryCase& c = GetParam();
    salesParameters(0, 0, c.baseShare, c.freightOnInvoice);
    // There is no WHERE clause, so the category of the order gets the value whichever it is.
    db.exec(QStringLiteral("UPDATE TAVRO_VEN.CATEGORIA_PEDIDO SET CATEGORIA_SEROSA = %1").arg(c.serosa));
    db.exec(QStringLiteral("UPDATE TAVRO_FIN.CLIENTE SET UF = '%1' WHERE CODIGO_CLIENTE = 10").arg(c.customerState));
    // The rate from SP to RJ is present in every variant, but only TransportOtherStateFob has its
    // customer in RJ. The SP variants thus run with a rate that does not fit their destination.
    db.insert("TAVRO_FIS", "ALIQUOTA_FRETE", {{"UF_ORIGEM", "SP"}, {"UF_DESTINO", "RJ"}, {"ALIQUOTA", 7}});
    // 10 x 12,50 is 125, and with 30 of freight the total is 155.
    db.insertInvoice(1, 221,
                     {{"TOTAL_PRODUTOS", 125}, {"VALOR_TOTAL", 155}, {"FRETE", 30}, {"TIPO_FRETE", c.freightType}});
    db.insertItem(1, 1, 1, 10, 12.5);

    const QStringList lines = print(ImpressaoNotaEspelhoQuenalo, {1});
    const auto area = [](const Placed& p) { return p.row >= 56 && p.row <= 61; };
    EXPECT_EQ(sorted(only(lines, area)), sorted(goldenLines(QString::fromLatin1(c.golden))));
}

// With share 0 the freight switch selects between two goldens; with share 20 the transport goldens
// need the switch on. The last two cases share one file, so a positive share without freight and a
// negative share with it must print the same in these rows.
INSTANTIATE_TEST_SUITE_P(
    Variants, QuenaloSummaryTest,
    ::testing::Values(SummaryCase{"ByNature", 0, 0, 0, "SP", "C", "quenalo_resumo_natureza.txt"},
                      SummaryCase{"ByNatureLessFreight", 0, 1, 0, "SP", "C", "quenalo_resumo_frete.txt"},
                      SummaryCase{"ByNatureSerosaKeepsAmounts", 0, 0, 1, "SP", "C", "quenalo_resumo_serosa.txt"},
                      SummaryCase{"TransportSameState", 20, 1, 0, "SP", "C", "quenalo_resumo_transporte.txt"},
                      SummaryCase{"TransportOtherStateFob", 20, 1, 0, "RJ", "F", "quenalo_resumo_transporte_uf.txt"},
                      SummaryCase{"PositiveShareWithoutFreight", 20, 0, 0, "SP", "C", "quenalo_resumo_vazio.txt"},
                      SummaryCase{"NegativeShare", -1, 1, 0, "SP", "C", "quenalo_resumo_vazio.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// A billing method and an invoice origin, with the description that tells which item statement
// ran.
struct ItemStatementCase {
    const char* name;
    const char* method;  // calculo_faturamento
    const char* origin;
    const char* description;  // what the first item row shows
};

void PrintTo(const ItemStatementCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuenaloItemStatementTest : public QuenaloTest, public ::testing::WithParamInterface<ItemStatementCase> {};

// Only the two billing methods swap the item statement by origin; any other
// keeps the statement the window's item query has (products here).
TEST_P(QuenaloItemStatementTest, ItemStatementFollowsMethodAndOrigin)
{
    const ItemStatementCase& c = GetParam();
    db.exec(QStringLiteral("UPDATE TAVRO.CONFIG_TAVRO SET CALCULO_FATURAMENTO = '%1'").arg(QLatin1String(c.method)));
    // The same invoice gets a product item and a service item below. Either statement therefore
    // finds exactly one row, and the printed description shows which of them was used.
    db.insertInvoice(1, 241, {{"ORIGEM", c.origin}});
    db.insertItem(1, 1, 1, 10, 12.5);
    db.insert("TAVRO_MAT", "ITEM_NOTA_SERVICO",
              {{"SEQUENCIAL_ITEM_NOTA_SERVICO", 1},
               {"SEQUENCIAL_NOTA_SAIDA", 1},
               {"CODIGO_PRODUTO", 9001},
               {"DESCRICAO", "SERVICO DE ARMAZENAGEM"},
               {"CODIGO_UNIDADE_MEDIDA", "UN"},
               {"CODIGO_SITUACAO_TRIBUTARIA", "090"},
               {"QUANTIDADE", 1},
               {"PESO", 0},
               {"VALOR_UNITARIO", 50},
               {"VALOR_TOTAL", 50}});

    const QStringList lines = print(ImpressaoNotaEspelhoQuenalo, {1});
    const auto descriptions = [](const Placed& p) { return p.row >= 28 && p.row <= 34 && p.column == 15; };
    // The whole list is compared, so a second description in the item rows fails too. The expected
    // line has row 28 and column 15 as its second and third fields.
    EXPECT_EQ(only(lines, descriptions), QStringList{QStringLiteral("1|28|15|0|") + QLatin1String(c.description)});
}

// The last two cases share origin P and differ only in the method, which shows that the origin
// alone does not swap the statement.
INSTANTIATE_TEST_SUITE_P(
    Methods, QuenaloItemStatementTest,
    ::testing::Values(ItemStatementCase{"MethodCOriginA", "METODO_C", "A", "PRODUTO TESTE 01"},
                      ItemStatementCase{"MethodFOtherOrigin", "METODO_F", "P", "SERVICO DE ARMAZENAGEM"},
                      ItemStatementCase{"OtherMethodKeepsTheStatement", "METODO_B", "P", "PRODUTO TESTE 01"}),
    [](const auto& info) { return std::string(info.param.name); });

// The discount block reads TOTAL_PRODUTOS of the item row; an item statement
// without it ends the call with the dataset's error and the job is discarded:
// no half-printed invoice reaches the output.
TEST_F(QuenaloTest, DiscountWithAnItemStatementLackingTotalProdutosFails)
{
    db.insertInvoice(1, 251);
    db.insertItem(1, 1, 1, 10, 12.5);
    db.insertDiscount(1, 1, "PR", 5);
    // The steps of a print run are spelled out here because the item statement has to be changed
    // after the window exists and before the layout runs.
    db.pick({1});
    window = std::make_unique<MirrorWindow>();
    TF_Espelho_Nota_Saida& form = *window->form;
    QString sql = form.Q_Item_Nota_MetodoC.sqlText();
    sql.replace(QStringLiteral("N.TOTAL_PRODUTOS, N.TIPO_FRETE"), QStringLiteral("N.TIPO_FRETE"));
    // If the statement's wording changes, the replace finds nothing and the field stays. The
    // assertion stops the test here, instead of letting it end later with a misleading "no error".
    ASSERT_FALSE(sql.contains(QStringLiteral("TOTAL_PRODUTOS")));
    form.Q_Item_Nota_MetodoC.setSql(sql);
    const QString path = dir.filePath(QStringLiteral("job.json"));
    tavro::ui::PrintTarget target;
    target.outputFile = path;
    // The answer is queued before the call, since the layout asks the print dialog while it runs.
    dialogs->printAnswers.push_back(target);

    try {
        ImpressaoNotaEspelhoQuenalo(window->variable);
        FAIL() << "no error";
    } catch (const tavro::db::DatabaseError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("TOTAL_PRODUTOS"), Qt::CaseInsensitive))
            << e.what();
    }
    // The job must be closed as well as absent from disk. The empty directory also rules out a
    // partial file left under another name.
    EXPECT_FALSE(form.RDprint.isOpen());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(QuenaloTest, OriginAWithSoapLineOfBusiness)
{
    // Called a second time, after SetUp, now with a line of business as well.
    company(QStringLiteral("QUENALO INDUSTRIA DE ALIMENTOS LTDA"), QStringLiteral("SOAP"));
    // 7.2 is 18 percent of 40, and 125 + 7.2 gives the total of 132.2.
    db.insertInvoice(1, 231,
                     {{"TOTAL_PRODUTOS", 125},
                      {"VALOR_TOTAL", 132.2},
                      {"BASE_ICMS_SUBSTITUICAO", 40},
                      {"IMPOSTO_ICMS_SUBSTITUICAO", 7.2}});
    db.insertItem(1, 1, 1, 10, 12.5);

    const QStringList lines = print(ImpressaoNotaEspelhoQuenalo, {1});
    // The area has no lower bound, so anything printed from row 62 on has to be in the golden
    // file.
    const auto area = [](const Placed& p) { return p.row == 45 || p.row >= 62; };
    EXPECT_EQ(sorted(only(lines, area)), sorted(goldenLines(QStringLiteral("quenalo_soap.txt"))));
}

}  // namespace
}  // namespace tavro::test::layouts
