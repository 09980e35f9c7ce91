#pragma once
// The production dialog service: standard Qt dialogs, parented to the active
// window so they stay in front of the host's windows.
#include "platform/ui/dialog_service.h"

namespace tavro::ui {

class QtDialogService : public DialogService {
public:
    Button message(const QString& text, MessageType type, Buttons buttons) override;
    std::optional<QString> inputBox(const QString& caption, const QString& prompt, const QString& value) override;
    std::optional<QString> saveFile(const QString& caption, const QStringList& filters, const QString& suggestedName,
                                    QString* selectedFilter) override;
    bool printDialog(PrintTarget& target) override;
};

}  // namespace tavro::ui
