#pragma once
// How the CLI writes a value.
#include <QString>
#include <QVariant>

namespace tavro::host::cli {

// Null: empty. Whole numbers without ".0"; dates 'yyyy-MM-dd HH:mm:ss', or
// 'yyyy-MM-dd' at midnight; blobs as "<blob N bytes>".
QString valueText(const QVariant& value);

// A field of tab-separated output: a backslash, tab, line break or other
// control character inside it is written as an escape (\\, \t, \n, \r,
// \xHH), so a value never splits a row or a column, nor reaches the terminal
// as a control code.
QString tsvField(const QString& text);

}  // namespace tavro::host::cli
