/*
 * Chooses who reports the progress of an output: an installed factory first, then a modal window
 * when there is a display, else nobody. The window is driven in order by start, pageDone after a
 * page, and finish.
 */
#include <QApplication>
#include <QProgressDialog>

#include "platform/textprinter/progress.h"
#include "platform/ui/display.h"

namespace tavro::textprinter {

namespace {

class DialogProgress final : public ProgressReporter {
public:
    explicit DialogProgress(const QString& caption)
    {
        dialog_.setWindowTitle(caption);
        dialog_.setLabelText(QStringLiteral("Imprimindo..."));
        dialog_.setCancelButton(nullptr);
        dialog_.setWindowModality(Qt::ApplicationModal);
        dialog_.setMinimumDuration(500);  // short jobs never flash a window
        dialog_.setAutoClose(true);
    }

    void start(int pageCount) override
    {
        dialog_.setRange(0, pageCount);
        dialog_.setValue(0);
    }
    void pageDone(int pagesDone) override
    {
        dialog_.setLabelText(QStringLiteral("Imprimindo a página %1 de %2...").arg(pagesDone).arg(dialog_.maximum()));
        dialog_.setValue(pagesDone);
        // Lets the window repaint while the output keeps this thread busy; clicks and keys stay
        // queued, so none is handled in the middle of a job.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void finish() override { dialog_.reset(); }

private:
    QProgressDialog dialog_;
};

ProgressFactory& installedFactory()
{
    // Built on first use, so it is ready whenever a caller asks for it.
    static ProgressFactory factory;
    return factory;
}

}  // namespace

ProgressFactory setProgressFactory(ProgressFactory factory)
{
    ProgressFactory previous = std::move(installedFactory());
    installedFactory() = std::move(factory);
    return previous;
}

std::unique_ptr<ProgressReporter> makeProgressReporter(const QString& caption)
{
    // A null reporter from the factory is returned as it is, with no fallback to the window.
    if (installedFactory())
        return installedFactory()(caption);
    if (!ui::hasDisplay())
        return nullptr;
    return std::make_unique<DialogProgress>(caption);
}

}  // namespace tavro::textprinter
