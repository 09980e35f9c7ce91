/*
 * Keeps a table view and its query model in step both ways: a new current cell moves the model to
 * its row, and a row change reported by the model moves the current cell. Widths, captions and
 * visibility live in the model's column collection and are applied to the view again after each
 * reset. Ticks and title clicks leave as signals for the screen to handle, while scrolling and
 * Ctrl+End decide how many more rows are fetched.
 */
#include "platform/ui/grid_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace tavro::ui {

GridView::GridView(QWidget* parent) : QTableView(parent), model_(new QueryModel(this))
{
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 2);
    // The signal goes out after the sort, so a screen listening to titleClick finds the rows in
    // their new order.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (sortByTitle_)
            sortByColumn(column);
        emit titleClick(column);
    });
    connect(model_, &QueryModel::currentRowChanged, this, &GridView::followQuery);
    connect(model_, &QueryModel::columnsReset, this, &GridView::applyColumns);
    connect(model_, &QAbstractItemModel::modelReset, this, &GridView::applyColumns);
    // Qt emits actionTriggered before the bar's value changes, so the action is on record when
    // verticalScrollbarValueChanged reads it. A SliderMove without the slider held down is turned
    // into a single step, or the wheel reaching the bottom would fetch the whole result.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) {
        scrollAction_ = action == QAbstractSlider::SliderMove && !verticalScrollBar()->isSliderDown()
                            ? QAbstractSlider::SliderSingleStepAdd  // the wheel
                            : action;
    });
}

void GridView::applyColumns()
{
    const auto& columns = model_->columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        const int c = static_cast<int>(i);
        setColumnHidden(c, !columns[i].visible);
        if (model_->declaredColumns())
            setColumnWidth(c, columns[i].designWidth ? designColumnWidth(c) : columns[i].width);
    }
    if (!model_->declaredColumns())
        resizeColumnsToContents();
}

void GridView::setColumnVisible(int index, bool visible)
{
    model_->column(index).visible = visible;
    setColumnHidden(index, !visible);
}

int GridView::designColumnWidth(int index) const
{
    // The design width in this font, and never less than the title needs.
    const GridColumn& column = model_->columns()[static_cast<size_t>(index)];
    // A column scaled to 60 pixels whose title needs 75 gets 75.
    return std::max(scaledWidth(this, column.width), horizontalHeader()->sectionSizeHint(index));
}

void GridView::setColumnWidthOf(int index, int width)
{
    model_->column(index).width = width;
    // Without this, the next applyColumns would scale the pixel width as if it were a design
    // width.
    model_->column(index).designWidth = false;
    setColumnWidth(index, width);
}

void GridView::setColumnCaption(int index, const QString& caption)
{
    model_->column(index).caption = caption;
    model_->columnChanged(index);
}

void GridView::sortByColumn(int column)
{
    db::Query* query = model_->query();
    // A row being edited is the screen's to post, not the title's.
    if (!query || query->state() != db::Query::State::Browse || column < 0 || column >= model_->columnCount() ||
        model_->fieldIndexOf(column) < 0)
        return;
    const QString field = model_->columns()[static_cast<size_t>(column)].fieldName;
    // Descending only when the rows are already in ascending order by this field: repeated clicks
    // alternate, and a click on another column starts ascending again.
    const bool descending =
        query->rowOrderField().compare(field, Qt::CaseInsensitive) == 0 && !query->rowOrderDescending();
    query->setRowOrder(field, descending);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void GridView::followQuery(int row)
{
    if (row < 0)
        return;
    const QModelIndex now = currentIndex();
    // Ends the round trip: when currentChanged has moved the model and the model reports that row
    // back, the cell is already there and its column is left alone.
    if (now.isValid() && now.row() == row)
        return;
    // The current column is kept, so moving through the query does not throw the user back to the
    // first one.
    int column = now.isValid() ? now.column() : 0;
    // The first visible column when the view had no current cell.
    while (column < model_->columnCount() - 1 && isColumnHidden(column))
        ++column;
    setCurrentIndex(model_->index(row, column));
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        model_->moveToRow(current.row());
    verticalHeader()->viewport()->update();
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // A double-click on the empty area beside or below the cells emits nothing.
    if (indexAt(event->position().toPoint()).isValid())
        emit dblClick();
}

void GridView::mouseReleaseEvent(QMouseEvent* event)
{
    // Looked up before the base class handles the release, since slots run from there may scroll
    // or change the grid under the pointer.
    const QModelIndex index = indexAt(event->position().toPoint());
    QTableView::mouseReleaseEvent(event);
    if (index.isValid() && event->button() == Qt::LeftButton &&
        model_->columns()[static_cast<size_t>(index.column())].checkBox)
        emit checkToggled(index.row(), index.column());
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex index = currentIndex();
    if (event->key() == Qt::Key_Space && index.isValid() &&
        model_->columns()[static_cast<size_t>(index.column())].checkBox) {
        // The tick itself is not changed here, and the key stops here, so the base class does not
        // also act on the space bar.
        emit checkToggled(index.row(), index.column());
        return;
    }
    // Ctrl+End goes to the last row of the result, not of the rows shown so far.
    if (event->key() == Qt::Key_End && event->modifiers().testFlag(Qt::ControlModifier))
        model_->fetchAll();
    // Runs after the fetch, so that Ctrl+End finds the last row already loaded.
    QTableView::keyPressEvent(event);
}

void GridView::verticalScrollbarValueChanged(int value)
{
    // The scroll bar dragged or sent to its bottom stands for the end of the
    // result: the rest comes at once. Scrolling down by steps brings the next
    // batch at each arrival at the bottom, so it never waits for the whole.
    if (value == verticalScrollBar()->maximum() && model_->canFetchMore({})) {
        if (scrollAction_ == QAbstractSlider::SliderToMaximum || scrollAction_ == QAbstractSlider::SliderMove)
            model_->fetchAll();
        else
            model_->fetchMore({});
    }
    // An action counts for one change of value. A later change made by code finds 0 here and
    // fetches one batch at most, not everything.
    scrollAction_ = 0;
    QTableView::verticalScrollbarValueChanged(value);
}

}  // namespace tavro::ui
