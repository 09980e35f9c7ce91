#pragma once
// What every connection to the host database gets before anyone uses it: the
// stored routines and the connection-private tables (session parameters and
// the invoice selection), so two host processes on one database never see
// each other's rows.
namespace tavro::db {
class Connection;
class Session;
}  // namespace tavro::db

namespace tavro::host::routines {

// The connection setup hook itself.
void setUpConnection(tavro::db::Connection& connection);

// Adds setUpConnection to the session's hooks; call once per session.
void installConnectionSetup(tavro::db::Session& session);

}  // namespace tavro::host::routines
