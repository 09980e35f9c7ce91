#pragma once
// The one painter of laid-out pages, used by the preview, the printer and PDF.
#include <QPointF>

#include "platform/report/document.h"

class QPainter;
class QPagedPaintDevice;

namespace tavro::report {

// Draws one page with the paper's top-left corner at origin (device units);
// scale is device units per report pixel (96 per inch).
void renderPage(QPainter& painter, const Document& document, int page, QPointF origin, double scale);

// Progress of a multi-page output: called after each page with the pages done;
// returning false stops the output with ReportCancelled.
using PageProgress = std::function<bool(int pagesDone, int pageCount)>;

// Every page on a paged device (PDF writer, printer) whose painter is already
// begun; the device's page size is set to the document's paper for each page.
void renderDocument(QPainter& painter, QPagedPaintDevice& device, const Document& document,
                    const PageProgress& progress = {});

}  // namespace tavro::report
