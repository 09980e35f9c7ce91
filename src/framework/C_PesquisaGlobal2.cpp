#include "framework/C_PesquisaGlobal2.h"

#include <QStyle>

#include "plugin/guard.h"

namespace tavro::framework {

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : ColumnSearchLookup(QStringLiteral("F_PesquisaGlobal2"),
                         {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                          QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                          QStringLiteral(">="), QStringLiteral("<>")},
                         parent)
{
    resize(705, 440);
    B_OK = Panel_ToolBar->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), 76, {},
                                    style()->standardIcon(QStyle::SP_DialogOkButton));
    B_Cancela = Panel_ToolBar->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), 76, {},
                                         style()->standardIcon(QStyle::SP_DialogCancelButton));
    B_Tabela = Panel_ToolBar->addButton(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), 76);
    B_Tabela->setVisible(false);
    B_Pesquisa = new ui::SpeedButton(QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), Panel1);
    B_Pesquisa->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ui::ToolbarBand::fitButton(B_Pesquisa, 90);
    searchRow_->addWidget(B_Pesquisa);

    Pesquisar1 = PopupMenu1->addItem(QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"), Qt::Key_F3,
                                     plugin::guarded([this] { B_Pesquisa->performClick(); }));
    PopupMenu1->addSeparatorItem(QStringLiteral("N1"));
    OK1 = PopupMenu1->addItem(QStringLiteral("OK1"), QStringLiteral("OK"), Qt::Key_Return,
                              plugin::guarded([this] { B_OK->performClick(); }));
    Cancela1 = PopupMenu1->addItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"), Qt::Key_Escape,
                                   plugin::guarded([this] { B_Cancela->performClick(); }));
    setPopupMenu(DBGrid1, PopupMenu1);
    setPopupMenu(this, PopupMenu1);
    Localizar1 = PopupMenu2->addItem(QStringLiteral("Localizar1"), QStringLiteral("&Localizar"), Qt::Key_Return,
                                     plugin::guarded([this] {
                                         B_Pesquisa->performClick();
                                         DBGrid1->setFocus();
                                     }));
    setPopupMenu(Panel1, PopupMenu2);

    connect(B_OK, &QToolButton::clicked, this, plugin::guarded([this](auto...) { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, plugin::guarded([this](auto...) { B_CancelaClick(); }));
    connect(B_Pesquisa, &QToolButton::clicked, this, plugin::guarded([this](auto...) { B_PesquisaClick(); }));
    connect(DBGrid1, &ui::DataGrid::dblClick, this, plugin::guarded([this] { B_OK->performClick(); }));
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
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
