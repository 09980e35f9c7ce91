#pragma once
// The one Qt model over an engine-layer query, shared by the data grid
// (DataGrid) and the table view (TableView). It follows the query through its
// observers: a reopen resets the model, a posted edit repaints the row, moving
// the query moves the views' current row and a view moving its current row
// moves the query (data-aware, as screens expect: the query's current row is
// the grid's).
//
// Rows reach the view lazily: rowCount() starts with the rows the query
// fetched at open (at most kFetchBatch) and grows a batch at a time as the
// view scrolls to its bottom or the query moves further down, fetching from
// the database as it goes, so a result of 100,000 rows shows its first screen
// without reading or laying out the others. Ctrl+End asks for all of them
// (fetchAll). A fetch that fails goes to the fetch-error handler (the
// application's error dialog) and the rows shown stay.
//
// Columns are a collection of GridColumn. With none given, every field of the
// open query becomes a column titled with its name (rebuilt at each open);
// screens that declare columns keep them across reopens and bind them to
// fields by name (a field that is missing shows empty cells).
#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <vector>

#include "platform/db/query.h"

namespace tavro::ui {

struct GridColumn {
    QString fieldName;
    QString caption;  // empty: the field name
    // Pixels of the original screens' font (MS Sans Serif 8): the views
    // scale it by their own font (designScale), and never below the title,
    // unless designWidth is off (a width a view measured or was given at run
    // time, in its own pixels).
    int width = 64;
    bool visible = true;
    Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment alignment = {};  // empty: numbers right, the rest left
    bool checkBox = false;         // shows "1" as ticked, anything else unticked
    QString objectName;
    // Cell text from the value; empty: the model's formatter.
    std::function<QString(const QVariant&)> format;
    bool designWidth = true;
};

// A column bound to a field, with its caption (UTF-8 text) and width, the
// title centred unless told otherwise: how the screens declare their grids.
GridColumn gridColumn(const char* field, const char* caption, int width = 64,
                      Qt::Alignment titleAlignment = Qt::AlignCenter);

// How much wider than the original screens' font (MS Sans Serif 8 at 96 dpi:
// 5 pixels a character, 13 a line) a widget's font draws text; at least 1.
double designScale(const QWidget* widget);
// A width of the original screens in the widget's font.
int scaledWidth(const QWidget* widget, int designPixels);

class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kFetchBatch = 256;
    // Role of the raw value of a cell.
    static constexpr int ValueRole = Qt::UserRole + 1;

    explicit QueryModel(QObject* parent = nullptr);
    ~QueryModel() override;

    void setQuery(db::Query* query);
    db::Query* query() const { return query_; }

    void setColumns(std::vector<GridColumn> columns);
    // Back to one column per field.
    void clearColumns();
    bool declaredColumns() const { return declared_; }
    const std::vector<GridColumn>& columns() const { return columns_; }
    GridColumn& column(int index) { return columns_.at(static_cast<size_t>(index)); }
    // Index of the column showing this field (any case), -1 when none.
    int columnOfField(const QString& fieldName) const;
    // The query field index behind a column, -1 when the field is missing.
    int fieldIndexOf(int column) const;
    // Tells the views a column's settings changed.
    void columnChanged(int index);

    // Text of values without a column format: null empty, numbers with the
    // process's decimal separator, dates dd/MM/yyyy (with the time when it has one).
    using Formatter = std::function<QString(const db::Field&, const QVariant&)>;
    static void setDefaultFormatter(Formatter formatter);
    // Told of a failed fetch of more rows (nothing may throw into the views).
    using FetchErrorHandler = std::function<void(const std::exception_ptr&)>;
    static void setFetchErrorHandler(FetchErrorHandler handler);
    static QString defaultText(const QVariant& value);
    // A field's value in its query's current row, as a cell would show it.
    static QString fieldText(const db::Field& field);
    QString cellText(int row, int column) const;
    QVariant cellValue(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Makes rows up to `row` (from 0) known to the views.
    void ensureFetched(int row);
    // Makes every row of the query known to the views at once.
    void fetchAll();

    // The query's current row, from 0; -1 when none.
    int currentRow() const;
    // Moves the query (and so every view) to a row.
    void moveToRow(int row);

signals:
    // The query's current row moved (also after an open).
    void currentRowChanged(int row);
    // Columns were rebuilt (after an open without declared columns).
    void columnsReset();

private:
    void onQueryEvent(db::Query::Event event);
    void rebindFields();
    void resetAll();
    // Runs a fetch of the query; false (the handler told) when it failed.
    static bool fetchFromQuery(const std::function<void()>& fetch);
    // Rows up to `count`, as far as the query has them, known to the views.
    void showFetched(int count);

    db::Query* query_ = nullptr;
    int observer_ = 0;
    bool declared_ = false;
    std::vector<GridColumn> columns_;
    std::vector<int> fieldIndex_;
    int fetched_ = 0;
    int generation_ = -1;       // of the query's rows shown last
    int shownBeforeClose_ = 0;  // rows shown when the query last closed
    bool movingQuery_ = false;
};

}  // namespace tavro::ui
