#pragma once
// The data grid over a query (the role of the GUI library's TDBGrid): bold,
// clickable titles, a row indicator, Tab moving between cells, read-only.
// Screens use it as:
//
//   DBGrid1 = new ui::DataGrid(this);                 // objectName "DBGrid1"
//   DBGrid1->setDataSet(&Query);                      // columns follow the query
//   connect(DBGrid1, &ui::DataGrid::titleClick, this, guarded([this](int c) { ... }));
//   connect(DBGrid1, &ui::DataGrid::dblClick, this, guarded([this] { B_OK->performClick(); }));
//
// selectedIndex() is the current column's index in the column collection; the
// base forms' Enter rule moves it. Listings built at run time read the visible
// columns (columnAt(i): caption, field, width, title alignment).
#include "platform/ui/grid_view.h"

namespace tavro::ui {

class DataGrid : public GridView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    int selectedIndex() const;
    void setSelectedIndex(int column);
    // Grid options the screens switch.
    bool readOnly() const { return true; }

private:
    int selected_ = 0;  // kept while the grid has no rows
};

}  // namespace tavro::ui
