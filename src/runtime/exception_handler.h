#pragma once
// The slot for the exception handler in force. Until the host's first
// DBSync installs the error dialog (supplied at start-up) a plain error
// message through the dialog service shows what went wrong.
#include <exception>
#include <functional>

namespace tavro::runtime {

using ExceptionHandler = std::function<void(const std::exception_ptr&)>;

// The handler DBSync installs; the error dialog supplies it at start-up.
void setErrorDialogHandler(ExceptionHandler handler);
// Puts the error dialog's handler in force (when one was supplied).
void installErrorDialogHandler();
void setExceptionHandler(ExceptionHandler handler);
// Forgets both handlers (at teardown: their code may be unloaded next).
void clearExceptionHandlers();

// Shows an exception with the handler in force; SilentAbort is dropped, and a
// handler that fails itself falls back to the plain message.
void handleException(const std::exception_ptr& error);
// A plain error message through the dialog service.
void showPlainMessage(const std::exception_ptr& error);

}  // namespace tavro::runtime
