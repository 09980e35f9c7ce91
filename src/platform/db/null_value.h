#pragma once
// As in Oracle, the empty text is null wherever a value crosses the engine
// layer: bound as a parameter, read back from a row, set on a field.
#include <QVariant>

namespace tavro::db {

inline bool isNullValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    return value.typeId() == QMetaType::QString && value.toString().isEmpty();
}

}  // namespace tavro::db
