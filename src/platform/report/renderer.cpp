/*
 * Paints laid-out pages item by item in list order, so later items cover earlier ones.
 * renderDocument() moves the device from page to page and hands each one to renderPage(), which
 * sets up coordinates in report pixels and draws shapes, images and text in them. Output ends by
 * exception when the device refuses a page or the progress callback returns false.
 */
#include "platform/report/renderer.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include "platform/report/report_error.h"
#include "platform/report/text_measure.h"

namespace tavro::report {

namespace {

Qt::Alignment qtAlignment(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Right:
        return Qt::AlignRight;
    case Alignment::Center:
        return Qt::AlignHCenter;
    case Alignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

// A rectangle without a positive pen width is only filled, while a line falls back to width 1.
// Lines run through the middle of their box: top 10 and height 4 put a horizontal line at y = 12.
void drawShape(QPainter& painter, const PageItem& item, const ItemStyle& style)
{
    const QRectF& r = item.rect;
    if (style.shape == ShapeKind::Rectangle) {
        if (style.background.isValid())
            painter.fillRect(r, style.background);
        if (style.penWidth > 0) {
            painter.setPen(QPen(style.color, style.penWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
        }
        return;
    }
    painter.setPen(QPen(style.color, style.penWidth > 0 ? style.penWidth : 1.0));
    if (style.shape == ShapeKind::HorizontalLine) {
        const double y = r.center().y();
        painter.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    } else {
        const double x = r.center().x();
        painter.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    }
}

}  // namespace

void renderPage(QPainter& painter, const Document& document, int page, QPointF origin, double scale)
{
    painter.save();
    painter.translate(origin);
    painter.scale(scale, scale);
    // Comes after scaling because the margins are in report pixels: 10 mm is about 37.8 px, or 118
    // units on a 300 dpi device.
    painter.translate(mmToPx(document.page.marginsMm.left()), mmToPx(document.page.marginsMm.top()));
    int fontStyle = -1;
    for (const PageItem& item : document.pages[page].items) {
        const ItemStyle& style = document.style(item);
        switch (item.kind) {
        case ElementKind::Shape:
            drawShape(painter, item, style);
            break;
        case ElementKind::Image: {
            const QImage& image = document.images[item.image];
            if (style.stretchImage) {
                painter.drawImage(item.rect, image);
            } else {
                // Unstretched images are cropped, not shrunk: a 200 x 50 image in a 100 x 80 item
                // shows its left 100 x 50 part.
                const QSizeF size = QSizeF(image.size()).boundedTo(item.rect.size());
                painter.drawImage(QRectF(item.rect.topLeft(), size), image, QRectF(QPointF(0, 0), size));
            }
            break;
        }
        default:
            if (style.background.isValid())
                painter.fillRect(item.rect, style.background);
            if (item.text.isEmpty())
                break;
            // Compares fonts, not style indexes, since two styles may differ only in colour; -1
            // means this call has set no font yet.
            if (fontStyle < 0 || !(document.styles[fontStyle].font == style.font)) {
                painter.setFont(toQFont(style.font));
                fontStyle = item.style;
            }
            painter.setPen(style.color);
            painter.drawText(item.rect,
                             qtAlignment(style.alignment) | Qt::AlignTop |
                                 (style.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine),
                             item.text);
            break;
        }
    }
    painter.restore();
}

void renderDocument(QPainter& painter, QPagedPaintDevice& device, const Document& document,
                    const PageProgress& progress)
{
    const double scale = device.logicalDpiX() / kPixelsPerInch;
    for (int page = 0; page < document.pageCount(); ++page) {
        // The painter's begin has already opened the first page, so a new one is requested only
        // from the second on.
        if (page > 0 && !device.newPage())
            throw ReportError(QStringLiteral("The output device refused page %1").arg(page + 1));
        renderPage(painter, document, page, QPointF(0, 0), scale);
        if (progress && !progress(page + 1, document.pageCount()))
            throw ReportCancelled();
    }
}

}  // namespace tavro::report
