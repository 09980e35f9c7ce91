/*
 * Drives a form, its popup menu shortcuts, a toolbar band and the wait cursor through real Qt
 * events and checks what came of it. The form tests each build a fresh ProbeForm, whose button,
 * menu items, key preview and close hook append to one log, so a test reads the order of events,
 * and what did not happen, from a single list. Modal tests hand their action to whenModalShows
 * before calling showModal, because that call does not return until the form is done. The last two
 * tests need no form. Each test calls test::qtApp() first, since widgets cannot exist without an
 * application object.
 */
#include "platform/ui/form.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

#include "platform/ui/hourglass.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/toolbar_band.h"
#include "support/qt_app.h"
#include "support/widget_driver.h"

using namespace tavro;

namespace {

// A form with two edits, a band with one button, a form menu and a menu on
// the second edit; records what ran.
class ProbeForm : public ui::Form {
public:
    // Tests compare the whole list, so an extra entry fails them just as a missing one does.
    QStringList log;
    bool swallowEnter = false;
    bool refuseClose = false;
    ui::SpeedButton* button;
    QLineEdit* first;
    QLineEdit* second;
    ui::PopupMenu* formMenu;
    ui::PopupMenu* editMenu;

    ProbeForm()
    {
        auto* layout = new QVBoxLayout(this);
        auto* band = new ui::ToolbarBand(this);
        button = band->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"));
        layout->addWidget(band);
        first = new QLineEdit(this);
        first->setObjectName(QStringLiteral("First"));
        second = new QLineEdit(this);
        second->setObjectName(QStringLiteral("Second"));
        layout->addWidget(first);
        layout->addWidget(second);
        connect(button, &QToolButton::clicked, this, [this] { log << QStringLiteral("button"); });

        formMenu = new ui::PopupMenu(QStringLiteral("PopupMenu3"), this);
        // The Esc item logs nothing itself: it goes through performClick, so the entry "button"
        // appears only if the button's clicked signal really fired.
        formMenu->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"), Qt::Key_Escape,
                          [this] { button->performClick(); });
        formMenu->addItem(QStringLiteral("Enter1"), QStringLiteral("Form enter"), Qt::Key_Return,
                          [this] { log << QStringLiteral("form enter"); });
        setPopupMenu(this, formMenu);
        editMenu = new ui::PopupMenu(QStringLiteral("PopupMenu2"), this);
        // Bound to Return like the form menu's Enter1, so the two menus compete for the key
        // whenever the second edit has the focus.
        editMenu->addItem(QStringLiteral("Localizar1"), QStringLiteral("Localizar"), Qt::Key_Return,
                          [this] { log << QStringLiteral("edit enter"); });
        setPopupMenu(second, editMenu);
    }

protected:
    // The key comes by reference: setting it to the null QChar is how the preview takes a key away
    // from the control. It is logged before that, so a swallowed key still leaves its "preview"
    // entry.
    void formKeyPress(QChar& key) override
    {
        log << QStringLiteral("preview ") + QString::number(key.unicode());
        if (swallowEnter && key == QChar(13))
            key = QChar();
    }
    bool formCloseQuery() override { return !refuseClose; }
    void formClose() override { log << QStringLiteral("closed"); }
};

}  // namespace

TEST(Form, ModalResultOfOkAndOfTheOrdinaryClose)
{
    test::qtApp();
    ProbeForm form;
    test::whenModalShows([&](QWidget*) { form.setModalResult(ui::mrOk); });
    EXPECT_EQ(form.showModal(), ui::mrOk);
    EXPECT_FALSE(form.isVisible());

    // The same form is shown a second time. Expecting mrCancel shows that the mrOk of the first
    // run does not linger, and the two "closed" entries show that both ways of ending ran
    // formClose.
    test::whenModalShows([&](QWidget*) { form.close(); });
    EXPECT_EQ(form.showModal(), ui::mrCancel);
    EXPECT_EQ(form.log.count(QStringLiteral("closed")), 2);
}

TEST(Form, CloseQueryCanKeepTheFormOpen)
{
    test::qtApp();
    ProbeForm form;
    form.refuseClose = true;
    test::whenModalShows([&](QWidget*) {
        form.close();
        EXPECT_TRUE(form.isVisible());
        // The refusal is lifted before the result is set, so that the modal loop can end. Getting
        // mrOk back also shows that the refused close left no cancel result behind.
        form.refuseClose = false;
        form.setModalResult(ui::mrOk);
    });
    EXPECT_EQ(form.showModal(), ui::mrOk);
}

TEST(Form, InnermostMenuWinsAndActsBeforeTheControl)
{
    test::qtApp();
    ProbeForm form;
    // With the preview on, a key that reached it would log "preview 13"; the exact lists below
    // therefore prove that a menu shortcut takes the key first.
    form.setKeyPreview(true);
    test::showActive(&form);
    form.second->setFocus();
    QTest::keyClick(form.second, Qt::Key_Return);
    EXPECT_EQ(form.log, QStringList{QStringLiteral("edit enter")});  // not the form's, no preview

    form.log.clear();
    form.first->setFocus();
    QTest::keyClick(form.first, Qt::Key_Enter);  // keypad Enter is the same key
    EXPECT_EQ(form.log, QStringList{QStringLiteral("form enter")});

    // A disabled item leaves the key to the next menu out.
    form.log.clear();
    form.second->setFocus();
    form.editMenu->item(QStringLiteral("Localizar1"))->setEnabled(false);
    QTest::keyClick(form.second, Qt::Key_Return);
    EXPECT_EQ(form.log, QStringList{QStringLiteral("form enter")});
}

TEST(Form, EscShortcutClicksADisabledButton)
{
    test::qtApp();
    ProbeForm form;
    test::showActive(&form);
    form.button->setEnabled(false);
    form.first->setFocus();
    QTest::keyClick(form.first, Qt::Key_Escape);
    EXPECT_EQ(form.log, QStringList{QStringLiteral("button")});
    EXPECT_TRUE(form.isVisible());  // Esc by itself does not close a form
}

TEST(Form, KeyPreviewSeesKeysBeforeTheControlAndMaySwallowThem)
{
    test::qtApp();
    ProbeForm form;
    form.setKeyPreview(true);
    form.swallowEnter = true;
    test::showActive(&form);
    form.first->setFocus();
    QTest::keyClicks(form.first, QStringLiteral("ab"));
    EXPECT_EQ(form.first->text(), QStringLiteral("ab"));
    // The numbers are the Unicode values of the typed characters: 97 for a, 98 for b.
    EXPECT_EQ(form.log, (QStringList{QStringLiteral("preview 97"), QStringLiteral("preview 98")}));

    form.log.clear();
    form.setKeyPreview(false);
    QTest::keyClicks(form.first, QStringLiteral("c"));
    EXPECT_TRUE(form.log.isEmpty());
}

TEST(Form, LanguageReReadsRegisteredTexts)
{
    test::qtApp();
    ProbeForm form;
    // The texts are listed in language order counted from 1: language 2 takes the second, and
    // language 3, past the end of the list, falls back to the first.
    form.setTranslatedText(form.button, "text", {QStringLiteral("&Sair"), QStringLiteral("&Salir")});
    EXPECT_EQ(form.button->text(), QStringLiteral("&Sair"));
    form.applyLanguage(2);
    EXPECT_EQ(form.button->text(), QStringLiteral("&Salir"));
    form.applyLanguage(3);  // none given: the first
    EXPECT_EQ(form.button->text(), QStringLiteral("&Sair"));
}

TEST(Hourglass, RestoredWhenTheOperationFails)
{
    test::qtApp();
    // The override cursor belongs to the whole application, so one left over from elsewhere would
    // spoil the final check; the test stops here in that case.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    try {
        // Declared inside the try block so that unwinding destroys it before the handler runs.
        ui::HourglassCursor wait;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw std::runtime_error("fails");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ToolbarBand, PartsAndSizes)
{
    test::qtApp();
    ui::ToolbarBand band;
    auto* ok = band.addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), 76);
    // Only the width is changed; passing the band's own height back keeps the check for 37 below
    // meaningful.
    band.resize(400, band.height());
    band.show();
    EXPECT_EQ(band.objectName(), QStringLiteral("Panel_ToolBar"));
    EXPECT_EQ(band.height(), 37);
    EXPECT_NE(band.findChild<QWidget*>(QStringLiteral("Panel_TopToolBar")), nullptr);
    EXPECT_NE(band.findChild<QWidget*>(QStringLiteral("ToolBar1")), nullptr);
    EXPECT_NE(band.findChild<QFrame*>(QStringLiteral("Bevel_Panel")), nullptr);
    EXPECT_EQ(ok->size(), QSize(76, 26));
    EXPECT_TRUE(ok->font().bold());
}
