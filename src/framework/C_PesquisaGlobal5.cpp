#include "framework/C_PesquisaGlobal5.h"

#include <QStyle>

#include "framework/C_PesquisaGlobal.h"
#include "plugin/guard.h"

namespace tavro::framework {

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {
bool isRowId(const QString& name)
{
    return upperAscii(name) == QStringLiteral("ROWID");
}
}  // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : ColumnSearchLookup(QStringLiteral("F_PesquisaGlobal5"),
                         {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                          QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                          QStringLiteral(">="), QStringLiteral("<>")},
                         parent)
{
    resize(540, 438);
    auto glyphAbove = [](ui::SpeedButton* b) {
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFixedHeight(ui::ToolbarBand::kButtonHeight + 14);
    };
    B_OK = Panel_ToolBar->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), 65, {},
                                    style()->standardIcon(QStyle::SP_DialogOkButton));
    B_Cancela = Panel_ToolBar->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), 65, {},
                                         style()->standardIcon(QStyle::SP_DialogCancelButton));
    B_Localiza = Panel_ToolBar->addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), 65,
                                          QStringLiteral("Localiza um registro"),
                                          style()->standardIcon(QStyle::SP_FileDialogContentsView));
    B_Tabela = Panel_ToolBar->addButton(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), 65);
    B_Tabela->setVisible(false);
    for (ui::SpeedButton* b : {B_OK, B_Cancela, B_Localiza})
        glyphAbove(b);
    Panel_ToolBar->setFixedHeight(ui::ToolbarBand::kHeight + 16);
    B_Localiza->setEnabled(false);

    Pesquisar1 = PopupMenu1->addItem(QStringLiteral("Pesquisar1"), QStringLiteral("&Localizar"), Qt::Key_F3,
                                     plugin::guarded([this] { B_Localiza->performClick(); }));
    PopupMenu1->addSeparatorItem(QStringLiteral("N1"));
    OK1 = PopupMenu1->addItem(QStringLiteral("OK1"), QStringLiteral("OK"), Qt::Key_Return,
                              plugin::guarded([this] { B_OK->performClick(); }));
    Cancela1 = PopupMenu1->addItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"), Qt::Key_Escape,
                                   plugin::guarded([this] { B_Cancela->performClick(); }));
    setPopupMenu(DBGrid1, PopupMenu1);
    setPopupMenu(this, PopupMenu1);
    Localizar1 = PopupMenu2->addItem(QStringLiteral("Localizar1"), QStringLiteral("Localizar"), Qt::Key_Return,
                                     plugin::guarded([this] {
                                         B_Localiza->performClick();
                                         DBGrid1->setFocus();
                                     }));
    setPopupMenu(Word_Search, PopupMenu2);

    connect(B_OK, &QToolButton::clicked, this, plugin::guarded([this](auto...) { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, plugin::guarded([this](auto...) { B_CancelaClick(); }));
    connect(B_Localiza, &QToolButton::clicked, this, plugin::guarded([this](auto...) { B_LocalizaClick(); }));
    connect(DBGrid1, &ui::DataGrid::dblClick, this, plugin::guarded([this] { B_OK->performClick(); }));
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& text) { B_Localiza->setEnabled(!text.isEmpty()); });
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
    if (Query.isEmpty())
        return;
    // One match is chosen at once; more leave the choice to the user.
    Query.first();
    Query.next();
    if (!Query.eof()) {
        Query.first();
        throw plugin::SilentAbort();
    }
    Query.first();
    B_OK->performClick();
}

}  // namespace tavro::framework
