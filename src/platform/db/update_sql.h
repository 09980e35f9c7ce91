#pragma once
// The update object of a query with cached updates: one statement per kind of
// change. `:FIELD` takes the new value of the field, `:OLD_FIELD` the value the
// row had when fetched. An empty statement means that kind is not written.
#include <QStringList>

namespace tavro::db {

class UpdateSql {
public:
    QStringList& modifySql() { return modifySql_; }
    QStringList& insertSql() { return insertSql_; }
    QStringList& deleteSql() { return deleteSql_; }
    const QStringList& modifySql() const { return modifySql_; }
    const QStringList& insertSql() const { return insertSql_; }
    const QStringList& deleteSql() const { return deleteSql_; }

private:
    QStringList modifySql_;
    QStringList insertSql_;
    QStringList deleteSql_;
};

}  // namespace tavro::db
