// The translation cache keeps a bounded number of texts, dropping the least
// recently used one first.
#include <gtest/gtest.h>

#include "platform/db/sql/translator.h"

namespace tavro::db::sql {
namespace {

std::string text(size_t n)
{
    return "SELECT a FROM cache_bound WHERE b = " + std::to_string(n);
}

TEST(TranslationCache, IsBoundedAndDropsTheLeastRecentlyUsed)
{
    const std::string kept = "SELECT a FROM cache_bound_kept WHERE b = :b";
    const auto first = translate(kept, Dialect::SQLite);
    const auto dropped = translate(text(0), Dialect::SQLite);
    // Fill the cache; the kept text is used again on the way, the other is not.
    for (size_t n = 1; n < kTranslationCacheSize; ++n) {
        translate(text(n), Dialect::SQLite);
        if (n % 100 == 0) {
            EXPECT_EQ(translate(kept, Dialect::SQLite), first);
        }
    }
    translate(text(kTranslationCacheSize), Dialect::SQLite);
    EXPECT_EQ(translate(kept, Dialect::SQLite), first);
    const auto again = translate(text(0), Dialect::SQLite);
    EXPECT_NE(again, dropped);
    EXPECT_EQ(again->statements, dropped->statements);
}

}  // namespace
}  // namespace tavro::db::sql
