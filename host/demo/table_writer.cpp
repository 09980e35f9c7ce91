/*
 * Feeds rows for one table into the driver's bulk writer. The constructor looks the table up in
 * the schema description, turns each column's type into a field type and opens the writer;
 * insert() then checks and passes on rows, and finish() flushes them. Database errors from either
 * step gain the table name on the way out.
 */
#include "host/demo/table_writer.h"

#include <stdexcept>

#include "host/routines/host_engine.h"
#include "host/schema/host_schema.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"

namespace tavro::host::demo {

using tavro::db::FieldType;

TableWriter::TableWriter(tavro::db::Connection& connection, const std::string& schema, const std::string& table,
                         const std::vector<std::string>& columns)
{
    const schema::Table& t = schema::hostTable(schema, table);
    table_ = routines::hostEngine(connection).tableName(t);
    for (const std::string& name : columns) {
        const schema::Column* c = t.column(name);
        // A misspelt column fails here, before the bulk writer is opened.
        if (!c)
            throw std::logic_error("no column " + name + " in " + schema + "." + table);
        switch (c->type) {
        // Keys travel as floating-point values, just like other numbers.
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
    // `columns` and `types_` run in parallel, one type pushed per name, so position i means the
    // same column in both and in each row.
    writer_ = tavro::db::openBulkWriter(connection.driver(), table_, columns, types_);
}

namespace {

std::vector<std::string> allColumns(const std::string& schema, const std::string& table)
{
    std::vector<std::string> names;
    for (const schema::Column& c : schema::hostTable(schema, table).columns)
        names.push_back(c.name);
    return names;
}

}  // namespace

TableWriter::TableWriter(tavro::db::Connection& connection, const std::string& schema, const std::string& table)
    : TableWriter(connection, schema, table, allColumns(schema, table))
{}

// Does not call finish(), so the caller must do so before the commit.
TableWriter::~TableWriter() = default;

void TableWriter::insert(const std::vector<QVariant>& values)
{
    // Only the number of values is checked, not their types.
    if (values.size() != types_.size())
        throw std::logic_error(table_ + ": " + std::to_string(values.size()) + " values for " +
                               std::to_string(types_.size()) + " columns");
    try {
        writer_->add(values);
    } catch (const tavro::db::DatabaseError& e) {
        throw e.withContext("insert into " + table_);
    }
    // Reached only when add() did not throw. The count therefore covers rows accepted, some of
    // which may still wait for finish().
    ++rows_;
}

void TableWriter::finish()
{
    try {
        writer_->finish();
    } catch (const tavro::db::DatabaseError& e) {
        throw e.withContext("insert into " + table_);
    }
}

}  // namespace tavro::host::demo
