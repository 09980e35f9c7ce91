#include "platform/ui/num_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMetaMethod>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/db/value.h"

namespace tavro::ui {

namespace numedit {

namespace {

EditState clipped(const EditState& in)
{
    EditState s = in;
    const int len = int(s.text.size());
    s.selStart = std::clamp(s.selStart, 0, len);
    s.selLength = std::clamp(s.selLength, 0, len - s.selStart);
    return s;
}

// The character replaces the selection and the caret follows it.
KeyResult typed(EditState s, QChar key)
{
    s.text.replace(s.selStart, s.selLength, key);
    s.selStart += 1;
    s.selLength = 0;
    return {Verdict::Typed, s};
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Integer and fraction digits of |value| rounded half away from zero to
// `decimals` places. The rounding works on the shortest decimal form that
// reads back as the same double, so 0.1 stays 0.1 however many decimals are
// shown and no digits of the binary expansion leak into the text.
void fixedDigits(double value, int decimals, QString& intPart, QString& fracPart)
{
    const QString e = QString::number(std::fabs(value), 'e', QLocale::FloatingPointShortest);
    const qsizetype ePos = e.indexOf(u'e');
    QString digits = e.left(ePos);
    digits.remove(u'.');
    int pointAt = e.mid(ePos + 1).toInt() + 1;  // digits before the decimal point
    if (pointAt <= 0) {
        digits.prepend(QString(-pointAt, u'0'));
        pointAt = 0;
    }
    if (digits.size() < pointAt)
        digits.append(QString(pointAt - digits.size(), u'0'));
    const int keep = pointAt + decimals;
    if (digits.size() > keep) {
        bool up = digits.at(keep) >= u'5';
        digits.truncate(keep);
        for (int i = keep - 1; up && i >= 0; --i) {
            if (digits[i] == u'9') {
                digits[i] = u'0';
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                up = false;
            }
        }
        if (up) {
            digits.prepend(u'1');
            ++pointAt;
        }
    } else {
        digits.append(QString(keep - digits.size(), u'0'));
    }
    intPart = digits.left(pointAt);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    fracPart = digits.mid(pointAt);
}

QString formatted(double value, int decimals, bool grouped, QChar decimalSeparator, QChar thousandSeparator)
{
    if (std::isnan(value))
        value = 0;
    if (std::isinf(value))
        value = std::copysign(DBL_MAX, value);
    decimals = std::clamp(decimals, 0, 255);
    QString intPart, fracPart;
    fixedDigits(value, decimals, intPart, fracPart);
    QString out;
    const bool zero = intPart.count(u'0') == intPart.size() && fracPart.count(u'0') == fracPart.size();
    if (value < 0 && !zero)
        out += u'-';
    const int len = int(intPart.size());
    for (int i = 0; i < len; ++i) {
        out += intPart.at(i);
        const int fromRight = len - 1 - i;
        if (grouped && fromRight > 0 && fromRight % 3 == 0)
            out += thousandSeparator;
    }
    if (decimals > 0)
        out += decimalSeparator + fracPart;
    return out;
}

}  // namespace

double parseValue(const QString& text, QChar decimalSeparator, const QString& ownName)
{
    if (!ownName.isEmpty() && text == ownName)
        return 0;
    QByteArray digits("0");
    bool separatorSeen = false;
    for (QChar c : text) {
        if (isDigit(c)) {
            digits += char(c.unicode());
        } else if (c == decimalSeparator && !separatorSeen) {
            digits += '.';
            separatorSeen = true;
        }
    }
    if (digits.endsWith('.'))
        digits += '0';
    bool ok = false;
    double value = digits.toDouble(&ok);
    if (!ok) {
        // Too large or too small for a double: the largest one, or zero.
        const qsizetype point = digits.indexOf('.');
        const QByteArray whole = point < 0 ? digits : digits.left(point);
        value = whole.count('0') == whole.size() ? 0.0 : DBL_MAX;
    }
    if (text.startsWith(u'-'))
        value = -value;
    return value == 0 ? 0.0 : value;  // "-" or "-0" read as plain zero
}

QString editForm(double value, int decimals, QChar decimalSeparator)
{
    return formatted(value, decimals, false, decimalSeparator, {});
}

QString displayForm(double value, int decimals, bool grouped, QChar decimalSeparator, QChar thousandSeparator)
{
    return formatted(value, decimals, grouped, decimalSeparator, thousandSeparator);
}

KeyResult filterKey(const EditState& state, QChar key, int decimals, QChar decimalSeparator)
{
    EditState s = clipped(state);
    const KeyResult refused{Verdict::Refused, s};
    const int len = int(s.text.size());
    const bool allSelected = s.selLength == len;
    const char16_t typedKey = key.unicode();

    // Only these characters are typed at all.
    const bool allowed = isDigit(key) || typedKey == kCopy || typedKey == kBackspace || typedKey == kPaste ||
                         typedKey == kCut || typedKey == u',' || typedKey == u'-' || typedKey == u'.';
    if (!allowed)
        return refused;
    if (typedKey == u',' || typedKey == u'.')
        key = decimalSeparator;
    // Nothing goes in front of the sign.
    if (s.text.startsWith(u'-') && s.selStart == 0 && s.selLength == 0 && key != u'-')
        return refused;
    if (key == decimalSeparator && decimals == 0)
        return refused;

    if (key == u'-') {
        if (allSelected)
            return typed(s, key);
        // The sign flips wherever the caret is, which keeps its place among
        // the digits.
        const double value = parseValue(s.text, decimalSeparator);
        if (value > 0) {
            s.text.prepend(u'-');
            s.selStart += 1;
        } else if (value < 0) {
            s.text.remove(0, 1);
            if (s.selStart > 0)
                s.selStart -= 1;
            else if (s.selLength > 0)
                s.selLength -= 1;
        }
        return {Verdict::Consumed, s};
    }

    if (key == decimalSeparator) {
        const int at = int(s.text.indexOf(decimalSeparator));
        if (at >= 0 && !allSelected) {
            s.selStart = at + 1;
            s.selLength = 0;
            return {Verdict::Consumed, s};
        }
        // Digits beyond the decimals the separator would leave are cut.
        if (!allSelected && len - s.selStart > decimals) {
            s.text.truncate(s.selStart + decimals);
            s.selLength = 0;
            // The cut dropped the selection that let the key past the sign
            // rule; now the separator would go in front of the sign.
            if (s.selStart == 0 && s.text.startsWith(u'-'))
                return refused;
        }
        return typed(s, key);
    }

    if (isDigit(key)) {
        const int at = int(s.text.indexOf(decimalSeparator));
        if (at >= 0 && s.selStart > at && s.selLength == 0 && len - (at + 1) >= decimals) {
            // The decimals are full: a digit typed among them pushes the last
            // one out; at the end there is no room.
            if (s.selStart == len)
                return refused;
            s.text.chop(1);
        }
        return typed(s, key);
    }

    return {Verdict::PassedOn, s};
}

}  // namespace numedit

namespace {

// The character a key types, as the filter sees it; null for keys that type
// nothing (arrows, Delete, function keys) and for the keys the form acts on
// (Enter, Esc, Tab), which go their usual way.
QChar typedCharacter(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return {};
    case Qt::Key_Backspace:
        return QChar(numedit::kBackspace);
    default:
        break;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods & Qt::ControlModifier) {
        if (mods & Qt::AltModifier)
            return {};
        // Ctrl and a letter type a control character (Ctrl+C is 3).
        if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
            return QChar(char16_t(event->key() - Qt::Key_A + 1));
        return {};
    }
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isPrint())
        return text.at(0);
    return {};
}

}  // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent)
{
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TNumEdit::setAlignment(Qt::Alignment alignment)
{
    QLineEdit::setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals)
{
    const double current = value();
    decimals_ = std::clamp(decimals, 0, 255);
    setValue(current);
}

void TNumEdit::setShowSeparator(bool on)
{
    showSeparator_ = on;
    update();
}

double TNumEdit::value() const
{
    return numedit::parseValue(text(), db::decimalSeparator(), objectName());
}

void TNumEdit::setValue(double value)
{
    setText(numedit::editForm(value, decimals_, db::decimalSeparator()));
    if (hasFocus())
        selectAll();
    update();
}

QString TNumEdit::shownText() const
{
    if (hasFocus())
        return text();
    return numedit::displayForm(value(), decimals_, showSeparator_, db::decimalSeparator(), db::thousandSeparator());
}

bool TNumEdit::inRange() const
{
    if (minValue_ == 0 && maxValue_ == 0)
        return true;
    const double v = value();
    return v <= maxValue_ && v >= minValue_;
}

numedit::EditState TNumEdit::state() const
{
    if (hasSelectedText())
        return {text(), selectionStart(), selectionLength()};
    return {text(), cursorPosition(), 0};
}

void TNumEdit::applyState(const numedit::EditState& state)
{
    if (text() != state.text)
        setText(state.text);
    if (state.selLength > 0)
        setSelection(state.selStart, state.selLength);
    else
        setCursorPosition(state.selStart);
}

QRect TNumEdit::textRect() const
{
    // Where the edit itself lays out its text: the style's contents, less the
    // text margins and the edit's own two pixels each side.
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    r = r.marginsRemoved(textMargins());
    const QFontMetrics fm = fontMetrics();
    return QRect(r.x() + 2, r.y() + (r.height() - fm.height() + 1) / 2, r.width() - 4, fm.height());
}

bool TNumEdit::fitsWidth(const QString& text) const
{
    return fontMetrics().horizontalAdvance(text) < textRect().width();
}

void TNumEdit::beep()
{
    QApplication::beep();
    emit beeped();
}

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    const QChar key = typedCharacter(event);
    if (key.isNull() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    const numedit::KeyResult r = numedit::filterKey(state(), key, decimals_, db::decimalSeparator());
    switch (r.verdict) {
    case numedit::Verdict::Refused:
        beep();
        return;
    case numedit::Verdict::PassedOn:
        QLineEdit::keyPressEvent(event);
        return;
    case numedit::Verdict::Typed:
        if ((maxLength() > 0 && r.state.text.size() > maxLength()) || !fitsWidth(r.state.text)) {
            beep();
            return;
        }
        applyState(r.state);
        return;
    case numedit::Verdict::Consumed:
        applyState(r.state);
        return;
    }
}

void TNumEdit::focusInEvent(QFocusEvent* event)
{
    // Entering happens once per stay: a window coming back to the front or a
    // closed pop-up returns the focus without entering again.
    const bool entering = !entered_;
    if (entering) {
        entered_ = true;
        const QString edit = numedit::editForm(value(), decimals_, db::decimalSeparator());
        if (text() != edit)
            setText(edit);
    }
    QLineEdit::focusInEvent(event);
    if (entering) {
        emit entered();
        selectAll();
        selectOnRelease_ = event->reason() == Qt::MouseFocusReason;
    }
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    selectOnRelease_ = false;
    if (!inRange()) {
        if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::OnOutOfRange)))
            emit OnOutOfRange();
        else
            beep();
        setFocus(Qt::OtherFocusReason);
        selectAll();
        return;
    }
    entered_ = false;
    update();
    emit exited();
}

void TNumEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (selectOnRelease_) {
        selectOnRelease_ = false;
        selectAll();
    }
}

void TNumEdit::paintEvent(QPaintEvent* event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);

    // The display form where the edit would put the same text.
    const QRect line = textRect();
    const QString text = shownText();
    const QFontMetrics fm = fontMetrics();
    const int widthUsed = fm.horizontalAdvance(text) + 1;
    const Qt::Alignment h = QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
    int x = line.x();
    if (h & Qt::AlignRight)
        x = line.x() + line.width() - 1 - widthUsed;
    else if (h & Qt::AlignHCenter)
        x = line.x() - (widthUsed - line.width()) / 2;
    p.setClipRect(line);
    p.setFont(font());
    p.setPen(panel.palette.color(QPalette::Text));
    p.drawText(QPoint(x, line.y() + fm.ascent()), text);
}

}  // namespace tavro::ui
