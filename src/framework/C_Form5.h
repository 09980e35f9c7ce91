#pragma once
// The newer single form: as TF_Single_Form (exit button, Esc through
// PopupMenu3, Enter to the next control), except that Enter is left to
// multi-line memos and to the grid site of table views.
#include "framework/C_Global_Form5.h"
#include "platform/ui/popup_menu.h"

namespace tavro::framework {

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu3;
    ui::MenuItem* Sair1;

    // Closes the form.
    virtual void B_SairClick() { close(); }
    void Sair1Click() { B_Sair->performClick(); }

protected:
    void formKeyPress(QChar& key) override;
};

}  // namespace tavro::framework
