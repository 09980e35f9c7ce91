#pragma once
// The host database, described once. Both engines get their DDL printed from
// this one description, so a column added here exists everywhere.
#include <string>
#include <string_view>
#include <vector>

namespace tavro::host::schema {

enum class ColumnType {
    Key,     // whole-number identifier (rowid alias on SQLite when sole primary key)
    Number,  // NUMBER: amounts, rates, quantities, flags
    Text,    // VARCHAR2
    Date,    // DATE, always with its time of day
    Blob     // BLOB (the company logo)
};

struct Column {
    std::string name;  // upper case, as the statements name it
    ColumnType type = ColumnType::Number;
    int length = 0;  // Text: maximum characters; Number: precision (0 = free)
    int scale = 0;   // Number: decimals
    bool primaryKey = false;
};

struct Index {
    std::vector<std::string> columns;
};

struct Table {
    std::string schema;  // TAVRO, TAVRO_FIS, TAVRO_VEN, TAVRO_MAT, TAVRO_FIN, TAVRO_RH
    std::string name;
    std::vector<Column> columns;
    std::vector<Index> indexes;
    // Private to each connection: created on every connection, never in the file.
    bool connectionPrivate = false;

    const Column* column(std::string_view columnName) const;
    std::vector<std::string> primaryKey() const;
};

// The SQLite file header's application id ("Tavr") of a complete host database.
inline constexpr long long kSqliteApplicationId = 0x54617672;

// Every table of the host, in an order where referenced tables come first.
const std::vector<Table>& hostTables();
const Table& hostTable(std::string_view schema, std::string_view name);

// SQLite has no schemas: TAVRO_MAT.NOTA_SAIDA lives as tavro_mat__nota_saida.
std::string sqliteTableName(std::string_view schema, std::string_view name);
std::string sqliteTableName(const Table& table);
// PostgreSQL keeps real schemas: tavro_mat.nota_saida.
std::string postgresTableName(const Table& table);

// DDL of the persistent tables (connection-private ones excluded). Indexes come
// separately so a bulk load can create them after the rows are in.
std::vector<std::string> sqliteCreateTables();
std::vector<std::string> sqliteCreateIndexes();
// CREATE TEMP TABLE IF NOT EXISTS ... for the connection-private tables.
std::vector<std::string> sqliteCreateConnectionTables();

std::vector<std::string> postgresCreateSchemas();
std::vector<std::string> postgresCreateTables();
std::vector<std::string> postgresCreateIndexes();
// On PostgreSQL the private tables are temporary tables too, but they must
// carry the schema-qualified name the statements use; see the printer.
std::vector<std::string> postgresCreateConnectionTables();

}  // namespace tavro::host::schema
