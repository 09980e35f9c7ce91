/*
 * Opens the invoice query through injected functions for the screen, the server's time and the
 * local time, so the tests need neither a database nor the real clock. The modal path compares the
 * two times first and refuses with a warning when they lie more than three hours apart; otherwise
 * it shows the screen, waits and destroys it. The modeless path skips the comparison and returns
 * with the screen open. Guarded pointers to the screens tell the tests whether each was destroyed.
 */
#include "plugin/invoice_query_launch.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/qt_app.h"
#include "support/qt_printers.h"
#include "support/scripted_dialogs.h"

using namespace tavro;

namespace {

const QDateTime kServer(QDate(2024, 5, 10), QTime(14, 30, 15));

// A stand-in screen that closes itself as soon as it is shown.
class FakeScreen : public QDialog {
public:
    explicit FakeScreen(int* shown) : shown_(shown) {}

protected:
    void showEvent(QShowEvent* e) override
    {
        ++*shown_;
        QDialog::showEvent(e);
        // The modal caller waits for the dialog to finish, so the close is queued and runs once
        // that event loop turns; a modeless screen stays open for the test to close.
        if (isModal())
            QTimer::singleShot(0, this, &QDialog::accept);
    }

private:
    int* shown_;
};

// A screen whose show fails, as a screen does whose first statements fail:
// it hides itself from inside its show event.
class FailingScreen : public QDialog {
protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        hide();
    }
};

}  // namespace

TEST(ClockRule, ThreeHoursEitherWayIncluded)
{
    struct Case {
        qint64 offsetMs;
        bool accepted;
    };
    const qint64 h3 = 3LL * 3600 * 1000;
    // The limit itself is accepted, 10,800,000 ms either way, and one millisecond more is refused.
    const Case cases[] = {
        {0, true},       {h3, true},       {-h3, true},    {h3 + 1000, false}, {-h3 - 1000, false},
        {h3 + 1, false}, {-h3 - 1, false}, {h3 - 1, true}, {24 * h3, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plugin::clockAcceptable(kServer.addMSecs(c.offsetMs), kServer), c.accepted) << c.offsetMs;
}

class InvoiceQueryLaunch : public ::testing::Test {
protected:
    void SetUp() override { test::qtApp(); }

    plugin::InvoiceQueryLaunch launch(qint64 localOffsetSeconds)
    {
        return {[this] {
                    auto s = std::make_unique<FakeScreen>(&shown);
                    // The guarded pointer is taken before ownership moves to the caller; it
                    // becomes null when the screen is deleted.
                    screens.push_back(s.get());
                    return std::unique_ptr<QWidget>(std::move(s));
                },
                [] { return kServer; }, [localOffsetSeconds] { return kServer.addSecs(localOffsetSeconds); }};
    }

    test::ScopedDialogs dialogs;
    int shown = 0;
    std::vector<QPointer<QWidget>> screens;
};

TEST_F(InvoiceQueryLaunch, ModalWithinThreeHoursShowsAndDestroysTheScreen)
{
    plugin::openInvoiceQuery(true, launch(-3 * 3600));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(dialogs->asked.empty());
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_TRUE(screens[0].isNull());
}

TEST_F(InvoiceQueryLaunch, ModalBeyondThreeHoursWarnsAndNeverShows)
{
    // One second past the limit each way: 10801 seconds put the local clock at 11:30:14 or
    // 17:30:16 against the server's 14:30:15.
    for (qint64 offset : {-3 * 3600 - 1, 3 * 3600 + 1}) {
        plugin::openInvoiceQuery(true, launch(offset));
    }
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(dialogs->messages().size(), 2u);
    EXPECT_EQ(dialogs->messages()[0].text,
              QString::fromUtf8("Data/hora do servidor é muito diferente do computador local."));
    EXPECT_EQ(dialogs->messages()[0].type, ui::MessageType::Warning);
    EXPECT_EQ(dialogs->messages()[0].buttons, ui::Buttons(ui::Button::Ok));
    for (const auto& s : screens)
        EXPECT_TRUE(s.isNull());
}

TEST_F(InvoiceQueryLaunch, ModelessSkipsTheClockAndLeavesIndependentScreens)
{
    // Ten hours would be refused in modal mode, so the screens opening shows that the clocks did
    // not decide.
    plugin::openInvoiceQuery(false, launch(10 * 3600));
    plugin::openInvoiceQuery(false, launch(10 * 3600));
    EXPECT_TRUE(dialogs->asked.empty());
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(shown, 2);
    for (const auto& s : screens) {
        ASSERT_FALSE(s.isNull());
        EXPECT_TRUE(s->isVisible());
    }
    screens[0]->close();
    // Closing leaves the deletion as a posted event, and no event loop runs here to deliver it, so
    // it is sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screens[0].isNull());
    EXPECT_FALSE(screens[1].isNull());
    screens[1]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(InvoiceQueryLaunch, ModalScreenWhoseShowFailsReturnsToTheCaller)
{
    QPointer<QDialog> screen;
    bool returned = false;
    bool stuck = false;
    // Runs once an event loop turns: with the call still inside it, the call
    // is waiting on the hidden screen; show and close it so the test ends.
    QObject context;  // the check dies with the test
    QTimer::singleShot(0, &context, [&] {
        if (returned || !screen)
            return;
        stuck = true;
        screen->show();
        screen->done(0);
    });
    plugin::openInvoiceQuery(true, {[&] {
                                        auto s = std::make_unique<FailingScreen>();
                                        screen = s.get();
                                        return std::unique_ptr<QWidget>(std::move(s));
                                    },
                                    [] { return kServer; }, [] { return kServer; }});
    // Set after the call, so the timer finds it false if it fires while the call is still running.
    returned = true;
    EXPECT_FALSE(stuck) << "the call waited on a screen that failed to show";
    EXPECT_TRUE(screen.isNull());
}
