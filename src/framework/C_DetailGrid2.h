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

// A control state kept by a view-only showing.
struct TSavedObject {
    QPointer<QObject> SavedObject;
    // "TSpeedButton", "TMenuItem" or "TDBGrid".
    QString SavedClass;
    bool Enabled = false;
    bool ReadOnly = false;
    // Entry 0 only: the form's show handler.
    std::function<void()> OnShow;
};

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

    // Each reads the user's rights first (a failure ends it with the error).
    // A new record inserted into mTable, shown modally; the controls a
    // view-only showing disabled are given back first.
    void NovoRegistro(db::Query& mTable);
    // The current row of mTable in edit state, shown modally; view-only when
    // the user may not change records. The controls an earlier view-only
    // showing disabled are given back first. An edit still open when the
    // window closes is cancelled.
    void AlteraRegistro(db::Query& mTable);
    // Shows the window modally on the current row of mTable for viewing:
    // saving and new are off while it is up.
    void ConsultaRegistro(db::Query& mTable);
    // Deletes the current row of mTable after the user confirms, inside a
    // transaction (started when none is active). On failure the transaction
    // rolls back, the row comes back and the error goes on.
    void ExcluiRegistro(db::Query& mTable);

    // Starts a new record: a row inserted into MainTable.
    virtual void Novo();
    // Puts MainTable in edit state.
    void Altera();

    // Posts the record and applies MainTable's cached updates inside a
    // transaction (started when none is active) and commits it. On failure
    // the transaction rolls back, MainTable goes back to edit state and the
    // error goes on.
    virtual void Grava();
    // Drops every cached update of MainTable.
    void Cancela();

    // Saves, starts a new record and runs the show handler again.
    virtual void B_NovoClick();
    virtual void B_GravaClick();
    void B_SairClick() override;

    // The saved-state table of the view-only mode (entry 0: the show handler).
    const std::vector<TSavedObject>& SavedObjects() const { return SavedObjects_; }
    int SavedObjectsCount() const { return SavedObjectsCount_; }

protected:
    // The form's show handler: FormShow, unless a view-only showing took it.
    std::function<void()> OnShow;
    // With SaveObjectsNow: enters the view-only mode.
    virtual void FormActivate();
    // Focuses FirstTabField when it is enabled and can take the focus.
    virtual void FormShow();
    void formShow() override;
    bool formCloseQuery() override;
    void formKeyPress(QChar& key) override;
    void showEvent(QShowEvent* event) override;

private:
    void readRights();
    // Gives back the enabled and read-only states a view-only showing kept.
    void restoreSavedObjects();
    void record(QObject* object, const QString& className, bool enabled, bool readOnly);
    // Cancels an edit or insert still open on MainTable.
    void leaveEditing();

    std::vector<TSavedObject> SavedObjects_;
    int SavedObjectsCount_ = 0;
    bool SaveObjectsNow = false;
};

}  // namespace tavro::framework
