#pragma once
// The base of list screens: a grid over one main query under a tool bar to
// create, change, delete, filter, print and leave. A descendant places its
// grid and query, sets MainTable (and Grid or cxGridTV) in its constructor,
// and runs FormShow() after preparing its own state: the base show reads the
// user's rights from the database and opens MainTable.
#include <QFrame>
#include <QString>

#include "framework/C_Global_Form.h"
#include "platform/ui/popup_menu.h"

namespace tavro::db {
class Query;
}
namespace tavro::ui {
class DataGrid;
class TableView;
}  // namespace tavro::ui

namespace tavro::framework {

// The user's rights on the current screen, from the host's package.
struct Rights {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};
// Runs the rights query on a query of its own; a failure propagates.
Rights ReadRights();

// A descendant whose main query is a member lets go of it in its own
// destructor (closing it and clearing MainTable), since its members are gone
// before the base destructor closes MainTable.
class TF_EntryGrid2 : public TF_Global_Form {
    Q_OBJECT
public:
    explicit TF_EntryGrid2(QWidget* parent = nullptr);
    ~TF_EntryGrid2() override;

    db::Query* MainTable = nullptr;
    db::Query* MainTableFiltro = nullptr;
    ui::DataGrid* Grid = nullptr;
    ui::TableView* cxGridTV = nullptr;

    QString SQL_INICIAL_Filtro;
    QString ULTIMO_CRITERIO_Filtro;
    QString ULTIMO_ORDER_BY_Filtro;
    QString ULTIMA_CONDICAO_EXTRA;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    ui::SpeedButton* B_Novo;
    ui::SpeedButton* B_Altera;
    ui::SpeedButton* B_Exclui;
    QFrame* ToolButton5;
    ui::SpeedButton* B_Filtro;
    ui::SpeedButton* B_Print;
    QFrame* ToolButton6;
    ui::SpeedButton* B_Sair;

    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Novo1;
    ui::MenuItem* Altera1;
    ui::MenuItem* Exclui1;
    ui::MenuItem* Filtro1;
    ui::MenuItem* Imprime1;
    ui::MenuItem* Sair1;
    ui::MenuItem* Permisses1;

    void SetMaintableFiltro(db::Query* query) { MainTableFiltro = query; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
    QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }

    // The filter dialog over MainTableFiltro: the statement it builds (the one
    // kept at show time wrapped with the criterion, the extra condition and
    // the sort) replaces the query's and the query opens; a cancel, or a
    // statement equal to the current one but for letter case, changes nothing.
    void B_FiltroClick();
    // The same without showing the dialog, with `Condicao` as the extra
    // condition (kept for later uses of the filter button). A criterion the
    // database refuses is reported and ends the operation silently.
    void AplicaFiltro(const QString& Condicao);
    // Reads the current row of MainTable again from the database by a column
    // that identifies it, and puts the fresh values into the row without
    // writing anything; the row is then no longer marked as changed. A key no
    // longer found leaves the row as it was. MainTable needs cached updates
    // and an update object.
    void AtualizaValueFields(const QString& pChaveUnica);

    // Sorts the query of a grid by one of its fields; a second click on the
    // same field sorts descending. Descendants bind it to a title click.
    void OnCliqueTitulo(db::Query& dataSet, const QString& fieldName);

    // The listing of Grid, else of cxGridTV, in the print preview; nothing
    // when neither is set.
    void B_PrintClick();
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    void B_SairClick() override;

protected:
    // Rights, buttons, then MainTable opens. Descendants that prepare state
    // before the open override it and call the base at the end.
    virtual void FormShow();
    void formShow() override;
    void formKeyPress(QChar& key) override;

private:
    void runFilter(const QString* extraCondition);
};

}  // namespace tavro::framework
