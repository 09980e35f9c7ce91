/*
 * Reads the target's tables and columns into maps the translator can query by the names written in
 * Oracle text. The reader runs one catalog query per dialect, sorts each declared type into a
 * coarse value type and notes fixed character widths. Lookups build their key with the same
 * dialect rules as the stored names. A version text is computed last, from the finished maps, so
 * that two catalogs can be compared cheaply.
 */
#include "platform/db/sql/catalog.h"

#include <cstdlib>
#include <functional>

#include "platform/db/driver.h"
#include "platform/db/sql/tokenizer.h"

namespace tavro::db::sql {

const std::map<std::string, ValueType>* Catalog::find(const std::vector<Ident>& name, Dialect target) const
{
    // The result points into this catalog's own map, so it is valid only while the catalog lives.
    auto it = tables.find(catalogKey(name, target));
    return it == tables.end() ? nullptr : &it->second;
}

ValueType typeOfDeclared(const std::string& declared)
{
    const std::string t = asciiUpper(declared);
    auto has = [&t](const char* part) { return t.find(part) != std::string::npos; };
    // Parts are matched anywhere in the text and the first group that fits wins: "timestamp
    // without time zone" is a Date, "character varying(20)" is Text, "double precision" is a
    // Number.
    if (has("DATE") || has("TIME"))
        return ValueType::Date;
    if (has("CHAR") || has("TEXT") || has("CLOB"))
        return ValueType::Text;
    if (has("INT") || has("NUM") || has("DEC") || has("REAL") || has("FLOA") || has("DOUB"))
        return ValueType::Number;
    if (has("BOOL"))
        return ValueType::Boolean;
    return ValueType::Unknown;
}

int charWidthOfDeclared(const std::string& declared)
{
    const std::string t = asciiUpper(declared);
    // Matched at the start and with the parenthesis, so VARCHAR(20) and CHARACTER VARYING(20) give
    // 0. For CHARACTER(4), n is 10 and atoi reads from the 4, stopping at the closing parenthesis.
    for (const char* prefix : {"CHAR(", "CHARACTER(", "NCHAR(", "BPCHAR("}) {
        const size_t n = std::char_traits<char>::length(prefix);
        if (t.compare(0, n, prefix) == 0)
            return std::atoi(t.c_str() + n);
    }
    return 0;
}

std::string catalogKey(const std::vector<Ident>& name, Dialect target)
{
    std::string key;
    for (size_t i = 0; i < name.size(); ++i) {
        // Unquoted Sales.Orders becomes sales__orders on SQLite and sales.orders on PostgreSQL;
        // quoted parts keep their case.
        if (i)
            key += target == Dialect::SQLite ? "__" : ".";
        key += name[i].quoted ? name[i].text : asciiLower(name[i].text);
    }
    return key;
}

namespace {

// The connection's temporary tables too (the mirror invoice's picks live in one).
const char* const kSqliteCatalog =
    "SELECT m.name, p.name, p.type FROM sqlite_schema m, pragma_table_info(m.name, 'main') p "
    "WHERE m.type IN ('table', 'view') UNION ALL "
    "SELECT m.name, p.name, p.type FROM sqlite_temp_schema m, pragma_table_info(m.name, 'temp') p "
    "WHERE m.type IN ('table', 'view')";

// Tables of the search path's schemas (public, the session's temporary one)
// are also known by their bare name.
const char* const kPostgresCatalog =
    "SELECT CASE WHEN n.nspname = 'public' OR n.oid = pg_my_temp_schema() THEN c.relname "
    "ELSE n.nspname || '.' || c.relname END, a.attname, format_type(a.atttypid, a.atttypmod) "
    "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
    "WHERE a.attnum > 0 AND NOT a.attisdropped AND c.relkind IN ('r', 'v', 'm', 'f', 'p') "
    "AND n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg_toast%' "
    "AND (n.nspname NOT LIKE 'pg_temp%' OR n.oid = pg_my_temp_schema())";

}  // namespace

std::shared_ptr<const Catalog> readCatalog(DriverConnection& connection)
{
    auto catalog = std::make_shared<Catalog>();
    auto statement = connection.prepare(connection.dialect() == Dialect::SQLite ? kSqliteCatalog : kPostgresCatalog);
    statement->execute({}, {});
    std::string contents;
    while (statement->fetch()) {
        std::string table = statement->value(0).toString().toStdString();
        if (connection.dialect() == Dialect::SQLite)
            table = asciiLower(table);  // SQLite's names ignore case
        const std::string column = statement->value(1).toString().toStdString();
        const std::string declared = statement->value(2).toString().toStdString();
        catalog->tables[table][asciiUpper(column)] = typeOfDeclared(declared);
        // A width of 0 is not stored, so a column absent from charWidths has no fixed width.
        if (const int width = charWidthOfDeclared(declared))
            catalog->charWidths[table][asciiUpper(column)] = width;
    }
    // The maps iterate in key order, so the text does not depend on the order the rows arrived in.
    // A table orders with one numeric column ID adds "orders(ID 1,)".
    for (const auto& [table, columns] : catalog->tables) {
        contents += table + '(';
        for (const auto& [column, type] : columns)
            contents += column + ' ' + std::to_string(static_cast<int>(type)) + ',';
        contents += ')';
    }
    // Going from CHAR(4) to CHAR(6) leaves the value type at Text; only this part makes the
    // version differ.
    for (const auto& [table, columns] : catalog->charWidths) {
        contents += table + '[';
        for (const auto& [column, width] : columns)
            contents += column + ' ' + std::to_string(width) + ',';
        contents += ']';
    }
    // std::hash promises equal results only within one run of the program, so versions should not
    // be compared across runs. The length is a second check beside the hash.
    catalog->version = std::to_string(std::hash<std::string>{}(contents)) + ":" + std::to_string(contents.size());
    return catalog;
}

}  // namespace tavro::db::sql
