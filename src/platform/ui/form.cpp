#include "platform/ui/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>

#include "platform/ui/popup_menu.h"

namespace tavro::ui {

Form::Form(QWidget* parent) : QDialog(parent)
{
    // Menus and key preview come before the focused control: the form watches
    // every key of the application and takes those aimed at its own widgets.
    qApp->installEventFilter(this);
}

Form::~Form()
{
    qApp->removeEventFilter(this);
}

int Form::showModal()
{
    modalResult_ = mrNone;
    modalLoop_ = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{modalLoop_};
    const int result = exec();
    return result == mrNone ? int(mrCancel) : result;
}

void Form::setModalResult(int result)
{
    modalResult_ = result;
    if (modalLoop_ && result != mrNone && isVisible())
        close();
}

void Form::closeEvent(QCloseEvent* event)
{
    if (!formCloseQuery()) {
        event->ignore();
        if (modalLoop_)
            modalResult_ = mrNone;
        return;
    }
    formClose();
    if (modalLoop_) {
        if (modalResult_ == mrNone)
            modalResult_ = mrCancel;
        setResult(modalResult_);
    }
    event->accept();
}

void Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        formShow();
}

void Form::keyPressEvent(QKeyEvent* event)
{
    // Not QDialog's: Esc must not reject and Enter must not press a default
    // button behind the screens' own rules. What a plain window does instead:
    // the key is left to the others.
    event->ignore();
}

void Form::contextMenuEvent(QContextMenuEvent* event)
{
    if (PopupMenu* menu = popupMenu(this)) {
        menu->popup(event->globalPos());
        event->accept();
        return;
    }
    QDialog::contextMenuEvent(event);
}

void Form::setPopupMenu(QWidget* owner, PopupMenu* menu)
{
    std::erase_if(menus_, [owner](const Attached& a) { return !a.owner || a.owner == owner; });
    if (!menu)
        return;
    menus_.push_back({owner, menu});
    if (owner != this) {
        owner->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(owner, &QWidget::customContextMenuRequested, menu, [owner, menu](const QPoint& pos) {
            if (owner && menu)
                menu->popup(owner->mapToGlobal(pos));
        });
    }
}

PopupMenu* Form::popupMenu(QWidget* owner) const
{
    for (const Attached& a : menus_)
        if (a.owner == owner)
            return a.menu;
    return nullptr;
}

MenuItem* Form::shortcutTarget(QWidget* focus, QKeyCombination key) const
{
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        if (PopupMenu* menu = popupMenu(w))
            if (MenuItem* item = menu->itemForShortcut(key))
                return item;
        if (w == this)
            break;
    }
    return nullptr;
}

void Form::formKeyDown(QKeyEvent*, bool&) {}

void Form::formKeyPress(QChar&) {}

bool Form::previewKey(QWidget* target, QKeyEvent* event)
{
    if (MenuItem* item = shortcutTarget(target, event->keyCombination())) {
        item->click();
        return true;
    }
    if (!keyPreview_)
        return false;
    bool handled = false;
    formKeyDown(event, handled);
    if (handled)
        return true;
    const QString text = event->text();
    if (text.size() == 1) {
        QChar key = text.at(0);
        formKeyPress(key);
        if (key.isNull())
            return true;
    }
    return false;
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // A key travels up the parents when ignored; only its first delivery
    // counts, to the focused widget (or the form when nothing has the focus).
    QWidget* focus = QApplication::focusWidget();
    if (focus ? widget != focus : widget != this)
        return false;
    if (widget->window() != this || !isVisible())
        return false;
    return previewKey(widget, static_cast<QKeyEvent*>(event));
}

void Form::setTranslatedText(QObject* target, const char* property, const QStringList& texts)
{
    texts_.push_back({target, QByteArray(property), texts});
    if (!texts.isEmpty())
        target->setProperty(property, texts.value(language_ - 1, texts.first()));
}

void Form::applyLanguage(int language)
{
    language_ = language;
    for (const Translated& t : texts_)
        if (t.target && !t.texts.isEmpty())
            t.target->setProperty(t.property.constData(), t.texts.value(language - 1, t.texts.first()));
    retranslate(language);
}

void Form::retranslate(int) {}

}  // namespace tavro::ui
