#pragma once
// The table view of the grid pack: a grid site (GridSite, the control that
// takes the focus) over a query, whole-row selection, custom cell drawing and
// a footer of summaries. Screens use it as:
//
//   cxGrid1 = new ui::TableView(this);                   // objectName "cxGrid1"
//   cxGrid1->setDataSet(&Q_Inconsistencia);
//   cxGrid1->setColumns({{"CODIGO_EMPRESA", "Empresa", 76, true, Qt::AlignCenter}, ...});
//   cxGrid1->addFooterSummary("CODIGO_EMPRESA", ui::SummaryKind::Count,
//                             [](double n) { return FormatFloat("Total:,0", n); });
//   cxGrid1->onCustomDrawCell = [](ui::CellDraw& cell) { if (...) cell.textColor = Qt::red; };
//
// Runtime listings read columnAt(i) (caption, field, width, visible) and the
// rows through dataSet().
#include <QColor>
#include <QWidget>
#include <functional>

#include "platform/ui/grid_view.h"

class QLabel;

namespace tavro::ui {

// The grid site: the focusable inner table of a TableView. Screens tell it
// from a DataGrid by type (Enter is left to it).
class GridSite : public GridView {
    Q_OBJECT
public:
    explicit GridSite(QWidget* parent = nullptr);
};

// A cell about to be drawn; the handler may change the colours.
struct CellDraw {
    int row = 0;     // from 0
    int column = 0;  // in the column collection
    bool selected = false;
    QString text;
    QColor textColor;
    QColor background;
};

enum class SummaryKind { Count, Sum };

class TableView : public QWidget {
    Q_OBJECT
public:
    explicit TableView(QWidget* parent = nullptr);

    GridSite* site() const { return site_; }
    QueryModel* queryModel() const { return site_->queryModel(); }
    void setDataSet(db::Query* query) { site_->setDataSet(query); }
    db::Query* dataSet() const { return site_->dataSet(); }

    void setColumns(std::vector<GridColumn> columns) { site_->setColumns(std::move(columns)); }
    int columnCount() const { return site_->columnCountOf(); }
    GridColumn& columnAt(int index) { return site_->columnAt(index); }
    void setColumnVisible(int index, bool visible) { site_->setColumnVisible(index, visible); }
    void setColumnCaption(int index, const QString& caption) { site_->setColumnCaption(index, caption); }
    // Columns share the width (true) or keep their own widths (false).
    void setColumnAutoWidth(bool on);
    // Sizes every visible column to its contents.
    void applyBestFit();

    // Count: values that are not null; Sum: of the numbers. Shown under the column.
    void addFooterSummary(const QString& fieldName, SummaryKind kind, std::function<QString(double)> format);
    // The footer text under a field's column (tests, listings).
    QString footerText(const QString& fieldName) const;
    void refreshFooter();

    std::function<void(CellDraw&)> onCustomDrawCell;

private:
    void layoutFooter();

    struct Summary {
        QString fieldName;
        SummaryKind kind;
        std::function<QString(double)> format;
        QLabel* label;
    };
    GridSite* site_;
    QWidget* footer_;
    std::vector<Summary> summaries_;
};

}  // namespace tavro::ui
