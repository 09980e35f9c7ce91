#pragma once
// What the raw side of a benchmark makes of a value, as its consumer needs
// it: a text as a QString, a number as a double, a date as a QDateTime.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <charconv>

namespace tavro::bench {

// "YYYY-MM-DD[ HH:MM:SS[.fff...]]", as SQLite files and PostgreSQL's ISO
// DateStyle hold it, read by hand as anyone reading dates by the thousand
// would; an invalid QDateTime for anything else.
inline QDateTime isoDateTime(const char* text, int size)
{
    auto number = [&](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            n = n * 10 + (text[i] - '0');
        }
        return n;
    };
    if (size < 10 || text[4] != '-' || text[7] != '-')
        return {};
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    if (size < 19)
        return QDateTime(date, QTime(0, 0));
    int ms = 0;
    for (int i = 20, scale = 100; i < size && scale > 0 && text[19] == '.'; ++i, scale /= 10)
        ms += (text[i] - '0') * scale;
    return QDateTime(date, QTime(number(11, 2), number(14, 2), number(17, 2), ms));
}

// A number in the server's text; 0 for anything else.
inline double numberFromText(const char* text, int size)
{
    double d = 0;
    std::from_chars(text, text + size, d);
    return d;
}

}  // namespace tavro::bench
