/*
 * Runs transliterate over a table of inputs and expected results: accented letters lose their
 * accents, control characters become blanks, typographic marks become plain ones, and a character
 * without an equivalent becomes a question mark.
 */
#include <gtest/gtest.h>

#include "platform/textprinter/transliteration.h"

using tavro::textprinter::transliterate;

namespace {

TEST(Transliteration, Table)
{
    // Length is not always kept: CR LF gives two blanks, but the single ellipsis character gives
    // three dots.
    const struct {
        const char16_t* in;
        const char* out;
    } table[] = {
        {u"áàâãä", "aaaaa"},
        {u"ÁÀÂÃÄ", "AAAAA"},
        {u"éêèë íìîï", "eeee iiii"},
        {u"ÉÊ ÍÎ", "EE II"},
        {u"óôõòö úùûü", "ooooo uuuu"},
        {u"ÓÔÕ ÚÜ", "OOO UU"},
        {u"çÇñÑ", "cCnN"},
        {u"nº 12, 1ª via, 30°", "no 12, 1a via, 30o"},
        {u"AÇÃO Fiscal", "ACAO Fiscal"},
        {u"plain ASCII ~{}|", "plain ASCII ~{}|"},
        {u"tab\there\r\nesc\x1b", "tab here  esc "},
        {u"“x”–y…", "\"x\"-y..."},
        {u"日本", "??"},
        {u"\U0001F600!", "?!"},  // one mark per code point
        {u"", ""},
    };
    for (const auto& c : table)
        EXPECT_EQ(transliterate(QString::fromUtf16(c.in)), QString::fromLatin1(c.out))
            << QString::fromUtf16(c.in).toStdString();
}

}  // namespace
