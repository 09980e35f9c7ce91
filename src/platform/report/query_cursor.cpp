/*
 * Passes row movement and field reads straight to a query held by reference, so the query must
 * outlive the cursor, and moving the cursor moves the query's own position.
 */
#include "platform/report/query_cursor.h"

#include "platform/db/field.h"
#include "platform/db/query.h"

namespace tavro::report {

void QueryCursor::first()
{
    if (query_.active())
        query_.first();
}

void QueryCursor::next()
{
    query_.next();
}

bool QueryCursor::eof() const
{
    // A closed query reads as empty.
    return !query_.active() || query_.isEmpty() || query_.eof();
}

QVariant QueryCursor::value(const QString& field) const
{
    return query_.fieldByName(field).value();
}

QString QueryCursor::displayFormat(const QString& field) const
{
    // An unknown field gives an empty format, not an error.
    const db::Field* f = query_.findField(field);
    return f ? f->displayFormat : QString();
}

}  // namespace tavro::report
