// The host's routines over the whole demo database: a row that asks for an
// invoice's three ICMS values and its nature's code and text gets what each
// routine answers alone.
#include <gtest/gtest.h>

#include <functional>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "support/demo_database.h"

namespace tavro::test {
namespace {

class RoutinesOnTheDemo : public DemoDatabaseTest {};

using Rows = std::vector<std::vector<std::string>>;

Rows rowsOf(sqlite3* db, const std::string& sql)
{
    Rows rows;
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const auto* text = sqlite3_column_text(st, c);
            row.push_back(text ? reinterpret_cast<const char*>(text) : "<null>");
        }
        rows.push_back(std::move(row));
    }
    EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return rows;
}

// Each routine asked alone, row by row, gives what the row of all five gave
// it (column r + 1 of `all`, keyed by the invoice in column 0).
void expectEachAloneAsTogether(const Rows& all, size_t routineCount, const std::function<Rows(size_t)>& alone)
{
    for (size_t r = 0; r < routineCount; ++r) {
        SCOPED_TRACE(r);
        const Rows rows = alone(r);
        ASSERT_EQ(rows.size(), all.size());
        int differ = 0;
        for (size_t i = 0; i < all.size(); ++i)
            if (rows[i][0] != all[i][0] || rows[i][1] != all[i][r + 1])
                ++differ;
        EXPECT_EQ(differ, 0);
    }
}

TEST_P(RoutinesOnTheDemo, ARowOfAllFiveGetsWhatEachGivesAlone)
{
    auto* db = static_cast<sqlite3*>(database_->handle()->driver().nativeHandle());
    const std::vector<std::string> routines{"tavro_fis__aliquota_icms", "tavro_fis__base_icms", "tavro_fis__valor_icms",
                                            "tavro_ven__codigo_natureza", "tavro_ven__descricao_natureza"};
    std::string together = "SELECT sequencial_nota_saida";
    for (const std::string& r : routines)
        together += ", " + r + "(sequencial_nota_saida)";
    const Rows all = rowsOf(db, together + " FROM tavro_mat__nota_saida ORDER BY sequencial_nota_saida");
    ASSERT_GE(all.size(), 400u);
    // Alone, every row asks for another invoice than the row before.
    expectEachAloneAsTogether(all, routines.size(), [&](size_t r) {
        return rowsOf(db, "SELECT sequencial_nota_saida, " + routines[r] +
                              "(sequencial_nota_saida) FROM tavro_mat__nota_saida ORDER BY sequencial_nota_saida");
    });
    // Some invoices carry ICMS, some none, and every nature is named.
    int taxed = 0;
    for (const auto& row : all)
        taxed += row[3] != "0.0" ? 1 : 0;
    EXPECT_GT(taxed, 0);
    EXPECT_LT(taxed, static_cast<int>(all.size()));
}

INSTANTIATE_TEST_SUITE_P(Engines, RoutinesOnTheDemo, ::testing::Values(Engine::SQLite), db::testing::engineName);

// On PostgreSQL the routines keep a row's answers for the statement.
class PostgresRoutinesOnTheDemo : public DemoDatabaseTest {
protected:
    Rows rowsOf(const std::string& sql)
    {
        auto* conn = static_cast<PGconn*>(database_->handle()->driver().nativeHandle());
        Rows rows;
        PGresult* result = PQexec(conn, sql.c_str());
        const ExecStatusType status = PQresultStatus(result);
        EXPECT_TRUE(status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) << sql << ": " << PQerrorMessage(conn);
        for (int r = 0; r < PQntuples(result); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < PQnfields(result); ++c)
                row.emplace_back(PQgetisnull(result, r, c) ? "<null>" : PQgetvalue(result, r, c));
            rows.push_back(std::move(row));
        }
        PQclear(result);
        return rows;
    }
};

constexpr const char* kAllFive =
    "SELECT s.sequencial_nota_saida, tavro_fis.aliquota_icms(s.sequencial_nota_saida), "
    "tavro_fis.base_icms(s.sequencial_nota_saida), tavro_fis.valor_icms(s.sequencial_nota_saida), "
    "tavro_ven.codigo_natureza(s.sequencial_nota_saida), tavro_ven.descricao_natureza(s.sequencial_nota_saida) "
    "FROM tavro_mat.nota_saida s ORDER BY 1";

// Every invoice's five values are those of the aggregate and the join as
// they stand, whether a row asks for all five or for one; the aggregate and
// the look-up run once a row; a change is seen by the next statement.
TEST_P(PostgresRoutinesOnTheDemo, ARowOfAllFiveIsTheAggregateAndTheJoin)
{
    const Rows all = rowsOf(kAllFive);
    ASSERT_GE(all.size(), 400u);
    const Rows reference =
        rowsOf("SELECT s.sequencial_nota_saida, i.aliquota, i.base, i.valor, n.codigo_natureza_operacao::text, "
               "n.descricao::text FROM tavro_mat.nota_saida s CROSS JOIN LATERAL "
               "tavro_fis.icms_nota(s.sequencial_nota_saida) i "
               "LEFT JOIN tavro_fis.natureza_operacao n ON n.id_natureza_operacao = s.id_natureza_operacao ORDER BY 1");
    EXPECT_EQ(all, reference);
    const char* routines[] = {"tavro_fis.aliquota_icms", "tavro_fis.base_icms", "tavro_fis.valor_icms",
                              "tavro_ven.codigo_natureza", "tavro_ven.descricao_natureza"};
    expectEachAloneAsTogether(all, std::size(routines), [&](size_t r) {
        return rowsOf(std::string("SELECT sequencial_nota_saida, ") + routines[r] +
                      "(sequencial_nota_saida) FROM tavro_mat.nota_saida ORDER BY 1");
    });
    int taxed = 0;
    for (const auto& row : all)
        taxed += row[3] != "0" && row[3] != "0.00" ? 1 : 0;
    ASSERT_GT(taxed, 0);
    EXPECT_LT(taxed, static_cast<int>(all.size()));

    // The server's own counts of the aggregate's and the look-up's calls.
    rowsOf("BEGIN");
    rowsOf("SET LOCAL track_functions = 'all'");
    rowsOf(kAllFive);
    const Rows calls = rowsOf("SELECT funcname, calls FROM pg_stat_xact_user_functions "
                              "WHERE funcname IN ('icms_nota', 'natureza_nota') ORDER BY 1");
    const std::string rows = std::to_string(all.size());
    EXPECT_EQ(calls, (Rows{{"icms_nota", rows}, {"natureza_nota", rows}}));

    // A changed item and nature show in the next statement of the transaction.
    const std::string nota = [&] {
        for (const auto& row : all)
            if (row[3] != "0" && row[3] != "0.00")
                return row[0];
        return std::string();
    }();
    const std::string one = "SELECT tavro_fis.aliquota_icms(" + nota + "), tavro_fis.base_icms(" + nota +
                            "), tavro_fis.valor_icms(" + nota + "), tavro_ven.codigo_natureza(" + nota +
                            "), tavro_ven.descricao_natureza(" + nota + ")";
    const Rows before = rowsOf(one);
    rowsOf("UPDATE tavro_ven.item_saida_produto SET valor_unitario = valor_unitario * 2, aliquota_icms = 1 "
           "WHERE sequencial_nota_saida = " +
           nota);
    rowsOf("UPDATE tavro_fis.natureza_operacao SET descricao = 'outra' WHERE id_natureza_operacao = "
           "(SELECT id_natureza_operacao FROM tavro_mat.nota_saida WHERE sequencial_nota_saida = " +
           nota + ")");
    const Rows after = rowsOf(one);
    const Rows expected =
        rowsOf("SELECT i.aliquota, i.base, i.valor, n.codigo_natureza_operacao::text, n.descricao::text "
               "FROM tavro_mat.nota_saida s CROSS JOIN tavro_fis.icms_nota(s.sequencial_nota_saida) i "
               "JOIN tavro_fis.natureza_operacao n ON n.id_natureza_operacao = s.id_natureza_operacao "
               "WHERE s.sequencial_nota_saida = " +
               nota);
    rowsOf("ROLLBACK");
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0][2], before[0][2]);
    EXPECT_EQ(after[0][4], "outra");
    EXPECT_EQ(after, expected);
}

INSTANTIATE_TEST_SUITE_P(Engines, PostgresRoutinesOnTheDemo, ::testing::Values(Engine::PostgreSQL),
                         db::testing::engineName);

}  // namespace
}  // namespace tavro::test
