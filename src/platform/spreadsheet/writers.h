#pragma once
// The two file writers behind writeSpreadsheet; each writes a complete file at
// path (a temporary name the caller renames) or throws.
#include <QString>
#include <vector>

#include "platform/spreadsheet/spreadsheet.h"

namespace tavro::spreadsheet::detail {

void writeXlsxFile(const QString& path, const std::vector<Column>& columns, RowSource& rows, const SheetOptions& sheet);
void writeXlsFile(const QString& path, const std::vector<Column>& columns, RowSource& rows, const SheetOptions& sheet);

// The message for a sheet with more rows than the format holds.
QString tooManyRowsMessage(FileFormat format);
// The message for a text longer than a cell of the format holds.
QString textTooLongMessage(qsizetype length, long row, qsizetype maximum);

// Excel's limit on the characters of one cell.
inline constexpr qsizetype kMaxCellText = 32767;

}  // namespace tavro::spreadsheet::detail
