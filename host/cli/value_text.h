#pragma once
// How the CLI writes a value and reads a parameter given on the command line.
#include <QString>
#include <QVariant>

namespace tavro::db {
class Param;
}

namespace tavro::host::cli {

// Null: empty. Whole numbers without ".0"; dates 'yyyy-MM-dd HH:mm:ss', or
// 'yyyy-MM-dd' at midnight; blobs as "<blob N bytes>".
QString valueText(const QVariant& value);

// yyyy-mm-dd binds as a date, a number as a float, anything else as text.
void bindFromText(tavro::db::Param& param, const QString& text);

}  // namespace tavro::host::cli
