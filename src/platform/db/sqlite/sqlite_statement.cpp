#include "platform/db/sqlite/sqlite_statement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/db/null_value.h"
#include "platform/db/repeated_values.h"
#include "platform/db/sqlite/sqlite_handle.h"

namespace tavro::db::sqlite {

namespace {

const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// 'YYYY-MM-DD HH:MM:SS' exactly: the form dates are stored in.
bool looksLikeDateTime(const unsigned char* text, int size)
{
    static const char pattern[] = "0000-00-00 00:00:00";
    if (size != 19)
        return false;
    for (int i = 0; i < 19; ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == '0' ? !digit : text[i] != static_cast<unsigned char>(pattern[i]))
            return false;
    }
    return true;
}

int digits(const unsigned char* text, int from, int count)
{
    int n = 0;
    for (int i = from; i < from + count; ++i)
        n = n * 10 + (text[i] - '0');
    return n;
}

// Dates arrive by the thousand when a grid opens; QDateTime::fromString with a
// format is far too slow for that, so the stored form is read by hand.
QVariant parseDate(const unsigned char* text, int size)
{
    auto isDigits = [&](int from, int count) {
        for (int i = from; i < from + count; ++i)
            if (text[i] < '0' || text[i] > '9')
                return false;
        return true;
    };
    if ((size == 10 || size >= 19) && isDigits(0, 4) && text[4] == '-' && isDigits(5, 2) && text[7] == '-' &&
        isDigits(8, 2)) {
        const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
        QTime time(0, 0);
        bool ok = date.isValid();
        if (ok && size >= 19) {
            ok = (text[10] == ' ' || text[10] == 'T') && isDigits(11, 2) && text[13] == ':' && isDigits(14, 2) &&
                 text[16] == ':' && isDigits(17, 2);
            int ms = 0;
            if (ok && size > 19) {  // fractional seconds: '.' and up to three digits used
                ok = text[19] == '.' && size > 20 && isDigits(20, size - 20);
                for (int i = 20; ok && i < 23; ++i)
                    ms = ms * 10 + (i < size ? text[i] - '0' : 0);
            }
            if (ok)
                time = QTime(digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2), ms);
            ok = ok && time.isValid();
        }
        if (ok)
            return localDateTime(date, time);
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(text), size);
}

QVariant numberValue(double number, FieldType declared)
{
    if (declared == FieldType::DateTime)
        return fromDayCount(number);
    return number;
}

// A text as a value of its column: a date in a date column (or in the stored
// form in a column of no declared type), else text.
QVariant makeTextValue(std::string_view text, FieldType declared)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const int size = static_cast<int>(text.size());
    if (declared == FieldType::DateTime || (declared == FieldType::Unknown && looksLikeDateTime(bytes, size)))
        return parseDate(bytes, size);
    return textFromUtf8(text.data(), size);
}

// Day counts of 1 January 0100 and 31 December 9999: a number beyond them in
// a date column is no date (20250101 would read as the year 57342).
constexpr double kFirstDayCount = -657434;
constexpr double kLastDayCount = 2958466;

// What the current row's value of a column is not, when it is not of the
// column's declared type; null when it is. SQLite keeps every well-formed
// number of a numeric column as a number, so a text there is none; a date
// column holds its dates as 'YYYY-MM-DD[ HH:MM:SS]' or as day counts.
// Cheap on the usual values: each check is one comparison of the storage.
[[gnu::always_inline]] inline const char* wrongKind(sqlite3_stmt* stmt, int column, FieldType declared, int storage)
{
    if (declared == FieldType::Float)
        return storage == SQLITE_TEXT && sqlite3_column_text(stmt, column) && sqlite3_column_bytes(stmt, column) > 0
                   ? "não é um número"
                   : nullptr;
    if (declared != FieldType::DateTime || storage == SQLITE_NULL || storage == SQLITE_BLOB)
        return nullptr;
    if (storage != SQLITE_TEXT) {
        const double days = sqlite3_column_double(stmt, column);
        return days >= kFirstDayCount && days <= kLastDayCount ? nullptr : "não é uma data";
    }
    const auto* text = sqlite3_column_text(stmt, column);
    const int size = sqlite3_column_bytes(stmt, column);
    if (size == 0 || looksLikeDateTime(text, size))
        return nullptr;
    return parseDate(text, size).typeId() == QMetaType::QString ? "não é uma data" : nullptr;
}

std::string quotedIdentifier(const char* name)
{
    std::string out = "\"";
    for (const char* c = name; *c; ++c)
        out += *c == '"' ? std::string("\"\"") : std::string(1, *c);
    return out + '"';
}

// "KEY=value, ..." of a row of `table` whose `column` holds `value`: the
// table's primary key, else its rowid. Empty when it cannot be found.
std::string rowKeyOf(sqlite3* db, const char* schema, const char* table, const char* column, sqlite3_value* value)
{
    std::vector<std::string> keys;
    sqlite3_stmt* info = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1, ?2) WHERE pk > 0 ORDER BY pk", -1, &info,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(info, 1, table, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(info, 2, schema, -1, SQLITE_TRANSIENT);
        while (sqlite3_step(info) == SQLITE_ROW)
            keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 0)));
    }
    sqlite3_finalize(info);
    if (keys.empty())
        keys.emplace_back("rowid");
    std::string select;
    for (const std::string& key : keys)
        select += (select.empty() ? "" : ", ") + quotedIdentifier(key.c_str());
    const std::string sql = "SELECT " + select + " FROM " + quotedIdentifier(schema) + "." + quotedIdentifier(table) +
                            " WHERE " + quotedIdentifier(column) + " IS ?1 LIMIT 1";
    std::string found;
    sqlite3_stmt* row = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &row, nullptr) == SQLITE_OK &&
        sqlite3_bind_value(row, 1, value) == SQLITE_OK && sqlite3_step(row) == SQLITE_ROW)
        for (size_t k = 0; k < keys.size(); ++k) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, static_cast<int>(k)));
            found += (found.empty() ? "" : ", ") + QString::fromStdString(keys[k]).toUpper().toStdString() + "=" +
                     (text ? text : "NULL");
        }
    sqlite3_finalize(row);
    return found;
}

// Refuses the current row's value of a column that is not of its type, by
// the table, the column and the row's key, the same wherever it is read.
[[noreturn, gnu::cold, gnu::noinline]] void refuseValue(sqlite3_stmt* stmt, int column, const char* what)
{
    const char* schema = sqlite3_column_database_name(stmt, column);
    const char* table = sqlite3_column_table_name(stmt, column);
    const char* origin = sqlite3_column_origin_name(stmt, column);
    const QString shownTable =
        table ? QString::fromUtf8(table).toUpper().replace(QStringLiteral("__"), QStringLiteral(".")) : QString();
    const QString shownColumn = QString::fromUtf8(origin ? origin : sqlite3_column_name(stmt, column)).toUpper();
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
    if (text.size() > 60)
        text = text.left(60) + QStringLiteral("…");
    std::string key;
    if (schema && table && origin) {
        sqlite3_value* value = sqlite3_value_dup(sqlite3_column_value(stmt, column));
        key = rowKeyOf(sqlite3_db_handle(stmt), schema, table, origin, value);
        sqlite3_value_free(value);
    }
    QString message = QStringLiteral("Valor inválido no banco de dados: ");
    if (!shownTable.isEmpty())
        message += QStringLiteral("tabela %1, ").arg(shownTable);
    message += QStringLiteral("coluna %1").arg(shownColumn);
    if (!key.empty())
        message += QStringLiteral(", registro %1").arg(QString::fromStdString(key));
    message += QStringLiteral(": '%1' %2").arg(text, QString::fromUtf8(what));
    throw DatabaseError(ErrorCategory::Other, message.toStdString());
}

// As makeTextValue, the empty text being null; the same text as last time
// gives the value made then.
QVariant textValue(const char* text, int size, FieldType declared, SqliteStatement::LastText& last)
{
    if (size == 0)
        return {};
    if (last.text.size() == static_cast<size_t>(size) && std::memcmp(last.text.data(), text, last.text.size()) == 0)
        return last.value;
    last.value = makeTextValue({text, static_cast<size_t>(size)}, declared);
    last.text.assign(text, static_cast<size_t>(size));
    return last.value;
}

}  // namespace

SqliteStatement::SqliteStatement(std::shared_ptr<SqliteHandle> handle, std::string sql, sqlite3_stmt* stmt)
    : handle_(std::move(handle)), sql_(std::move(sql)), stmt_(stmt)
{
    const int columns = sqlite3_column_count(stmt_);
    declared_.reserve(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i)
        declared_.push_back(readDeclaredType(i));
}

SqliteStatement::~SqliteStatement()
{
    handle_->pending.remove(this);
    handle_->release(sql_, stmt_);
}

int SqliteStatement::bindNumber(int index, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
        return sqlite3_bind_int64(stmt_, index, value.toLongLong());
    case QMetaType::QString: {
        // A decimal given as text: a whole number within 64 bits is an
        // integer, else a double, if that is the same number as written.
        const QString text = value.toString();
        bool whole = false;
        const qlonglong integer = canonicalDecimal(text).toLongLong(&whole);
        if (whole)
            return sqlite3_bind_int64(stmt_, index, integer);
        const double real = text.toDouble();
        if (sameDecimal(text, real))
            return sqlite3_bind_double(stmt_, index, real);
        throw DatabaseError(ErrorCategory::Parameter,
                            "the number " + text.left(200).toStdString() + " bound to placeholder " +
                                std::to_string(index) +
                                " cannot be held exactly: SQLite keeps whole numbers within 64 bits and about "
                                "15 significant digits");
    }
    default:
        return sqlite3_bind_double(stmt_, index, value.toDouble());
    }
}

void SqliteStatement::bind(int index, const QVariant& value, FieldType type)
{
    int rc = SQLITE_OK;
    if (isNullValue(value)) {
        rc = sqlite3_bind_null(stmt_, index);
    } else if (type == FieldType::DateTime || value.typeId() == QMetaType::QDateTime) {
        const QByteArray text = value.toDateTime().toString(kDateTimeFormat).toUtf8();
        rc = sqlite3_bind_text(stmt_, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    } else if (type == FieldType::Float) {
        rc = bindNumber(index, value);
    } else if (type == FieldType::Blob || value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_blob(stmt_, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    } else if (fieldTypeOf(value) == FieldType::Float) {
        rc = sqlite3_bind_double(stmt_, index, value.toDouble());
    } else {
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text(stmt_, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK)
        throw handle_->error(ErrorCategory::Parameter, "binding placeholder " + std::to_string(index));
}

void SqliteStatement::execute(const std::vector<QVariant>& values, const std::vector<FieldType>& types)
{
    handle_->pending.remove(this);
    taken_.reset();
    takeError_ = nullptr;
    // A write inside the read of a part-read result would stay uncommitted
    // until that read ends (and a rollback would end it): those results are
    // taken in first. Reads run beside them.
    if (!sqlite3_stmt_readonly(stmt_))
        handle_->pending.takeAll();
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    pendingRow_ = onRow_ = false;
    done_ = false;
    rowsAffected_ = 0;
    const int placeholders = sqlite3_bind_parameter_count(stmt_);
    for (int i = 0; i < placeholders && i < static_cast<int>(values.size()); ++i)
        bind(i + 1, values[static_cast<size_t>(i)],
             i < static_cast<int>(types.size()) ? types[static_cast<size_t>(i)] : FieldType::Unknown);
    const int rc = step();
    if (rc == SQLITE_ROW) {
        pendingRow_ = true;
    } else {
        done_ = true;
        if (!sqlite3_stmt_readonly(stmt_))
            rowsAffected_ = sqlite3_changes64(handle_->db);
    }
}

int SqliteStatement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        return rc;
    // The error is reported by sqlite3_reset on the v2 interface as well;
    // read the message before resetting.
    DatabaseError error = handle_->error(ErrorCategory::Other, "while running the statement");
    sqlite3_reset(stmt_);
    done_ = true;
    throw error;
}

bool SqliteStatement::fetch()
{
    if (pendingRow_) {
        pendingRow_ = false;
        onRow_ = true;
        return true;
    }
    if (done_) {
        onRow_ = false;
        return false;
    }
    onRow_ = step() == SQLITE_ROW;
    done_ = !onRow_;
    return onRow_;
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

void SqliteStatement::checkColumn(int column) const
{
    if (column < 0 || column >= sqlite3_column_count(stmt_))
        throw DatabaseError(ErrorCategory::NoData, "No column " + std::to_string(column));
}

QString SqliteStatement::columnName(int column) const
{
    checkColumn(column);
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

FieldType SqliteStatement::declaredType(int column) const
{
    return column >= 0 && column < static_cast<int>(declared_.size()) ? declared_[static_cast<size_t>(column)]
                                                                      : FieldType::Unknown;
}

FieldType SqliteStatement::readDeclaredType(int column) const
{
    const char* decl = sqlite3_column_decltype(stmt_, column);
    if (!decl)
        return FieldType::Unknown;
    const QString type = QString::fromUtf8(decl).toUpper();
    if (type.contains(u"DATE") || type.contains(u"TIME"))
        return FieldType::DateTime;
    if (type.contains(u"INT"))
        return FieldType::Float;
    if (type.contains(u"CHAR") || type.contains(u"CLOB") || type.contains(u"TEXT"))
        return FieldType::Text;
    if (type.contains(u"BLOB"))
        return FieldType::Blob;
    return FieldType::Float;  // REAL, NUMBER, NUMERIC, DECIMAL, ...
}

FieldType SqliteStatement::columnType(int column) const
{
    checkColumn(column);
    const FieldType declared = declaredType(column);
    if (declared != FieldType::Unknown || !onRow_)
        return declared;
    return fieldTypeOf(value(column));
}

QVariant SqliteStatement::value(int column) const
{
    if (!onRow_)
        throw DatabaseError(ErrorCategory::State, "No current row");
    checkColumn(column);
    if (lastTexts_.size() != declared_.size())
        lastTexts_.resize(declared_.size());
    const int storage = sqlite3_column_type(stmt_, column);
    if (const char* what = wrongKind(stmt_, column, declaredType(column), storage)) [[unlikely]]
        refuseValue(stmt_, column, what);
    switch (storage) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return numberValue(sqlite3_column_double(stmt_, column), declaredType(column));
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return QByteArray(data, sqlite3_column_bytes(stmt_, column));
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        const int size = sqlite3_column_bytes(stmt_, column);
        return textValue(text, size, declaredType(column), lastTexts_[static_cast<size_t>(column)]);
    }
    }
}

// Every row of a result copied as SQLite gave it (numbers, and the bytes of
// texts and blobs side by side in blocks that never move, so rows can be
// added while earlier ones are read), made into values when read.
class SqliteRows final : public DriverRows {
public:
    explicit SqliteRows(std::vector<FieldType> declared) : declared_(std::move(declared)) {}

    int rowCount() const override { return rows_; }
    int columnCount() const override { return static_cast<int>(declared_.size()); }
    QVariant value(int row, int column) const override
    {
        if (static_cast<unsigned>(row) >= static_cast<unsigned>(rows_) ||
            static_cast<unsigned>(column) >= static_cast<unsigned>(columnCount()))
            outOfRange(row, column);
        const size_t at = static_cast<size_t>(row) * declared_.size() + static_cast<size_t>(column);
        const Cell& cell = cells_[at];
        const FieldType declared = declared_[static_cast<size_t>(column)];
        switch (cell.type) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return numberValue(cell.number, declared);
        case SQLITE_BLOB:
            return QByteArray(cell.data, cell.size);
        default:
            if (cell.size == 0)
                return {};  // the empty text is null
            // Sized for the rows there are; a result read in parts sizes it
            // again as it grows.
            if (repeated_.empty() || rows_ >= 4 * repeatedFor_) {
                repeated_.assign(declared_.size(), RepeatedValues(rows_));
                repeatedFor_ = rows_;
            }
            return repeated_[static_cast<size_t>(column)].value(
                {cell.data, static_cast<size_t>(cell.size)},
                [declared](std::string_view text) { return makeTextValue(text, declared); });
        }
    }

    // Copies the statement's current row. The row's cells are made at once
    // and filled in place: one check of the room per row, not per value.
    void add(sqlite3_stmt* stmt)
    {
        const size_t columns = declared_.size();
        const size_t first = cells_.size();
        cells_.resize(first + columns);
        Cell* cell = cells_.data() + first;
        for (int c = 0; c < static_cast<int>(columns); ++c, ++cell) {
            cell->type = sqlite3_column_type(stmt, c);
            if (const char* what = wrongKind(stmt, c, declared_[static_cast<size_t>(c)], cell->type)) [[unlikely]] {
                cells_.resize(first);  // the row is not taken
                refuseValue(stmt, c, what);
            }
            if (cell->type == SQLITE_INTEGER || cell->type == SQLITE_FLOAT) {
                cell->number = sqlite3_column_double(stmt, c);
            } else if (cell->type != SQLITE_NULL) {
                // Text first: asking for the bytes before the text would count
                // them in another encoding.
                const void* data =
                    cell->type == SQLITE_BLOB ? sqlite3_column_blob(stmt, c) : sqlite3_column_text(stmt, c);
                cell->size = sqlite3_column_bytes(stmt, c);
                cell->data = store(static_cast<const char*>(data), static_cast<size_t>(cell->size));
            }
        }
        ++rows_;
    }

private:
    [[noreturn, gnu::cold, gnu::noinline]] static void outOfRange(int row, int column)
    {
        throw DatabaseError(ErrorCategory::NoData,
                            "No row " + std::to_string(row) + ", column " + std::to_string(column));
    }

    struct Cell {
        int type = SQLITE_NULL;
        int size = 0;
        union {
            double number = 0;
            const char* data;
        };
    };

    // A copy of the bytes where they will stay.
    const char* store(const char* data, size_t size)
    {
        if (size > room_) {
            const size_t block = std::max(kBlock, size);
            blocks_.push_back(std::make_unique<char[]>(block));
            free_ = blocks_.back().get();
            room_ = block;
        }
        char* at = free_;
        if (size > 0)
            std::memcpy(at, data, size);
        free_ += size;
        room_ -= size;
        return at;
    }

    static constexpr size_t kBlock = 64 * 1024;
    std::vector<FieldType> declared_;
    std::vector<Cell> cells_;  // row after row
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    size_t room_ = 0;
    int rows_ = 0;
    mutable std::vector<RepeatedValues> repeated_;  // per column
    mutable int repeatedFor_ = 0;                   // the rows it was sized for
};

void SqliteStatement::collect(SqliteRows& rows, int limit)
{
    int n = 0;
    if (pendingRow_ && limit > 0) {
        pendingRow_ = false;
        onRow_ = true;
        rows.add(stmt_);
        ++n;
    }
    while (n < limit && !done_) {
        if (step() == SQLITE_ROW) {
            rows.add(stmt_);
            ++n;
        } else {
            done_ = true;
            onRow_ = false;
        }
    }
    if (done_)
        sqlite3_reset(stmt_);  // ends the read at once
}

void SqliteStatement::takeRest() noexcept
{
    try {
        collect(*taken_, std::numeric_limits<int>::max());
    } catch (...) {
        takeError_ = std::current_exception();
    }
}

bool SqliteStatement::fetchMore(int limit)
{
    fetchedRows();
    handle_->pending.remove(this);
    if (takeError_) {
        const std::exception_ptr error = takeError_;
        takeError_ = nullptr;
        std::rethrow_exception(error);
    }
    collect(*taken_, limit);
    if (!done_)
        handle_->pending.add(this);
    return !done_;
}

std::shared_ptr<const DriverRows> SqliteStatement::fetchedRows()
{
    if (!taken_)
        taken_ = std::make_shared<SqliteRows>(declared_);
    return taken_;
}

std::unique_ptr<DriverRows> SqliteStatement::fetchAll()
{
    auto rows = std::make_unique<SqliteRows>(declared_);
    collect(*rows, std::numeric_limits<int>::max());
    onRow_ = false;
    done_ = true;
    return rows;
}

}  // namespace tavro::db::sqlite
