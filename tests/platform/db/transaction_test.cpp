/*
 * Checks transactions and multi-statement blocks on the engines that TAVRO_ALL_ENGINES supplies.
 * Each test starts with a table holding only row 1 and compares the list from ids() after
 * committing, rolling back or failing. Inserting id 1 again is the usual way to provoke an error.
 */
#include <gtest/gtest.h>

#include "platform/db/engine_fixture.h"
#include "platform/db/error.h"

namespace tavro::db::testing {
namespace {

class TransactionTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // statements below would run on a skipped engine.
        if (IsSkipped())
            return;
        native("CREATE TABLE item (id NUMERIC(10) PRIMARY KEY, name VARCHAR(40))");
        native("INSERT INTO item (id, name) VALUES (1, 'one')");
    }

    void insert(double id)
    {
        auto q = query("INSERT INTO item (id, name) VALUES (:ID, 'x')");
        q->paramByName("ID").setFloat(id);
        q->execSql();
    }

    QStringList ids() { return column("SELECT id FROM item ORDER BY id"); }
};

TEST_P(TransactionTest, CommitKeepsAndRollbackDiscards)
{
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        database_->startTransaction();
        EXPECT_TRUE(database_->inTransaction());
        insert(2);
        commit ? database_->commit() : database_->rollback();
        EXPECT_FALSE(database_->inTransaction());
        EXPECT_EQ(ids(), commit ? (QStringList{"1", "2"}) : (QStringList{"1"}));
        // Restores the starting state, as the rollback pass expects to find row 1 alone.
        if (commit)
            query("DELETE FROM item WHERE id = 2")->execSql();
    }
}

TEST_P(TransactionTest, FailingStatementInsideATransactionLeavesNothingAfterRollback)
{
    database_->startTransaction();
    insert(2);
    EXPECT_THROW(insert(1), DatabaseError);  // duplicate key
    // The failed insert must not end the transaction; that is left to the caller.
    EXPECT_TRUE(database_->inTransaction());
    database_->rollback();
    EXPECT_EQ(ids(), (QStringList{"1"}));
}

TEST_P(TransactionTest, BlockIsAllOrNothing)
{
    auto block = query("BEGIN\r\n  INSERT INTO item (id, name) VALUES (:A, 'a');\r\n"
                       "  INSERT INTO item (id, name) VALUES (:B, 'b');\r\nEND;");
    block->paramByName("A").setFloat(5);
    // Row 5 is inserted before this collision, so it must be undone although the caller opened no
    // transaction.
    block->paramByName("B").setFloat(1);  // collides
    try {
        block->execSql();
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.category(), ErrorCategory::Constraint) << e.what();
    }
    EXPECT_EQ(ids(), (QStringList{"1"}));

    // Inside a transaction of the caller the block undoes only itself.
    database_->startTransaction();
    insert(7);
    // The parameters still hold 5 and 1, so the block fails again, while row 7 from before it must
    // survive the commit.
    EXPECT_THROW(block->execSql(), DatabaseError);
    EXPECT_TRUE(database_->inTransaction());
    database_->commit();
    EXPECT_EQ(ids(), (QStringList{"1", "7"}));

    // Only B changes; A keeps its 5, and the block must still be usable after two failures.
    block->paramByName("B").setFloat(6);
    block->execSql();
    EXPECT_EQ(ids(), (QStringList{"1", "5", "6", "7"}));
}

TEST_P(TransactionTest, TransactionStateErrors)
{
    EXPECT_THROW(database_->commit(), DatabaseError);
    database_->startTransaction();
    EXPECT_THROW(database_->startTransaction(), DatabaseError);
    // The refused second start must leave the first transaction open, or this rollback would have
    // nothing to end.
    database_->rollback();
}

INSTANTIATE_TEST_SUITE_P(Engines, TransactionTest, TAVRO_ALL_ENGINES);

}  // namespace
}  // namespace tavro::db::testing
