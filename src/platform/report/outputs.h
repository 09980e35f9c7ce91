#pragma once
// Laid-out pages to PDF and to printers. A PDF file is complete or absent: it
// is written beside its name and renamed over it only after the last page, so
// a failed or cancelled output leaves the previous file as it was.
#include <QByteArray>
#include <QPageLayout>
#include <QString>

#include "platform/report/document.h"
#include "platform/report/renderer.h"

class QPrinter;

namespace tavro::ui {
struct PrintTarget;
}

namespace tavro::report {

// The document's paper, turned as it is, without margins (the pages carry them).
QPageLayout pageLayoutOf(const Document& document);

QByteArray renderPdf(const Document& document, const PageProgress& progress = {});
// Throws ReportError naming the path when it cannot be written.
void writePdf(const Document& document, const QString& path, const PageProgress& progress = {});

// On a printer the caller set up; throws ReportError when the printer does not
// take the job.
void printDocument(const Document& document, QPrinter& printer, const PageProgress& progress = {});
// On the queue or into the file a print dialog chose (a file is written as PDF).
void printDocument(const Document& document, const ui::PrintTarget& target, const PageProgress& progress = {});

}  // namespace tavro::report
