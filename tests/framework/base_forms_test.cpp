/*
 * Tests what the two base forms, TF_Single_Form and TF_Single_Form5, give their descendants: the
 * handling of Enter and Escape, the preset look and the language switching. Probe puts the same
 * controls on either base, and a table of cases sends Enter to them, so the differences between
 * the editions show up as differing rows. The Escape tests are typed and run once per base class.
 * Key tests depend on real focus, so the form has to be shown before a key is sent.
 */
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "framework/C_Form.h"
#include "framework/C_Form5.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/table_view.h"
#include "plugin/application.h"
#include "runtime/data_module.h"
#include "support/qt_app.h"
#include "support/scratch_db.h"
#include "support/widget_driver.h"

using namespace tavro;

namespace {

enum class Edition { Classic, Five };
// The two grid entries focus the same widget and differ only in the column selected beforehand.
enum class Focus { Edit, Memo, GridFirstColumn, GridLastColumn, TableSite };

// Controls in tab order: edit, memo, data grid (3 columns), table view, edit.
template <class Base>
class Probe : public Base {
public:
    // Qt's default tab order is the order of construction, so moving a control here changes where
    // Enter leads. The grid and the table view share one query, and a row change made by either
    // shows in its recNo().
    explicit Probe(db::Query* query)
    {
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edit1"));
        memo = new QPlainTextEdit(this);
        memo->setObjectName(QStringLiteral("Memo1"));
        grid = new ui::DataGrid(this);
        grid->setObjectName(QStringLiteral("DBGrid1"));
        grid->setDataSet(query);
        table = new ui::TableView(this);
        table->setObjectName(QStringLiteral("cxGrid1"));
        table->setDataSet(query);
        last = new QLineEdit(this);
        last->setObjectName(QStringLiteral("Edit2"));
        // The casts give the list a single element type, which the loop over a braced list needs.
        for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(memo), static_cast<QWidget*>(grid),
                           static_cast<QWidget*>(table), static_cast<QWidget*>(last)})
            this->bodyLayout()->addWidget(w);
        this->resize(500, 500);
    }
    QLineEdit* edit;
    QPlainTextEdit* memo;
    ui::DataGrid* grid;
    ui::TableView* table;
    QLineEdit* last;
    QStringList log;

protected:
    void formClose() override { log << QStringLiteral("closed"); }
};

struct EnterCase {
    Edition edition;
    Focus focus;
    // The inner widget of the table view is reported as "GridSite", a name runEnterCase supplies
    // itself.
    const char* focusAfter;  // object name of the focused control after Enter
    bool memoGetsLine;
    // Counted from 0, so the last of the three columns is 2.
    int selectedColumnAfter;  // of the data grid, -1 when not checked
};

class EnterRule : public ::testing::TestWithParam<EnterCase> {
protected:
    void SetUp() override
    {
        test::qtApp();
        db.native("create table t (a integer, b text, c text)");
        db.native("insert into t values (1, 'x', 'y'), (2, 'z', 'w'), (3, 'k', 'l')");
        query = db.query(QStringLiteral("select a, b, c from t order by a"));
        query->open();
        // The middle one of three rows, so a step up or down would both be noticed.
        query->moveTo(2);
    }
    // The order of these members matters: the scratch database needs the session, and the query is
    // destroyed first, while both still exist.
    db::Session session;
    test::ScratchDb db{session};
    std::unique_ptr<db::Query> query;
};

// The form lives only for this call and borrows the query, which the fixture keeps alive longer.
template <class Base>
void runEnterCase(const EnterCase& c, db::Query* query)
{
    Probe<Base> form(query);
    test::showActive(&form);
    QWidget* target = nullptr;
    switch (c.focus) {
    case Focus::Edit:
        target = form.edit;
        break;
    case Focus::Memo:
        target = form.memo;
        form.memo->setPlainText(QStringLiteral("ab"));
        // Enter at the end of "ab" would add a line break, and the check for \n below looks for
        // just that.
        form.memo->moveCursor(QTextCursor::End);
        break;
    case Focus::GridFirstColumn:
    case Focus::GridLastColumn:
        target = form.grid;
        form.grid->setSelectedIndex(c.focus == Focus::GridFirstColumn ? 0 : 2);
        break;
    case Focus::TableSite:
        // Keys for the table view go to its inner widget, so focus is set there and not on the
        // view.
        target = form.table->site();
        break;
    }
    target->setFocus();
    // Without this check a window that failed to become active would make the key press test the
    // wrong control.
    ASSERT_EQ(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_Return);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QWidget* now = QApplication::focusWidget();
    // The inner widget is recognised by its address; the other controls carry object names.
    const QString nowName = now == form.table->site() ? QStringLiteral("GridSite") : now->objectName();
    EXPECT_EQ(nowName, QString::fromLatin1(c.focusAfter));
    // Checked in every case, so a line break landing in the memo from another control is noticed
    // too.
    EXPECT_EQ(form.memo->toPlainText().contains(u'\n'), c.memoGetsLine);
    if (c.selectedColumnAfter >= 0) {
        EXPECT_EQ(form.grid->selectedIndex(), c.selectedColumnAfter);
    }
    EXPECT_EQ(query->recNo(), 2);  // Enter never changes the row
}

TEST_P(EnterRule, MovesFocusOrColumn)
{
    const EnterCase& c = GetParam();
    // The edition is known only at run time but the base class is a template argument, so the
    // choice needs a branch.
    if (c.edition == Edition::Classic) {
        runEnterCase<framework::TF_Single_Form>(c, query.get());
    } else {
        runEnterCase<framework::TF_Single_Form5>(c, query.get());
    }
}

// The editions part ways in two places. From the memo and the table view Classic moves on to the
// next control, while Five adds a line in the memo and stays in the table view. In the data grid
// both step through the columns without leaving it: 0 goes to 1, and the last column, 2, wraps to
// 0.
INSTANTIATE_TEST_SUITE_P(BothEditions, EnterRule,
                         ::testing::Values(EnterCase{Edition::Classic, Focus::Edit, "Memo1", false, -1},
                                           EnterCase{Edition::Classic, Focus::Memo, "DBGrid1", false, -1},
                                           EnterCase{Edition::Classic, Focus::GridFirstColumn, "DBGrid1", false, 1},
                                           EnterCase{Edition::Classic, Focus::GridLastColumn, "DBGrid1", false, 0},
                                           EnterCase{Edition::Classic, Focus::TableSite, "Edit2", false, -1},
                                           EnterCase{Edition::Five, Focus::Edit, "Memo1", false, -1},
                                           EnterCase{Edition::Five, Focus::Memo, "Memo1", true, -1},
                                           EnterCase{Edition::Five, Focus::GridFirstColumn, "DBGrid1", false, 1},
                                           EnterCase{Edition::Five, Focus::GridLastColumn, "DBGrid1", false, 0},
                                           EnterCase{Edition::Five, Focus::TableSite, "GridSite", false, -1}));

// Holds no state; the form class under test arrives as TypeParam.
template <class Base>
class Typed : public ::testing::Test {};
using Editions = ::testing::Types<framework::TF_Single_Form, framework::TF_Single_Form5>;
TYPED_TEST_SUITE(Typed, Editions);

TYPED_TEST(Typed, EscClosesAModalFormWithCancel)
{
    test::qtApp();
    TypeParam form;
    auto* edit = new QLineEdit(&form);
    edit->setObjectName(QStringLiteral("Edit1"));
    form.bodyLayout()->addWidget(edit);
    // Registered in advance because showModal() does not return until the form is closed from
    // inside this callback.
    test::whenModalShows([&](QWidget*) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Escape);
    });
    EXPECT_EQ(form.showModal(), ui::mrCancel);
}

TYPED_TEST(Typed, EscClosesAModelessFormThroughItsCloseHandlers)
{
    test::qtApp();
    db::Session session;
    test::ScratchDb db(session);
    auto q = db.query(QStringLiteral("select 1 a from dual"));
    // Created on the heap because WA_DeleteOnClose deletes the form on closing; a local object
    // would be destroyed twice.
    auto* form = new Probe<TypeParam>(q.get());
    // Becomes null when the form is destroyed, so it can be asked after the plain pointer has gone
    // stale.
    QPointer<QWidget> alive(form);
    form->setAttribute(Qt::WA_DeleteOnClose);
    test::showActive(form);
    form->grid->setFocus();
    QTest::keyClick(form->grid, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    // Deferred deletion waits for an event loop, and none is running here, so the pending events
    // are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());  // closed and released like the close button would
}

TYPED_TEST(Typed, EscRunsADescendantsOwnExitHandler)
{
    test::qtApp();
    TypeParam form;
    QStringList log;
    // Cuts the form's own connection to the exit button, as when a descendant replaces the
    // handler. Escape must then work by clicking the button: the log gets "own" and the form stays
    // open, which a direct close would not allow.
    QObject::disconnect(form.B_Sair, nullptr, &form, nullptr);
    QObject::connect(form.B_Sair, &QToolButton::clicked, [&] { log << QStringLiteral("own"); });
    test::showActive(&form);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(log, QStringList{QStringLiteral("own")});
    EXPECT_TRUE(form.isVisible());
}

TEST(BaseForms, SettingsOfBothEditions)
{
    test::qtApp();
    framework::TF_Single_Form classic;
    framework::TF_Single_Form5 five;
    EXPECT_EQ(classic.caption(), QStringLiteral("<Inserir um Título>"));
    EXPECT_EQ(five.caption(), QStringLiteral("<Inserir um Título>"));
    EXPECT_TRUE(classic.keyPreview());
    EXPECT_TRUE(five.keyPreview());
    // Design widths, widened only when the caption and glyph need it.
    EXPECT_EQ(classic.B_Sair->height(), 26);
    EXPECT_GE(classic.B_Sair->width(), 80);
    EXPECT_EQ(classic.B_Sair->toolTip(), QStringLiteral("Cerra la pantalla"));
    // Without a language being set, Classic carries Spanish texts and Five Portuguese ones, so the
    // expected strings differ on purpose.
    EXPECT_EQ(classic.Sair1->caption(), QStringLiteral("&Salir"));
    EXPECT_EQ(five.B_Sair->height(), 26);
    EXPECT_GE(five.B_Sair->width(), 65);
    EXPECT_EQ(five.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    EXPECT_EQ(five.Sair1->caption(), QStringLiteral("&Sair"));
    // The separator panel belongs to Five alone; the next line makes sure Classic has not gained
    // one.
    EXPECT_NE(five.findChild<QWidget*>(QStringLiteral("Panel_Separator_1")), nullptr);
    EXPECT_EQ(classic.findChild<QWidget*>(QStringLiteral("Panel_Separator_1")), nullptr);
    EXPECT_EQ(classic.popupMenu(&classic), classic.PopupMenu3);
    test::showActive(&five);
    test::savePicture(&five, QStringLiteral("TF_Single_Form5"));
    test::showActive(&classic);
    test::savePicture(&classic, QStringLiteral("TF_Single_Form"));
}

TEST(BaseForms, OpenFormFollowsTheLanguageDispatcher)
{
    test::qtApp();
    auto& app = plugin::Application::instance();
    app.startup();
    {
        framework::TF_Single_Form form;
        // The texts are given in language order and counted from 1: language 2 picks "Cerrar" and
        // language 1 "Fechar". The open form changes at once, without being rebuilt.
        form.setTranslatedText(form.B_Sair, "toolTip", {QStringLiteral("Fechar"), QStringLiteral("Cerrar")});
        runtime::DataModule_Library->siLangDispatcher_Main.setActiveLanguage(2);
        EXPECT_EQ(form.B_Sair->toolTip(), QStringLiteral("Cerrar"));
        runtime::DataModule_Library->siLangDispatcher_Main.setActiveLanguage(1);
        EXPECT_EQ(form.B_Sair->toolTip(), QStringLiteral("Fechar"));
    }
    // The block above ended the form's life. The dispatcher must have dropped it by now, or this
    // switch would reach a destroyed object.
    runtime::DataModule_Library->siLangDispatcher_Main.setActiveLanguage(2);  // the form is gone
    app.shutdown();
}

}  // namespace
