#pragma once
// A report cursor over a query of the engine layer. The query is opened by its
// owner; the cursor moves it and reads its fields, their display formats
// included.
#include "platform/report/data_cursor.h"

namespace tavro::db {
class Query;
}

namespace tavro::report {

class QueryCursor : public DataCursor {
public:
    explicit QueryCursor(db::Query& query) : query_(query) {}

    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& field) const override;
    QString displayFormat(const QString& field) const override;

private:
    db::Query& query_;
};

}  // namespace tavro::report
