// The library's statements against a hand-made host database, each checked
// for what it is there to show, with the same expectations on every engine.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cstdlib>
#include <map>
#include <memory>

#include "dbhelpers/clause_switching.h"
#include "host/host_db.h"
#include "platform/db/error.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

namespace tavro::host::testing {
namespace {

// One fixture database per engine, built on its first test and kept for the
// suite: the tests run in the same order on each, so they see the same state.
class Statements : public ::testing::TestWithParam<Engine> {
protected:
    // Builds the engine's database on first use and afterwards just points db_ at it. Whatever a
    // test changes is therefore seen by the tests after it, so they clean up their rows and put
    // settings back.
    void SetUp() override
    {
        if (GetParam() == Engine::PostgreSQL && tavro::db::testing::postgresServerUri().empty())
            GTEST_SKIP() << "TAVRO_TEST_PG not set";
        // operator[] creates an empty slot for an engine not seen before, and the null pointer in
        // it triggers the build below.
        auto& slot = dbs_[GetParam()];
        if (!slot) {
            slot = std::make_unique<HostDb>(GetParam());
            auto& driver = slot->connection().driver();
            // One transaction around the load saves a commit per statement and leaves the data
            // visible to other connections after the commit.
            driver.begin();
            loadFixture(slot->connection());
            driver.commit();
        }
        db_ = slot.get();
    }
    // Runs once after the last test of the suite, for all engines, so the databases are released
    // while the program is still running and not during static destruction.
    static void TearDownTestSuite() { dbs_.clear(); }
    HostDb& db() { return *db_; }

    // The main query as the screen sends it for the given filters.
    static QString mainQuery(bool byNumber, bool byCompany, bool byCustomer)
    {
        QString sql = statement("consulta_nota_saida");
        // The clauses are first all remarked out, so the result depends on the flags alone and not
        // on which clauses the stored statement has switched on.
        for (const char* tag : {"NOTA_SAIDA", "DATA_EMISSAO", "EMPRESA", "CODIGO_CLIENTE"})
            sql = dbhelpers::AlternaClausulas(sql, {tag}, false);
        // A search by number returns here, before the date clause is switched on; the company and
        // customer flags have no effect then.
        if (byNumber)
            return dbhelpers::AlternaClausulas(sql, {"NOTA_SAIDA"}, true);
        // Without a number the date range always applies, and company and customer narrow it
        // further.
        sql = dbhelpers::AlternaClausulas(sql, {"DATA_EMISSAO"}, true);
        if (byCompany)
            sql = dbhelpers::AlternaClausulas(sql, {"EMPRESA"}, true);
        if (byCustomer)
            sql = dbhelpers::AlternaClausulas(sql, {"CODIGO_CLIENTE"}, true);
        return sql;
    }

    // Binds all five parameters whatever clauses are active, because the select list uses them
    // too. Tests pass 0 for the ones that do not matter to them.
    static Bindings search(double nota, const QDateTime& from, const QDateTime& to, double empresa, double cliente)
    {
        return {{"NOTA_SAIDA", nota},
                {"DATA_INICIAL", from},
                {"DATA_FINAL", to},
                {"EMPRESA", empresa},
                {"CODIGO_CLIENTE", cliente}};
    }

    // Returns the first row whose column has the given text. Without a match it records a failure
    // and returns 0, so the caller carries on with row 0 and further failures may follow from the
    // first.
    static int rowOf(const Rows& rows, const QString& column, const QString& value)
    {
        for (int r = 0; r < rows.size(); ++r)
            if (rows.text(r, column) == value)
                return r;
        ADD_FAILURE() << "no row with " << column.toStdString() << " = " << value.toStdString();
        return 0;
    }

    // For results whose order is not part of the expectation. The sort is by text, so "11" comes
    // before "2".
    static QStringList sorted(QStringList l)
    {
        l.sort();
        return l;
    }

    // The UPDATE has no condition and its effect stays in the shared database, so tests that try
    // several methods set METODO_C again at the end.
    void setBillingMethod(const QString& method)
    {
        db().exec("UPDATE TAVRO.CONFIG_TAVRO SET CALCULO_FATURAMENTO = :m", {{"m", method}});
    }

    // Static, because a new fixture object is made for each test while the databases have to
    // outlast it. The map owns them.
    static std::map<Engine, std::unique_ptr<HostDb>> dbs_;
    // Borrowed from dbs_, and set in SetUp before a test body runs.
    HostDb* db_ = nullptr;
};

std::map<Engine, std::unique_ptr<HostDb>> Statements::dbs_;

INSTANTIATE_TEST_SUITE_P(Engines, Statements, TAVRO_ALL_ENGINES);

// --- invoice query screen -----------------------------------------------------------------

TEST_P(Statements, MainQueryListsTheCompanysFiscalBookInvoicesOfTheDays)
{
    // Start and end are the same day, which still has to return that day's invoices.
    const Rows rows = db().query(mainQuery(false, true, false), search(0, at(2025, 3, 10), at(2025, 3, 10), 1, 0));
    // Gift category (5005) and no category (5010) stay out; 5003 is company 2, 5001/2 another day.
    EXPECT_EQ(sorted(rows.texts("NOTA_SAIDA")), QStringList({"5001", "5002", "5004", "5006", "5007", "5008"}));
}

TEST_P(Statements, MainQuerySituationTextsAndCancellationColumns)
{
    // The company clause stays off here, because the denied invoice 5003 belongs to company 2 and
    // would otherwise be missing from the cases.
    const Rows rows = db().query(mainQuery(false, false, false), search(0, at(2025, 3, 10), at(2025, 3, 10), 0, 0));
    struct Case {
        const char* nota;
        const char* situacao;
        bool cancelled;
    } cases[] = {{"5001", "Devolvida", false},
                 {"5002", "Cancelada", true},
                 {"5003", "Denegada", true},
                 {"5004", "Gerada", false},
                 {"5006", "Impressa", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nota);
        const int r = rowOf(rows, "NOTA_SAIDA", c.nota);
        EXPECT_EQ(rows.text(r, "DESCRICAO_SITUACAO"), c.situacao);
        // The date must be null for invoices that are not cancelled, and the user must read as
        // empty; both follow the same flag.
        EXPECT_EQ(rows.at(r, "DATA_CANCELAMENTO").isValid(), c.cancelled);
        EXPECT_EQ(rows.text(r, "USUARIO_CANCELAMENTO").isEmpty(), !c.cancelled);
    }
    // 5001 has a cancellation user on file, but is not cancelled.
    EXPECT_EQ(rows.at(rowOf(rows, "NOTA_SAIDA", "5002"), "DATA_CANCELAMENTO").toDateTime(), at(2025, 3, 10, 15, 45));
    EXPECT_EQ(rows.text(rowOf(rows, "NOTA_SAIDA", "5002"), "USUARIO_CANCELAMENTO"), "MARIA");
}

TEST_P(Statements, MainQueryUnknownSituationHasNoText)
{
    const Rows rows = db().query(mainQuery(false, true, false), search(0, at(2025, 3, 20), at(2025, 3, 20), 3, 0));
    ASSERT_EQ(rows.size(), 1);
    // An unknown situation gives null, not an empty or default text, and the invoice itself is
    // still listed.
    EXPECT_FALSE(rows.at(0, "DESCRICAO_SITUACAO").isValid());
    EXPECT_FALSE(rows.at(0, "DATA_CANCELAMENTO").isValid());
    EXPECT_TRUE(rows.text(0, "USUARIO_CANCELAMENTO").isEmpty());
}

TEST_P(Statements, MainQueryJoinsEverythingAnInvoiceHas)
{
    // Invoice 5001 has an order, a load, a carrier, an agent and a driver, so one row exercises
    // the joins together. Many of the expected texts are assembled from a code and a name, with
    // the separators written exactly as the statement produces them.
    const Rows rows = db().query(mainQuery(false, true, false), search(0, at(2025, 3, 10), at(2025, 3, 10), 1, 0));
    const int r = rowOf(rows, "NOTA_SAIDA", "5001");
    EXPECT_EQ(rows.text(r, "LABEL_CLIENTE_FORNECEDOR"), "Cliente");
    EXPECT_EQ(rows.text(r, "RAZAO_CLIENTE_FORNECEDOR"), "100 - Mercado Bom Preço Ltda");
    EXPECT_EQ(rows.text(r, "ENDERECO_CLIENTE_FORNECEDOR"), "Rua das Flores 12");
    EXPECT_EQ(rows.text(r, "CIDADE_UF_CLIENTE_FORNECEDOR"), "Campinas - SP");
    EXPECT_EQ(rows.text(r, "NUMERO_PEDIDO"), "70001");
    EXPECT_EQ(rows.text(r, "SEQUENCIAL_ROMANEIO"), "900");
    EXPECT_EQ(rows.text(r, "RAZAO_SOCIAL_TRANSPORTADORA"), "7001 - Transportes Rápidos Ltda   (11) 3333-4444");
    EXPECT_EQ(rows.text(r, "PLACA_VEICULO"), "ABC1D23");  // the carrier has none: the load's
    EXPECT_EQ(rows.text(r, "AGENTE"), "5 - Carlos (19) 3222-1111");
    EXPECT_EQ(rows.text(r, "DESCRICAO_ESPECIE_COBRANCA"), "Boleto bancário");
    EXPECT_EQ(rows.text(r, "NATUREZA_OPERACAO"), "5.102 - Venda de mercadoria adquirida");
    // These three are the values that routines_test.cpp expects from the ICMS routines for invoice
    // 1, here read through the main query.
    EXPECT_DOUBLE_EQ(rows.number(r, "ALIQUOTA_ICMS"), 18);
    EXPECT_DOUBLE_EQ(rows.number(r, "BASE_ICMS"), 255);
    EXPECT_DOUBLE_EQ(rows.number(r, "IMPOSTO_ICMS"), 39.3);
    EXPECT_EQ(rows.text(r, "DESCRICAO_SETOR_ENTEGA"), "100 - Centro");
    EXPECT_EQ(rows.text(r, "DESCRICAO_MOTORISTA"), "300 - José Motorista  (11) 9999-0000");
}

TEST_P(Statements, MainQueryKeepsInvoicesWithoutOrderLoadOrCarrier)
{
    const Rows rows = db().query(mainQuery(false, true, false), search(0, at(2025, 3, 10), at(2025, 3, 10), 1, 0));
    // The invoice has to be found at all: a join that demanded an order, a load or a carrier would
    // drop it, and rowOf would report it missing.
    const int r = rowOf(rows, "NOTA_SAIDA", "5002");
    EXPECT_FALSE(rows.at(r, "NUMERO_PEDIDO").isValid());
    EXPECT_FALSE(rows.at(r, "SEQUENCIAL_ROMANEIO").isValid());
    EXPECT_FALSE(rows.at(r, "SEQUENCIAL_TRANSPORTADORA").isValid());
    // The combined texts are empty as a whole, with no separator left over from their missing
    // parts.
    EXPECT_TRUE(rows.text(r, "DESCRICAO_SETOR_ENTEGA").isEmpty());
    EXPECT_TRUE(rows.text(r, "DESCRICAO_MOTORISTA").isEmpty());
    EXPECT_DOUBLE_EQ(rows.number(r, "BASE_ICMS"), 0);  // no items
}

TEST_P(Statements, MainQueryShowsASupplierInvoice)
{
    // Company 2 has a single invoice on this day, so row 0 can be used directly below.
    const Rows rows = db().query(mainQuery(false, true, false), search(0, at(2025, 3, 10), at(2025, 3, 10), 2, 0));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.text(0, "NOTA_SAIDA"), "5003");
    EXPECT_EQ(rows.text(0, "LABEL_CLIENTE_FORNECEDOR"), "Fornecedor");
    EXPECT_EQ(rows.text(0, "RAZAO_CLIENTE_FORNECEDOR"), "500 - Indústria de Bebidas Sul S.A.");
    // Oracle's concatenation: the customer's empty city still yields " - ", which NVL keeps.
    EXPECT_EQ(rows.text(0, "CIDADE_UF_CLIENTE_FORNECEDOR"), " - ");
    EXPECT_EQ(rows.text(0, "ENDERECO_CLIENTE_FORNECEDOR"), "Rod. BR 116 km 5");
}

TEST_P(Statements, MainQueryByNumberIgnoresDatesAndCompany)
{
    // The dates in 2024 and company 7 do not fit the invoices expected here, so rows come back
    // just because those clauses are off.
    const Rows rows = db().query(mainQuery(true, false, false), search(5001, at(2024, 1, 1), at(2024, 1, 1), 7, 0));
    EXPECT_EQ(rows.texts("NOTA_SAIDA"), QStringList({"5001", "5001"}));
    // The number is not unique: 5001 belongs to the invoices with keys 1 and 9, and both are
    // returned.
    EXPECT_EQ(sorted(rows.texts("SEQUENCIAL_NOTA_SAIDA")), QStringList({"1", "9"}));
}

TEST_P(Statements, MainQueryByCustomer)
{
    // A range of a whole month, with company and customer applied together.
    const Rows rows = db().query(mainQuery(false, true, true), search(0, at(2025, 3, 1), at(2025, 3, 31), 1, 200));
    EXPECT_EQ(sorted(rows.texts("NOTA_SAIDA")), QStringList({"5006", "5008"}));
    // The parameters come back in the select list whatever clauses are on.
    EXPECT_DOUBLE_EQ(rows.number(0, "P_EMPRESA"), 1);
    EXPECT_EQ(rows.at(0, "P_DATA_INICIAL").toDateTime(), at(2025, 3, 1));
}

TEST_P(Statements, MainQueryWithEveryClauseRemarkedDeclaresOnlyTheSelectListParameters)
{
    QString sql = statement("consulta_nota_saida");
    for (const char* tag : {"NOTA_SAIDA", "DATA_EMISSAO", "EMPRESA", "CODIGO_CLIENTE"})
        sql = dbhelpers::AlternaClausulas(sql, {tag}, false);
    // Remarking a clause doubles the colon of its parameter, so ::EMPRESA inside the remark is no
    // longer taken for a parameter. The (R) in the marker shows the remarked state.
    ASSERT_TRUE(sql.contains("/*EMPRESA(R)        AND NOTA_SAIDA.CODIGO_EMPRESA           = ::EMPRESA EMPRESA(R)*/"));
    // Cuts the text from the first remarked clause on, to show that the clauses contribute no
    // parameters. The five found in the full text therefore come from the select list.
    const QString clauses = sql.mid(sql.indexOf("/*NOTA_SAIDA(R)"));
    EXPECT_TRUE(db().parameters(clauses).isEmpty());
    EXPECT_EQ(sorted(db().parameters(sql)),
              sorted({"NOTA_SAIDA", "DATA_INICIAL", "DATA_FINAL", "EMPRESA", "CODIGO_CLIENTE"}));
    // All nulls, nothing filtered but the fiscal book: every listed invoice of every company.
    const Rows rows = db().query(sql, {{"NOTA_SAIDA", QVariant()},
                                       {"DATA_INICIAL", QVariant()},
                                       {"DATA_FINAL", QVariant()},
                                       {"EMPRESA", QVariant()},
                                       {"CODIGO_CLIENTE", QVariant()}});
    // Of the keys 1 to 11, just 5 and 10 are missing. The order is that of sorted text.
    EXPECT_EQ(sorted(rows.texts("SEQUENCIAL_NOTA_SAIDA")), QStringList({"1", "11", "2", "3", "4", "6", "7", "8", "9"}));
}

TEST_P(Statements, MainQueryOpensEmptyWithAllClausesOnAndNullParameters)
{
    // The statement is used as stored, with its clauses on. Comparing with null is not true in
    // SQL, so no row qualifies.
    const Rows rows = db().query(statement("consulta_nota_saida"), {{"NOTA_SAIDA", QVariant()},
                                                                    {"DATA_INICIAL", QVariant()},
                                                                    {"DATA_FINAL", QVariant()},
                                                                    {"EMPRESA", QVariant()},
                                                                    {"CODIGO_CLIENTE", QVariant()}});
    EXPECT_EQ(rows.size(), 0);
    // Even without rows the columns have to be known. column() gives -1 for a name it does not
    // find, so a result of 0 or more means it is there.
    EXPECT_GE(rows.column("DESCRICAO_MOTORISTA"), 0);
}

TEST_P(Statements, Lookups)
{
    // The caller supplies the wildcard: "Seg%" matches the beginning of a name, "%Manaus%" any
    // position.
    const Rows empresas = db().query(statement("pesquisa_empresa"), {{"wordsearch", QString("Seg%")}});
    ASSERT_EQ(empresas.size(), 1);
    // The column names are the headings, accents included, so they are compared exactly and in
    // order.
    EXPECT_EQ(empresas.columns, QStringList({"Razão Social", "Código"}));
    EXPECT_EQ(empresas.text(0, "Código"), "2");
    const Rows clientes = db().query(statement("pesquisa_cliente"), {{"wordsearch", QString("%Manaus%")}});
    ASSERT_EQ(clientes.size(), 1);
    EXPECT_EQ(clientes.text(0, "Código"), "200");
    // LIKE compares case-sensitively, as the original server did.
    EXPECT_EQ(db().query(statement("pesquisa_cliente"), {{"wordsearch", QString("%manaus%")}}).size(), 0);
}

// --- invoice detail ---------------------------------------------------------------------------

TEST_P(Statements, DetailItemsSumPerProductAndFoldReturnsIn)
{
    const Rows rows = db().query(statement("detalhe_item_nota"), {{"sequencial_nota", 1.0}});
    ASSERT_GE(rows.size(), 10);
    // Discounts and the service are addressed from the end, so the checks on them do not depend on
    // how many product lines come first.
    const int last = rows.size() - 1;
    // Products ordered by unit description (Caixa, Quilograma, Unidade); the box
    // returned at its group's rate, not the sold one's, gets a line of its own.
    EXPECT_EQ(rows.texts("CODIGO_PRODUTO").mid(0, 4), QStringList({"1002", "1002", "2001", "1001"}));
    // The two lines of box 1002 may come in either order, so the sold one is found by its total of
    // 110 and the returned one is the other of rows 0 and 1.
    int soldBox = rowOf(rows, "VALOR_TOTAL_PRODUTO", "110");
    EXPECT_DOUBLE_EQ(rows.number(soldBox, "ALIQUOTA_ICMS"), 12);
    EXPECT_DOUBLE_EQ(rows.number(soldBox, "QTDE_ESTORNADA"), 0);
    EXPECT_EQ(rows.text(soldBox, "NOME_PRODUTO"), "(T18)*REFRIGERANTE COLA   CX 12X2L");
    EXPECT_EQ(rows.text(soldBox, "CLASSIFICACAO_FISCAL"), "2202.10.00");
    const int returnedBox = soldBox == 0 ? 1 : 0;
    EXPECT_DOUBLE_EQ(rows.number(returnedBox, "ALIQUOTA_ICMS"), 18);
    EXPECT_DOUBLE_EQ(rows.number(returnedBox, "QUANTIDADE"), 0);
    EXPECT_DOUBLE_EQ(rows.number(returnedBox, "QTDE_ESTORNADA"), 1);
    // By weight: 2.5 kg x 40.00.
    EXPECT_DOUBLE_EQ(rows.number(2, "VALOR_TOTAL_PRODUTO"), 100);
    EXPECT_EQ(rows.text(2, "NOME_PRODUTO"), "(T18) QUEIJO MUSSARELA   KG");
    // Sold and returned at the same rate: one line with both quantities; 10 % off 50.00.
    EXPECT_DOUBLE_EQ(rows.number(3, "QUANTIDADE"), 10);
    EXPECT_DOUBLE_EQ(rows.number(3, "QTDE_ESTORNADA"), 2);
    // With the 110 and the 100 above, this 45 makes up the 255 that the main query reports as the
    // ICMS base of the invoice.
    EXPECT_DOUBLE_EQ(rows.number(3, "VALOR_TOTAL_PRODUTO"), 45);
    // Then the discounts, then the service, at the end.
    EXPECT_EQ(rows.texts("NOME_PRODUTO").mid(last - 5, 5),
              QStringList(
                  {"Desconto Promocional", "Desconto Especial", "Desconto Concedido", "Desconto Promocional **", ""}));
    // On a discount line the unit value holds the percentage and the total holds the amount: 5 %
    // of 255 is 12.75.
    EXPECT_DOUBLE_EQ(rows.number(last - 5, "VALOR_UNITARIO"), 5);
    EXPECT_DOUBLE_EQ(rows.number(last - 5, "VALOR_TOTAL_PRODUTO"), 12.75);
    EXPECT_DOUBLE_EQ(rows.number(last - 3, "VALOR_UNITARIO"), 0);  // no percentage on file
    EXPECT_EQ(rows.text(last, "NOME_PRODUTO"), "Montagem de expositor");
    EXPECT_DOUBLE_EQ(rows.number(last, "VALOR_TOTAL_PRODUTO"), 40);
}

// The free-zone branch is an aggregate without GROUP BY, which on any engine
// yields one row of nulls when nothing qualifies ("Desconto de % (Art. 84 ...)").
// The statements carry "having count(*) > 0" on that branch so no line appears;
// when every condition holds the discount line is there.
TEST_P(Statements, FreeZoneDiscountLineOnlyWhenEveryConditionHolds)
{
    // The 7 in the text also appears as the line's percentage, so changing the rate in the fixture
    // means changing this text too.
    const QString freeZoneLine = "Desconto de 7% (Art. 84 do anexo I do RICMS)";
    for (const char* name : {"detalhe_item_nota", "impressao_item_nota"}) {
        SCOPED_TRACE(name);
        const Rows valid = db().query(statement(name), {{"sequencial_nota", 6.0}});
        // Exactly two lines are expected, the product and its discount.
        ASSERT_EQ(valid.size(), 2);
        const int r = rowOf(valid, "NOME_PRODUTO", freeZoneLine);
        EXPECT_DOUBLE_EQ(valid.number(r, "VALOR_UNITARIO"), 7);
        // An amount of 7 at 7 % corresponds to a base of 100.
        EXPECT_DOUBLE_EQ(valid.number(r, "VALOR_TOTAL_PRODUTO"), 7);
        EXPECT_FALSE(valid.at(r, "CODIGO_PRODUTO").isValid());
        // Registration expired before the issue date; category not flagged for the free zone.
        for (double nota : {7.0, 8.0}) {
            // Comparing the whole list of product codes also rules out an additional line without
            // a code, which is how a discount line would show.
            const Rows rows = db().query(statement(name), {{"sequencial_nota", nota}});
            EXPECT_EQ(rows.texts("CODIGO_PRODUTO"), QStringList({"1001"})) << "invoice " << nota;
        }
    }
    // Invoice 1 has ten lines in the detail and nine in the print-out, since the print-out has no
    // separate line for the returned box.
    EXPECT_EQ(db().query(statement("detalhe_item_nota"), {{"sequencial_nota", 1.0}}).size(), 10);
    EXPECT_EQ(db().query(statement("impressao_item_nota"), {{"sequencial_nota", 1.0}}).size(), 9);
}

TEST_P(Statements, ReceivablesFollowTheBillingMethod)
{
    // The keys stay the same and just the configured method changes. METODO_D lists every title
    // that either of the others lists. The lists are compared unsorted, so the order of the titles
    // is checked as well.
    struct Case {
        const char* method;
        QStringList titles;
    } cases[] = {{"METODO_D", {"AD1", "5001-1", "5001-2", "5001-3", "9999-1"}},
                 {"METODO_B", {"5001-1", "5001-2", "5001-3"}},
                 {"METODO_C", {"5001-1", "5001-2", "9999-1"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        setBillingMethod(c.method);
        const Rows rows =
            db().query(statement("detalhe_titulo"), {{"sequencial_pedido", 1.0}, {"sequencial_nota_saida", 1.0}});
        EXPECT_EQ(rows.texts("NUMERO_TITULO"), c.titles);
    }
    // Puts back the method that later tests on the same database expect.
    setBillingMethod("METODO_C");
}

TEST_P(Statements, ReceivableAmountsAndLatestRemittance)
{
    // Set here too, so the test does not depend on which one ran before it.
    setBillingMethod("METODO_C");
    const Rows rows =
        db().query(statement("detalhe_titulo"), {{"sequencial_pedido", 1.0}, {"sequencial_nota_saida", 1.0}});
    ASSERT_EQ(rows.size(), 3);
    // The first title splits 100 into 60 open and 40 received, as the amount routines do for key 1
    // in routines_test.cpp.
    EXPECT_DOUBLE_EQ(rows.number(0, "VALOR_ABERTO"), 60);
    EXPECT_DOUBLE_EQ(rows.number(0, "VALOR_RECEBIDO"), 40);
    EXPECT_EQ(rows.text(0, "NUMERO_REMESSA"), "42");
    EXPECT_EQ(rows.at(0, "DATA_ENVIO_REMESSA").toDateTime(), at(2025, 3, 19, 18));
    EXPECT_EQ(rows.text(0, "CODIGO_ESPECIE"), "DP");
    EXPECT_EQ(rows.text(0, "DESCRICAO_ESPECIE_COBRANCA"), "Boleto bancário");
    // The second title has neither a remittance nor a collection type, and it must still be
    // listed, with nulls in those columns.
    EXPECT_FALSE(rows.at(1, "NUMERO_REMESSA").isValid());
    EXPECT_FALSE(rows.at(1, "DESCRICAO_ESPECIE_COBRANCA").isValid());
    EXPECT_DOUBLE_EQ(rows.number(1, "VALOR_ABERTO"), 100);
    // An invoice without an order has no receivables.
    EXPECT_EQ(
        db().query(statement("detalhe_titulo"), {{"sequencial_pedido", QVariant()}, {"sequencial_nota_saida", 2.0}})
            .size(),
        0);
}

// --- print-out ------------------------------------------------------------------------------

TEST_P(Statements, PrintOutHeader)
{
    // The print-out words things differently from the main query: the label ends in " :" and the
    // customer's name comes without its code.
    const Rows customer = db().query(statement("impressao_nota_saida"), {{"sequencial_nota_saida", 1.0}});
    ASSERT_EQ(customer.size(), 1);
    EXPECT_EQ(customer.text(0, "LABEL_CLIENTE_FORNECEDOR"), "Cliente :");
    EXPECT_EQ(customer.text(0, "RAZAO_CLIENTE_FORNECEDOR"), "Mercado Bom Preço Ltda");
    EXPECT_EQ(customer.text(0, "CIDADE_UF_TRANSPORTADORA"), "Campinas - SP");
    EXPECT_EQ(customer.text(0, "DESCRICAO_MOTORISTA"), "300 - José Motorista");
    EXPECT_DOUBLE_EQ(customer.number(0, "IMPOSTO_ICMS"), 39.3);
    const Rows supplier = db().query(statement("impressao_nota_saida"), {{"sequencial_nota_saida", 3.0}});
    ASSERT_EQ(supplier.size(), 1);
    EXPECT_EQ(supplier.text(0, "LABEL_CLIENTE_FORNECEDOR"), "Fornecedor :");
    EXPECT_EQ(supplier.text(0, "AGENTE"), " -  ");  // Oracle: null concatenates as empty
}

TEST_P(Statements, PrintOutReceivablesAreThoseNumberedAsTheInvoiceWhateverTheMethod)
{
    // METODO_D and METODO_C give different lists in the detail, so equal results here show that
    // the print-out does not follow the setting.
    for (const char* method : {"METODO_D", "METODO_C"}) {
        setBillingMethod(method);
        const Rows rows =
            db().query(statement("impressao_titulo"), {{"sequencial_pedido", 1.0}, {"sequencial_nota_saida", 1.0}});
        EXPECT_EQ(rows.texts("NUMERO_TITULO"), QStringList({"5001-1", "5001-2", "5001-3"})) << method;
    }
    setBillingMethod("METODO_C");
}

TEST_P(Statements, PrintOutItemsOneByOneThenDiscountsThenServices)
{
    const Rows rows = db().query(statement("impressao_item_nota"), {{"sequencial_nota", 1.0}});
    ASSERT_GE(rows.size(), 9);
    const int last = rows.size() - 1;
    EXPECT_EQ(rows.texts("CODIGO_PRODUTO").mid(0, 3), QStringList({"1002", "2001", "1001"}));
    // -1 means the column does not exist: the print-out has no returned quantity, unlike the
    // detail.
    EXPECT_EQ(rows.column("QTDE_ESTORNADA"), -1);
    // The same layout from the end as in the detail: the first discount is five rows before the
    // service in the last row.
    EXPECT_EQ(rows.text(last - 5, "NOME_PRODUTO"), "Desconto Promocional");
    EXPECT_EQ(rows.text(last, "NOME_PRODUTO"), "Montagem de expositor");
}

// --- occurrence report ------------------------------------------------------------------------

TEST_P(Statements, OccurrenceReportTypes)
{
    const Rows rows = db().query(statement("boletim_ocorrencia"), {{"SEQUENCIAL_NOTA_SAIDA", 1.0}});
    // The discount is a QVariant so that null and zero can be told apart: ZZ expects null, CA
    // expects 0. ZZ and FO share one description although their types differ.
    struct Case {
        const char* tipo;
        const char* descricao;
        QVariant desconto;
        double acrescimo;
        const char* estoque;
    } cases[] = {{"ZZ", "ALTERAÇÃO FORMA PGTO", QVariant(), 0, "ESTOQUE ATUALIZADO"},
                 {"PA", "DEVOLUÇÃO PARCIAL", 21.0, 22, "ESTOQUE ATUALIZADO"},
                 {"TR", "TROCA MERCADORIA", 31.0, 32, "ESTOQUE ATUALIZADO"},
                 {"CA", "CANHOTO", 0.0, 0, "ESTOQUE ATUALIZADO"},
                 {"FO", "ALTERAÇÃO FORMA PGTO", 51.0, 52, "ESTOQUE ATUALIZADO"},
                 {"ES", "ESTORNO NF", 300.0, 0, "NÃO ATUALIZADO"}};
    // Must hold before the loop, which pairs row r with case r and so depends on both the number
    // and the order of the rows.
    ASSERT_EQ(rows.size(), 6);  // in order of load
    for (int r = 0; r < 6; ++r) {
        const Case& c = cases[r];
        SCOPED_TRACE(c.tipo);
        EXPECT_EQ(rows.text(r, "TIPO"), c.tipo);
        EXPECT_EQ(rows.text(r, "DESCRICAO_TIPO"), c.descricao);
        EXPECT_EQ(rows.at(r, "VALOR_DESCONTO").isValid(), c.desconto.isValid());
        // The value is compared just where one is expected, because converting a null to a number
        // would give 0 and hide the difference.
        if (c.desconto.isValid()) {
            EXPECT_DOUBLE_EQ(rows.number(r, "VALOR_DESCONTO"), c.desconto.toDouble());
        }
        EXPECT_DOUBLE_EQ(rows.number(r, "VALOR_ACRESCIMO"), c.acrescimo);
        EXPECT_EQ(rows.text(r, "DESCRICAO_ESTOQUE_ATUALIZADO"), c.estoque);
    }
    EXPECT_EQ(rows.text(5, "DOCUMENTO"), "BO1");
    EXPECT_EQ(rows.text(5, "OBSERVACAO"), "estorno");
    EXPECT_EQ(rows.text(5, "DESCRICAO_HISTORICO"), "Cliente recusou");
    // An invoice without occurrences gives an empty result, not a row of nulls.
    EXPECT_EQ(db().query(statement("boletim_ocorrencia"), {{"SEQUENCIAL_NOTA_SAIDA", 2.0}}).size(), 0);
}

// --- session, helpers, errors, mirror-invoice statements ----------------------------------------

TEST_P(Statements, SessionParametersAreReadInOrderAndConsumed)
{
    const QString insert = "INSERT INTO tavro.tavro_session (NAME, C_VALUE, N_VALUE) VALUES (:n, :c, :v)";
    // The row with N_VALUE 2 is inserted before the one with 1, so the expected order cannot come
    // from the order of insertion.
    db().exec(insert, {{"n", QString("*BDE*USER NAME")}, {"c", QString("vendas")}, {"v", 2.0}});
    db().exec(insert, {{"n", QString("*BDE*LANGUAGE")}, {"c", QString("2")}, {"v", 1.0}});
    // Has the marker in the middle of the name instead of at its start. It must neither be read
    // with the parameters nor be deleted by sessao_apaga.
    db().exec(insert, {{"n", QString("X*BDE*MIDDLE")}, {"c", QString("no")}, {"v", 0.0}});
    const Rows rows = db().query(statement("sessao_parametros"));
    EXPECT_EQ(rows.texts("NAME"), QStringList({"*BDE*LANGUAGE", "*BDE*USER NAME"}));
    EXPECT_EQ(rows.texts("C_VALUE"), QStringList({"2", "vendas"}));
    db().exec(statement("sessao_apaga"));
    EXPECT_EQ(db().query("select name from tavro.tavro_session").texts("NAME"), QStringList({"X*BDE*MIDDLE"}));
    // Clears the remaining row for later tests, in Oracle's short form without FROM.
    db().exec("delete tavro.tavro_session");
}

TEST_P(Statements, RoleNeedsTheInstallationPassword)
{
    ::unsetenv("TAVRO_ROLE_PASSWORD");
    // The password travels as a bound parameter and is not part of the statement's text.
    const QString setRole = "SET ROLE TAVRO_USER IDENTIFIED BY :pwd";
    EXPECT_NO_THROW(db().exec(setRole, {{"pwd", QString("tavro")}}));
    try {
        db().exec(setRole, {{"pwd", QString("adivinha")}});
        ADD_FAILURE() << "a wrong role password was accepted";
    } catch (const tavro::db::DatabaseError& e) {
        // The refusal must name the role, so the cause can be recognised, but must not repeat the
        // password that was tried.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("TAVRO_USER")) << e.what();
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains("adivinha")) << e.what();
    }
}

TEST_P(Statements, QueryHelpers)
{
    EXPECT_EQ(db().query(statement("nome_empresa"), {{"empresa", 1.0}}).text(0, "NOME"), "Empresa Única Ltda");
    EXPECT_EQ(db().query(statement("ramo_atividade"), {{"CODIGO_EMPRESA", 1.0}}).text(0, "RAMO_ATIVIDADE"),
              "Atacado de alimentos");
    EXPECT_EQ(db().query("SELECT ENTRADA_DEVOLUCAO FROM TAVRO.CONFIG_TAVRO").text(0, "ENTRADA_DEVOLUCAO"), "BO");
    // The customer code is bound as text under the parameter name "1", and the column is then read
    // by the mixed-case name used in the statement.
    EXPECT_EQ(
        db().query("SELECT Razao_Social FROM TAVRO_FIN.CLIENTE WHERE Codigo_Cliente = :1", {{"1", QString("300")}})
            .text(0, "Razao_Social"),
        "Armazém Parintins");

    // The company is session state that logotipo_empresa reads without a parameter. Company 2 has
    // no logo and company 1 has one, so switching shows that the statement follows the session.
    db().exec(statement("set_empresa"), {{"empresa", 2.0}});
    EXPECT_DOUBLE_EQ(db().query(statement("empresa_atual")).number(0, "EMPRESA"), 2);
    EXPECT_FALSE(db().query(statement("logotipo_empresa")).at(0, "LOGOTIPO").isValid());
    db().exec(statement("set_empresa"), {{"empresa", 1.0}});
    // The length is given explicitly because this is binary data, not text. The call before it
    // leaves the session on company 1 for the tests that follow.
    EXPECT_EQ(db().query(statement("logotipo_empresa")).at(0, "LOGOTIPO").toByteArray(), QByteArray("BM\x01\x02", 4));

    const Rows rights = db().query(statement("direitos"));
    // The column order is checked as well as the names.
    EXPECT_EQ(rights.columns, QStringList({"NO_INSERT", "NO_UPDATE", "NO_DELETE"}));
    for (const char* c : {"NO_INSERT", "NO_UPDATE", "NO_DELETE"})
        EXPECT_DOUBLE_EQ(rights.number(0, c), 0);

    db().exec(statement("set_nls"));
    const QDateTime now = db().query(statement("data_hora_servidor")).at(0, "Data").toDateTime();
    EXPECT_TRUE(now.isValid());
    // The server time is expected in whole seconds, as Oracle's DATE type stores it.
    EXPECT_EQ(now.time().msec(), 0);
}

TEST_P(Statements, ErrorWordingComesFromTheDatabase)
{
    // The wording is fetched through a statement on each engine. The ORA-20001 case loses its code
    // and also the ORA-06512 line that follows it, and a text without a known pattern comes back
    // as it was.
    struct Case {
        const char* raw;
        const char* shown;
    } cases[] = {{"ORA-00001: unique constraint (TAVRO_FIN.PK_CLIENTE) violated",
                  "Registro já cadastrado. Verifique os dados informados."},
                 {"ORA-20001: Cliente bloqueado por falta de pagamento\nORA-06512: at line 12",
                  "Cliente bloqueado por falta de pagamento"},
                 {"Extensão de arquivo não suportada!", "Extensão de arquivo não suportada!"}};
    for (const Case& c : cases)
        EXPECT_EQ(db().query(statement("mensagem_erro"), {{"1", QString::fromUtf8(c.raw)}}).text(0, "mensagem"),
                  QString::fromUtf8(c.shown));
}

TEST_P(Statements, AccountingInconsistenciesAreRecordedAndCleared)
{
    // This call notes the inconsistency, and the next statement writes what has been noted to the
    // table. The text of 300 characters is longer than DESCRICAO holds.
    db().exec("BEGIN TAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, :d, 10, 'NF', '5001', :t); END;",
              {{"d", at(2025, 3, 10)}, {"t", QString(300, QChar('x'))}});
    db().exec(statement("grava_inconsistencia"));
    const Rows rows = db().query(statement("inconsistencia"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.text(0, "DOCUMENTO"), "5001");
    // DESCRICAO keeps the first part up to 250 characters, while DESCRICAO_ERRO keeps all 300.
    EXPECT_EQ(rows.text(0, "DESCRICAO").size(), 250);
    EXPECT_EQ(rows.text(0, "DESCRICAO_ERRO").size(), 300);
    // Clears both the table and the notes. The empty result right after shows the first, and the
    // repeated grava_inconsistencia, which writes nothing, shows the second.
    db().exec(statement("zera_inconsistencia"));
    EXPECT_EQ(db().query(statement("inconsistencia")).size(), 0);
    db().exec(statement("grava_inconsistencia"));  // nothing noted any more
    EXPECT_EQ(db().query(statement("inconsistencia")).size(), 0);
}

TEST_P(Statements, MirrorInvoiceStatements)
{
    // The table found here is passed on to both price queries below.
    const double table = db().query(statement("tabela_pauta")).number(0, "tabela_pauta");
    EXPECT_DOUBLE_EQ(table, 2);
    const Rows price =
        db().query(statement("preco_pauta"), {{"sequencial_produto", 11.0}, {"sequencial_tabela_preco", table}});
    ASSERT_EQ(price.size(), 1);
    EXPECT_DOUBLE_EQ(price.number(0, "preco"), 6.5);
    // A product without a price in the table gives no row, which a caller has to tell apart from a
    // price of zero.
    EXPECT_EQ(
        db().query(statement("preco_pauta"), {{"sequencial_produto", 12.0}, {"sequencial_tabela_preco", table}}).size(),
        0);
    EXPECT_EQ(db().query(statement("motorista"), {{"SEQUENCIAL_ROMANEIO", 900.0}}).text(0, "NOME_MOTORISTA"),
              "José Motorista");

    // The picked invoices restrict the host's header statement, sorted by number.
    const QString insert = "INSERT INTO TAVRO.CLAUSULA_IN (NUMERO, CHAVE) VALUES (:n, :c)";
    // Two selections are stored side by side: invoices 9 and 2 under CHAVE 1, and invoice 4 under
    // CHAVE 2. Just the first selection must come back.
    for (auto [numero, chave] : {std::pair{9.0, 1.0}, {2.0, 1.0}, {4.0, 2.0}})
        db().exec(insert, {{"n", numero}, {"c", chave}});
    // Ends in a WHERE condition and a line break, so the stored fragment can be appended as a
    // further restriction.
    const QString header = "SELECT NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA.NOTA_SAIDA\r\n"
                           "  FROM TAVRO_MAT.NOTA_SAIDA NOTA_SAIDA\r\n WHERE NOTA_SAIDA.SITUACAO IS NOT NULL\r\n";
    const Rows picked = db().query(header + statement("selecao_clausula_in"));
    // Key 9 comes first because the sort is by invoice number and not by key; it carries the
    // number 5001.
    EXPECT_EQ(picked.texts("SEQUENCIAL_NOTA_SAIDA"), QStringList({"9", "2"}));
    // The table belongs to the connection, which stays open for the whole suite, so the rows have
    // to be removed here.
    db().exec("DELETE FROM TAVRO.CLAUSULA_IN");
}

TEST_P(Statements, ConnectionPrivateTablesAreNotShared)
{
    db().exec("INSERT INTO TAVRO.CLAUSULA_IN (NUMERO, CHAVE) VALUES (1, 1)");
    // A second connection to the same database within the same session object, opened under its
    // own name so that queries can address it.
    tavro::db::Database other(db().session(), "Outro");
    other.setParams({"DATABASE NAME=" + db().path()});
    other.open();
    tavro::db::Query q("Outro", db().session());
    q.setSql("SELECT COUNT(*) N FROM TAVRO.CLAUSULA_IN");
    q.open();
    // The row inserted on the first connection must not be visible here.
    EXPECT_DOUBLE_EQ(q.fieldByName("N").asFloat(), 0);
    q.close();
    // Each connection has its own current company too.
    tavro::db::Query set("Outro", db().session());
    set.setSql(statement("set_empresa"));
    set.paramByName("empresa").setFloat(2);
    set.execSql();
    // Set after the other connection has chosen company 2. If the value were shared, the reading
    // on the other connection would now give 1.
    db().exec(statement("set_empresa"), {{"empresa", 1.0}});
    q.setSql(statement("empresa_atual"));
    q.open();
    EXPECT_DOUBLE_EQ(q.fieldByName("EMPRESA").asFloat(), 2);
    q.close();
    EXPECT_DOUBLE_EQ(db().query(statement("empresa_atual")).number(0, "EMPRESA"), 1);
    other.close();
    // Using and closing the other connection must leave the first one's row in place.
    EXPECT_DOUBLE_EQ(db().query("SELECT COUNT(*) N FROM TAVRO.CLAUSULA_IN").number(0, "N"), 1);
    db().exec("DELETE FROM TAVRO.CLAUSULA_IN");
}

}  // namespace
}  // namespace tavro::host::testing
