#pragma once
// Hands a closed job to its output. QtCore types only, so the job model can
// call it without seeing a widget.
#include <functional>
#include <optional>

#include <QString>

#include "platform/textprinter/cups_sender.h"
#include "platform/textprinter/print_job.h"
#include "platform/textprinter/text_printer_output.h"

namespace tavro::textprinter {

// Where a job sent to CUPS went: the queue the server resolved and the
// rendition that queue was sent. Empty for every other output.
struct CupsDelivery {
    QString queue;
    CupsRendition rendition = CupsRendition::EscP;
};

// Writes or sends the job as target says. Printer and CUPS outputs skip a
// job without any text (nothing to print); files are always written.
// withProgress shows a progress window when a display exists.
std::optional<CupsDelivery> deliverJob(const PrintJob& job, const TextPrinterOutput& target, bool withProgress);

// Shows a job in the preview. The default opens the preview window modally;
// tests and hosts without a display install their own. An empty presenter
// restores the default; the previous one is returned.
using PreviewPresenter = std::function<void(const PrintJob&)>;
PreviewPresenter setPreviewPresenter(PreviewPresenter presenter);

}  // namespace tavro::textprinter
