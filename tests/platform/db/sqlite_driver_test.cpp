/*
 * Opens SQLite files through openDriverConnection() and checks the errors reported, the settings
 * in force and the values read back. The fixture gives each test a folder of its own, where path()
 * names a file and open() connects to it with extra parameters. Statements go through prepare,
 * execute and then fetch and value, or fetchAll for all rows together. Failures are judged by the
 * category, native code and text of the DatabaseError. The later tests deal with dates, which are
 * stored as text and must come back as date-times.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/db/connection_params.h"
#include "platform/db/driver.h"
#include "platform/db/error.h"

namespace tavro::db {
namespace {

class SqliteDriverTest : public ::testing::Test {
protected:
    // Only builds the name; nothing exists there until a test or the driver makes the file.
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    std::unique_ptr<DriverConnection> open(const QString& file, QStringList extra = {})
    {
        // The list is a copy, so putting the name in front doesn't change the caller's list.
        extra.prepend("DATABASE NAME=" + file);
        return openDriverConnection(ConnectionParams(extra));
    }

    // The error opening `file` gives, or an empty message when it opens.
    DatabaseError openError(const QString& file, QStringList extra = {})
    {
        try {
            // The connection returned is a temporary, closed at the end of this statement, so a
            // successful open leaves no handle behind.
            open(file, std::move(extra));
        } catch (const DatabaseError& e) {
            return e;
        }
        // Callers expect category Connection, so this value makes their checks fail when the open
        // succeeds.
        return DatabaseError(ErrorCategory::Other, "");
    }

    // A new fixture is made for each test and its folder is deleted with it, so file names need to
    // be unique only within one test. Connections are locals of the test body and are closed
    // before that.
    QTemporaryDir dir_;
};

TEST_F(SqliteDriverTest, MissingFileIsNotCreated)
{
    const DatabaseError e = openError(path("missing.db"));
    EXPECT_EQ(e.category(), ErrorCategory::Connection);
    EXPECT_NE(std::string(e.what()).find("missing.db"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("does not exist"), std::string::npos) << e.what();
    // SQLite's plain sqlite3_open creates a missing file, so the error alone would not prove that
    // nothing was left behind.
    EXPECT_FALSE(QFileInfo::exists(path("missing.db")));

    open(path("new.db"), {"CREATE=TRUE"});
    // No statement has run, so opening with CREATE=TRUE must itself put the file on disk.
    EXPECT_TRUE(QFileInfo::exists(path("new.db")));
}

// No connection is shared between threads, so none pays SQLite's lock on
// every call (a few per value read).
TEST_F(SqliteDriverTest, ConnectionsAreOpenedWithoutTheirLock)
{
    auto c = open(path("lock.db"), {"CREATE=TRUE"});
    auto* db = static_cast<sqlite3*>(c->nativeHandle());
    ASSERT_NE(db, nullptr);
    // SQLite returns a null mutex only for a connection that isn't in serialized mode, which makes
    // this a direct check of how it was opened.
    EXPECT_EQ(sqlite3_db_mutex(db), nullptr);
}

TEST_F(SqliteDriverTest, ForeignFileIsRefused)
{
    QFile file(path("notes.db"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // These bytes don't begin with SQLite's file header. SQLite reads a file lazily, so an error
    // already at opening means the driver must touch the contents while it connects.
    file.write(QByteArray(4096, 'x'));
    file.close();
    const DatabaseError e = openError(path("notes.db"));
    EXPECT_EQ(e.category(), ErrorCategory::Connection);
    EXPECT_NE(std::string(e.what()).find("notes.db"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("not a database"), std::string::npos) << e.what();
}

TEST_F(SqliteDriverTest, LockedFileIsReportedAfterTheBusyTimeout)
{
    // The connection ends with this statement, so it no longer uses the file when the second
    // handle takes its lock.
    open(path("locked.db"), {"CREATE=TRUE"})->executeNative("CREATE TABLE t (n INTEGER)");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path("locked.db").toUtf8().constData(), &holder), SQLITE_OK);
    // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first read or
    // write.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    // The small timeout keeps the test quick, as the lock is not released while this open waits.
    const DatabaseError e = openError(path("locked.db"), {"BUSY TIMEOUT=20"});
    EXPECT_EQ(e.category(), ErrorCategory::Connection);
    EXPECT_NE(std::string(e.what()).find("locked.db"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("locked"), std::string::npos) << e.what();

    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // The same file opens once the holder is gone, which shows that the lock was the cause of the
    // refusal.
    EXPECT_NO_THROW(open(path("locked.db")));
}

TEST_F(SqliteDriverTest, ErrorsCarryCategoryAndCode)
{
    auto c = open(path("e.db"), {"CREATE=TRUE"});
    c->executeNative("CREATE TABLE t (n INTEGER PRIMARY KEY)");
    c->executeNative("INSERT INTO t VALUES (1)");

    try {
        // The misspelt statement has to fail in prepare; execute is not called.
        c->prepare("SELEC n FROM t");
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.category(), ErrorCategory::Syntax);
        EXPECT_EQ(e.nativeCode(), SQLITE_ERROR);
        EXPECT_NE(std::string(e.what()).find("syntax error"), std::string::npos) << e.what();
    }
    auto insert = c->prepare("INSERT INTO t VALUES (?1)");
    try {
        // The value 1.0 sent as Float must collide with the stored integer 1.
        insert->execute({QVariant(1.0)}, {FieldType::Float});
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.category(), ErrorCategory::Constraint);
        // This is SQLite's extended result code. The plain SQLITE_CONSTRAINT would not tell a
        // duplicate key from other broken constraints.
        EXPECT_EQ(e.nativeCode(), SQLITE_CONSTRAINT_PRIMARYKEY);
    }
}

TEST_F(SqliteDriverTest, ConnectionSettings)
{
    auto c = open(path("s.db"), {"CREATE=TRUE"});
    // SQLite's LIKE ignores the case of ASCII letters by default, so the 0 for the first column
    // depends on a setting of the connection. Both results are integers in SQL and are expected as
    // doubles.
    auto like = c->prepare("SELECT 'a' LIKE 'A', 'a' LIKE 'a'");
    like->execute({}, {});
    ASSERT_TRUE(like->fetch());
    EXPECT_EQ(like->value(0), QVariant(0.0));  // case-sensitive LIKE
    EXPECT_EQ(like->value(1), QVariant(1.0));

    // Both statements in the string must run, otherwise the prepare below finds no table ch.
    c->executeNative("CREATE TABLE p (id INTEGER PRIMARY KEY); "
                     "CREATE TABLE ch (p INTEGER REFERENCES p(id))");
    auto child = c->prepare("INSERT INTO ch VALUES (?1)");
    try {
        // Table p is empty, so 5 refers to nothing. SQLite normally enforces foreign keys only
        // when the connection turns them on.
        child->execute({QVariant(5.0)}, {FieldType::Float});
        FAIL() << "foreign key not enforced";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.category(), ErrorCategory::Constraint);
    }
}

TEST_F(SqliteDriverTest, StatementsRunAgainWithNewValues)
{
    auto c = open(path("r.db"), {"CREATE=TRUE"});
    for (double n : {1.0, 2.0, 3.0}) {
        // The same text is prepared afresh in each pass, and nothing bound in an earlier pass may
        // show in a later one: 2.0 must give 4.0, not the 2.0 of the first pass.
        auto s = c->prepare("SELECT ?1 * 2, ?2");
        s->execute({QVariant(n), QVariant()}, {FieldType::Float, FieldType::Text});
        ASSERT_TRUE(s->fetch());
        EXPECT_EQ(s->value(0), QVariant(n * 2));
        // An invalid QVariant stands for null in both directions, here bound as ?2 and read back.
        EXPECT_FALSE(s->value(1).isValid());
        EXPECT_FALSE(s->fetch());
    }
}

TEST_F(SqliteDriverTest, PostgresUriSelectsThePostgresDriver)
{
    // A host that is a path makes the PostgreSQL client look for a local socket in that folder.
    // The folder doesn't exist, so the connection fails without needing a server or a network.
    const DatabaseError e = openError("postgresql:///none?host=" + path("no-socket-here"));
    EXPECT_EQ(e.category(), ErrorCategory::Connection);
    // A missing SQLite file also gives category Connection, so the category can't tell the drivers
    // apart; the absence of this wording is what does so here.
    EXPECT_EQ(std::string(e.what()).find("Cannot open database '"), std::string::npos) << e.what();
    EXPECT_FALSE(std::string(e.what()).empty());
}

}  // namespace
}  // namespace tavro::db

namespace tavro::db {
namespace {

// One text to store and the value expected on reading. declaredDate chooses between the column
// declared DATE and an expression without a declared type.
struct DateTextCase {
    const char* stored;
    bool declaredDate;
    QVariant expected;
};

TEST_F(SqliteDriverTest, DateTextsComeBackAsDates)
{
    // A declared column also accepts a bare day, read as midnight, and a fraction, where ".5"
    // means 500 milliseconds. Without a declaration only the full form of a real day becomes a
    // date; 2023 has no 29 February, so that text stays text.
    const std::vector<DateTextCase> cases{
        {"2024-02-29 10:11:12", false, QDateTime(QDate(2024, 2, 29), QTime(10, 11, 12))},
        {"2024-02-29 10:11:12", true, QDateTime(QDate(2024, 2, 29), QTime(10, 11, 12))},
        {"2024-02-29", true, QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"2024-02-29 10:11:12.5", true, QDateTime(QDate(2024, 2, 29), QTime(10, 11, 12, 500))},
        {"2024-02-29", false, QString("2024-02-29")},                    // not the exact stored form
        {"2023-02-29 00:00:00", false, QString("2023-02-29 00:00:00")},  // no such day
    };
    auto c = open(path("d.db"), {"CREATE=TRUE"});
    c->executeNative("CREATE TABLE t (d DATE, x)");
    for (const DateTextCase& d : cases) {
        SCOPED_TRACE(d.stored);
        // Leaves just the row of the current case, so the select needs no condition.
        c->executeNative("DELETE FROM t");
        auto insert = c->prepare(d.declaredDate ? "INSERT INTO t (d) VALUES (?1)" : "INSERT INTO t (x) VALUES (?1)");
        insert->execute({QString::fromLatin1(d.stored)}, {FieldType::Text});
        // Joining an empty string turns the column into an expression, for which SQLite reports no
        // declared type.
        auto select = c->prepare(d.declaredDate ? "SELECT d FROM t" : "SELECT x || '' FROM t");
        select->execute({}, {});
        ASSERT_TRUE(select->fetch());
        EXPECT_EQ(select->value(0), d.expected);
    }
}

// A value not of its column's type is refused wherever it is read, naming the
// table, the column and the row's key: a text in a numeric column, a number
// beyond any date or a text not in the stored form in a date column.
TEST_F(SqliteDriverTest, AValueNotOfItsColumnsTypeIsRefusedByTableColumnAndKey)
{
    auto c = open(path("v.db"), {"CREATE=TRUE"});
    c->executeNative("CREATE TABLE tavro_mat__nota (seq INTEGER PRIMARY KEY, valor NUMERIC, emissao DATE)");
    // SQLite doesn't hold a value to the declared type of its column, so these rows go in without
    // an error and the fault is found only on reading.
    c->executeNative("INSERT INTO tavro_mat__nota VALUES (1, 10, '2025-01-01 00:00:00'), (7, 'xyz', NULL), "
                     "(8, 5, 20250101), (9, 5, 'soon'), (10, 5, '01/01/2025')");
    struct Case {
        const char* select;
        const char* message;
    };
    // The selects don't fetch seq, yet the message must name the key, so the driver has to find it
    // by itself. The double underscore in the table name is shown as a dot: tavro_mat__nota
    // becomes TAVRO_MAT.NOTA. The number 20250101 is quoted in the message like a text.
    const Case cases[] = {
        {"SELECT valor FROM tavro_mat__nota WHERE seq = 7",
         "tabela TAVRO_MAT.NOTA, coluna VALOR, registro SEQ=7: 'xyz' não é um número"},
        {"SELECT emissao FROM tavro_mat__nota WHERE seq = 8",
         "tabela TAVRO_MAT.NOTA, coluna EMISSAO, registro SEQ=8: '20250101' não é uma data"},
        {"SELECT emissao FROM tavro_mat__nota WHERE seq = 9",
         "tabela TAVRO_MAT.NOTA, coluna EMISSAO, registro SEQ=9: 'soon' não é uma data"},
        {"SELECT emissao FROM tavro_mat__nota WHERE seq = 10",
         "tabela TAVRO_MAT.NOTA, coluna EMISSAO, registro SEQ=10: '01/01/2025' não é uma data"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.select);
        // Row by row and all rows at once give the same refusal.
        for (const bool collected : {false, true}) {
            auto select = c->prepare(k.select);
            select->execute({}, {});
            // The refusal may come from fetching or from taking the value; both are inside the
            // try. prepare and execute are outside it and must succeed even though the row is bad.
            try {
                if (collected) {
                    auto rows = select->fetchAll();
                    rows->value(0, 0);
                } else {
                    ASSERT_TRUE(select->fetch());
                    select->value(0);
                }
                ADD_FAILURE() << "read a value not of its column's type";
            } catch (const DatabaseError& e) {
                EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
            }
        }
    }
    // The well-formed row reads as before.
    auto good = c->prepare("SELECT valor, emissao FROM tavro_mat__nota WHERE seq = 1");
    good->execute({}, {});
    ASSERT_TRUE(good->fetch());
    EXPECT_EQ(good->value(0), QVariant(10.0));
    EXPECT_EQ(good->value(1), QVariant(QDateTime(QDate(2025, 1, 1), QTime(0, 0))));
}

// Date columns repeat their values from row to row; each row must still read
// its own, whether the text repeats, changes by one character, stops being a
// date or is null, and again when the statement runs with other values.
TEST_F(SqliteDriverTest, EveryRowReadsItsOwnDate)
{
    const std::vector<const char*> stored{
        "2024-03-01 00:00:00", "2024-03-01 00:00:00", "2024-03-01 00:00:01", nullptr,     "2024-03-01 00:00:01",
        "2024-13-01 00:00:00", "2024-03-01 00:00:01", "2024-03-01",          "2024-03-01"};
    auto c = open(path("rows.db"), {"CREATE=TRUE"});
    c->executeNative("CREATE TABLE t (n INTEGER, d DATE, x)");
    // ?2 is used twice, so the declared and the undeclared column hold the same text and can be
    // compared row by row.
    auto insert = c->prepare("INSERT INTO t VALUES (?1, ?2, ?2)");
    for (size_t i = 0; i < stored.size(); ++i)
        insert->execute({double(i), stored[i] ? QVariant(QString::fromLatin1(stored[i])) : QVariant()},
                        {FieldType::Float, FieldType::Text});

    // Works out the expected value apart from the driver. "2024-03-01" has 10 characters and gets
    // a midnight time added, so it is a date in the declared column but stays text in the other.
    // Month 13 gives no valid date and is expected as text in both. A null is expected as an
    // invalid QVariant.
    auto expected = [](const char* text, bool declared) -> QVariant {
        if (!text)
            return {};
        const QString s = QString::fromLatin1(text);
        const QDateTime date = QDateTime::fromString(s.size() == 10 ? s + " 00:00:00" : s, "yyyy-MM-dd HH:mm:ss");
        // An undeclared column is a date only in the full stored form.
        return date.isValid() && (declared || s.size() == 19) ? QVariant(date) : QVariant(s);
    };
    auto select = c->prepare("SELECT d, x || '' FROM t WHERE n >= ?1 ORDER BY n");
    // The second pass runs the same statement from row 2. Its first text differs from the last one
    // read in the pass before, so a date remembered from there would be noticed.
    for (size_t from : {size_t(0), size_t(2)}) {
        select->execute({double(from)}, {FieldType::Float});
        for (size_t i = from; i < stored.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "row " << i << " from " << from);
            ASSERT_TRUE(select->fetch());
            EXPECT_EQ(select->value(0), expected(stored[i], true));
            EXPECT_EQ(select->value(1), expected(stored[i], false));
        }
        EXPECT_FALSE(select->fetch());
    }
}

TEST_F(SqliteDriverTest, DatesBindAsStoredText)
{
    auto c = open(path("b.db"), {"CREATE=TRUE"});
    // typeof() shows what SQLite was really given, which the read value alone would hide. The
    // second column has no declared type and comes back as a date because its text is in the full
    // stored form.
    auto s = c->prepare("SELECT typeof(?1), ?1");
    s->execute({QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6))}, {FieldType::DateTime});
    ASSERT_TRUE(s->fetch());
    EXPECT_EQ(s->value(0), QVariant(QStringLiteral("text")));
    EXPECT_EQ(s->value(1), QVariant(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6))));
}

}  // namespace
}  // namespace tavro::db
