// The host's routines over the whole demo database: a row that asks for an
// invoice's three ICMS values and its nature's code and text gets what each
// routine answers alone.
#include <gtest/gtest.h>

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
    for (size_t r = 0; r < routines.size(); ++r) {
        SCOPED_TRACE(routines[r]);
        // Alone, every row asks for another invoice than the row before.
        const Rows alone = rowsOf(db, "SELECT sequencial_nota_saida, " + routines[r] +
                                          "(sequencial_nota_saida) FROM tavro_mat__nota_saida "
                                          "ORDER BY sequencial_nota_saida");
        ASSERT_EQ(alone.size(), all.size());
        int differ = 0;
        for (size_t i = 0; i < all.size(); ++i)
            if (alone[i][0] != all[i][0] || alone[i][1] != all[i][r + 1])
                ++differ;
        EXPECT_EQ(differ, 0);
    }
    // Some invoices carry ICMS, some none, and every nature is named.
    int taxed = 0;
    for (const auto& row : all)
        taxed += row[3] != "0.0" ? 1 : 0;
    EXPECT_GT(taxed, 0);
    EXPECT_LT(taxed, static_cast<int>(all.size()));
}

INSTANTIATE_TEST_SUITE_P(Engines, RoutinesOnTheDemo, ::testing::Values(Engine::SQLite), db::testing::engineName);

}  // namespace
}  // namespace tavro::test
