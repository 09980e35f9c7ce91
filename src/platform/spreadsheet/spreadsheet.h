#pragma once
// Grids written to spreadsheet files: XLSX (Open XML) and XLS (BIFF8 in an
// OLE2 compound file). The caller describes the columns once and hands over a
// row source; every row is written, numbers as numbers in the column's number
// format, dates and date-times as real dates, text as text, nulls as empty
// cells, under a header row of the captions.
//
// A file is complete or absent: the writer fills a temporary file beside the
// target and renames it over the target only once the last byte is out, so a
// failure (a row the format cannot hold, a full disk, a source that throws)
// leaves any previous file untouched and no temporary behind.
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tavro::spreadsheet {

enum class FileFormat { Xls, Xlsx };

// What a column holds; it picks the cell format. A cell's own value decides
// how it is stored: a number, a date, a text or nothing.
enum class ColumnType { Number, Text, Date, DateTime };

struct Column {
    QString caption;
    // The grid's width on the screen; the file sizes each column to its
    // contents instead, since pixels of the screen's font cut dates and
    // numbers in the sheet's.
    int widthPixels = 64;
    // The grid's display format: a number pattern such as "#,###,##0.00", or a
    // date pattern such as "dd/mm/yyyy hh:nn". Empty: general numbers, the
    // short date "dd/mm/yyyy", date-times with their time when they have one.
    QString displayFormat;
    ColumnType type = ColumnType::Text;
};

// A cell's own colours as the grid paints it, 0xRRGGBB; none: the sheet's.
struct CellColours {
    std::optional<quint32> text;
    std::optional<quint32> background;
    bool operator==(const CellColours&) const = default;
};

// The rows to write, read once from the first to the last. value() may return
// double (or any integer type), QString, QDate, QDateTime or a null QVariant.
class RowSource {
public:
    virtual ~RowSource() = default;
    // Moves to the next row; false after the last one. The first call moves to
    // the first row.
    virtual bool nextRow() = 0;
    virtual QVariant value(int column) const = 0;
    // The colours of the current row's cell; the default paints none.
    virtual CellColours colours(int column) const
    {
        (void)column;
        return {};
    }
};

// How the sheet is named; an empty name, or one Excel refuses, is mended
// (see detail::sheetName).
struct SheetOptions {
    QString name;
};

// What a grid hands to an export: its visible columns, left to right, and a
// fresh pass over all of its rows.
class ExportableGrid {
public:
    virtual ~ExportableGrid() = default;
    virtual std::vector<Column> exportColumns() const = 0;
    virtual std::unique_ptr<RowSource> exportRows() const = 0;
    // The name the sheet takes: what the user knows the grid by.
    virtual QString exportSheetName() const { return {}; }
};

class SpreadsheetError : public std::runtime_error {
public:
    explicit SpreadsheetError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The format a file name asks for: ".xls" or ".xlsx", in any letter case.
std::optional<FileFormat> formatForFileName(const QString& path);

// Writes the header row and every row of the source to path; throws
// SpreadsheetError, files::FileError (the temporary file or the rename) or
// what the source throws, with the target unchanged.
void writeSpreadsheet(const QString& path, FileFormat format, const std::vector<Column>& columns, RowSource& rows,
                      const SheetOptions& sheet = {});

// Told now and then how many rows writeSpreadsheet has written (a command
// line shows it on its terminal). Installs the callback (empty: none) and
// returns the one it replaces.
using RowProgress = std::function<void(long long rowsWritten)>;
RowProgress setRowProgress(RowProgress progress);

// The most rows (header included) each format holds.
inline constexpr int kXlsMaxRows = 65536;
inline constexpr int kXlsxMaxRows = 1048576;

}  // namespace tavro::spreadsheet
