#pragma once
// The export of a grid to a spreadsheet file: the file is asked for through
// the dialog service, the extension picks the format, the grid's columns and
// every one of its rows are written.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/spreadsheet/spreadsheet.h"

namespace tavro::db {
class Query;
}
namespace tavro::ui {
class TableView;
}

namespace tavro::dbhelpers {

inline constexpr const char* kExportTitle = "Exportar dados do grid";
inline constexpr const char* kExportOverwrite = "Arquivo já existe. Deseja substituí-lo?";
inline constexpr const char* kExportUnsupported = "Extensão de arquivo não suportada!";
inline constexpr const char* kExportDone = "Exportação do grid concluída.";

// The save dialog (XLSX first, then XLS); when the chosen file exists, the
// question whether to replace it. Empty when cancelled or not to replace.
QString EscolheArquivoExportacao();

// Asks for a file and writes the grid there: ".xls" as XLS, ".xlsx" as XLSX in
// any letter case, anything else refused with "Extensão de arquivo não
// suportada!" before anything is written; then "Exportação do grid
// concluída.". A cancelled dialog ends silently.
void ExportaGrid(const spreadsheet::ExportableGrid& grid);
// The same for a table view: its visible columns as they stand on the screen
// (captions), over every row of its query, each cell in the colours the
// grid's custom drawing paints it, on a sheet named by the grid's window.
void ExportaGrid(ui::TableView& grid);

// One grid column over a query field.
struct ExportColumn {
    QString fieldName;
    QString caption;
    int widthPixels = 64;
};

// A query seen as a grid: the given columns over the query's fields, the rows
// from the first to the last, read by position (the query's current record
// does not move). Types and display formats come from the fields.
class QueryGridExport : public spreadsheet::ExportableGrid {
public:
    QueryGridExport(db::Query& query, std::vector<ExportColumn> columns);
    std::vector<spreadsheet::Column> exportColumns() const override;
    std::unique_ptr<spreadsheet::RowSource> exportRows() const override;
    QString exportSheetName() const override { return sheetName_; }

    // The colours of the cell at a row (from 0) and an export column.
    using CellColours = std::function<spreadsheet::CellColours(int row, int column)>;
    void setCellColours(CellColours colours) { colours_ = std::move(colours); }
    void setSheetName(const QString& name) { sheetName_ = name; }

private:
    db::Query& query_;
    std::vector<ExportColumn> columns_;
    CellColours colours_;
    QString sheetName_;
};

}  // namespace tavro::dbhelpers
