#pragma once
// Statements run straight on a driver connection, below the engine layer.
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/driver.h"
#include "platform/db/value.h"

namespace tavro::test {

// Prepares and runs `sql`, leaving the statement before its first row. Values
// without `types` are bound as their own type.
inline std::unique_ptr<db::DriverStatement> runStatement(db::DriverConnection& connection, const std::string& sql,
                                                         const std::vector<QVariant>& values = {},
                                                         std::vector<db::FieldType> types = {})
{
    if (types.empty())
        for (const QVariant& v : values)
            types.push_back(db::fieldTypeOf(v));
    auto statement = connection.prepare(sql);
    statement->execute(values, types);
    return statement;
}

// The first column of the first row.
inline QVariant scalarOf(db::DriverConnection& connection, const std::string& sql,
                         const std::vector<QVariant>& values = {}, std::vector<db::FieldType> types = {})
{
    auto statement = runStatement(connection, sql, values, std::move(types));
    EXPECT_TRUE(statement->fetch());
    return statement->value(0);
}

}  // namespace tavro::test
