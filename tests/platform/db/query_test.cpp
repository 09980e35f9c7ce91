#include <gtest/gtest.h>

#include <functional>

#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/engine_fixture.h"
#include "platform/db/error.h"
#include "platform/db/fault_injection.h"

namespace tavro::db::testing {
namespace {

class QueryTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        native("CREATE TABLE item (id NUMERIC(10) PRIMARY KEY, name VARCHAR(40), price NUMERIC(12,2), "
               "born TIMESTAMP, note VARCHAR(40))");
        native("INSERT INTO item (id, name, price, born, note) VALUES "
               "(1, 'alpha', 10.5, '2024-01-02 03:04:05', '2024-01-02 03:04:05'), "
               "(2, '', NULL, NULL, NULL), "
               "(3, NULL, 0, '1999-12-31 00:00:00', 'x')");
    }

    // Table "many" with n from 1 to `rows`.
    void fillMany(int rows)
    {
        native("CREATE TABLE many (n NUMERIC(10) PRIMARY KEY)");
        std::string insert = "INSERT INTO many (n) VALUES ";
        for (int i = 1; i <= rows; ++i)
            insert += (i > 1 ? ",(" : "(") + std::to_string(i) + ")";
        native(insert);
    }
};

struct BindCase {
    const char* column;
    std::function<void(Param&)> bind;
    QVariant expected;
};

TEST_P(QueryTest, BoundValuesRoundTrip)
{
    const QDateTime when(QDate(2023, 7, 14), QTime(23, 59, 58));
    const std::vector<BindCase> cases{
        {"PRICE", [](Param& p) { p.setFloat(-1234.25); }, QVariant(-1234.25)},
        {"NAME", [](Param& p) { p.setText(QStringLiteral("ação ' \"x\"")); }, QVariant(QStringLiteral("ação ' \"x\""))},
        {"BORN", [&](Param& p) { p.setDateTime(when); }, QVariant(when)},
        {"NAME", [](Param& p) { p.setNull(); }, QVariant()},
    };
    int id = 100;
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.column);
        const QString column = QString::fromLatin1(c.column);
        auto insert = query("INSERT INTO item (id, " + column + ") VALUES (:ID, :V)");
        insert->paramByName("ID").setFloat(++id);
        c.bind(insert->paramByName("V"));
        EXPECT_EQ(insert->execSql(), 1);

        auto select = query("SELECT " + column + " FROM item WHERE id = :ID");
        select->paramByName("id").setFloat(id);
        select->open();
        ASSERT_EQ(select->recordCount(), 1);
        EXPECT_EQ(select->field(0).value(), c.expected);
        EXPECT_EQ(select->field(0).isNull(), !c.expected.isValid());
    }
}

TEST_P(QueryTest, FieldsByNameWithoutRegardToCase)
{
    auto q = query("SELECT id, name AS Nome FROM item WHERE id = 1");
    q->open();
    EXPECT_EQ(q->fieldCount(), 2);
    EXPECT_EQ(&q->fieldByName("NOME"), &q->fieldByName("nome"));
    EXPECT_EQ(q->fieldByName("nOmE").asString(), "alpha");
    EXPECT_EQ(q->findField("missing"), nullptr);
    try {
        q->fieldByName("MISSING");
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.category(), ErrorCategory::NoData);
        EXPECT_STREQ(e.what(), "Field 'MISSING' not found");
    }
}

TEST_P(QueryTest, EmptyTextIsNull)
{
    // Stored as '' by a statement of its own, read as Oracle reads it: null.
    auto q = query("SELECT name, price FROM item WHERE id = 2");
    q->open();
    ASSERT_FALSE(q->eof());
    EXPECT_TRUE(q->fieldByName("NAME").isNull());
    EXPECT_FALSE(q->fieldByName("NAME").value().isValid());
    EXPECT_EQ(q->fieldByName("NAME").asString(), "");
    EXPECT_TRUE(q->fieldByName("PRICE").isNull());
    EXPECT_EQ(q->fieldByName("PRICE").asString(), "");
    EXPECT_EQ(q->fieldByName("PRICE").asFloat(), 0.0);

    auto n = query("SELECT name FROM item WHERE id = 3");
    n->open();
    EXPECT_TRUE(n->field(0).isNull());
    EXPECT_EQ(n->field(0).asString(), "");
}

TEST_P(QueryTest, NumbersComeBackAsDouble)
{
    auto q = query("SELECT COUNT(*) AS N, MAX(id) AS M FROM item");
    q->open();
    EXPECT_EQ(q->fieldByName("N").type(), FieldType::Float);
    EXPECT_EQ(q->fieldByName("N").value().typeId(), QMetaType::Double);
    EXPECT_EQ(q->fieldByName("N").asInteger(), 3);
    EXPECT_EQ(q->fieldByName("M").value(), QVariant(3.0));
}

// Numbers bind exactly: 2^53 + 1 is not 2^53, twenty digits stay twenty
// digits where the engine holds them, and SQLite refuses what it cannot hold
// rather than round it.
TEST_P(QueryTest, NumbersBindExactly)
{
    native("CREATE TABLE exact_number (n NUMERIC)");
    const auto countOf = [&](const std::function<void(Param&)>& bind) {
        auto q = query("SELECT COUNT(*) FROM EXACT_NUMBER WHERE N = :N");
        bind(q->paramByName("N"));
        q->open();
        return q->field(0).asInteger();
    };
    auto insert = query("INSERT INTO EXACT_NUMBER (N) VALUES (:N)");
    insert->paramByName("N").setInteger(9007199254740993LL);
    insert->execSql();
    EXPECT_EQ(countOf([](Param& p) { p.setInteger(9007199254740992LL); }), 0);
    EXPECT_EQ(countOf([](Param& p) { p.setInteger(9007199254740993LL); }), 1);
    EXPECT_EQ(countOf([](Param& p) { p.setNumber("9007199254740992"); }), 0);
    EXPECT_EQ(countOf([](Param& p) { p.setNumber("9007199254740993"); }), 1);
    EXPECT_EQ(countOf([](Param& p) { p.setNumber("+9007199254740993.000"); }), 1);

    insert->paramByName("N").setNumber("0.1");
    insert->execSql();
    EXPECT_EQ(countOf([](Param& p) { p.setNumber(".10"); }), 1);

    const QString twenty = QStringLiteral("12345678901234567890");
    if (GetParam() == Engine::PostgreSQL) {
        insert->paramByName("N").setNumber(twenty);
        insert->execSql();
        EXPECT_EQ(countOf([&](Param& p) { p.setNumber(twenty); }), 1);
        EXPECT_EQ(countOf([](Param& p) { p.setNumber("12345678901234567891"); }), 0);
    } else {
        for (const QString& inexact : {twenty, QStringLiteral("0.12345678901234567890123")}) {
            SCOPED_TRACE(inexact.toStdString());
            try {
                countOf([&](Param& p) { p.setNumber(inexact); });
                ADD_FAILURE() << "bound a number SQLite cannot hold";
            } catch (const DatabaseError& e) {
                EXPECT_EQ(e.category(), ErrorCategory::Parameter);
                EXPECT_NE(std::string(e.what()).find("cannot be held exactly"), std::string::npos) << e.what();
            }
        }
    }
    for (const char* notANumber : {"1e5", "12a", "", "-", " 1"}) {
        Param p(QStringLiteral("N"));
        EXPECT_THROW(p.setNumber(QString::fromLatin1(notANumber)), DatabaseError) << notANumber;
    }
}

// A number joined to text reads as Oracle writes it: no trailing zeros,
// whatever the column's scale.
TEST_P(QueryTest, NumbersJoinedToTextLoseTrailingZeros)
{
    const struct {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT 'Desconto de ' || MAX(price) || '% (Art. 84)' FROM item", "Desconto de 10.5% (Art. 84)"},
        {"SELECT 'Total ' || (price * 2) FROM item WHERE id = 1", "Total 21"},
        {"SELECT 'n' || price FROM item WHERE id = 3", "n0"},
        {"SELECT id || '-' || name FROM item WHERE id = 1", "1-alpha"},
        {"SELECT TO_CHAR(price) FROM item WHERE id = 1", "10.5"},
        {"SELECT TO_CHAR(price * 2) FROM item WHERE id = 1", "21"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(column(c.sql), QStringList{c.expected}) << c.sql;
}

TEST_P(QueryTest, DateColumnsDeclaredAndComputed)
{
    auto q = query("SELECT born, CASE WHEN id = 1 THEN born END AS computed, note FROM item WHERE id = 1");
    q->open();
    const QDateTime expected(QDate(2024, 1, 2), QTime(3, 4, 5));
    EXPECT_EQ(q->fieldByName("BORN").type(), FieldType::DateTime);
    EXPECT_EQ(q->fieldByName("BORN").asDateTime(), expected);
    EXPECT_EQ(q->fieldByName("COMPUTED").type(), FieldType::DateTime);
    EXPECT_EQ(q->fieldByName("COMPUTED").value(), QVariant(expected));
    // A text column stays text even when its value looks like a date.
    EXPECT_EQ(q->fieldByName("NOTE").type(), FieldType::Text);
    EXPECT_EQ(q->fieldByName("NOTE").value(), QVariant(QStringLiteral("2024-01-02 03:04:05")));
}

TEST_P(QueryTest, OpenHooksRunInOrderAndBeforeOpenMayRewrite)
{
    auto q = query("SELECT id FROM item WHERE 1 = 1\r\n/*F(I)*/ AND id = :ID /*F(F)*/\r\nORDER BY id");
    q->paramByName("ID").setFloat(3);
    QStringList events;
    q->beforeOpen = [&](Query& self) {
        events << QStringLiteral("before active=%1").arg(self.active());
        // The clause is switched off here: the parameter is hidden and keeps its value.
        self.sqlLines()[1] = "/*F(R) AND id = ::ID F(R)*/";
    };
    q->afterOpen = [&](Query& self) {
        events << QStringLiteral("after active=%1 rows=%2").arg(self.active()).arg(self.recordCount());
    };
    q->open();
    EXPECT_EQ(events, (QStringList{"before active=0", "after active=1 rows=3"}));

    q->close();
    q->beforeOpen = [](Query& self) { self.sqlLines()[1] = "/*F(I)*/ AND id = :ID /*F(F)*/"; };
    q->afterOpen = nullptr;
    q->open();
    ASSERT_EQ(q->recordCount(), 1);
    EXPECT_EQ(q->field(0).asInteger(), 3);
}

TEST_P(QueryTest, StoringTextClosesTheQuery)
{
    auto q = query("SELECT id FROM item");
    q->open();
    ASSERT_TRUE(q->active());
    q->setSql("SELECT id FROM item WHERE id = 1");
    EXPECT_FALSE(q->active());
    EXPECT_EQ(q->fieldCount(), 0);
}

TEST_P(QueryTest, Navigation)
{
    auto q = query("SELECT id FROM item ORDER BY id");
    q->open();
    Field& id = q->field(0);
    EXPECT_TRUE(q->bof());
    EXPECT_FALSE(q->eof());
    QStringList seen;
    for (; !q->eof(); q->next())
        seen << id.asString();
    EXPECT_EQ(seen, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(q->recNo(), 3);
    q->prior();
    EXPECT_EQ(id.asInteger(), 2);
    EXPECT_FALSE(q->bof());
    q->first();
    q->prior();
    EXPECT_TRUE(q->bof());
    EXPECT_EQ(id.asInteger(), 1);
    q->last();
    EXPECT_TRUE(q->eof());
    EXPECT_EQ(id.asInteger(), 3);
    q->moveTo(2);
    EXPECT_EQ(q->recNo(), 2);
    EXPECT_EQ(id.asInteger(), 2);

    auto empty = query("SELECT id FROM item WHERE id < 0");
    empty->open();
    EXPECT_TRUE(empty->eof());
    EXPECT_TRUE(empty->bof());
    EXPECT_EQ(empty->recNo(), 0);
    EXPECT_TRUE(empty->field(0).isNull());
}

struct ErrorCase {
    const char* what;
    QString sql;
    ErrorCategory category;
    const char* mentions;
};

TEST_P(QueryTest, ErrorsNameTheProblem)
{
    const std::vector<ErrorCase> cases{
        {"malformed", "SELECT id FROM item WHERE", ErrorCategory::Syntax, ""},
        {"unknown table", "SELECT id FROM no_such_table", ErrorCategory::Syntax, "no_such_table"},
        {"unknown column", "SELECT no_such_column FROM item", ErrorCategory::Syntax, "no_such_column"},
        {"parameter without value", "SELECT id FROM item WHERE id = :Missing", ErrorCategory::Parameter,
         "No value for parameter 'Missing'"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto q = query(c.sql);
        try {
            q->open();
            ADD_FAILURE() << "no error";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.category(), c.category) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
            EXPECT_FALSE(std::string(e.what()).empty());
        }
        EXPECT_FALSE(q->active());
    }
}

TEST_P(QueryTest, BoundNullIsNotMissing)
{
    auto q = query("SELECT COUNT(*) FROM item WHERE name = :N OR :N IS NULL");
    q->paramByName("N").setNull();
    q->open();
    EXPECT_EQ(q->field(0).asInteger(), 3);
}

TEST_P(QueryTest, UnknownOrClosedDatabase)
{
    Query other(QStringLiteral("Other_Base"), *session_);
    other.setSql("SELECT 1 FROM DUAL");
    try {
        other.open();
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Database 'Other_Base' not found");
    }
    database_->close();
    auto q = query("SELECT 1 FROM DUAL");
    EXPECT_THROW(q->open(), DatabaseError);
}

// A refresh that fails, in the database or in the before-open hook, leaves
// the rows, the current row and the fields as they were; one that works
// shows the new rows.
TEST_P(QueryTest, RefreshThatFailsKeepsTheLastResult)
{
    // Made before the query: the query's destructor still tells its observers.
    std::vector<Query::Event> heard;
    auto q = query("SELECT id, name FROM item ORDER BY id");
    q->open();
    q->moveTo(2);
    q->addObserver([&](Query::Event e) { heard.push_back(e); });
    bool hookFails = false;
    q->beforeOpen = [&](Query&) {
        if (hookFails)
            throw DatabaseError(ErrorCategory::State, "hook");
    };
    const auto failures = {std::function<void()>([&] { native("ALTER TABLE item RENAME TO gone"); }),
                           std::function<void()>([&] {
                               native("ALTER TABLE gone RENAME TO item");
                               hookFails = true;
                           })};
    for (const auto& fail : failures) {
        fail();
        heard.clear();
        EXPECT_THROW(q->refresh(), DatabaseError);
        EXPECT_TRUE(q->active());
        EXPECT_EQ(q->recordCount(), 3);
        EXPECT_EQ(q->recNo(), 2);
        EXPECT_EQ(q->fieldByName("ID").asInteger(), 2);
        EXPECT_EQ(q->valueAt(2, 0).toInt(), 3);
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(), Query::Event::Opened);
    }
    hookFails = false;
    native("DELETE FROM item WHERE id = 1");
    q->refresh();
    EXPECT_EQ(q->recordCount(), 2);
    EXPECT_EQ(q->recNo(), 1);
    EXPECT_EQ(q->fieldByName("ID").asInteger(), 2);
}

// The same with a new text: one the database refuses leaves the old text,
// its rows and the current row; one it takes shows its own rows.
TEST_P(QueryTest, RefreshWithANewTextThatFailsKeepsTheTextAndTheResult)
{
    auto q = query("SELECT id, name FROM item WHERE id >= :LOW ORDER BY id");
    q->paramByName("LOW").setFloat(1);
    q->open();
    q->moveTo(2);
    const QString before = q->sqlText();
    const auto bindTwo = [](Query& changed) { changed.paramByName("LOW").setFloat(2); };
    EXPECT_THROW(q->refresh("SELECT id, name FROM gone WHERE id >= :LOW ORDER BY id", bindTwo), DatabaseError);
    EXPECT_EQ(q->sqlText(), before);
    EXPECT_TRUE(q->active());
    EXPECT_EQ(q->recordCount(), 3);
    EXPECT_EQ(q->recNo(), 2);
    EXPECT_EQ(q->fieldByName("ID").asInteger(), 2);
    q->refresh("SELECT id FROM item WHERE id >= :LOW ORDER BY id", bindTwo);
    EXPECT_EQ(q->recordCount(), 2);
    EXPECT_EQ(q->fieldByName("ID").asInteger(), 2);
}

// Refreshing a closed query opens it. With a new text, a failure closes it
// and puts the text back; without one it fails as open() does, so a failing
// after-open hook leaves it open.
TEST_P(QueryTest, RefreshOfAClosedQueryOpensIt)
{
    struct Case {
        const char* text;
        const char* newText;  // null: refresh() without a new text
        bool hookFails;
        bool throws;
        bool active;
        int rows;
    };
    const char* const all = "SELECT id FROM item ORDER BY id";
    const char* const some = "SELECT id FROM item WHERE id >= 2 ORDER BY id";
    const char* const missing = "SELECT id FROM gone";
    const Case cases[] = {
        {all, nullptr, false, false, true, 3}, {missing, nullptr, false, true, false, 0},
        {all, nullptr, true, true, true, 3},   {missing, some, false, false, true, 2},
        {all, missing, false, true, false, 0}, {all, some, true, true, false, 0},
        {all, all, true, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " -> " + (c.newText ? c.newText : "refresh()") +
                     (c.hookFails ? ", after-open hook fails" : ""));
        auto q = query(QString::fromUtf8(c.text));
        q->afterOpen = [&](Query&) {
            if (c.hookFails)
                throw DatabaseError(ErrorCategory::State, "hook");
        };
        try {
            if (c.newText)
                q->refresh(QString::fromUtf8(c.newText), nullptr);
            else
                q->refresh();
            EXPECT_FALSE(c.throws);
        } catch (const DatabaseError&) {
            EXPECT_TRUE(c.throws);
        }
        EXPECT_EQ(q->active(), c.active);
        if (c.active) {
            EXPECT_EQ(q->recordCount(), c.rows);
        }
        const char* const text = c.newText && !c.throws ? c.newText : c.text;
        EXPECT_EQ(q->sqlText().trimmed(), QString::fromUtf8(text));
    }
}

// A result comes a part at a time: the first rows at open, more as they
// are needed, by whatever needs them, in any order; the rows and the current
// row stay what they were as more come.
TEST_P(QueryTest, RowsAreFetchedAsTheyAreNeeded)
{
    const int total = 1200;
    fillMany(total);
    ASSERT_GT(total, Query::kFirstRows + 2 * Query::kMoreRows);
    const std::vector<std::pair<const char*, std::function<int(Query&)>>> needs{
        {"recordCount", [](Query& q) { return q.recordCount(); }},
        {"last",
         [](Query& q) {
             q.last();
             return q.recNo();
         }},
        {"next to the end",
         [](Query& q) {
             while (!q.eof())
                 q.next();
             return q.recNo();
         }},
        {"moveTo",
         [&](Query& q) {
             q.moveTo(total);
             return q.recNo();
         }},
        {"valueAt", [&](Query& q) { return q.valueAt(total - 1, 0).isValid() ? total : 0; }},
        {"fetchMore",
         [](Query& q) {
             while (q.fetchMore(Query::kMoreRows)) {}
             return q.fetchedCount();
         }},
    };
    for (const auto& [name, need] : needs) {
        SCOPED_TRACE(name);
        auto q = query("SELECT n FROM many ORDER BY n");
        q->open();
        EXPECT_EQ(q->fetchedCount(), Query::kFirstRows);
        EXPECT_TRUE(q->moreToFetch());
        q->moveTo(5);
        const double fifth = q->field(0).asFloat();
        EXPECT_FALSE(q->isEmpty());
        EXPECT_EQ(need(*q), total);
        EXPECT_EQ(q->fetchedCount(), total);
        EXPECT_FALSE(q->hasRow(total));
        EXPECT_FALSE(q->moreToFetch());
        q->moveTo(5);
        EXPECT_EQ(q->field(0).asFloat(), fifth);
    }
}

// A fetch that fails half-way (the link gone, a lock) throws its error and
// loses nothing: the rows that came and the current row stay, the rest is
// refused with the same error until the query opens again, and a refresh
// then works.
TEST_P(QueryTest, AFetchThatFailsHalfWayKeepsTheRowsAndTheCurrentRow)
{
    fillMany(700);
    auto q = query("SELECT n FROM many ORDER BY n");
    q->open();  // the engine's first look at the schema counts no fetch of the query's
    q->close();
    Connection& connection = *database_->handle();
    connection.injectFaults({0, 100});
    q->open();
    q->moveTo(30);
    ASSERT_EQ(q->field(0).asInteger(), 30);
    std::string message;
    try {
        q->fetchMore(Query::kMoreRows);
        FAIL() << "the fetch did not fail";
    } catch (const DatabaseError& e) {
        message = e.what();
    }
    EXPECT_NE(message.find(kInjectedFaultMessage), std::string::npos) << message;
    EXPECT_EQ(q->fetchedCount(), 99);
    EXPECT_FALSE(q->moreToFetch());
    EXPECT_TRUE(q->active());
    EXPECT_EQ(q->recNo(), 30);
    EXPECT_EQ(q->field(0).asInteger(), 30);
    EXPECT_EQ(q->valueAt(98, 0).toInt(), 99);
    const std::vector<std::pair<const char*, std::function<void()>>> needs{
        {"recordCount", [&] { q->recordCount(); }},
        {"last", [&] { q->last(); }},
        {"moveTo", [&] { q->moveTo(500); }},
        {"valueAt", [&] { q->valueAt(400, 0); }},
    };
    for (const auto& [name, need] : needs) {
        SCOPED_TRACE(name);
        try {
            need();
            ADD_FAILURE() << "the rest was not refused";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.what(), message);
        }
        EXPECT_EQ(q->recNo(), 30);
    }
    connection.clearFaults();
    q->refresh();
    EXPECT_EQ(q->recordCount(), 700);
    EXPECT_EQ(q->valueAt(699, 0).toInt(), 700);
}

// The server's own failure half-way through a result it streams (here a
// division by zero at row 300) is a fetch that fails: the rows that came and
// the current row stay, the connection serves the next statement, and a
// refresh works once the cause is gone.
TEST_P(QueryTest, TheServerFailingHalfWayThroughAStreamedResultKeepsTheRows)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "SQLite divides by zero without an error";
    fillMany(700);
    auto q = query("SELECT n, 10 / (n - 300) r FROM many ORDER BY n");
    q->open();
    ASSERT_EQ(q->fetchedCount(), Query::kFirstRows);
    q->moveTo(7);
    EXPECT_THROW(while (q->fetchMore(Query::kMoreRows)){}, DatabaseError);
    EXPECT_EQ(q->fetchedCount(), 299);
    EXPECT_EQ(q->recNo(), 7);
    EXPECT_EQ(q->field(0).asInteger(), 7);
    EXPECT_THROW(q->recordCount(), DatabaseError);
    native("DELETE FROM many WHERE n = 300");
    q->refresh();
    EXPECT_EQ(q->recordCount(), 699);
}

// What comes after a cached change joins the rows without disturbing it:
// a changed and a deleted row stay so, an appended row goes after the last
// row of the whole result.
TEST_P(QueryTest, CachedUpdatesOverRowsStillComing)
{
    fillMany(400);
    auto q = query("SELECT n FROM many ORDER BY n");
    q->setCachedUpdates(true);
    q->open();
    q->moveTo(2);
    q->edit();
    q->field(0).setValue(-2);
    q->post();
    q->moveTo(3);
    q->deleteRecord();
    q->append();
    q->field(0).setValue(1000);
    q->post();
    EXPECT_EQ(q->recordCount(), 400);
    EXPECT_EQ(q->valueAt(1, 0).toInt(), -2);
    EXPECT_EQ(q->valueAt(2, 0).toInt(), 4);
    EXPECT_EQ(q->valueAt(398, 0).toInt(), 400);
    EXPECT_EQ(q->valueAt(399, 0).toInt(), 1000);
    EXPECT_TRUE(q->updatesPending());
    q->cancelUpdates();
    EXPECT_EQ(q->recordCount(), 400);
    EXPECT_EQ(q->valueAt(1, 0).toInt(), 2);
    EXPECT_EQ(q->valueAt(2, 0).toInt(), 3);
}

// A write on the connection while a result is still coming takes the rest
// of the result in first: the result is the one the query asked for, and
// the write is not held back behind the open read.
TEST_P(QueryTest, AWriteBesideAResultStillComingLeavesTheResultWhole)
{
    fillMany(500);
    auto q = query("SELECT n FROM many ORDER BY n");
    q->open();
    q->moveTo(10);
    auto insert = query("INSERT INTO many (n) VALUES (1000)");
    EXPECT_EQ(insert->execSql(), 1);
    EXPECT_EQ(q->recordCount(), 500);
    EXPECT_EQ(q->recNo(), 10);
    EXPECT_EQ(q->valueAt(499, 0).toInt(), 500);
    auto count = query("SELECT COUNT(*) FROM many");
    count->open();
    EXPECT_EQ(count->field(0).asInteger(), 501);
}

// Closing a result still coming stops the server's work instead of reading
// the rest: a big search closes as cheaply as it opened. Each row the server
// makes draws from a sequence, which no cancel rolls back, so the sequence
// tells how many rows were made. The connection then serves the next
// statement and a transaction as before, with no error left behind.
TEST_P(QueryTest, ClosingAResultStillComingStopsTheServer)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "SQLite makes a row only when it is read";
    fillMany(1000);
    native("CREATE SEQUENCE drawn");
    const int total = 1000 * 1000;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto q = query("SELECT drawn.NEXTVAL d, a.n, b.n m FROM many a, many b");
        q->open();
        ASSERT_EQ(q->fetchedCount(), Query::kFirstRows);
        q->fetchMore(Query::kMoreRows);
        q->moveTo(30);
        EXPECT_NO_THROW(q->close());
        auto made = query("SELECT last_value n FROM drawn");
        made->open();
        const long long drawn = made->field(0).asInteger() - round * total;
        EXPECT_GT(drawn, Query::kFirstRows);
        EXPECT_LT(drawn, total / 2) << "the close read the whole result";
        made->close();
        native("ALTER SEQUENCE drawn RESTART WITH " + std::to_string((round + 1) * total + 1));
    }
    native("BEGIN");
    native("INSERT INTO many (n) VALUES (1001)");
    native("COMMIT");
    EXPECT_EQ(column("SELECT COUNT(*) FROM many"), QStringList{QStringLiteral("1001")});
}

INSTANTIATE_TEST_SUITE_P(Engines, QueryTest, TAVRO_ALL_ENGINES);

}  // namespace
}  // namespace tavro::db::testing
