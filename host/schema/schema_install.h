#pragma once
// Creates the host's tables on an open connection, in the connection's dialect.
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

}  // namespace tavro::host::schema
