#include "dbhelpers/grid_export.h"

#include <QFileInfo>

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/table_view.h"

namespace tavro::dbhelpers {

namespace {

using spreadsheet::ColumnType;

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

// Walks the query from its first record; the record that was current comes
// back when the pass ends, however it ends.
class QueryRows : public spreadsheet::RowSource {
public:
    QueryRows(db::Query& query, std::vector<db::Field*> fields)
        : query_(query), fields_(std::move(fields)), saved_(query.recNo())
    {}
    ~QueryRows() override
    {
        if (saved_ > 0 && query_.active())
            query_.moveTo(saved_);
    }
    bool nextRow() override
    {
        if (!started_) {
            started_ = true;
            query_.first();
        } else {
            query_.next();
        }
        return !query_.eof();
    }
    QVariant value(int column) const override
    {
        db::Field* field = fields_.at(column);
        return field ? field->value() : QVariant();
    }

private:
    db::Query& query_;
    std::vector<db::Field*> fields_;
    int saved_;
    bool started_ = false;
};

}  // namespace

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
    const std::optional<spreadsheet::FileFormat> format = spreadsheet::formatForFileName(file);
    if (!format)
        throw spreadsheet::SpreadsheetError(QString::fromUtf8(kExportUnsupported));
    const std::unique_ptr<spreadsheet::RowSource> rows = grid.exportRows();
    spreadsheet::writeSpreadsheet(file, *format, grid.exportColumns(), *rows);
    ui::DialogService::instance().message(QString::fromUtf8(kExportDone), ui::MessageType::Information, ui::Button::Ok);
}

void ExportaGrid(ui::TableView& grid)
{
    if (!grid.dataSet())
        return;
    std::vector<ExportColumn> columns;
    for (int i = 0; i < grid.columnCount(); ++i) {
        const ui::GridColumn& column = grid.columnAt(i);
        if (!column.visible)
            continue;
        const int shown = grid.site()->columnWidth(i);
        columns.push_back({column.fieldName, column.caption.isEmpty() ? column.fieldName : column.caption,
                           shown > 0 ? shown : column.width});
    }
    ExportaGrid(QueryGridExport(*grid.dataSet(), std::move(columns)));
}

QueryGridExport::QueryGridExport(db::Query& query, std::vector<ExportColumn> columns)
    : query_(query), columns_(std::move(columns))
{}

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

std::unique_ptr<spreadsheet::RowSource> QueryGridExport::exportRows() const
{
    std::vector<db::Field*> fields;
    for (const ExportColumn& column : columns_)
        fields.push_back(query_.findField(column.fieldName));
    return std::make_unique<QueryRows>(query_, std::move(fields));
}

}  // namespace tavro::dbhelpers
