#pragma once
// What both writers share: how a grid's display format becomes an Excel
// number format, how a value becomes a cell, and which format each cell takes.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "platform/spreadsheet/spreadsheet.h"

namespace tavro::spreadsheet::detail {

// A number pattern of the grid ("#,###,###,##0.00", "00#.###", "0;(0)") as an
// Excel number format with the same digits, grouping and literals. Empty
// gives empty (Excel's General).
QString excelNumberFormat(const QString& pattern);
// A date pattern of the grid ("dd/mm/yyyy", "dd/mm/yy hh:nn:ss") as an Excel
// date format.
QString excelDateFormat(const QString& pattern);

inline constexpr const char* kDefaultDateFormat = "dd/mm/yyyy";
inline constexpr const char* kDefaultDateTimeFormat = "dd/mm/yyyy hh:mm:ss";

struct Cell {
    enum class Kind { Empty, Number, Text, Date, DateTime } kind = Kind::Empty;
    double number = 0;  // numbers, and dates as Excel serials
    QString text;
};

// A value as a cell: numbers (of any arithmetic type) as numbers, QDate and
// QDateTime as serial day numbers of the 1900 date system (Date when there is
// no time of day), text as text, null (and an invalid date) as empty.
Cell toCell(const QVariant& value);

// Excel's serial day number: days since 30 December 1899 plus the fraction of
// the day, to the millisecond.
double excelSerial(const QDateTime& dateTime);

// The formats a sheet needs, numbered from 0 (General) in first-use order, and
// the one each cell takes from its column and its own kind.
class FormatTable {
public:
    explicit FormatTable(const std::vector<Column>& columns);
    // Every distinct format string; index 0 is "" (General).
    const QStringList& formats() const { return formats_; }
    int formatFor(int column, Cell::Kind kind) const;

private:
    int add(const QString& format);
    struct ColumnFormats {
        int number = 0, date = 0, dateTime = 0;
    };
    QStringList formats_;
    std::vector<ColumnFormats> columns_;
    int defaultDate_ = 0, defaultDateTime_ = 0;
};

// Excel's character width for a column of the given pixel width in the
// default font (7-pixel digits and 5 pixels of padding).
double charactersForPixels(int pixels);

}  // namespace tavro::spreadsheet::detail
