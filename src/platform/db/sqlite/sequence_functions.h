#pragma once
// Oracle's sequences on SQLite, as the translator calls them: each is a row of
// ora_sequences (name, next_value, increment), made by CREATE SEQUENCE.
struct sqlite3;

namespace tavro::db::sqlite {

// Registers on db ora_nextval(name, shown), which advances the sequence and
// remembers the value for this connection, ora_currval(name, shown), which
// gives that value (an error before the first NEXTVAL, as Oracle's
// ORA-08002), and ora_sequence_exists(shown), the error of a CREATE SEQUENCE
// whose name is taken. `shown` is the name as messages give it. Throws
// DatabaseError(Connection) if SQLite refuses a registration.
void registerSequenceFunctions(sqlite3* db);

}  // namespace tavro::db::sqlite
