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

double charactersForPixels(int pixels)
{
    if (pixels <= 0)
        return 0;
    const double chars = pixels <= 12 ? pixels / 12.0 : (pixels - 5) / 7.0;
    return std::min(chars, 255.0);
}

}  // namespace tavro::spreadsheet::detail
