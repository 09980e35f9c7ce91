#pragma once
// The dump tests compare: one object per printed item, {page, band, element,
// x, y, w, h, text}, pages from 1, positions in pixels at 96 per inch from the
// printable area's top-left corner, rounded to two decimals.
#include <QJsonArray>
#include <QString>

#include "platform/report/document.h"

namespace tavro::report {

QJsonArray pageDump(const Document& document);
// The dump as indented JSON text.
QString pageDumpText(const Document& document);

}  // namespace tavro::report
