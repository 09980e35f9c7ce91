/*
 * Stores the picked invoice keys through two queries on the same named database, the delete first
 * so that it cannot remove the new rows; an empty list just clears the selection.
 */
#include "host/mirror_window/mirror_host.h"

#include "platform/db/query.h"

namespace tavro::host::mirror {

void writePickedInvoices(const QString& databaseName, const std::vector<double>& keys)
{
    tavro::db::Query clear(databaseName);
    clear.setSql(QStringLiteral("DELETE FROM TAVRO.CLAUSULA_IN WHERE CHAVE = 1"));
    clear.execSql();
    tavro::db::Query insert(databaseName);
    insert.setSql(QStringLiteral("INSERT INTO TAVRO.CLAUSULA_IN (NUMERO, CHAVE) VALUES (:NUMERO, 1)"));
    // The statement is set once and only NUMERO changes per pass; repeated keys are inserted
    // again, not merged.
    for (double key : keys) {
        insert.paramByName(QStringLiteral("NUMERO")).setFloat(key);
        insert.execSql();
    }
}

}  // namespace tavro::host::mirror
