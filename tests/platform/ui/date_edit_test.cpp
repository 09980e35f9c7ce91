// The date field as a person types into it: however the field is reached,
// typed digits make the date typed; a date that is no date is refused on
// leaving and stays as typed.
#include "platform/ui/date_edit.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

#include "support/qt_app.h"
#include "support/widget_driver.h"

using namespace tavro;

namespace {

// An edit before the date field and one after it, as on the query screen.
struct Window {
    // Parent of the three edits, which it deletes with itself; the pointers below only refer to
    // them.
    QWidget window;
    QLineEdit* before;
    ui::DateEdit* date;
    QLineEdit* after;
    int refusals = 0;

    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        date = new ui::DateEdit(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(date);
        layout->addWidget(after);
        // Connected before the first date is set, so a refusal raised by setDate would be counted
        // too. The lambda holds this, so a Window must stay where it was built.
        QObject::connect(date, &ui::DateEdit::OnInvalidDate, [this] { ++refusals; });
        // No test types this date, so a result equal to the typed one shows that typing replaced
        // it.
        date->setDate(QDate(2026, 12, 18));
        // The tests check hasFocus, which is true only in the active window.
        test::showActive(&window);
    }
};

}  // namespace

// However the focus arrives, the typed characters must replace the whole preset date and not just
// the part under the cursor. Leaving with Tab afterwards must raise no refusal and leave the date
// unchanged.
TEST(DateEdit, TypingMakesTheDateHoweverTheFieldIsReached)
{
    test::qtApp();
    // reach must end with the focus in the date field; typed may hold the slashes or leave them
    // out.
    struct Way {
        const char* name;
        std::function<void(Window&)> reach;
        const char* typed;
    } ways[] = {
        {"Tab",
         [](Window& w) {
             w.before->setFocus();
             QTest::keyClick(w.before, Qt::Key_Tab);
         },
         "31122025"},
        {"Shift+Tab",
         [](Window& w) {
             w.after->setFocus();
             // Qt reports Shift+Tab as a key of its own, Key_Backtab, with Shift still held.
             QTest::keyClick(w.after, Qt::Key_Backtab, Qt::ShiftModifier);
         },
         "31122025"},
        {"a click in the year",
         [](Window& w) {
             w.before->setFocus();
             const QRect r = w.date->rect();
             QTest::mouseClick(w.date, Qt::LeftButton, {}, QPoint(r.width() / 2, r.height() / 2));
         },
         "01122025"},
        {"a click, then Ctrl+A",
         [](Window& w) {
             w.before->setFocus();
             // The first click, near the left edge, brings the focus; the second lands in a field
             // that already has it. Ctrl+A then has to select the date whatever those clicks did
             // to the cursor.
             QTest::mouseClick(w.date, Qt::LeftButton, {}, QPoint(8, w.date->height() / 2));
             QTest::mouseClick(w.date, Qt::LeftButton, {}, QPoint(w.date->width() / 3, w.date->height() / 2));
             QTest::keyClick(w.date, Qt::Key_A, Qt::ControlModifier);
         },
         "01122025"},
        {"a double-click on the month",
         [](Window& w) {
             w.before->setFocus();
             QTest::mouseDClick(w.date, Qt::LeftButton, {}, QPoint(w.date->width() / 5, w.date->height() / 2));
         },
         "01/12/2025"},
        {"a click past the date with the field already focused",
         [](Window& w) {
             w.date->setFocus();
             // Position 3 is the first digit of the month in dd/mm/yyyy. With the cursor there and
             // nothing selected, the full date can only come out right if the click that follows
             // prepares the field for typing from the start.
             w.date->setCursorPosition(3);
             w.date->deselect();
             QTest::mouseClick(w.date, Qt::LeftButton, {}, QPoint(w.date->width() * 3 / 4, w.date->height() / 2));
         },
         "31122025"},
        {"a click with the field already focused, then Ctrl+A and slashes",
         [](Window& w) {
             w.date->setFocus();
             QTest::mouseClick(w.date, Qt::LeftButton, {}, QPoint(w.date->width() / 4, w.date->height() / 2));
             QTest::keyClick(w.date, Qt::Key_A, Qt::ControlModifier);
         },
         "31/12/2025"},
    };
    for (const Way& way : ways) {
        // A new window for each way, so no focus, cursor or typed text carries over from the one
        // before.
        Window w;
        way.reach(w);
        ASSERT_TRUE(w.date->hasFocus()) << way.name;
        QTest::keyClicks(w.date, QString::fromLatin1(way.typed));
        // The slashes are removed first, so 31/12/2025 and 31122025 both give 31 December 2025.
        const QDate wanted = QDate::fromString(QString::fromLatin1(way.typed).remove(u'/'), QStringLiteral("ddMMyyyy"));
        EXPECT_EQ(w.date->date(), wanted) << way.name << ": " << w.date->displayText().toStdString();
        QTest::keyClick(w.date, Qt::Key_Tab);
        EXPECT_TRUE(w.after->hasFocus()) << way.name;
        EXPECT_EQ(w.refusals, 0) << way.name;
        // Read again after the focus has moved, because leaving the field must not change an
        // accepted date.
        EXPECT_EQ(w.date->date(), wanted) << way.name;
    }
}

TEST(DateEdit, ANoDateIsRefusedOnLeavingAndKeptAsTyped)
{
    test::qtApp();
    // shown is the text with the mask: places not typed yet appear as underscores, so 3112202, one
    // digit short, reads 31/12/202_.
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"31022025", "31/02/2025"},
        {"00000000", "00/00/0000"},
        {"1", "1_/__/____"},
        {"3112202", "31/12/202_"},
    };
    for (const Case& c : cases) {
        Window w;
        w.before->setFocus();
        QTest::keyClick(w.before, Qt::Key_Tab);
        QTest::keyClicks(w.date, QString::fromLatin1(c.typed));
        QTest::keyClick(w.date, Qt::Key_Tab);
        // One attempt to leave gives exactly one signal, and the focus stays in the field.
        EXPECT_EQ(w.refusals, 1) << c.typed;
        EXPECT_TRUE(w.date->hasFocus()) << c.typed;
        EXPECT_EQ(w.date->displayText(), QString::fromLatin1(c.shown)) << c.typed;
        // The field does not fall back to the preset date: until the entry is corrected, date() is
        // invalid, and callers have to check it.
        EXPECT_FALSE(w.date->date().isValid()) << c.typed;
        // Corrected, it lets the focus go.
        QTest::keyClick(w.date, Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A has selected the refused entry, so these digits replace it whole. The refusal
        // count then stays at 1, which shows that the second attempt to leave was accepted.
        QTest::keyClicks(w.date, QStringLiteral("28022025"));
        QTest::keyClick(w.date, Qt::Key_Tab);
        EXPECT_TRUE(w.after->hasFocus()) << c.typed;
        EXPECT_EQ(w.refusals, 1) << c.typed;
        EXPECT_EQ(w.date->date(), QDate(2025, 2, 28));
    }
}

TEST(DateEdit, TheCalendarPicksADay)
{
    test::qtApp();
    Window w;
    w.date->setFocus();
    // Alt+Down opens the calendar from the keyboard; it starts on the date in the field.
    QTest::keyClick(w.date, Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget* calendar = w.date->calendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 18));
    // Raising the signal stands in for a click on a day cell, whose position would depend on the
    // style. The choice must close the calendar and reach the field without a refusal.
    emit calendar->clicked(QDate(2026, 12, 3));
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(w.date->date(), QDate(2026, 12, 3));
    EXPECT_EQ(w.refusals, 0);
}
