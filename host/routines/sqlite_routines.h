#pragma once
// The host's stored routines for an SQLite database, as SQL functions of one
// connection. Each connection keeps its own session state (current company,
// rights, pending accounting inconsistencies), as a database session would.
//
// Names follow the engine layer's mapping: schema.package.routine becomes
// schema__package__routine, schema.routine becomes schema__routine. Procedures
// are functions returning null.
struct sqlite3;

namespace tavro::host::routines {

// How the routines run their look-ups (ICMS, nature of operation, ...): on
// statements prepared once per connection and kept, or prepared on every
// call (only to measure what keeping them saves).
enum class LookupStatements { Kept, PreparedPerCall };

// Registers every routine on the connection. Throws std::runtime_error when
// SQLite refuses a registration. Kept statements are finalized when the
// connection closes through the engine layer; a caller that opened `db`
// itself finalizes every statement (sqlite3_next_stmt) before closing it.
void installSqliteRoutines(sqlite3* db, LookupStatements lookups = LookupStatements::Kept);

// Default password of the TAVRO_USER role when the installation sets none
// (environment TAVRO_ROLE_PASSWORD).
inline constexpr const char* kDefaultRolePassword = "tavro";

}  // namespace tavro::host::routines
