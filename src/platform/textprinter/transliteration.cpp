#include "platform/textprinter/transliteration.h"

#include <QHash>

namespace tavro::textprinter {

namespace {

// Letters whose canonical decomposition does not lead to an ASCII letter,
// and symbols that have an obvious ASCII reading.
const QHash<char16_t, QString>& extraTable()
{
    static const QHash<char16_t, QString> table = {
        {u'º', QStringLiteral("o")},      {u'ª', QStringLiteral("a")},  {u'°', QStringLiteral("o")},
        {u'ß', QStringLiteral("ss")},     {u'Æ', QStringLiteral("AE")}, {u'æ', QStringLiteral("ae")},
        {u'Ø', QStringLiteral("O")},      {u'ø', QStringLiteral("o")},  {u'Œ', QStringLiteral("OE")},
        {u'œ', QStringLiteral("oe")},     {u'Đ', QStringLiteral("D")},  {u'đ', QStringLiteral("d")},
        {u'Ł', QStringLiteral("L")},      {u'ł', QStringLiteral("l")},  {u'¹', QStringLiteral("1")},
        {u'²', QStringLiteral("2")},      {u'³', QStringLiteral("3")},  {u'½', QStringLiteral("1/2")},
        {u'‘', QStringLiteral("'")},      {u'’', QStringLiteral("'")},  {u'“', QStringLiteral("\"")},
        {u'”', QStringLiteral("\"")},     {u'–', QStringLiteral("-")},  {u'—', QStringLiteral("-")},
        {u'…', QStringLiteral("...")},    {u'€', QStringLiteral("E")},  {u'§', QStringLiteral("S")},
        {u'\u00A0', QStringLiteral(" ")},
    };
    return table;
}

}  // namespace

QString transliterate(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F) {
            out += QLatin1Char(' ');
            continue;
        }
        if (u < 0x80) {
            out += c;
            continue;
        }
        const auto extra = extraTable().constFind(u);
        if (extra != extraTable().constEnd()) {
            out += *extra;
            continue;
        }
        // á -> a + combining acute: keep the base letter when it is ASCII.
        const QString decomposed = c.decomposition();
        if (c.decompositionTag() == QChar::Canonical && !decomposed.isEmpty() && decomposed.at(0).unicode() < 0x80) {
            out += decomposed.at(0);
            continue;
        }
        if (c.isHighSurrogate())
            continue;  // one mark per code point, written at its low half
        if (c.isSpace()) {
            out += QLatin1Char(' ');
            continue;
        }
        out += QLatin1Char('?');
    }
    return out;
}

}  // namespace tavro::textprinter
