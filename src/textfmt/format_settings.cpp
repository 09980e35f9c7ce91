/*
 * Turns dates into text and back by one shared date pattern, and numbers into text by a decimal
 * pattern. For a number, FormatFloat gets the pattern taken apart by parsed(), picks the section
 * by the sign of the value, and render() walks that section with the digit limits counted by
 * scan(). decimalDigits() does the rounding before any character is laid out. The settings and the
 * pattern cache are process-wide statics without a lock.
 */
#include "textfmt/format_settings.h"

#include <QStringList>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/db/value.h"
#include "platform/spreadsheet/number_pattern.h"

namespace tavro::textfmt {

FormatSettings& formatSettings()
{
    // Built on the first call. Callers may change it through the reference, and the next date
    // conversion follows, since the pattern is read anew each time.
    static FormatSettings settings;
    return settings;
}

namespace {

// "dd/mm/yyyy" -> "dd/MM/yyyy": our month letter is m, Qt's is M.
QString qtDatePattern(const QString& pattern)
{
    // Characters map one by one, so a run keeps its length. Quotes make Qt copy another letter
    // instead of reading it as a format letter.
    QString out;
    for (QChar c : pattern) {
        if (c == u'm' || c == u'M')
            out += u'M';
        else if (c == u'd' || c == u'D')
            out += u'd';
        else if (c == u'y' || c == u'Y')
            out += u'y';
        else if (c.isLetter())
            out += u'\'' + QString(c) + u'\'';
        else
            out += c;
    }
    return out;
}

// Digit limits of one pattern section; a minimum never exceeds the placeholders on its side. For
// #,##0.00 scan() gives integerPlaces 4, minInteger 1, maxFraction 2, minFraction 2 and grouping
// on.
struct Layout {
    int integerPlaces = 0;  // placeholders in front of the decimal point
    int minInteger = 0;     // digits always shown in front of it
    int maxFraction = 0;    // placeholders behind it
    int minFraction = 0;    // digits always shown behind it
    bool grouping = false;
};

Layout scan(const QString& section)
{
    Layout l;
    int digits = 0;
    int decimalAt = -1;
    int firstZero = -1;
    int lastZero = -1;
    // A null quote means outside quoted text. Inside it a 0, # or comma is plain text and must not
    // be counted.
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (c == u'0') {
                if (firstZero < 0)
                    firstZero = digits;
                lastZero = digits;
            }
            ++digits;
        } else if (c == u'.') {
            if (decimalAt < 0)
                decimalAt = digits;
        } else if (c == u',') {
            l.grouping = true;
        }
    }
    if (decimalAt < 0)
        decimalAt = digits;
    l.integerPlaces = decimalAt;
    l.maxFraction = digits - decimalAt;
    l.minInteger = (firstZero >= 0 && firstZero < decimalAt) ? decimalAt - firstZero : 0;
    l.minFraction = (lastZero >= decimalAt) ? lastZero - decimalAt + 1 : 0;
    return l;
}

// |value| rounded to `fraction` decimals, half away from zero on the value's
// 15 significant decimal digits. Returns integer and fraction digit strings.
void decimalDigits(double value, int fraction, QString& intPart, QString& fracPart)
{
    char buf[64];
    // Fifteen digits hide the binary error of the double: 1.005 is stored slightly lower but
    // prints as 1.00500000000000, so two decimals give 1.01.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf: d.dddddddddddddde[+-]xx
    QString mantissa;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            mantissa += QChar(*p);
    int exponent = std::atoi(p + 1);
    // Digits of the value: mantissa * 10^(exponent - 14); the decimal point sits
    // after exponent + 1 digits.
    int pointAt = exponent + 1;
    // A value below 1 gets zeros in front so that the point falls at the start: 0.05 has exponent
    // -2, so one zero is added and pointAt becomes 0.
    if (pointAt <= 0) {
        mantissa = QString(-pointAt, u'0') + mantissa;
        pointAt = 0;
    }
    int keep = pointAt + fraction;
    if (keep < mantissa.size()) {
        bool up = mantissa.at(keep) >= u'5';
        mantissa.truncate(keep);
        // The carry runs left through nines: 9.995 to two decimals keeps 999, turns it into 000
        // and gains a leading 1, so pointAt becomes 2 and the parts are 10 and 00.
        for (int i = keep - 1; up && i >= 0; --i) {
            if (mantissa[i] == u'9') {
                mantissa[i] = u'0';
            } else {
                mantissa[i] = QChar(mantissa[i].unicode() + 1);
                up = false;
            }
        }
        if (up) {
            mantissa.prepend(u'1');
            ++pointAt;
        }
    } else {
        mantissa += QString(keep - mantissa.size(), u'0');
    }
    intPart = mantissa.left(pointAt);
    fracPart = mantissa.mid(pointAt);
    while (!intPart.isEmpty() && intPart.front() == u'0')
        intPart.remove(0, 1);
}

QString render(const QString& section, const Layout& l, double value, bool withSign)
{
    QString intDigits, fracDigits;
    decimalDigits(value, l.maxFraction, intDigits, fracDigits);
    while (fracDigits.size() > l.minFraction && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);
    if (intDigits.size() < l.minInteger)
        intDigits.prepend(QString(l.minInteger - intDigits.size(), u'0'));
    // Judged on the rounded digits, so -0.001 under 0.00 prints without a minus sign.
    const bool nonZero = !(intDigits.count(u'0') == intDigits.size() && fracDigits.count(u'0') == fracDigits.size());

    const int len = int(intDigits.size());
    auto emitIntegerDigit = [&](QString& out, int index) {
        out += intDigits.at(index);
        const int fromRight = len - 1 - index;
        if (l.grouping && fromRight > 0 && fromRight % 3 == 0)
            out += db::thousandSeparator();
    };

    QString out;
    if (withSign && value < 0 && nonZero)
        out += u'-';
    int integerSeen = 0;
    int fractionSeen = 0;
    bool pastPoint = false;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if ((c == u'0' || c == u'#') && !pastPoint) {
            // The first placeholder also takes every digit the pattern has no
            // place for.
            const int pos = len - l.integerPlaces + integerSeen;
            // With #,##0 and 1234567 the first placeholder has pos 3 and writes digits 0 to 2
            // before its own. With 5, pos runs from -3 to 0 and the negative places write nothing.
            if (integerSeen == 0)
                for (int i = 0; i < pos; ++i)
                    emitIntegerDigit(out, i);
            if (pos >= 0)
                emitIntegerDigit(out, pos);
            ++integerSeen;
        } else if (c == u'0' || c == u'#') {
            if (fractionSeen < fracDigits.size())
                out += fracDigits.at(fractionSeen);
            ++fractionSeen;
        } else if (c == u'.') {
            // The separator appears only if a fraction digit is left, so 3 under 0.## prints as 3.
            if (!pastPoint && !fracDigits.isEmpty())
                out += db::decimalSeparator();
            pastPoint = true;
        } else if (c == u',') {
            // grouping switch only
        } else {
            out += c;
        }
    }
    // A pattern without integer placeholders still shows the integer digits.
    if (l.integerPlaces == 0 && len > 0) {
        QString digits;
        for (int i = 0; i < len; ++i)
            emitIntegerDigit(digits, i);
        // The digits go behind a minus sign already written, so -1.5 under .00 keeps its sign in
        // front.
        const int at = (withSign && value < 0 && nonZero) ? 1 : 0;
        out.insert(at, digits);
    }
    return out;
}

}  // namespace

QString DateToStr(const QDate& date)
{
    return date.toString(qtDatePattern(formatSettings().shortDateFormat));
}

QString DateToStr(const QDateTime& dateTime)
{
    return DateToStr(dateTime.date());
}

QDate StrToDate(const QString& text)
{
    return QDate::fromString(text.trimmed(), qtDatePattern(formatSettings().shortDateFormat));
}

namespace {

// A pattern taken apart once: its sections and their layouts.
struct ParsedPattern {
    QString pattern;
    QStringList sections;
    std::vector<Layout> layouts;
};

// A print run or a grid formats thousands of values with a handful of
// patterns: the last few stay parsed. GUI thread only, as every caller.
const ParsedPattern& parsed(const QString& pattern)
{
    // The returned reference holds only until the next call, which may swap, drop or move entries.
    static std::vector<ParsedPattern> kept;
    constexpr size_t kKept = 16;
    for (size_t i = 0; i < kept.size(); ++i)
        if (kept[i].pattern == pattern) {
            if (i > 0)
                std::swap(kept[i], kept[i - 1]);  // the busiest move to the front
            return kept[i > 0 ? i - 1 : 0];
        }
    ParsedPattern p;
    p.pattern = pattern;
    p.sections = spreadsheet::numberPatternSections(pattern);
    for (const QString& section : p.sections)
        p.layouts.push_back(scan(section));
    // The last entry makes room, not the oldest. A hit moves an entry one place forward, so a new
    // pattern must be used again to survive the next miss.
    if (kept.size() == kKept)
        kept.pop_back();
    kept.push_back(std::move(p));
    return kept.back();
}

}  // namespace

QString FormatFloat(const QString& pattern, double value)
{
    const ParsedPattern& p = parsed(pattern);
    const QStringList& sections = p.sections;
    // A negative section prints no minus sign of its own accord: 0.00;(0.00) marks -1.5 by the
    // brackets alone. An empty section falls back to the first, with the sign.
    if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty())
        return render(sections.at(1), p.layouts[1], value, false);
    if (value == 0 && sections.size() >= 3 && !sections.at(2).isEmpty())
        return render(sections.at(2), p.layouts[2], value, false);
    return render(sections.at(0), p.layouts[0], value, true);
}

}  // namespace tavro::textfmt
