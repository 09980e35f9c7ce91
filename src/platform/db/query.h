#pragma once
// The query component: SQL text kept as lines, parameters derived from the
// text, results fetched into memory as they are needed (a screenful at open,
// more as a grid scrolls or a job reads on; grids need random access over
// what came), fields by name, before/after-open hooks and cached updates
// through an update object.
//
// Whatever needs rows not fetched yet fetches them: moving past the last one,
// last(), moveTo(), valueAt(), recordCount() and isEmpty(), append(). A
// fetch that fails throws its error; the rows that came and the current row
// stay, and every later need of the rest throws the same error until the
// query is opened again (refresh).
//
// Storing new text closes the query and derives the parameters again; names
// still present keep their type and value. Editing sqlLines() in place has the
// same effect, noticed the next time the parameters or the query are used.
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/db/field.h"
#include "platform/db/params.h"
#include "platform/db/session.h"

namespace tavro::db {

class Connection;
class Database;
class DriverRows;
class DriverStatement;
class Session;
class UpdateSql;

class Query {
public:
    enum class State { Inactive, Browse, Edit, Insert };
    // What observers (the UI's data-aware views) hear about.
    enum class Event {
        Opened,       // new rows and fields
        Closed,       // no rows
        Scrolled,     // the current row moved
        RowChanged,   // the current row's values changed (post, cancel of an edit)
        RowsChanged,  // rows came or went (insert, delete, cancel of updates)
        Destroyed,    // the query is going: observers forget it
    };
    using Observer = std::function<void(Event)>;

    explicit Query(QString databaseName = QStringLiteral("Data_Base"), Session& session = Session::defaultSession());
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Session& session() { return session_; }
    const QString& databaseName() const { return databaseName_; }
    void setDatabaseName(const QString& name);

    // --- SQL text
    QStringList& sqlLines() { return lines_; }
    const QStringList& sqlLines() const { return lines_; }
    // Split at line breaks (CR LF, LF or CR).
    void setSql(const QString& text);
    void setSqlLines(const QStringList& lines);
    // Every line followed by "\r\n".
    QString sqlText() const;

    // --- parameters
    Params& params();
    Param& paramByName(const QString& name);

    // --- running
    // beforeOpen, find the database, run and fetch the first rows, afterOpen.
    void open();
    // For statements that return no rows; returns the rows affected.
    long long execSql();
    void close();
    // Closes and opens again. When the open fails the query is back as it
    // was (rows, pending changes, current row) and the error propagates: a
    // view over it goes on showing the last result.
    void refresh();
    // The same with a new text: stores it, lets `bind` set its parameters,
    // and opens. When the open fails the text is back as well (values `bind`
    // set stay) and the query as it was.
    void refresh(const QString& text, const std::function<void(Query&)>& bind);
    bool active() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    // Counts the opens that brought new rows; a failed refresh that puts
    // the last result back keeps it, so views can keep what they showed.
    int generation() const { return generation_; }

    std::function<void(Query&)> beforeOpen;
    std::function<void(Query&)> afterOpen;

    // Views follow the query through observers; an id for removeObserver.
    int addObserver(Observer observer);
    void removeObserver(int id);

    // --- navigation (recNo counts from 1; 0 when there is no row)
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    // Every row: fetches the rest.
    int recordCount() const;
    int recNo() const;
    void moveTo(int recNo);
    bool isEmpty() const { return !hasRow(0); }
    // A row's value without moving to it (row counts from 0); the current row
    // shows its pending edit. Null outside the rows or columns.
    QVariant valueAt(int row, int column) const;

    // --- order of the rows held
    // Sorts the rows held by a field (nulls first ascending, last descending;
    // numbers and dates by value, texts by the locale, any letter case), keeping the current
    // record, and keeps sorting every later result the same way while the
    // field is in it. An empty name stops sorting (the rows stay as they are).
    // Needs browse mode when open.
    void setRowOrder(const QString& fieldName, bool descending);
    const QString& rowOrderField() const { return orderField_; }
    bool rowOrderDescending() const { return orderDescending_; }

    // --- fetching (rows count from 0)
    // The rows there are without fetching.
    int fetchedCount() const { return static_cast<int>(rows_.size()); }
    // True while the result may hold rows not fetched yet (false after a
    // failed fetch too).
    bool moreToFetch() const { return statement_ != nullptr; }
    // Fetches `count` more rows, fewer at the end; false when none came.
    bool fetchMore(int count);
    // Whether the row exists, fetching up to it when needed.
    bool hasRow(int row) const;
    // Rows the first fetch of an open brings: a screenful and some.
    static constexpr int kFirstRows = 40;
    // Rows a fetch for more brings at least.
    static constexpr int kMoreRows = 256;

    // --- fields
    int fieldCount() const { return static_cast<int>(active_.size()); }
    Field& field(int index) const;
    Field* findField(const QString& name) const;
    // Throws DatabaseError(NoData) "Field 'X' not found".
    Field& fieldByName(const QString& name) const;

    // --- cached updates
    // Switching off drops the changes not applied yet.
    void setCachedUpdates(bool on);
    bool cachedUpdates() const { return cachedUpdates_; }
    void setUpdateObject(UpdateSql* updateObject) { updateObject_ = updateObject; }
    UpdateSql* updateObject() const { return updateObject_; }

    void edit();
    // A new row before the current one; append() adds it at the end.
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    bool updatesPending() const;
    // Posts a pending edit, then runs the update object's statement for every
    // changed row on the query's database. The cache stays until commitUpdates.
    void applyUpdates();
    // The applied changes become the rows' fetched values.
    void commitUpdates();
    // Back to the fetched values; inserted rows go, deleted rows come back.
    void cancelUpdates();

private:
    friend class Field;
    enum class RowStatus { Unmodified, Modified, Inserted, Deleted };
    // A fetched row reads its values from the fetched rows until it is
    // changed; only then are they copied into `values`.
    struct Row {
        std::vector<QVariant> values;    // empty: those of fetched row `source`
        std::vector<QVariant> original;  // as fetched; nulls for an inserted row
        RowStatus status = RowStatus::Unmodified;
        int position = 0;  // where a deleted row stood
        int source = -1;   // the fetched row; -1 for an inserted row
    };

    void syncSql();
    // Sorts rows_ by orderField_; false when the result has no such field.
    bool sortRows();
    void storeSql(QStringList lines);
    void reopenKeeping(const std::function<void()>& change);
    Database& requireDatabase() const;
    void requireActive(const char* operation) const;
    void requireModifiable() const;
    void checkBrowseMode();
    void insertAt(int position);
    void setCurrent(int index);
    QVariant currentValue(int column) const;
    QVariant rowValue(const Row& row, int column) const;
    QVariant fetchedValue(const Row& row, int column) const;
    // The row's values, copied out of the fetched rows if it had none yet.
    std::vector<QVariant>& ownValues(Row& row);
    QVariant originalValue(int column) const;
    void setBufferValue(int column, const QVariant& value);
    Field& fieldFor(const QString& name);
    void runUpdate(Connection& connection, const QStringList& sql, const Row& row);
    void notify(Event event);
    // Makes rows_ hold `count` rows when the result has them; the rows that
    // came since the last call are taken in first (a connection may have
    // read a result's rest into its rows before another statement).
    bool fetchUpTo(int count) const;
    void fetchRest() const { fetchUpTo(std::numeric_limits<int>::max()); }
    void adoptFetched() const;
    void indexFields();

    Session& session_;
    QString databaseName_;
    QStringList lines_;
    QString scannedText_;  // the text of the lines below, joined
    QStringList scannedLines_;
    Params params_;

    State state_ = State::Inactive;
    int generation_ = 0;
    // Fetching goes on behind a const interface: what is there does not
    // change, more of it becomes known.
    mutable std::unique_ptr<DriverStatement> statement_;  // while rows may be left
    mutable std::shared_ptr<const DriverRows> fetched_;
    mutable int adopted_ = 0;  // fetched rows that have a Row
    mutable std::exception_ptr fetchError_;
    mutable std::vector<Row> rows_;
    std::vector<Row> deleted_;  // in order of deletion
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    std::vector<QVariant> buffer_;  // the row being edited or inserted

    std::map<QString, std::unique_ptr<Field>> allFields_;  // by upper-case name
    std::vector<Field*> active_;
    // The open fields by name in any letter case, made at each open: reports
    // look fields up by name for every value they print.
    struct NameHash {
        size_t operator()(const QString& name) const noexcept;
    };
    struct SameName {
        bool operator()(const QString& a, const QString& b) const noexcept
        {
            return a.compare(b, Qt::CaseInsensitive) == 0;
        }
    };
    std::unordered_map<QString, Field*, NameHash, SameName> byName_;

    QString orderField_;
    bool orderDescending_ = false;

    bool cachedUpdates_ = false;
    UpdateSql* updateObject_ = nullptr;

    std::vector<std::pair<int, Observer>> observers_;
    int nextObserverId_ = 1;
};

}  // namespace tavro::db
