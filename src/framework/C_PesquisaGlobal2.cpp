/*
 * Runs a lookup over a caller's statement with the operator list that starts at "Contendo" and the
 * search button beside the text box; opening, searching and sorting are left to
 * ColumnSearchLookup, which reaches the button through searchButton().
 */
#include "framework/C_PesquisaGlobal2.h"

#include "runtime/guard.h"

namespace tavro::framework {

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : ColumnSearchLookup(QStringLiteral("F_PesquisaGlobal2"), LookupForm::Classic, classicOperators(), parent)
{
    resize(705, 440);
    B_Pesquisa = newPanelSearchButton();
    searchRow_->addWidget(B_Pesquisa);

    Localizar1 = addMenus({QStringLiteral("&Pesquisar"), B_Pesquisa, DBGrid1, true, true, Panel1,
                           QStringLiteral("Localizar1"), QStringLiteral("&Localizar")});
    connect(B_Pesquisa, &QToolButton::clicked, this, runtime::guarded([this](auto...) { B_PesquisaClick(); }));
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    // The empty order field adds no ORDER BY, so no sorting is asked for until a column title is
    // clicked.
    return openWith(SQL, ResultField, DefaultField, DefaultOperator, Style, QString());
}

void TF_PesquisaGlobal2::formShow()
{
    if (Panel1->isVisible())
        Word_Search->setFocus();
    else
        DBGrid1->setFocus();
}

}  // namespace tavro::framework
