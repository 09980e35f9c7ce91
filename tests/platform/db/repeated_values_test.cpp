// The values a driver shares between equal texts of a column: made once while
// they repeat, and never the value of other bytes, whatever lands in a slot.
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "platform/db/repeated_values.h"

namespace tavro::db {
namespace {

struct Counted {
    int made = 0;
    QVariant operator()(std::string_view bytes)
    {
        ++made;
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
};

TEST(RepeatedValuesTest, EqualTextsAtOtherPlacesShareOneValue)
{
    // Separate copies, as rows of a result hold them; short and long texts.
    const std::vector<std::string> distinct{"SP", "Impressa", "5102 - Venda de mercadoria",
                                            std::string(70, 'x') + "fim", std::string(70, 'x') + "fin"};
    std::vector<std::string> rows;
    for (int round = 0; round < 3; ++round)
        for (const std::string& text : distinct)
            rows.push_back(text);
    // The largest table, so that five texts hardly meet in one slot (a slot
    // keeps the last of the values that meet there).
    RepeatedValues values(RepeatedValues::kMaxSlots * 4);
    Counted make;
    for (const std::string& row : rows)
        EXPECT_EQ(values.value(row, std::ref(make)), QVariant(QString::fromStdString(row)));
    EXPECT_EQ(make.made, static_cast<int>(distinct.size()));
}

TEST(RepeatedValuesTest, ManyDistinctTextsEachGiveTheirOwnValue)
{
    // Far more texts than slots, differing only in the middle, by length, or
    // past the part copied into a slot: every read is the value of its bytes.
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) {
        texts.push_back("Rua " + std::to_string(i) + " centro");
        texts.push_back(std::string(60, 'a') + std::to_string(i));
        texts.push_back(std::string(i % 90 + 1, 'b'));
    }
    RepeatedValues values(static_cast<int>(texts.size()));
    ASSERT_LT(values.slotCount(), texts.size());
    Counted make;
    for (int pass = 0; pass < 2; ++pass)
        for (auto it = texts.rbegin(); it != texts.rend(); ++it)
            ASSERT_EQ(values.value(*it, std::ref(make)), QVariant(QString::fromStdString(*it)));
}

TEST(RepeatedValuesTest, OnlyColumnsThatRepeatKeepTheirTable)
{
    // Rows of a column: `distinct` values over and over, as many rows as a
    // large result has.
    // A few values are made about once each; a table crowded with colliding
    // values still finds enough to be kept.
    struct Case {
        int distinct;
        bool shared;
        int mostMade;
    } const cases[] = {
        {1, true, 1}, {31, true, 5000}, {200, true, 20000}, {100000, false, 20000}, {5000, false, 20000}};
    for (const Case& c : cases) {
        const int rows = 20000;
        RepeatedValues values(rows);
        Counted make;
        for (int r = 0; r < rows; ++r) {
            const std::string text = "Cliente " + std::to_string(r % c.distinct);
            ASSERT_EQ(values.value(text, std::ref(make)), QVariant(QString::fromStdString(text)));
        }
        EXPECT_EQ(values.unshared(), !c.shared) << c.distinct << " distinct values";
        EXPECT_LE(make.made, c.mostMade) << c.distinct << " distinct values";
    }
}

TEST(RepeatedValuesTest, ASmallResultSetsUpASmallTable)
{
    EXPECT_EQ(RepeatedValues(1).slotCount(), size_t(RepeatedValues::kMinSlots));
    EXPECT_EQ(RepeatedValues(1000000).slotCount(), size_t(RepeatedValues::kMaxSlots));
}

}  // namespace
}  // namespace tavro::db
