#pragma once
// What the column-search lookup dialogs share (TF_PesquisaGlobal2 and
// TF_PesquisaGlobal5): the caller hands over a bare statement without
// parameters; the dialog wraps it between the filter and sort markers, lets
// the user pick the column, the comparison and the letter case, and writes the
// filter line and the sort line itself. The typed text is only ever bound to
// the parameter PESQUISA; the column comes from the field list and the
// operator from the fixed list, so neither can be typed.
//
//   QVariant code = F_PesquisaGlobal2->Open("select codigo, nome from cliente", 1, 2, 1, pgWordSearch);
//
// One shared instance of each lives from start-up to LibExit. Open resets the
// choosers to the entries it is given; the search text and the case buttons
// stay as the previous use left them.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVariant>

#include "platform/db/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/form.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/toolbar_band.h"

namespace tavro::framework {

enum pgStyle { pgSingle, pgWordSearch };

class ColumnSearchLookup : public ui::Form {
    Q_OBJECT
public:
    static constexpr const char* kWhereMarker = "/* Clausula WHERE */";
    static constexpr const char* kOrderMarker = "/* Clausula ORDER BY */";
    // The parameter that carries the search value.
    static constexpr const char* kSearchParameter = "PESQUISA";

    db::Query Query;
    db::Query* DataSource1;
    ui::ToolbarBand* Panel_ToolBar;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    ui::SpeedButton* B_Tabela;
    QFrame* Panel1;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    ui::DataGrid* DBGrid1;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Pesquisar1;
    ui::MenuItem* OK1;
    ui::MenuItem* Cancela1;
    ui::PopupMenu* PopupMenu2;
    ui::MenuItem* Localizar1;

    // The comparison that follows the column: the operator and the parameter.
    QString Predicado(const QString& operador, const QString& valor) const;
    // The value bound for an operator: the pattern of a LIKE, else the value,
    // trimmed.
    static QString searchValue(const QString& operador, const QString& valor);

    void B_OKClick() { setModalResult(ui::mrOk); }
    void B_CancelaClick() { setModalResult(ui::mrCancel); }
    // Replaces the previous filter by the one the choosers and the text say.
    void search();
    // Sorts ascending on a column, keeping the filter.
    void DBGrid1TitleClick(int column);

protected:
    // operators: the operator list in its order.
    ColumnSearchLookup(const QString& name, const QStringList& operators, QWidget* parent);

    // Wraps, opens, sets the choosers and shows; the value or null.
    QVariant openWith(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                      const QString& OrderField);
    // Opens Query; editions hide what they keep out of sight.
    virtual void openQuery() { Query.open(); }
    virtual void prepareChoosers(pgStyle Style) { (void)Style; }
    virtual void afterSearch() {}
    // The edition's search button.
    virtual ui::SpeedButton* searchButton() const = 0;

    QHBoxLayout* searchRow_;
    QHBoxLayout* caseRow_;
};

}  // namespace tavro::framework
