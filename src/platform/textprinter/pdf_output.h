#pragma once
#include <QByteArray>
#include <QString>

#include "platform/textprinter/print_job.h"

namespace tavro::textprinter {

class ProgressReporter;

// The job drawn on A4 portrait pages, one PDF page per job page.
QByteArray renderPdf(const PrintJob& job, ProgressReporter* progress = nullptr);
void writePdfFile(const PrintJob& job, const QString& path, ProgressReporter* progress = nullptr);

}  // namespace tavro::textprinter
