#pragma once
// The runtime listing on the first report base: one printed column per
// visible grid column, one detail line per row of the grid's dataset.
// Bands: ColumnHeaderBand1 (header cells), DetailBand1 (data cells).
#include <vector>

#include "reports/U_Relatorio_Default.h"
#include "reports/listing_columns.h"

namespace tavro::ui {
class DataGrid;
}

namespace tavro::reports {

class TF_Listagem : public TF_Relatorio_Default {
public:
    TF_Listagem();

    // Builds the columns from the visible ones; headers take the title's
    // alignment, cells the column's. Without a dataset the listing stays
    // without columns.
    void CriaRelatorio(db::Query* dataset, const std::vector<ColunaListagem>& columns);
    // The same from a data grid on a screen.
    void CriaRelatorio(ui::DataGrid& Grid);
};

}  // namespace tavro::reports
