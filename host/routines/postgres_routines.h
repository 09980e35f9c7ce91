#pragma once
// The host's stored routines for a PostgreSQL database, as PL/pgSQL functions
// created with the schema. Names follow the engine layer's mapping:
// schema.package.routine becomes schema.package__routine. Procedures are
// functions returning void.
//
// What an Oracle session keeps in package variables lives in settings of the
// server session (set_config(..., false)): the current company, the user's
// rights, the enabled role. Note that, unlike package variables, a setting
// made inside a transaction that is rolled back is undone with it.
#include <string>
#include <vector>

namespace tavro::db {
class DriverConnection;
}

namespace tavro::host::routines {

// CREATE OR REPLACE FUNCTION ... for every routine, and the table that keeps
// the role password (salted hash only). Needs the host's tables.
std::vector<std::string> postgresCreateRoutines();

// Stores the role password as a salted SHA-256 hash: the password of
// environment TAVRO_ROLE_PASSWORD, else the default of the SQLite routines.
std::vector<std::string> postgresStoreRolePassword();

// Runs both on a connection to the host database.
void installPostgresRoutines(tavro::db::DriverConnection& driver);

}  // namespace tavro::host::routines
