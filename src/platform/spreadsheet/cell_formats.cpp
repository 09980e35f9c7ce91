#include "platform/spreadsheet/cell_formats.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/spreadsheet/number_pattern.h"

namespace tavro::spreadsheet::detail {

namespace {

// Excel shows a character escaped with a backslash as itself, whatever it is.
void appendLiteral(QString& out, QChar c)
{
    out += QLatin1Char('\\');
    out += c;
}

bool isDigitPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

// One section of a number pattern. The pattern's separators are the
// placeholders '.' and ',' whatever the locale, as in Excel. A ',' anywhere
// turns thousands grouping on, and the digits required are those from the
// first '0' of the integer part on; Excel reads grouping from a comma between
// two digit placeholders and scales by 1000 for a comma before the point, so
// the integer placeholders are written afresh. Every other character is a
// literal.
QString numberSection(const QString& section)
{
    struct Token {
        enum Kind { Placeholder, Point, Exponent, Literal } kind;
        QString text;
    };
    std::vector<Token> tokens;
    bool grouping = false;
    bool seenPoint = false;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                tokens.push_back({Token::Literal, c});
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (isDigitPlaceholder(c)) {
            tokens.push_back({Token::Placeholder, c});
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            tokens.push_back({Token::Point, c});
        } else if ((c == u'E' || c == u'e') && i + 1 < section.size() &&
                   (section.at(i + 1) == u'+' || section.at(i + 1) == u'-')) {
            tokens.push_back({Token::Exponent, QStringLiteral("E") + section.at(++i)});
            seenPoint = true;  // no integer digits after the exponent
        } else if (c == u',') {
            grouping = true;
        } else {
            tokens.push_back({Token::Literal, c});
        }
    }

    // The integer part's placeholders: those before the point or exponent.
    std::vector<size_t> integer;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Token::Point || tokens[i].kind == Token::Exponent)
            break;
        if (tokens[i].kind == Token::Placeholder)
            integer.push_back(i);
    }
    const bool contiguous = !integer.empty() && integer.back() - integer.front() + 1 == integer.size();
    QString integerRun;
    if (contiguous) {
        int required = 0;
        bool zeroSeen = false;
        for (size_t i : integer) {
            zeroSeen = zeroSeen || tokens[i].text == QLatin1String("0");
            required += zeroSeen ? 1 : 0;
        }
        const int length = grouping ? std::max(required, 4) : int(integer.size());
        const QString digits = QString(length - required, QLatin1Char('#')) + QString(required, QLatin1Char('0'));
        for (int i = 0; i < length; ++i) {
            if (grouping && i > 0 && (length - i) % 3 == 0)
                integerRun += QLatin1Char(',');
            integerRun += digits.at(i);
        }
    }

    QString out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (contiguous && !integer.empty() && i >= integer.front() && i <= integer.back()) {
            if (i == integer.front())
                out += integerRun;
            continue;
        }
        if (t.kind == Token::Literal) {
            appendLiteral(out, t.text.at(0));
            continue;
        }
        // Placeholders split by literals ("000-000") keep their places; a
        // comma after the first one still turns grouping on.
        out += t.text;
        if (grouping && !contiguous && !integer.empty() && i == integer.front())
            out += QLatin1Char(',');
    }
    return out;
}

}  // namespace

QString excelNumberFormat(const QString& pattern)
{
    if (pattern.isEmpty())
        return QString();
    QStringList parts = numberPatternSections(pattern);
    while (parts.size() > 3)
        parts.removeLast();
    QStringList out;
    for (const QString& part : parts)
        out.append(numberSection(part));
    // An empty section means "as the first one" to the grid, but "show
    // nothing" to Excel; a negative value shown through the first section
    // keeps its minus sign.
    if (out.size() >= 2 && out[1].isEmpty())
        out[1] = QStringLiteral("\\-") + out[0];
    if (out.size() == 3 && out[2].isEmpty())
        out[2] = out[0];
    return out.join(QLatin1Char(';'));
}

QString excelDateFormat(const QString& pattern)
{
    QString out;
    const qsizetype n = pattern.size();
    auto runOf = [&](qsizetype i) {
        qsizetype j = i;
        while (j < n && pattern.at(j).toLower() == pattern.at(i).toLower())
            ++j;
        return int(j - i);
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = pattern.at(i);
        const QChar lower = c.toLower();
        const QString rest = pattern.mid(i).toLower();
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n && pattern.at(j) != c)
                appendLiteral(out, pattern.at(j++));
            i = std::min(n, j + 1);
            continue;
        }
        if (rest.startsWith(QLatin1String("ampm")) || rest.startsWith(QLatin1String("am/pm"))) {
            out += QLatin1String("AM/PM");
            i += rest.startsWith(QLatin1String("ampm")) ? 4 : 5;
            continue;
        }
        if (rest.startsWith(QLatin1String("a/p"))) {
            out += QLatin1String("A/P");
            i += 3;
            continue;
        }
        const int run = runOf(i);
        switch (lower.unicode()) {
        case 'c':
            out += QLatin1String(kDefaultDateTimeFormat);
            i += 1;
            continue;
        case 'd':
            if (run <= 4)
                out += QString(run, QLatin1Char('d'));
            else if (run == 5)
                out += QLatin1String(kDefaultDateFormat);
            else
                out += QLatin1String("dddd, d mmmm yyyy");
            break;
        case 'm':
            out += QString(std::min(run, 4), QLatin1Char('m'));
            break;
        case 'y':
            out += run <= 2 ? QLatin1String("yy") : QLatin1String("yyyy");
            break;
        case 'h':
            out += run <= 1 ? QLatin1String("h") : QLatin1String("hh");
            break;
        case 'n':
            out += run <= 1 ? QLatin1String("m") : QLatin1String("mm");
            break;
        case 's':
            out += run <= 1 ? QLatin1String("s") : QLatin1String("ss");
            break;
        case 'z':
            // Excel writes fractions of a second only as ".0" to ".000" after
            // the seconds.
            if (out.endsWith(QLatin1String("\\.")))
                out.chop(2);
            out += QLatin1Char('.') + QString(std::min(run, 3), QLatin1Char('0'));
            break;
        case 't':
            out += run <= 1 ? QLatin1String("hh:mm") : QLatin1String("hh:mm:ss");
            break;
        case '/':
        case ':':
        case ' ':
        case '-':
        case ',':
            out += QString(run, c);
            break;
        default:
            for (int k = 0; k < run; ++k)
                appendLiteral(out, pattern.at(i + k));
            break;
        }
        i += run;
    }
    return out;
}

double excelSerial(const QDateTime& dateTime)
{
    static const QDate epoch(1899, 12, 30);
    return double(epoch.daysTo(dateTime.date())) + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

Cell toCell(const QVariant& value)
{
    Cell cell;
    if (!value.isValid() || value.isNull())
        return cell;
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return cell;
        cell.kind = Cell::Kind::Number;
        cell.number = d;
        return cell;
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        if (!date.isValid())
            return cell;
        cell.kind = Cell::Kind::Date;
        cell.number = excelSerial(date.startOfDay());
        return cell;
    }
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        if (!dateTime.isValid())
            return cell;
        cell.kind = dateTime.time().msecsSinceStartOfDay() == 0 ? Cell::Kind::Date : Cell::Kind::DateTime;
        cell.number = excelSerial(dateTime);
        return cell;
    }
    case QMetaType::QByteArray:
        return cell;
    default:
        cell.kind = Cell::Kind::Text;
        cell.text = value.toString();
        return cell;
    }
}

FormatTable::FormatTable(const std::vector<Column>& columns) : formats_{QString()}
{
    defaultDate_ = add(QLatin1String(kDefaultDateFormat));
    defaultDateTime_ = add(QLatin1String(kDefaultDateTimeFormat));
    for (const Column& column : columns) {
        ColumnFormats f{0, defaultDate_, defaultDateTime_};
        switch (column.type) {
        case ColumnType::Number:
            f.number = add(excelNumberFormat(column.displayFormat));
            break;
        case ColumnType::Date:
            if (!column.displayFormat.isEmpty())
                f.date = f.dateTime = add(excelDateFormat(column.displayFormat));
            else
                f.dateTime = defaultDate_;
            break;
        case ColumnType::DateTime:
            if (!column.displayFormat.isEmpty())
                f.date = f.dateTime = add(excelDateFormat(column.displayFormat));
            break;
        case ColumnType::Text:
            break;
        }
        columns_.push_back(f);
    }
}

int FormatTable::add(const QString& format)
{
    const qsizetype at = formats_.indexOf(format);
    if (at >= 0)
        return int(at);
    formats_.append(format);
    return int(formats_.size() - 1);
}

int FormatTable::formatFor(int column, Cell::Kind kind) const
{
    const ColumnFormats& f = columns_.at(column);
    switch (kind) {
    case Cell::Kind::Number:
        return f.number;
    case Cell::Kind::Date:
        return f.date;
    case Cell::Kind::DateTime:
        return f.dateTime;
    case Cell::Kind::Text:
        return 0;
    case Cell::Kind::Empty:
        break;
    }
    return f.number;
}

namespace {

// Widths in the digit widths of the sheet's default proportional font:
// capitals and m/w are wider than a digit, i/l/punctuation narrower.
double characterWidth(QChar c)
{
    if (c == u'W' || c == u'M' || c == u'm' || c == u'w')
        return 1.5;
    if (c.isUpper())
        return 1.25;
    if (c == u'i' || c == u'j' || c == u'l' || c == u'.' || c == u',' || c == u':' || c == u';' || c == u'\'' ||
        c == u'|' || c == u'!')
        return 0.5;
    if (c == u' ' || c == u'f' || c == u't' || c == u'r')
        return 0.7;
    return 1.0;
}

// Never less than one unit a character: readers count characters.
double textWidth(QStringView line)
{
    double width = 0;
    for (QChar c : line)
        width += characterWidth(c);
    return std::max(width, double(line.size()));
}

// The widest line of a text that may hold several.
double widestLine(const QString& text)
{
    double widest = 0;
    for (QStringView line : QStringView(text).split(u'\n'))
        widest = std::max(widest, textWidth(line));
    return widest;
}

// What an Excel number format shows of value: digits as formatted, grouping
// separators, a sign and the format's literals.
double numberWidth(double value, const QString& format)
{
    if (format.isEmpty() || format == QLatin1String("General"))
        return double(QString::number(value, 'g', 11).size());
    const QStringList sections = numberPatternSections(format);
    const bool ownNegative = value < 0 && sections.size() > 1;
    const QString& section = ownNegative ? sections.at(1) : sections.at(0);
    int decimals = 0, minimumInteger = 0, literals = 0;
    bool grouping = false, afterPoint = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'\\' || c == u'"') {
            if (c == u'\\' && i + 1 < section.size()) {
                ++literals;
                ++i;
            }
            continue;
        }
        if (isDigitPlaceholder(c) && afterPoint)
            ++decimals;
        else if (c == u'0')
            ++minimumInteger;
        else if (c == u'#')
            continue;
        else if (c == u'.')
            afterPoint = true;
        else if (c == u',')
            grouping = true;
        else
            ++literals;
    }
    const QString digits = QString::number(std::abs(value), 'f', decimals);
    const qsizetype point = digits.indexOf(u'.');
    const int integerDigits = std::max(int(point < 0 ? digits.size() : point), minimumInteger);
    double width = integerDigits + (decimals > 0 ? decimals + 1 : 0) + literals;
    if (grouping)
        width += std::floor((integerDigits - 1) / 3.0);  // one separator per full group of three
    if (value < 0 && !ownNegative)
        width += 1;
    return width;
}

// A date format's letters stand for as many characters as they are long.
double dateWidth(const QString& format)
{
    double width = 0;
    for (QChar c : format)
        if (c != u'\\' && c != u'"')
            width += 1;
    return width;
}

}  // namespace

double cellWidth(const Cell& cell, const QString& format)
{
    switch (cell.kind) {
    case Cell::Kind::Empty:
        return 0;
    case Cell::Kind::Text:
        return widestLine(cell.text);
    case Cell::Kind::Number:
        return numberWidth(cell.number, format);
    case Cell::Kind::Date:
    case Cell::Kind::DateTime:
        return dateWidth(format);
    }
    return 0;
}

ColumnWidths::ColumnWidths(const std::vector<Column>& columns)
{
    // The caption is bold and shares its cell with the filter's button.
    for (const Column& column : columns)
        widths_.push_back(widestLine(column.caption) * 1.1 + 3);
}

void ColumnWidths::add(int column, double width)
{
    double& widest = widths_.at(size_t(column));
    widest = std::max(widest, width);
}

double ColumnWidths::width(int column) const
{
    return std::min(widths_.at(size_t(column)) + 1, kMaxColumnWidth);
}

QString sheetName(const QString& wanted)
{
    // Excel refuses these characters and more than 31 of them; a name may not
    // start or end with an apostrophe.
    QString name;
    for (QChar c : wanted)
        name += QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 0x20 ? u' ' : c;
    name = name.simplified();
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    name = name.left(31);
    while (name.endsWith(u'\''))
        name.chop(1);
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("Planilha1") : name;
}

}  // namespace tavro::spreadsheet::detail
