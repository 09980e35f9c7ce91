#pragma once
// What the lookup dialogs share: the query and its data source, the tool-bar
// band with "&OK" and "&Cancela" (and the hidden "&Tabela"), the search panel
// Panel1 with the search box Word_Search, and the two pop-up menus of keyboard
// shortcuts: PopupMenu1 (F3 searches, Enter chooses, Esc cancels) and
// PopupMenu2, whose Enter searches from the search area and then moves the
// focus to the grid. A dialog builds its own search controls and grid, then
// calls addMenus:
//
//   class TF_Lookup : public LookupForm {
//       TF_Lookup() : LookupForm(QStringLiteral("F_Lookup"), LookupForm::Classic, nullptr)
//       {
//           ... Panel1's controls, B_Pesquisa, DBGrid1 ...
//           addMenus({QStringLiteral("&Pesquisar"), B_Pesquisa, DBGrid1, true, false, Panel1,
//                     QStringLiteral("Pesquisar2"), QStringLiteral("&Localizar")});
//       }
//   };
//
// The filter dialog and the lookups lay themselves out under the band with
// bandedColumn and start their tool bar with addOkCancel.
#include <QFrame>
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>

#include "platform/db/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/form.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/toolbar_band.h"

namespace tavro::framework {

// Lays `form` out as one column without margins whose first item is a new
// tool-bar band; returns the band (objectName Panel_ToolBar).
ui::ToolbarBand* bandedColumn(QWidget& form, QVBoxLayout*& column);

struct OkCancel {
    ui::SpeedButton* ok;
    ui::SpeedButton* cancel;
};
// "&OK" and "&Cancela" (B_OK, B_Cancela) with their glyphs, wired to the
// handlers through the library's guard.
OkCancel addOkCancel(ui::ToolbarBand& band, int width, QObject* context, std::function<void()> onOk,
                     std::function<void()> onCancel);

class LookupForm : public ui::Form {
    Q_OBJECT
public:
    // Classic: buttons 76 wide, glyph beside the caption. Newer: 65 wide,
    // glyph above the caption, search button in the tool bar.
    enum Edition { Classic, Newer };

    db::Query Query;
    db::Query* DataSource1;
    ui::ToolbarBand* Panel_ToolBar;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    ui::SpeedButton* B_Tabela;
    QFrame* Panel1;
    QLineEdit* Word_Search;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Pesquisar1 = nullptr;
    ui::MenuItem* OK1 = nullptr;
    ui::MenuItem* Cancela1 = nullptr;
    ui::PopupMenu* PopupMenu2;

    void B_OKClick() { setModalResult(ui::mrOk); }
    void B_CancelaClick() { setModalResult(ui::mrCancel); }

protected:
    // name: the shared instance's name; caption "Pesquisa ".
    LookupForm(const QString& name, Edition edition, QWidget* parent);

    // The newer edition's "&Localizar" (B_Localiza) in the tool bar: disabled
    // until text is typed, enabled exactly while the search box is not empty.
    ui::SpeedButton* addToolbarSearchButton();
    // The first edition's "&Pesquisar" (B_Pesquisa) for the search panel.
    ui::SpeedButton* newPanelSearchButton();
    // Panel1 and under it, filling the rest, the data grid DBGrid1 over Query;
    // a double-click on a row clicks B_OK.
    ui::DataGrid* addPanelAndGrid();

    struct Menus {
        QString searchCaption;          // of Pesquisar1 (F3)
        ui::SpeedButton* searchButton;  // what F3 and the Enter of PopupMenu2 click
        QWidget* grid;                  // takes the focus after the Enter search
        bool gridMenu;                  // PopupMenu1 belongs to the grid
        bool formMenu;                  // and is the form's own menu
        QWidget* enterOwner;            // where PopupMenu2 belongs
        QString enterName;
        QString enterCaption;
    };
    // Fills both menus and attaches them; returns PopupMenu2's Enter item.
    ui::MenuItem* addMenus(const Menus& menus);

    QVBoxLayout* column_;

private:
    Edition edition_;
};

}  // namespace tavro::framework
