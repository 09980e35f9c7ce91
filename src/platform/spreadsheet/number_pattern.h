#pragma once
// Number display patterns ("#,##0.00;(#,##0.00);zero"), read alike by the
// grids, the text formatter and the spreadsheet writers.
#include <QString>
#include <QStringList>

namespace tavro::spreadsheet {

// The pattern's sections, split at each ';' outside quotes: positive,
// negative, zero. Always at least one (empty for an empty pattern).
QStringList numberPatternSections(const QString& pattern);

}  // namespace tavro::spreadsheet
