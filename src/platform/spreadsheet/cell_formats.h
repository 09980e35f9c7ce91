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

// How wide a cell shows in the given Excel format, in digit widths of the
// sheet's default font (Excel's unit of column width); the widest line of a
// text of several.
double cellWidth(const Cell& cell, const QString& format);

// The widest column a sheet opens with, in characters.
inline constexpr double kMaxColumnWidth = 60;

// Each column's width as the sheet opens: room for its bold caption with the
// filter's button and for its widest cell, plus a little, at most
// kMaxColumnWidth.
class ColumnWidths {
public:
    explicit ColumnWidths(const std::vector<Column>& columns);
    void add(int column, double width);
    double width(int column) const;

private:
    std::vector<double> widths_;
};

// A sheet name Excel takes: the wanted name without the characters it
// refuses, at most 31 characters; "Planilha1" when nothing is left.
QString sheetName(const QString& wanted);

}  // namespace tavro::spreadsheet::detail
