#pragma once
// How the CLI writes a value.
#include <QString>
#include <QVariant>

namespace tavro::host::cli {

// Null: empty. Whole numbers without ".0"; dates 'yyyy-MM-dd HH:mm:ss', or
// 'yyyy-MM-dd' at midnight; blobs as "<blob N bytes>".
QString valueText(const QVariant& value);

}  // namespace tavro::host::cli
