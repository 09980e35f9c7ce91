#pragma once
// Every standard dialog the library shows goes through this interface, so no
// form or routine calls a Qt dialog directly and tests can answer them from a
// script. Production installs the Qt implementation; tests install a double.
#include <QFlags>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tavro::ui {

enum class MessageType { Warning, Information, Confirmation, Error };

enum class Button { None = 0, Ok = 1, Yes = 2, No = 4, Cancel = 8 };
using Buttons = QFlags<Button>;
Q_DECLARE_OPERATORS_FOR_FLAGS(Buttons)

// Where a print job goes, as chosen in the print dialog.
struct PrintTarget {
    QString printerName;  // a printer queue; empty when printing to a file
    QString outputFile;   // a file path; empty when printing to a queue
    int copies = 1;
};

class DialogService {
public:
    virtual ~DialogService() = default;

    // A message box; returns the button pressed (Cancel/No when closed).
    virtual Button message(const QString& text, MessageType type, Buttons buttons) = 0;
    // A one-line input; nullopt when cancelled.
    virtual std::optional<QString> inputBox(const QString& caption, const QString& prompt, const QString& value) = 0;
    // Save-file dialog; filters like "Excel 97-2003 (*.xls)". Returns the chosen
    // path and, through selectedFilter, the filter picked; nullopt when cancelled.
    virtual std::optional<QString> saveFile(const QString& caption, const QStringList& filters,
                                            const QString& suggestedName, QString* selectedFilter = nullptr) = 0;
    // Print dialog; false when cancelled.
    virtual bool printDialog(PrintTarget& target) = 0;

    // The service in force; the Qt implementation until another is installed.
    static DialogService& instance();
    // Installs a service and returns the previous one (tests restore it).
    static std::unique_ptr<DialogService> install(std::unique_ptr<DialogService> service);
};

}  // namespace tavro::ui
