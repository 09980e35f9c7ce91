/*
 * Shows a modal progress dialog while the caller works on the same thread, so the caller has to
 * keep calling step(): it updates the dialog, lets it handle clicks and reports a cancel.
 */
#include "platform/report/progress_window.h"

#include <QApplication>
#include <QProgressDialog>

#include "platform/ui/display.h"

namespace tavro::report {

struct ProgressWindow::Impl {
    QProgressDialog dialog;
};

ProgressWindow::ProgressWindow(const QString& caption)
{
    // Without a display impl_ stays null, and step() takes that as permission to carry on.
    if (!ui::hasDisplay())
        return;
    impl_ = std::make_unique<Impl>();
    QProgressDialog& d = impl_->dialog;
    d.setWindowTitle(caption);
    d.setLabelText(QStringLiteral("Preparando o relatório..."));
    d.setCancelButtonText(QStringLiteral("Cancelar"));
    d.setWindowModality(Qt::ApplicationModal);
    d.setMinimumDuration(500);  // short reports never flash a window
    d.setRange(0, 0);
}

ProgressWindow::~ProgressWindow() = default;

bool ProgressWindow::step(int pagesDone, int pageCount)
{
    if (!impl_)
        return true;
    QProgressDialog& d = impl_->dialog;
    if (pageCount > 0 && d.maximum() != pageCount)
        d.setRange(0, pageCount);
    d.setLabelText(pageCount > 0 ? QStringLiteral("Página %1 de %2...").arg(pagesDone).arg(pageCount)
                                 : QStringLiteral("Preparando a página %1...").arg(pagesDone));
    d.setValue(pageCount > 0 ? pagesDone : 0);
    // Delivers a click on the cancel button, which would otherwise wait until the caller returned
    // to the event loop.
    QCoreApplication::processEvents();
    return !d.wasCanceled();
}

}  // namespace tavro::report
