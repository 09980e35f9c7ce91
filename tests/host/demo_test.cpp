// The demo data: the same options give the same rows, and the rows hold every
// case the screens and prints are meant to show.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "dbhelpers/clause_switching.h"
#include "host/demo/demo_data.h"
#include "host/demo/random.h"
#include "host/host_db.h"
#include "host/routines/connection_setup.h"
#include "host/schema/host_schema.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"

namespace tavro::host::testing {
namespace {

// Reads a demo file through the plain sqlite3 API, past the engine layer the screen test uses, so
// expected counts do not depend on the code they are compared with. An instance owns one
// connection from construction to destruction and must not be copied, since both copies would
// close the same handle.
class RawDb {
public:
    explicit RawDb(const QString& path)
    {
        // Read-only without the create flag, so a wrong path cannot leave a new empty database
        // behind.
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
    }
    // sqlite3_close refuses while a statement is still open; each() finalizes its own before it
    // returns, so none is left here.
    ~RawDb() { sqlite3_close(db_); }

    // Every row of every table, in key order, as one digest.
    QByteArray digest()
    {
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (const auto& t : schema::hostTables()) {
            // Rows of a table marked connectionPrivate stay out of the digest, so a difference
            // there would not show in the seed test.
            if (t.connectionPrivate)
                continue;
            // SQLite promises no row order without ORDER BY, and the hash depends on order: the
            // same rows read in another order would give another digest.
            each("SELECT * FROM " + schema::sqliteTableName(t) + " ORDER BY rowid", [&](sqlite3_stmt* st) {
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    // The blob call turns a number into its text, so 12 is hashed as two
                    // characters. A NULL comes back as a null pointer with length 0 and adds only
                    // the separator below.
                    h.addData(QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_blob(st, c)),
                                             sqlite3_column_bytes(st, c)));
                    // Marks where a value ends: without it the neighbouring values 1 and 23 would
                    // hash the same as 12 and 3.
                    h.addData("|");
                }
            });
        }
        return h.result();
    }

    // Collects the first column only. Numbers arrive as text, and a NULL, for which SQLite returns
    // a null pointer, becomes a null QString.
    QStringList column(const std::string& sql)
    {
        QStringList out;
        each(sql, [&](sqlite3_stmt* st) {
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        });
        return out;
    }
    // A statement that cannot be prepared leaves the list empty, so value(0) is an empty string
    // and the count is 0, after each() has recorded the failure.
    long long count(const std::string& sql) { return column(sql).value(0).toLongLong(); }

private:
    // Runs f once per result row. ASSERT_EQ leaves the function with a plain return, so the return
    // type has to stay void, and a bad statement ends only this call, not the calling test.
    template <typename F>
    void each(const std::string& sql, F f)
    {
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(db_);
        // Pointers from the sqlite3_column calls hold only until the next step, so f must copy
        // what it wants to keep.
        while (sqlite3_step(st) == SQLITE_ROW)
            f(st);
        sqlite3_finalize(st);
    }
    sqlite3* db_ = nullptr;
};

class Demo : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        demo::DemoOptions o;
        o.invoices = 400;
        // Only the summary of a.db is kept, so summary_ must be compared with rows of that file.
        summary_ = new demo::DemoSummary(demo::createDemoDatabase(dir_->filePath("a.db"), o));
        demo::createDemoDatabase(dir_->filePath("b.db"), o);
        // The options object is reused, so c.db differs from the other two in its seed alone and
        // is still asked for 400 invoices.
        o.seed = 7;
        demo::createDemoDatabase(dir_->filePath("c.db"), o);
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the directory with the databases in it.
        delete summary_;
        delete dir_;
    }
    static QTemporaryDir* dir_;
    static demo::DemoSummary* summary_;
};
QTemporaryDir* Demo::dir_ = nullptr;
demo::DemoSummary* Demo::summary_ = nullptr;

TEST_F(Demo, SameOptionsSameRowsOtherSeedOtherRows)
{
    RawDb a(dir_->filePath("a.db")), b(dir_->filePath("b.db")), c(dir_->filePath("c.db"));
    EXPECT_EQ(a.digest(), b.digest());
    EXPECT_NE(a.digest(), c.digest());
    // The summary is keyed by SCHEMA.TABLE in upper case, while the SQLite table is named
    // schema__table in lower case. Both the reported number and the stored rows have to match the
    // 400 asked for.
    EXPECT_EQ(summary_->at("TAVRO_MAT.NOTA_SAIDA"), 400);
    EXPECT_EQ(a.count("SELECT count(*) FROM tavro_mat__nota_saida"), 400);
}

TEST_F(Demo, HoldsEveryCase)
{
    RawDb db(dir_->filePath("a.db"));
    // DISTINCT gives no order, so the values are sorted here and the expected lists below must be
    // written in ascending order. Comparing whole lists also fails on a code that is not expected,
    // not just on a missing one.
    auto distinct = [&](const std::string& sql) {
        QStringList l = db.column(sql);
        l.sort();
        return l;
    };
    EXPECT_EQ(distinct("SELECT DISTINCT situacao FROM tavro_mat__nota_saida"), QStringList({"C", "G", "I", "R"}));
    EXPECT_EQ(distinct("SELECT DISTINCT tipo FROM tavro_mat__nota_saida_desconto"),
              QStringList({"CO", "ES", "PR", "SF", "TR"}));
    EXPECT_EQ(distinct("SELECT DISTINCT tipo FROM tavro_ven__boletim_ocorrencia"),
              QStringList({"CA", "ES", "FO", "PA", "TR"}));
    EXPECT_EQ(distinct("SELECT DISTINCT livro_fiscal FROM tavro_ven__categoria_pedido"), QStringList({"0", "1"}));
    // Fails on an empty table as well as on two rows that disagree.
    EXPECT_EQ(distinct("SELECT DISTINCT calculo_faturamento FROM tavro__config_tavro").size(), 1);

    // Each statement must count above 0. "items beyond 45" is turned round: with no such invoice
    // it gives 1 - 0 = 1 and passes, with one it gives 0 and fails. In "partly received" a
    // receivable without receipts has a NULL sum, and NULL < valor is not true, so only real part
    // payments count. "receivable numbered as its invoice" cuts the last two characters, so 5001-1
    // is compared as 5001.
    struct Check {
        const char* what;
        const char* sql;
    } checks[] = {
        {"printed invoice with a customer return",
         "SELECT count(*) FROM tavro_mat__nota_saida n WHERE situacao = 'I' AND EXISTS (SELECT 1 FROM "
         "tavro_ven__devolucao_cliente_nota d WHERE d.sequencial_nota_saida = n.sequencial_nota_saida)"},
        {"printed invoice without one",
         "SELECT count(*) FROM tavro_mat__nota_saida n WHERE situacao = 'I' AND NOT EXISTS (SELECT 1 FROM "
         "tavro_ven__devolucao_cliente_nota d WHERE d.sequencial_nota_saida = n.sequencial_nota_saida)"},
        {"invoice to a supplier",
         "SELECT count(*) FROM tavro_mat__nota_saida WHERE codigo_fornecedor IS NOT NULL AND codigo_cliente IS NULL"},
        {"invoice without order",
         "SELECT count(*) FROM tavro_mat__nota_saida WHERE codigo_cliente IS NOT NULL AND sequencial_pedido IS NULL"},
        {"invoice without carrier",
         "SELECT count(*) FROM tavro_mat__nota_saida WHERE sequencial_transportadora IS NULL"},
        {"invoice in a load", "SELECT count(*) FROM tavro_mat__nota_saida WHERE sequencial_romaneio IS NOT NULL"},
        {"invoice with 22 to 38 items", "SELECT count(*) FROM (SELECT count(*) c FROM tavro_ven__item_saida_produto "
                                        "GROUP BY sequencial_nota_saida) WHERE c BETWEEN 22 AND 38"},
        {"items beyond 45", "SELECT 1 - count(*) FROM (SELECT count(*) c FROM tavro_ven__item_saida_produto GROUP BY "
                            "sequencial_nota_saida) WHERE c > 45"},
        {"items by weight", "SELECT count(*) FROM tavro_ven__item_saida_produto WHERE tipo_unidade_medida = 'P'"},
        {"service items", "SELECT count(*) FROM tavro_mat__item_nota_servico"},
        {"free-zone registration valid on the issue date",
         "SELECT count(*) FROM tavro_mat__nota_saida n JOIN tavro_fin__cliente c ON c.codigo_cliente = "
         "n.codigo_cliente WHERE c.suframa IS NOT NULL AND c.data_validade_suframa >= n.data_emissao"},
        {"free-zone registration expired on the issue date",
         "SELECT count(*) FROM tavro_mat__nota_saida n JOIN tavro_fin__cliente c ON c.codigo_cliente = "
         "n.codigo_cliente WHERE c.suframa IS NOT NULL AND c.data_validade_suframa < n.data_emissao"},
        {"state-exempt customer", "SELECT count(*) FROM tavro_fin__cliente WHERE inscricao_estadual = 'ISENTO'"},
        {"natural person", "SELECT count(*) FROM tavro_fin__cliente WHERE tipo_pessoa = 'F'"},
        {"returned items", "SELECT count(*) FROM tavro_ven__item_boletim_ocorrencia"},
        {"receivable of the order only",
         "SELECT count(*) FROM tavro_fin__relacionamento_titulo_receber WHERE sequencial_nota_saida IS NULL"},
        {"receivable numbered as its invoice",
         "SELECT count(*) FROM tavro_fin__titulo_receber t JOIN tavro_fin__relacionamento_titulo_receber r USING "
         "(sequencial_titulo_receber) JOIN tavro_mat__nota_saida n ON n.sequencial_nota_saida = "
         "r.sequencial_nota_saida WHERE trim(substr(t.numero_titulo, 1, length(t.numero_titulo) - 2)) = "
         "CAST(n.nota_saida AS TEXT)"},
        {"partly received", "SELECT count(*) FROM tavro_fin__titulo_receber t WHERE (SELECT sum(valor_baixa) FROM "
                            "tavro_fin__baixa_titulo_receber b WHERE b.sequencial_titulo_receber = "
                            "t.sequencial_titulo_receber) < t.valor"},
        {"instruction in a remittance",
         "SELECT count(*) FROM tavro_fin__instrucao_titulo WHERE sequencial_remessa IS NOT NULL"},
        {"instruction without one",
         "SELECT count(*) FROM tavro_fin__instrucao_titulo WHERE sequencial_remessa IS NULL"},
        {"driver with a phone",
         "SELECT count(*) FROM tavro_rh__funcionario f JOIN tavro_ven__entidade e USING (id_entidade)"},
        {"load observation", "SELECT count(*) FROM tavro_mat__nota_saida_observacao WHERE tipo = 3"},
        {"guideline price above the list price",
         "SELECT count(*) FROM tavro_ven__item_preco g JOIN tavro_ven__item_preco l ON l.sequencial_produto = "
         "g.sequencial_produto AND l.sequencial_tabela_preco = 1 WHERE g.sequencial_tabela_preco = 2 AND g.preco > "
         "l.preco"},
    };
    // EXPECT rather than ASSERT lets the loop go on, so one run names all the missing cases.
    for (const Check& c : checks)
        EXPECT_GT(db.count(c.sql), 0) << c.what;

    // Every company has a bitmap logo.
    EXPECT_EQ(db.count("SELECT count(*) FROM tavro_fis__empresa WHERE substr(logotipo, 1, 2) = CAST('BM' AS BLOB)"),
              db.count("SELECT count(*) FROM tavro_fis__empresa"));
    // Every invoice of a free-zone sale has its ICMS group row (the item statements join on it).
    EXPECT_EQ(
        db.count(
            "SELECT count(*) FROM tavro_ven__item_saida_produto i JOIN tavro_mat__nota_saida n USING "
            "(sequencial_nota_saida) "
            "JOIN tavro_fin__cliente c ON c.codigo_cliente = n.codigo_cliente JOIN tavro_mat__estado e ON e.uf = c.uf "
            "JOIN tavro_ven__produto p ON p.sequencial_produto = i.sequencial_produto "
            "LEFT JOIN tavro_ven__item_grupo_icms g ON g.sequencial_grupo_icms = p.sequencial_grupo_icms "
            "AND g.destino = e.codigo_regiao_uf AND g.sequencial_categoria_pedido = n.sequencial_categoria_pedido "
            "WHERE g.sequencial_item_grupo_icms IS NULL"),
        0);
    // Every sold product reaches a fiscal classification with its NCM code (the classification list joins on it).
    EXPECT_EQ(
        db.count("SELECT count(*) FROM tavro_ven__item_saida_produto i "
                 "JOIN tavro_ven__produto p ON p.sequencial_produto = i.sequencial_produto "
                 "LEFT JOIN tavro_fis__classificacao_fiscal f ON f.id_classificacao_fiscal = p.id_classificacao_fiscal "
                 "WHERE f.codigo_ncm IS NULL OR f.codigo_ncm = ''"),
        0);
    // A repeated id would double rows in the join above. COUNT(DISTINCT) skips NULL, so a
    // classification without an id fails here too.
    EXPECT_EQ(db.count("SELECT count(DISTINCT id_classificacao_fiscal) FROM tavro_fis__classificacao_fiscal"),
              db.count("SELECT count(*) FROM tavro_fis__classificacao_fiscal"));
}

// The screens' statements over the demo rows: the search lists exactly the
// fiscal-book invoices and shows every situation text; an invoice's detail
// lists one line per product it sold.
TEST_F(Demo, ScreenStatementsReadTheDemoRows)
{
    tavro::db::Session session;
    routines::installConnectionSetup(session);
    tavro::db::Database database(session);
    // No CREATE=TRUE here, unlike in HostDb: the file already exists from SetUpTestSuite.
    database.setParams({"DATABASE NAME=" + dir_->filePath("a.db")});
    database.open();

    // The expected count below has no condition on number, date, company or customer, so none of
    // these filters may still narrow the search. Each pass works on the text the previous one
    // returned, which carries all four changes into the final statement.
    QString search = statement("consulta_nota_saida");
    for (const char* tag : {"NOTA_SAIDA", "DATA_EMISSAO", "EMPRESA", "CODIGO_CLIENTE"})
        search = dbhelpers::AlternaClausulas(search, {tag}, false);
    tavro::db::Query q(database.databaseName(), session);
    q.setSql(search);
    for (const char* p : {"NOTA_SAIDA", "DATA_INICIAL", "DATA_FINAL", "EMPRESA", "CODIGO_CLIENTE"})
        q.paramByName(p).setNull();
    q.open();
    RawDb raw(dir_->filePath("a.db"));
    // The inner join leaves out invoices without an order category. Since row counts are compared,
    // a join in the search that repeated an invoice would fail as well.
    EXPECT_EQ(q.recordCount(),
              raw.count("SELECT count(*) FROM tavro_mat__nota_saida n JOIN tavro_ven__categoria_pedido c "
                        "USING (sequencial_categoria_pedido) WHERE c.livro_fiscal = 1"));
    // The invoices hold four situation codes but five texts are expected, so the code alone cannot
    // decide the text.
    QSet<QString> texts;
    for (q.first(); !q.eof(); q.next())
        texts.insert(q.fieldByName("DESCRICAO_SITUACAO").asString());
    EXPECT_EQ(texts, QSet<QString>({"Impressa", "Devolvida", "Cancelada", "Denegada", "Gerada"}));
    q.close();

    // The invoice with most distinct products sold to a customer.
    const QStringList busiest =
        raw.column("SELECT i.sequencial_nota_saida || ' ' || count(DISTINCT i.sequencial_produto) FROM "
                   "tavro_ven__item_saida_produto i "
                   "JOIN tavro_mat__nota_saida n USING (sequencial_nota_saida) WHERE n.codigo_cliente IS NOT NULL "
                   "GROUP BY i.sequencial_nota_saida ORDER BY count(*) DESC, 1 LIMIT 1");
    // column() returns one column, so the statement joins id and product count into one text. The
    // check must stop the test, because busiest[0] is read next.
    ASSERT_EQ(busiest.size(), 1);
    // For a row "123 30" the invoice is 123 and the product count 30. The id is a double because
    // it is bound with setFloat.
    const double nota = busiest[0].section(' ', 0, 0).toDouble();
    const int products = busiest[0].section(' ', 1, 1).toInt();
    q.setSql(statement("detalhe_item_nota"));
    q.paramByName("sequencial_nota").setFloat(nota);
    q.open();
    // Detail rows without a product code or with a quantity of zero or less are passed over.
    int productLines = 0;
    for (q.first(); !q.eof(); q.next())
        if (!q.fieldByName("CODIGO_PRODUTO").isNull() && q.fieldByName("QUANTIDADE").asFloat() > 0)
            ++productLines;
    EXPECT_GE(productLines, products);  // a product sold at two rates takes two lines
    // Ties in with the case of 22 to 38 items above: the fullest customer invoice must hold at
    // least 22 different products, or the comparison before it would prove little.
    EXPECT_GE(products, 22);
    q.close();
    database.close();
}

TEST(DemoRandom, SameSeedSameSequence)
{
    // Generators a and b must be drawn from in step: every draw from a in the loop has one from b,
    // in the same order.
    demo::Random a(1), b(1), c(2);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        // Both bounds belong to the range, so -5 and 5 are valid results.
        const auto x = a.between(-5, 5);
        EXPECT_EQ(x, b.between(-5, 5));
        EXPECT_GE(x, -5);
        EXPECT_LE(x, 5);
        // Two seeds may agree on a single draw, so one difference in 100 passes is enough.
        differs |= a.next() != c.next();
        // Matches the a.next() above; without it b would fall one draw behind and the next
        // comparison would fail.
        b.next();
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace tavro::host::testing
