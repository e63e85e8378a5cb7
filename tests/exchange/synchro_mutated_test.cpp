// Damaged replicas merged into a working copy, each in a child process so a
// crash is seen as one: whatever the replica holds, the working file stays
// sound, holds no record that hangs on nothing, and is either as it was or
// holds exactly what the undamaged replica brings.

#include "support/twocopies.h"

#include <QRandomGenerator>

#include <sys/wait.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// Kinds of damage done to the replica; None leaves it as B saved it, and the order must match the
// names in nameOf, which indexes them by the enum's value.
enum class Mutation {
    None, BitFlips, Truncation, SwappedColumns, DanglingReferences, FarFutureVersions, AlteredLineMarks, SchemaChanges
};

// Builds one baseline file of A and one replica of B in SetUp, along with what the undamaged
// replica merges to; each round of the test then restores the baseline and merges a damaged copy
// of that replica.
class MutatedReplicas : public TwoCopiesOf<::testing::TestWithParam<Mutation>> {
protected:
    void SetUp() override
    {
        TwoCopiesOf::SetUp();
        // B plans a wedding; A takes it and adds its own; then B goes on.
        use(B);
        // Only the second event gets food, a table and seats; the first only gets invitations with
        // an RSVP.
        const qint64 church = addRecord("EVENT", "EVENT_NAME, EVENT_STARTDATE",
                                        {QString("Cérémonie à l'église Saint-Étienne"), "2027-06-12 14:00:00"});
        const qint64 party = addRecord("EVENT", "EVENT_NAME, EVENT_STARTDATE",
                                       {QString("Réception au Château"), "2027-06-12 18:30:00"});
        addRecord("EVENT_FOOD", "EVENT_ID, EVENT_FOOD_ORDER, EVENT_FOOD_TEXT", {party, 1, QString("Crème brûlée")});
        const qint64 table = addRecord("TABLES", "EVENT_ID, TABLE_NAME, TABLE_SEATS", {party, "Table des mariés", 8});
        const char* parties[] = {"The Müller-Lüdenscheidt Family", "O'Brien", "Nguyễn Văn An",
                                 "The Featherstonehaugh-Cholmondeley Family of Upper Slaughter"};
        QList<qint64> guests;
        // Four parties of two people give eight seats, 0 to 7, which fills the one table of 8
        // seats.
        int place = 0;  // the designer counts seats from 0
        for (const char* name : parties) {
            const qint64 g = addRecord("GUEST", "GUEST_PARTYNAME, GUEST_CITY", {QString(name), QString("Zürich")});
            guests << g;
            for (const char* first : {"Zoë", "Seán"}) {
                const qint64 s = addRecord("SUBGUEST", "GUEST_ID, SUBGUEST_FNAME", {g, QString(first)});
                addRecord("INVITE", "EVENT_ID, SUBGUEST_ID, INVITE_RSVP_TEXT", {church, s, "Attending"});
                addRecord("INVITE", "EVENT_ID, SUBGUEST_ID", {party, s});
                addRecord("SEATING", "TABLE_ID, SUBGUEST_ID, SEATING_POS", {table, s, place++});
            }
        }
        const qint64 vendor = addRecord("VENDOR", "VENDOR_NAME, VENDOR_TYPE", {QString("Fleurs d'Éloïse"), "Florist"});
        addRecord("QUOTE", "VENDOR_ID, QUOTE_VENDOR, QUOTE_PRODUCT, QUOTE_AMOUNT", {vendor, "Fleurs", "Bouquets", "1200"});
        addRecord("EXPENSES", "EXPENSE_TEXT, EXPENSE_AMTPAID, EXPENSE_DUEDATE", {"Deposit", 922337203685.4775, "2027-01-05 00:00:00"});
        merge(A, replicaOf(B, "first.qvd"));
        // This guest is only in A's file, so the second replica never brings it and every merge
        // result must still hold it.
        addRecord("GUEST", "GUEST_PARTYNAME", {QString("Ångström")});
        // What B does next comes new to A: changes, a deletion, and records
        // that hang on records of either replica.
        use(B);
        renameGuest(guests[1], "O'Brien-Sørensen");
        ASSERT_TRUE(records::deleteRecord(records::DeleteKind::Guests, guests[2]).ok);
        const qint64 brunch = addRecord("EVENT", "EVENT_NAME", {QString("Brunch du dimanche")});
        addRecord("EVENT_FOOD", "EVENT_ID, EVENT_FOOD_ORDER, EVENT_FOOD_TEXT", {brunch, 1, QString("Croissants")});
        const qint64 second = addRecord("TABLES", "EVENT_ID, TABLE_NAME", {brunch, "Table 2"});
        const qint64 late = addRecord("GUEST", "GUEST_PARTYNAME", {QString("Łukasiewicz")});
        int seat = 0;
        for (const char* first : {"Jan", "Agnieszka"}) {
            const qint64 s = addRecord("SUBGUEST", "GUEST_ID, SUBGUEST_FNAME", {late, QString(first)});
            addRecord("INVITE", "EVENT_ID, SUBGUEST_ID", {brunch, s});
            addRecord("SEATING", "TABLE_ID, SUBGUEST_ID, SEATING_POS", {second, s, seat++});
        }
        addRecord("QUOTE", "VENDOR_ID, QUOTE_PRODUCT", {vendor, "Boutonnières"});
        // Taken while B is in use, after all of B's second round, so the replica carries changes,
        // a deletion and new dependent records that A has not seen.
        replica = replicaOf(B, "second.qvd");
        use(A);
        // Closing and clearing the current copy lets the whole file be copied to the baseline.
        db().Close();
        current = nullptr;
        baseline = A.path("/baseline.qvd");
        QFile::copy(A.working(), baseline);
        // Dump of the file untouched, which a refused or failed merge must leave exactly as it is.
        before = dumpFile(baseline);
        // What the undamaged replica brings.
        const QString scratch = A.path("/scratch.qvd");
        // The reference merge runs on a scratch copy so the baseline stays as A was.
        QFile::copy(baseline, scratch);
        {
            // Scoped so the connection is gone before recordsIn reads the scratch file.
            ado::Connection c;
            c.Open(scratch);
            synchro::Synchronize(c, replica);
        }
        merged = recordsIn(scratch);
    }
    // Every record of the tables that travel, as stored.
    static QString recordsIn(const QString& path)
    {
        sqlite3* h = nullptr;
        // Opened read-only; rows are sorted by their first column so two files compare as text
        // whatever their row order.
        sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        QString out;
        for (const QString& t : synchro::travellingTables())
            out += t + "\n" + rowsOf(h, QString("SELECT * FROM \"%1\" ORDER BY 1").arg(t));
        sqlite3_close(h);
        return out;
    }

    // A copy of the replica with one random damage of the kind.
    QString mutated(Mutation kind, QRandomGenerator& rng, int round)
    {
        const QString path = A.path("/mutated.qvd");
        // The old damaged file is removed first because QFile::copy does not overwrite an existing
        // file.
        QFile::remove(path);
        QFile::copy(replica, path);
        QFile f(path);
        // Byte damage works on the raw file, without opening it as a database; every other kind
        // edits it through SQLite.
        if (kind == Mutation::BitFlips || kind == Mutation::Truncation) {
            f.open(QIODevice::ReadWrite);
            QByteArray bytes = f.readAll();
            if (kind == Mutation::Truncation) {
                // bounded(size) yields 0 to size-1, so at least one byte is always cut, and the
                // file may end up empty.
                bytes.truncate(rng.bounded(int(bytes.size())));
            } else {
                // One to eight flips, each of a single bit in a random byte; the same bit can be
                // hit twice and so be restored.
                for (int n = 1 + rng.bounded(8); n > 0; --n)
                    bytes[rng.bounded(int(bytes.size()))] ^= char(1 << rng.bounded(8));
            }
            // Emptying the file before writing keeps the old tail from staying behind a truncated
            // content.
            f.resize(0);
            f.seek(0);
            f.write(bytes);
            return path;
        }
        sqlite3* h = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &h);
        auto exec = [h](const QString& sql) { sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr); };
        // Dropping every "3:" from rowsOf's text leaves one table name per line.
        const QStringList tables = rowsOf(h, "SELECT name FROM sqlite_master WHERE type = 'table'")
                                       .remove("3:")
                                       .split('\n', Qt::SkipEmptyParts);
        if (kind == Mutation::SwappedColumns) {
            // Every table in turn, two of its columns at random.
            const QString t = tables[round % tables.size()];
            const QStringList cols = rowsOf(h, QString("SELECT name FROM pragma_table_info('%1')").arg(t))
                                         .remove("3:")
                                         .split('\n', Qt::SkipEmptyParts);
            const int n = int(cols.size());
            const int first = rng.bounded(n);
            // The second column is an offset of 1 to n-1 from the first, taken mod n, so it
            // differs from the first: with n=4, first=3 and offset 2, it is index 1. With one
            // column both names are the same and the update changes nothing.
            const QString a = cols[first], b = cols[n > 1 ? (first + 1 + rng.bounded(n - 1)) % n : first];
            // SQL evaluates every right side with the old row values, so the two columns really
            // swap in each row.
            exec(QString("UPDATE \"%1\" SET \"%2\" = \"%3\", \"%3\" = \"%2\"").arg(t, a, b));
        } else if (kind == Mutation::FarFutureVersions) {
            // Replaces the first four characters of one stamp among the first 20 rows with a year
            // from 2100 to 9999; with fewer rows than the offset, nothing changes.
            exec(QString("UPDATE Versions SET VERSION_STAMP = '%1' || substr(VERSION_STAMP, 5) WHERE VERSION_RECORDID "
                         "= (SELECT VERSION_RECORDID FROM Versions LIMIT 1 OFFSET %2)")
                     .arg(2100 + rng.bounded(7900))
                     .arg(rng.bounded(20)));
        } else if (kind == Mutation::AlteredLineMarks) {
            // Odd rounds change Replicas and even rounds PartnerReplicas, adding 1 to 1000 to the
            // mark of the first row.
            exec(QString("UPDATE %1 SET REPLICA_MARK = REPLICA_MARK + %2 WHERE rowid = 1")
                     .arg(round % 2 ? "Replicas" : "PartnerReplicas")
                     .arg(1 + rng.bounded(1000)));
        } else if (kind == Mutation::SchemaChanges) {
            const QString t = tables[round % tables.size()];
            // The round picks both the table and the change: round % 3 of 0 adds a column, 1 adds
            // a copied table, 2 deletes one row.
            exec(round % 3 == 0   ? QString("ALTER TABLE \"%1\" ADD COLUMN EXTRA TEXT").arg(t)
                 : round % 3 == 1 ? QString("CREATE TABLE \"%1_2\" AS SELECT * FROM \"%1\"").arg(t)
                                  : QString("DELETE FROM \"%1\" WHERE rowid IN (SELECT rowid FROM \"%1\" LIMIT 1)")
                                        .arg(t));
        } else if (kind == Mutation::DanglingReferences) {
            // Only references whose table is present in the replica can be damaged.
            QList<records::KeyReference> refs;
            for (const records::KeyReference& r : records::keyReferences())
                if (tables.contains(QLatin1String(r.table)))
                    refs << r;
            const records::KeyReference r = refs[rng.bounded(int(refs.size()))];
            // Candidate values: a key in B's range at offset 900000 to 900999, the first key of
            // A's range, zero, NULL, a negative number, text, and a very large number.
            const QString values[] = {QString::number(qint64(B.number) * ado::Connection::kKeyRange + 900000 +
                                                      rng.bounded(1000)),
                                      QString::number(qint64(A.number) * ado::Connection::kKeyRange + 1),
                                      "0", "NULL", "-7", "'Réception'", "4611686018427387904"};
            // rowid % k with k from 1 to 3 damages every row, every second row or every third row.
            exec(QString("UPDATE %1 SET %2 = %3 WHERE rowid % %4 = 0")
                     .arg(QLatin1String(r.table), QLatin1String(r.column), values[rng.bounded(int(std::size(values)))])
                     .arg(1 + rng.bounded(3)));
        }
        sqlite3_close(h);
        return path;
    }

    // Merges in a child process: 0 merged, 1 refused, 2 failed otherwise.
    int mergeInChild(const QString& replicaPath)
    {
        // A crash or abort inside Synchronize ends only the child; the parent learns of it through
        // the exit status.
        const pid_t pid = fork();
        if (pid == 0) {
            // Stays 2 when anything other than synchro::Failure is thrown.
            int code = 2;
            try {
                ado::Connection c;
                c.Open(A.working());
                synchro::Synchronize(c, replicaPath);
                code = 0;
            } catch (const synchro::Failure&) {
                code = 1;
            } catch (...) {
            }
            // _exit skips the destructors and exit handlers of the forked test process, so the
            // child never runs the test framework's teardown.
            _exit(code);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "the merge ended by signal " << WTERMSIG(status);
        // A child killed by a signal gives -1, which also fails the outcome check in the test.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Rows as a set, so comparisons ignore order and duplicates.
    static QSet<QString> lines(sqlite3* h, const QString& sql)
    {
        const QStringList l = rowsOf(h, sql).split('\n', Qt::SkipEmptyParts);
        return QSet<QString>(l.begin(), l.end());
    }

    QString replica, baseline, before, merged;
};

TEST_P(MutatedReplicas, LeaveTheWorkingFileSoundAndWholeOrUnchanged)
{
    const Mutation kind = GetParam();
    // The undamaged merge needs only one round; each damage kind gets 50 seeded variations.
    const int rounds = kind == Mutation::None ? 1 : 50;
    int taken = 0;
    for (int i = 0; i < rounds; ++i) {
        SCOPED_TRACE(i);
        // The seed depends only on kind and round, so for example BitFlips round 7 is always seed
        // 1007 and a failure can be replayed.
        QRandomGenerator rng(quint32(int(kind) * 1000 + i));
        // Each round starts again from the baseline, so an earlier merge cannot affect the next.
        QFile::remove(A.working());
        QFile::copy(baseline, A.working());
        const QString damaged = mutated(kind, rng, i);
        const int outcome = mergeInChild(damaged);
        EXPECT_TRUE(outcome == 0 || outcome == 1) << "the merge failed in another way: " << outcome;

        sqlite3* h = nullptr;  // read and write: a crash may have left a journal to roll back
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(A.working()).constData(), &h, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(rowsOf(h, "PRAGMA integrity_check"), "3:ok\n");
        EXPECT_EQ(orphansOf(h), "");
        if (outcome != 0) {
            // A refused merge must leave the file byte-for-byte the same in its dump, not merely
            // free of orphans.
            EXPECT_EQ(dumpOf(h), before);
        } else {
            ++taken;
            // Merged only as the undamaged replica merges.
            EXPECT_EQ(recordsIn(A.working()), merged);
            // Every record is the one this copy had or the one the replica brought.
            sqlite3* r = nullptr;
            sqlite3* was = nullptr;
            sqlite3_open_v2(QFile::encodeName(damaged).constData(), &r, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_open_v2(QFile::encodeName(baseline).constData(), &was, SQLITE_OPEN_READONLY, nullptr);
            for (const QString& t : synchro::travellingTables()) {
                const QString sql = QString("SELECT * FROM \"%1\"").arg(t);
                // Rows in the merged file that neither the baseline nor the damaged replica held.
                const QSet<QString> stray = lines(h, sql) - lines(was, sql) - lines(r, sql);
                EXPECT_TRUE(stray.isEmpty()) << t.toStdString() << ": " << QStringList(stray.begin(), stray.end())
                                                                              .join(" / ")
                                                                              .toStdString();
            }
            // A merge logs only the seats it undid, so that the other copy undoes them too.
            const QString log =
                "SELECT * FROM SYNCHRO WHERE SYNCHRO_ACTION <> -3 AND NOT (SYNCHRO_TABLE = 'SEATING' AND SYNCHRO_ACTION = 3)";
            // Apart from the excluded rows, the merged file's SYNCHRO log must match the
            // baseline's.
            EXPECT_EQ(lines(h, log), lines(was, log));
            sqlite3_close(r);
            sqlite3_close(was);
        }
        sqlite3_close(h);
    }
    // The undamaged replica must always be taken.
    if (kind == Mutation::None) {
        EXPECT_EQ(taken, 1);
    }
}

// Gives each mutation a readable name, used both when printing a parameter and in the test's name.
const char* nameOf(Mutation m)
{
    static const char* names[] = {"Undamaged",          "BitFlips",          "Truncation",       "SwappedColumns",
                                  "DanglingReferences", "FarFutureVersions", "AlteredLineMarks", "SchemaChanges"};
    return names[int(m)];
}
void PrintTo(Mutation m, std::ostream* os) { *os << nameOf(m); }
std::string testName(const ::testing::TestParamInfo<Mutation>& p) { return nameOf(p.param); }

INSTANTIATE_TEST_SUITE_P(Replicas, MutatedReplicas,
                         ::testing::Values(Mutation::None, Mutation::BitFlips, Mutation::Truncation,
                                           Mutation::SwappedColumns, Mutation::DanglingReferences,
                                           Mutation::FarFutureVersions, Mutation::AlteredLineMarks,
                                           Mutation::SchemaChanges),
                         testName);

}  // namespace
