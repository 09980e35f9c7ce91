/*
 * Two ways onto a QPrinter that end in the same paintJob call: one takes a printer already set up,
 * the other builds one by name and checks it first.
 */
#include "platform/textprinter/printer_output.h"

#include <QPrinter>

#include "platform/textprinter/page_renderer.h"
#include "platform/textprinter/text_printer_error.h"

namespace tavro::textprinter {

void printOnPrinter(const PrintJob& job, QPrinter& printer, ProgressReporter* progress)
{
    // A document name the caller already set wins over the job's title.
    if (printer.docName().isEmpty())
        printer.setDocName(job.title);
    paintJob(printer, job, progress, /*keepLayout=*/true);
}

void printOnNamedPrinter(const PrintJob& job, const QString& printerName, ProgressReporter* progress, int copies)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty())
        printer.setPrinterName(printerName);
    // Without a printer to use, Qt can set a QPrinter up for PDF instead, so the format is checked
    // too.
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat)
        throw TextPrinterError(QStringLiteral("Printer \"%1\" is not available")
                                   .arg(printerName.isEmpty() ? QStringLiteral("(default)") : printerName));
    printer.setDocName(job.title);
    printer.setCopyCount(copies);
    paintJob(printer, job, progress);
}

}  // namespace tavro::textprinter
