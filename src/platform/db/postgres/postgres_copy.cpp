/*
 * Turns rows of values into COPY text and loads them into one table in batches. Each added row
 * becomes a line of tab-separated fields in a shared buffer, which is sent as a complete COPY once
 * it is large enough. finish() sends what remains, so a caller must end with it or lose the last
 * rows. Errors from a batch therefore surface in whichever add() or finish() call happened to send
 * it.
 */
#include "platform/db/postgres/postgres_copy.h"

#include <libpq-fe.h>

#include <QByteArray>
#include <QDateTime>
#include <charconv>
#include <cstdio>

#include "platform/db/error.h"
#include "platform/db/null_value.h"
#include "platform/db/postgres/postgres_handle.h"

namespace tavro::db::postgres {

namespace {

// 4 MiB, tested after a whole row is in, so a batch can exceed it by part of a row but never
// splits one.
constexpr size_t kBatchBytes = 4 << 20;

// to_chars gives the shortest text that reads back as the same double, whatever the locale: 0.1 is
// written as 0.1.
void appendNumber(std::string& out, double value)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, r.ptr);
}

// Fills from the right so that short values get leading zeros: 7 at width 2 becomes 07. The width
// must not exceed the 16-byte buffer.
void appendDigits(std::string& out, int value, int width)
{
    char buffer[16];
    for (int i = width - 1; i >= 0; --i, value /= 10)
        buffer[i] = static_cast<char>('0' + value % 10);
    out.append(buffer, static_cast<size_t>(width));
}

void appendDateTime(std::string& out, const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    appendDigits(out, d.year(), 4);
    out += '-';
    appendDigits(out, d.month(), 2);
    out += '-';
    appendDigits(out, d.day(), 2);
    out += ' ';
    appendDigits(out, t.hour(), 2);
    out += ':';
    appendDigits(out, t.minute(), 2);
    out += ':';
    appendDigits(out, t.second(), 2);
    out += '.';
    appendDigits(out, t.msec(), 3);
}

// Tab and newline separate fields and rows, and a backslash starts an escape, so none may appear
// raw in a value. Going byte by byte is enough, since no byte of a multi-byte UTF-8 character
// equals one of these.
void appendText(std::string& out, const QByteArray& utf8)
{
    for (char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

}  // namespace

void appendCopyValue(std::string& out, const QVariant& value, FieldType type)
{
    if (isNullValue(value)) {
        out += "\\N";
        return;
    }
    // The value itself decides when the column has no declared type; nulls have already left
    // above.
    if (type == FieldType::Unknown)
        type = fieldTypeOf(value);
    switch (type) {
    case FieldType::Float:
        appendNumber(out, value.toDouble());
        return;
    case FieldType::DateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid()) {
            out += "\\N";
            return;
        }
        appendDateTime(out, dt);
        return;
    }
    case FieldType::Blob: {
        // bytea's hex form; its backslash doubled for COPY.
        out += "\\\\x";
        // The bytes 01 FF go out as two backslashes and x01ff; COPY reduces the pair to one and
        // bytea then reads the hex.
        out += value.toByteArray().toHex().toStdString();
        return;
    }
    case FieldType::Text:
    case FieldType::Unknown:
        appendText(out, value.toString().toUtf8());
        return;
    }
}

PostgresCopyWriter::PostgresCopyWriter(std::shared_ptr<PostgresHandle> handle, const std::string& table,
                                       const std::vector<std::string>& columns, std::vector<FieldType> types)
    : handle_(std::move(handle)), table_(table), types_(std::move(types))
{
    std::string names;
    for (size_t i = 0; i < columns.size(); ++i)
        names += (i ? ", " : "") + columns[i];
    copy_ = "COPY " + table + " (" + names + ") FROM STDIN";
    // Compares the member, as the parameter has been moved from by now.
    if (columns.size() != types_.size())
        throw DatabaseError(ErrorCategory::Parameter, "COPY " + table + ": a type for every column is needed");
}

void PostgresCopyWriter::add(const std::vector<QVariant>& values)
{
    // Checked before the buffer is touched, so a refused row leaves no partial line behind.
    if (values.size() != types_.size())
        throw DatabaseError(ErrorCategory::Parameter, table_ + ": " + std::to_string(values.size()) + " values for " +
                                                          std::to_string(types_.size()) + " columns");
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            buffer_ += '\t';
        appendCopyValue(buffer_, values[i], types_[i]);
    }
    buffer_ += '\n';
    if (buffer_.size() >= kBatchBytes)
        send();
}

void PostgresCopyWriter::finish()
{
    send();
}

void PostgresCopyWriter::send()
{
    if (buffer_.empty())
        return;
    // use() first takes in any result still streaming, which would otherwise block the new
    // command.
    PGconn* conn = handle_->use();
    const std::string context = "Cannot load rows into " + table_;
    PGresult* start = PQexec(conn, copy_.c_str());
    if (!start || PQresultStatus(start) != PGRES_COPY_IN) {
        DatabaseError e = handle_->error(start, context);
        PQclear(start);
        throw e;
    }
    PQclear(start);
    const bool sent = PQputCopyData(conn, buffer_.data(), static_cast<int>(buffer_.size())) == 1;
    // Passing a text instead of null makes the server fail the COPY, so a partly sent batch is not
    // kept.
    PQputCopyEnd(conn, sent ? nullptr : "the client could not send the rows");
    buffer_.clear();
    // The outcome, then whatever else the server has to say until it is done.
    PGresult* result = PQgetResult(conn);
    const bool ok = result && PQresultStatus(result) == PGRES_COMMAND_OK;
    // The error is held back until all results are read; thrown earlier, it would leave the
    // connection busy for the next statement.
    std::unique_ptr<DatabaseError> failure;
    if (!ok)
        failure = std::make_unique<DatabaseError>(handle_->error(result, context));
    PQclear(result);
    while (PGresult* more = PQgetResult(conn))
        PQclear(more);
    if (failure)
        throw *failure;
}

}  // namespace tavro::db::postgres
