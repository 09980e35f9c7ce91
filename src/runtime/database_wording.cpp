/*
 * Runs a stored statement with the message as its only parameter and returns one column of the
 * answer; any exception on the way gives back the input.
 */
#include "runtime/database_wording.h"

#include "platform/db/embedded_statement.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

namespace tavro::runtime {

QString databaseWording(const QString& message)
{
    try {
        db::Query q;
        q.setSql(db::embeddedStatement(QStringLiteral("runtime/mensagem_erro")));
        q.paramByName(QStringLiteral("1")).setText(message);
        q.open();
        return q.fieldByName(QStringLiteral("mensagem")).asString();
    } catch (...) {
        return message;
    }
}

}  // namespace tavro::runtime
