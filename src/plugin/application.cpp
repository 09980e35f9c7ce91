#include "plugin/application.h"

#include <QApplication>

#include "platform/ui/dialog_service.h"
#include "plugin/data_module.h"
#include "plugin/guard.h"
#include "textfmt/format_settings.h"

namespace tavro::plugin {

TDataModule_Library* DataModule_Library = nullptr;

Application& Application::instance()
{
    static Application app;
    return app;
}

Application::~Application()
{
    // Anything still alive at unload goes with the application object.
    shutdown();
}

void Application::startup()
{
    if (started_)
        return;
    // Shared objects in their creation order. The lookup dialogs and the
    // error dialog join here, in front of the data module, as they arrive.
    adopt(DataModule_Library, std::make_unique<TDataModule_Library>());

    textfmt::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    started_ = true;
}

void Application::shutdown()
{
    auto steps = std::move(freeInOrder_);
    freeInOrder_.clear();
    for (auto& step : steps)
        step();
    errorDialogHandler_ = nullptr;
    handler_ = nullptr;
    // Widgets cannot outlive the host's QApplication safely; without one the
    // process is ending anyway.
    if (QCoreApplication::instance())
        delete owner_.data();
    started_ = false;
}

QWidget* Application::ensureOwnerWindow()
{
    if (!owner_ && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        owner_ = new QWidget;
        owner_->setObjectName(QStringLiteral("TavroLibraryOwner"));
    }
    return owner_;
}

void Application::installErrorDialogHandler()
{
    if (errorDialogHandler_)
        handler_ = errorDialogHandler_;
}

void Application::setExceptionHandler(ExceptionHandler handler)
{
    handler_ = std::move(handler);
}

void Application::showPlainMessage(const std::exception_ptr& error)
{
    ui::DialogService::instance().message(exceptionMessage(error), ui::MessageType::Error, int(ui::Button::Ok));
}

void Application::handleException(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
        return;
    } catch (...) {}
    try {
        if (handler_) {
            handler_(error);
            return;
        }
    } catch (...) {
        // A failing handler falls back to the plain message below.
    }
    try {
        showPlainMessage(error);
    } catch (...) {}
}

}  // namespace tavro::plugin
