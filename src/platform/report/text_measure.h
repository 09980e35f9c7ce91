#pragma once
// Text sizes for the layout engine: the width of a one-line text and the
// height of a text wrapped into a width. The engine asks only for elements
// that size or stretch themselves; tests can put in a measurer of fixed
// character sizes.
#include <QString>

#include "platform/report/report_model.h"

class QFont;

namespace tavro::report {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual double textWidth(const FontSpec& font, const QString& text) = 0;
    virtual double wrappedHeight(const FontSpec& font, const QString& text, double width) = 0;
};

// The measurer of the renderers: the font's metrics at 96 per inch. Needs a
// QGuiApplication (fonts).
class FontMetricsMeasurer : public TextMeasurer {
public:
    double textWidth(const FontSpec& font, const QString& text) override;
    double wrappedHeight(const FontSpec& font, const QString& text, double width) override;
};

// The one QFont the renderers and the measurer make of a font description.
QFont toQFont(const FontSpec& font);

}  // namespace tavro::report
