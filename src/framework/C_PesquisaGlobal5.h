#pragma once
// The newer column-search lookup dialog: its search button B_Localiza sits in
// the tool bar and is enabled only while text is typed (F3 and Enter search
// anyway); a search that leaves one row chooses it at once; a column named
// ROWID is kept out of the grid and of the column chooser, so a caller may
// select the row identifier for its own use.
#include "framework/column_search_lookup.h"

namespace tavro::framework {

class TF_PesquisaGlobal5 : public ColumnSearchLookup {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    ui::SpeedButton* B_Localiza;
    ui::MenuItem* Localizar1;

    // As TF_PesquisaGlobal2's, with OrderField: a column to sort by at first
    // (empty: none).
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);

    void B_LocalizaClick() { search(); }

protected:
    void formShow() override;
    void openQuery() override;
    void prepareChoosers(pgStyle Style) override;
    void afterSearch() override;
    ui::SpeedButton* searchButton() const override { return B_Localiza; }

private:
    bool searchPanelInUse_ = false;  // the form's tag
};

// The shared instance; null before start-up and after LibExit.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

}  // namespace tavro::framework
