#pragma once
// What every connection to the host database gets before anyone uses it: the
// stored routines and the connection-private tables (session parameters and
// the invoice selection), so two host processes on one database never see
// each other's rows.
#include <QString>

namespace tavro::db {
class Connection;
class Database;
class Session;
}  // namespace tavro::db

namespace tavro::host::routines {

// The connection setup hook itself.
void setUpConnection(tavro::db::Connection& connection);

// Adds setUpConnection to the session's hooks; call once per session. Pins
// the process's local time zone first (pinLocalTimeZone).
void installConnectionSetup(tavro::db::Session& session);

// Every local date-time the drivers build asks the C library for the time
// zone, and with TZ unset glibc reads /etc/localtime again each time: about
// ten times the cost of the conversion, paid per date of every row fetched.
// Naming the system's zone file in TZ keeps the same zone and reads it once;
// a change of the machine's zone is then seen from the next start on. The
// process's environment is the host's to set, not the library's.
void pinLocalTimeZone();

// The name the host's database component goes by in its session (the
// plug-in's is "Data_Base").
inline const QString kHostDatabase = QStringLiteral("Host_Data");

// Opens `database` on the host database at `path` (an SQLite file or a
// postgresql:// URI) and refuses one without the completion mark, closing it
// again. Throws DatabaseError; its message never shows a password.
void openHostDatabase(tavro::db::Database& database, const QString& path);

}  // namespace tavro::host::routines
