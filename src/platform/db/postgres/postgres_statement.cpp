#include "platform/db/postgres/postgres_statement.h"

#include <libpq-fe.h>

#include <QByteArray>
#include <QDateTime>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>

#include "platform/db/error.h"
#include "platform/db/null_value.h"
#include "platform/db/postgres/postgres_handle.h"
#include "platform/db/sql/lexer.h"

namespace tavro::db::postgres {

namespace {

// Type oids of the server catalogue (pg_type), stable across versions.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700;

// Text goes untyped at first, so the server reads it as the type its place
// asks for (a key column compared with a text parameter, as Oracle would
// convert it). When the server cannot settle a type that way, the statement
// is sent again with the untyped parameters typed by the next rule.
enum class Untyped { Deduced, AsText, NullAsNumber, NullAsTimestamp };
constexpr Untyped kUntypedRules[] = {Untyped::Deduced, Untyped::AsText, Untyped::NullAsNumber,
                                     Untyped::NullAsTimestamp};

Oid untypedOid(Untyped rule, bool null)
{
    switch (rule) {
    case Untyped::Deduced:
        return 0;
    case Untyped::AsText:
        return kText;
    case Untyped::NullAsNumber:
        return null ? kNumeric : 0;
    case Untyped::NullAsTimestamp:
        return null ? kTimestamp : 0;
    }
    return 0;
}

// Errors that say the server settled an untyped parameter on a type that
// does not fit (or none at all).
bool isTypeResolutionError(const char* state)
{
    if (!state)
        return false;
    for (const char* code : {"42P18", "42P08", "42725", "42883", "42804"})
        if (std::strcmp(state, code) == 0)
            return true;
    return false;
}

Oid oidOf(FieldType type, Untyped rule, bool null)
{
    switch (type) {
    case FieldType::Float:
        return kNumeric;
    case FieldType::Text:
        return untypedOid(rule, null);
    case FieldType::DateTime:
        return kTimestamp;
    case FieldType::Blob:
        return kBytea;
    case FieldType::Unknown:
        return untypedOid(rule, null);
    }
    return 0;
}

// Shortest text that reads back as the same double ("0.1", not 0.1000000000000000055).
std::string numberText(double value)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

// A number for the server's numeric, exactly as bound: an integer in full, a
// decimal text digit for digit, a double by its shortest text.
std::string exactNumberText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
        return std::to_string(value.toLongLong());
    case QMetaType::QString:
        if (isDecimalText(value.toString()))
            return value.toString().toStdString();
        break;
    default:
        break;
    }
    return numberText(value.toDouble());
}

// The server's text of a number as std::from_chars reads it (the nearest
// double), without its cost for the usual forms: an optional sign, at most 15
// digits and a decimal point. Such a text is m / 10^k with m and 10^k both
// exact doubles, and one division rounds to the nearest, as from_chars does.
// False for anything else (exponents, longer digit strings, infinity).
// `text` ends in a zero byte, as libpq keeps every value.
[[gnu::always_inline]] inline bool readPlainNumber(const char* text, double& out)
{
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr long kMaxDigits = 15;  // below 2^53: every such mantissa is an exact double
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    const char* first = p;
    // More digits than kMaxDigits may wrap the mantissa; such a text is
    // refused below, whatever the mantissa came to.
    std::uint64_t mantissa = 0;
    for (; static_cast<unsigned char>(*p - '0') < 10; ++p)
        mantissa = mantissa * 10 + static_cast<unsigned char>(*p - '0');
    long count = p - first;
    long decimals = 0;
    if (*p == '.') {
        const char* fraction = ++p;
        for (; static_cast<unsigned char>(*p - '0') < 10; ++p)
            mantissa = mantissa * 10 + static_cast<unsigned char>(*p - '0');
        decimals = p - fraction;
        count += decimals;
    }
    if (*p != '\0' || count == 0 || count > kMaxDigits)
        return false;
    const double value = static_cast<double>(mantissa) / kPowersOfTen[decimals];
    out = negative ? -value : value;
    return true;
}

int digits(const char* p, int count)
{
    int v = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// "YYYY-MM-DD[ HH:MM:SS[.ffffff]][+zz]" as the server prints it with DateStyle ISO.
// The wall-clock value is taken as it stands.
QDateTime parseTimestamp(const char* text, int length)
{
    if (length < 10 || text[4] != '-' || text[7] != '-')
        return {};
    const QDate date(digits(text, 4), digits(text + 5, 2), digits(text + 8, 2));
    if (!date.isValid())
        return {};
    if (length < 19 || text[10] != ' ')
        return localDateTime(date, QTime(0, 0));
    int ms = 0;
    if (length > 20 && text[19] == '.') {
        int scale = 100;
        for (int i = 20; i < length && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
            ms += (text[i] - '0') * scale;
    }
    const QTime time(digits(text + 11, 2), digits(text + 14, 2), digits(text + 17, 2), ms);
    return localDateTime(date, time.isValid() ? time : QTime(0, 0));
}

// The text with every placeholder $N whose parameter is in `nulls` replaced
// by a plain NULL, which the server types from its place as Oracle does;
// quoted texts, quoted names and comments are left alone.
std::string inlineNulls(const std::string& sql, const std::vector<bool>& nulls)
{
    std::string out;
    out.reserve(sql.size());
    for (const sql::Lexeme& l : sql::lexAll(sql)) {
        const std::string_view piece(sql.data() + l.begin, l.end - l.begin);
        size_t number = 0;
        if (l.kind == sql::LexemeKind::DollarWord && piece.size() > 1 && piece[0] == '$' &&
            std::all_of(piece.begin() + 1, piece.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            for (char c : piece.substr(1))
                number = std::min<size_t>(number * 10 + size_t(c - '0'), nulls.size() + 1);
        }
        if (number >= 1 && number <= nulls.size() && nulls[number - 1])
            out += "NULL";
        else
            out.append(piece);
    }
    return out;
}

}  // namespace

PostgresResult::PostgresResult(PGresult* result)
    : result_(result), rows_(PQresultStatus(result) == PGRES_TUPLES_OK ? PQntuples(result) : 0)
{
    const int n = PQnfields(result_);
    columns_.resize(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        Column& column = columns_[static_cast<size_t>(c)];
        column.repeated = RepeatedValues(rows_);
        const Oid oid = PQftype(result_, c);
        column.kind = kindOfOid(oid);
        column.type = typeOfKind(column.kind);
        // The server folds unquoted names to lower case where Oracle folds them
        // to upper case; a name with capitals was quoted and stays as it is.
        const QString name = QString::fromUtf8(PQfname(result_, c));
        column.name = name == name.toLower() ? name.toUpper() : name;
    }
}

PostgresResult::Column::Kind PostgresResult::kindOfOid(unsigned int oid)
{
    switch (oid) {
    case kBool:
        return Column::Kind::Bool;
    case kInt8:
    case kInt2:
    case kInt4:
    case kOid:
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return Column::Kind::Number;
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        return Column::Kind::DateTime;
    case kBytea:
        return Column::Kind::Bytea;
    default:
        return Column::Kind::Text;
    }
}

FieldType PostgresResult::typeOfKind(Column::Kind kind)
{
    switch (kind) {
    case Column::Kind::Number:
    case Column::Kind::Bool:
        return FieldType::Float;
    case Column::Kind::DateTime:
        return FieldType::DateTime;
    case Column::Kind::Bytea:
        return FieldType::Blob;
    case Column::Kind::Text:
        break;
    }
    return FieldType::Text;
}

PostgresResult::~PostgresResult()
{
    PQclear(result_);
}

// Inline: the rows handed out read every value through here. Numbers and
// texts are made here; the rarer kinds out of line, so this stays small.
inline QVariant PostgresResult::value(int row, int column) const
{
    return convert(column, PQgetvalue(result_, row, column));
}

inline QVariant PostgresResult::convert(int column, const char* text) const
{
    // Null and the empty text (which is null) both have no characters; no
    // other value of any type is empty in the server's text form. Every value
    // ends in a zero byte (the text form holds none inside), so one call to
    // the library gives both.
    if (*text == '\0')
        return {};
    const Column& c = columns_[static_cast<size_t>(column)];
    if (c.kind == Column::Kind::Number) {
        double d;
        if (readPlainNumber(text, d))
            return QVariant(d);
    } else if (c.kind == Column::Kind::Text) {
        return c.repeated.value(std::string_view(text), [](std::string_view bytes) {
            return QVariant(textFromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
        });
    }
    return otherValue(c, text);
}

QVariant PostgresResult::otherValue(const Column& c, const char* text)
{
    switch (c.kind) {
    case Column::Kind::Bool:
        return QVariant(text[0] == 't' ? 1.0 : 0.0);
    case Column::Kind::Number: {
        const char* begin = text;
        if (*begin == '+')
            ++begin;
        const size_t length = std::strlen(text);
        double d = 0;
        const auto r = std::from_chars(begin, text + length, d);
        if (r.ec == std::errc())
            return QVariant(d);
        // Infinity, -Infinity
        return QVariant(QString::fromLatin1(text, static_cast<qsizetype>(length)).toDouble());
    }
    case Column::Kind::Bytea: {
        size_t size = 0;
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        QByteArray bytes(reinterpret_cast<const char*>(raw), static_cast<qsizetype>(size));
        PQfreemem(raw);
        return QVariant(bytes);
    }
    case Column::Kind::DateTime:
        return c.repeated.value(std::string_view(text), [](std::string_view bytes) {
            const QDateTime dt = parseTimestamp(bytes.data(), static_cast<int>(bytes.size()));
            // infinity, BC dates
            return dt.isValid() ? QVariant(dt)
                                : QVariant(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
        });
    case Column::Kind::Text:
        break;
    }
    return QVariant(QString::fromUtf8(text));
}

namespace {

// The rows of a result from a given one on, as fetchAll hands them out.
class PostgresRows final : public DriverRows {
public:
    PostgresRows(std::shared_ptr<PostgresResult> result, int first) : result_(std::move(result)), first_(first) {}

    int rowCount() const override { return result_->rowCount() - first_; }
    int columnCount() const override { return result_->columnCount(); }
    QVariant value(int row, int column) const override
    {
        if (static_cast<unsigned>(row) >= static_cast<unsigned>(rowCount()) ||
            static_cast<unsigned>(column) >= static_cast<unsigned>(columnCount()))
            outOfRange(row, column);
        return result_->value(first_ + row, column);
    }

private:
    [[noreturn, gnu::cold, gnu::noinline]] static void outOfRange(int row, int column)
    {
        throw DatabaseError(ErrorCategory::NoData,
                            "No row " + std::to_string(row) + ", column " + std::to_string(column));
    }

    std::shared_ptr<PostgresResult> result_;
    int first_;
};

}  // namespace

// The rows of a result streamed row by row: each row's texts copied into
// blocks that never move (so rows can come while earlier ones are read),
// made into values when read as the first row's result says.
class PostgresStreamRows final : public DriverRows {
public:
    explicit PostgresStreamRows(std::shared_ptr<PostgresResult> first) : first_(std::move(first)) {}

    int rowCount() const override { return rows_; }
    int columnCount() const override { return first_->columnCount(); }
    QVariant value(int row, int column) const override
    {
        if (static_cast<unsigned>(row) >= static_cast<unsigned>(rows_) ||
            static_cast<unsigned>(column) >= static_cast<unsigned>(columnCount()))
            throw DatabaseError(ErrorCategory::NoData,
                                "No row " + std::to_string(row) + ", column " + std::to_string(column));
        return first_->convert(
            column,
            cells_[static_cast<size_t>(row) * static_cast<size_t>(columnCount()) + static_cast<size_t>(column)]);
    }

    // Copies the one row of a single-row result.
    void add(const PGresult* result)
    {
        const int columns = columnCount();
        for (int c = 0; c < columns; ++c) {
            const int length = PQgetlength(result, 0, c);
            cells_.push_back(length == 0 ? kEmpty : store(PQgetvalue(result, 0, c), static_cast<size_t>(length)));
        }
        ++rows_;
    }

private:
    static constexpr const char* kEmpty = "";
    static constexpr size_t kBlock = 64 * 1024;

    // The text and its zero byte where they will stay.
    const char* store(const char* text, size_t length)
    {
        if (length + 1 > room_) {
            const size_t block = std::max(kBlock, length + 1);
            blocks_.push_back(std::make_unique<char[]>(block));
            free_ = blocks_.back().get();
            room_ = block;
        }
        char* at = free_;
        std::memcpy(at, text, length);
        at[length] = '\0';
        free_ += length + 1;
        room_ -= length + 1;
        return at;
    }

    std::shared_ptr<PostgresResult> first_;  // the first row's result: names, types, conversions
    std::vector<const char*> cells_;         // row after row
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    size_t room_ = 0;
    int rows_ = 0;
};

PostgresStatement::PostgresStatement(std::shared_ptr<PostgresHandle> handle, std::string sql)
    : handle_(std::move(handle)), sql_(std::move(sql))
{}

PostgresStatement::~PostgresStatement()
{
    clearResult();
}

void PostgresStatement::clearResult()
{
    abandonStream();
    stream_.reset();
    firstCounted_ = false;
    takeError_ = nullptr;
    taken_.reset();
    result_.reset();
    row_ = -1;
    rowsAffected_ = 0;
}

PGresult* PostgresStatement::run(const std::vector<QVariant>& values, const std::vector<FieldType>& types,
                                 int untypedRule, bool* hasUntyped, bool stream)
{
    const Untyped rule = kUntypedRules[untypedRule];
    const size_t n = values.size();
    std::vector<Oid> oids(n);
    std::vector<std::string> texts(n);
    std::vector<QByteArray> blobs(n);
    std::vector<const char*> pointers(n, nullptr);
    std::vector<int> lengths(n, 0);
    std::vector<int> formats(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const QVariant& v = values[i];
        FieldType type = i < types.size() ? types[i] : FieldType::Unknown;
        const bool null = isNullValue(v);
        if (type == FieldType::Unknown && !null)
            type = fieldTypeOf(v);
        oids[i] = oidOf(type, rule, null);
        if (oids[i] == 0 || type == FieldType::Text || type == FieldType::Unknown)
            *hasUntyped = true;
        if (null)
            continue;
        switch (type) {
        case FieldType::Float:
            texts[i] = exactNumberText(v);
            break;
        case FieldType::DateTime:
            texts[i] = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toStdString();
            break;
        case FieldType::Blob:
            blobs[i] = v.toByteArray();
            pointers[i] = blobs[i].constData();
            lengths[i] = static_cast<int>(blobs[i].size());
            formats[i] = 1;
            continue;
        case FieldType::Text:
        case FieldType::Unknown:
            texts[i] = v.toString().toStdString();
            break;
        }
        pointers[i] = texts[i].c_str();
    }
    // A null bound without a type, or as text (which has none of its own
    // here), gives the server nothing to type it by; it goes into the text as
    // NULL, which the server types from its place. The unused parameter keeps
    // a type.
    std::vector<bool> untypedNulls(n, false);
    bool anyUntypedNull = false;
    for (size_t i = 0; i < n; ++i) {
        const bool null = isNullValue(values[i]);
        const FieldType type = i < types.size() ? types[i] : FieldType::Unknown;
        if (null && (type == FieldType::Unknown || type == FieldType::Text)) {
            untypedNulls[i] = anyUntypedNull = true;
            oids[i] = kText;
        }
    }
    const std::string inlined = anyUntypedNull ? inlineNulls(sql_, untypedNulls) : std::string();
    const char* text = anyUntypedNull ? inlined.c_str() : sql_.c_str();
    if (!stream)
        return PQexecParams(handle_->conn, text, static_cast<int>(n), oids.data(), pointers.data(), lengths.data(),
                            formats.data(), 0);
    if (!PQsendQueryParams(handle_->conn, text, static_cast<int>(n), oids.data(), pointers.data(), lengths.data(),
                           formats.data(), 0))
        return nullptr;
    PQsetSingleRowMode(handle_->conn);
    PGresult* first = PQgetResult(handle_->conn);
    if (first && PQresultStatus(first) == PGRES_SINGLE_TUPLE) {
        streaming_ = true;
        return first;
    }
    // No rows, or a failure: the result is complete; what follows is the end.
    while (PGresult* more = PQgetResult(handle_->conn))
        PQclear(more);
    return first;
}

void PostgresStatement::execute(const std::vector<QVariant>& values, const std::vector<FieldType>& types)
{
    clearResult();
    PGconn* conn = handle_->use();
    // Inside a transaction a failing statement must not spoil the work before
    // it: it runs under a savepoint of its own, as it would on other engines.
    const bool guarded = PQtransactionStatus(conn) == PQTRANS_INTRANS;
    // Streamed only outside a transaction: the savepoint's release would
    // have to wait for the last row.
    const bool stream = partRead_ && PQtransactionStatus(conn) == PQTRANS_IDLE;
    if (guarded)
        handle_->exec("SAVEPOINT tavro_statement", "Cannot run the statement");

    bool hasUntyped = false;
    PGresult* result = run(values, types, 0, &hasUntyped, stream);
    PGresult* first = nullptr;  // the error worth reporting if no rule helps
    for (int rule = 1;
         hasUntyped && rule < int(std::size(kUntypedRules)) && result && PQresultStatus(result) == PGRES_FATAL_ERROR &&
         isTypeResolutionError(PQresultErrorField(result, PG_DIAG_SQLSTATE));
         ++rule) {
        if (first)
            PQclear(result);
        else
            first = result;
        if (guarded)
            handle_->exec("ROLLBACK TO SAVEPOINT tavro_statement", "Cannot run the statement");
        result = run(values, types, rule, &hasUntyped, stream);
    }
    if (first) {
        if (result && PQresultStatus(result) == PGRES_FATAL_ERROR) {
            PQclear(result);
            result = first;
        } else {
            PQclear(first);
        }
    }
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY &&
        status != PGRES_SINGLE_TUPLE) {
        DatabaseError e = handle_->error(result, "Cannot run the statement");
        PQclear(result);
        if (guarded && PQstatus(conn) == CONNECTION_OK) {
            PGresult* undo = PQexec(conn, "ROLLBACK TO SAVEPOINT tavro_statement; RELEASE SAVEPOINT tavro_statement");
            PQclear(undo);
        }
        throw e;
    }
    if (guarded)
        handle_->exec("RELEASE SAVEPOINT tavro_statement", "Cannot run the statement");
    const char* affected = PQcmdTuples(result);
    // A query changes nothing, though the server counts the rows it returned.
    const bool query = std::strncmp(PQcmdStatus(result), "SELECT", 6) == 0;
    rowsAffected_ = !query && affected && *affected ? std::strtoll(affected, nullptr, 10) : 0;
    result_ = std::make_shared<PostgresResult>(result);
    if (status == PGRES_SINGLE_TUPLE) {
        rowsAffected_ = 0;
        stream_ = std::make_shared<PostgresStreamRows>(result_);
        stream_->add(result);
        handle_->pending.add(this);
    }
}

bool PostgresStatement::fetch()
{
    if (stream_) {
        if (takeError_) {
            const std::exception_ptr error = takeError_;
            takeError_ = nullptr;
            std::rethrow_exception(error);
        }
        if (row_ + 1 >= stream_->rowCount() && streaming_)
            streamMore(1);
        if (row_ + 1 >= stream_->rowCount()) {
            row_ = stream_->rowCount();
            return false;
        }
        ++row_;
        return true;
    }
    const int rows = result_ ? result_->rowCount() : 0;
    if (row_ + 1 >= rows) {
        row_ = rows;
        return false;
    }
    ++row_;
    return true;
}

bool PostgresStatement::streamMore(int limit)
{
    PGconn* conn = handle_->conn;
    for (int n = 0; n < limit; ++n) {
        PGresult* row = PQgetResult(conn);
        const ExecStatusType status = row ? PQresultStatus(row) : PGRES_TUPLES_OK;
        if (status == PGRES_SINGLE_TUPLE) {
            stream_->add(row);
            PQclear(row);
            continue;
        }
        // The end of the rows, or a failure on the way (the server gone, a
        // lock): the rows that came stay.
        streaming_ = false;
        handle_->pending.remove(this);
        std::unique_ptr<DatabaseError> failure;
        if (status != PGRES_TUPLES_OK)
            failure = std::make_unique<DatabaseError>(handle_->error(row, "Cannot read the rows"));
        PQclear(row);
        while (PGresult* more = PQgetResult(conn))
            PQclear(more);
        if (failure)
            throw *failure;
        return false;
    }
    return true;
}

void PostgresStatement::takeRest() noexcept
{
    try {
        streamMore(std::numeric_limits<int>::max());
    } catch (...) {
        takeError_ = std::current_exception();
    }
}

void PostgresStatement::abandonStream()
{
    if (!streaming_)
        return;
    streaming_ = false;
    handle_->pending.remove(this);
    PGconn* conn = handle_->conn;
    // The server need not compute rows nobody reads. A cancel that comes
    // once the statement has ended is ignored by the server.
    if (PGcancel* cancel = PQgetCancel(conn)) {
        char message[256];
        PQcancel(cancel, message, sizeof message);
        PQfreeCancel(cancel);
    }
    while (PGresult* more = PQgetResult(conn))
        PQclear(more);
}

std::unique_ptr<DriverRows> PostgresStatement::fetchAll()
{
    if (stream_) {
        if (takeError_) {
            const std::exception_ptr error = takeError_;
            takeError_ = nullptr;
            std::rethrow_exception(error);
        }
        if (streaming_)
            streamMore(std::numeric_limits<int>::max());
        const int first = std::min(row_ + 1, stream_->rowCount());
        row_ = stream_->rowCount();
        return std::make_unique<RowsSlice>(stream_, first, stream_->rowCount() - first);
    }
    if (!result_)
        return DriverStatement::fetchAll();
    const int first = std::min(row_ + 1, result_->rowCount());
    row_ = result_->rowCount();
    return std::make_unique<PostgresRows>(result_, first);
}

bool PostgresStatement::fetchMore(int limit)
{
    if (stream_) {
        if (takeError_) {
            const std::exception_ptr error = takeError_;
            takeError_ = nullptr;
            std::rethrow_exception(error);
        }
        // The first call's rows include the first row, here since execute.
        const int more = firstCounted_ ? limit : limit - 1;
        firstCounted_ = true;
        return streaming_ && streamMore(more);
    }
    if (!taken_)
        taken_ = fetchAll();
    return false;
}

std::shared_ptr<const DriverRows> PostgresStatement::fetchedRows()
{
    if (stream_)
        return stream_;
    if (!taken_)
        taken_ =
            result_ ? std::make_shared<PostgresRows>(result_, result_->rowCount()) : DriverStatement::fetchedRows();
    return taken_;
}

int PostgresStatement::columnCount() const
{
    return result_ ? result_->columnCount() : 0;
}

void PostgresStatement::checkColumn(int column) const
{
    if (column < 0 || column >= columnCount())
        throw DatabaseError(ErrorCategory::NoData, "No column " + std::to_string(column));
}

QString PostgresStatement::columnName(int column) const
{
    checkColumn(column);
    return result_->columnName(column);
}

FieldType PostgresStatement::columnType(int column) const
{
    checkColumn(column);
    return result_->columnType(column);
}

QVariant PostgresStatement::value(int column) const
{
    if (stream_) {
        if (row_ < 0 || row_ >= stream_->rowCount())
            throw DatabaseError(ErrorCategory::State, "No current row");
        checkColumn(column);
        return stream_->value(row_, column);
    }
    if (!result_ || row_ < 0 || row_ >= result_->rowCount())
        throw DatabaseError(ErrorCategory::State, "No current row");
    checkColumn(column);
    return result_->value(row_, column);
}

}  // namespace tavro::db::postgres
