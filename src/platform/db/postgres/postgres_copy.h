#pragma once
// Bulk loading through COPY ... FROM STDIN in text format. Rows gather in
// memory and go to the server a few megabytes at a time, each batch one COPY,
// so writers of several tables can take turns on one connection.
#include <memory>
#include <string>
#include <vector>

#include "platform/db/bulk_writer.h"

namespace tavro::db::postgres {

struct PostgresHandle;

class PostgresCopyWriter : public DriverBulkWriter {
public:
    PostgresCopyWriter(std::shared_ptr<PostgresHandle> handle, const std::string& table,
                       const std::vector<std::string>& columns, std::vector<FieldType> types);

    void add(const std::vector<QVariant>& values) override;
    void finish() override;

private:
    void send();

    std::shared_ptr<PostgresHandle> handle_;
    std::string table_;
    std::string copy_;
    std::vector<FieldType> types_;
    std::string buffer_;
};

// One value as COPY's text format writes it (\N for null and for '').
void appendCopyValue(std::string& out, const QVariant& value, FieldType type);

}  // namespace tavro::db::postgres
