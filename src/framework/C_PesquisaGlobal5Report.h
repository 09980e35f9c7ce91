#pragma once
// The lookup dialog of report filters. Like TF_PesquisaGlobal5 it searches a
// statement's rows by column, operator and letter case, and it can also let
// the user tick several rows and keep to active or inactive ones. The caller
// fills the parameter record of the shared instance and reads a list of texts:
//
//   auto& p = F_PesquisaGlobal5Report->parametrosPesquisa;
//   p.Sql = "select 0 as SEL, codigo, nome, ativo from empresa";
//   p.utilizaMultiplasSelecao = true;
//   p.ResultField = 1;  // codigo, counted from 0
//   std::optional<QStringList> codes = F_PesquisaGlobal5Report->Open();
//
// Outcomes of Open: cancel gives no list; OK without multi-selection, or with
// it over a result of one row, gives every field of that row; OK otherwise
// gives field ResultField of every ticked row (an empty list when none is
// ticked). A failure while preparing or in the first search gives no list, a
// failure while reading the rows after OK the list as far as it got; neither
// is reported. The record is back to its defaults after every Open.
//
// Statement conventions: with multi-selection the first column is SEL (0 or
// 1), the tick of the row, changed only in the dialog's cached copy; the
// column telling active (1) from inactive (0) rows, when there is one, comes
// last. Nine columns are shown besides the tick; further ones are left out of
// the grid but can still be searched and are returned.
#include <QCheckBox>
#include <optional>

#include "framework/column_search_lookup.h"
#include "platform/db/update_sql.h"
#include "platform/ui/table_view.h"

namespace tavro::framework {

struct TParametrosPesquisa {
    QString Sql;
    int ResultField = 1;      // multi-selection: the returned field, from 0
    int DefaultField = 2;     // column chooser entry, from 1
    int DefaultOperator = 3;  // operator entry, from 1 ("Contendo")
    QString nomeCampoAtivo;   // empty: "ATIVO" when the statement mentions it
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
    bool EscondeCheckAtivoInativo = false;
};

class TF_PesquisaGlobal5Report : public ColumnSearchForm {
    Q_OBJECT
public:
    static constexpr int kShownColumns = 9;  // besides the tick column
    // Grid columns: the tick, the statement's columns, the active column.
    static constexpr int kTickColumn = 0;
    static constexpr int kActiveColumn = kShownColumns + 1;

    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    ui::SpeedButton* B_Localiza;
    ui::MenuItem* Localizar1;
    QFrame* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;
    ui::TableView* cxGrid1;
    QFrame* pnlMultiplasSelecao;
    ui::SpeedButton* b_SelecionarTodos;
    ui::SpeedButton* b_DesmarcarTodos;
    ui::SpeedButton* b_InverterSelecao;
    db::UpdateSql UPD_Query;

    std::optional<QStringList> Open();

    void B_LocalizaClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void cxGrid1DblClick();

    // The refusal of a search with neither situation ticked.
    static QString noSituationMessage();

protected:
    void formShow() override;

private:
    void prepare(const TParametrosPesquisa& p);
    void bindColumns();
    void firstSearch();
    QStringList baseLines() const;
    // Every row in order gets SEL = next(SEL); the current row stays.
    void setTicks(const std::function<int(const QVariant&)>& next);
    void toggleTick(int row);
    QStringList chosenTexts(const TParametrosPesquisa& p);

    QString sql_;
    QString activeName_;    // empty: no active/inactive filter
    QString activeColumn_;  // the active column as the statement names it, quoted
    bool multi_ = false;
    bool failedOnShow_ = false;
};

// The shared instance; null before start-up and after LibExit.
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

}  // namespace tavro::framework
