/*
 * Routes a finished job to the file writer, print queue, printer or preview its target names.
 * deliverJob() makes the optional progress reporter, then branches on the target's kind; only the
 * CUPS branch returns a delivery. The preview branch goes through a process-wide presenter that
 * setPreviewPresenter() can replace, with a modal window as the fallback.
 */
#include "platform/textprinter/delivery.h"

#include <QApplication>

#include "platform/textprinter/cups_sender.h"
#include "platform/textprinter/escp_encoder.h"
#include "platform/textprinter/json_dump.h"
#include "platform/textprinter/pdf_output.h"
#include "platform/textprinter/preview_dialog.h"
#include "platform/textprinter/printer_output.h"
#include "platform/textprinter/progress.h"
#include "platform/textprinter/text_output.h"
#include "platform/textprinter/text_printer_error.h"

namespace tavro::textprinter {

namespace {

// Returns a reference to the one shared slot, so assigning through it installs a presenter. An
// empty function there means the built-in window. Access is not locked.
PreviewPresenter& installedPresenter()
{
    static PreviewPresenter presenter;
    return presenter;
}

void showPreviewWindow(const PrintJob& job)
{
    // The cast also yields null when no application object exists or it is a plain
    // QCoreApplication; widgets cannot be created in either case.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw TextPrinterError(
            QStringLiteral("The print preview of \"%1\" needs a running QApplication").arg(job.title));
    TextPrinterPreview preview(job, QApplication::activeWindow());
    preview.exec();
}

}  // namespace

PreviewPresenter setPreviewPresenter(PreviewPresenter presenter)
{
    // A moved-from std::function has an unspecified value, so the slot is assigned again at once.
    PreviewPresenter previous = std::move(installedPresenter());
    installedPresenter() = std::move(presenter);
    return previous;
}

std::optional<CupsDelivery> deliverJob(const PrintJob& job, const TextPrinterOutput& target, bool withProgress)
{
    using Kind = TextPrinterOutput::Kind;
    // Owned here for the whole delivery and destroyed on return or when an output throws. The
    // outputs receive a plain pointer, null when no progress was asked for.
    std::unique_ptr<ProgressReporter> progress;
    if (withProgress && target.kind() != Kind::Memory && target.kind() != Kind::Preview)
        progress = makeProgressReporter(job.title);

    switch (target.kind()) {
    case Kind::Memory:
        return {};
    case Kind::TextFile:
        writeTextFile(job, target.target());
        return {};
    case Kind::JsonDump:
        writeJsonDump(job, target.target());
        return {};
    case Kind::PdfFile:
        writePdfFile(job, target.target(), progress.get());
        return {};
    case Kind::EscPFile:
        writeEscPFile(job, target.target(), progress.get());
        return {};
    case Kind::CupsQueue: {
        // Returns before the queue is queried, so a job without text succeeds even when the queue
        // does not exist.
        if (!job.hasText())
            return {};
        // Asked once, before anything is drawn: the job goes to that queue in
        // that rendition or not at all.
        const CupsQueueInfo queue = queryCupsQueue(target.target());
        const CupsRendition rendition = renditionFor(queue);
        const QByteArray data =
            rendition == CupsRendition::EscP ? encodeEscP(job, progress.get()) : renderPdf(job, progress.get());
        // Uses the resolved name rather than the target's: with an empty target, the job goes to
        // the very default queue that was just queried.
        sendToCups(data, rendition, queue.name, job.title, target.copies());
        return CupsDelivery{queue.name, rendition};
    }
    case Kind::Printer:
        if (job.hasText())
            printOnNamedPrinter(job, target.target(), progress.get());
        return {};
    case Kind::Preview:
        if (installedPresenter())
            installedPresenter()(job);
        else
            showPreviewWindow(job);
        return {};
    }
    return {};
}

}  // namespace tavro::textprinter
