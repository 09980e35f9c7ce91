/*
 * Covers the two ways a dialog request gets its answer. In the first test ScopedDialogs takes the
 * place of the service behind instance(), answers from queues that the test fills and records the
 * messages. In the second, QtDialogService opens a real modal message box, and a timer presses one
 * of its buttons from within the box's own event loop.
 */
#include "platform/ui/dialog_service.h"
#include "platform/ui/qt_dialog_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/qt_app.h"
#include "support/qt_printers.h"
#include "support/scripted_dialogs.h"

using namespace tavro;

TEST(DialogService, ScopedDoubleIsInstalledAndRestored)
{
    // The address is kept so that the end of the test can check for the very same object, not just
    // one that behaves alike.
    ui::DialogService* before = &ui::DialogService::instance();
    {
        test::ScopedDialogs dialogs;
        EXPECT_EQ(&ui::DialogService::instance(), &*dialogs);
        // One answer for three messages: the first uses it up, and the other two get No and Ok
        // from the buttons they offer.
        dialogs->messageAnswers = {ui::Button::Yes};
        EXPECT_EQ(ui::DialogService::instance().message("Q?", ui::MessageType::Confirmation,
                                                        ui::Button::Yes | ui::Button::No),
                  ui::Button::Yes);
        // Queue empty: closed without a choice.
        EXPECT_EQ(ui::DialogService::instance().message("Q2?", ui::MessageType::Confirmation,
                                                        ui::Button::Yes | ui::Button::No),
                  ui::Button::No);
        EXPECT_EQ(ui::DialogService::instance().message("fyi", ui::MessageType::Information, ui::Button::Ok),
                  ui::Button::Ok);
        // Messages answered without a queued choice are recorded as well. The size is asserted
        // because the entries are indexed next.
        ASSERT_EQ(dialogs->messages().size(), 3u);
        EXPECT_EQ(dialogs->messages()[0].text, QStringLiteral("Q?"));
        EXPECT_EQ(dialogs->messages()[2].type, ui::MessageType::Information);
        // With no file queued the result is an empty optional, as if the user had cancelled. Once
        // a path is queued, the same call returns it and also reports the offered filter through
        // the pointer.
        EXPECT_FALSE(ui::DialogService::instance().saveFile("t", {"A (*.a)"}, "x").has_value());
        dialogs->fileAnswers = {QStringLiteral("/tmp/f.a")};
        QString filter;
        EXPECT_EQ(ui::DialogService::instance().saveFile("t", {"A (*.a)"}, "x", &filter), QStringLiteral("/tmp/f.a"));
        EXPECT_EQ(filter, QStringLiteral("A (*.a)"));
        ui::PrintTarget target;
        EXPECT_FALSE(ui::DialogService::instance().printDialog(target));
    }
    // Leaving the scope puts the service in force before it back.
    EXPECT_EQ(&ui::DialogService::instance(), before);
}

TEST(QtDialogService, MessageReportsTheButtonPressed)
{
    test::qtApp();
    ui::QtDialogService service;
    struct Case {
        QMessageBox::StandardButton press;
        ui::Buttons offered;
        ui::Button expected;
    };
    const Case cases[] = {
        {QMessageBox::Yes, ui::Button::Yes | ui::Button::No, ui::Button::Yes},
        {QMessageBox::No, ui::Button::Yes | ui::Button::No, ui::Button::No},
        {QMessageBox::Ok, ui::Button::Ok, ui::Button::Ok},
    };
    for (const auto& c : cases) {
        QString seen;
        // message() blocks until the box closes, so the press has to be arranged beforehand. A
        // timer of 0 ms fires once the box runs its event loop, when the box is the active modal
        // widget; the locals taken by reference are still alive then.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = box->text();
            box->button(c.press)->click();
        });
        EXPECT_EQ(service.message(QStringLiteral("Texto"), ui::MessageType::Warning, c.offered), c.expected);
        EXPECT_EQ(seen, QStringLiteral("Texto"));
    }
}
