/*
 * Draws job pages with a painter at whatever scale the caller gives, and runs a whole job through
 * a paged device. For a paged device, the grid size of a page is measured first, fitScale turns it
 * into pixels per point, and render then draws with that scale. Both measuring and drawing take
 * their positions from the line placement, so a page widened by shifted texts is also scaled to
 * fit. The renderer keeps only a reference to the job, which must outlive it.
 */
#include "platform/textprinter/page_renderer.h"

#include <algorithm>

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include "platform/textprinter/line_placement.h"
#include "platform/textprinter/progress.h"
#include "platform/textprinter/text_printer_error.h"

namespace tavro::textprinter {

namespace {

// Advance of one glyph per point of font size in common monospace faces.
constexpr double kMonospaceAdvance = 0.6;

QFont cellFont(TextStyles styles)
{
    QFont font;
    // The families are tried in order, and the style hint guides the choice when none is
    // installed.
    font.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
                      QStringLiteral("Nimbus Mono PS"), QStringLiteral("Courier New"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Kerning would change the advance between letter pairs, while the stretch in render assumes
    // equal advances.
    font.setKerning(false);
    font.setBold(styles.testFlag(TextStyle::Bold));
    font.setItalic(styles.testFlag(TextStyle::Italic));
    font.setUnderline(styles.testFlag(TextStyle::Underline));
    return font;
}

}  // namespace

QSizeF PageRenderer::gridSizePoints(int pageIndex) const
{
    const double cell = 72.0 / charactersPerInch(job_.geometry.defaultPitch);
    const double line = 72.0 / linesPerInchValue(job_.geometry.linesPerInch);
    // A line longer than the page is drawn whole: the grid widens to hold it.
    const PageGeometry& g = job_.geometry;
    const int extent = lineExtentUnits(job_.pages.at(size_t(pageIndex)), g);
    // Units are used only when a line overruns the grid. At 10 cpi, 80 columns are 2880 units or
    // 576 pt; a line ending at 2916 units widens the grid to 583.2 pt.
    const double width =
        extent > g.columns * unitsPerCharacter(g.defaultPitch) ? extent * 72.0 / kUnitsPerInch : g.columns * cell;
    return {width, job_.drawnRows(pageIndex) * line};
}

void PageRenderer::render(QPainter& painter, int pageIndex, const QPointF& origin, double pixelsPerPoint) const
{
    const PageGeometry& g = job_.geometry;
    const double cellPx = 72.0 / charactersPerInch(g.defaultPitch) * pixelsPerPoint;
    const double linePt = 72.0 / linesPerInchValue(g.linesPerInch);
    const double linePx = linePt * pixelsPerPoint;
    // Font sizes are given in points of the device; convert from pixels.
    const double deviceDpi = painter.device()->logicalDpiY();

    const PrintPage& page = job_.pages.at(size_t(pageIndex));
    const std::vector<TextPlacement> placements = placeTexts(page, g);
    const double unitPx = 72.0 / kUnitsPerInch * pixelsPerPoint;

    painter.save();
    painter.setPen(Qt::black);
    for (size_t i = 0; i < page.texts.size(); ++i) {
        const PlacedText& t = page.texts[i];
        // Skipped only for drawing; the empty text has already taken part in the placement.
        if (t.text.isEmpty())
            continue;
        const double charPt = 72.0 / charactersPerInch(effectivePitch(t.styles, g.defaultPitch));
        // The size is limited by width or by line height. At 10 cpi and 6 lines per inch, 7.2 /
        // 0.6 = 12 pt exceeds 12 * 0.9, so 10.8 pt is used; at 20 cpi the width limit of 6 pt
        // wins.
        const double glyphPt = std::min(charPt / kMonospaceAdvance, linePt * 0.9);
        QFont font = cellFont(t.styles);
        // Dividing by the device's resolution cancels the conversion Qt applies to point sizes,
        // leaving glyphPt * pixelsPerPoint pixels.
        font.setPointSizeF(glyphPt * pixelsPerPoint * 72.0 / deviceDpi);
        const QFontMetricsF metrics(font, painter.device());
        const double advance = metrics.horizontalAdvance(QLatin1Char('M'));
        // The advance is a divisor below, so a font that reports no width cannot be drawn.
        if (advance <= 0)
            continue;
        const double widthPx = charPt * pixelsPerPoint * (t.styles.testFlag(TextStyle::Expanded) ? 2.0 : 1.0);
        const double top = origin.y() + (t.row - 1) * linePx;
        // Centres the font's ascent and descent within the line, then steps down to the baseline.
        const double baseline = top + (linePx - (metrics.ascent() + metrics.descent())) / 2.0 + metrics.ascent();
        painter.save();
        // A text the head has passed starts where the line's previous text ended.
        const TextPlacement& at = placements[i];
        const double left = at.shifted ? at.start * unitPx : (t.column - 1) * cellPx;
        painter.translate(origin.x() + left, baseline);
        // Scaling follows the translation so that the start position is not stretched. Only the x
        // axis changes, so expanded text gets wider but not taller.
        painter.scale(widthPx / advance, 1.0);
        painter.setFont(font);
        painter.drawText(QPointF(0, 0), t.text);
        painter.restore();
    }
    painter.restore();
}

double fitScale(const QSizeF& gridPoints, const QSizeF& areaPixels, double deviceDpi)
{
    // Real size is the upper limit. At 144 dpi that is 2 pixels per point, but a grid 600 points
    // wide in a 900 pixel area lowers it to 1.5. An empty dimension is skipped to avoid dividing
    // by zero.
    double scale = deviceDpi / 72.0;
    if (gridPoints.width() > 0)
        scale = std::min(scale, areaPixels.width() / gridPoints.width());
    if (gridPoints.height() > 0)
        scale = std::min(scale, areaPixels.height() / gridPoints.height());
    return scale;
}

void paintJob(QPagedPaintDevice& device, const PrintJob& job, ProgressReporter* progress, bool keepLayout)
{
    if (!keepLayout) {
        // The layout has to be set before painting begins, and the area measured below depends on
        // it.
        device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                         QPageLayout::Millimeter));
    }
    QPainter painter;
    if (!painter.begin(&device))
        throw TextPrinterError(QStringLiteral("Cannot start drawing the print job \"%1\"").arg(job.title));
    const PageRenderer renderer(job);
    const int dpi = device.logicalDpiY();
    // With full-page mode off the painter's origin is the printable area's corner.
    const QSizeF area = device.pageLayout().paintRectPixels(dpi).size();
    if (progress)
        progress->start(job.pageCount());
    for (int i = 0; i < job.pageCount(); ++i) {
        // The device already has its first page once painting starts, so a new one is requested
        // only between pages.
        if (i > 0 && !device.newPage()) {
            painter.end();
            throw TextPrinterError(
                QStringLiteral("Cannot start page %1 of the print job \"%2\"").arg(i + 1).arg(job.title));
        }
        // The scale is worked out per page, so one overlong line shrinks its own page and not the
        // rest.
        renderer.render(painter, i, QPointF(0, 0), fitScale(renderer.gridSizePoints(i), area, dpi));
        if (progress)
            progress->pageDone(i + 1);
    }
    // Ending the painter completes the device's output before the reporter hears that the job is
    // finished.
    painter.end();
    if (progress)
        progress->finish();
}

}  // namespace tavro::textprinter
