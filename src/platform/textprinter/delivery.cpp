#include "platform/textprinter/delivery.h"

#include <QApplication>

#include "platform/textprinter/cupssender.h"
#include "platform/textprinter/escpencoder.h"
#include "platform/textprinter/jsondump.h"
#include "platform/textprinter/pdfoutput.h"
#include "platform/textprinter/previewdialog.h"
#include "platform/textprinter/printeroutput.h"
#include "platform/textprinter/progress.h"
#include "platform/textprinter/textoutput.h"
#include "platform/textprinter/textprintererror.h"

namespace tavro::textprinter {

namespace {

PreviewPresenter& installedPresenter()
{
    static PreviewPresenter presenter;
    return presenter;
}

void showPreviewWindow(const PrintJob& job)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw TextPrinterError(
            QStringLiteral("The print preview of \"%1\" needs a running QApplication").arg(job.title));
    TextPrinterPreview preview(job, QApplication::activeWindow());
    preview.exec();
}

}  // namespace

PreviewPresenter setPreviewPresenter(PreviewPresenter presenter)
{
    PreviewPresenter previous = std::move(installedPresenter());
    installedPresenter() = std::move(presenter);
    return previous;
}

void deliverJob(const PrintJob& job, const TextPrinterOutput& target, bool withProgress)
{
    using Kind = TextPrinterOutput::Kind;
    std::unique_ptr<ProgressReporter> progress;
    if (withProgress && target.kind() != Kind::Memory && target.kind() != Kind::Preview)
        progress = makeProgressReporter(job.title);

    switch (target.kind()) {
    case Kind::Memory:
        return;
    case Kind::TextFile:
        writeTextFile(job, target.target());
        return;
    case Kind::JsonDump:
        writeJsonDump(job, target.target());
        return;
    case Kind::PdfFile:
        writePdfFile(job, target.target(), progress.get());
        return;
    case Kind::EscPFile:
        writeEscPFile(job, target.target(), progress.get());
        return;
    case Kind::CupsQueue:
        if (job.hasText())
            sendRawToCups(encodeEscP(job, progress.get()), target.target(), job.title);
        return;
    case Kind::Printer:
        if (job.hasText())
            printOnNamedPrinter(job, target.target(), progress.get());
        return;
    case Kind::Preview:
        if (installedPresenter())
            installedPresenter()(job);
        else
            showPreviewWindow(job);
        return;
    }
}

}  // namespace tavro::textprinter
