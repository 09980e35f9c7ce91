#include "platform/report/text_measure.h"

#include <QFont>
#include <QFontMetricsF>

namespace tavro::report {

QFont toQFont(const FontSpec& spec)
{
    QFont font(spec.family);
    font.setPixelSize(qMax(1, qRound(spec.pixelSize)));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    // Positions are fixed at 96 per inch; glyphs must not snap to screen pixels
    // or a text measured here would take another width on paper.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::ForceOutline);
    return font;
}

double FontMetricsMeasurer::textWidth(const FontSpec& font, const QString& text)
{
    return QFontMetricsF(toQFont(font)).horizontalAdvance(text);
}

double FontMetricsMeasurer::wrappedHeight(const FontSpec& font, const QString& text, double width)
{
    const QFontMetricsF metrics(toQFont(font));
    const QRectF box = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft, text);
    return qMax(box.height(), metrics.height());
}

}  // namespace tavro::report
