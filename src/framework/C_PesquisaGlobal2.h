#pragma once
// The column-search lookup dialog with its search button in the search panel,
// always enabled; Enter in the grid chooses the row.
#include "framework/column_search_lookup.h"

namespace tavro::framework {

class TF_PesquisaGlobal2 : public ColumnSearchLookup {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    ui::SpeedButton* B_Pesquisa;
    ui::MenuItem* Localizar1;

    // SQL: a statement without parameters; positions count from 1. The value
    // of column ResultField of the chosen row, or null when cancelled.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    void B_PesquisaClick() { search(); }

protected:
    void formShow() override;
    ui::SpeedButton* searchButton() const override { return B_Pesquisa; }
};

// The shared instance; null before start-up and after LibExit.
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

}  // namespace tavro::framework
