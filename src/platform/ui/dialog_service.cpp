/*
 * Keeps the process's one dialog service in a single slot, filled with the Qt one on first use.
 */
#include "platform/ui/dialog_service.h"

#include "platform/ui/qt_dialog_service.h"

namespace tavro::ui {

namespace {

std::unique_ptr<DialogService>& current()
{
    static std::unique_ptr<DialogService> service;
    return service;
}

}  // namespace

DialogService& DialogService::instance()
{
    auto& s = current();
    if (!s)
        s = std::make_unique<QtDialogService>();
    return *s;
}

std::unique_ptr<DialogService> DialogService::install(std::unique_ptr<DialogService> service)
{
    // This is null when no service was needed yet; installing that null back makes the next
    // instance() build the Qt one.
    std::unique_ptr<DialogService> previous = std::move(current());
    current() = std::move(service);
    return previous;
}

}  // namespace tavro::ui
