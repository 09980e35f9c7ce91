#pragma once
// The form every library window derives from (directly or through the
// framework's base forms). What it gives a screen:
//
// - caption(), and showModal() returning the modal result: ModalResult::Ok (1)
//   or ModalResult::Cancel (2). setModalResult(r) ends a modal form with r;
//   close() goes the ordinary close path (formCloseQuery, formClose) and a
//   modal form closed that way returns Cancel. Esc and Enter mean nothing to the
//   form itself: screens give them meaning through menus and key preview.
// - Pop-up menus with shortcuts: setPopupMenu(owner, menu) attaches a menu to
//   the form or to one of its controls (also as its context menu). A key is
//   first offered to the menus of the focused control and of its parents, the
//   innermost first, then to the form's own menu; a matching enabled item is
//   clicked and the key goes no further.
// - Key preview (setKeyPreview): formKeyDown and formKeyPress see every key
//   after the menus and before the focused control; formKeyPress may replace
//   the character by a null QChar to swallow it.
// - Texts by language: setTranslatedText(object, "text", {pt, es, en}) and
//   applyLanguage(n) re-read every registered text, then call retranslate(n).
//   The framework connects open forms to the language dispatcher.
//
// Every handler a screen binds runs guarded by the library (runtime::guarded),
// since nothing may throw through Qt's event loop.
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <vector>

class QKeyEvent;

namespace tavro::ui {

class PopupMenu;

enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    QString caption() const { return windowTitle(); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }

    // Shows the form modally; returns the modal result (Cancel when closed).
    int showModal();
    bool inModalLoop() const { return modalLoop_; }
    int modalResult() const { return modalResult_; }
    // In a modal loop, a non-zero result closes the form with it.
    void setModalResult(int result);

    bool keyPreview() const { return keyPreview_; }
    void setKeyPreview(bool on) { keyPreview_ = on; }

    // owner is this form or a widget on it; nullptr menu detaches.
    void setPopupMenu(QWidget* owner, PopupMenu* menu);
    PopupMenu* popupMenu(QWidget* owner) const;
    // The item a key would click with the focus on `focus`, or nullptr.
    class MenuItem* shortcutTarget(QWidget* focus, QKeyCombination key) const;

    // The next control in tab order takes the focus.
    void selectNextControl(bool forward = true) { focusNextPrevChild(forward); }

    // Texts by language, counted from 1; a missing one falls back to the first.
    void setTranslatedText(QObject* target, const char* property, const QStringList& texts);
    void applyLanguage(int language);
    int language() const { return language_; }

    // QDialog's own outcomes go the form's way.
    void accept() override { setModalResult(mrOk); }
    void reject() override { close(); }

protected:
    virtual void formKeyDown(QKeyEvent* event, bool& handled);
    virtual void formKeyPress(QChar& key);
    virtual bool formCloseQuery() { return true; }
    virtual void formClose() {}
    virtual void formShow() {}
    virtual void retranslate(int language);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool previewKey(QWidget* target, QKeyEvent* event);

    struct Attached {
        QPointer<QWidget> owner;
        QPointer<PopupMenu> menu;
    };
    struct Translated {
        QPointer<QObject> target;
        QByteArray property;
        QStringList texts;
    };

    bool keyPreview_ = false;
    bool modalLoop_ = false;
    int modalResult_ = mrNone;
    int language_ = 1;
    std::vector<Attached> menus_;
    std::vector<Translated> texts_;
};

}  // namespace tavro::ui
