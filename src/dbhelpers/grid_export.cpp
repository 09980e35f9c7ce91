/*
 * Exports a grid's rows to a spreadsheet file the user picks. The TableView overload of
 * ExportaGrid turns the visible columns into a QueryGridExport and passes it to the general
 * overload, which asks for the file, settles the format and hands columns and rows to the writer.
 * Rows are pulled one at a time from the query by position, so the query's current record stays
 * where it was. Both the exporter and its row source refer to the caller's query, which must stay
 * alive and open until the writing ends.
 */
#include "dbhelpers/grid_export.h"

#include <QFileInfo>

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/query_model.h"
#include "platform/ui/table_view.h"

namespace tavro::dbhelpers {

namespace {

using spreadsheet::ColumnType;

// Field types other than Float and DateTime are written as text.
ColumnType columnTypeOf(db::FieldType type)
{
    switch (type) {
    case db::FieldType::Float:
        return ColumnType::Number;
    case db::FieldType::DateTime:
        return ColumnType::DateTime;
    default:
        return ColumnType::Text;
    }
}

// Reads the query's rows by position, from the first to the last, without
// moving the query: moving it would wake the grids that follow it at every
// row.
class QueryRows : public spreadsheet::RowSource {
public:
    QueryRows(const db::Query& query, std::vector<int> columns, QueryGridExport::CellColours colours)
        : query_(query), columns_(std::move(columns)), colours_(std::move(colours))
    {}
    // Fetches as it goes: the rows are written as they come.
    bool nextRow() override { return query_.hasRow(++row_); }
    QVariant value(int column) const override
    {
        const int field = columns_.at(static_cast<size_t>(column));
        // A column without a query field yields a null value, so its cells stay empty and its
        // neighbours keep their places.
        return field < 0 ? QVariant() : query_.valueAt(row_, field);
    }
    spreadsheet::CellColours colours(int column) const override
    {
        return colours_ ? colours_(row_, column) : spreadsheet::CellColours{};
    }

private:
    const db::Query& query_;
    std::vector<int> columns_;  // the query column behind each export column; -1: none
    QueryGridExport::CellColours colours_;
    // Starts before the first row: the first nextRow makes it 0 and asks for that row, so nextRow
    // must succeed before value or colours is called.
    int row_ = -1;
};

// What the grid's custom drawing paints a cell in, beyond the grid's own
// colours: the colours of cancelled and denied rows.
spreadsheet::CellColours paintedColours(ui::TableView& grid, int row, int gridColumn)
{
    // Runs the grid's own drawing handler on a cell filled in as for painting, then keeps what the
    // handler changed. The text colour is preset to the plain one, so a different colour
    // afterwards was set by the handler. The caller must make sure a handler is assigned.
    ui::CellDraw cell;
    cell.row = row;
    cell.column = gridColumn;
    cell.text = grid.queryModel()->cellText(row, gridColumn);
    const QColor plain = grid.site()->palette().color(QPalette::Text);
    cell.textColor = plain;
    grid.onCustomDrawCell(cell);
    spreadsheet::CellColours colours;
    // Handlers that restore the normal colour may take the window's.
    const QColor windowText = grid.palette().color(QPalette::WindowText);
    // The mask drops the alpha byte: opaque red 0xFFFF0000 becomes 0xFF0000.
    if (cell.textColor.isValid() && cell.textColor != plain && cell.textColor != windowText)
        colours.text = cell.textColor.rgb() & 0xFFFFFF;
    if (cell.background.isValid())
        colours.background = cell.background.rgb() & 0xFFFFFF;
    return colours;
}

// The position of a field among the query's open columns; -1 when missing.
int columnOf(const db::Query& query, const QString& fieldName)
{
    // Fields are matched by address, so the name lookup rules stay in findField; a null result
    // skips the loop and gives -1.
    const db::Field* field = query.findField(fieldName);
    for (int i = 0; field && i < query.fieldCount(); ++i)
        if (&query.field(i) == field)
            return i;
    return -1;
}

}  // namespace

// An empty result means there is nothing to export to: the user cancelled, or declined to
// overwrite an existing file.
QString EscolheArquivoExportacao()
{
    ui::DialogService& dialogs = ui::DialogService::instance();
    const std::optional<QString> chosen =
        dialogs.saveFile(QString::fromUtf8(kExportTitle),
                         {QStringLiteral("Excel XLSX (*.xlsx)"), QStringLiteral("Excel XLS (*.xls)")}, QString());
    if (!chosen || chosen->isEmpty())
        return QString();
    if (QFileInfo::exists(*chosen) &&
        dialogs.message(QString::fromUtf8(kExportOverwrite), ui::MessageType::Confirmation,
                        ui::Button::Yes | ui::Button::No) != ui::Button::Yes)
        return QString();
    return *chosen;
}

void ExportaGrid(const spreadsheet::ExportableGrid& grid)
{
    const QString file = EscolheArquivoExportacao();
    if (file.isEmpty())
        return;
    // The format comes from the file name and is checked before any row is read, so an unsupported
    // name throws with nothing written.
    const std::optional<spreadsheet::FileFormat> format = spreadsheet::formatForFileName(file);
    if (!format)
        throw spreadsheet::SpreadsheetError(QString::fromUtf8(kExportUnsupported));
    const std::unique_ptr<spreadsheet::RowSource> rows = grid.exportRows();
    spreadsheet::writeSpreadsheet(file, *format, grid.exportColumns(), *rows, {grid.exportSheetName()});
    // Reached only when writeSpreadsheet returns; an exception from it skips the success message.
    ui::DialogService::instance().message(QString::fromUtf8(kExportDone), ui::MessageType::Information, ui::Button::Ok);
}

void ExportaGrid(ui::TableView& grid)
{
    if (!grid.dataSet())
        return;
    std::vector<ExportColumn> columns;
    // Needed because hidden columns are skipped: with grid columns 0, 1, 2 and 1 hidden this holds
    // {0, 2}, so export column 1 is drawn as grid column 2.
    std::vector<int> gridColumns;  // the grid's column behind each export column
    for (int i = 0; i < grid.columnCount(); ++i) {
        const ui::GridColumn& column = grid.columnAt(i);
        if (!column.visible)
            continue;
        // The width on screen wins, so a user's resizing carries over; when it is 0 or less the
        // column's configured width is used.
        const int shown = grid.site()->columnWidth(i);
        columns.push_back({column.fieldName, column.caption.isEmpty() ? column.fieldName : column.caption,
                           shown > 0 ? shown : column.width});
        gridColumns.push_back(i);
    }
    QueryGridExport exported(*grid.dataSet(), std::move(columns));
    exported.setSheetName(grid.window()->windowTitle());
    // The callback keeps its own copy of gridColumns but refers to the grid, which outlives the
    // export because it all finishes within this call.
    if (grid.onCustomDrawCell)
        exported.setCellColours([&grid, gridColumns](int row, int column) {
            return paintedColours(grid, row, gridColumns.at(size_t(column)));
        });
    ExportaGrid(exported);
}

QueryGridExport::QueryGridExport(db::Query& query, std::vector<ExportColumn> columns)
    : query_(query), columns_(std::move(columns))
{}

// A column whose field is missing is still listed, as text with no display format, to stay in step
// with the rows.
std::vector<spreadsheet::Column> QueryGridExport::exportColumns() const
{
    std::vector<spreadsheet::Column> out;
    for (const ExportColumn& column : columns_) {
        const db::Field* field = query_.findField(column.fieldName);
        out.push_back({column.caption, column.widthPixels, field ? field->displayFormat : QString(),
                       field ? columnTypeOf(field->type()) : ColumnType::Text});
    }
    return out;
}

// Walks the columns in the same order as exportColumns, so position n means the same column in
// both. Field positions are resolved here once rather than for every cell, so the query's columns
// must not change while the rows are read.
std::unique_ptr<spreadsheet::RowSource> QueryGridExport::exportRows() const
{
    std::vector<int> columns;
    for (const ExportColumn& column : columns_)
        columns.push_back(columnOf(query_, column.fieldName));
    return std::make_unique<QueryRows>(query_, std::move(columns), colours_);
}

}  // namespace tavro::dbhelpers
