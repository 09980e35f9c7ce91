#pragma once
// The user-facing wording of a raw database error, as the host's error package
// gives it: known engine errors become a sentence in Portuguese, an application
// error raised by a routine keeps its own text, anything else stays as it is.
#include <QString>

namespace tavro::host::routines {

QString errorWording(const QString& rawMessage);
// An engine's name of a table ("tavro_mat__nota_saida", "tavro_mat.nota_saida")
// as the statements write it: TAVRO_MAT.NOTA_SAIDA.
QString objectName(const QString& engineName);

}  // namespace tavro::host::routines
