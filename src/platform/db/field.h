#pragma once
// One column of an open query, read and written through the query's current
// row. Fields stay valid for the life of their query; a field whose column is
// gone after a reopen reads as null.
#include <QDateTime>
#include <QString>
#include <QVariant>

#include "platform/db/value.h"

namespace tavro::db {

class Query;

class Field {
public:
    Field(Query& query, QString name);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    const QString& name() const { return name_; }
    FieldType type() const { return type_; }
    Query& query() const { return query_; }

    // The value in the current row (in the edit buffer while editing).
    QVariant value() const;
    bool isNull() const { return !value().isValid(); }
    // Null reads as "" for text, 0 for numbers.
    QString asString() const;
    double asFloat() const;
    long long asInteger() const;
    // Null reads as an invalid QDateTime.
    QDateTime asDateTime() const;

    // The value the row had when fetched (null for an inserted row).
    QVariant oldValue() const;
    // The value as it stands now, edits included.
    QVariant newValue() const { return value(); }

    // Only while the query is in edit or insert state (DatabaseError State).
    void setValue(const QVariant& value);

    // How the UI shows the value; the engine layer only keeps it.
    QString displayFormat;

private:
    friend class Query;
    Query& query_;
    QString name_;
    FieldType type_ = FieldType::Unknown;
    int column_ = -1;  // -1 while the query is closed or lacks the column
};

}  // namespace tavro::db
