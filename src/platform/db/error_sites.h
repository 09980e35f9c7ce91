#pragma once
// Where in the Oracle text an error the target raised while running a
// translation can come from: "SQRT at offset 7", several joined by " or ";
// empty when nothing the translation added explains it.
#include <string>
#include <vector>

#include "platform/db/error.h"
#include "platform/db/sql/ast.h"

namespace tavro::db {

// The server's SQLSTATE decides where it has one, so a server speaking
// another language is read alike; otherwise the message's own words (SQLite
// speaks English, and the Oracle functions of both engines name themselves).
std::string errorSites(const DatabaseError& error, const std::vector<sql::RuntimeSite>& sites);

}  // namespace tavro::db
