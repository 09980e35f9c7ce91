#pragma once
// A pop-up menu whose items carry keyboard shortcuts. A menu is attached to an
// owner (a form or one of its controls) with Form::setPopupMenu; while the
// focus is on the owner or inside it, the item's shortcut acts before the
// focused control sees the key, the innermost owner winning. The shortcut is
// shown in the menu but not registered with Qt, so nothing else competes.
//
//   auto* menu = new ui::PopupMenu(QStringLiteral("PopupMenu3"), this);
//   menu->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"), Qt::Key_Escape,
//                 [this] { B_Sair->performClick(); });
//   setPopupMenu(this, menu);
#include <QAction>
#include <QKeyCombination>
#include <QMenu>
#include <functional>

namespace tavro::ui {

class MenuItem : public QAction {
    Q_OBJECT
public:
    MenuItem(const QString& objectName, const QString& caption, QKeyCombination shortCut, QObject* parent);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    QKeyCombination shortCut() const { return shortCut_; }
    // Takes effect at once, in the menu's text and for the keys; key 0 means none.
    void setShortCut(QKeyCombination shortCut);
    // Runs the handlers when the item is enabled.
    void click() { trigger(); }

private:
    void refreshText();
    QString caption_;
    QKeyCombination shortCut_;
};

class PopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit PopupMenu(const QString& objectName, QWidget* parent = nullptr);

    // Key 0 means no shortcut.
    MenuItem* addItem(const QString& objectName, const QString& caption, QKeyCombination shortCut = {},
                      std::function<void()> onClick = {});
    QAction* addSeparatorItem(const QString& objectName);
    MenuItem* item(const QString& objectName) const;

    // The enabled, visible item with this shortcut; nullptr when none.
    MenuItem* itemForShortcut(QKeyCombination key) const;
};

// Enter on the main keys and on the keypad are one key to the menus.
QKeyCombination normalizedKey(QKeyCombination key);

}  // namespace tavro::ui
