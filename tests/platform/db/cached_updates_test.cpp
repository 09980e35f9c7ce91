/*
 * Takes a query with cached updates through its life cycle on each engine of the shared list.
 * Changes are posted to rows in memory, applyUpdates writes them through the statements of the
 * update object, and commitUpdates then ends their pending state. The fixture opens one query on a
 * table of three rows; the tests compare what the query holds with what a separate SELECT finds in
 * the table. Other cases cover cancelling, a failing apply and changes attempted in the wrong
 * state.
 */
#include <gtest/gtest.h>

#include "platform/db/engine_fixture.h"
#include "platform/db/error.h"
#include "platform/db/update_sql.h"

namespace tavro::db::testing {
namespace {

class CachedUpdatesTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself; otherwise it would go on without a usable engine.
        if (IsSkipped())
            return;
        native("CREATE TABLE item (id NUMERIC(10) PRIMARY KEY, name VARCHAR(40))");
        native("INSERT INTO item (id, name) VALUES (1, 'one'), (2, 'two'), (3, 'three')");
        // :OLD_ID takes the value the row was fetched with and :ID the current one, so a row is
        // still found when its key was edited.
        update_.modifySql() = QStringList{"UPDATE item SET id = :ID, name = :NAME", "WHERE id = :OLD_ID"};
        update_.insertSql() = QStringList{"INSERT INTO item (id, name) VALUES (:ID, :NAME)"};
        update_.deleteSql() = QStringList{"DELETE FROM item WHERE id = :OLD_ID"};
        // Ordered by id, so before any change moveTo(n) stands on the row with id n.
        q_ = query("SELECT id, name FROM item ORDER BY id");
        q_->setCachedUpdates(true);
        q_->setUpdateObject(&update_);
        q_->open();
    }

    void TearDown() override
    {
        q_.reset();  // queries go before their session
        EngineTest::TearDown();
    }

    // Reads the table itself, past the cache. The order is numeric, so 10 comes after 3.
    QStringList stored() { return column("SELECT id || '=' || name FROM item ORDER BY id"); }
    // Walks the query's own rows, unapplied changes included, and leaves the cursor at the end.
    // Checks that depend on the current row must come before it or move the cursor again.
    QStringList shown()
    {
        QStringList out;
        for (q_->first(); !q_->eof(); q_->next())
            out << q_->fieldByName("ID").asString() + "=" + q_->fieldByName("NAME").asString();
        return out;
    }

    // Declared before q_ so that it is destroyed after it: the query is given this object's
    // address.
    UpdateSql update_;
    std::unique_ptr<Query> q_;
};

TEST_P(CachedUpdatesTest, EditStaysInMemoryUntilApplied)
{
    q_->moveTo(2);
    q_->edit();
    q_->fieldByName("NAME").setValue(QStringLiteral("TWO"));
    EXPECT_EQ(q_->fieldByName("NAME").oldValue(), QVariant("two"));
    EXPECT_EQ(q_->fieldByName("NAME").newValue(), QVariant("TWO"));
    q_->post();
    EXPECT_TRUE(q_->updatesPending());
    EXPECT_EQ(q_->state(), Query::State::Browse);
    EXPECT_EQ(stored(), (QStringList{"1=one", "2=two", "3=three"}));

    q_->applyUpdates();
    EXPECT_EQ(stored(), (QStringList{"1=one", "2=TWO", "3=three"}));
    EXPECT_TRUE(q_->updatesPending());  // until committed
    q_->commitUpdates();
    EXPECT_FALSE(q_->updatesPending());
    // After the commit the written value counts as the old one, so a later change to this row
    // starts from TWO.
    q_->moveTo(2);
    EXPECT_EQ(q_->fieldByName("NAME").oldValue(), QVariant("TWO"));
}

TEST_P(CachedUpdatesTest, InsertAndDeleteApplied)
{
    q_->append();
    EXPECT_EQ(q_->state(), Query::State::Insert);
    // A new row was never fetched, so its fields have no old value.
    EXPECT_FALSE(q_->fieldByName("NAME").oldValue().isValid());
    q_->fieldByName("ID").setValue(4);
    q_->fieldByName("NAME").setValue(QStringLiteral("four"));
    q_->post();
    q_->first();
    q_->deleteRecord();
    EXPECT_EQ(shown(), (QStringList{"2=two", "3=three", "4=four"}));

    q_->applyUpdates();
    q_->commitUpdates();
    EXPECT_EQ(stored(), (QStringList{"2=two", "3=three", "4=four"}));
    EXPECT_FALSE(q_->updatesPending());
}

TEST_P(CachedUpdatesTest, InsertGoesBeforeTheCurrentRow)
{
    q_->moveTo(2);
    q_->insert();
    q_->fieldByName("ID").setValue(QStringLiteral("5"));  // text into a number field
    EXPECT_EQ(q_->fieldByName("ID").value(), QVariant(5.0));
    // The refused text does not end the insert: the fields set below still go into the same new
    // row.
    EXPECT_THROW(q_->fieldByName("ID").setValue(QStringLiteral("five")), DatabaseError);
    q_->fieldByName("NAME").setValue(QStringLiteral("five"));
    q_->post();
    // The new row takes position 2 and pushes the former row 2 down. In the table the same row
    // comes last, because stored() sorts by id.
    EXPECT_EQ(q_->recNo(), 2);
    EXPECT_EQ(shown(), (QStringList{"1=one", "5=five", "2=two", "3=three"}));
    q_->applyUpdates();
    EXPECT_EQ(stored(), (QStringList{"1=one", "2=two", "3=three", "5=five"}));
}

TEST_P(CachedUpdatesTest, OldValueFindsTheRowWhenTheKeyChanges)
{
    q_->first();
    q_->edit();
    // The update has to run as SET id = 10 WHERE id = 1. With the new key in the WHERE clause it
    // would match no row.
    q_->fieldByName("ID").setValue(10.0);
    q_->applyUpdates();  // posts the edit first
    EXPECT_EQ(stored(), (QStringList{"2=two", "3=three", "10=one"}));
}

TEST_P(CachedUpdatesTest, CancelDropsTheEditOrTheNewRow)
{
    q_->first();
    q_->edit();
    q_->fieldByName("NAME").setValue(QStringLiteral("changed"));
    q_->cancel();
    EXPECT_EQ(q_->fieldByName("NAME").asString(), "one");
    q_->insert();
    // The new row counts as soon as insert is called, before any post, and cancel takes it out
    // again.
    EXPECT_EQ(q_->recordCount(), 4);
    q_->cancel();
    EXPECT_EQ(q_->recordCount(), 3);
    EXPECT_FALSE(q_->updatesPending());
}

TEST_P(CachedUpdatesTest, CancelUpdatesRestoresTheFetchedRows)
{
    // One change of each kind, a modified, a deleted and an added row, so that undoing all three
    // is checked at once.
    q_->first();
    q_->edit();
    q_->fieldByName("NAME").setValue(QStringLiteral("changed"));
    q_->post();
    q_->last();
    q_->deleteRecord();
    q_->append();
    q_->fieldByName("ID").setValue(9);
    q_->post();
    ASSERT_TRUE(q_->updatesPending());

    q_->cancelUpdates();
    EXPECT_FALSE(q_->updatesPending());
    EXPECT_EQ(shown(), (QStringList{"1=one", "2=two", "3=three"}));
    EXPECT_EQ(stored(), (QStringList{"1=one", "2=two", "3=three"}));
}

TEST_P(CachedUpdatesTest, FailingApplyWritesNothingAndKeepsTheCache)
{
    // The change to row 1 is valid by itself and the one to row 3 is not. The table must show
    // neither, and both must stay pending.
    q_->moveTo(1);
    q_->edit();
    q_->fieldByName("NAME").setValue(QStringLiteral("first"));
    q_->post();
    q_->moveTo(3);
    q_->edit();
    q_->fieldByName("ID").setValue(2);  // collides with row 2's key
    q_->post();
    try {
        q_->applyUpdates();
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.category(), ErrorCategory::Constraint) << e.what();
    }
    EXPECT_EQ(stored(), (QStringList{"1=one", "2=two", "3=three"}));
    EXPECT_TRUE(q_->updatesPending());
}

TEST_P(CachedUpdatesTest, UpdateObjectWithoutStatementsKeepsChangesInMemory)
{
    // Empty statement lists are no error: applying writes nothing, and the commit keeps the edited
    // value in the query although the table still has the old one.
    UpdateSql none;
    q_->setUpdateObject(&none);
    q_->first();
    q_->edit();
    q_->fieldByName("NAME").setValue(QStringLiteral("memory"));
    q_->applyUpdates();
    q_->commitUpdates();
    EXPECT_EQ(q_->fieldByName("NAME").asString(), "memory");
    EXPECT_EQ(stored(), (QStringList{"1=one", "2=two", "3=three"}));
}

TEST_P(CachedUpdatesTest, ChangesNeedCachedUpdatesAndEditState)
{
    q_->first();
    try {
        q_->fieldByName("NAME").setValue(QStringLiteral("x"));
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.category(), ErrorCategory::State);
        EXPECT_STREQ(e.what(), "Dataset not in edit or insert mode");
    }
    // A query without cached updates cannot be edited at all, even while it is open.
    auto plain = query("SELECT id FROM item");
    plain->open();
    EXPECT_THROW(plain->edit(), DatabaseError);

    q_->edit();
    q_->fieldByName("NAME").setValue(QStringLiteral("dropped"));
    q_->post();
    // Switching caching off brings back the fetched value and makes the query read-only again, as
    // the two checks after it show.
    q_->setCachedUpdates(false);  // drops the unapplied change
    EXPECT_FALSE(q_->updatesPending());
    EXPECT_EQ(q_->fieldByName("NAME").asString(), "one");
    EXPECT_THROW(q_->edit(), DatabaseError);
}

INSTANTIATE_TEST_SUITE_P(Engines, CachedUpdatesTest, TAVRO_ALL_ENGINES);

}  // namespace
}  // namespace tavro::db::testing
