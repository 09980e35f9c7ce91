#pragma once
// The library's application object: a plug-in singleton that owns the shared
// objects from start-up to LibExit, holds the exception handler in force and
// the hidden owner window of the library's modal forms. The host owns the one
// QApplication.
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace tavro::plugin {

class TDataModule_Library;

// Library-wide references, empty until start-up and again after LibExit.
extern TDataModule_Library* DataModule_Library;

class Application {
public:
    using ExceptionHandler = std::function<void(const std::exception_ptr&)>;

    static Application& instance();

    // Creates the shared objects in their order and fixes the short date
    // format. Touches no database. Does nothing when already started.
    void startup();
    bool started() const { return started_; }
    // Frees the shared objects in creation order, clearing each reference
    // before its object goes.
    void shutdown();

    // DBSync step 1: an owner window for modal forms (only with a widget
    // application; headless hosts have none).
    QWidget* ensureOwnerWindow();
    QWidget* ownerWindow() const { return owner_; }

    // The handler DBSync installs; the error dialog supplies it at start-up.
    // Until then the plain message handler stays in force.
    void setErrorDialogHandler(ExceptionHandler handler) { errorDialogHandler_ = std::move(handler); }
    void installErrorDialogHandler();
    void setExceptionHandler(ExceptionHandler handler);
    // Shows an exception with the handler in force; SilentAbort is dropped.
    void handleException(const std::exception_ptr& error);
    // A plain error message through the dialog service.
    static void showPlainMessage(const std::exception_ptr& error);

private:
    Application() = default;
    ~Application();

    // Makes obj a shared object: ref points to it until shutdown.
    template <class T>
    void adopt(T*& ref, std::unique_ptr<T> obj)
    {
        ref = obj.release();
        freeInOrder_.push_back([&ref] {
            T* p = ref;
            ref = nullptr;
            delete p;
        });
    }

    bool started_ = false;
    std::vector<std::function<void()>> freeInOrder_;
    ExceptionHandler handler_;
    ExceptionHandler errorDialogHandler_;
    QPointer<QWidget> owner_;
};

}  // namespace tavro::plugin
