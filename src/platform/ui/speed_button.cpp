/*
 * Gives a tool button its shared look once, in the first constructor, to which the named one
 * delegates.
 */
#include "platform/ui/speed_button.h"

namespace tavro::ui {

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setFocusPolicy(Qt::NoFocus);  // tool-bar buttons never take the focus
    QFont f = font();
    f.setBold(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    setPalette(p);
}

SpeedButton::SpeedButton(const QString& objectName, const QString& caption, QWidget* parent) : SpeedButton(parent)
{
    setObjectName(objectName);
    setText(caption);
}

void SpeedButton::performClick()
{
    // QAbstractButton::click() does nothing on a disabled button, so the signal is emitted
    // directly, without pressed() or released().
    emit clicked(false);
}

}  // namespace tavro::ui
