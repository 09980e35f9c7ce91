#pragma once
// A date field with the input mask "99/99/9999": digits fill the day, the
// month and the year in turn, the slashes are skipped (typed or not), and
// however the field is reached (click, Tab, Shift+Tab, a double-click) the
// whole date is selected so typing replaces it. A calendar opens from the
// button at its right (or Alt+Down, F4).
//
// Leaving the field with an incomplete or impossible date (31/02/2025,
// 00/00/0000, "1") is refused: OnInvalidDate tells the screen, which says
// so; the focus stays and the text stays as typed.
//
//   DataInicialEd = new ui::DateEdit(Panel1);
//   connect(DataInicialEd, &ui::DateEdit::OnInvalidDate, this, [] { ...message... });
//   DataInicialEd->setDate(today);
//   DataInicialEd->date();  // invalid while the text is no date
#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

namespace tavro::ui {

class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    // The date typed; invalid while the text is incomplete or no date.
    QDate date() const;
    void setDate(const QDate& date);
    bool hasValidDate() const { return date().isValid(); }
    // The calendar, opened on the date in the field.
    void showCalendar();
    QCalendarWidget* calendar() const { return calendar_; }

signals:
    // Leaving was refused: the text is no date.
    void OnInvalidDate();
    void dateChanged(const QDate& date);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCalendarWidget* calendar_ = nullptr;
    bool selectOnRelease_ = false;
};

}  // namespace tavro::ui
