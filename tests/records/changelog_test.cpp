// The change log's rules for each action, as writes on the wedding's
// connection leave them.

#include "support/fixture.h"

#include "records/modSynchro.h"

using testsupport::DbTest;

namespace {

class ChangeLog : public DbTest {
protected:
    qlonglong rows(const QString& table, qint64 key)
    {
        return count("SELECT count(*) FROM SYNCHRO WHERE SYNCHRO_TABLE = ? AND SYNCHRO_RECORDID = ?", {table, key});
    }
};

TEST_F(ChangeLog, ActionsAddChangeDeleteAndOthers)
{
    db().Execute("INSERT INTO GUEST (GUEST_ID, GUEST_PARTYNAME) VALUES (7000007, 'Smith')");
    EXPECT_EQ(rows("GUEST", 7000007), 1);

    const QString first = db().scalar("SELECT SYNCHRO_DATETIME FROM SYNCHRO LIMIT 1").toString();
    db().Execute("UPDATE GUEST SET GUEST_PARTYNAME = 'Smyth' WHERE GUEST_ID = 7000007");  // already logged: nothing
    EXPECT_EQ(rows("GUEST", 7000007), 1);
    EXPECT_EQ(db().scalar("SELECT SYNCHRO_DATETIME FROM SYNCHRO LIMIT 1").toString(), first);

    // A record of before any log (another program's, an earlier build's).
    given("INSERT INTO TASKS (TASK_ID, TASK_NAME) VALUES (7000003, 'Book the band')");
    db().Execute("UPDATE TASKS SET TASK_NAME = 'Book a band' WHERE TASK_ID = 7000003");  // first row for the key
    db().Execute("UPDATE TASKS SET TASK_NAME = 'Book the band' WHERE TASK_ID = 7000003");
    EXPECT_EQ(rows("TASKS", 7000003), 1);
    EXPECT_EQ(db().scalar("SELECT SYNCHRO_ACTION FROM SYNCHRO WHERE SYNCHRO_TABLE = 'TASKS'").toInt(), 2);

    db().Execute("DELETE FROM TASKS WHERE TASK_ID = 7000003");
    EXPECT_EQ(rows("TASKS", 7000003), 2);

    // Written as it was, or not at all: nothing to log.
    given("INSERT INTO VENDOR (VENDOR_ID, VENDOR_NAME) VALUES (7000001, 'Bloom')");
    db().Execute("UPDATE VENDOR SET VENDOR_NAME = 'Bloom' WHERE VENDOR_ID = 7000001");
    db().Execute("DELETE FROM VENDOR WHERE VENDOR_ID = 7000002");
    EXPECT_EQ(rows("VENDOR", 7000001), 0);
    EXPECT_EQ(rows("VENDOR", 7000002), 0);
}

TEST_F(ChangeLog, NamesAndKeysAreStoredAsPassed)
{
    db().Execute("INSERT INTO MEASURE_MALE (MEASURE_MALE_ID) VALUES (-5)");
    EXPECT_EQ(rows("MEASURE_MALE", -5), 1);
    // The database's own comparison of names ignores case, as the old engine's did.
    db().Execute("update measure_male set MEASURE_MALE_NAME = 'Neck' where measure_male_id = -5");
    EXPECT_EQ(count("SELECT count(*) FROM SYNCHRO"), 1);

    QDateTime logged;
    ASSERT_TRUE(ado::convert::parseDateTime(db().scalar("SELECT SYNCHRO_DATETIME FROM SYNCHRO LIMIT 1").toString(), logged));
    EXPECT_LE(std::abs(logged.secsTo(ado::convert::now())), 5);
}

TEST_F(ChangeLog, FailureReachesTheCaller)
{
    db().Execute("DROP TABLE SYNCHRO");
    EXPECT_THROW(db().Execute("INSERT INTO GUEST (GUEST_PARTYNAME) VALUES ('Jones')"), ado::Error);
    EXPECT_EQ(count("SELECT count(*) FROM GUEST WHERE GUEST_PARTYNAME = 'Jones'"), 0);
}

}  // namespace
