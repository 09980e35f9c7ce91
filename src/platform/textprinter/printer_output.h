#pragma once
#include <QString>

#include "platform/textprinter/print_job.h"

class QPrinter;

namespace tavro::textprinter {

class ProgressReporter;

// Draws the job on a printer the caller set up (a print dialog's choice),
// keeping the page size it chose.
void printOnPrinter(const PrintJob& job, QPrinter& printer, ProgressReporter* progress = nullptr);
// Draws the job on a printer by name, empty for the system's default, A4.
// Throws TextPrinterError naming the printer when it is not available.
void printOnNamedPrinter(const PrintJob& job, const QString& printerName, ProgressReporter* progress = nullptr,
                         int copies = 1);

}  // namespace tavro::textprinter
