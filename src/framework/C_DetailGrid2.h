#pragma once
// The base of record windows: a modal window over the current row of a list
// screen's main query (MainTable), with a tool bar to start a new record, save
// and leave. Changes go through MainTable's cached updates and reach the
// database only when saved, inside a transaction. Descendants place their
// controls in bodyLayout(), set FirstTabField, and may hide the buttons they
// do not offer.
#include <functional>

#include "framework/C_Global_Form.h"
#include "platform/ui/popup_menu.h"

namespace tavro::db {
class Query;
}

namespace tavro::framework {

class TF_DetailGrid2 : public TF_Global_Form {
    Q_OBJECT
public:
    explicit TF_DetailGrid2(QWidget* parent = nullptr);

    db::Query* MainTable = nullptr;
    QWidget* FirstTabField = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // Called inside the save's transaction after the updates are applied and
    // before the commit: false after a save, true after a deletion.
    std::function<void(bool)> OnCommit;

    ui::SpeedButton* B_Novo;
    ui::SpeedButton* B_Grava;
    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Novo1;
    ui::MenuItem* Grava1;
    ui::MenuItem* Sair1;
    // For descendants' detail lists; no actions in the base.
    ui::PopupMenu* PopupMenu2;
    ui::MenuItem* Adiciona1;
    ui::MenuItem* Modifica1;
    ui::MenuItem* Exclui1;

    // Shows the window modally on the current row of mTable for viewing:
    // saving and new are off while it is up.
    void ConsultaRegistro(db::Query& mTable);

    // Posts the record and applies MainTable's cached updates inside a
    // transaction (started when none is active) and commits it. On failure
    // the transaction rolls back, MainTable goes back to edit state and the
    // error goes on.
    virtual void Grava();
    // Drops every cached update of MainTable.
    void Cancela();

    virtual void B_NovoClick() {}
    virtual void B_GravaClick();
    void B_SairClick() override;

protected:
    // Focuses FirstTabField when it is enabled and can take the focus.
    virtual void FormShow();
    void formShow() override;
    bool formCloseQuery() override;
    void formKeyPress(QChar& key) override;
};

}  // namespace tavro::framework
