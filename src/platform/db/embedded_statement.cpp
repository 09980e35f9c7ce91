/*
 * Reads a statement from the Qt resources, "plugin/sessao_apaga" from
 * ":/statements/plugin/sessao_apaga.sql", and decodes it as UTF-8 on each call, without a cache.
 */
#include "platform/db/embedded_statement.h"

#include <QFile>

#include "platform/db/error.h"

namespace tavro::db {

QString embeddedStatement(const QString& unitAndName)
{
    QFile file(QStringLiteral(":/statements/") + unitAndName + QStringLiteral(".sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(ErrorCategory::NoData, "no embedded statement " + unitAndName.toStdString());
    return QString::fromUtf8(file.readAll());
}

}  // namespace tavro::db
