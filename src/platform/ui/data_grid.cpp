/*
 * Sets up the grid's look and keeps a selected column that outlives the lack of a current cell.
 * The view's current index answers when valid; otherwise selected_ does.
 */
#include "platform/ui/data_grid.h"

#include <QHeaderView>

namespace tavro::ui {

DataGrid::DataGrid(QWidget* parent) : GridView(parent)
{
    setTabKeyNavigation(true);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    QFont titles = horizontalHeader()->font();
    titles.setBold(true);
    horizontalHeader()->setFont(titles);
    horizontalHeader()->setHighlightSections(true);
    verticalHeader()->setVisible(true);
    verticalHeader()->setFixedWidth(14);
    horizontalHeader()->setStretchLastSection(false);
}

int DataGrid::selectedIndex() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.column() : selected_;
}

void DataGrid::setSelectedIndex(int column)
{
    if (column < 0 || column >= queryModel()->columnCount())
        return;
    // Stored before the row check, so an empty grid still reports the column chosen.
    selected_ = column;
    const QModelIndex index = currentIndex();
    // Keeps the current row, else takes the query's; a negative row becomes 0.
    const int row = index.isValid() ? index.row() : std::max(0, queryModel()->currentRow());
    if (queryModel()->rowCount() == 0)
        return;
    setCurrentIndex(queryModel()->index(row, column));
}

}  // namespace tavro::ui
