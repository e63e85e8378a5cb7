// Packing replicas and merging them between two copies of the database.

#include "support/faultydisk.h"
#include "support/twocopies.h"

#include <cstring>

using namespace testsupport;
using modQVDatabase::gConn;

namespace {

class TwoCopies : public TwoCopiesTest {};

TEST_F(TwoCopies, AReplicaCarriesWhatChangedSinceThePartnerMergedIt)
{
    const qint64 adams = addGuest("Adams");
    renameGuest(adams, "Adams family");
    const qint64 baker = addGuest("Baker");
    deleteGuest(baker);
    addGuest("Cole");
    gConn.Execute("UPDATE TASKS SET TASK_NAME = 'Cake' WHERE TASK_ID = 999");  // no such record: nothing to carry

    QStringList steps;
    const int packed = synchro::Prepare(gConn, [&](const QString& t, int p) {
        steps << QString("%1 %2").arg(t).arg(p);
        return true;
    });
    EXPECT_EQ(packed, 3);
    EXPECT_EQ(steps, (QStringList{"Creating Database... 0", "Adding records to GUEST 0", "Successfully packed 3 items. 100"}));

    const QString staging = A.path("/data/synchro.qvd");
    EXPECT_FALSE(QFileInfo::exists(staging + ".part"));
    ado::Connection r;
    r.Open(staging);
    EXPECT_EQ(r.scalar("PRAGMA application_id").toInt(), synchro::kReplicaMark);
    EXPECT_EQ(r.copyNumber(), 17);
    EXPECT_EQ(r.columnNames("GUEST"), gConn.columnNames("GUEST"));
    EXPECT_EQ(r.scalar("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type = 'table' "
                       "ORDER BY name)")
                  .toString(),
              "Base,Branches,Copies,Digest,GUEST,Origins,PartnerReplicas,Place,Replicas,Synchro,Versions");
    EXPECT_EQ(r.scalar("SELECT group_concat(GUEST_PARTYNAME, ',') FROM GUEST").toString(), "Adams family,Cole");
    // The versions: Adams whole and its renamed column, Baker deleted.
    EXPECT_EQ(r.scalar("SELECT group_concat(VERSION_COLUMN || ':' || VERSION_DELETED, ',') FROM Versions").toString(),
              ":0,GUEST_PARTYNAME:0,:1,:0");
    EXPECT_EQ(r.scalar("SELECT count(*) FROM Origins").toInt(), 3);
    EXPECT_EQ(r.scalar("SELECT count(*) FROM Base").toInt(), 0);
    r.Close();

    // An unsaved replica is kept once more by the next Prepare; a saved one
    // leaves nothing behind, so the kept one stays as it was.
    const QByteArray first = digest(staging);
    synchro::Prepare(gConn);
    EXPECT_EQ(digest(A.path("/data/OLD_synchro.qvd")), first);
    const QString sent = synchro::SaveReplica(gConn, A.path("/sent"));
    EXPECT_FALSE(QFileInfo::exists(staging));

    // Once the partner says it merged it, the next replica carries only
    // what changed since, however large the wedding.
    merge(B, sent);
    const QString back = replicaOf(B, "back.qvd");
    merge(A, back);
    const qint64 dunn = addGuest("Dunn");
    EXPECT_EQ(synchro::Prepare(gConn), 1);
    EXPECT_EQ(digest(A.path("/data/OLD_synchro.qvd")), first);
    r.Open(staging);
    EXPECT_EQ(r.scalar("SELECT group_concat(GUEST_ID) FROM GUEST").toLongLong(), dunn);
    EXPECT_EQ(r.scalar("SELECT count(*) FROM Base").toInt(), 1);
}

TEST_F(TwoCopies, AnEmptyReplicaChangesNothingButWhoThePartnerIs)
{
    EXPECT_EQ(synchro::Prepare(gConn), 0);
    const QString replica = synchro::SaveReplica(gConn, A.path("/empty.qvd"));
    use(B);
    const QString before = dump();
    const synchro::Merged m = synchro::Synchronize(gConn, replica);
    EXPECT_EQ(m.received + m.added + m.changed + m.deleted, 0);
    EXPECT_EQ(synchro::mergeSummary(m), "The replica carried no changes.");
    EXPECT_EQ(rows("SELECT PARTNER_NUMBER FROM SYNCHRO_PARTNER"), "1:17\n");
    EXPECT_EQ(rows("SELECT count(*) FROM SYNCHRO_PARTNER_REPLICA"), "1:1\n");
    db().Execute("DELETE FROM SYNCHRO_PARTNER");
    db().Execute("DELETE FROM SYNCHRO_PARTNER_REPLICA");
    db().Execute("DELETE FROM SYNCHRO_MERGED");
    EXPECT_EQ(dump(), before);
}

TEST_F(TwoCopies, AddChangeAndDeleteTravelBothWays)
{
    const qint64 adams = addGuest("Adams");
    const qint64 acker = addGuest("Acker");
    use(B);
    const qint64 baker = addGuest("Baker");

    // Both prepare before either merges: nothing is lost.
    const QString fromA = replicaOf(A, "a1.qvd");
    const QString fromB = replicaOf(B, "b1.qvd");
    EXPECT_EQ(merge(B, fromA).added, 2);
    EXPECT_EQ(merge(A, fromB).added, 1);
    const QStringList all = {g(adams, "Adams"), g(acker, "Acker"), g(baker, "Baker")};
    EXPECT_EQ(guests(), all);
    use(B);
    EXPECT_EQ(guests(), all);
    EXPECT_EQ(gConn.scalar("SELECT GUEST_CITY FROM GUEST WHERE GUEST_ID = ?", {adams}).toString(), "Salem");
    // The merge logged nothing of what it applied.
    EXPECT_EQ(gConn.scalar("SELECT count(*) FROM SYNCHRO").toInt(), 1);

    // Each changes the other's record, B deletes one of A's; the replicas cross again.
    renameGuest(adams, "Adams-Smith");
    deleteGuest(acker);
    use(A);
    renameGuest(baker, "Baker-Jones");
    const qint64 ames = addGuest("Ames");
    const QString fromA2 = replicaOf(A, "a2.qvd");
    const QString fromB2 = replicaOf(B, "b2.qvd");
    const synchro::Merged onA = merge(A, fromB2);
    EXPECT_EQ(std::make_tuple(onA.added, onA.changed, onA.deleted), std::make_tuple(0, 1, 1));
    EXPECT_EQ(synchro::mergeSummary(onA), "1 record was changed, 1 record was deleted.");
    merge(B, fromA2);
    const QStringList after = {g(adams, "Adams-Smith"), g(ames, "Ames"), g(baker, "Baker-Jones")};
    EXPECT_EQ(guests(), after);
    use(A);
    EXPECT_EQ(guests(), after);

    // Keys of the other copy leave this copy's next keys in its own range.
    EXPECT_EQ(addGuest("Next") / ado::Connection::kKeyRange, 17);
    use(B);
    EXPECT_EQ(addGuest("Next") / ado::Connection::kKeyRange, 42);
}

TEST_F(TwoCopies, ACopyAddingAtTheSameTimeLosesNothing)
{
    QList<qint64> keys;
    for (int i = 0; i < 30; ++i) {
        use(A);
        keys << addGuest(QString("A%1").arg(i));
        use(B);
        keys << addGuest(QString("B%1").arg(i));
    }
    for (int round = 0; round < 3; ++round) {
        const QString fromA = replicaOf(A, QString("a%1.qvd").arg(round));
        const QString fromB = replicaOf(B, QString("b%1.qvd").arg(round));
        merge(A, fromB);
        merge(B, fromA);
        use(A);
        keys << addGuest("late A");
        use(B);
        keys << addGuest("late B");
    }
    const QString fromA = replicaOf(A, "a.qvd");
    const QString fromB = replicaOf(B, "b.qvd");
    merge(A, fromB);
    merge(B, fromA);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
    use(A);
    const QString onA = records();
    EXPECT_EQ(gConn.scalar("SELECT count(*) FROM GUEST").toInt(), keys.size());
    use(B);
    EXPECT_EQ(records(), onA);
}

TEST_F(TwoCopies, MergingTheSameReplicaTwiceGivesTheSameDatabase)
{
    const qint64 adams = addGuest("Adams");
    const qint64 gone = addGuest("Gone");
    deleteGuest(gone);
    use(B);
    const qint64 kept = addGuest("Kept");
    merge(A, replicaOf(B, "b0.qvd"));
    renameGuest(kept, "Kept here");
    deleteGuest(adams);
    const QString fromA = replicaOf(A, "a.qvd");

    merge(B, fromA);
    const QString once = dump();
    EXPECT_EQ(guests(), QStringList{g(kept, "Kept here")});
    const synchro::Merged again = merge(B, fromA);
    EXPECT_EQ(dump(), once);
    EXPECT_EQ(synchro::mergeSummary(again), "This replica was merged here before, so nothing was changed.");
}

TEST_F(TwoCopies, ADeletionIsNotUndone)
{
    const qint64 adams = addGuest("Adams");
    const qint64 baker = addGuest("Baker");
    const QString old = replicaOf(A, "old.qvd");
    merge(B, old);

    // B deletes a record of A's; A's old replica, and a newer one in which A
    // changed the record, do not bring it back.
    deleteGuest(adams);
    merge(B, old);
    EXPECT_EQ(guests(), QStringList{g(baker, "Baker")});
    use(A);
    renameGuest(baker, "Baker-Jones");
    renameGuest(adams, "Adams again");
    const synchro::Merged m = merge(B, replicaOf(A, "newer.qvd"));
    EXPECT_EQ(guests(), QStringList{g(baker, "Baker-Jones")});
    EXPECT_EQ(m.deletedHere, 1);

    // A deletion received from B is remembered too: after B's replica with
    // the deletion, an older replica of B's that still holds the record
    // leaves it deleted.
    use(B);
    const qint64 cole = addGuest("Cole");
    const QString withCole = replicaOf(B, "cole.qvd");
    deleteGuest(cole);
    const QString withoutCole = replicaOf(B, "nocole.qvd");
    merge(A, withoutCole);
    EXPECT_EQ(gConn.scalar("SELECT count(*) FROM GUEST WHERE GUEST_ID IN (?, ?)", {adams, cole}).toInt(), 0);
    merge(A, withCole);
    EXPECT_EQ(gConn.scalar("SELECT count(*) FROM GUEST WHERE GUEST_ID = ?", {cole}).toInt(), 0);
    // What the merge took does not travel back.
    ado::Connection r;
    r.Open(replicaOf(A, "back.qvd"));
    EXPECT_EQ(r.scalar("SELECT count(*) FROM Versions WHERE VERSION_RECORDID = ?", {cole}).toInt(), 0);
}

TEST_F(TwoCopies, RefusalsAndFailuresLeaveTheDatabaseUnchanged)
{
    use(B);
    const qint64 baker = addGuest("Baker");
    addRecord("SUBGUEST", "GUEST_ID, SUBGUEST_FNAME", {baker, "Bea"});
    gConn.Execute("DELETE FROM TITLES WHERE TITLE_ID = 1");
    const qint64 task = gConn.reserveKey("TASKS");
    gConn.Execute("INSERT INTO TASKS (TASK_ID, TASK_NAME, TASK_DUEDATE) VALUES (?, 'Book the band', "
                  "'2026-06-01 00:00:00')",
                  {task});
    const QString good = replicaOf(B, "good.qvd");
    use(A);
    const qint64 adams = addGuest("Adams");

    // A replica of B's, tampered with.
    auto tampered = [&](const QString& name, const QStringList& sql) {
        const QString path = B.path("/" + name);
        QFile::copy(good, path);
        // Written past the data layer, whose rules would refuse the hostile values.
        sqlite3* r = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &r);
        for (const QString& s : sql)
            EXPECT_EQ(sqlite3_exec(r, s.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << s.toStdString();
        sqlite3_close(r);
        return path;
    };
    const QString plain = A.path("/plain.qvd");
    {
        QFile f(plain);
        f.open(QIODevice::WriteOnly);
        f.write("Dear Ann, here is our guest list.\n");
    }
    synchro::Prepare(gConn);
    const QString ours = synchro::SaveReplica(gConn, A.path("/ours.qvd"));
    const QString fileCopy = A.path("/copy.qvd");
    QFile::copy(A.working(), fileCopy);
    {
        ado::Connection r;
        r.Open(fileCopy);
        r.Execute(QString("PRAGMA application_id = %1").arg(synchro::kReplicaMark));
    }

    const struct {
        QString replica;
        QString message;
    } cases[] = {
        {plain, "is not a replica of a Nuptaro database"},
        {A.path("/data/qvnt04.qvd"), "is not a replica of a Nuptaro database"},
        {tampered("unmarked.qvd", {"PRAGMA application_id = 0"}), "is not a replica of a Nuptaro database"},
        {A.path("/missing.qvd"), "was not found"},
        {A.working(), "This is the working database itself"},
        {A.path("/data/../data/qvnt03.qvd"), "This is the working database itself"},
        {ours, "was prepared by this copy of the database"},
        {fileCopy, "is not a replica of a Nuptaro database"},
        {tampered("order.qvd", {"ALTER TABLE GUEST RENAME COLUMN GUEST_FNAME TO X",
                                "ALTER TABLE GUEST RENAME COLUMN GUEST_LNAME TO GUEST_FNAME",
                                "ALTER TABLE GUEST RENAME COLUMN X TO GUEST_LNAME"}),
         "The table GUEST of the replica does not have the same columns"},
        {tampered("fewer.qvd", {"ALTER TABLE GUEST DROP COLUMN GUEST_ACCOMDEPARTTIME"}),
         "The table GUEST of the replica does not have the same columns"},
        {tampered("nolog.qvd", {"ALTER TABLE Synchro DROP COLUMN SYNCHRO_ACTION"}), "The change log of the replica"},
        {tampered("notable.qvd", {"DROP TABLE TITLES"}), "The replica has no table TITLES"},
        {tampered("synchro.qvd", {"UPDATE Versions SET VERSION_TABLE = 'SYNCHRO' WHERE VERSION_TABLE = 'TITLES'"}),
         "names the table \"SYNCHRO\""},
        {tampered("where.qvd", {"UPDATE Versions SET VERSION_TABLE = 'GUEST WHERE 1=1' WHERE VERSION_TABLE = 'TITLES'"}),
         "names the table \"GUEST WHERE 1=1\""},
        {tampered("tips.qvd", {"UPDATE Versions SET VERSION_TABLE = 'TIPS' WHERE VERSION_TABLE = 'TITLES'"}),
         "names the table \"TIPS\""},
        {tampered("case.qvd", {"UPDATE Versions SET VERSION_TABLE = 'titles' WHERE VERSION_TABLE = 'TITLES'"}),
         "names the table \"titles\""},
        // Values that do not fit the columns, named by table and column.
        {tampered("yes.qvd", {"UPDATE TASKS SET TASK_COMPLETE = 'yes'"}),
         "table TASKS, column TASK_COMPLETE of record 42000001 holds 'yes', which is not a Yes/No value"},
        {tampered("nullyes.qvd", {"UPDATE TASKS SET TASK_COMPLETE = NULL"}),
         "table TASKS, column TASK_COMPLETE of record 42000001 holds nothing"},
        {tampered("week.qvd", {"UPDATE TASKS SET TASK_DUEDATE = 'next week'"}),
         "table TASKS, column TASK_DUEDATE of record 42000001 holds 'next week', which is not a date and time"},
        {tampered("feb30.qvd", {"UPDATE TASKS SET TASK_DUEDATE = '2026-02-30 00:00:00'"}),
         "column TASK_DUEDATE of record 42000001 holds '2026-02-30 00:00:00'"},
        {tampered("number.qvd", {"UPDATE TASKS SET TASK_STDID = 'five'"}),
         "table TASKS, column TASK_STDID of record 42000001 holds 'five', which is not a whole number"},
        {tampered("blob.qvd", {"UPDATE GUEST SET GUEST_CITY = X'00FF'"}),
         "table GUEST, column GUEST_CITY of record 42000001 holds binary data, which is not a text"},
        {tampered("textkey.qvd", {"UPDATE GUEST SET GUEST_ID = '12a'"}), "column GUEST_ID of record '12a' holds '12a', which is not a key"},
        {tampered("negative.qvd", {"UPDATE GUEST SET GUEST_ID = -5"}), "column GUEST_ID of record -5 holds -5, which is not a key"},
        {tampered("copy0.qvd", {"PRAGMA user_version = 0"}), "the copy number 0, which no copy"},
        {tampered("copyneg.qvd", {"PRAGMA user_version = -7"}), "the copy number -7, which no copy"},
        {tampered("stamp.qvd", {"UPDATE Versions SET VERSION_STAMP = 'yesterday'"}), "table Versions, column VERSION_STAMP"},
        {tampered("vcopy.qvd", {"UPDATE Versions SET VERSION_COPY = -1"}), "table Versions, column VERSION_COPY"},
        {tampered("vgone.qvd", {"UPDATE Versions SET VERSION_DELETED = 'no'"}), "table Versions, column VERSION_DELETED"},
        {tampered("future.qvd", {"UPDATE Versions SET VERSION_STAMP = '2040-01-01 00:00:00.000'"}),
         "a change dated 2040-01-01, which neither computer's clock can have given"},
        {tampered("vcolumn.qvd", {"UPDATE Versions SET VERSION_COLUMN = 'GUEST_NOPE' WHERE VERSION_TABLE = 'GUEST'"}),
         "no column of the table"},
        {tampered("vnodata.qvd", {"DELETE FROM TASKS"}), "has no record 42000001 of table TASKS"},
        {tampered("vnorow.qvd", {"UPDATE Versions SET VERSION_DELETED = 1 WHERE VERSION_TABLE = 'TASKS'"}),
         "one that says it was deleted"},
        // A replica that contradicts itself is refused, naming what does not agree.
        {tampered("twice.qvd", {"INSERT INTO GUEST SELECT * FROM GUEST"}), "holds record 42000001 of table GUEST twice"},
        {tampered("noorigin.qvd", {"DELETE FROM Origins WHERE ORIGIN_TABLE = 'GUEST'"}), "does not agree with itself"},
        {tampered("oneorigin.qvd", {"UPDATE Origins SET ORIGIN_MARK = (SELECT ORIGIN_MARK FROM Origins WHERE "
                                    "ORIGIN_TABLE = 'SUBGUEST') WHERE ORIGIN_TABLE = 'GUEST'",
                                    "UPDATE Origins SET ORIGIN_TABLE = 'GUEST', ORIGIN_RECORDID = 42000002 WHERE "
                                    "ORIGIN_TABLE = 'SUBGUEST'",
                                    "UPDATE SUBGUEST SET GUEST_ID = 42000002"}),
         "one origin"},
        {tampered("template.qvd", {"UPDATE Origins SET ORIGIN_MARK = 7 WHERE ORIGIN_TABLE = 'GUEST'"}),
         "is not one a record can have"},
        {tampered("parent.qvd", {"UPDATE SUBGUEST SET GUEST_ID = 42000777"}), "which it gives no origin"},
        {tampered("base.qvd", {"INSERT INTO Base VALUES (12345)"}), "its base is not one of its own replicas"},
        {tampered("epochs.qvd", {"UPDATE Replicas SET REPLICA_SEQ = 5"}), "the epochs of its list of replicas"},
        {tampered("noline.qvd", {"DELETE FROM Replicas"}), "its list of replicas is empty"},
        // A replica of a copy that has not been updated carries no versions.
        {tampered("earlier.qvd", {"PRAGMA application_id = 1313953362", "DROP TABLE Versions"}),
         "was prepared by an earlier version of Nuptaro"},
    };
    const QString before = dump();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replica.toStdString());
        const QString message = refusal(c.replica);
        EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        EXPECT_TRUE(message.contains("Nothing was changed") || message.contains("left as it was"))
            << message.toStdString();
        EXPECT_EQ(dump(), before);
    }
    EXPECT_FALSE(QFileInfo::exists(A.path("/missing.qvd")));

    // A failure in the middle of the merge rolls all of it back.
    gConn.Execute("CREATE TRIGGER boom BEFORE DELETE ON TITLES WHEN OLD.TITLE_ID = 1 "
                  "BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
    const QString armed = dump();
    const QString message = refusal(good);
    EXPECT_TRUE(message.contains("injected failure")) << message.toStdString();
    EXPECT_TRUE(message.contains("left as it was"));
    EXPECT_EQ(dump(), armed);
    EXPECT_EQ(gConn.transactionDepth(), 0);
    // A failed or refused merge keeps no copy; a merge that goes through
    // keeps the database as it was before it.
    EXPECT_FALSE(QFileInfo::exists(A.path("/data/PRE_synchro.qvd")));
    EXPECT_FALSE(QFileInfo::exists(A.path("/data/PRE_synchro.qvd.next")));

    // The same replica goes through once the fault is gone.
    gConn.Execute("DROP TRIGGER boom");
    const QString fixed = dump();
    EXPECT_EQ(refusal(good), "");
    EXPECT_EQ(dumpFile(A.path("/data/PRE_synchro.qvd")), fixed);
    EXPECT_EQ(guests(), (QStringList{g(adams, "Adams"), g(baker, "Baker")}));
    EXPECT_EQ(gConn.scalar("SELECT count(*) FROM TITLES WHERE TITLE_ID = 1").toInt(), 0);
}

// The disk reports an error as a merge is written: before its commit (the
// merge is undone, the copy kept before stays) or after (it went through,
// and the copy from before it is kept), told as the file holds it.
TEST_F(TwoCopies, AMergeTheDiskReportedFailedIsToldAsTheFileHoldsIt)
{
    FaultyJournalDisk disk;
    const struct {
        FaultyJournalDisk::Fault fault;
        const char* said;
        bool through;
    } cases[] = {
        {FaultyJournalDisk::Fault::InsteadOfRemoving, "The synchronization failed, and the working database was left "
                                                      "as it was.",
         false},
        {FaultyJournalDisk::Fault::AfterRemoving, "The disk reported an error as the merge was written", true},
    };
    for (const auto& c : cases) {
        use(B);
        addGuest(c.through ? "Baker" : "Bloggs");
        const QString replica = replicaOf(B, QString("b%1.qvd").arg(c.through));
        use(A);
        const QString before = dump();
        const QString kept = QFileInfo::exists(A.path("/data/PRE_synchro.qvd")) ? dumpFile(A.path("/data/PRE_synchro.qvd"))
                                                                              : QString();
        disk.arm(c.fault);
        QString said;
        try {
            said = synchro::mergeSummary(synchro::Synchronize(db(), replica));
        } catch (const synchro::Failure& f) {
            said = f.message();
        }
        EXPECT_TRUE(disk.fired());
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
        EXPECT_EQ(dump() == before, !c.through);
        EXPECT_EQ(dumpFile(A.path("/data/PRE_synchro.qvd")), c.through ? before : kept);
        EXPECT_FALSE(QFileInfo::exists(A.path("/data/PRE_synchro.qvd.next")));
    }
    // A program that ended after a merge's commit, before it kept the copy
    // from before it: the next start keeps it. One of a merge that never
    // went through is removed, the copy kept before staying.
    const QString pre = A.path("/data/PRE_synchro.qvd"), next = pre + ".next";
    const QString kept = dumpFile(pre);
    ASSERT_TRUE(QFile::rename(pre, next));
    synchro::settleBeforeMergeCopy(db());
    EXPECT_EQ(dumpFile(pre), kept);
    ASSERT_TRUE(QFile::copy(A.working(), next));
    synchro::settleBeforeMergeCopy(db());
    EXPECT_FALSE(QFileInfo::exists(next));
    EXPECT_EQ(dumpFile(pre), kept);
}

// Preparing and merging a large wedding tell their progress every few
// thousand rows, within each statement too, and Cancel told at any of
// those moments leaves the wedding as it was.
TEST_F(TwoCopies, LongWorkIsToldEveryFewThousandRowsAndCancelledAtOnce)
{
    const int parties = 20000;
    const qint64 first = db().reserveKeys("GUEST", parties);
    db().Execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?2) INSERT INTO GUEST "
                 "(GUEST_ID, GUEST_PARTYNAME, GUEST_CITY) SELECT ?1 + i, 'Party ' || i, 'Salem' FROM n",
                 {first, parties});
    int told = 0;
    synchro::Prepare(db(), [&](const QString&, int) { return ++told > 0; });
    EXPECT_GE(told, parties / 2000);
    const QString replica = synchro::SaveReplica(db(), A.path("/big.qvd"));
    use(B);
    const QString before = dump();
    for (const int at : {2, 5, 9, 14}) {
        int n = 0;
        QString said;
        try {
            synchro::Synchronize(db(), replica, [&](const QString&, int) { return ++n < at; });
        } catch (const synchro::Failure& f) {
            said = f.message();
        }
        EXPECT_TRUE(said.contains("was cancelled")) << at << said.toStdString();
        EXPECT_EQ(n, at) << "heard at once";
        EXPECT_EQ(dump(), before);
    }
    told = 0;
    synchro::Synchronize(db(), replica, [&](const QString&, int) { return ++told > 0; });
    EXPECT_GE(told, parties / 2000);
    EXPECT_EQ(rows("SELECT count(*) FROM GUEST"), QString("1:%1\n").arg(parties));
}

// A replica changed after it was made, in the tables that say who sent it,
// what it knows and where its records come from: refused with a message,
// or merged as the replica it was, the receiver's counters as they were.
TEST_F(TwoCopies, TamperedLinesOriginsAndKeysAreRefusedOrHarmless)
{
    const qint64 adams = addGuest("Adams");
    addRecord("SUBGUEST", "GUEST_ID, SUBGUEST_FNAME", {adams, "Ann"});
    merge(B, replicaOf(A, "a.qvd"));
    merge(A, replicaOf(B, "b.qvd"));
    use(B);
    const qint64 baker = addGuest("Baker");
    addRecord("SUBGUEST", "GUEST_ID, SUBGUEST_FNAME", {baker, "Bea"});
    renameGuest(adams, "Adams-Smith");
    const QString good = replicaOf(B, "good.qvd");
    use(A);
    db().Close();
    const QString kept = A.path("/kept.qvd");
    QFile::copy(A.working(), kept);
    const auto restore = [&] {
        db().Close();
        QFile::remove(A.working());
        QFile::copy(kept, A.working());
        use(A);
    };
    const QString counters = "SELECT * FROM KEY_COUNTER UNION ALL SELECT * FROM sqlite_sequence";
    restore();
    merge(A, good);
    const QString merged = records(), countersAfter = rows(counters);
    const struct {
        const char* name;
        QStringList sql;
    } cases[] = {
        {"a table of keys at the end of this copy's range",
         {"CREATE TABLE Keys (KEY_TABLE TEXT, KEY_COPY INTEGER, KEY_LAST INTEGER)",
          "INSERT INTO Keys VALUES ('GUEST', 17, 17999999)"}},
        {"an origin added", {"INSERT INTO Origins VALUES ('GUEST', 17000099, 12345)"}},
        {"an origin altered", {QString("UPDATE Origins SET ORIGIN_MARK = ORIGIN_MARK / 2 + 1 WHERE ORIGIN_RECORDID = %1").arg(adams)}},
        {"an origin removed", {"DELETE FROM Origins WHERE ORIGIN_TABLE = 'GUEST'"}},
        {"a partner's replica added", {"INSERT INTO PartnerReplicas VALUES (999, 99, 'x', 'y', 1)"}},
        {"a partner's replica altered", {"UPDATE PartnerReplicas SET REPLICA_MARK = REPLICA_MARK + 1"}},
        {"the partner's replicas removed", {"DELETE FROM PartnerReplicas"}},
        {"its own replicas altered", {"UPDATE Replicas SET REPLICA_MARK = REPLICA_MARK + 1"}},
        {"a version of the year 9999", {"UPDATE Versions SET VERSION_STAMP = '9999-12-31 23:59:59.999' WHERE "
                                         "VERSION_COLUMN = 'GUEST_PARTYNAME'"}},
        {"this copy's line said refused",
         {"INSERT INTO Branches SELECT REPLICA_MARK, 1 FROM PartnerReplicas"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = B.path(QString("/t%1.qvd").arg(&c - cases));
        QFile::remove(path);
        QFile::copy(good, path);
        sqlite3* r = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &r);
        for (const QString& sql : c.sql)
            EXPECT_EQ(sqlite3_exec(r, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sql.toStdString();
        sqlite3_close(r);
        restore();
        const QString before = dump();
        const QString message = refusal(path);
        if (message.isEmpty()) {
            EXPECT_EQ(records(), merged);
            EXPECT_EQ(rows(counters), countersAfter);
        } else {
            EXPECT_TRUE(message.contains("Nothing was changed")) << message.toStdString();
            EXPECT_EQ(dump(), before);
        }
    }
}

TEST_F(TwoCopies, SavingRefusesTheDatabasesAndAppendsTheExtension)
{
    addGuest("Adams");
    const QString workingBefore = dump();
    const QByteArray templ = digest(A.path("/data/qvnt04.qvd"));
    auto saveFails = [&](const QString& chosen) {
        synchro::Prepare(gConn);
        try {
            synchro::SaveReplica(gConn, chosen);
        } catch (const synchro::Failure& f) {
            EXPECT_TRUE(QFileInfo::exists(A.path("/data/synchro.qvd")));
            return f.message();
        }
        return QString();
    };
    EXPECT_TRUE(saveFails(A.path("/data/qvnt03")).contains("over the working database"));
    EXPECT_TRUE(saveFails(A.working()).contains("over the working database"));
    EXPECT_TRUE(saveFails(A.path("/data/qvnt04.qvd")).contains("over the empty template"));
    QDir(A.dir.path()).mkdir("folder.qvd");
    EXPECT_TRUE(saveFails(A.path("/folder.qvd")).contains("is a folder"));
    // Each Prepare remembered its replica's mark, and nothing else.
    EXPECT_EQ(db().scalar("SELECT group_concat(REPLICA_SEQ) FROM SYNCHRO_REPLICA").toString(), "1,2,3,4");
    db().Execute("DELETE FROM SYNCHRO_REPLICA");
    EXPECT_EQ(dump(), workingBefore);
    EXPECT_EQ(digest(A.path("/data/qvnt04.qvd")), templ);

    const struct {
        QString chosen;
        QString saved;
    } names[] = {
        {"/out", "/out.qvd"},
        {"/out.qvd", "/out.qvd"},
        {"/OUT.QVD", "/OUT.QVD.qvd"},
        {"/data/synchro.qvd", "/data/synchro.qvd"},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.chosen.toStdString());
        synchro::Prepare(gConn);
        const QByteArray packed = digest(A.path("/data/synchro.qvd"));
        EXPECT_EQ(synchro::SaveReplica(gConn, A.path(n.chosen)), A.path(n.saved));
        EXPECT_EQ(digest(A.path(n.saved)), packed);
        EXPECT_EQ(QFileInfo::exists(A.path("/data/synchro.qvd")), n.saved == "/data/synchro.qvd");
    }
    // An existing file is replaced; nothing is saved without a Prepare.
    EXPECT_EQ(synchro::SaveReplica(gConn, ""), "");
    QFile::remove(A.path("/data/synchro.qvd"));
    EXPECT_THROW(synchro::SaveReplica(gConn, A.path("/out")), synchro::Failure);
}

}  // namespace

namespace {

// A copy of the wedding of so many parties that exchanged whole with the
// other copy both ways, then renamed a few of them.
class ExchangedWedding : public TwoCopiesTest {
protected:
    void exchangedWith(int parties)
    {
        make(A, 17);
        make(B, 42);
        use(A);
        db().Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) INSERT INTO GUEST "
                     "(GUEST_ID, GUEST_PARTYNAME) SELECT 17000000 + i, 'Party ' || i FROM n",
                     {parties});
        QList<qint64> keys;
        db().forEachRow("SELECT GUEST_ID FROM GUEST", {}, [&](const ado::Row& r) { keys << r.integer(0); });
        merge(B, replicaOf(A, "first.qvd"));
        merge(A, replicaOf(B, "back.qvd"));
        for (qint64 key : keys.mid(0, 5))
            renameGuest(key, "Renamed");
    }
    // What `work` costs on the copy in use: the steps of every statement,
    // and of those that scanned a whole table.
    std::pair<qint64, qint64> stepsOf(const std::function<void()>& work)
    {
        static std::pair<qint64, qint64> steps;
        steps = {0, 0};
        sqlite3_trace_v2(db().handle(), SQLITE_TRACE_PROFILE, [](unsigned, void*, void* st, void*) {
            auto* s = static_cast<sqlite3_stmt*>(st);
            // The check of the working file before the merge reads it whole, as its safety copy does.
            if (std::strstr(sqlite3_sql(s), "quick_check"))
                return 0;
            steps.first += sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 1);
            steps.second += sqlite3_stmt_status(s, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
            return 0;
        }, nullptr);
        work();
        sqlite3_trace_v2(db().handle(), 0, nullptr, nullptr);
        return steps;
    }
};

TEST_F(ExchangedWedding, AFewChangesCostAndWeighTheSameWhateverTheWeddingsSize)
{
    std::vector<std::pair<qint64, qint64>> prepared, merged;
    std::vector<qint64> sizes;
    for (const int parties : {400, 8000}) {
        SCOPED_TRACE(parties);
        exchangedWith(parties);
        prepared.push_back(stepsOf([&] { synchro::Prepare(db()); }));
        const QString replica = synchro::SaveReplica(db(), A.path("/few.qvd"));
        sizes.push_back(QFileInfo(replica).size());
        use(B);
        merged.push_back(stepsOf([&] { EXPECT_EQ(synchro::Synchronize(db(), replica).changed, 5); }));
        EXPECT_EQ(db().scalar("SELECT count(*) FROM GUEST WHERE GUEST_PARTYNAME = 'Renamed'").toInt(), 5);
    }
    // Twenty times the wedding: the same replica, and a prepare and a merge
    // that read no more than they did (no step grows with what is not sent).
    EXPECT_EQ(sizes[1], sizes[0]);
    EXPECT_LT(sizes[1], 24 * 1024);
    for (const auto& steps : {prepared, merged}) {
        EXPECT_LT(steps[1].first, steps[0].first * 3 / 2) << steps[0].first << " " << steps[1].first;
        EXPECT_LT(steps[1].second, steps[0].second * 3 / 2 + 100) << steps[0].second << " " << steps[1].second;
    }
}

}  // namespace
