#pragma once
// The runtime listing on the second report base, from a plain grid (every
// column), a table view (every column) or a banded table view (visible
// columns). Header and cell share one alignment chosen by the field's type.
// Bands: ColumnHeaderBand1 (header cells), DetailBand1 (data cells).
#include <vector>

#include "reports/U_Relatorio_Default5.h"
#include "reports/listing_columns.h"

namespace tavro::ui {
class DataGrid;
class TableView;
}  // namespace tavro::ui

namespace tavro::reports {

class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    TF_Listagem5();

    // Every column handed in must be bound to a field of the open dataset
    // (its type decides the alignment); a missing field is an error.
    void CriaRelatorio(db::Query* dataset, const std::vector<ColunaListagem>& columns, OrigemListagem origin);
    // The same from a data grid or a table view on a screen.
    void CriaRelatorio(ui::DataGrid& Grid);
    void CriaRelatorio(ui::TableView& cxGridTV);
};

}  // namespace tavro::reports
