/*
 * Checks how FormatFloat turns a picture pattern and a double into text, and how dates convert
 * both ways through the short date format. The separators and format settings are process-wide
 * state, so the fixture copies them before each test body and puts them back afterwards. The first
 * test sets no separators and relies on the defaults being a decimal comma and a thousands dot.
 */
#include "textfmt/format_settings.h"

#include <gtest/gtest.h>

#include "platform/db/value.h"
#include "support/qt_printers.h"

using namespace tavro::textfmt;

namespace {

class FormatFloatTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        formatSettings() = saved_;
        tavro::db::setDecimalSeparator(savedDecimal_);
        tavro::db::setThousandSeparator(savedThousand_);
    }
    // Held by value: these initialisers run when gtest builds a new fixture for each test, before
    // the body can change anything.
    FormatSettings saved_ = formatSettings();
    QChar savedDecimal_ = tavro::db::decimalSeparator();
    QChar savedThousand_ = tavro::db::thousandSeparator();
};

}  // namespace

TEST_F(FormatFloatTest, PatternsOfTheLayouts)
{
    struct Case {
        const char* pattern;
        double value;
        const char* out;
    };
    // Exact ties round away from zero (2.5 gives 3, -2.5 gives -3), and a value that rounds to
    // zero loses its minus sign (-0.4 gives 0). The percent sign is plain text and does not scale:
    // 12.5 prints as "12,50 %". With semicolons, the sections serve positive, negative and zero
    // values, and the negative section supplies its own sign, so -3 becomes "(3,00)".
    const Case cases[] = {
        {"#,###,##0.00", 1234567.891, "1.234.567,89"},
        {"#,###,##0.00", 0, "0,00"},
        {"#,###,##0.00", 0.005, "0,01"},
        {"#,###,##0.00", 999.995, "1.000,00"},
        {"#,###,##0.00", -1234.5, "-1.234,50"},
        {"#,###,##0.00", 12345678901.0, "12.345.678.901,00"},
        {"00#.###", 5.5, "005,5"},
        {"00#.###", 1234.56789, "1234,568"},
        {"00#.###", 12, "012"},
        {"000000", 42, "000042"},
        {"000000", 1234567, "1234567"},
        {"000000", 41.5, "000042"},
        {",0.00 %", 12.5, "12,50 %"},
        {",0.00 %", 1234.5, "1.234,50 %"},
        {"##0.00", 0.125, "0,13"},
        {"##0.00", 7, "7,00"},
        {"###0.000", 3.14159, "3,142"},
        {"###0.000", 12345.6, "12345,600"},
        {"#,###,###0.000", 1234567.5, "1.234.567,500"},
        {"#######", 120, "120"},
        {"#######", 0, ""},
        {"#######", 12345678, "12345678"},
        {"0", 0, "0"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", -0.4, "0"},
        {"0.##", 5, "5"},
        {"#.##", 0.5, ",5"},
        {"0.00;(0.00);zero", -3, "(3,00)"},
        {"0.00;(0.00);zero", 0, "zero"},
        {"'R$ '0.00", 2, "R$ 2,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.out))
            << c.pattern << " of " << c.value;
}

// The pattern keeps its comma and dot whatever the separators are; only the characters in the
// output change.
TEST_F(FormatFloatTest, UsesTheProcessSeparators)
{
    tavro::db::setDecimalSeparator(u'.');
    tavro::db::setThousandSeparator(u',');
    EXPECT_EQ(FormatFloat(QStringLiteral("#,###,##0.00"), 1234567.891), QStringLiteral("1,234,567.89"));
}

TEST_F(FormatFloatTest, ShortDateFormat)
{
    formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    EXPECT_EQ(DateToStr(QDate(2024, 3, 7)), QStringLiteral("07/03/2024"));
    EXPECT_EQ(StrToDate(QStringLiteral("31/12/1999")), QDate(1999, 12, 31));
    // Text in another layout must give an invalid date, not a guessed one.
    EXPECT_FALSE(StrToDate(QStringLiteral("1999-12-31")).isValid());
}
