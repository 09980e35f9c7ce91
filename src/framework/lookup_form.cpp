/*
 * Builds the common frame of the lookup dialogs: a tool-bar band on top, a search panel and a grid
 * below, and two menus of shortcuts. The constructor makes the band, the panel, the search box and
 * the empty menus. A derived dialog then adds its search button, places panel and grid, and calls
 * addMenus last, since the menu actions keep pointers to that button and grid. Choosing by button,
 * double-click or shortcut ends in B_OKClick, which sets the modal result.
 */
#include "framework/lookup_form.h"

#include <QStyle>

#include "framework/language_follower.h"
#include "runtime/guard.h"

namespace tavro::framework {

namespace {

// The newer edition's buttons carry their glyph above the caption.
void glyphAbove(ui::SpeedButton* button)
{
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedHeight(ui::ToolbarBand::kButtonHeight + 14);
}

}  // namespace

// The new layout installs itself on the form and is handed back through column, so the caller can
// append its own widgets below the band.
ui::ToolbarBand* bandedColumn(QWidget& form, QVBoxLayout*& column)
{
    column = new QVBoxLayout(&form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* band = new ui::ToolbarBand(&form);
    column->addWidget(band);
    return band;
}

OkCancel addOkCancel(ui::ToolbarBand& band, int width, QObject* context, std::function<void()> onOk,
                     std::function<void()> onCancel)
{
    QStyle* style = band.style();
    OkCancel buttons{band.addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), width, {},
                                    style->standardIcon(QStyle::SP_DialogOkButton)),
                     band.addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), width, {},
                                    style->standardIcon(QStyle::SP_DialogCancelButton))};
    // The handlers are copied into the connections, so the caller's functions need not outlive
    // this call. The parameter pack swallows the checked flag that clicked sends, and the
    // connection ends when context is destroyed.
    QObject::connect(buttons.ok, &QToolButton::clicked, context, runtime::guarded([onOk](auto...) { onOk(); }));
    QObject::connect(buttons.cancel, &QToolButton::clicked, context,
                     runtime::guarded([onCancel](auto...) { onCancel(); }));
    return buttons;
}

// DataSource1 points at this object's own Query, so it is valid exactly as long as the form.
LookupForm::LookupForm(const QString& name, Edition edition, QWidget* parent)
    : ui::Form(parent), DataSource1(&Query), edition_(edition)
{
    setObjectName(name);
    setCaption(QStringLiteral("Pesquisa "));
    Panel_ToolBar = bandedColumn(*this, column_);
    const int width = edition == Newer ? 65 : 76;
    const OkCancel buttons = addOkCancel(
        *Panel_ToolBar, width, this, [this] { B_OKClick(); }, [this] { B_CancelaClick(); });
    B_OK = buttons.ok;
    B_Cancela = buttons.cancel;
    B_Tabela = Panel_ToolBar->addButton(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), width);
    B_Tabela->setVisible(false);
    if (edition == Newer) {
        glyphAbove(B_OK);
        glyphAbove(B_Cancela);
        // Room for the taller buttons, in the band and in its button row.
        constexpr int extra = 16;
        Panel_ToolBar->setFixedHeight(ui::ToolbarBand::kHeight + extra);
        Panel_ToolBar->toolBar()->setFixedHeight(Panel_ToolBar->toolBar()->maximumHeight() + extra);
    }

    // Panel1 is created here but not yet laid out; addPanelAndGrid puts it in the column under the
    // band.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
    PopupMenu2 = new ui::PopupMenu(QStringLiteral("PopupMenu2"), this);
    followLanguage(this);
}

ui::SpeedButton* LookupForm::addToolbarSearchButton()
{
    ui::SpeedButton* button = Panel_ToolBar->addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), 65,
                                                       QStringLiteral("Localiza um registro"),
                                                       style()->standardIcon(QStyle::SP_FileDialogContentsView));
    if (edition_ == Newer)
        glyphAbove(button);
    // textChanged fires on a change, not for the initial empty text, so the starting state has to
    // be set by hand.
    button->setEnabled(false);
    connect(Word_Search, &QLineEdit::textChanged, button,
            [button](const QString& text) { button->setEnabled(!text.isEmpty()); });
    return button;
}

ui::SpeedButton* LookupForm::newPanelSearchButton()
{
    auto* button = new ui::SpeedButton(QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), Panel1);
    button->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ui::ToolbarBand::fitButton(button, 90);
    return button;
}

ui::DataGrid* LookupForm::addPanelAndGrid()
{
    column_->addWidget(Panel1);
    auto* grid = new ui::DataGrid(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setDataSet(&Query);
    // The stretch factor 1 gives the grid the height that the band and Panel1 leave.
    column_->addWidget(grid, 1);
    connect(grid, &ui::DataGrid::dblClick, this, runtime::guarded([this] { B_OK->performClick(); }));
    return grid;
}

ui::MenuItem* LookupForm::addMenus(const Menus& m)
{
    // The actions below run long after m is gone, so they capture these pointers by value; both
    // widgets must exist whenever an action runs.
    ui::SpeedButton* search = m.searchButton;
    QWidget* grid = m.grid;
    Pesquisar1 = PopupMenu1->addItem(QStringLiteral("Pesquisar1"), m.searchCaption, Qt::Key_F3,
                                     runtime::guarded([search] { search->performClick(); }));
    PopupMenu1->addSeparatorItem(QStringLiteral("N1"));
    OK1 = PopupMenu1->addItem(QStringLiteral("OK1"), QStringLiteral("OK"), Qt::Key_Return,
                              runtime::guarded([this] { B_OK->performClick(); }));
    Cancela1 = PopupMenu1->addItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"), Qt::Key_Escape,
                                   runtime::guarded([this] { B_Cancela->performClick(); }));
    if (m.gridMenu)
        setPopupMenu(grid, PopupMenu1);
    if (m.formMenu)
        setPopupMenu(this, PopupMenu1);
    // Enter has two meanings: in PopupMenu1 it clicks B_OK, here it runs the search and hands the
    // focus to the grid. That is why this menu is attached to enterOwner and not to the grid or
    // the form.
    ui::MenuItem* enter = PopupMenu2->addItem(m.enterName, m.enterCaption, Qt::Key_Return, runtime::guarded([=] {
                                                  search->performClick();
                                                  grid->setFocus();
                                              }));
    setPopupMenu(m.enterOwner, PopupMenu2);
    return enter;
}

}  // namespace tavro::framework
