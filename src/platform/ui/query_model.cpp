/*
 * Serves a query's rows to the views by position, with fetched_ counting the rows the views were
 * told about; the query itself may hold more. setQuery registers an observer, and onQueryEvent
 * turns the query's events into resets, repaints and current-row signals. Opening and closing go
 * through resetAll, which rebinds columns to fields, while fetchMore, ensureFetched and fetchAll
 * grow the rows and end in showFetched. Rows count from 0 here but from 1 in the query's recNo and
 * moveTo. The formatter and the fetch-error handler are shared by all models.
 */
#include "platform/ui/query_model.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "platform/db/field.h"
#include "platform/db/value.h"

namespace tavro::ui {

namespace {

// A function's static is built on first use, so the formatter can be set even during static
// initialisation.
QueryModel::Formatter& formatterSlot()
{
    static QueryModel::Formatter formatter;
    return formatter;
}

QueryModel::FetchErrorHandler& fetchErrorSlot()
{
    static QueryModel::FetchErrorHandler handler;
    return handler;
}

}  // namespace

double designScale(const QWidget* widget)
{
    const QFontMetricsF metrics(widget->font());
    // The largest ratio wins, so text fits in both directions. A font averaging 7 pixels a
    // character and 16 a line gives max(1.0, 1.4, 1.23) = 1.4, and a design width of 64 becomes
    // 90.
    return std::max({1.0, metrics.averageCharWidth() / 5.0, metrics.height() / 13.0});
}

int scaledWidth(const QWidget* widget, int designPixels)
{
    return int(std::lround(designPixels * designScale(widget)));
}

GridColumn gridColumn(const char* field, const char* caption, int width, Qt::Alignment titleAlignment)
{
    GridColumn column;
    column.fieldName = QString::fromLatin1(field);
    column.caption = QString::fromUtf8(caption);
    column.width = width;
    column.titleAlignment = titleAlignment;
    return column;
}

QueryModel::QueryModel(QObject* parent) : QAbstractTableModel(parent) {}

QueryModel::~QueryModel()
{
    // The observer captures this, so a query that outlives the model must not keep it.
    if (query_)
        query_->removeObserver(observer_);
}

void QueryModel::setQuery(db::Query* query)
{
    // observer_ holds a single id that belongs to the old query, so it is given back before either
    // is replaced.
    if (query_)
        query_->removeObserver(observer_);
    query_ = query;
    if (query_)
        observer_ = query_->addObserver([this](db::Query::Event e) { onQueryEvent(e); });
    resetAll();
    // Views start on the query's current row, not on their own first one.
    emit currentRowChanged(currentRow());
}

void QueryModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    // Set before rebindFields, which would otherwise replace the columns just given by one per
    // field.
    declared_ = true;
    rebindFields();
    endResetModel();
    emit columnsReset();
}

void QueryModel::clearColumns()
{
    // Unlike setColumns, this goes through resetAll, so the rows shown also fall back to one batch
    // at most.
    declared_ = false;
    resetAll();
}

int QueryModel::columnOfField(const QString& fieldName) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int QueryModel::fieldIndexOf(int column) const
{
    if (column < 0 || column >= static_cast<int>(fieldIndex_.size()))
        return -1;
    return fieldIndex_[static_cast<size_t>(column)];
}

void QueryModel::columnChanged(int index)
{
    emit headerDataChanged(Qt::Horizontal, index, index);
}

void QueryModel::setDefaultFormatter(Formatter formatter)
{
    formatterSlot() = std::move(formatter);
}

void QueryModel::setFetchErrorHandler(FetchErrorHandler handler)
{
    fetchErrorSlot() = std::move(handler);
}

bool QueryModel::fetchFromQuery(const std::function<void()>& fetch)
{
    try {
        fetch();
        return true;
    } catch (...) {
        // Called from the views' layout and scrolling: nothing may throw
        // into Qt. The rows that came stay shown.
        if (fetchErrorSlot())
            fetchErrorSlot()(std::current_exception());
        else
            qWarning("tavro: fetching rows failed");
        return false;
    }
}

QString QueryModel::defaultText(const QVariant& value)
{
    switch (db::fieldTypeOf(value)) {
    case db::FieldType::Unknown:
        return {};
    case db::FieldType::Float:
        return db::floatToString(value.toDouble());
    case db::FieldType::DateTime: {
        const QDateTime dt = value.toDateTime();
        // Midnight counts as having no time: a value at 00:00:00 shows its date alone, one at
        // 00:00:01 shows both.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    default:
        return value.toString();
    }
}

// Keeps fieldIndex_ parallel to columns_, with -1 for a missing field and for every column while
// the query is closed. Columns that were not declared vanish while it is closed. Callers wrap this
// in a model reset, since the column count may change.
void QueryModel::rebindFields()
{
    const bool open = query_ && query_->active();
    if (!declared_) {
        columns_.clear();
        if (open)
            for (int i = 0; i < query_->fieldCount(); ++i) {
                GridColumn c;
                c.fieldName = query_->field(i).name();
                columns_.push_back(c);
            }
    }
    fieldIndex_.assign(columns_.size(), -1);
    if (!open)
        return;
    // The first field of a matching name wins. Columns "NAME" and "X" over the fields id and name
    // get the indexes 1 and -1.
    for (size_t c = 0; c < columns_.size(); ++c)
        for (int i = 0; i < query_->fieldCount(); ++i)
            if (query_->field(i).name().compare(columns_[c].fieldName, Qt::CaseInsensitive) == 0) {
                fieldIndex_[c] = i;
                break;
            }
}

void QueryModel::resetAll()
{
    beginResetModel();
    rebindFields();
    // Capped even when the query holds more: of 1000 fetched rows 256 are shown, and the others
    // wait for fetchMore.
    fetched_ = query_ && query_->active() ? std::min(query_->fetchedCount(), kFetchBatch) : 0;
    // Left as it was while the query is closed, so the Opened event can tell whether the same rows
    // came back.
    if (query_ && query_->active())
        generation_ = query_->generation();
    endResetModel();
    if (!declared_)
        emit columnsReset();
}

void QueryModel::onQueryEvent(db::Query::Event event)
{
    switch (event) {
    case db::Query::Event::Destroyed:
        // A form's query member goes before the form's child widgets.
        query_ = nullptr;
        // With query_ already null this empties the model without touching the dying query, and
        // the destructor will not try to remove the observer.
        resetAll();
        break;
    case db::Query::Event::Opened:
    case db::Query::Event::Closed:
    case db::Query::Event::RowsChanged: {
        // The same rows back (a failed refresh) keep what was shown.
        int keep = event == db::Query::Event::RowsChanged ? fetched_ : 0;
        // Both branches must run before resetAll, which overwrites fetched_ and generation_.
        if (event == db::Query::Event::Closed)
            shownBeforeClose_ = fetched_;
        else if (event == db::Query::Event::Opened && query_->generation() == generation_)
            keep = shownBeforeClose_;
        resetAll();
        // If 600 rows were shown, the reset leaves at most 256 and ensureFetched(599) aims for
        // 768, stopping at the query's last row.
        if (keep > fetched_)
            ensureFetched(keep - 1);
        emit currentRowChanged(currentRow());
        break;
    }
    case db::Query::Event::Scrolled:
        if (!movingQuery_) {
            // The row has to exist in the model before views are told to go there.
            ensureFetched(currentRow());
            emit currentRowChanged(currentRow());
        }
        // Repaints the whole vertical header, because the marker must leave the old row as well as
        // appear on the new one.
        if (fetched_ > 0)
            emit headerDataChanged(Qt::Vertical, 0, fetched_ - 1);
        break;
    case db::Query::Event::RowChanged: {
        const int row = currentRow();
        if (row >= 0 && row < fetched_)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        break;
    }
    }
}

QVariant QueryModel::cellValue(int row, int column) const
{
    const int field = fieldIndexOf(column);
    if (!query_ || field < 0)
        return {};
    return query_->valueAt(row, field);
}

QString QueryModel::fieldText(const db::Field& field)
{
    const QVariant value = field.value();
    return formatterSlot() ? formatterSlot()(field, value) : defaultText(value);
}

// The column's own format comes first, then the shared formatter if the field is bound, then
// defaultText. A column without a field hands its format an invalid value. The column must be in
// range, as columns_ is indexed unchecked.
QString QueryModel::cellText(int row, int column) const
{
    const QVariant value = cellValue(row, column);
    const GridColumn& c = columns_[static_cast<size_t>(column)];
    if (c.format)
        return c.format(value);
    const int field = fieldIndexOf(column);
    if (formatterSlot() && field >= 0)
        return formatterSlot()(query_->field(field), value);
    return defaultText(value);
}

int QueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : fetched_;
}

int QueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= fetched_ || index.column() >= columnCount())
        return {};
    const GridColumn& c = columns_[static_cast<size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        if (c.checkBox)
            return {};
        return cellText(index.row(), index.column());
    case Qt::CheckStateRole:
        if (!c.checkBox)
            return {};
        // Goes through cellText, so a column's format can map other values to "1" and have them
        // ticked.
        return cellText(index.row(), index.column()) == QStringLiteral("1") ? Qt::Checked : Qt::Unchecked;
    case ValueRole:
        return cellValue(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        if (c.alignment)
            return QVariant::fromValue(c.alignment);
        const int field = fieldIndexOf(index.column());
        // An index of 0 or more is assigned only from an open query, hence no separate check of
        // query_ here.
        const bool number = field >= 0 && query_->field(field).type() == db::FieldType::Float;
        return QVariant::fromValue(Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
        return {};
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // The row indicator: a marker on the current row.
        if (role == Qt::DisplayRole)
            return section == currentRow() ? QStringLiteral("\u25B8") : QString();
        return {};
    }
    if (section < 0 || section >= columnCount())
        return {};
    const GridColumn& c = columns_[static_cast<size_t>(section)];
    // A check-box column without a caption keeps an empty title instead of showing its field name.
    if (role == Qt::DisplayRole)
        return c.caption.isEmpty() && !c.checkBox ? c.fieldName : c.caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(c.titleAlignment);
    return {};
}

Qt::ItemFlags QueryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (columns_[static_cast<size_t>(index.column())].checkBox)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool QueryModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && query_ && query_->active() &&
           (fetched_ < query_->fetchedCount() || query_->moreToFetch());
}

void QueryModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // Asks only for what is lacking: with 256 rows shown and 300 fetched, 512 - 300 = 212 more. If
    // that fails, the 44 rows already fetched are still shown.
    if (fetched_ + kFetchBatch > query_->fetchedCount() && query_->moreToFetch())
        fetchFromQuery([this] { query_->fetchMore(fetched_ + kFetchBatch - query_->fetchedCount()); });
    showFetched(fetched_ + kFetchBatch);
}

void QueryModel::showFetched(int count)
{
    const int target = std::min(query_ ? query_->fetchedCount() : 0, count);
    // Rows are only added here, never taken away, and beginInsertRows needs a range that is not
    // empty.
    if (target <= fetched_)
        return;
    beginInsertRows({}, fetched_, target - 1);
    fetched_ = target;
    endInsertRows();
}

void QueryModel::ensureFetched(int row)
{
    if (!query_ || row < fetched_)
        return;
    // Rounds up to whole batches: row 300 gives (300 / 256 + 1) * 256 = 512, so the query is asked
    // for row 511.
    const int target = (row / kFetchBatch + 1) * kFetchBatch;
    if (query_->fetchedCount() < target && query_->moreToFetch())
        fetchFromQuery([this, target] { query_->hasRow(target - 1); });
    showFetched(target);
}

void QueryModel::fetchAll()
{
    if (!query_ || !query_->active())
        return;
    // The count is thrown away; the call is made for the fetching it causes.
    fetchFromQuery([this] { query_->recordCount(); });
    showFetched(query_->fetchedCount());
}

int QueryModel::currentRow() const
{
    if (!query_ || !query_->active() || query_->isEmpty())
        return -1;
    return query_->recNo() - 1;
}

void QueryModel::moveToRow(int row)
{
    if (!query_ || !query_->active() || row < 0 || row == currentRow())
        return;
    const int before = currentRow();
    movingQuery_ = true;
    // Clears the flag even when moveTo throws; left set, it would keep later moves of the query
    // from reaching the views.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{movingQuery_};
    query_->moveTo(row + 1);
    (void)before;
}

}  // namespace tavro::ui
