/*
 * Drives an entry window over a query that belongs to the caller. NovoRegistro, AlteraRegistro and
 * ConsultaRegistro store it in MainTable and show the window modally, while ExcluiRegistro works
 * without showing it. Saving and deleting go through applyInTransaction, which calls OnCommit
 * before the commit. Without the right to update, AlteraRegistro sets SaveObjectsNow; FormActivate
 * then records and disables the controls, and the next NovoRegistro or AlteraRegistro gives the
 * states back through restoreSavedObjects. formCloseQuery decides whether unsaved changes need a
 * question.
 */
#include "framework/C_DetailGrid2.h"

#include <functional>

#include <QShowEvent>

#include "dbhelpers/query_helpers.h"
#include "framework/C_EntryGrid2.h"
#include "framework/enter_key.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dialog_service.h"
#include "runtime/guard.h"

namespace tavro::framework {

namespace {

// Runs a save or a delete of the main table inside a transaction of its
// database (one already running is used and ended). A failure rolls back,
// lets the caller put the grid back as it was, and propagates unchanged;
// the cached changes are dropped only once the commit went through.
void applyInTransaction(db::Query& table, const std::function<void()>& apply, const std::function<void()>& restore)
{
    // When no database is found the work runs without a transaction; each later step therefore
    // tests the pointer again.
    db::Database* database = table.session().findDatabase(table.databaseName());
    if (database && !database->inTransaction())
        database->startTransaction();
    try {
        apply();
        // Asked again because apply also calls OnCommit, and that handler may have ended the
        // transaction itself.
        if (database && database->inTransaction())
            database->commit();
    } catch (...) {
        // The rollback comes before restore, so the table is put back once the database has
        // dropped the failed work.
        if (database && database->inTransaction())
            database->rollback();
        restore();
        throw;
    }
    // Not reached after a failure, so the cached changes are still there for another attempt.
    table.commitUpdates();
}

}  // namespace

TF_DetailGrid2::TF_DetailGrid2(QWidget* parent) : TF_Global_Form(parent)
{
    setObjectName(QStringLiteral("F_DetailGrid2"));
    setCaption(QStringLiteral("F_DetailGrid2"));
    resize(535, 245);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setKeyPreview(true);
    // An empty handler by default, so that saving and deleting can call OnCommit without testing
    // it.
    OnCommit = [](bool) {};
    OnShow = [this] { FormShow(); };
    // Entry 0 is set aside for the show handler; controls are recorded from entry 1 on.
    SavedObjects_.resize(1);

    auto bind = [this](ui::SpeedButton* button, std::function<void()> handler) {
        connect(button, &QToolButton::clicked, this, runtime::guarded([handler](auto...) { handler(); }));
    };
    ui::ToolbarBand* band = toolbar();
    B_Novo = band->addButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), 76,
                             QStringLiteral("Grava e insere um novo registro"));
    bind(B_Novo, [this] { B_NovoClick(); });
    B_Grava = band->addButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"), 76,
                              QStringLiteral("Grava e fecha a tela"));
    bind(B_Grava, [this] { B_GravaClick(); });
    B_Sair = band->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), 76, QStringLiteral("Fechar a tela"));
    bind(B_Sair, [this] { B_SairClick(); });

    // The menu items press the matching button, so menu, shortcut and mouse end in the same
    // handler.
    auto click = [](ui::SpeedButton* button) { return [button] { button->performClick(); }; };
    PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
    Novo1 = PopupMenu1->addItem(QStringLiteral("Novo1"), QStringLiteral("&Novo"), Qt::Key_Insert, click(B_Novo));
    Grava1 = PopupMenu1->addItem(QStringLiteral("Grava1"), QStringLiteral("&Grava"),
                                 QKeyCombination(Qt::ControlModifier, Qt::Key_S), click(B_Grava));
    PopupMenu1->addSeparatorItem(QStringLiteral("N1"));
    Sair1 = PopupMenu1->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"), Qt::Key_Escape, click(B_Sair));
    setPopupMenu(this, PopupMenu1);

    PopupMenu2 = new ui::PopupMenu(QStringLiteral("PopupMenu2"), this);
    Adiciona1 = PopupMenu2->addItem(QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"), Qt::Key_Insert);
    Modifica1 = PopupMenu2->addItem(QStringLiteral("Modifica1"), QStringLiteral("&Modifica"),
                                    QKeyCombination(Qt::AltModifier, Qt::Key_Return));
    Exclui1 = PopupMenu2->addItem(QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                                  QKeyCombination(Qt::ControlModifier, Qt::Key_Delete));
}

void TF_DetailGrid2::readRights()
{
    // Copied into the window for each new or changed record. NO_Update also steers AlteraRegistro
    // and formCloseQuery.
    const Rights rights = ReadRights();
    NO_Insert = rights.NO_Insert;
    NO_Update = rights.NO_Update;
    NO_Delete = rights.NO_Delete;
}

// Called from the Leave guards once the modal showing ends, by return or by exception. It drops a
// record still being edited or inserted; after a save that left the table in Browse it does
// nothing.
void TF_DetailGrid2::leaveEditing()
{
    if (MainTable && (MainTable->state() == db::Query::State::Edit || MainTable->state() == db::Query::State::Insert))
        MainTable->cancel();
}

void TF_DetailGrid2::restoreSavedObjects()
{
    for (int i = 0; i < SavedObjectsCount_; ++i) {
        TSavedObject& saved = SavedObjects_[static_cast<size_t>(i)];
        // Entry 0 holds no control, just the OnShow that FormActivate took away.
        if (i == 0) {
            OnShow = saved.OnShow;
            continue;
        }
        if (!saved.SavedObject)
            continue;
        // The class text decides the cast, so it has to match exactly what FormActivate passes to
        // record.
        if (saved.SavedClass == QLatin1String("TSpeedButton"))
            static_cast<ui::SpeedButton*>(saved.SavedObject.data())->setEnabled(saved.Enabled);
        else if (saved.SavedClass == QLatin1String("TMenuItem"))
            static_cast<ui::MenuItem*>(saved.SavedObject.data())->setEnabled(saved.Enabled);
        // "TDBGrid": the data grids never edit cells, they stay read-only.
    }
    // With the count at zero a second call does nothing. The entries stay in the vector and are
    // overwritten by record later.
    SavedObjectsCount_ = 0;
}

void TF_DetailGrid2::NovoRegistro(db::Query& mTable)
{
    readRights();
    // Gives back controls that an earlier view-only showing disabled; otherwise the new record
    // could not be saved from the buttons.
    restoreSavedObjects();
    MainTable = &mTable;
    SaveObjectsNow = false;
    Novo();
    // Declared after Novo, so a failed insert is not followed by a cancel. From here on the
    // destructor runs however showModal ends.
    struct Leave {
        TF_DetailGrid2* form;
        ~Leave() { form->leaveEditing(); }
    } leave{this};
    showModal();
}

void TF_DetailGrid2::AlteraRegistro(db::Query& mTable)
{
    MainTable = &mTable;
    readRights();
    // The states an earlier view-only showing kept come back first, as for a
    // new record: a second view-only showing would otherwise keep the
    // disabled states as the ones to give back.
    restoreSavedObjects();
    // Without the right to update, the flag makes FormActivate turn this showing into a view-only
    // one. The record is put into edit all the same, and leaveEditing cancels that afterwards.
    SaveObjectsNow = NO_Update;
    Altera();
    struct Leave {
        TF_DetailGrid2* form;
        ~Leave() { form->leaveEditing(); }
    } leave{this};
    showModal();
}

void TF_DetailGrid2::Novo()
{
    MainTable->insert();
}

void TF_DetailGrid2::Altera()
{
    MainTable->edit();
}

void TF_DetailGrid2::record(QObject* object, const QString& className, bool enabled, bool readOnly)
{
    TSavedObject saved;
    saved.SavedObject = object;
    saved.SavedClass = className;
    saved.Enabled = enabled;
    saved.ReadOnly = readOnly;
    // Fills entries left from an earlier showing before growing the vector. With size 1 and count
    // 1 the entry is appended; with size 5 and count 1 it overwrites entry 1.
    if (static_cast<size_t>(SavedObjectsCount_) < SavedObjects_.size())
        SavedObjects_[static_cast<size_t>(SavedObjectsCount_)] = std::move(saved);
    else
        SavedObjects_.push_back(std::move(saved));
    ++SavedObjectsCount_;
}

void TF_DetailGrid2::FormActivate()
{
    if (!SaveObjectsNow)
        return;
    // The show handler is kept aside: later showings of this window do not run it.
    SavedObjects_[0] = TSavedObject{};
    // OnShow stays null until restoreSavedObjects returns it, which is why formShow and
    // B_NovoClick test it before calling.
    SavedObjects_[0].OnShow = OnShow;
    OnShow = nullptr;
    SavedObjectsCount_ = 1;
    // Buttons and menu items of descendants too, in creation order.
    for (QObject* object : findChildren<QObject*>()) {
        if (auto* button = qobject_cast<ui::SpeedButton*>(object)) {
            // The exit button, like its menu item below, stays enabled so that a view-only window
            // can still be left.
            if (button == B_Sair)
                continue;
            record(button, QStringLiteral("TSpeedButton"), button->isEnabled(), false);
            button->setEnabled(false);
        } else if (auto* item = qobject_cast<ui::MenuItem*>(object)) {
            if (item == Sair1)
                continue;
            record(item, QStringLiteral("TMenuItem"), item->isEnabled(), false);
            item->setEnabled(false);
        } else if (auto* grid = qobject_cast<ui::DataGrid*>(object)) {
            // Grids are recorded but not disabled, so their rows can still be scrolled through.
            record(grid, QStringLiteral("TDBGrid"), grid->isEnabled(), grid->readOnly());
        }
    }
    // Cleared so that another show event does not record the disabled states as the ones to give
    // back.
    SaveObjectsNow = false;
}

void TF_DetailGrid2::showEvent(QShowEvent* event)
{
    TF_Global_Form::showEvent(event);
    // Spontaneous show events come from the window system, for instance after minimising, and must
    // not count as a new showing.
    if (!event->spontaneous())
        runtime::runGuarded([this] { FormActivate(); });
}

void TF_DetailGrid2::ExcluiRegistro(db::Query& mTable)
{
    if (ui::DialogService::instance().message(QStringLiteral("Deseja excluir registro?"), ui::MessageType::Confirmation,
                                              ui::Button::Yes | ui::Button::No) != ui::Button::Yes)
        return;
    MainTable = &mTable;
    // Noted before the delete, because the position may be another one by the time restore needs
    // it.
    const int row = MainTable->recNo();
    applyInTransaction(
        *MainTable,
        [this] {
            MainTable->deleteRecord();
            MainTable->applyUpdates();
            // Runs inside the transaction, so a handler that throws undoes the delete. The
            // argument is true for a delete; Grava passes false.
            OnCommit(true);
        },
        [this, row] {
            // The row comes back, and the grid goes back to it.
            Cancela();
            if (row > 0 && MainTable->active())
                MainTable->moveTo(row);
        });
}

void TF_DetailGrid2::ConsultaRegistro(db::Query& mTable)
{
    MainTable = &mTable;
    const auto offer = [this](bool on) {
        B_Grava->setEnabled(on);
        B_Novo->setEnabled(on);
        Grava1->setEnabled(on);
        Novo1->setEnabled(on);
    };
    offer(false);
    // The guard enables the four controls again when the showing ends, by exception too. The table
    // is not put into edit here, so there is nothing to cancel.
    struct Restore {
        std::function<void(bool)> offer;
        ~Restore() { offer(true); }
    } restore{offer};
    showModal();
}

void TF_DetailGrid2::Grava()
{
    applyInTransaction(
        *MainTable,
        [this] {
            // In Browse there is no open record to post, but changes already cached still have to
            // be applied.
            if (MainTable->state() != db::Query::State::Browse)
                MainTable->post();
            MainTable->applyUpdates();
            OnCommit(false);
        },
        [this] {
            // If post went through and a later step failed, the table is back in Browse, so the
            // record is reopened for correction. If post itself failed and the record is still in
            // Edit or Insert, it is left as it is.
            if (MainTable->active() && MainTable->state() == db::Query::State::Browse && !MainTable->isEmpty())
                MainTable->edit();
        });
}

void TF_DetailGrid2::Cancela()
{
    MainTable->cancelUpdates();
}

void TF_DetailGrid2::B_NovoClick()
{
    // When the save fails, the exception skips the two steps below and the typed record stays in
    // the window.
    Grava();
    Novo();
    // Runs the show handler again for the next record; by default that puts the focus back on the
    // first field.
    if (OnShow)
        OnShow();
}

void TF_DetailGrid2::B_GravaClick()
{
    // A failed save throws past close, so the window stays open with its data.
    Grava();
    close();
}

void TF_DetailGrid2::B_SairClick()
{
    close();
}

void TF_DetailGrid2::formShow()
{
    if (OnShow)
        runtime::runGuarded([this] { OnShow(); });
}

void TF_DetailGrid2::FormShow()
{
    // A missing or unfocusable first field is no reason to fail the showing.
    if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->focusPolicy() != Qt::NoFocus &&
        FirstTabField->isVisibleTo(this))
        FirstTabField->setFocus();
}

bool TF_DetailGrid2::formCloseQuery()
{
    // No question without a table, in a view-only window or when the table does not cache its
    // changes.
    if (!MainTable || NO_Update || !MainTable->cachedUpdates())
        return true;
    // A row being inserted counts as pending before it is posted: an untouched
    // new record is judged by its contents alone.
    const bool inserting = MainTable->state() == db::Query::State::Insert;
    // For an existing record, pending updates are enough to ask, and RegistroAlterado is consulted
    // when there are none. For a record being inserted, RegistroAlterado alone decides.
    if ((inserting || !MainTable->updatesPending()) && !dbhelpers::RegistroAlterado(MainTable))
        return true;
    const ui::Button answer = ui::DialogService::instance().message(
        QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::MessageType::Confirmation,
        ui::Button::Yes | ui::Button::No | ui::Button::Cancel);
    // Turns true only after Grava or Cancela has returned, so a failed save or the answer Cancel
    // keeps the window open.
    bool closes = false;
    runtime::runGuarded([&] {
        if (answer == ui::Button::Yes) {
            Grava();
            closes = true;
        } else if (answer == ui::Button::No) {
            // The open record is cancelled first; Cancela then drops the changes already posted to
            // the cache.
            if (MainTable->state() != db::Query::State::Browse)
                MainTable->cancel();
            Cancela();
            closes = true;
        }
    });
    return closes;
}

void TF_DetailGrid2::formKeyPress(QChar& key)
{
    // Enter moves on, except in grids (next column) and multi-line memos.
    applyEnterRule(*this, Edition::Five, key);
}

}  // namespace tavro::framework
