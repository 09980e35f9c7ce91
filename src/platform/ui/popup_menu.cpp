/*
 * Builds menus whose items keep their own caption and key, and finds an item by object name or by
 * key. Keys are normalized both when stored and when looked up, so a plain comparison is enough.
 * QAction gets the key only as text, so a key press works only if the caller asks itemForShortcut
 * and clicks the result.
 */
#include "platform/ui/popup_menu.h"

#include <QKeySequence>

namespace tavro::ui {

// Dropping the keypad flag also makes 5 on the keypad equal to 5 on the main keys; Ctrl, Shift and
// Alt stay significant.
QKeyCombination normalizedKey(QKeyCombination key)
{
    Qt::Key k = key.key();
    if (k == Qt::Key_Enter)
        k = Qt::Key_Return;
    return QKeyCombination(key.keyboardModifiers() & ~Qt::KeypadModifier, k);
}

namespace {

// An empty combination ({}) is Qt's unknown key: no shortcut, as key 0.
QKeyCombination itemKey(QKeyCombination key)
{
    return key.key() == Qt::Key_unknown ? QKeyCombination(Qt::Key(0)) : normalizedKey(key);
}

}  // namespace

MenuItem::MenuItem(const QString& objectName, const QString& caption, QKeyCombination shortCut, QObject* parent)
    : QAction(parent), caption_(caption), shortCut_(itemKey(shortCut))
{
    setObjectName(objectName);
    refreshText();
}

void MenuItem::setCaption(const QString& caption)
{
    caption_ = caption;
    refreshText();
}

void MenuItem::setShortCut(QKeyCombination shortCut)
{
    shortCut_ = itemKey(shortCut);
    refreshText();
}

void MenuItem::refreshText()
{
    // The text after a tab is drawn in the menu's shortcut column.
    QString text = caption_;
    if (shortCut_.key() != Qt::Key(0)) {
        QString keyText = QKeySequence(shortCut_).toString(QKeySequence::NativeText);
        // Only the bare key is relabelled; with a modifier Qt's own name stays.
        if (shortCut_.key() == Qt::Key_Return && shortCut_.keyboardModifiers() == Qt::NoModifier)
            keyText = QStringLiteral("Enter");
        text += u'\t' + keyText;
    }
    setText(text);
}

PopupMenu::PopupMenu(const QString& objectName, QWidget* parent) : QMenu(parent)
{
    setObjectName(objectName);
}

MenuItem* PopupMenu::addItem(const QString& objectName, const QString& caption, QKeyCombination shortCut,
                             std::function<void()> onClick)
{
    auto* item = new MenuItem(objectName, caption, shortCut, this);
    // An empty function is not connected, since calling one throws.
    if (onClick)
        connect(item, &QAction::triggered, this, [onClick = std::move(onClick)] { onClick(); });
    addAction(item);
    return item;
}

QAction* PopupMenu::addSeparatorItem(const QString& objectName)
{
    QAction* separator = addSeparator();
    separator->setObjectName(objectName);
    return separator;
}

MenuItem* PopupMenu::item(const QString& objectName) const
{
    // The first match ends the search, so a separator with that name gives nullptr even if a later
    // item shares it.
    for (QAction* action : actions())
        if (action->objectName() == objectName)
            return qobject_cast<MenuItem*>(action);
    return nullptr;
}

MenuItem* PopupMenu::itemForShortcut(QKeyCombination key) const
{
    const QKeyCombination wanted = normalizedKey(key);
    for (QAction* action : actions()) {
        auto* item = qobject_cast<MenuItem*>(action);
        // Items without a shortcut store key 0, so without the last test a lookup of key 0 would
        // return one of them.
        if (item && item->isEnabled() && item->isVisible() && item->shortCut() == wanted &&
            item->shortCut().key() != Qt::Key(0))
            return item;
    }
    return nullptr;
}

}  // namespace tavro::ui
