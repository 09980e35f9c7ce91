/*
 * Builds text for fixed columns: repeats, trims, pads, and swaps characters one for one. The
 * padding functions combine TiraEspacos with Replica, and RemoveAcentos looks up each character
 * through replacement(), which uses a table built at compile time and a short switch. The
 * functions share no changing state and leave their input as it is.
 */
#include "textfmt/text_functions.h"

#include <array>

namespace tavro::textfmt {

namespace {

constexpr QChar kBlank = u' ';

// Replacement for U+00A0..U+00FF; 0 means "copy unchanged".
constexpr std::array<char16_t, 96> kLatin1 = [] {
    // Starts as all zeros, so a code that no set() call names is copied unchanged. Bounds are
    // inclusive and shifted by 0xA0: 0xC0 to 0xC6 fills entries 32 to 38.
    std::array<char16_t, 96> t{};
    auto set = [&t](char16_t from, char16_t to, char16_t r) {
        for (char16_t c = from; c <= to; ++c)
            t[c - 0xA0] = r;
    };
    for (char16_t c : {0xA3, 0xA4, 0xA9, 0xAC, 0xB1, 0xB6, 0xBC, 0xBD, 0xBE, 0xBF, 0xDE, 0xF7, 0xFE})
        set(c, c, u' ');
    set(0xC0, 0xC6, u'A');
    set(0xA6, 0xA6, u'a');
    set(0xAA, 0xAA, u'a');
    set(0xE0, 0xE6, u'a');
    set(0xDF, 0xDF, u'b');
    set(0xC7, 0xC7, u'C');
    set(0xA2, 0xA2, u'c');
    set(0xE7, 0xE7, u'c');
    set(0xD0, 0xD0, u'D');
    set(0xC8, 0xCB, u'E');
    set(0xE8, 0xEB, u'e');
    set(0xA1, 0xA1, u'I');
    set(0xCC, 0xCF, u'I');
    set(0xEC, 0xEF, u'i');
    set(0xD1, 0xD1, u'N');
    set(0xF1, 0xF1, u'n');
    set(0xD2, 0xD6, u'O');
    set(0xD8, 0xD8, u'O');
    set(0xA7, 0xA7, u'o');
    set(0xB0, 0xB0, u'o');
    set(0xBA, 0xBA, u'o');
    set(0xF2, 0xF6, u'o');
    set(0xF8, 0xF8, u'o');
    set(0xD9, 0xDB, u'U');
    set(0xB5, 0xB5, u'u');
    set(0xF9, 0xFB, u'u');
    set(0xDD, 0xDD, u'Y');
    set(0xA5, 0xA5, u'y');
    set(0xFD, 0xFD, u'y');
    set(0xFF, 0xFF, u'y');
    set(0xB2, 0xB2, u'2');
    set(0xB3, 0xB3, u'3');
    return t;
}();

char16_t replacement(char16_t c)
{
    if (c >= 0xA0 && c <= 0xFF)
        return kLatin1[c - 0xA0];
    switch (c) {
    case 0x0022:
    case 0x0027:
    case 0x201D:
    case 0x2020:
    case 0x2021:
        return u' ';
    case 0x0192:
        return u'f';
    case 0x0152:
        return u'R';
    case 0x0153:
    case 0x0160:
        return u'S';
    case 0x0178:
        return u'Y';
    case 0x017D:
        return u'Z';
    case 0x017E:
        return u'z';
    default:
        // The same 0 as an unset table entry, telling RemoveAcentos to keep the character.
        return 0;
    }
}

}  // namespace

QString Replica(QChar c, int count)
{
    // Padding passes a negative count when the text is longer than the width; such text gets no
    // blanks and is not cut.
    return count > 0 ? QString(count, c) : QString();
}

QString TiraEspacosDireita(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == kBlank)
        --end;
    return text.left(end);
}

QString TiraEspacosEsquerda(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == kBlank)
        ++start;
    return text.mid(start);
}

QString TiraEspacos(const QString& text)
{
    return TiraEspacosEsquerda(TiraEspacosDireita(text));
}

QString PreencheEsquerda(const QString& text, int width)
{
    // Width 6 and a text of one blank plus "ab" give 3 blanks and "ab", 5 characters in all.
    return Replica(kBlank, width - int(text.size())) + TiraEspacos(text);
}

QString PreencheDireita(const QString& text, int width)
{
    return TiraEspacos(text) + Replica(kBlank, width - int(text.size()));
}

QString RemoveAcentos(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (char16_t r = replacement(c.unicode()))
            c = QChar(r);
    }
    return out;
}

}  // namespace tavro::textfmt
