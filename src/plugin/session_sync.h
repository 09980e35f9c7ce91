#pragma once
// Joining the host's database session: adopt the handle the host hands over,
// take the connection parameters it left in tavro.tavro_session (and consume
// them), switch to its language.
#include <QString>

#include "platform/db/session.h"

namespace tavro::db {
class Connection;
}

namespace tavro::runtime {
class TDataModule_Library;
}

namespace tavro::plugin {

// The host's "*BDE*" rows of tavro.tavro_session as name=value lines, each
// followed by CR LF, in N_VALUE order; the rows are deleted afterwards.
QString LeParametrosSessao(db::Session& session = db::Session::defaultSession());

// The whole hand-over on the data module: closes what runs on Database1,
// adopts the handle, reads the parameters, replaces Database1's list and sets
// the language. A handle of another session propagates the engine's error and
// leaves Database1 detached.
void syncSession(runtime::TDataModule_Library& dataModule, db::Connection* handle);

// "LANGUAGE" as a language number; 1 when missing or not a whole number.
int languageOf(const QString& value);

}  // namespace tavro::plugin
