// Every statement the system sends, translated for both targets; the SQLite
// text must prepare against the host's tables.
#include <gtest/gtest.h>

#include "platform/db/error.h"
#include "platform/db/sql/catalog.h"
#include "sql_test_support.h"

namespace tavro::db::sql {
namespace {

using namespace testing;

// The parameter is a statement's name, not its text; each test fetches the text with corpusText,
// so a failure is listed under the name.
class Corpus : public ::testing::TestWithParam<std::string> {
protected:
    // Returns void because gtest's ASSERT macros leave the function with a bare return. They end
    // only this helper, not the test that called it, so a caller should do nothing afterwards that
    // relies on success.
    static void checkPrepares(const std::string& oracle)
    {
        MemoryDb db;
        // SQLite resolves table and column names while preparing, so the tables must exist before
        // any statement is tried.
        ASSERT_EQ(db.exec(sqliteTables()), "");
        auto t = translateWithRoutines(oracle, Dialect::SQLite);
        // Without this an empty translation would skip the loop and pass.
        ASSERT_FALSE(t->statements.empty());
        for (const auto& s : t->statements) {
            // Has to come before prepare, since SQLite also refuses a function it does not know at
            // that point.
            db.stubRoutines(s);
            EXPECT_EQ(db.prepare(s), "") << s;
        }
    }
};

// Parameters and statement count must agree between the targets, so that code binding values by
// position need not know which engine it talks to. PostgreSQL numbers its placeholders $1, $2, so
// a '?' left in its text is one written for SQLite.
TEST_P(Corpus, TranslatesForBothTargets)
{
    const std::string text = corpusText(GetParam());
    // Declared outside the macros because ASSERT_NO_THROW runs its statement in a block of its
    // own.
    std::shared_ptr<const Translation> lite, pg;
    ASSERT_NO_THROW(lite = translateWithRoutines(text, Dialect::SQLite));
    ASSERT_NO_THROW(pg = translateWithRoutines(text, Dialect::PostgreSQL));
    EXPECT_EQ(lite->parameters, pg->parameters);
    EXPECT_EQ(lite->statements.size(), pg->statements.size());
    for (const auto& s : pg->statements)
        EXPECT_EQ(s.find('?'), std::string::npos) << s;
}

TEST_P(Corpus, SqliteTextPrepares)
{
    checkPrepares(corpusText(GetParam()));
}

// The lambda makes the statement's name the test's name, so names must be unique and hold only
// letters, digits and underscores, as gtest demands.
INSTANTIATE_TEST_SUITE_P(Statements, Corpus, ::testing::ValuesIn(corpusNames()),
                         [](const auto& info) { return info.param; });

// The host's tables typed as the engines' catalogs type them.
std::shared_ptr<const Catalog> hostCatalog(Dialect target)
{
    using host::schema::ColumnType;
    auto catalog = std::make_shared<Catalog>();
    catalog->version = "host";
    for (const auto& table : host::schema::hostTables()) {
        const std::vector<Ident> name{{table.schema, table.schema, false}, {table.name, table.name, false}};
        // The key is made for the target, which is why callers build one catalog for each dialect.
        auto& columns = catalog->tables[catalogKey(name, target)];
        // A blob is left Unknown; whatever is not text, date or blob counts as a number.
        for (const auto& c : table.columns)
            columns[c.name] = c.type == ColumnType::Text   ? ValueType::Text
                              : c.type == ColumnType::Date ? ValueType::Date
                              : c.type == ColumnType::Blob ? ValueType::Unknown
                                                           : ValueType::Number;
    }
    return catalog;
}

// Names are file stems, which statementText turns back into text and gtest uses as test names.
std::vector<std::string> systemStatementNames()
{
    std::vector<std::string> names;
    for (const auto& p : test::statementFiles())
        if (p.stem() != "selecao_clausula_in")  // a clause the layouts append, not a statement
            names.push_back(p.stem().string());
    return names;
}

// With the host's catalog every column of the system's statements has its
// type, so none is refused for a type left unknown. Parameters count as bound
// to null here: the units' own tests bind them with their types.
class TypedCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(TypedCorpus, TranslatesWithTheHostCatalog)
{
    const std::string text = test::statementText(GetParam());
    for (Dialect d : {Dialect::SQLite, Dialect::PostgreSQL}) {
        // Translation runs twice: first without inputs, only to learn the parameter names, then
        // with each name typed Null beside the catalog.
        TranslationInputs inputs{hostCatalog(d), {}};
        for (const auto& p : translateWithRoutines(text, d)->parameters)
            inputs.parameterTypes[p] = ValueType::Null;
        // Caught here so that the failure names the statement and the loop still tries the other
        // dialect.
        try {
            const auto t = translateWithRoutines(text, d, inputs);
            EXPECT_FALSE(t->unknownTables);
        } catch (const DatabaseError& e) {
            ADD_FAILURE() << GetParam() << ": " << e.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Statements, TypedCorpus, ::testing::ValuesIn(systemStatementNames()),
                         [](const auto& info) { return info.param; });

struct ParameterCase {
    const char* statement;
    std::vector<std::string> parameters;
};

// The order matters because values are bound by position: the first name met gets ?1, the next ?2.
// A name used again adds no entry, and a statement without parameters gives an empty list.
TEST(CorpusParameters, NamesInOrderOfFirstUse)
{
    const ParameterCase cases[] = {
        {"consulta_nota_saida", {"NOTA_SAIDA", "DATA_INICIAL", "DATA_FINAL", "EMPRESA", "CODIGO_CLIENTE"}},
        {"detalhe_item_nota", {"SEQUENCIAL_NOTA"}},
        {"detalhe_titulo", {"SEQUENCIAL_PEDIDO", "SEQUENCIAL_NOTA_SAIDA"}},
        {"impressao_titulo", {"SEQUENCIAL_PEDIDO", "SEQUENCIAL_NOTA_SAIDA"}},
        {"boletim_ocorrencia", {"SEQUENCIAL_NOTA_SAIDA"}},
        {"pesquisa_empresa", {"WORDSEARCH"}},
        {"mensagem_erro", {"1"}},
        {"set_empresa", {"EMPRESA"}},
        {"logotipo_empresa", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(translateWithRoutines(corpusText(c.statement), Dialect::SQLite)->parameters, c.parameters)
            << c.statement;
}

TEST(CorpusParameters, EveryOccurrenceOfANameSharesOnePlaceholder)
{
    auto t = translateWithRoutines(corpusText("detalhe_item_nota"), Dialect::SQLite);
    // Refers into the translation, so t must outlive it.
    const std::string& s = t->statements[0];
    size_t count = 0;
    // Searching for ?1 would also count ?10, but the absence of ?2 below shows that a single
    // number is in use. All five uses therefore read the one bound value.
    for (size_t p = s.find("?1"); p != std::string::npos; p = s.find("?1", p + 1))
        ++count;
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(s.find("?2"), std::string::npos);
}

TEST(RemarkedClauses, DeclareNothingAndStillPrepare)
{
    const std::string query = corpusText("consulta_nota_saida");
    // Each call works on the text the inner one returned, so all four clauses end up remarked in
    // one statement.
    const std::string allOff = remarkClause(
        remarkClause(remarkClause(remarkClause(query, "NOTA_SAIDA"), "DATA_EMISSAO"), "EMPRESA"), "CODIGO_CLIENTE");
    // Proves the clause really was turned into a comment; otherwise the checks below could pass or
    // fail for the wrong reason.
    ASSERT_NE(allOff.find("/*EMPRESA(R)        AND NOTA_SAIDA.CODIGO_EMPRESA           = ::EMPRESA EMPRESA(R)*/"),
              std::string::npos);
    auto t = translateWithRoutines(allOff, Dialect::SQLite);
    // The select list still names all five, so the statement keeps them all.
    EXPECT_EQ(t->parameters,
              (std::vector<std::string>{"NOTA_SAIDA", "DATA_INICIAL", "DATA_FINAL", "EMPRESA", "CODIGO_CLIENTE"}));
    // The column appears only in the remarked clause, so its absence shows that the comment was
    // dropped, although the parameter EMPRESA survives through the select list.
    EXPECT_EQ(t->statements[0].find("CODIGO_EMPRESA"), std::string::npos);
    MemoryDb db;
    ASSERT_EQ(db.exec(sqliteTables()), "");
    db.stubRoutines(t->statements[0]);
    EXPECT_EQ(db.prepare(t->statements[0]), "");
    // Remarks one clause at a time. These statements are prepared on the same database without
    // stubbing again, so they rely on the routines stubbed for the statement above.
    for (const char* tag : {"NOTA_SAIDA", "DATA_EMISSAO", "EMPRESA", "CODIGO_CLIENTE"}) {
        auto one = translateWithRoutines(remarkClause(query, tag), Dialect::SQLite);
        EXPECT_EQ(db.prepare(one->statements[0]), "") << tag;
    }

    // A clause that alone holds its parameter takes the parameter with it.
    auto example = translateWithRoutines(remarkClause(corpusText("clausula_exemplo"), "EMPRESA"), Dialect::SQLite);
    EXPECT_TRUE(example->parameters.empty());
    EXPECT_EQ(example->statements[0], "SELECT * FROM T WHERE 1 = 1");
}

TEST(CorpusShapes, OuterJoinsOfTheInvoiceQueryFollowTheirDependencies)
{
    const std::string s = translateWithRoutines(corpusText("consulta_nota_saida"), Dialect::PostgreSQL)->statements[0];
    // Gives the position of the first match. A missing text yields npos, the largest size_t, which
    // would satisfy EXPECT_LT on the right-hand side, so the lambda reports it itself.
    auto at = [&](const std::string& needle) {
        size_t p = s.find(needle);
        EXPECT_NE(p, std::string::npos) << needle;
        return p;
    };
    // Preserved table first, then each optional table after those its ON names.
    EXPECT_LT(at("FROM tavro_mat.nota_saida"), at("LEFT JOIN tavro_ven.romaneio"));
    EXPECT_LT(at("LEFT JOIN tavro_ven.romaneio"), at("LEFT JOIN tavro_rh.funcionario"));
    // The entity table is joined more than once; its alias, EFU here and ETR below, tells which
    // join is meant.
    EXPECT_LT(at("LEFT JOIN tavro_rh.funcionario"), at("LEFT JOIN tavro_ven.entidade EFU"));
    EXPECT_LT(at("LEFT JOIN tavro_ven.transportadora"), at("LEFT JOIN tavro_ven.entidade ETR"));
    EXPECT_LT(at("LEFT JOIN tavro_ven.pedido"), at("LEFT JOIN tavro_fin.representante"));
    // The unmarked condition on the order category filters in WHERE.
    EXPECT_LT(at(" WHERE "), at("CATEGORIA_PEDIDO.LIVRO_FISCAL = 1"));
}

}  // namespace
}  // namespace tavro::db::sql
