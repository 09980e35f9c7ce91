#pragma once
// Creates the host's tables on an open connection, in the connection's dialect.
#include <QString>

namespace tavro::db {
class Connection;
}

namespace tavro::host::schema {

enum class Indexes { Now, Later };

// Creates every persistent table (and, unless told Later, the indexes); safe
// to run on a database that has them already.
void createHostSchema(tavro::db::Connection& connection, Indexes indexes = Indexes::Now);
// The indexes alone, after a bulk load.
void createHostIndexes(tavro::db::Connection& connection);

// A host database is complete once it carries our mark, written as the last
// step of building it (createHostSchema with its indexes, or the demo builder
// after its rows): SQLite keeps it in the file header's application id, a
// PostgreSQL database as the comment of schema tavro. A build cut short, or a
// file that is not ours, has no mark.
void markHostDatabaseComplete(tavro::db::Connection& connection);
bool isCompleteHostDatabase(tavro::db::Connection& connection);
// The mark as an SQLite file header holds it (bytes 68-71, the application id).
bool isHostApplicationId(unsigned int applicationId);
// Throws DatabaseError (State) naming `name` and the problem when the mark is missing.
void requireCompleteHostDatabase(tavro::db::Connection& connection, const QString& name);

}  // namespace tavro::host::schema
