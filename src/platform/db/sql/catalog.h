#pragma once
// The declared types of a database's columns, as the translator types
// expressions by them. Read from the target's own catalog (SQLite's declared
// types, PostgreSQL's pg_attribute) once per connection.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/dialect.h"
#include "platform/db/sql/ast.h"

namespace tavro::db {
class DriverConnection;
}

namespace tavro::db::sql {

struct Catalog {
    // Table key (catalogKey) to upper-case column name to type.
    std::map<std::string, std::map<std::string, ValueType>> tables;
    // The same keys to the width of each fixed-width text column (CHAR(n)),
    // whose values Oracle pads with blanks to that width.
    std::map<std::string, std::map<std::string, int>> charWidths;
    // Identifies the contents: equal versions mean equal tables and types.
    std::string version;

    // The columns of a table named as in Oracle text; null when unknown.
    const std::map<std::string, ValueType>* find(const std::vector<Ident>& name, Dialect target) const;
};

// The type a declared column type stands for: DATE and TIMESTAMP types are
// dates, numeric and integer types numbers, character types text, booleans
// booleans; anything else is unknown.
ValueType typeOfDeclared(const std::string& declared);

// The width of a fixed-width text type (CHAR(4), character(4), NCHAR(2));
// 0 for any other type.
int charWidthOfDeclared(const std::string& declared);

// The key of a table named as in Oracle text: lower case, parts joined as the
// target names the table (schema__table on SQLite, schema.table on PostgreSQL).
std::string catalogKey(const std::vector<Ident>& name, Dialect target);

// Reads every table and view of the connection's database with its columns.
// Throws DatabaseError when the catalog cannot be read.
std::shared_ptr<const Catalog> readCatalog(DriverConnection& connection);

}  // namespace tavro::db::sql
