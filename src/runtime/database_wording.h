#pragma once
// The database's words for an error, as the user reads them.
#include <QString>

namespace tavro::runtime {

// The database's wording of an error message for the user
// (tavro.pkg_erro.mensagem_erro); the message itself when the database
// cannot word it. What the error dialog shows, for any window that reports
// a database's refusal in a message of its own.
QString databaseWording(const QString& message);

}  // namespace tavro::runtime
