#pragma once
// The flat tool-bar button of every screen (navy bold caption, hand cursor).
// performClick() runs the click handlers even while the button is disabled:
// menu items and keys that "click" a button reach its handler that way, as
// the screens rely on (a search key works before anything is typed).
#include <QToolButton>

namespace tavro::ui {

class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit SpeedButton(QWidget* parent = nullptr);
    SpeedButton(const QString& objectName, const QString& caption, QWidget* parent);

    // The caption with its accelerator ampersand, as given.
    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    void setHint(const QString& hint) { setToolTip(hint); }

    // Emits clicked() whatever the enabled state.
    void performClick();
};

}  // namespace tavro::ui
