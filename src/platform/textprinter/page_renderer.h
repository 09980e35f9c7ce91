#pragma once
// The one drawing of a page, shared by PDF, printer and preview: a monospace
// grid whose columns are cells of the job's default pitch and whose rows are
// lines at its line spacing. A text starts where the line placement puts it
// (its cell, or after a wider text before it); its characters are as wide as
// its own pitch (twice that when expanded), each run stretched to the exact
// width so columns never drift, whatever font the machine has. A line longer
// than the page widens the drawn grid instead of being cut.
#include <QPointF>
#include <QSizeF>

#include "platform/textprinter/print_job.h"

class QPainter;
class QPagedPaintDevice;

namespace tavro::textprinter {

class ProgressReporter;

class PageRenderer {
public:
    explicit PageRenderer(const PrintJob& job) : job_(job) {}

    // Size of a page's grid in points (1/72 in).
    QSizeF gridSizePoints(int pageIndex) const;
    // Draws one page with its top left corner at origin (device pixels),
    // pixelsPerPoint device pixels to a point.
    void render(QPainter& painter, int pageIndex, const QPointF& origin, double pixelsPerPoint) const;

private:
    const PrintJob& job_;
};

// Device pixels per point that fit a grid into an area: the real size when
// it fits, smaller when it does not.
double fitScale(const QSizeF& gridPoints, const QSizeF& areaPixels, double deviceDpi);

// Draws every page of the job on a paged device (PDF writer, printer), one
// job page per device page. Unless keepLayout, the device is set to A4
// portrait with 10 mm margins first. Throws TextPrinterError when the device
// cannot be painted on.
void paintJob(QPagedPaintDevice& device, const PrintJob& job, ProgressReporter* progress, bool keepLayout = false);

}  // namespace tavro::textprinter
