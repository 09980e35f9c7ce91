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
#include <QRadioButton>
#include <QVariant>

#include "framework/lookup_form.h"
#include "platform/ui/data_grid.h"

namespace tavro::framework {

enum pgStyle { pgSingle, pgWordSearch };

// The column, operator and letter-case choosers and the filter they write
// between the markers; shared with the multi-select lookup.
class ColumnSearchForm : public LookupForm {
    Q_OBJECT
public:
    static constexpr const char* kWhereMarker = "/* Clausula WHERE */";
    static constexpr const char* kOrderMarker = "/* Clausula ORDER BY */";
    // The parameter that carries the search value.
    static constexpr const char* kSearchParameter = "PESQUISA";

    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;

    // The comparison that follows the column: the operator and the parameter.
    QString Predicado(const QString& operador, const QString& valor) const;
    // The value bound for an operator: the pattern of a LIKE, else the value,
    // trimmed.
    static QString searchValue(const QString& operador, const QString& valor);

    // Operator lists: the first edition starts with "Contendo", the newer
    // one with "Iniciado".
    static QStringList classicOperators();
    static QStringList newerOperators();

protected:
    ColumnSearchForm(const QString& name, Edition edition, const QStringList& operators, QWidget* parent);

    // The column chooser lists the open query's fields in order.
    void fillColumnChooser();
    // Positions count from 1.
    void selectDefaults(int DefaultField, int DefaultOperator);
    // The statement with the previous search's filter replaced by the one the
    // choosers and the search text say; `bound` receives PESQUISA's value.
    QStringList withFilter(QStringList lines, QString& bound) const;
    // After a search: a single row is chosen at once (B_OK is clicked); with
    // two or more the first row becomes current and the operation ends
    // silently (SilentAbort); nothing happens on an empty result.
    void chooseSingleMatch();
};

class ColumnSearchLookup : public ColumnSearchForm {
    Q_OBJECT
public:
    ui::DataGrid* DBGrid1;

    // Replaces the previous filter by the one the choosers and the text say.
    void search();
    // Sorts ascending on a column, keeping the filter.
    void DBGrid1TitleClick(int column);

protected:
    // operators: the operator list in its order.
    ColumnSearchLookup(const QString& name, Edition edition, const QStringList& operators, QWidget* parent);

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
