// The driver contract, run against every registered driver with the same
// expectations: values off a row, nulls, type round trips, rows affected,
// transactions and savepoints, errors. A driver registered without a scratch
// database in support/engines.h fails here, so a new engine cannot skip the
// suite.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/connection_params.h"
#include "platform/db/driver_registry.h"
#include "platform/db/error.h"
#include "platform/db/null_value.h"
#include "support/driver_statement.h"
#include "support/engines.h"

namespace tavro::db {
namespace {

// The column type of a blob on each engine.
const char* blobType(testing::Engine engine)
{
    // Every engine but PostgreSQL gets BLOB; one with another name for the type needs a branch of
    // its own.
    return engine == testing::Engine::PostgreSQL ? "BYTEA" : "BLOB";
}

// Called while the parameterized tests are being set up, before any of them runs. A driver
// registered later, from inside a test, gets no contract run.
std::vector<std::string> registeredDriverNames()
{
    std::vector<std::string> names;
    for (const DriverEntry* d : registeredDrivers())
        names.push_back(d->dialect.name);
    return names;
}

// The parameter is a driver's name. Each test gets a fresh scratch database with one table, and
// talks to the driver's connection directly, without a session or query in between.
class DriverContract : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        // A driver missing from the list is a failure, while an engine whose server is not
        // available is only skipped. The two must stay apart, or an unlisted driver would pass
        // unnoticed.
        const testing::EngineEntry* engine = nullptr;
        for (const testing::EngineEntry& e : testing::kEngines)
            if (GetParam() == e.driver)
                engine = &e;
        ASSERT_NE(engine, nullptr) << "driver " << GetParam() << " is not in the engines' list";
        scratch_ = std::make_unique<testing::ScratchDatabase>(engine->engine, QStringLiteral("t.db"));
        if (!scratch_->available())
            GTEST_SKIP() << GetParam() << ": no server in this run";
        // The driver is looked up from the scratch database's name and not from the parameter, so
        // the check below also proves that this name leads to the driver under test.
        const DriverEntry& entry = driverFor(scratch_->name());
        ASSERT_EQ(entry.dialect.name, GetParam());
        dialect_ = &entry.dialect;
        connection_ = entry.open(ConnectionParams(scratch_->params()));
        ASSERT_EQ(connection_->dialect(), entry.dialect.id);
        // The code column is NOT NULL with a default. Inserts that leave it out get 'x', and the
        // null and constraint tests rely on both properties.
        connection_->executeNative(
            std::string("CREATE TABLE item (id NUMERIC(12) PRIMARY KEY, amount NUMERIC, name VARCHAR(40), "
                        "issued TIMESTAMP, photo ") +
            blobType(engine->engine) + ", code VARCHAR(10) NOT NULL DEFAULT 'x')");
    }

    // Placeholder text for parameter n, counted from 1, in the driver's own notation. Tests build
    // their SQL with it so that one statement text serves every dialect.
    std::string p(int n) const { return dialect_->placeholder(n); }

    // Runs one statement and hands it back, ready to be fetched from or asked for its affected
    // rows. The types are passed where a value may be null, since an invalid QVariant does not
    // tell which type it stands for.
    std::unique_ptr<DriverStatement> run(const std::string& sql, const std::vector<QVariant>& values = {},
                                         std::vector<FieldType> types = {})
    {
        return test::runStatement(*connection_, sql, values, std::move(types));
    }

    QVariant scalar(const std::string& sql, const std::vector<QVariant>& values = {}, std::vector<FieldType> types = {})
    {
        return test::scalarOf(*connection_, sql, values, std::move(types));
    }

    // The driver returns numbers as doubles, a count included, hence the conversion.
    long long count(const std::string& where = "1 = 1")
    {
        return static_cast<long long>(scalar("SELECT count(*) FROM item WHERE " + where).toDouble());
    }

    // Returns the error so that a caller can check its category in one expression. If nothing is
    // thrown, the failure is recorded and the test goes on with a placeholder error. Exceptions of
    // other types pass through.
    template <typename F>
    DatabaseError errorOf(F&& f)
    {
        try {
            f();
        } catch (const DatabaseError& e) {
            return e;
        }
        ADD_FAILURE() << "no error";
        return DatabaseError(ErrorCategory::Other, "");
    }

    // Declared before connection_, so the connection is destroyed first and the scratch database
    // goes only after nothing uses it.
    std::unique_ptr<testing::ScratchDatabase> scratch_;
    // Points into the registered driver entry; the fixture does not own it.
    const DialectInfo* dialect_ = nullptr;
    std::unique_ptr<DriverConnection> connection_;
};

TEST_P(DriverContract, ValuesOffARow)
{
    // All 256 byte values, zero included, so a driver that treats a blob as text or stops at a
    // zero byte is caught.
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(i));
    const QDateTime issued(QDate(2024, 2, 29), QTime(23, 59, 58));
    run("INSERT INTO item (id, amount, name, issued, photo) VALUES (" + p(1) + ", " + p(2) + ", " + p(3) + ", " + p(4) +
            ", " + p(5) + ")",
        {1.0, 12.5, QStringLiteral("Ação \"x\""), issued, bytes});

    // The last column is computed and has no declared column type behind it, yet it must still be
    // reported as a number.
    auto s = run("SELECT id, amount, name, issued, photo, 7 AS seven FROM item");
    // Before the first row and past the last there is no value to read.
    EXPECT_EQ(errorOf([&] { s->value(0); }).category(), ErrorCategory::State);
    ASSERT_EQ(s->columnCount(), 6);
    ASSERT_TRUE(s->fetch());
    const char* names[] = {"id", "amount", "name", "issued", "photo", "seven"};
    // Numbers have one type here: the id, the amount and the integer constant are all Float.
    const FieldType types[] = {FieldType::Float,    FieldType::Float, FieldType::Text,
                               FieldType::DateTime, FieldType::Blob,  FieldType::Float};
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(names[c]);
        // Engines may fold the case of unquoted names, so the names are compared without regard to
        // it.
        EXPECT_EQ(s->columnName(c).compare(QLatin1String(names[c]), Qt::CaseInsensitive), 0)
            << s->columnName(c).toStdString();
        EXPECT_EQ(s->columnType(c), types[c]);
    }
    EXPECT_EQ(s->value(0), QVariant(1.0));
    EXPECT_EQ(s->value(1), QVariant(12.5));
    EXPECT_EQ(s->value(2), QVariant(QStringLiteral("Ação \"x\"")));
    EXPECT_EQ(s->value(3), QVariant(issued));
    EXPECT_EQ(s->value(4), QVariant(bytes));
    EXPECT_EQ(s->value(5), QVariant(7.0));
    // The nearest indexes outside the six columns. A bad column is NoData, whereas reading with no
    // current row is State.
    for (int bad : {-1, 6}) {
        EXPECT_EQ(errorOf([&] { s->value(bad); }).category(), ErrorCategory::NoData);
        EXPECT_EQ(errorOf([&] { s->columnName(bad); }).category(), ErrorCategory::NoData);
        EXPECT_EQ(errorOf([&] { s->columnType(bad); }).category(), ErrorCategory::NoData);
    }
    EXPECT_FALSE(s->fetch());
    EXPECT_EQ(errorOf([&] { s->value(0); }).category(), ErrorCategory::State);
    // Fetching again past the end stays false and neither fails nor starts over.
    EXPECT_FALSE(s->fetch());
}

TEST_P(DriverContract, NullsAndTheEmptyText)
{
    // An invalid QVariant carries no type, so the column types go along with the values.
    const std::vector<QVariant> nulls{1.0, QVariant(), QVariant(), QVariant(), QVariant()};
    run("INSERT INTO item (id, amount, name, issued, photo) VALUES (" + p(1) + ", " + p(2) + ", " + p(3) + ", " + p(4) +
            ", " + p(5) + ")",
        nulls, {FieldType::Float, FieldType::Float, FieldType::Text, FieldType::DateTime, FieldType::Blob});
    // The empty text binds as null, as in Oracle.
    run("INSERT INTO item (id, name) VALUES (" + p(1) + ", " + p(2) + ")", {2.0, QString()});
    // The row before used a null QString and this one an empty text that is not null; both have to
    // arrive as null. With row 1 that makes the three rows counted below.
    run("INSERT INTO item (id, name) VALUES (" + p(1) + ", " + p(2) + ")", {3.0, QStringLiteral("")});
    EXPECT_EQ(count("name IS NULL"), 3);
    EXPECT_EQ(count("amount IS NULL AND issued IS NULL AND photo IS NULL"), 3);
    // The same rule for a parameter compared directly, with no column type to help.
    EXPECT_EQ(scalar("SELECT count(*) FROM item WHERE " + p(1) + " IS NULL", {QStringLiteral("")}), QVariant(3.0));

    // An empty text that is in the database anyway reads back as null.
    connection_->executeNative("INSERT INTO item (id, name, code) VALUES (4, '', '')");
    // Row 1 has the default in code, row 4 an empty text in both name and code.
    auto s = run("SELECT name, amount, issued, photo, code FROM item WHERE id IN (1, 4) ORDER BY id");
    ASSERT_TRUE(s->fetch());
    // Stops before column 4: code is the one column with a value in row 1.
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(s->value(c).isValid()) << "column " << c;
    EXPECT_EQ(s->value(4), QVariant(QStringLiteral("x")));
    ASSERT_TRUE(s->fetch());
    EXPECT_FALSE(s->value(0).isValid());
    // Even a NOT NULL column reads back as null when it holds the empty text, so callers cannot
    // take its constraint as a promise of a value.
    EXPECT_FALSE(s->value(4).isValid());
}

TEST_P(DriverContract, TypesRoundTrip)
{
    // 0.1 and 1/3 have no exact binary form and lose digits if they pass through too short a text.
    // 9007199254740992 is 2 to the 53rd, the end of the range in which a double holds every
    // integer.
    const std::vector<double> numbers{0.0, -0.5, 0.1, 1.0 / 3.0, 123456789012.25, 9007199254740992.0, -1e-7};
    // Characters outside ASCII and outside the 16-bit range, a quote, a line break and outer
    // blanks, all of which must survive unchanged.
    const std::vector<QString> texts{QStringLiteral("a"),       QStringLiteral("Ação ÇÃO"),   QStringLiteral("😀 ok"),
                                     QStringLiteral("it's"),    QStringLiteral("two\nlines"), QStringLiteral(" lead"),
                                     QStringLiteral("trail   ")};
    // The last second of a leap day, a time one second past the end of signed 32-bit time if read
    // as UTC, and dates before 1970 that need negative offsets from it.
    const std::vector<QDateTime> dates{
        QDateTime(QDate(1899, 12, 30), QTime(0, 0)), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)),
        QDateTime(QDate(1970, 1, 1), QTime(0, 0, 1)), QDateTime(QDate(2038, 1, 19), QTime(3, 14, 8)),
        QDateTime(QDate(1500, 6, 1), QTime(12, 0))};
    QByteArray big(100000, '\0');
    // Since 7 is odd, i * 7 runs through all 256 byte values before it repeats, so the large blob
    // is not uniform and a shifted or cut piece shows.
    for (int i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    // A single zero byte, a short text that merely looks like a hex escape and contains quotes,
    // and the large block.
    const std::vector<QByteArray> blobs{QByteArray(1, '\0'), QByteArray("\\x00'\""), big};

    // The lists differ in length, so there are as many rows as the longest has, seven. Shorter
    // lists are filled up with nulls: rows 5 and 6 have no date, rows 3 to 6 no blob.
    const size_t rows = std::max({numbers.size(), texts.size(), dates.size(), blobs.size()});
    for (size_t i = 0; i < rows; ++i) {
        // The id is the index, so it starts at 0. The expression check at the end relies on that
        // row.
        std::vector<QVariant> values{double(i)};
        values.push_back(i < numbers.size() ? QVariant(numbers[i]) : QVariant());
        values.push_back(i < texts.size() ? QVariant(texts[i]) : QVariant());
        values.push_back(i < dates.size() ? QVariant(dates[i]) : QVariant());
        values.push_back(i < blobs.size() ? QVariant(blobs[i]) : QVariant());
        run("INSERT INTO item (id, amount, name, issued, photo) VALUES (" + p(1) + ", " + p(2) + ", " + p(3) + ", " +
                p(4) + ", " + p(5) + ")",
            values, {FieldType::Float, FieldType::Float, FieldType::Text, FieldType::DateTime, FieldType::Blob});
    }
    // Ordered by id, so row i of the result meets element i of each list.
    auto s = run("SELECT amount, name, issued, photo FROM item ORDER BY id");
    for (size_t i = 0; i < rows; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(s->fetch());
        EXPECT_EQ(s->value(0), i < numbers.size() ? QVariant(numbers[i]) : QVariant());
        EXPECT_EQ(s->value(1), i < texts.size() ? QVariant(texts[i]) : QVariant());
        EXPECT_EQ(s->value(2), i < dates.size() ? QVariant(dates[i]) : QVariant());
        EXPECT_EQ(s->value(3), i < blobs.size() ? QVariant(blobs[i]) : QVariant());
    }
    // The same values as parameters of an expression, not only of a column.
    EXPECT_EQ(scalar("SELECT " + p(1) + " || 'x' FROM item WHERE id = 0", {QStringLiteral("Ação")}),
              QVariant(QStringLiteral("Açãox")));
    // Equality inside the database is stricter than the round trip: the parameter must arrive as
    // exactly the stored value, or the count is 0 instead of 1.
    EXPECT_EQ(scalar("SELECT count(*) FROM item WHERE issued = " + p(1), {dates[1]}), QVariant(1.0));
    EXPECT_EQ(scalar("SELECT count(*) FROM item WHERE amount = " + p(1), {numbers[3]}), QVariant(1.0));
}

// Takes the rows one by one, as a driver without a result in memory would.
using RowByRow = ForwardingStatement;

TEST_P(DriverContract, AllRowsAtOnceReadAsOneByOne)
{
    // Neighbouring rows that repeat a value, differ in it by one character
    // only, or have none, in every kind of column.
    const QDateTime a(QDate(2025, 3, 1), QTime(0, 0)), b(QDate(2025, 3, 2), QTime(0, 0));
    const std::vector<std::vector<QVariant>> rows{
        {1.0, 1.5, QStringLiteral("São Paulo"), a, QByteArray("ab")},
        {2.0, 1.5, QStringLiteral("São Paulo"), a, QByteArray("ab")},
        {3.0, 2.5, QStringLiteral("São Paulx"), b, QByteArray("ac")},
        {4.0, QVariant(), QVariant(), QVariant(), QVariant()},
        {5.0, 2.5, QStringLiteral("São Paulo"), a, QByteArray("ab")},
    };
    // Rows 1 and 2 are equal in all but the id, row 3 differs in the last character of name and
    // photo, and row 4 has nothing but its id. A reader that reuses the previous row's value
    // wrongly shows up at one of these steps.
    for (const auto& row : rows)
        run("INSERT INTO item (id, amount, name, issued, photo) VALUES (" + p(1) + ", " + p(2) + ", " + p(3) + ", " +
                p(4) + ", " + p(5) + ")",
            row, {FieldType::Float, FieldType::Float, FieldType::Text, FieldType::DateTime, FieldType::Blob});
    const std::string select = "SELECT id, amount, name, issued, photo FROM item ORDER BY id";

    // Both passes must give the same results, so a driver with a fetchAll of its own cannot drift
    // from the one that collects row by row.
    for (bool rowByRow : {false, true}) {
        SCOPED_TRACE(rowByRow ? "taken row by row" : "as the driver holds them");
        auto prepare = [&] {
            std::unique_ptr<DriverStatement> s = connection_->prepare(select);
            if (rowByRow)
                s = std::make_unique<RowByRow>(std::move(s));
            return s;
        };
        auto s = prepare();
        s->execute({}, {});
        std::unique_ptr<DriverRows> all = s->fetchAll();
        // The statement is past its last row; the rows outlive it and its next run.
        EXPECT_FALSE(s->fetch());
        // The statement is run again and then destroyed while the rows are kept. Rows that still
        // pointed into its result would go wrong in the reads below.
        s->execute({}, {});
        s.reset();
        ASSERT_EQ(all->rowCount(), static_cast<int>(rows.size()));
        ASSERT_EQ(all->columnCount(), 5);
        // Read backwards and twice, as a grid scrolls.
        for (int pass = 0; pass < 2; ++pass)
            for (int r = all->rowCount() - 1; r >= 0; --r)
                for (int c = 0; c < 5; ++c)
                    EXPECT_EQ(all->value(r, c), rows[size_t(r)][size_t(c)]) << "row " << r << " column " << c;
        const std::pair<int, int> outside[] = {{-1, 0}, {5, 0}, {0, -1}, {0, 5}};
        // The init-captures are needed because a structured binding cannot be captured by a lambda
        // in C++17.
        for (const auto& [r, c] : outside)
            EXPECT_EQ(errorOf([&, r = r, c = c] { all->value(r, c); }).category(), ErrorCategory::NoData)
                << r << ", " << c;

        // Rows already fetched one by one are not taken again.
        auto rest = prepare();
        // Two of the five rows are fetched singly, which leaves three. Index 0 of the collected
        // rows is then id 3, and index 2 is the last row, rows[4].
        rest->execute({}, {});
        ASSERT_TRUE(rest->fetch());
        ASSERT_TRUE(rest->fetch());
        all = rest->fetchAll();
        ASSERT_EQ(all->rowCount(), 3);
        EXPECT_EQ(all->value(0, 0), QVariant(3.0));
        EXPECT_EQ(all->value(2, 2), rows[4][2]);

        // A statement without rows gives none, with its columns.
        auto nothing = connection_->prepare("SELECT id, name FROM item WHERE id > " + p(1));
        nothing->execute({100.0}, {FieldType::Float});
        // In the row-by-row pass the wrapper is a temporary, so here too the rows outlive their
        // statement.
        all = rowByRow ? RowByRow(std::move(nothing)).fetchAll() : nothing->fetchAll();
        EXPECT_EQ(all->rowCount(), 0);
        EXPECT_EQ(all->columnCount(), 2);
    }
}

TEST_P(DriverContract, RowsAffected)
{
    // Ids 1 to 3 are used up step by step: the update touches all three, the one above id 5 none,
    // and the delete removes 1 and 2.
    for (double id : {1.0, 2.0, 3.0})
        EXPECT_EQ(run("INSERT INTO item (id) VALUES (" + p(1) + ")", {id})->rowsAffected(), 1);
    EXPECT_EQ(run("UPDATE item SET amount = 1")->rowsAffected(), 3);
    EXPECT_EQ(run("UPDATE item SET amount = 2 WHERE id > " + p(1), {5.0})->rowsAffected(), 0);
    EXPECT_EQ(run("DELETE FROM item WHERE id < " + p(1), {3.0})->rowsAffected(), 2);
    // A query changes nothing, however many rows it returns.
    EXPECT_EQ(run("SELECT id FROM item")->rowsAffected(), 0);
    // A statement run again counts afresh.
    auto s = connection_->prepare("UPDATE item SET amount = " + p(1));
    s->execute({4.0}, {FieldType::Float});
    // Only id 3 is left at this point. The native insert adds id 10, so the same prepared
    // statement then reports 2, neither the old 1 nor a running sum of 3.
    EXPECT_EQ(s->rowsAffected(), 1);
    connection_->executeNative("INSERT INTO item (id) VALUES (10)");
    s->execute({5.0}, {FieldType::Float});
    EXPECT_EQ(s->rowsAffected(), 2);
}

TEST_P(DriverContract, TransactionsAndSavepoints)
{
    EXPECT_FALSE(connection_->inTransaction());
    // Ending a transaction that was never begun is an error and not silently ignored.
    EXPECT_EQ(errorOf([&] { connection_->commit(); }).category(), ErrorCategory::State);
    EXPECT_EQ(errorOf([&] { connection_->rollback(); }).category(), ErrorCategory::State);

    connection_->begin();
    EXPECT_TRUE(connection_->inTransaction());
    // Transactions do not nest; the refused begin leaves the running one usable for the insert and
    // rollback after it.
    EXPECT_EQ(errorOf([&] { connection_->begin(); }).category(), ErrorCategory::State);
    run("INSERT INTO item (id) VALUES (1)");
    connection_->rollback();
    EXPECT_FALSE(connection_->inTransaction());
    EXPECT_EQ(count(), 0);

    connection_->begin();
    run("INSERT INTO item (id) VALUES (1)");
    connection_->savepoint("s1");
    run("INSERT INTO item (id) VALUES (2)");
    connection_->savepoint("s2");
    run("INSERT INTO item (id) VALUES (3)");
    // Undoes rows 2 and 3 together with the later savepoint s2. The savepoint s1 itself survives a
    // rollback to it, so it is released separately, and only row 1 is committed.
    connection_->rollbackToSavepoint("s1");
    connection_->releaseSavepoint("s1");
    EXPECT_TRUE(connection_->inTransaction());
    connection_->commit();
    EXPECT_EQ(count(), 1);

    // A savepoint outside a transaction opens one; releasing it commits.
    connection_->savepoint("outer");
    EXPECT_TRUE(connection_->inTransaction());
    run("INSERT INTO item (id) VALUES (3)");
    connection_->releaseSavepoint("outer");
    EXPECT_FALSE(connection_->inTransaction());
    EXPECT_EQ(count(), 2);

    // A failing statement undoes only itself; the transaction goes on.
    connection_->begin();
    run("INSERT INTO item (id) VALUES (4)");
    EXPECT_EQ(errorOf([&] { run("INSERT INTO item (id) VALUES (4)"); }).category(), ErrorCategory::Constraint);
    // This insert works only if the failure before it did not abort the transaction. On PostgreSQL
    // a failed statement does abort it, unless a savepoint around the statement is rolled back.
    run("INSERT INTO item (id) VALUES (5)");
    connection_->commit();
    // The two rows from before plus ids 4 and 5; the duplicate adds nothing.
    EXPECT_EQ(count(), 4);
}

TEST_P(DriverContract, ErrorsCarryACategory)
{
    // Makes the insert of id 1 in the list below a duplicate key.
    run("INSERT INTO item (id) VALUES (1)");
    struct Case {
        std::string sql;
        ErrorCategory category;
    };
    // An unknown table or column counts as Syntax, in the same category as a statement that does
    // not parse. A duplicate key and a null in a NOT NULL column are both Constraint.
    const Case cases[] = {
        {"SELEC 1", ErrorCategory::Syntax},
        {"SELECT * FROM missing_table", ErrorCategory::Syntax},
        {"SELECT missing_column FROM item", ErrorCategory::Syntax},
        {"INSERT INTO item (id) VALUES (1)", ErrorCategory::Constraint},
        {"INSERT INTO item (id, code) VALUES (2, NULL)", ErrorCategory::Constraint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const DatabaseError e = errorOf([&] { run(c.sql); });
        EXPECT_EQ(e.category(), c.category) << e.what();
        EXPECT_NE(std::string(e.what()), "");
    }
    // Native statements take another path into the driver and must sort their errors in the same
    // way.
    EXPECT_EQ(errorOf([&] { connection_->executeNative("CREATE TABLE item (x INTEGER)"); }).category(),
              ErrorCategory::Syntax);
    EXPECT_EQ(count(), 1);
}

TEST_P(DriverContract, BulkWriterLoadsWhatInsertsWould)
{
    const std::vector<std::string> columns{"id", "amount", "name", "issued", "photo"};
    const std::vector<FieldType> types{FieldType::Float, FieldType::Float, FieldType::Text, FieldType::DateTime,
                                       FieldType::Blob};
    const QDateTime when(QDate(2025, 3, 31), QTime(23, 59, 58));
    // The length is given because the text begins with a zero byte, where a constructor without a
    // length would stop at once. The six bytes are zero, backslash, x, tab, line feed and quote.
    const QByteArray bytes("\0\\x\t\n'", 6);
    // Tab, line feed, backslash and \N have a meaning of their own in PostgreSQL's text format for
    // COPY. They must arrive as plain data, and \N inside a text must not become a null.
    const std::vector<std::vector<QVariant>> rows{
        {1.0, 0.1, QStringLiteral("tab\there\nnew line \\N back\\slash"), when, bytes},
        {2.0, QVariant(), QString(), QVariant(), QVariant()},
        {3.0, -1e15, QStringLiteral(""), QDateTime(QDate(1899, 12, 30), QTime(0, 0)), QByteArray(1, 'x')},
        {4.0, 7.0, QStringLiteral("Ação \\ 😀"), QVariant(), QVariant()},
    };
    connection_->begin();
    {
        auto writer = openBulkWriter(*connection_, "item", columns, types);
        // A second writer on the same table and connection, with fewer columns. Its rows are mixed
        // with the first one's, so neither may assume that it has the connection to itself until
        // finish.
        auto other = openBulkWriter(*connection_, "item", {"id", "name"}, {FieldType::Float, FieldType::Text});
        writer->add(rows[0]);
        other->add({100.0, QStringLiteral("between")});  // writers of one connection take turns
        for (size_t i = 1; i < rows.size(); ++i)
            writer->add(rows[i]);
        // Enough rows for several batches.
        for (int i = 0; i < 200000; ++i)
            other->add({1000.0 + i, QStringLiteral("row %1 ").arg(i).leftJustified(40, u'x')});
        // Both writers are finished before the commit, since finish may still have rows to send.
        writer->finish();
        other->finish();
    }
    connection_->commit();
    // Four rows from the first writer, plus one and 200000 from the second.
    EXPECT_EQ(count(), 200005);
    // The last row added, padded to the full 40 characters of the column. It would be missing if
    // the final batch were not sent.
    EXPECT_EQ(count("name = '" + QStringLiteral("row 199999 ").leftJustified(40, u'x').toStdString() + "'"), 1);
    // The second writer's ids start at 100, so this picks out the first writer's four rows.
    auto s = run("SELECT id, amount, name, issued, photo FROM item WHERE id < 100 ORDER BY id");
    for (const auto& row : rows) {
        ASSERT_TRUE(s->fetch());
        for (int c = 0; c < 5; ++c) {
            // The empty text is loaded as null.
            const QVariant expected = isNullValue(row[size_t(c)]) ? QVariant() : row[size_t(c)];
            EXPECT_EQ(s->value(c), expected) << "id " << row[0].toDouble() << " column " << c;
        }
    }

    // A refused row is reported, by the add that sends it or by finish.
    connection_->begin();
    // Id 5 is new and id 1 is already there. Adding and finishing are in one lambda because the
    // error may come from either call.
    const DatabaseError e = errorOf([&] {
        auto writer = openBulkWriter(*connection_, "item", {"id"}, {FieldType::Float});
        writer->add({5.0});
        writer->add({1.0});
        writer->finish();
    });
    EXPECT_EQ(e.category(), ErrorCategory::Constraint) << e.what();
    connection_->rollback();
    // The valid id 5 of the failed load must be gone after the rollback as well.
    EXPECT_EQ(count(), 200005);
}

// The driver's name becomes part of the test's name. GoogleTest accepts only letters, digits and
// underscores there, so a driver name with other characters needs converting first.
INSTANTIATE_TEST_SUITE_P(Drivers, DriverContract, ::testing::ValuesIn(registeredDriverNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace tavro::db
