/*
 * Keeps two process-wide callbacks, the one in force and the supplied error dialog, and sends
 * exceptions to the first. Installing copies the supplied callback into force, so supplying it
 * must come first.
 */
#include "runtime/exception_handler.h"

#include <utility>

#include "platform/ui/dialog_service.h"
#include "runtime/guard.h"

namespace tavro::runtime {

namespace {

struct Handlers {
    ExceptionHandler inForce;
    ExceptionHandler errorDialog;
};

Handlers& handlers()
{
    static Handlers h;
    return h;
}

}  // namespace

void setErrorDialogHandler(ExceptionHandler handler)
{
    handlers().errorDialog = std::move(handler);
}

void installErrorDialogHandler()
{
    // With no dialog supplied, the handler already in force stays.
    if (handlers().errorDialog)
        handlers().inForce = handlers().errorDialog;
}

void setExceptionHandler(ExceptionHandler handler)
{
    handlers().inForce = std::move(handler);
}

void clearExceptionHandlers()
{
    handlers().errorDialog = nullptr;
    handlers().inForce = nullptr;
}

void showPlainMessage(const std::exception_ptr& error)
{
    ui::DialogService::instance().message(exceptionMessage(error), ui::MessageType::Error, ui::Button::Ok);
}

void handleException(const std::exception_ptr& error)
{
    try {
        // Rethrowing recovers the exception's type; error must not be null.
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
        return;
    } catch (...) {}
    try {
        if (handlers().inForce) {
            handlers().inForce(error);
            return;
        }
    } catch (...) {
        // A failing handler falls back to the plain message below.
    }
    // Failures of the last resort are swallowed too, so callers need no catch of their own.
    try {
        showPlainMessage(error);
    } catch (...) {}
}

}  // namespace tavro::runtime
