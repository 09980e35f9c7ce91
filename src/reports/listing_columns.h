#pragma once
// The columns a runtime listing prints, as a grid describes them, and the
// building of the listing's cells from them (shared by TF_Listagem and
// TF_Listagem5).
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "platform/report/report_model.h"

namespace tavro::db {
class Query;
}
namespace tavro::ui {
class QueryModel;
}

namespace tavro::reports {

// One grid column: its title, width in pixels, the title's and the cells'
// alignment, whether the grid shows it, and the field it shows.
struct ColunaListagem {
    QString caption;
    int width = 64;
    report::Alignment titleAlignment = report::Alignment::Left;
    report::Alignment alignment = report::Alignment::Left;
    bool visible = true;
    QString field;
};

// Which grid a listing is built from; it decides which columns print and how
// they align.
enum class OrigemListagem { Grid, TableView, BandedTableView };

// The footer items that move right when the page turns landscape.
inline constexpr double kLandscapeShift = 328;

class RelatorioBase;

// A grid's column collection as listing columns, in column order. A column
// without its own cell alignment aligns numbers right and the rest left, as
// the grid shows them.
std::vector<ColunaListagem> columnsOf(const ui::QueryModel& model);

// Appends one header label and one data text per column to the column-header
// and detail bands, turning the page landscape on the first column that does
// not fit portrait and dropping the columns that do not fit landscape either.
// alignmentOf gives a column's header and data alignment.
void buildListingColumns(
    RelatorioBase& report, const std::vector<ColunaListagem>& columns,
    const std::function<std::pair<report::Alignment, report::Alignment>(const ColunaListagem&)>& alignmentOf);

}  // namespace tavro::reports
