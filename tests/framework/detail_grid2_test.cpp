// The detail-grid form as a descendant record window builds it, on the demo
// database of each engine: saving, a failing save, deleting, view-only.
#include "framework/C_DetailGrid2.h"

#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/toolbar_band.h"
#include "support/demo_database.h"
#include "support/scripted_dialogs.h"
#include "support/widget_driver.h"

using namespace tavro;

namespace {

// A record window over the companies as a descendant builds it: a button of
// its own, one disabled by design, a data grid, and a count of its showings.
class CompanyRecord : public framework::TF_DetailGrid2 {
public:
    CompanyRecord()
    {
        extra = toolbar()->addButton(QStringLiteral("B_Extra"), QStringLiteral("E&xtra"));
        offByDesign = toolbar()->addButton(QStringLiteral("B_Off"), QStringLiteral("&Off"));
        // Turned off before the first showing, so this counts as its designed state; restoring the
        // window after a view-only use must not switch it on.
        offByDesign->setEnabled(false);
        grid = new ui::DataGrid(this);
        grid->setObjectName(QStringLiteral("DBGrid1"));
        bodyLayout()->addWidget(grid);
    }
    // Counts first and then runs the base behaviour. Going to another new record inside an open
    // window counts as a further showing.
    void FormShow() override
    {
        ++shows;
        TF_DetailGrid2::FormShow();
    }
    ui::SpeedButton* extra;
    ui::SpeedButton* offByDesign;
    ui::DataGrid* grid;
    int shows = 0;
};

// The companies with cached updates written through an update object, and
// company 77 ("Antiga") to work on.
class DetailGrid2 : public test::DemoDatabaseTest {
protected:
    void SetUp() override
    {
        DemoDatabaseTest::SetUp();
        // The base set-up may skip the test for this engine; returning from here is then needed
        // because the statements below use its database.
        if (IsSkipped())
            return;
        // A 1 in this call takes a right away and a 0 grants it, so the tests start with every
        // right.
        run(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_DIREITOS(0, 0, 0); END;"));
        // Clears a row left by an interrupted run, which would make the insert below fail on its
        // key.
        run(QStringLiteral("DELETE FROM TAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 77"));
        run(QStringLiteral("INSERT INTO TAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE) "
                           "VALUES (77, 'Antiga', 'Lages')"));
        // Kept so that the failing commit hook, which writes to company 2, can be shown to have
        // been undone.
        cidadeOf2 = stored(2, "CIDADE");
        // The key itself can be edited, so the row is found by its value before the edit,
        // OLD_CODIGO_EMPRESA. With the new value in the condition, a changed key would miss its
        // own row.
        update.modifySql() = {
            QStringLiteral("UPDATE TAVRO_FIS.EMPRESA SET CODIGO_EMPRESA = :CODIGO_EMPRESA, "
                           "RAZAO_SOCIAL = :RAZAO_SOCIAL WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA")};
        update.insertSql() = {QStringLiteral("INSERT INTO TAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                                             "VALUES (:CODIGO_EMPRESA, :RAZAO_SOCIAL)")};
        update.deleteSql() = {
            QStringLiteral("DELETE FROM TAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA")};
        companies.setSql(QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM TAVRO_FIS.EMPRESA "
                                        "ORDER BY CODIGO_EMPRESA"));
        // Posted edits stay in memory until they are applied, which lets the tests tell a pending
        // change from a saved one.
        companies.setCachedUpdates(true);
        companies.setUpdateObject(&update);
        companies.open();
        // The statement sorts by code, so the last row is company 77 as long as no company has a
        // higher code. The assertion stops the test otherwise, before it edits the wrong one.
        companies.last();
        ASSERT_EQ(companies.fieldByName("CODIGO_EMPRESA").asInteger(), 77);
    }
    // Closes the query in every case but touches the database only when the test ran. Company 78
    // comes from the test that saves a new record, and the rights are granted again because the
    // view-only test withdraws one.
    void TearDown() override
    {
        companies.close();
        if (!IsSkipped()) {
            run(QStringLiteral("DELETE FROM TAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA IN (77, 78)"));
            run(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_DIREITOS(0, 0, 0); END;"));
        }
        DemoDatabaseTest::TearDown();
    }
    // A column of a company as the database holds it now; empty when gone.
    static QString stored(int code, const char* column)
    {
        // A query of its own sees what the database holds and not the edits cached in companies,
        // so it can prove that something was or was not written.
        db::Query q;
        q.setSql(QStringLiteral("SELECT %1 V FROM TAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA = %2")
                     .arg(QLatin1String(column))
                     .arg(code));
        q.open();
        return q.isEmpty() ? QString() : q.fieldByName("V").asString();
    }
    // Changes the current record, so companies must already be in edit or insert state, which the
    // record window sets up before it shows.
    void setName(const QString& name) { companies.fieldByName("RAZAO_SOCIAL").setValue(name); }
    // Accepts a null pointer, so a window that is already gone counts as closed.
    static bool open(QWidget* modal) { return modal && modal->isVisible(); }

    // Declared before companies, which is given its address, so it is destroyed after the query
    // that uses it.
    db::UpdateSql update;
    db::Query companies;
    QString cidadeOf2;
};
INSTANTIATE_TEST_SUITE_P(Engines, DetailGrid2, TAVRO_ALL_ENGINES);

// The plain path: AlteraRegistro puts the query in edit state and shows the window, and the save
// button writes, closes it and leaves nothing in the cache.
TEST_P(DetailGrid2, SaveWritesTheRecordAndClosesTheWindow)
{
    CompanyRecord record;
    test::whenModalShows([&](QWidget* modal) {
        EXPECT_EQ(companies.state(), db::Query::State::Edit);
        setName(QStringLiteral("Gravada"));
        QTest::mouseClick(record.B_Grava, Qt::LeftButton);
        EXPECT_FALSE(open(modal));
    });
    record.AlteraRegistro(companies);
    EXPECT_EQ(record.shows, 1);
    EXPECT_EQ(stored(77, "RAZAO_SOCIAL"), QStringLiteral("Gravada"));
    EXPECT_FALSE(companies.updatesPending());
    EXPECT_EQ(companies.state(), db::Query::State::Browse);
}

// A save the database refuses, or whose commit hook fails after writing,
// rolls everything back and leaves the window open on the same record in edit
// state, with the error shown.
TEST_P(DetailGrid2, AFailingSaveRollsBackAndStaysOnTheRecord)
{
    // The first case changes the key of company 77 to 1, which company 1 already has, so the
    // database refuses the update. In the second the update succeeds and the hook then throws.
    const struct {
        const char* name;
        bool duplicateKey;  // else the commit hook writes and then fails
    } cases[] = {{"duplicate key", true}, {"failing commit hook", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CompanyRecord record;
        record.OnCommit = [&c](bool deleting) {
            EXPECT_FALSE(deleting);
            if (c.duplicateKey)
                return;
            // Writes to another row before failing, so the rollback has to cover the hook's own
            // work as well as the record's.
            run(QStringLiteral("UPDATE TAVRO_FIS.EMPRESA SET CIDADE = 'Hook' WHERE CODIGO_EMPRESA = 2"));
            throw std::runtime_error("the hook failed");
        };
        // Made anew for each case so that the message counts below start from zero.
        test::ScopedDialogs dialogs;
        const int row = companies.recNo();
        test::whenModalShows([&](QWidget* modal) {
            setName(QStringLiteral("Falha"));
            if (c.duplicateKey)
                companies.fieldByName("CODIGO_EMPRESA").setValue(1.0);
            QTest::mouseClick(record.B_Grava, Qt::LeftButton);
            EXPECT_TRUE(open(modal));
            EXPECT_EQ(dialogs->messages().size(), 1u);
            EXPECT_EQ(companies.state(), db::Query::State::Edit);
            EXPECT_EQ(companies.recNo(), row);
            // The rollback concerns the database alone; what the user typed is still in the record
            // and can be corrected and saved again.
            EXPECT_EQ(companies.fieldByName("RAZAO_SOCIAL").asString(), QStringLiteral("Falha"));
            // Leaving without saving: the question, answered No.
            dialogs->messageAnswers.push_back(ui::Button::No);
            QTest::mouseClick(record.B_Sair, Qt::LeftButton);
        });
        record.AlteraRegistro(companies);
        // Message 0 is the error from the save and message 1 is the question asked on leaving.
        ASSERT_EQ(dialogs->messages().size(), 2u);
        EXPECT_EQ(dialogs->messages()[1].text, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        EXPECT_EQ(stored(77, "RAZAO_SOCIAL"), QStringLiteral("Antiga"));
        EXPECT_EQ(stored(1, "RAZAO_SOCIAL").isEmpty(), false);
        // Company 1, whose key was asked for, must neither vanish nor take over the name of the
        // failed record.
        EXPECT_NE(stored(1, "RAZAO_SOCIAL"), QStringLiteral("Falha"));
        EXPECT_EQ(stored(2, "CIDADE"), cidadeOf2);
        EXPECT_EQ(companies.recNo(), row);
        // Answering No drops the edit, so the row in memory is back to the stored name.
        EXPECT_EQ(companies.fieldByName("RAZAO_SOCIAL").asString(), QStringLiteral("Antiga"));
        EXPECT_FALSE(companies.updatesPending());
        // The next save on the same window works.
        test::whenModalShows([&](QWidget*) {
            setName(QStringLiteral("Depois"));
            // Replaces the hook that still throws; with it in place this save would fail like the
            // first.
            record.OnCommit = [](bool) {};
            QTest::mouseClick(record.B_Grava, Qt::LeftButton);
        });
        record.AlteraRegistro(companies);
        EXPECT_EQ(stored(77, "RAZAO_SOCIAL"), QStringLiteral("Depois"));
        // Puts the old name back for the next case, which expects "Antiga" after its rollback. The
        // refresh loads it into companies, and last returns to company 77.
        run(QStringLiteral("UPDATE TAVRO_FIS.EMPRESA SET RAZAO_SOCIAL = 'Antiga' WHERE CODIGO_EMPRESA = 77"));
        companies.refresh();
        companies.last();
    }
}

// Runs the three outcomes on one row, with the successful delete last because the two before it
// need company 77 to exist.
TEST_P(DetailGrid2, DeleteAsksAndAFailureBringsTheRowBack)
{
    CompanyRecord record;
    const int rows = companies.recordCount();
    const int row = companies.recNo();
    {
        // No: nothing happens.
        test::ScopedDialogs dialogs;
        dialogs->messageAnswers.push_back(ui::Button::No);
        record.ExcluiRegistro(companies);
        ASSERT_EQ(dialogs->messages().size(), 1u);
        EXPECT_EQ(dialogs->messages()[0].text, QStringLiteral("Deseja excluir registro?"));
        EXPECT_EQ(dialogs->messages()[0].type, ui::MessageType::Confirmation);
        EXPECT_EQ(dialogs->messages()[0].buttons, ui::Button::Yes | ui::Button::No);
        EXPECT_EQ(companies.recordCount(), rows);
        EXPECT_FALSE(companies.updatesPending());
    }
    {
        // Yes, and the commit hook fails after the row is deleted in the database.
        test::ScopedDialogs dialogs;
        dialogs->messageAnswers.push_back(ui::Button::Yes);
        bool hooked = false;
        // The hook receives true for a deletion and false for a save. The flag proves that the
        // exception below came from the hook, and so after the row had been deleted.
        record.OnCommit = [&hooked](bool deleting) {
            EXPECT_TRUE(deleting);
            hooked = true;
            throw std::runtime_error("the hook failed");
        };
        // Here the exception reaches the caller, whereas a failed save is shown as a message while
        // the window stays open.
        EXPECT_THROW(record.ExcluiRegistro(companies), std::runtime_error);
        EXPECT_TRUE(hooked);
        EXPECT_EQ(stored(77, "RAZAO_SOCIAL"), QStringLiteral("Antiga"));
        EXPECT_EQ(companies.recordCount(), rows);
        // The row is not just present again but current at its old position, so the user does not
        // lose the place in the list.
        EXPECT_EQ(companies.recNo(), row);
        EXPECT_EQ(companies.fieldByName("CODIGO_EMPRESA").asInteger(), 77);
        EXPECT_FALSE(companies.updatesPending());
    }
    {
        test::ScopedDialogs dialogs;
        dialogs->messageAnswers.push_back(ui::Button::Yes);
        // The same window object is used again, so the throwing hook has to be replaced first.
        record.OnCommit = [](bool) {};
        record.ExcluiRegistro(companies);
        EXPECT_TRUE(stored(77, "RAZAO_SOCIAL").isEmpty());
        EXPECT_EQ(companies.recordCount(), rows - 1);
        EXPECT_FALSE(companies.updatesPending());
    }
}

// Without the change right the window only shows: every button and menu item
// but the exit ones is off, nothing asks on leaving and the edit is dropped;
// the next new record finds every control as designed again.
TEST_P(DetailGrid2, ViewOnlyTurnsControlsOffUntilTheNextNewRecord)
{
    CompanyRecord record;
    // Takes away the change right, the second of the three, and leaves inserting and deleting
    // allowed.
    run(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_DIREITOS(0, 1, 0); END;"));
    // Collects the names of the enabled buttons and menu items among all descendants of the
    // window. Sorting makes the lists comparable whatever the order the children are found in.
    const auto offered = [&record] {
        QStringList on;
        for (QObject* o : record.findChildren<QObject*>()) {
            if (auto* b = qobject_cast<ui::SpeedButton*>(o); b && b->isEnabled())
                on << b->objectName();
            if (auto* m = qobject_cast<ui::MenuItem*>(o); m && m->isEnabled())
                on << m->objectName();
        }
        on.sort();
        return on;
    };
    // Taken before the first showing, as the reference for what must come back at the end.
    const QStringList designed = offered();
    ASSERT_TRUE(designed.contains("B_Extra"));
    ASSERT_FALSE(designed.contains("B_Off"));
    // The second showing starts with the controls already off. If those states were saved as the
    // designed ones, the comparison at the end of the test would fail.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        test::ScopedDialogs dialogs;
        test::whenModalShows([&](QWidget* modal) {
            EXPECT_EQ(offered(), QStringList({"B_Sair", "Sair1"}));
            // Makes a change on purpose: with the right to change, leaving now would raise the
            // question about saving.
            setName(QStringLiteral("Vista"));
            QTest::mouseClick(record.B_Sair, Qt::LeftButton);
            EXPECT_FALSE(open(modal));
        });
        record.AlteraRegistro(companies);
        EXPECT_TRUE(record.NO_Update);
        EXPECT_EQ(record.shows, showing);
        EXPECT_TRUE(dialogs->messages().empty());
        EXPECT_EQ(companies.state(), db::Query::State::Browse);
        EXPECT_EQ(companies.fieldByName("RAZAO_SOCIAL").asString(), QStringLiteral("Antiga"));
        EXPECT_EQ(stored(77, "RAZAO_SOCIAL"), QStringLiteral("Antiga"));
        EXPECT_GT(record.SavedObjectsCount(), 1);
    }
    // The saved states stay in force after the window closes.
    EXPECT_EQ(offered(), QStringList({"B_Sair", "Sair1"}));

    run(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_DIREITOS(0, 0, 0); END;"));
    const int rows = companies.recordCount();
    // Filled inside the callback because the controls have to be read while the window is showing.
    QStringList during;
    test::whenModalShows([&](QWidget*) {
        during = offered();
        EXPECT_EQ(companies.state(), db::Query::State::Insert);
        QTest::mouseClick(record.B_Sair, Qt::LeftButton);
    });
    record.NovoRegistro(companies);
    // The saved states are used up once they have been restored, so the window holds none until it
    // is next shown view-only.
    EXPECT_EQ(record.SavedObjectsCount(), 0);
    EXPECT_EQ(companies.state(), db::Query::State::Browse);
    EXPECT_EQ(companies.recordCount(), rows);
    // Equal lists also mean that B_Off stayed off: the restore brings back each control's own
    // state and does not enable everything.
    EXPECT_EQ(during, designed);
}

TEST_P(DetailGrid2, NewSavesTheRecordAndStartsAnotherInTheSameWindow)
{
    CompanyRecord record;
    test::ScopedDialogs dialogs;
    test::whenModalShows([&](QWidget* modal) {
        companies.fieldByName("CODIGO_EMPRESA").setValue(78.0);
        setName(QStringLiteral("Nova 78"));
        // With a record filled in, this button saves it and begins another without closing, so one
        // call of NovoRegistro covers both.
        QTest::mouseClick(record.B_Novo, Qt::LeftButton);
        EXPECT_TRUE(open(modal));
        EXPECT_EQ(record.shows, 2);
        EXPECT_EQ(companies.state(), db::Query::State::Insert);
        // The second record starts blank and does not carry over "Nova 78".
        EXPECT_TRUE(companies.fieldByName("RAZAO_SOCIAL").isNull());
        QTest::mouseClick(record.B_Sair, Qt::LeftButton);
    });
    record.NovoRegistro(companies);
    // The second record was left untouched, so leaving it asks nothing and stores nothing.
    EXPECT_TRUE(dialogs->messages().empty());
    EXPECT_EQ(stored(78, "RAZAO_SOCIAL"), QStringLiteral("Nova 78"));
    EXPECT_EQ(companies.state(), db::Query::State::Browse);
    EXPECT_FALSE(companies.updatesPending());
}

}  // namespace
