#pragma once
// The caller-filtered lookup dialog. The caller writes the whole statement,
// filtering on the parameter WordSearch when a search is offered, sets
// ResultField and WordSearch, and calls Open:
//
//   F_PesquisaGlobal->Query.setSql("select codigo, nome from clientes where upper(nome) like :WordSearch");
//   F_PesquisaGlobal->ResultField = 1;
//   F_PesquisaGlobal->WordSearch = true;
//   QVariant code = F_PesquisaGlobal->Open();      // null when cancelled
//
// The typed text is only ever bound to WordSearch ("%T%", "T%" or "%T" by the
// match mode), never written into the statement. One shared instance lives
// from start-up to LibExit; every caller sets every input again.
#include <QRadioButton>
#include <QVariant>
#include <vector>

#include "framework/lookup_form.h"
#include "platform/ui/data_grid.h"

namespace tavro::framework {

class TF_PesquisaGlobal : public LookupForm {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    int ResultField = 1;
    bool WordSearch = false;

    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    ui::SpeedButton* B_Pesquisa;
    ui::DataGrid* DBGrid1;
    ui::MenuItem* Pesquisar2;

    // Shows the dialog modally: the value of column ResultField (from 1) of
    // the chosen row, or null when cancelled. The query is closed afterwards.
    QVariant Open();
    // Position index (from 1) of the chosen row's values.
    QVariant GetResults(int index) const;

    void B_PesquisaClick();
    void DBGrid1TitleClick(int column);

    // The pattern bound to WordSearch for a typed text under the checked mode.
    QString searchPattern(const QString& typed) const;

protected:
    void formShow() override;

private:
    void showAndSearch();
    std::vector<QVariant> Results;
};

// The shared instance; null before start-up and after LibExit.
extern TF_PesquisaGlobal* F_PesquisaGlobal;

// Upper case of ASCII letters only (accented letters keep their case).
QString upperAscii(const QString& text);
QString lowerAscii(const QString& text);

}  // namespace tavro::framework
