/*
 * Each call builds a Qt dialog, runs it modally and turns the outcome into the service's own
 * types. Nothing is kept between calls. A dismissed input, save or print dialog comes back as
 * nullopt or false, and the caller's output arguments are written only after acceptance. Each
 * dialog takes as parent the window that is active at the moment of the call.
 */
#include "platform/ui/qt_dialog_service.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace tavro::ui {

namespace {

// Null while no window of the application is active; the dialog then opens without a parent.
QWidget* parentWindow()
{
    return QApplication::activeWindow();
}

QMessageBox::StandardButtons toQt(Buttons buttons)
{
    QMessageBox::StandardButtons b;
    if (buttons.testFlag(Button::Ok))
        b |= QMessageBox::Ok;
    if (buttons.testFlag(Button::Yes))
        b |= QMessageBox::Yes;
    if (buttons.testFlag(Button::No))
        b |= QMessageBox::No;
    if (buttons.testFlag(Button::Cancel))
        b |= QMessageBox::Cancel;
    // An empty set becomes a single Ok, so message() can then return Button::Ok although the
    // caller did not ask for it.
    return b ? b : QMessageBox::StandardButtons(QMessageBox::Ok);
}

}  // namespace

Button QtDialogService::message(const QString& text, MessageType type, Buttons buttons)
{
    QMessageBox box(parentWindow());
    switch (type) {
    case MessageType::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(QStringLiteral("Aviso"));
        break;
    case MessageType::Information:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(QStringLiteral("Informação"));
        break;
    case MessageType::Confirmation:
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(QStringLiteral("Confirmação"));
        break;
    case MessageType::Error:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(QStringLiteral("Erro"));
        break;
    }
    box.setText(text);
    box.setStandardButtons(toQt(buttons));
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Button::Ok;
    case QMessageBox::Yes:
        return Button::Yes;
    case QMessageBox::No:
        return Button::No;
    // Any other result ends here: Cancel when it was offered, else No, so a Yes/No question is
    // never taken as agreed by default.
    default:
        return (buttons.testFlag(Button::Cancel)) ? Button::Cancel : Button::No;
    }
}

std::optional<QString> QtDialogService::inputBox(const QString& caption, const QString& prompt, const QString& value)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parentWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
    // Tests the flag and not the text: an accepted empty line is a valid answer and comes back as
    // an empty string.
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> QtDialogService::saveFile(const QString& caption, const QStringList& filters,
                                                 const QString& suggestedName, QString* selectedFilter)
{
    QString chosenFilter = filters.isEmpty() ? QString() : filters.first();
    // The library asks before replacing a file itself.
    const QString path =
        QFileDialog::getSaveFileName(parentWindow(), caption, suggestedName, filters.join(QStringLiteral(";;")),
                                     &chosenFilter, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return std::nullopt;
    if (selectedFilter)
        *selectedFilter = chosenFilter;
    return path;
}

bool QtDialogService::printDialog(PrintTarget& target)
{
    QPrinter printer;
    if (!target.printerName.isEmpty())
        printer.setPrinterName(target.printerName);
    if (!target.outputFile.isEmpty())
        printer.setOutputFileName(target.outputFile);
    printer.setCopyCount(target.copies);
    QPrintDialog dialog(&printer, parentWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // File and printer exclude each other on return, and the file is stored first because the next
    // line tests it: printing to "out.pdf" leaves printerName empty.
    target.outputFile = printer.outputFileName();
    target.printerName = target.outputFile.isEmpty() ? printer.printerName() : QString();
    target.copies = printer.copyCount();
    return true;
}

}  // namespace tavro::ui
