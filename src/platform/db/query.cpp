/*
 * Keeps a query's SQL text, its parameters and an editable set of rows over a result that is
 * fetched in parts. Opening runs the text and takes the first rows; navigation and row access
 * fetch further ones when they need them. A row starts as an index into the fetched result and
 * gets values of its own once it is edited or deleted. Edits go through a buffer into the row,
 * which remembers its fetched values until the changes are applied and then committed, or
 * cancelled. Observers are told of changes after the state has been updated.
 */
#include "platform/db/query.h"

#include <QCollator>
#include <QRegularExpression>
#include <algorithm>

#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/driver.h"
#include "platform/db/error.h"
#include "platform/db/update_sql.h"

namespace tavro::db {

namespace {

// The last line gets a break too, so a text set as "a" reads back as "a\r\n".
QString joinLines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}

// Column names as the grids and fieldByName see them: a repeated name gets a
// numeric suffix so every field stays reachable.
QString uniqueName(const QString& name, const std::vector<QString>& taken)
{
    auto used = [&taken](const QString& candidate) {
        for (const QString& t : taken)
            if (t.compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (!used(name))
        return name;
    // Three columns called ID become ID, ID_1 and ID_2. A suffixed name is tested as well, so it
    // cannot clash with a column that already bears it.
    for (int n = 1;; ++n) {
        const QString candidate = name + u'_' + QString::number(n);
        if (!used(candidate))
            return candidate;
    }
}

// Back to the fetched values, unchanged.
template <typename Row>
void restoreFetched(Row& row)
{
    // An unmodified row has nothing in `original`, and its own values may be empty because it
    // still reads from the fetched result, so it is left as it is.
    if (row.status != decltype(row.status)::Unmodified)
        row.values = std::move(row.original);
    row.original.clear();
    row.status = decltype(row.status)::Unmodified;
}

}  // namespace

Query::Query(QString databaseName, Session& session) : session_(session), databaseName_(std::move(databaseName))
{
    session_.registerQuery(this);
}

Query::~Query()
{
    // Observers are told first, while the query's members still exist.
    notify(Event::Destroyed);
    session_.unregisterQuery(this);
}

void Query::setDatabaseName(const QString& name)
{
    // Closed first, since the open rows came from the database named before.
    close();
    databaseName_ = name;
}

// --- SQL text

void Query::setSql(const QString& text)
{
    // The two-character break stands first in the pattern; with a lone \r tried before it,
    // "a\r\nb" would split into three lines instead of two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    // "a\r\n" is one line, as a text property reads it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    storeSql(std::move(lines));
}

void Query::setSqlLines(const QStringList& lines)
{
    storeSql(lines);
}

QString Query::sqlText() const
{
    return joinLines(lines_);
}

void Query::storeSql(QStringList lines)
{
    // Storing closes the query even when the lines are the same; syncSql then decides whether the
    // parameters need a new scan.
    close();
    lines_ = std::move(lines);
    syncSql();
}

void Query::syncSql()
{
    // The lines as last scanned, shared until changed: a text stored again
    // unchanged (a print run sets its item statement for every invoice)
    // costs a comparison of the lines, not a join and a scan.
    if (lines_ == scannedLines_)
        return;
    // Different lines can still join to the same text, for example one line holding a break
    // against two lines. The parameters are then left alone, with the values bound to them.
    const QString text = sqlText();
    scannedLines_ = lines_;
    if (text == scannedText_)
        return;
    // Parameters are rebuilt on a closed query, so open rows do not stand beside a text they did
    // not come from.
    close();
    params_.rebuild(scanParameters(text));
    scannedText_ = text;
}

// --- parameters

Params& Query::params()
{
    syncSql();
    return params_;
}

Param& Query::paramByName(const QString& name)
{
    return params().byName(name);
}

// --- running

Database& Query::requireDatabase() const
{
    Database* database = session_.findDatabase(databaseName_);
    if (!database)
        throw DatabaseError(ErrorCategory::Connection, "Database '" + databaseName_.toStdString() + "' not found");
    if (!database->connected())
        throw DatabaseError(ErrorCategory::Connection,
                            "Database '" + databaseName_.toStdString() + "' is not connected");
    return *database;
}

void Query::open()
{
    // Opening an open query does nothing, and the hooks are not called either. Reading the rows
    // again takes refresh().
    if (active())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    syncSql();  // beforeOpen may have rewritten the text
    Connection& connection = *requireDatabase().handle();
    auto statement = connection.run(scannedText_, params_, true);

    const int columns = statement->columnCount();
    std::vector<QString> names;
    std::vector<FieldType> types;
    for (int c = 0; c < columns; ++c) {
        names.push_back(uniqueName(statement->columnName(c), names));
        types.push_back(statement->columnType(c));
    }
    // Columns and first rows are gathered in locals, so if running or fetching throws, the query's
    // members have not been touched yet.
    const bool more = statement->fetchMore(kFirstRows);
    std::shared_ptr<const DriverRows> fetched = statement->fetchedRows();

    // A null statement_ means there is nothing more to fetch; fetched_ shares ownership of the
    // rows and keeps them without it.
    statement_ = more ? std::move(statement) : nullptr;
    fetched_ = std::move(fetched);
    fetchError_ = nullptr;
    adopted_ = 0;
    rows_.clear();
    deleted_.clear();
    active_.clear();
    // fieldFor hands back the same Field object for a name on every open, so pointers taken
    // earlier work again. The name is set anew as its letter case may differ.
    for (int c = 0; c < columns; ++c) {
        Field& field = fieldFor(names[static_cast<size_t>(c)]);
        field.name_ = names[static_cast<size_t>(c)];
        field.type_ = types[static_cast<size_t>(c)];
        field.column_ = c;
        active_.push_back(&field);
    }
    indexFields();
    // Adopting reads active_ and the column numbers to settle unknown types, so it comes after the
    // loop above.
    adoptFetched();
    ++generation_;
    // Set before the rows are sorted and positioned: first() refuses a closed query, and fetchUpTo
    // reads on only while the query is active.
    state_ = State::Browse;
    sortRows();
    first();
    notify(Event::Opened);
    if (afterOpen)
        afterOpen(*this);
}

void Query::setRowOrder(const QString& fieldName, bool descending)
{
    // Posts a pending edit first, since the sort moves rows and the edit buffer belongs to the one
    // at current_.
    if (active())
        checkBrowseMode();
    orderField_ = fieldName;
    orderDescending_ = descending;
    // The order is remembered for later opens even when nothing is sorted now. An empty field name
    // leaves the present rows where they are.
    if (!active() || !sortRows())
        return;
    notify(Event::RowsChanged);
    notify(Event::Scrolled);
}

bool Query::sortRows()
{
    if (orderField_.isEmpty())
        return false;
    const Field* field = findField(orderField_);
    if (!field || field->column_ < 0)
        return false;
    fetchRest();  // an order of all the rows, not of those fetched so far
    const int column = field->column_;
    const bool descending = orderDescending_;
    // Texts as a reader orders them: letter case and accents only break ties.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    // -1, 0 or 1 between two values; a null before everything.
    auto compare = [&collator](const QVariant& a, const QVariant& b) {
        const bool nullA = a.isNull() || !a.isValid(), nullB = b.isNull() || !b.isValid();
        if (nullA || nullB)
            return nullA == nullB ? 0 : nullA ? -1 : 1;
        const FieldType type = fieldTypeOf(a);
        if (type == FieldType::Float && fieldTypeOf(b) == FieldType::Float) {
            const double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : x > y ? 1 : 0;
        }
        if (type == FieldType::DateTime && fieldTypeOf(b) == FieldType::DateTime) {
            const QDateTime x = a.toDateTime(), y = b.toDateTime();
            return x < y ? -1 : x > y ? 1 : 0;
        }
        const int c = collator.compare(a.toString(), b.toString());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    };
    // Row numbers are sorted, not the rows, so the current record can be followed. Values 3, null,
    // 1 give the order 1, 2, 0; a current row 0 ends up at 2.
    std::vector<int> order(rows_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c =
            compare(rowValue(rows_[static_cast<size_t>(a)], column), rowValue(rows_[static_cast<size_t>(b)], column));
        // Descending turns the test round instead of reversing the result, so equal rows keep
        // their earlier order both ways. Nulls come last here.
        return descending ? c > 0 : c < 0;
    });
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    // Stays -1 when there was no current row, as during open(), where first() sets the position
    // afterwards.
    int current = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == current_)
            current = static_cast<int>(i);
        sorted.push_back(std::move(rows_[static_cast<size_t>(order[i])]));
    }
    rows_ = std::move(sorted);
    // The record that was current stays current wherever it went.
    current_ = current;
    return true;
}

void Query::refresh()
{
    reopenKeeping(nullptr);
}

void Query::refresh(const QString& text, const std::function<void(Query&)>& bind)
{
    // The text is set before `bind` runs, so `bind` finds the parameters of the new text.
    reopenKeeping([&] {
        setSql(text);
        if (bind)
            bind(*this);
    });
}

// Runs `change` (if any) on the closed query and opens it; a failure puts the
// text and the rows back.
void Query::reopenKeeping(const std::function<void()>& change)
{
    const QStringList lines = lines_;
    // Must run before the kept state comes back: storeSql closes an active query and would drop
    // the rows just restored.
    const auto restoreText = [&] {
        if (change && lines_ != lines)
            storeSql(lines);
    };
    if (!active()) {
        // Nothing to keep but the text. Without a change this is open(), so an
        // after-open hook that fails leaves the query open.
        try {
            if (change)
                change();
            open();
        } catch (...) {
            // With a change, a query opened by the new text but failed by its hook must close
            // before the old text returns.
            if (change)
                close();
            restoreText();
            throw;
        }
        return;
    }
    // Everything close() would clear is moved or copied here first. The statement is kept too, so
    // rows not yet fetched can still be read if the old result returns. active_ is copied, not
    // moved, because close() goes through it to detach the fields.
    struct Kept {
        State state;
        std::unique_ptr<DriverStatement> statement;
        std::shared_ptr<const DriverRows> fetched;
        int adopted;
        std::exception_ptr fetchError;
        std::vector<Row> rows, deleted;
        std::vector<QVariant> buffer;
        std::vector<Field*> fields;
        std::vector<int> columns;
        int current;
        bool bof, eof;
        int generation;
    } kept{state_,
           std::move(statement_),
           std::move(fetched_),
           adopted_,
           fetchError_,
           std::move(rows_),
           std::move(deleted_),
           std::move(buffer_),
           active_,
           {},
           current_,
           bof_,
           eof_,
           generation_};
    // close() sets the column numbers to -1, so they are noted beforehand.
    for (Field* field : active_)
        kept.columns.push_back(field->column_);
    close();
    try {
        if (change)
            change();
        open();
    } catch (...) {
        close();  // a before-open hook may have left it half set
        restoreText();
        state_ = kept.state;
        statement_ = std::move(kept.statement);
        fetched_ = std::move(kept.fetched);
        adopted_ = kept.adopted;
        fetchError_ = kept.fetchError;
        rows_ = std::move(kept.rows);
        deleted_ = std::move(kept.deleted);
        buffer_ = std::move(kept.buffer);
        active_ = std::move(kept.fields);
        // The name index was emptied by close() and is built again from the restored fields.
        indexFields();
        for (size_t i = 0; i < active_.size(); ++i)
            active_[i]->column_ = kept.columns[i];
        current_ = kept.current;
        bof_ = kept.bof;
        eof_ = kept.eof;
        // The old rows are back, so they carry their old generation again, not that of the failed
        // attempt.
        generation_ = kept.generation;
        // close() has told observers that the query closed, so they must hear that it is open
        // again, although the call itself fails.
        notify(Event::Opened);
        throw;
    }
}

// Leaves an open result as it is; the statement lives just long enough to give its row count.
long long Query::execSql()
{
    syncSql();
    Connection& connection = *requireDatabase().handle();
    return connection.run(scannedText_, params_)->rowsAffected();
}

void Query::close()
{
    if (!active())
        return;
    // Unposted edits and unapplied cached changes are dropped here without being posted or
    // written.
    state_ = State::Inactive;
    rows_.clear();
    deleted_.clear();
    statement_.reset();
    fetched_.reset();
    adopted_ = 0;
    fetchError_ = nullptr;
    buffer_.clear();
    // The Field objects stay alive; with column -1 they read as null until an open gives them a
    // column again.
    for (Field* field : active_)
        field->column_ = -1;
    active_.clear();
    byName_.clear();
    current_ = -1;
    bof_ = eof_ = true;
    notify(Event::Closed);
}

// --- navigation

void Query::requireActive(const char* operation) const
{
    if (!active())
        throw DatabaseError(ErrorCategory::State, std::string("Cannot ") + operation + " a closed dataset");
}

void Query::setCurrent(int index)
{
    // Clamps instead of failing: with 3 rows, index 5 gives 2 and index -4 gives 0. Without rows
    // the position is -1.
    current_ = rows_.empty() ? -1 : std::clamp(index, 0, static_cast<int>(rows_.size()) - 1);
}

void Query::first()
{
    requireActive("navigate");
    checkBrowseMode();
    // One row is enough to know whether the result is empty, so the rest is not fetched.
    fetchUpTo(1);
    setCurrent(0);
    bof_ = true;
    eof_ = rows_.empty();
    notify(Event::Scrolled);
}

void Query::last()
{
    requireActive("navigate");
    checkBrowseMode();
    // The last row is known only once everything has arrived, so this reads the whole result.
    fetchRest();
    setCurrent(static_cast<int>(rows_.size()) - 1);
    eof_ = true;
    bof_ = rows_.empty();
    notify(Event::Scrolled);
}

void Query::next()
{
    requireActive("navigate");
    checkBrowseMode();
    // current_ counts from 0, so the next row exists once there are current_ + 2 rows: from index
    // 4 that is 6.
    if (fetchUpTo(current_ + 2)) {
        ++current_;
        bof_ = eof_ = false;
        notify(Event::Scrolled);
    } else {
        // At the end the last row stays current and only eof_ changes, so a loop that runs until
        // eof_ handles that row once. bof_ goes off unless there are no rows.
        eof_ = true;
        bof_ = bof_ && rows_.empty();
    }
}

void Query::prior()
{
    requireActive("navigate");
    checkBrowseMode();
    // Rows before the current one are in memory, so nothing is fetched. At the first row the
    // position stays and bof_ is raised.
    if (current_ > 0) {
        --current_;
        bof_ = eof_ = false;
        notify(Event::Scrolled);
    } else {
        bof_ = true;
        eof_ = eof_ && rows_.empty();
    }
}

int Query::recordCount() const
{
    if (!active())
        return 0;
    // An exact count needs the whole result, so on a large query this costs a full fetch.
    fetchRest();
    return static_cast<int>(rows_.size());
}

void Query::adoptFetched() const
{
    const int count = fetched_ ? fetched_->rowCount() : 0;
    if (count <= adopted_)
        return;
    // With 100 rows adopted and 150 fetched, rows with sources 100 to 149 are added. They carry no
    // values and read through to fetched_, which keeps unchanged rows small.
    const int from = adopted_;
    rows_.reserve(rows_.size() + static_cast<size_t>(count - from));
    for (int r = from; r < count; ++r) {
        Row row;
        row.source = r;
        rows_.push_back(std::move(row));
    }
    adopted_ = count;
    // A column the engine cannot type takes the type of its first value.
    for (Field* field : active_)
        for (int r = from; r < count && field->type_ == FieldType::Unknown; ++r)
            field->type_ = fieldTypeOf(fetched_->value(r, field->column_));
}

bool Query::fetchUpTo(int count) const
{
    adoptFetched();
    while (static_cast<int>(rows_.size()) < count && active()) {
        // After a failed fetch the same error is thrown on every request past the rows that came,
        // so a cut-off result is not taken for a complete one.
        if (!statement_) {
            if (fetchError_)
                std::rethrow_exception(fetchError_);
            break;
        }
        // Counted against rows_, which includes inserted rows and lacks deleted ones. At least
        // kMoreRows are asked for, so stepping row by row does not go to the driver each time.
        const int wanted = count - static_cast<int>(rows_.size());
        bool more = false;
        try {
            more = statement_->fetchMore(std::max(wanted, kMoreRows));
        } catch (...) {
            // The rows that came stay; the rest is out of reach until the
            // query opens again.
            statement_.reset();
            fetchError_ = std::current_exception();
            adoptFetched();
            throw;
        }
        if (!more)
            statement_.reset();
        adoptFetched();
    }
    return static_cast<int>(rows_.size()) >= count;
}

bool Query::fetchMore(int count)
{
    // Reports whether the count grew; fewer rows than asked for still give true.
    const int before = fetchedCount();
    fetchUpTo(before + count);
    return fetchedCount() > before;
}

bool Query::hasRow(int row) const
{
    // May fetch, and so may throw, when the row lies beyond those read so far.
    return active() && row >= 0 && fetchUpTo(row + 1);
}

int Query::recNo() const
{
    return current_ + 1;
}

void Query::moveTo(int recNo)
{
    requireActive("navigate");
    checkBrowseMode();
    // recNo counts from 1. A number past the end lands on the last row, after everything has been
    // fetched.
    fetchUpTo(recNo);
    const int before = current_;
    setCurrent(recNo - 1);
    bof_ = eof_ = rows_.empty();
    if (current_ != before)
        notify(Event::Scrolled);
}

// --- fields

Field& Query::field(int index) const
{
    if (index < 0 || index >= fieldCount())
        throw DatabaseError(ErrorCategory::NoData, "Field index " + std::to_string(index) + " out of range");
    return *active_[static_cast<size_t>(index)];
}

size_t Query::NameHash::operator()(const QString& name) const noexcept
{
    // Letter case folded as QString::compare folds it for Latin-1 names,
    // without making an upper-case copy.
    size_t h = 1469598103934665603ULL;
    for (const QChar c : name)
        h = (h ^ c.toCaseFolded().unicode()) * 1099511628211ULL;
    return h;
}

void Query::indexFields()
{
    // Must run again whenever active_ is replaced; until then findField answers from the earlier
    // set of fields.
    byName_.clear();
    for (Field* field : active_)
        byName_.emplace(field->name(), field);  // names are unique in any letter case
}

Field* Query::findField(const QString& name) const
{
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

Field& Query::fieldByName(const QString& name) const
{
    if (Field* field = findField(name))
        return *field;
    throw DatabaseError(ErrorCategory::NoData, "Field '" + name.toStdString() + "' not found");
}

Field& Query::fieldFor(const QString& name)
{
    // Keyed in upper case, so a field asked for in another letter case is the same object.
    auto& slot = allFields_[name.toUpper()];
    if (!slot)
        slot = std::make_unique<Field>(*this, name);
    return *slot;
}

QVariant Query::currentValue(int column) const
{
    if (column < 0 || !active())
        return {};
    // While editing, the buffer is read, so fields show the values being typed before they reach
    // the row.
    if (state_ == State::Edit || state_ == State::Insert)
        return buffer_[static_cast<size_t>(column)];
    if (current_ < 0)
        return {};
    return rowValue(rows_[static_cast<size_t>(current_)], column);
}

// Defined here, beside the row access it reads through, so the two compile
// into one call: a grid reads every value of every row this way.
QVariant Field::value() const
{
    return query_.currentValue(column_);
}

QVariant Query::rowValue(const Row& row, int column) const
{
    // Empty `values` means the row was never given its own. An inserted row has them from the
    // start and has no fetched row behind it.
    if (row.values.empty())
        return row.source >= 0 ? fetched_->value(row.source, column) : QVariant();
    return row.values[static_cast<size_t>(column)];
}

// A row keeps its fetched values apart only once it changes (nulls for an
// inserted row); until then they are its values.
QVariant Query::fetchedValue(const Row& row, int column) const
{
    if (row.status == RowStatus::Unmodified)
        return rowValue(row, column);
    return row.original[static_cast<size_t>(column)];
}

std::vector<QVariant>& Query::ownValues(Row& row)
{
    // Copies the fetched values once; later calls return the row's own vector, changes included.
    if (row.values.empty() && row.source >= 0) {
        const int columns = fetched_->columnCount();
        row.values.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c)
            row.values.push_back(fetched_->value(row.source, c));
    }
    return row.values;
}

QVariant Query::valueAt(int row, int column) const
{
    // hasRow stands last as it may fetch; the cheap range checks keep a bad column from causing
    // that. Out of range gives null, not an error.
    if (!active() || row < 0 || column < 0 || column >= fieldCount() || !hasRow(row))
        return {};
    if (row == current_ && (state_ == State::Edit || state_ == State::Insert))
        return buffer_[static_cast<size_t>(column)];
    return rowValue(rows_[static_cast<size_t>(row)], column);
}

int Query::addObserver(Observer observer)
{
    observers_.emplace_back(nextObserverId_, std::move(observer));
    return nextObserverId_++;
}

void Query::removeObserver(int id)
{
    std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

void Query::notify(Event event)
{
    // A copy: an observer may remove itself or another while being told.
    const auto observers = observers_;
    for (const auto& [id, observer] : observers)
        observer(event);
}

QVariant Query::originalValue(int column) const
{
    if (column < 0 || !active() || current_ < 0)
        return {};
    return fetchedValue(rows_[static_cast<size_t>(current_)], column);
}

void Query::setBufferValue(int column, const QVariant& value)
{
    if (state_ != State::Edit && state_ != State::Insert)
        throw DatabaseError(ErrorCategory::State, "Dataset not in edit or insert mode");
    if (column < 0)
        throw DatabaseError(ErrorCategory::NoData, "Field is not part of the open dataset");
    // The row itself is untouched until post(), which is why cancel() can simply drop the buffer.
    buffer_[static_cast<size_t>(column)] = value;
    notify(Event::RowChanged);
}

// --- cached updates

void Query::setCachedUpdates(bool on)
{
    if (on == cachedUpdates_)
        return;
    // Leaving cached mode drops what was never applied.
    if (!on)
        cancelUpdates();
    cachedUpdates_ = on;
}

void Query::requireModifiable() const
{
    requireActive("modify");
    // Query results are read-only; only the cache makes them editable.
    if (!cachedUpdates_)
        throw DatabaseError(ErrorCategory::State, "Cannot modify a read-only dataset");
}

// Leaving a record by moving, sorting or applying therefore saves the edit in the cache; cancel()
// has to be called to give it up.
void Query::checkBrowseMode()
{
    if (state_ == State::Edit || state_ == State::Insert)
        post();
}

void Query::edit()
{
    requireModifiable();
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    // Editing an empty dataset starts a new record instead.
    if (!fetchUpTo(1)) {
        insert();
        return;
    }
    // The row gets its own values but stays Unmodified until post(), so a cancelled edit leaves no
    // pending change.
    buffer_ = ownValues(rows_[static_cast<size_t>(current_)]);
    state_ = State::Edit;
}

void Query::insertAt(int position)
{
    Row row;
    row.values.assign(active_.size(), QVariant());
    // The original values are nulls, so asking an inserted row for its fetched values finds a
    // vector of the right size.
    row.original = row.values;
    row.status = RowStatus::Inserted;
    rows_.insert(rows_.begin() + position, std::move(row));
    current_ = position;
    buffer_ = rows_[static_cast<size_t>(position)].values;
    bof_ = eof_ = false;
    state_ = State::Insert;
    notify(Event::RowsChanged);
}

void Query::insert()
{
    requireModifiable();
    checkBrowseMode();
    // The new record goes before the current one and pushes it down.
    insertAt(current_ < 0 ? 0 : current_);
}

void Query::append()
{
    requireModifiable();
    checkBrowseMode();
    // Rows fetched later are added at the end of rows_, so without this they would land behind the
    // appended record.
    fetchRest();
    insertAt(static_cast<int>(rows_.size()));
}

void Query::post()
{
    if (state_ != State::Edit && state_ != State::Insert)
        throw DatabaseError(ErrorCategory::State, "Dataset not in edit or insert mode");
    Row& row = rows_[static_cast<size_t>(current_)];
    // The original is taken at the first post only: a value going from 5 to 7 and then to 9 keeps
    // 5. An inserted row stays Inserted however often it is edited.
    if (row.status == RowStatus::Unmodified) {
        row.original = std::move(ownValues(row));
        row.status = RowStatus::Modified;
    }
    row.values = buffer_;
    buffer_.clear();
    state_ = State::Browse;
    notify(Event::RowChanged);
}

void Query::cancel()
{
    // Remembered because the state is reset before observers are told, so they find the query in
    // browse mode.
    const State was = state_;
    if (state_ == State::Insert) {
        // The new row is already in rows_, so it is taken out again. After a cancelled append to 3
        // rows, index 3 is clamped to 2.
        rows_.erase(rows_.begin() + current_);
        setCurrent(current_);
        bof_ = eof_ = rows_.empty();
    }
    if (state_ == State::Edit || state_ == State::Insert) {
        buffer_.clear();
        state_ = State::Browse;
    }
    if (was == State::Insert)
        notify(Event::RowsChanged);
    else if (was == State::Edit)
        notify(Event::RowChanged);
}

void Query::deleteRecord()
{
    requireModifiable();
    // A record not posted yet is simply cancelled, which already removes it.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    cancel();
    // Reads one row past the current one, so the record that follows can take its place. Being at
    // the last row is fine; having no rows is the error.
    if (!fetchUpTo(current_ + 2) && rows_.empty())
        throw DatabaseError(ErrorCategory::State, "Cannot perform this operation on an empty dataset");
    // Once out of rows_ the record must carry its own values, for the delete statement and for
    // cancelUpdates.
    ownValues(rows_[static_cast<size_t>(current_)]);
    Row row = std::move(rows_[static_cast<size_t>(current_)]);
    rows_.erase(rows_.begin() + current_);
    // An inserted row was never in the database, so it goes without a trace. For others the index
    // is noted so that cancelling can put them back.
    if (row.status != RowStatus::Inserted) {
        if (row.status == RowStatus::Unmodified)
            row.original = row.values;
        row.status = RowStatus::Deleted;
        row.position = current_;
        deleted_.push_back(std::move(row));
    }
    setCurrent(current_);
    bof_ = eof_ = rows_.empty();
    notify(Event::RowsChanged);
}

bool Query::updatesPending() const
{
    // An edit not posted yet does not count unless its row already had changes, so applyUpdates
    // posts first.
    if (!deleted_.empty())
        return true;
    for (const Row& row : rows_)
        if (row.status != RowStatus::Unmodified)
            return true;
    return false;
}

void Query::runUpdate(Connection& connection, const QStringList& sql, const Row& row)
{
    const QString text = joinLines(sql);
    if (text.trimmed().isEmpty())
        return;  // this kind of change is not written
    static const QString oldPrefix = QStringLiteral("OLD_");
    Params params;
    params.rebuild(scanParameters(text));
    for (int i = 0; i < params.count(); ++i) {
        Param& param = params.at(i);
        // For a modified row, ID binds the new value and OLD_ID the fetched one, so a WHERE clause
        // can find the row even if its key changed.
        const bool old = param.name().startsWith(oldPrefix, Qt::CaseInsensitive);
        const QString fieldName = old ? param.name().mid(oldPrefix.size()) : param.name();
        Field* field = findField(fieldName);
        if (!field && old) {  // a field that is itself called OLD_...
            field = findField(param.name());
            if (field) {
                param.setValue(rowValue(row, field->column_));
                continue;
            }
        }
        if (!field)
            continue;  // left unbound: running names it
        // A deleted row binds fetched values under either name, since edits made before the
        // deletion were never written.
        param.setValue(old || row.status == RowStatus::Deleted ? fetchedValue(row, field->column_)
                                                               : rowValue(row, field->column_));
    }
    connection.run(text, params);
}

void Query::applyUpdates()
{
    requireActive("apply updates of");
    checkBrowseMode();
    if (!updatesPending())
        return;
    if (!updateObject_)
        throw DatabaseError(ErrorCategory::State, "No update object to apply the cached updates of the query");
    Connection& connection = *requireDatabase().handle();
    // All rows or none: a failure leaves the database and the cache as they were.
    connection.atomically([&] {
        // Deletes go first, so a key they free can be used again by a changed or inserted row in
        // the same run.
        for (const Row& row : deleted_)
            runUpdate(connection, updateObject_->deleteSql(), row);
        // The rows keep their status here; commitUpdates has to follow, or the next call writes
        // the same changes again.
        for (const Row& row : rows_) {
            if (row.status == RowStatus::Modified)
                runUpdate(connection, updateObject_->modifySql(), row);
            else if (row.status == RowStatus::Inserted)
                runUpdate(connection, updateObject_->insertSql(), row);
        }
    });
}

void Query::commitUpdates()
{
    requireActive("commit updates of");
    checkBrowseMode();
    // Writes nothing to the database: it takes the current values as the fetched ones. Rows keep
    // their own values, so they still show what was applied.
    for (Row& row : rows_) {
        row.original.clear();
        row.status = RowStatus::Unmodified;
    }
    deleted_.clear();
}

void Query::cancelUpdates()
{
    if (!active())
        return;
    // Ends an open edit or insert first, so the buffer does not outlive the row it belongs to.
    cancel();
    std::vector<Row> kept;
    for (Row& row : rows_) {
        if (row.status == RowStatus::Inserted)
            continue;
        restoreFetched(row);
        kept.push_back(std::move(row));
    }
    rows_ = std::move(kept);
    // Put back last deleted first, since each position was counted with the earlier ones gone.
    // Deleting A and then B from A, B, C notes 0 twice; backwards gives B, C and then A, B, C,
    // while forwards would give B, A, C.
    for (auto it = deleted_.rbegin(); it != deleted_.rend(); ++it) {
        Row row = std::move(*it);
        restoreFetched(row);
        // The noted position may have counted inserted rows that are gone now, so it is held to
        // the end of the list.
        const int at = std::min(row.position, static_cast<int>(rows_.size()));
        rows_.insert(rows_.begin() + at, std::move(row));
    }
    deleted_.clear();
    setCurrent(current_);
    bof_ = eof_ = rows_.empty();
    notify(Event::RowsChanged);
}

}  // namespace tavro::db
