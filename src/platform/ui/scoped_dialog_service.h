#pragma once
// Puts a dialog service in force for a scope and the one in force before back
// at its end: a command that answers the dialogs from its options, a test's
// scripted double.
#include <memory>

#include "platform/ui/dialog_service.h"

namespace tavro::ui {

class ScopedDialogService {
public:
    explicit ScopedDialogService(std::unique_ptr<DialogService> service)
        : previous_(DialogService::install(std::move(service)))
    {}
    ~ScopedDialogService() { DialogService::install(std::move(previous_)); }
    ScopedDialogService(const ScopedDialogService&) = delete;
    ScopedDialogService& operator=(const ScopedDialogService&) = delete;

private:
    std::unique_ptr<DialogService> previous_;
};

}  // namespace tavro::ui
