#pragma once
// Statements live once, as <name>.sql in statements/ of the unit that owns
// them; the build embeds each unit's folder as Qt resources (tavro_statements
// in cmake/TavroModule.cmake) and code reads them here.
#include <QString>

namespace tavro::db {

// The text of "<unit>/<name>", e.g. "plugin/sessao_apaga"; throws
// DatabaseError (NoData) when no such statement was embedded.
QString embeddedStatement(const QString& unitAndName);

}  // namespace tavro::db
