/*
 * Checks a numeric edit on two levels: the free functions that turn text into a value and back,
 * and the control that filters keys, formats and guards its range. The control has two forms of
 * its number, a plain one for editing and one with thousands separators that it paints while
 * unfocused; entering and leaving switch between them. The functions get their separators as
 * arguments, whereas tests of the control set the shared ones through Separators for as long as
 * they run. Tests that need focus to move use Window, which puts an ordinary edit after the
 * numeric one.
 */
#include "platform/ui/num_edit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/db/value.h"
#include "support/qt_app.h"
#include "support/qt_printers.h"
#include "support/widget_driver.h"

using namespace tavro;
using ui::TNumEdit;
namespace numedit = ui::numedit;

namespace {

// Decimal comma and thousands dot, put back afterwards.
class Separators {
public:
    Separators()
    {
        db::setDecimalSeparator(u',');
        db::setThousandSeparator(u'.');
    }
    ~Separators()
    {
        // Puts back the values that were in force before, so that other tests do not inherit the
        // comma and the dot.
        db::setDecimalSeparator(decimal_);
        db::setThousandSeparator(thousand_);
    }

private:
    // Member initialisers run before the constructor body, so these two hold the old separators by
    // the time the body sets new ones.
    QChar decimal_ = db::decimalSeparator();
    QChar thousand_ = db::thousandSeparator();
};

// A window with the numeric edit and an ordinary edit to move to.
struct Window {
    // Owns both edits as its children, so they go when it goes and need no delete.
    QWidget window;
    TNumEdit* edit;
    QLineEdit* other;
    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        edit = new TNumEdit(&window);
        edit->setObjectName(QStringLiteral("nEdit1"));
        // Created and laid out after the numeric edit, so Tab leads from edit to other and Backtab
        // leads back.
        other = new QLineEdit(&window);
        other->setObjectName(QStringLiteral("Other"));
        layout->addWidget(edit);
        layout->addWidget(other);
        window.resize(240, 80);
        test::showActive(&window);
    }
};

// A key press for the table, given either as a character to type or, with text left at 0, as a key
// code with modifiers.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    char text = 0;  // the character the key types, 0 for none
};
// Covers only the comma, the full stop, the minus, the blank, digits and lower-case letters, the
// last two by their distance from '0' and 'a': '7' gives Key_0 + 7. Another character would come
// out with the wrong key code.
Key ch(char c)
{
    switch (c) {
    case ',':
        return {Qt::Key_Comma, Qt::NoModifier, c};
    case '.':
        return {Qt::Key_Period, Qt::NoModifier, c};
    case '-':
        return {Qt::Key_Minus, Qt::NoModifier, c};
    case ' ':
        return {Qt::Key_Space, Qt::NoModifier, c};
    default:
        if (c >= '0' && c <= '9')
            return {Qt::Key(Qt::Key_0 + (c - '0')), Qt::NoModifier, c};
        return {Qt::Key(Qt::Key_A + (c - 'a')), Qt::NoModifier, c};
    }
}

void press(QWidget* target, const Key& k)
{
    if (k.text)
        QTest::keyClick(target, k.text, k.modifiers);
    else
        QTest::keyClick(target, k.key, k.modifiers);
}

}  // namespace

// Every rule of the key filter, typed into the focused control.
TEST(NumEdit, KeyTable)
{
    test::qtApp();
    Separators separators;
    // selStart is the start of the selection or, when selLength is 0, the place of the caret.
    // after, caret and beep describe the state once the key was handled.
    struct Case {
        const char* what;
        int decimals;
        const char* text;
        int selStart, selLength;
        Key key;
        const char* after;
        int caret;
        bool beep;
    };
    const Key backspace{Qt::Key_Backspace};
    const Key del{Qt::Key_Delete};
    // Two of the rows traced: 5 typed into "1,23" after the comma would make "1,523", which is cut
    // to two decimals as "1,52". A comma typed after the 1 of "12345" would make "1,2345", cut to
    // "1,23". Keys that are refused leave text and caret alone and beep once.
    const Case cases[] = {
        {"separator refused without decimals", 0, "12", 2, 0, ch(','), "12", 2, true},
        {"full stop refused without decimals", 0, "12", 2, 0, ch('.'), "12", 2, true},
        {"minus in the middle adds the sign", 2, "123", 1, 0, ch('-'), "-123", 2, false},
        {"minus again takes it away", 2, "-123", 2, 0, ch('-'), "123", 1, false},
        {"minus on zero does nothing", 2, "0", 1, 0, ch('-'), "0", 1, false},
        {"minus replaces a whole selection", 2, "12", 0, 2, ch('-'), "-", 1, false},
        {"digit among full decimals pushes the last out", 2, "1,23", 2, 0, ch('5'), "1,52", 3, false},
        {"digit before the last decimal", 2, "1,23", 3, 0, ch('5'), "1,25", 4, false},
        {"digit after full decimals refused", 2, "1,23", 4, 0, ch('5'), "1,23", 4, true},
        {"digit into decimals with room", 2, "1,2", 3, 0, ch('5'), "1,25", 4, false},
        {"separator cuts what would exceed the decimals", 2, "12345", 1, 0, ch(','), "1,23", 2, false},
        {"full stop is the separator too", 2, "12345", 1, 0, ch('.'), "1,23", 2, false},
        {"separator at the end", 2, "12", 2, 0, ch(','), "12,", 3, false},
        {"second separator moves the caret past the first", 2, "1,23", 0, 0, ch(','), "1,23", 2, false},
        {"separator replaces a whole selection", 2, "1,23", 0, 4, ch(','), ",", 1, false},
        {"no separator cut down to land in front of the sign", 2, "-9000", 0, 3, ch(','), "-9000", 3, true},
        {"nothing in front of the sign", 2, "-12", 0, 0, ch('5'), "-12", 0, true},
        {"nothing in front of a lone sign", 2, "-", 0, 0, ch('5'), "-", 0, true},
        {"not even a backspace", 2, "-12", 0, 0, backspace, "-12", 0, true},
        {"a whole selection may be typed over", 2, "-12", 0, 3, ch('5'), "5", 1, false},
        {"digit inserted at the caret", 2, "12", 1, 0, ch('7'), "172", 2, false},
        {"letter refused", 2, "12", 2, 0, ch('a'), "12", 2, true},
        {"blank refused", 2, "12", 2, 0, ch(' '), "12", 2, true},
        {"backspace is the edit's own", 2, "12", 2, 0, backspace, "1", 1, false},
        {"delete types nothing and is not filtered", 2, "12", 0, 0, del, "2", 0, false},
        {"ctrl+a is no clipboard key", 2, "12", 2, 0, {Qt::Key_A, Qt::ControlModifier}, "12", 2, true},
        {"ctrl+x cuts the selection", 2, "123", 1, 1, {Qt::Key_X, Qt::ControlModifier}, "13", 1, false},
    };
    Window w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The decimals come before the text because setting them rewrites the text; the other way
        // round the case would not start from its own text.
        w.edit->setDecimals(c.decimals);
        w.edit->setFocus();
        w.edit->setText(QString::fromUtf8(c.text));
        w.edit->setSelection(c.selStart, c.selLength);
        if (c.selLength == 0)
            w.edit->setCursorPosition(c.selStart);
        // Created anew for each case and only after the set-up, so it counts the beeps of this one
        // key.
        QSignalSpy beeps(w.edit, &TNumEdit::beeped);
        press(w.edit, c.key);
        EXPECT_EQ(w.edit->text(), QString::fromUtf8(c.after));
        EXPECT_EQ(w.edit->cursorPosition(), c.caret);
        EXPECT_EQ(beeps.count(), c.beep ? 1 : 0);
    }
}

TEST(NumEdit, PasteGoesThroughAndTypingStopsAtTheRightEdge)
{
    test::qtApp();
    Separators separators;
    Window w;
    w.edit->setFocus();
    w.edit->setText(QStringLiteral("12"));
    w.edit->selectAll();
    QTest::keyClick(w.edit, Qt::Key_C, Qt::ControlModifier);
    // Drops the selection, so that the paste adds to the text and does not replace it.
    w.edit->setCursorPosition(2);
    QTest::keyClick(w.edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.edit->text(), QStringLiteral("1212"));

    // The edit does not scroll: once the text fills it, digits are refused.
    w.edit->setDecimals(0);
    w.edit->setText(QString());
    QSignalSpy beeps(w.edit, &TNumEdit::beeped);
    // Types until the first refusal, since the number of digits that fit depends on the font. The
    // limit of 200 only keeps the loop finite.
    for (int i = 0; i < 200 && beeps.isEmpty(); ++i)
        QTest::keyClick(w.edit, '9');
    ASSERT_EQ(beeps.count(), 1);
    const int full = int(w.edit->text().size());
    EXPECT_GT(full, 5);
    EXPECT_LT(w.edit->fontMetrics().horizontalAdvance(w.edit->text()), w.edit->width());
    QTest::keyClick(w.edit, '9');
    EXPECT_EQ(w.edit->text().size(), full);
}

TEST(NumEdit, ParsingTable)
{
    // Characters that mean nothing are skipped: "1.234,5" loses its dot and gives 1234.5, and
    // "1e5" is 15, not an exponent. Only the first comma counts, so "1,2,3" is 1.23. A minus
    // counts only as the first character, so "x-5" is 5.
    struct Case {
        const char* text;
        double value;
    } const cases[] = {
        {"", 0},      {"abc", 0},      {"1.234,5", 1234.5}, {"-1,5", -1.5}, {"-", 0},      {"-0", 0},
        {"-0,00", 0}, {"1,2,3", 1.23}, {"1-2", 12},         {"x-5", 5},     {" 1 2 ", 12}, {",5", 0.5},
        {"5,", 5},    {"-,5", -0.5},   {"1e5", 15},         {"nEdit1", 0},  // the control's own name
    };
    for (const auto& c : cases) {
        const double v = numedit::parseValue(QString::fromUtf8(c.text), u',', QStringLiteral("nEdit1"));
        EXPECT_EQ(v, c.value) << c.text;
        // Zero and negative zero compare equal, so the check above cannot tell them apart; the
        // sign bit can. A negative zero could later be printed with a minus.
        EXPECT_FALSE(std::signbit(v) && v == 0) << c.text << " reads as negative zero";
    }
    // Without that name the same text is a number.
    EXPECT_EQ(numedit::parseValue(QStringLiteral("nEdit1"), u','), 1);
    // A full stop is no separator when the comma is.
    EXPECT_EQ(numedit::parseValue(QStringLiteral("1.5"), u','), 15);
    EXPECT_EQ(numedit::parseValue(QStringLiteral("1.5"), u'.'), 1.5);
    // Beyond the range of a double: the largest one, with its sign.
    const QString huge = QStringLiteral("-") + QString(400, u'9');
    EXPECT_EQ(numedit::parseValue(huge, u','), -DBL_MAX);
}

TEST(NumEdit, FormsTable)
{
    // Halves round away from zero: -1234.5 without decimals is "-1235". The rounding follows the
    // decimal number as written: 2.675 is stored slightly below that, yet must give "2,68". A
    // value that rounds to zero loses its sign, as -0.004 does.
    struct Case {
        double value;
        int decimals;
        const char* edit;
        const char* display;
    } const cases[] = {
        {0, 2, "0,00", "0,00"},
        {1234567.5, 2, "1234567,50", "1.234.567,50"},
        {-1234.5, 0, "-1235", "-1.235"},
        {999.995, 2, "1000,00", "1.000,00"},
        {2.675, 2, "2,68", "2,68"},
        {0.005, 2, "0,01", "0,01"},
        {-0.004, 2, "0,00", "0,00"},
        {123, 0, "123", "123"},
        {0.1, 20, "0,10000000000000000000", "0,10000000000000000000"},
        {1e20, 1, "100000000000000000000,0", "100.000.000.000.000.000.000,0"},
        {-999999, 3, "-999999,000", "-999.999,000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numedit::editForm(c.value, c.decimals, u','), QString::fromUtf8(c.edit)) << c.value;
        EXPECT_EQ(numedit::displayForm(c.value, c.decimals, true, u',', u'.'), QString::fromUtf8(c.display)) << c.value;
        // With the thousands separator off, the display form has to equal the edit form.
        EXPECT_EQ(numedit::displayForm(c.value, c.decimals, false, u',', u'.'), QString::fromUtf8(c.edit)) << c.value;
        // The edit form reads back as the value shown.
        EXPECT_EQ(numedit::editForm(numedit::parseValue(QString::fromUtf8(c.edit), u','), c.decimals, u','),
                  QString::fromUtf8(c.edit));
    }
}

TEST(NumEdit, ValueAndDecimalsRewriteTheText)
{
    test::qtApp();
    Separators separators;
    TNumEdit edit;
    EXPECT_EQ(edit.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(edit.decimals(), 2);
    EXPECT_EQ(edit.value(), 0);
    edit.setValue(1234.567);
    EXPECT_EQ(edit.text(), QStringLiteral("1234,57"));
    // text() holds the edit form, while shownText() gives what is painted without the focus; only
    // the second carries the thousands dot.
    EXPECT_EQ(edit.shownText(), QStringLiteral("1.234,57"));
    edit.setDecimals(0);
    EXPECT_EQ(edit.text(), QStringLiteral("1235"));
    edit.setShowSeparator(false);
    EXPECT_EQ(edit.shownText(), QStringLiteral("1235"));
    edit.setText(QString());
    edit.setDecimals(3);
    // Emptied again, because changing the decimals can write the text.
    edit.setText(QString());
    edit.setShowSeparator(true);
    EXPECT_EQ(edit.shownText(), QStringLiteral("0,000"));  // an empty text shows as zero
}

TEST(NumEdit, EnteringShowsTheEditFormSelectedAndLeavingInRangeFiresExit)
{
    test::qtApp();
    Separators separators;
    Window w;
    // The focus is put elsewhere first, so that the Backtab below really enters the control.
    w.other->setFocus();
    w.edit->setText(QStringLiteral("R$ 1.234,5"));
    QSignalSpy entered(w.edit, &TNumEdit::entered);
    QSignalSpy exited(w.edit, &TNumEdit::exited);
    QTest::keyClick(w.other, Qt::Key_Backtab);
    ASSERT_TRUE(w.edit->hasFocus());
    // Entering parses whatever text is there: the letter, the sign, the blank and the dot are
    // skipped, 1234.5 remains, and two decimals make it "1234,50".
    EXPECT_EQ(w.edit->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(w.edit->selectedText(), w.edit->text());
    EXPECT_EQ(entered.count(), 1);

    QTest::keyClick(w.edit, Qt::Key_Tab);
    EXPECT_TRUE(w.other->hasFocus());
    EXPECT_EQ(exited.count(), 1);
    EXPECT_EQ(w.edit->shownText(), QStringLiteral("1.234,50"));

    // A click on the unfocused control ends with everything selected.
    QTest::mouseClick(w.edit, Qt::LeftButton, {}, QPoint(5, w.edit->height() / 2));
    EXPECT_TRUE(w.edit->hasFocus());
    // A mouse press in a line edit normally sets the caret and drops the selection, so the
    // selection made on entering has to outlast the click.
    EXPECT_EQ(w.edit->selectedText(), QStringLiteral("1234,50"));
}

TEST(NumEdit, LeavingOutOfRange)
{
    test::qtApp();
    Separators separators;
    // Both limits belong to the range, so 10 and 1 may leave while 11 and 0.5 may not. A minimum
    // and a maximum of 0 mean no range at all, which lets -5e9 through.
    struct Case {
        double min, max, value;
        bool handler;
        bool leaves;
    } const cases[] = {
        {1, 10, 11, false, false}, {1, 10, 11, true, false}, {1, 10, 0.5, false, false},
        {1, 10, 10, false, true},  {1, 10, 1, false, true},  {0, 0, -5e9, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // A new window for each case, so that a handler connected in one case is not still there
        // in the next.
        Window w;
        w.edit->setMinValue(c.min);
        w.edit->setMaxValue(c.max);
        int handled = 0;
        if (c.handler)
            QObject::connect(w.edit, &TNumEdit::OnOutOfRange, [&] { ++handled; });
        w.edit->setFocus();
        w.edit->setValue(c.value);
        QSignalSpy exited(w.edit, &TNumEdit::exited);
        QSignalSpy beeps(w.edit, &TNumEdit::beeped);
        QTest::keyClick(w.edit, Qt::Key_Tab);
        EXPECT_EQ(w.edit->hasFocus(), !c.leaves);
        EXPECT_EQ(exited.count(), c.leaves ? 1 : 0);
        EXPECT_EQ(handled, !c.leaves && c.handler ? 1 : 0);
        // A refusal either calls the connected handler or beeps, never both; the focus stays in
        // both cases.
        EXPECT_EQ(beeps.count(), !c.leaves && !c.handler ? 1 : 0);
        if (!c.leaves) {
            // The refused text is left selected, so that the next key typed replaces it.
            EXPECT_EQ(w.edit->selectedText(), w.edit->text());
        }
    }
}

// Unfocused, the control draws the display form where an edit holding that
// text would draw it.
TEST(NumEdit, DrawsTheDisplayFormWhenUnfocused)
{
    test::qtApp();
    Separators separators;
    for (Qt::Alignment align : {Qt::AlignRight, Qt::AlignLeft, Qt::AlignHCenter}) {
        Window w;
        w.edit->setAlignment(align);
        w.edit->setValue(1234567.5);
        w.other->setFocus();
        // An ordinary edit with the same text, size, font and alignment serves as the model. It is
        // never shown or focused, so no caret or selection gets into its picture.
        QLineEdit same;
        same.setText(QStringLiteral("1.234.567,50"));
        same.setAlignment(align | Qt::AlignVCenter);
        same.resize(w.edit->size());
        same.setFont(w.edit->font());
        const QImage drawn = w.edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage expected = same.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Compares every pixel of the two pictures, so even a shift of one pixel in the text
        // fails.
        EXPECT_EQ(drawn, expected) << "alignment " << int(align);
        if (align == Qt::AlignRight)
            test::savePicture(&w.window, QStringLiteral("num-edit"));
    }
}
