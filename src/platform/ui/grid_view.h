#pragma once
// What the data grid and the table view share: a QTableView over a
// QueryModel it owns, kept on the query's current row, with the column
// collection applied (widths, hidden columns), title clicks and double-clicks
// as signals, and always read-only cells (ticks change through the screen's
// own handler, see checkToggled).
#include <QTableView>

#include "platform/ui/query_model.h"

namespace tavro::ui {

class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);

    QueryModel* queryModel() const { return model_; }
    void setDataSet(db::Query* query) { model_->setQuery(query); }
    db::Query* dataSet() const { return model_->query(); }

    // The column collection (see QueryModel); setColumns applies it.
    void setColumns(std::vector<GridColumn> columns) { model_->setColumns(std::move(columns)); }
    int columnCountOf() const { return model_->columnCount(); }
    GridColumn& columnAt(int index) { return model_->column(index); }
    void setColumnVisible(int index, bool visible);
    // In this view's own pixels (no longer a design width).
    void setColumnWidthOf(int index, int width);
    // A declared column's width here: its design width scaled by the font,
    // at least its title's.
    int designColumnWidth(int index) const;
    void setColumnCaption(int index, const QString& caption);

    // A title click sorts the rows held by that column, ascending, then
    // descending on the next click, with the arrow in the title; the order
    // holds for later results. Off by default: lookups sort by statement.
    void setSortByTitle(bool on) { sortByTitle_ = on; }
    void sortByColumn(int column);

signals:
    void titleClick(int column);
    void dblClick();
    // A tick cell was clicked or toggled with the space bar (row and column from 0).
    void checkToggled(int row, int column);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void verticalScrollbarValueChanged(int value) override;
    // Applies the collection's widths and visibility to the view.
    virtual void applyColumns();

private:
    void followQuery(int row);
    QueryModel* model_;
    bool sortByTitle_ = false;
    // The scroll bar's last action: where it went on its own (dragged or
    // sent to its end) or by steps (wheel, arrows, pages).
    int scrollAction_ = 0;
};

}  // namespace tavro::ui
