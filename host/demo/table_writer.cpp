#include "host/demo/table_writer.h"

#include <stdexcept>

#include "host/schema/host_schema.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"

namespace tavro::host::demo {

using tavro::db::FieldType;

TableWriter::TableWriter(tavro::db::Connection& connection, const std::string& schema, const std::string& table,
                         const std::vector<std::string>& columns)
{
    const schema::Table& t = schema::hostTable(schema, table);
    const bool sqlite = connection.dialect() == tavro::db::Dialect::SQLite;
    table_ = sqlite ? schema::sqliteTableName(t) : schema::postgresTableName(t);

    std::string names;
    std::string placeholders;
    for (size_t i = 0; i < columns.size(); ++i) {
        const schema::Column* c = t.column(columns[i]);
        if (!c)
            throw std::logic_error("no column " + columns[i] + " in " + schema + "." + table);
        if (i) {
            names += ", ";
            placeholders += ", ";
        }
        names += columns[i];
        placeholders += (sqlite ? "?" : "$") + std::to_string(i + 1);
        switch (c->type) {
        case schema::ColumnType::Key:
        case schema::ColumnType::Number:
            types_.push_back(FieldType::Float);
            break;
        case schema::ColumnType::Text:
            types_.push_back(FieldType::Text);
            break;
        case schema::ColumnType::Date:
            types_.push_back(FieldType::DateTime);
            break;
        case schema::ColumnType::Blob:
            types_.push_back(FieldType::Blob);
            break;
        }
    }
    statement_ =
        connection.driver().prepare("INSERT INTO " + table_ + " (" + names + ") VALUES (" + placeholders + ")");
}

void TableWriter::insert(const std::vector<QVariant>& values)
{
    if (values.size() != types_.size())
        throw std::logic_error(table_ + ": " + std::to_string(values.size()) + " values for " +
                               std::to_string(types_.size()) + " columns");
    try {
        statement_->execute(values, types_);
    } catch (const tavro::db::DatabaseError& e) {
        throw e.withContext("insert into " + table_);
    }
    ++rows_;
}

}  // namespace tavro::host::demo
