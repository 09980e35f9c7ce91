/*
 * Adapts the column-search lookup to statements that carry a row identifier and to quick picking
 * of a lone match. Its overrides hook into ColumnSearchLookup: openQuery runs at the first
 * opening, at a search and at a title sort, prepareChoosers runs before the dialog is shown, and
 * afterSearch ends a search.
 */
#include "framework/C_PesquisaGlobal5.h"

#include "framework/C_PesquisaGlobal.h"
#include "runtime/guard.h"

namespace tavro::framework {

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {
bool isRowId(const QString& name)
{
    return upperAscii(name) == QStringLiteral("ROWID");
}
}  // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : ColumnSearchLookup(QStringLiteral("F_PesquisaGlobal5"), LookupForm::Newer, newerOperators(), parent)
{
    resize(540, 438);
    B_Localiza = addToolbarSearchButton();
    Localizar1 = addMenus({QStringLiteral("&Localizar"), B_Localiza, DBGrid1, true, true, Word_Search,
                           QStringLiteral("Localizar1"), QStringLiteral("Localizar")});
    connect(B_Localiza, &QToolButton::clicked, this, runtime::guarded([this](auto...) { B_LocalizaClick(); }));
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField)
{
    return openWith(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

void TF_PesquisaGlobal5::openQuery()
{
    Query.open();
    for (int i = 0; i < DBGrid1->columnCountOf(); ++i)
        if (isRowId(DBGrid1->columnAt(i).fieldName))
            DBGrid1->setColumnVisible(i, false);
}

// With ROWID, CODIGO, NOME and default field 2, CODIGO is selected first; dropping ROWID moves it
// to index 0, still selected. Going from the last entry down keeps the indexes yet to be visited
// valid.
void TF_PesquisaGlobal5::prepareChoosers(pgStyle Style)
{
    searchPanelInUse_ = Style == pgWordSearch;
    if (!searchPanelInUse_)
        return;
    // After the default choice, so positions count the row identifier too.
    for (int i = ComboBox1->count() - 1; i >= 0; --i)
        if (isRowId(ComboBox1->itemText(i)))
            ComboBox1->removeItem(i);
}

void TF_PesquisaGlobal5::formShow()
{
    if (searchPanelInUse_) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::afterSearch()
{
    // openWith does not come here, so a statement that starts with one row still shows the dialog.
    chooseSingleMatch();
}

}  // namespace tavro::framework
