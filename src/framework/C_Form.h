#pragma once
// The older single form: the base form plus the exit button B_Sair, the
// form's pop-up menu PopupMenu3 whose Sair1 (Esc) clicks B_Sair wherever the
// focus is, and key preview with the Enter rule (Enter moves to the next
// control; in a data grid it moves the selected column). A descendant that
// binds B_Sair to a handler of its own (override B_SairClick, or disconnect
// and connect another) gets that handler on Esc too.
#include "framework/C_Global_Form.h"
#include "platform/ui/popup_menu.h"

namespace tavro::framework {

class TF_Single_Form : public TF_Global_Form {
    Q_OBJECT
public:
    explicit TF_Single_Form(QWidget* parent = nullptr);

    ui::PopupMenu* PopupMenu3;
    ui::MenuItem* Sair1;
    ui::SpeedButton* B_Sair;

    // Runs the inherited handler, which closes the form.
    void B_SairClick() override;
    void Sair1Click() { B_Sair->performClick(); }

protected:
    void formKeyPress(QChar& key) override;
};

// The sizeable frame of the single forms: system menu and minimise only.
void setupSingleFormFrame(ui::Form& form);

}  // namespace tavro::framework
