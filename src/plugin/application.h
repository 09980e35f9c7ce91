#pragma once
// The library's application object: a plug-in singleton that owns the shared
// objects from start-up to LibExit (the data module, the lookup dialogs, the
// error dialog, which it supplies as the error handler) and the hidden owner
// window of the library's modal forms. The host owns the one QApplication.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace tavro::plugin {

class Application {
public:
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
    QPointer<QWidget> owner_;
};

}  // namespace tavro::plugin
