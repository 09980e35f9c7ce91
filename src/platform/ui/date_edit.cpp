#include "platform/ui/date_edit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>
#include <utility>

namespace tavro::ui {

namespace {

const QString kFormat = QStringLiteral("dd/MM/yyyy");

}  // namespace

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999;_"));
    // Wide enough for the date and the calendar button in any font.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 2 * fontMetrics().height() + 12);
    QAction* open = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    open->setObjectName(QStringLiteral("Calendario"));
    open->setToolTip(QStringLiteral("Calendário"));
    // The button Qt makes for the action has no text; a screen reader names it
    // by its accessible name.
    for (QToolButton* button : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (button->accessibleName().isEmpty())
            button->setAccessibleName(QStringLiteral("Calendário"));
    connect(open, &QAction::triggered, this, &DateEdit::showCalendar);
    connect(this, &QLineEdit::textChanged, this, [this] {
        const QDate d = date();
        if (d.isValid())
            emit dateChanged(d);
    });
}

QDate DateEdit::date() const
{
    return QDate::fromString(text(), kFormat);
}

void DateEdit::setDate(const QDate& date)
{
    setText(date.isValid() ? date.toString(kFormat) : QString());
}

void DateEdit::showCalendar()
{
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setObjectName(QStringLiteral("Calendar"));
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setGridVisible(true);
        connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& d) {
            setDate(d);
            calendar_->hide();
            setFocus(Qt::PopupFocusReason);
            selectAll();
        });
        connect(calendar_, &QCalendarWidget::activated, calendar_, &QCalendarWidget::clicked);
    }
    const QDate d = date();
    calendar_->setSelectedDate(d.isValid() ? d : QDate::currentDate());
    calendar_->adjustSize();
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void DateEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // Typing replaces the whole date, wherever the click put the cursor.
    selectAll();
    selectOnRelease_ = event->reason() == Qt::MouseFocusReason;
}

void DateEdit::mousePressEvent(QMouseEvent* event)
{
    // The click that brings the focus selects the date, as Tab does; a
    // later click inside the date places the cursor there.
    const bool entering = !hasFocus() || selectOnRelease_;
    QLineEdit::mousePressEvent(event);
    // A click past the date, where typing would change nothing, selects it too.
    const bool pastTheDate = cursorPosition() >= text().size();
    if ((entering || pastTheDate) && event->button() == Qt::LeftButton) {
        selectOnRelease_ = true;
        selectAll();
    }
}

void DateEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (!std::exchange(selectOnRelease_, false))
        return;
    selectAll();
    // Once more after what the window system delivers with the click.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus())
                selectAll();
        },
        Qt::QueuedConnection);
}

void DateEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    selectAll();
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) ||
        (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier)) {
        showCalendar();
        return;
    }
    if (event->text() == QStringLiteral("/")) {
        // A typed slash goes past the next one, unless one was just passed.
        if (hasSelectedText())
            setCursorPosition(selectionStart());
        const int at = cursorPosition();
        if (at == 0 || text().at(at - 1) != u'/') {
            const int next = text().indexOf(u'/', at);
            if (next >= 0)
                setCursorPosition(next + 1);
        }
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    selectOnRelease_ = false;
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (hasValidDate())
        return;
    emit OnInvalidDate();
    setFocus(Qt::OtherFocusReason);
}

}  // namespace tavro::ui
