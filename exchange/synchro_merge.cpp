// Merging a replica, phase by phase (docs/exchange.md, Merging 3 to 8).

#include "exchange/synchro_internal.h"

#include "platform/files.h"
#include "records/cascade.h"
#include "records/holds.h"
#include "records/modQVDatabase.h"
#include "records/modSynchro.h"

#include <QFileInfo>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace synchro::detail {

namespace {

// A commit the disk reported failed: the file may hold it or not.
struct CommitReported {
    // The commit's own error, kept so the message given after the file has been read again can
    // quote its description.
    ado::Error error;
};

// How far ahead the other computer's clock is told of.
constexpr qint64 kClockWarning = 3600;

// A version as the merge holds it: one that is there at all, with its
// maker's epoch.
struct Held : exchange::Version {
    // For a received version this is its VERSION_SEQ. For one read here it is FIELD_SEQ, or
    // FIELD_FROMSEQ when FIELD_SEQ is NULL. The clash test in ColumnTaker compares it with
    // p.mergedThere and p.mergedHere.
    qint64 epoch = 0;    // the maker's epoch
    // Read here from FIELD_SEQ IS NOT NULL; false for every version read from the replica.
    // Tombstones::add uses it to choose which deletion statement to run.
    bool own = false;    // made by this copy (it carries this copy's epoch)
    // Every Held built in this file sets this true. A Held default-made by std::map::operator[]
    // for a column with no version has it false, and stands for "no version at all".
    bool present = false;
};

// A missing version is never newer, and any present version is newer than a missing one. Only when
// both are present does exchange::newer decide. So an absent received whole version never wins
// over anything.
bool isNewer(const Held& a, const Held& b)
{
    if (!a.present)
        return false;
    if (!b.present)
        return true;
    return exchange::newer(a, b);
}

// Two missing versions count as the same, a missing and a present one never do, and two present
// ones defer to exchange::same.
bool sameVersion(const Held& a, const Held& b)
{
    return a.present == b.present && (!a.present || exchange::same(a, b));
}

// The columns FIELD_SEQ and FIELD_FROMSEQ of a version taken, as SQL, from
// its maker's number and epoch: a change this copy made itself (and lost by
// going back to an older file) is its own again, of its present epoch.
QString takenEpochs(const Plan& p, const QString& copy, const QString& seq)
{
    // An SQL test, true when the version's maker `copy` is one of this copy's numbers. The JSON
    // array in p.ourNumbers is spliced into the text between quotes.
    const QString own = QString("%1 IN (SELECT value FROM json_each('%2'))").arg(copy, p.ourNumbers);
    // Yields the two column expressions. With epoch 7, a version made by one of our numbers gets
    // (7, NULL); any other gets (NULL, its seq). A CASE with no ELSE gives NULL when its test
    // fails.
    return QString("CASE WHEN %1 THEN %2 END, CASE WHEN %1 THEN NULL ELSE %3 END").arg(own).arg(p.epoch).arg(seq);
}

// The key a record that is only remembered (a deletion of a record this
// copy never held) is kept under: below every key a row can have.
qint64 nextRememberedKey(sqlite3* db, const QString& table)
{
    // Remembered records of a table hold negative keys, so the lowest one used so far gives the
    // next. With none yet, min() is NULL and the key is -1; with -3 already used, it is -4.
    Statement s(db, "SELECT min(ORIGIN_RECORDID) FROM main.SYNCHRO_ORIGIN WHERE ORIGIN_TABLE = ?1 AND ORIGIN_RECORDID < 0");
    s.bind(1, table);
    s.step();
    return s.isNull(0) ? -1 : s.integer(0) - 1;
}

// Remembers a record as deleted with the version of its deletion, taken
// from the other copy (it never travels back), so no replica brings it back.
class Tombstones {
public:
    // Each statement is prepared once and then bound and run for every record, since deletions and
    // their cascades can be many.
    Tombstones(sqlite3* db, const Plan& p)
        : db_(db),
          origin_(db, QString("INSERT OR IGNORE INTO main.SYNCHRO_ORIGIN (ORIGIN_TABLE, ORIGIN_RECORDID, ORIGIN_MARK) "
                              "VALUES (?1, ?2, coalesce(?3, %1))")
                          .arg(exchange::originOfSql("?2"))),
          columns_(db, "DELETE FROM main.SYNCHRO_FIELD WHERE FIELD_TABLE = ?1 AND FIELD_RECORDID = ?2 AND FIELD_COLUMN "
                       "<> ''"),
          whole_(db, exchange::deletionSql("?1", "?2", "?3", "?4", takenEpochs(p, "?4", "?5"))),
          ours_(db, exchange::deletionSql("?1", "?2", "?3", "?4", QString("%1, NULL").arg(p.epoch)))
    {
    }
    // `origin` 0: the record's own, or one drawn for it. A version marked
    // `own` goes with this copy's next replica, whoever made it.
    void add(const QString& table, qint64 key, const Held& v, qint64 origin = 0)
    {
        // Binding ?3 only for a nonzero origin leaves the coalesce to draw the origin from the key
        // otherwise.
        origin_.bind(1, table);
        origin_.bind(2, key);
        if (origin != 0)
            origin_.bind(3, origin);
        origin_.run();
        columns_.bind(1, table);
        columns_.bind(2, key);
        columns_.run();
        // `own` picks the statement that stamps the deletion with this copy's epoch. A received
        // deletion is stamped with its maker's epoch instead.
        Statement& whole = v.own ? ours_ : whole_;
        whole.bind(1, table);
        whole.bind(2, key);
        whole.bind(3, v.stamp);
        whole.bind(4, v.copy);
        // ours_ has no ?5, because its epochs are written into its SQL.
        if (!v.own)
            whole.bind(5, v.epoch);
        whole.run();
    }
    // A record this copy never held, under a key of its own below the keys of rows.
    void remember(const QString& table, qint64 origin, const Held& v)
    {
        // origin_ logs the new negative key, so the next call on the same table finds it and goes
        // one lower. Two remembered deletions of one table thus take -1 and -2.
        add(table, nextRememberedKey(db_, table), v, origin);
    }

private:
    // Kept only to draw remembered keys.
    sqlite3* db_;
    Statement origin_, columns_, whole_, ours_;
};

bool rowExists(sqlite3* db, const QString& table, const QString& key, qint64 id)
{
    // The table and key column are quoted into the text; only the key value is bound.
    Statement s(db, QString("SELECT 1 FROM %1 WHERE %2 = ?").arg(mainTable(table), quoted(key)));
    s.bind(1, id);
    return s.step();
}

// True when exchange::deletedHereSql gives a nonzero value for the record, with ?1 as the table
// and ?2 as the key.
bool deletedHere(sqlite3* db, const QString& table, qint64 id)
{
    Statement s(db, "SELECT " + exchange::deletedHereSql("?1", "?2"));
    s.bind(1, table);
    s.bind(2, id);
    return s.step() && s.integer(0) != 0;
}


}  // namespace

// ------------------------------------------------------------------ 3. Map

void mapOrigins(ado::Connection& conn, const Plan& p)
{
    sqlite3* db = conn.handle();
    // Drops a map left by an earlier merge on the same connection, so every merge starts from an
    // empty one.
    exec(db, "DROP TABLE IF EXISTS temp.merge_map");
    // One row per record of the replica, keyed by table and the sender's key (sid). `origin` is
    // its mark, `lid` is the key of the same record here (NULL when none), and `added` becomes 1
    // once addNewRecords inserted it.
    exec(db, "CREATE TEMP TABLE merge_map (t TEXT, sid INTEGER, origin INTEGER, lid INTEGER, added INTEGER, PRIMARY "
             "KEY (t, sid)) WITHOUT ROWID");
    // For each origin the replica lists, lid is the largest key here logged under the same table
    // and mark. max() over no rows is NULL. A row's positive key wins over a remembered negative
    // one that shares the mark. OR IGNORE keeps the first row of a duplicate (t, sid).
    exec(db, QString("INSERT OR IGNORE INTO temp.merge_map SELECT o.ORIGIN_TABLE, o.ORIGIN_RECORDID, o.ORIGIN_MARK, "
                     "(SELECT max(mine.ORIGIN_RECORDID) FROM main.SYNCHRO_ORIGIN mine INDEXED BY SYNCHRO_ORIGIN_BY_MARK "
                     "WHERE mine.ORIGIN_TABLE = o.ORIGIN_TABLE AND mine.ORIGIN_MARK = o.ORIGIN_MARK), 0 FROM %1 o")
                 .arg(p.origins));
    // A row of the template's range this copy never logged has its key as
    // its origin without a row that says so.
    const QSet<QString> existing = tablesOf(db, "main");
    // The tables that still have entries without a key here whose origin passes
    // exchange::isOwnOriginSql.
    QStringList named;
    {
        Statement s(db, QString("SELECT DISTINCT t FROM temp.merge_map WHERE lid IS NULL AND %1")
                            .arg(exchange::isOwnOriginSql("origin")));
        while (s.step())
            named << s.text(0);
    }
    for (const QString& t : named) {
        // Tables that do not travel, or that this file lacks, are left as mapped.
        if (!travellingTables().contains(t) || !existing.contains(t))
            continue;
        const QString key = quoted(conn.keyColumn(t));
        // Entries whose origin equals their own key and which pass isOwnOriginSql. A row here must
        // hold that key, and no origin row may name it yet.
        const QString unmarked = QString("t = ?1 AND lid IS NULL AND origin = sid AND %1 AND EXISTS "
                                         "(SELECT 1 FROM %2 x WHERE x.%3 = sid) AND NOT EXISTS (SELECT 1 FROM "
                                         "main.SYNCHRO_ORIGIN m WHERE m.ORIGIN_TABLE = ?1 AND m.ORIGIN_RECORDID = sid)")
                                     .arg(exchange::isOwnOriginSql("sid"), mainTable(t), key);
        // Logs such a row's origin as its own key, so this and later merges find it by its mark.
        exec(db, QString("INSERT OR IGNORE INTO main.SYNCHRO_ORIGIN SELECT t, sid, sid FROM temp.merge_map WHERE %1")
                     .arg(unmarked),
             t);
        // Points the map at that same key, now that an origin row says so. Entries whose key
        // already had the same origin logged are matched too.
        exec(db, QString("UPDATE temp.merge_map SET lid = sid WHERE t = ?1 AND lid IS NULL AND origin = sid AND EXISTS "
                         "(SELECT 1 FROM main.SYNCHRO_ORIGIN m WHERE m.ORIGIN_TABLE = ?1 AND m.ORIGIN_RECORDID = sid "
                         "AND m.ORIGIN_MARK = sid)"),
             t);
    }
}

// ------------------------------------------------------------------ 4. Deletions

void takeDeletions(ado::Connection& conn, const Plan& p, Merged& m, QStringList& pictures, Reporter& report)
{
    // Runs after mapOrigins, because each deletion is matched to a record here through
    // temp.merge_map.
    sqlite3* db = conn.handle();
    Tombstones tombs(db, p);
    // One received deletion: `known` says whether the map found a record here for it, and then
    // `lid` is its key.
    struct Gone {
        QString table;
        qint64 origin;
        bool known;
        qint64 lid;
        Held v;
    };
    std::vector<Gone> gone;
    {
        // Only whole-record versions marked deleted are deletions; column versions never are.
        Statement s(db, QString("SELECT v.VERSION_TABLE, mp.origin, mp.lid IS NOT NULL, mp.lid, v.VERSION_STAMP, "
                                "v.VERSION_COPY, v.VERSION_SEQ FROM %1 v JOIN temp.merge_map mp ON mp.t = "
                                "v.VERSION_TABLE AND mp.sid = v.VERSION_RECORDID WHERE v.VERSION_COLUMN = '' AND "
                                "v.VERSION_DELETED = 1")
                            .arg(p.versions));
        // A received version is never `own`, and it is always present.
        while (s.step())
            gone.push_back({s.text(0), s.integer(1), s.integer(2) != 0, s.integer(3),
                            {{s.text(4), s.integer(5)}, s.integer(6), false, true}});
    }
    // The people whose invitation goes: their seats at that event are looked at.
    exec(db, "DROP TABLE IF EXISTS temp.merge_uninvited");
    // Filled before the invitation rows are deleted, since afterwards their event and guest can no
    // longer be read.
    exec(db, "CREATE TEMP TABLE merge_uninvited (ev INTEGER, who INTEGER)");
    // Copies the event and guest of one invitation by its key; it is run once for each invitation
    // deleted below.
    Statement uninvited(db, "INSERT INTO temp.merge_uninvited SELECT EVENT_ID, SUBGUEST_ID FROM main.INVITE WHERE "
                            "INVITE_ID = ?");
    // What the sender deleted itself. The rest of what goes with a record
    // hung on it here only (this copy moved it there): the sender may hold
    // it elsewhere, so its deletion goes back with the next replica.
    std::set<std::pair<QString, qint64>> deletedThere;
    // Keys here of the records the sender deleted itself. A row removed only by cascade from one
    // of them is missing from this set.
    for (const Gone& g : gone)
        if (g.known)
            deletedThere.insert({g.table, g.lid});
    // Deletions are taken in the order of travellingTables(), and a stable sort keeps the
    // replica's order within a table. A table missing from that list has index -1 and comes first.
    std::stable_sort(gone.begin(), gone.end(), [](const Gone& a, const Gone& b) {
        return travellingTables().indexOf(a.table) < travellingTables().indexOf(b.table);
    });
    qint64 done = 0;
    for (const Gone& g : gone) {
        // Progress runs from 30 to 40 per cent. With 50 deletions, the 25th reports 30 + 10 * 25 /
        // 50 = 35.
        report(QString(), 30 + int(10 * ++done / qint64(gone.size())));
        // This copy never held the record: only its deletion is kept, under a fresh negative key,
        // so no later replica adds it again.
        if (!g.known) {
            tombs.remember(g.table, g.origin, g.v);
            continue;
        }
        // The record is here, so it and everything hanging on it are removed.
        if (rowExists(db, g.table, conn.keyColumn(g.table), g.lid)) {
            // The picture's file name is collected, and the files are removed only after the
            // commit. A merge that is rolled back therefore keeps them.
            if (g.table == "GIFT")
                pictures << conn.scalar("SELECT GIFT_IMAGE FROM main.GIFT WHERE GIFT_ID = ?", {g.lid}).toString();
            if (g.table == "INVITE") {
                // Captured while the invitation row still exists; the cascade below removes it.
                uninvited.bind(1, g.lid);
                uninvited.run();
            }
            // What hangs on it goes with it, remembered as deleted alike.
            records::deleteWithCascade(conn, g.table, g.lid, [&](const records::RemovedRow& r) {
                // Each removed row takes the received deletion's version.
                Held v = g.v;
                // A row the sender did not delete itself is marked own, so its deletion goes out
                // with this copy's next replica. The record named by the deletion is in
                // deletedThere, so it is never own.
                v.own = !deletedThere.count({r.table, r.key});
                tombs.add(r.table, r.key, v);
            });
            // Counts one for each received deletion that removed a record here; rows removed with
            // it are not counted.
            ++m.deleted;
        } else if (!deletedHere(db, g.table, g.lid)) {
            // Known but gone, and not deleted here: its deletion is recorded under its key here. A
            // record already deleted here keeps this copy's deletion version untouched.
            tombs.add(g.table, g.lid, g.v);
        }
    }
}

// ------------------------------------------------------------------ 5. New records

QSet<QString> addNewRecords(ado::Connection& conn, const Plan& p, Merged& m, Reporter& report)
{
    // Runs table by table in Plan::tables order, so a parent's new key is in temp.merge_map (with
    // added = 1) before the tables that name it are read.
    sqlite3* db = conn.handle();
    // The tables with at least one carried record already here; takeColumns looks only at these.
    QSet<QString> held;
    Tombstones tombs(db, p);
    // This copy's numbers, used to tell whether a sender's key lies in a range this copy gave out.
    const QSet<qint64> numbers = ourNumbers(conn);
    // Add means inserted. WithParent means it names a record deleted here and is remembered as
    // deleted with it. Unplaced means it names a record no copy has and is dropped. DeletedHere
    // means the record itself was deleted here and is dropped.
    enum State { Add = 0, WithParent = 1, Unplaced = 2, DeletedHere = 3 };
    for (int i = 0; i < p.tables.size(); ++i) {
        const QString& table = p.tables[i];
        // Progress runs from 40 to 60 per cent. Table 3 of 10 reports 40 + 30 / 5 = 46.
        report(QString(), 40 + percentOf(i, p.tables.size()) / 5);
        // The first column of each table is taken as its key throughout.
        const QVector<Column>& cols = p.columns[table];
        const QString key = quoted(cols[0].name);
        // The references of the table: each record's value, and the record
        // here it names (p1, k1, ...).
        QVector<records::KeyReference> refs;
        // Only references declared for this table are resolved; the others are copied as received.
        for (const records::KeyReference& r : records::keyReferences())
            if (table == QLatin1String(r.table))
                refs << r;
        // For reference j, kj is the sender's value, pj is the key here of the record it names
        // (NULL when the map has none), and aj tells whether this merge added that record. The
        // LEFT JOIN keeps records whose parent is not mapped.
        QStringList refColumns, refValues, refJoins;
        for (int j = 0; j < refs.size(); ++j) {
            refColumns << QString("k%1 INTEGER, p%1 INTEGER, a%1 INTEGER").arg(j + 1);
            refValues << QString("x.%1, pm%2.lid, pm%2.added").arg(quoted(refs[j].column)).arg(j + 1);
            refJoins << QString("LEFT JOIN temp.merge_map pm%1 ON pm%1.t = '%2' AND pm%1.sid = x.%3")
                            .arg(j + 1)
                            .arg(QLatin1String(refs[j].parent), quoted(refs[j].column));
        }
        // Rebuilt for each table, since its reference columns differ from table to table.
        exec(db, "DROP TABLE IF EXISTS temp.merge_new");
        // `rid` is the rowid of the record's row in the replica table, taken from temp.merge_rows;
        // the stamp, copy and seq are its whole version.
        exec(db, QString("CREATE TEMP TABLE merge_new (sid INTEGER PRIMARY KEY, lid INTEGER, rid INTEGER, state INTEGER, "
                         "origin INTEGER, stamp TEXT, copy INTEGER, seq INTEGER%1)")
                     .arg(refColumns.isEmpty() ? QString() : ", " + refColumns.join(", ")));
        // Each record carried whole (not as its deletion): here, deleted
        // here, or to be added. Those here are only looked at: after an
        // exchange they are most of what a replica carries.
        const QString carried = QString("FROM temp.merge_rows r JOIN temp.merge_map mp ON mp.t = ?1 AND mp.sid = r.sid JOIN "
                                        "%1 w ON w.VERSION_TABLE = ?1 AND w.VERSION_RECORDID = r.sid AND w.VERSION_COLUMN = "
                                        "'' AND w.VERSION_DELETED = 0")
                                    .arg(p.versions);
        // True when the record mapped for a carried row exists here.
        const QString here = QString("EXISTS (SELECT 1 FROM %1 y WHERE y.%2 = mp.lid)").arg(mainTable(table), key);
        // One such record is enough to put the table into `held`.
        Statement anyHere(db, QString("SELECT 1 %1 WHERE r.t = ?1 AND mp.lid IS NOT NULL AND %2 LIMIT 1").arg(carried, here));
        anyHere.bind(1, table);
        if (anyHere.step())
            held << table;
        // The statement is prepared per table, so it is reset once its single step is done.
        anyHere.reset();
        // Only records that are not here enter. A record mapped to a key that was deleted here
        // becomes DeletedHere; every other one becomes Add, including one with no mapping at all.
        exec(db, QString("INSERT INTO temp.merge_new SELECT mp.sid, mp.lid, r.rid, CASE WHEN mp.lid IS NOT NULL AND "
                         "%1 THEN %2 ELSE %3 END, mp.origin, w.VERSION_STAMP, w.VERSION_COPY, w.VERSION_SEQ%4 %5 JOIN "
                         "%6 x ON x.rowid = r.rid %7 WHERE r.t = ?1 AND (mp.lid IS NULL OR NOT %8)")
                     .arg(exchange::deletedHereSql("?1", "mp.lid"), QString::number(DeletedHere), QString::number(Add),
                          refValues.isEmpty() ? QString() : ", " + refValues.join(", "), carried, rep(table),
                          refJoins.join(' '), here),
             table);
        // These are counted and dropped; this copy's deletion stands over the received record.
        m.deletedHere += exec(db, QString("DELETE FROM temp.merge_new WHERE state = %1").arg(DeletedHere));
        // The records they name: one deleted here takes them along, one
        // that no copy has leaves them out for now.
        for (int j = 0; j < refs.size(); ++j) {
            const records::KeyReference& r = refs[j];
            const QString parentKey = quoted(conn.keyColumn(QLatin1String(r.parent)));
            // An optional reference that is NULL or 0 names nothing. A required one never counts
            // as naming nothing.
            const QString none = r.optional ? QString("k%1 IS NULL OR k%1 = 0").arg(j + 1) : QString("0");
            // (A parent this merge added is here.)
            const QString parent = QString("p%1").arg(j + 1);
            // For a record whose parent this merge did not add: naming nothing keeps its state,
            // and an unmapped parent makes it Unplaced. A parent row that exists here keeps its
            // state, and a parent deleted here makes it WithParent. A parent that is mapped but
            // neither present nor deleted here makes it Unplaced.
            exec(db, QString("UPDATE temp.merge_new SET state = CASE WHEN %1 THEN state WHEN %2 IS NULL THEN %3 WHEN "
                             "EXISTS (SELECT 1 FROM %4 y WHERE y.%5 = %2) THEN state WHEN %6 THEN %7 ELSE %3 END WHERE "
                             "state = %8 AND NOT coalesce(a%9, 0)")
                         .arg(none, parent, QString::number(Unplaced), mainTable(QLatin1String(r.parent)), parentKey,
                              exchange::deletedHereSql("?1", parent), QString::number(WithParent),
                              QString::number(Add), QString::number(j + 1)),
                 QString(r.parent));
        }
        // These are counted and dropped; per mergeSummary, the next replica brings them again.
        m.unplaced += exec(db, QString("DELETE FROM temp.merge_new WHERE state = %1").arg(Unplaced));
        {
            // The records are read fully before Tombstones writes, so the SELECT is not stepped
            // while other statements change the file.
            std::vector<std::pair<qint64, Held>> withParent;
            Statement s(db, QString("SELECT origin, stamp, copy, seq FROM temp.merge_new WHERE state = %1").arg(WithParent));
            while (s.step())
                withParent.push_back({s.integer(0), {{s.text(1), s.integer(2)}, s.integer(3), false, true}});
            for (const auto& [origin, v] : withParent)
                tombs.remember(table, origin, v);
            m.goneWithParent += int(withParent.size());
        }
        // A record new by its origin that carries the very version of the
        // record here under its key is that record under a changed origin.
        {
            // Looks for a record about to be added with no mapping whose own key here already
            // carries the very same whole version. That version must be made by a copy outside the
            // sender's numbers and must not be kNoVersion.
            Statement same(db, QString("SELECT n.sid FROM temp.merge_new n CROSS JOIN main.SYNCHRO_FIELD f ON f.FIELD_TABLE = "
                                       "?1 AND f.FIELD_RECORDID = n.sid AND f.FIELD_COLUMN = '' WHERE n.state = %1 AND "
                                       "n.lid IS NULL AND %2 AND n.copy NOT IN (SELECT value FROM json_each(?2)) AND "
                                       "n.stamp <> '%3' LIMIT 1")
                                   .arg(QString::number(Add),
                                        exchange::sameSql("f.FIELD_STAMP", "f.FIELD_COPY", "n.stamp", "n.copy"),
                                        kNoVersion));
            // ?2 lists the sender's numbers, whose versions are left out of this test.
            same.bind(1, table);
            // (Two copies of one file make records under one number apart.)
            same.bind(2, ado::jsonKeys(QList<qint64>(p.senderNumbers.begin(), p.senderNumbers.end())));
            // Such a record means the two files disagree about origins, so the whole merge is
            // abandoned by throwing Failure before any row of this table is inserted.
            if (same.step())
                throw Failure(QString("The replica cannot be merged: its record %1 of table %2 is the record this copy "
                                      "holds under that key, but comes with another origin, so the replica does not "
                                      "agree with this copy.  Nothing was changed.")
                                  .arg(same.text(0), table));
        }
        // Keys: the sender's where this copy never gave out or held it (a
        // record this copy forgot keeps its own), else new ones of its range.
        exec(db, QString("UPDATE temp.merge_new SET lid = sid WHERE state = %1 AND lid IS NULL AND sid / %2 NOT IN "
                         "(SELECT value FROM json_each(?2)) AND NOT EXISTS (SELECT 1 FROM %3 x WHERE x.%4 = sid) AND "
                         "NOT EXISTS (SELECT 1 FROM main.SYNCHRO_ORIGIN o WHERE o.ORIGIN_TABLE = ?1 AND "
                         "o.ORIGIN_RECORDID = sid)")
                     .arg(Add)
                     .arg(ado::Connection::kKeyRange)
                     .arg(mainTable(table), key),
             table, ado::jsonKeys(QList<qint64>(numbers.begin(), numbers.end())));
        // The UPDATE above kept the sender's key wherever sid / kKeyRange is none of this copy's
        // numbers, no row here holds it and no origin row names it. What is left still needs a
        // key.
        const qint64 fresh =
            conn.scalar(QString("SELECT count(*) FROM temp.merge_new WHERE state = %1 AND lid IS NULL").arg(Add)).toLongLong();
        // New keys are given out in ascending sid order from the first key reserveKeys returns. If
        // that is R and the sids are 12, 40 and 77, they get R, R+1 and R+2.
        if (fresh > 0)
            exec(db, QString("UPDATE temp.merge_new SET lid = ?1 + n.k - 1 FROM (SELECT sid AS s, row_number() OVER "
                             "(ORDER BY sid) AS k FROM temp.merge_new WHERE state = %1 AND lid IS NULL) n WHERE sid = "
                             "n.s")
                         .arg(Add),
                 conn.reserveKeys(table, fresh));

        QStringList names, values;
        // The key column takes the key here; every other column takes the replica row's value by
        // name.
        for (int c = 0; c < cols.size(); ++c) {
            names << quoted(cols[c].name);
            values << (c == 0 ? QString("n.lid") : "r." + quoted(cols[c].name));
        }
        // A reference column takes the key here of the record it names. It falls back to the
        // sender's value when there is none, as for an optional reference that is NULL or 0.
        for (int j = 0; j < refs.size(); ++j) {
            const int c = int(std::find_if(cols.begin(), cols.end(), [&](const Column& x) {
                              return x.name.compare(QLatin1String(refs[j].column), Qt::CaseInsensitive) == 0;
                          }) - cols.begin());
            values[c] = QString("coalesce(n.p%1, r.%2)").arg(j + 1).arg(quoted(refs[j].column));
        }
        // Rows go in by ascending key here, and the count of inserted rows is added to m.added.
        const int added = exec(db, QString("INSERT INTO %1 (%2) SELECT %3 FROM temp.merge_new n JOIN %4 r ON r.rowid = "
                                           "n.rid WHERE n.state = %5 ORDER BY n.lid")
                                       .arg(mainTable(table), names.join(", "), values.join(", "), rep(table))
                                       .arg(Add));
        m.added += added;
        // Every version the replica carries for an added record is logged under its key here, with
        // epochs as takenEpochs derives them. OR REPLACE overwrites any row already at that key.
        exec(db, QString("INSERT OR REPLACE INTO main.SYNCHRO_FIELD (FIELD_TABLE, FIELD_RECORDID, FIELD_COLUMN, "
                         "FIELD_STAMP, FIELD_COPY, FIELD_SEQ, FIELD_FROMSEQ, FIELD_DELETED) SELECT ?1, n.lid, "
                         "v.VERSION_COLUMN, v.VERSION_STAMP, v.VERSION_COPY, %3, 0 FROM temp.merge_new n "
                         "JOIN %1 v ON v.VERSION_TABLE = ?1 AND v.VERSION_RECORDID = n.sid WHERE n.state = %2")
                     .arg(p.versions)
                     .arg(Add)
                     .arg(takenEpochs(p, "v.VERSION_COPY", "v.VERSION_SEQ")),
             table);
        // OR IGNORE keeps an origin already logged for the key.
        exec(db, QString("INSERT OR IGNORE INTO main.SYNCHRO_ORIGIN (ORIGIN_TABLE, ORIGIN_RECORDID, ORIGIN_MARK) SELECT "
                         "?1, lid, origin FROM temp.merge_new WHERE state = %1")
                     .arg(Add),
             table);
        // Marks the records as added. Later tables then find them through pN and aN, and
        // takeColumns passes over them through NOT mp.added.
        exec(db, QString("UPDATE temp.merge_map SET lid = n.lid, added = 1 FROM temp.merge_new n WHERE merge_map.t = ?1 "
                         "AND merge_map.sid = n.sid AND n.state = %1")
                     .arg(Add),
             table);
    }
    // The last table's rows are dropped; each table's were replaced at the start of the next.
    exec(db, "DROP TABLE IF EXISTS temp.merge_new");
    return held;
}

// ------------------------------------------------------------------ 6. Columns

namespace {

// The columns of one table's records here that take received versions.
class ColumnTaker {
public:
    // received_ and theirRows_ are read as forward cursors ordered by the sender's key. Every call
    // to merge() must therefore pass a larger sid than the one before, which takeColumns ensures
    // by sorting.
    ColumnTaker(ado::Connection& conn, const Plan& p, const QString& table)
        : conn_(conn), db_(conn.handle()), p_(p), table_(table), cols_(p.columns[table]), tombs_(db_, p),
          received_(db_, QString("SELECT VERSION_RECORDID, VERSION_COLUMN, VERSION_STAMP, VERSION_COPY, VERSION_SEQ FROM "
                                 "%1 WHERE VERSION_TABLE = ?1 ORDER BY VERSION_RECORDID")
                             .arg(p.versions)),
          local_(db_, "SELECT FIELD_COLUMN, FIELD_STAMP, FIELD_COPY, coalesce(FIELD_SEQ, FIELD_FROMSEQ), FIELD_SEQ IS NOT "
                      "NULL FROM main.SYNCHRO_FIELD WHERE FIELD_TABLE = ?1 AND FIELD_RECORDID = ?2"),
          theirRows_(db_, QString("SELECT rr.sid, x.* FROM temp.merge_rows rr CROSS JOIN %1 x ON x.rowid = rr.rid WHERE "
                                  "rr.t = ?1 ORDER BY rr.sid")
                              .arg(rep(table))),
          ourRow_(db_, QString("SELECT * FROM %1 WHERE %2 = ?1").arg(mainTable(table), quoted(cols_[0].name))),
          take_(db_, "INSERT OR REPLACE INTO main.SYNCHRO_FIELD (FIELD_TABLE, FIELD_RECORDID, FIELD_COLUMN, FIELD_STAMP, "
                     "FIELD_COPY, FIELD_SEQ, FIELD_FROMSEQ, FIELD_DELETED) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0)"),
          older_(db_, "DELETE FROM main.SYNCHRO_FIELD WHERE FIELD_TABLE = ?1 AND FIELD_RECORDID = ?2 AND FIELD_COLUMN <> '' "
                      "AND " + exchange::newerSql("?3", "?4", "FIELD_STAMP", "FIELD_COPY")),
          parent_(db_, "SELECT lid FROM temp.merge_map WHERE t = ?1 AND sid = ?2")
    {
        // Only non-key columns are looked at (c starts at 1). For each reference column, parents_
        // holds the table it names and deletions_ holds a statement finding the deletion here of
        // the record that a received value maps to.
        for (const records::KeyReference& r : records::keyReferences())
            if (table == QLatin1String(r.table))
                for (int c = 1; c < cols_.size(); ++c)
                    if (cols_[c].name.compare(QLatin1String(r.column), Qt::CaseInsensitive) == 0) {
                        parents_.insert(c, QLatin1String(r.parent));
                        // The deletion of the record here a received key names.
                        deletions_[c] = std::make_unique<Statement>(
                            db_, QString("SELECT d.FIELD_STAMP, d.FIELD_COPY, coalesce(d.FIELD_SEQ, d.FIELD_FROMSEQ, 0), "
                                         "d.FIELD_SEQ IS NOT NULL FROM temp.merge_map mp JOIN main.SYNCHRO_FIELD d ON "
                                         "d.FIELD_TABLE = mp.t AND d.FIELD_RECORDID = mp.lid AND d.FIELD_COLUMN = '' "
                                         "AND d.FIELD_DELETED = 1 WHERE mp.t = ?1 AND mp.sid = ?2 AND NOT EXISTS "
                                         "(SELECT 1 FROM %1 y WHERE y.%2 = mp.lid)")
                                     .arg(mainTable(QLatin1String(r.parent)),
                                          quoted(conn.keyColumn(QLatin1String(r.parent)))));
                    }
        // Both cursors are placed on their first row once; merge() only moves them forward.
        received_.bind(1, table);
        receivedAt_ = received_.step();
        theirRows_.bind(1, table);
        theirRowAt_ = theirRows_.step();
        // The sender's number and every partner number this copy knows; a received version counts
        // in a clash only when one of these made it.
        senderNumbers_ << p.sender;
        for (qint64 n : numbersIn(db_, "SELECT PARTNER_NUMBER FROM main.SYNCHRO_PARTNER"))
            senderNumbers_ << n;
        // Read from the same JSON that takenEpochs splices into its SQL.
        for (qint64 n : numbersIn(db_, QString("SELECT value FROM json_each('%1')").arg(p.ourNumbers)))
            ourNumbers_ << n;
    }

    // Takes the columns of record `lid` (the sender's `sid`) whose received
    // versions are newer; true when one was taken. Records come in the
    // order of `sid`, so the received versions and rows are read in one pass
    // beside them.
    bool merge(qint64 sid, qint64 lid, Merged& m)
    {
        // The received versions of this record by column; the empty column name is the
        // whole-record version.
        std::map<QString, Held> theirs;
        // Skips the versions of records that were not asked for.
        while (receivedAt_ && received_.integer(0) < sid)
            receivedAt_ = received_.step();
        for (; receivedAt_ && received_.integer(0) == sid; receivedAt_ = received_.step())
            theirs[received_.text(1)] = {{received_.text(2), received_.integer(3)}, received_.integer(4), false, true};
        // Read before the row check below, so the received versions are always consumed even when
        // no row follows.
        std::map<QString, Held> ours = ourVersions(lid);
        // operator[] inserts a missing whole version as not present, so isNewer treats it as never
        // newer.
        const Held theirWhole = theirs[QString()], ourWhole = ours[QString()];
        // The replica row is matched by sid in the same single pass. Without a row, nothing can be
        // taken.
        while (theirRowAt_ && theirRows_.integer(0) < sid)
            theirRowAt_ = theirRows_.step();
        if (!theirRowAt_ || theirRows_.integer(0) != sid)
            return false;
        // Moved by the sender into a record deleted here, it goes with that
        // record as it went in the copy that deleted it: a deletion wins
        // over any change. Nothing is written into it.
        for (const auto& [c, deletion] : deletions_) {
            // Only a reference whose received value is nonzero and wins over the version here
            // matters; otherwise this copy's own value stays.
            const QString& name = cols_[c].name;
            const QVariant value = theirRows_.value(c + 1);
            if (value.isNull() || value.toLongLong() == 0 ||
                !isNewer(effective(theirs, name, theirWhole), effective(ours, name, ourWhole)))
                continue;
            // ?1 is the parent's table as temp.merge_map names it, and ?2 is the sender's key of
            // the parent.
            deletion->bind(1, parents_[c]);
            deletion->bind(2, value.toLongLong());
            // No deletion is found when the parent still exists here or was never deleted here;
            // the next reference is tried.
            if (!deletion->step()) {
                deletion->reset();
                continue;
            }
            // The epoch falls back through FIELD_SEQ and FIELD_FROMSEQ to 0. `own` follows
            // FIELD_SEQ, as with this copy's other versions.
            const Held v{{deletion->text(0), deletion->integer(1)}, deletion->integer(2), deletion->integer(3) != 0,
                         true};
            deletion->reset();
            // The record and what hangs on it are deleted here, each removed row taking the
            // parent's deletion version.
            records::deleteWithCascade(conn_, table_, lid,
                                       [&](const records::RemovedRow& r) { tombs_.add(r.table, r.key, v); });
            ++m.goneWithParent;
            // false, so takeColumns does not count the record as changed.
            return false;
        }
        // The row here is read only to compare a value both copies changed.
        bool ourRowRead = false;
        QVector<int> taken;
        QVector<QVariant> values;
        QVector<Held> with;
        bool partial = false;  // a newer column left as it is: its record is not here
        bool replaced = false;  // a value typed here gave way to the sender's later one
        // The key column (index 0) is never updated.
        for (int c = 1; c < cols_.size(); ++c) {
            const QString& name = cols_[c].name;
            // A column's version counts only when it is newer than the record's whole version;
            // otherwise the whole version stands for it.
            const Held mine = effective(ours, name, ourWhole);
            const Held recv = effective(theirs, name, theirWhole);
            // Both users changed it since they last had each other's change:
            // a version of the record whole (an addition, or a file of an
            // earlier build) does not say that its user changed this value.
            const bool clash = ours.count(name) && theirs.count(name) && !sameVersion(mine, recv) &&
                               !sameVersion(mine, ourWhole) && !sameVersion(recv, theirWhole) && mine.own &&
                               mine.epoch > p_.mergedThere && !recv.own && senderNumbers_.contains(recv.copy) &&
                               recv.epoch > p_.mergedHere;
            const bool newer = isNewer(recv, mine);
            // Neither a clash to count nor a newer value: the column stays as it is.
            if (!clash && !newer)
                continue;
            // Column c of the table is column c + 1 of theirRows_, whose first column is rr.sid.
            QVariant value = theirRows_.value(c + 1);
            bool placed = true;
            // A nonzero reference is turned into the key here of the record it names. A NULL lid
            // or no map row means that record is not here.
            if (parents_.contains(c) && !value.isNull() && value.toLongLong() != 0) {
                parent_.bind(1, parents_[c]);
                parent_.bind(2, value.toLongLong());
                placed = parent_.step() && !parent_.isNull(0);
                if (placed)
                    value = parent_.integer(0);
                parent_.reset();
            }
            // ourRow_ is SELECT *, so its column c is read by the same index as cols_.
            if (clash && !ourRowRead) {
                ourRow_.bind(1, lid);
                ourRowRead = ourRow_.step();
                if (!ourRowRead)
                    ourRow_.reset();
            }
            // Only a clash whose two values really differ is counted. `replaced` is set when the
            // received value also wins.
            if (clash && ourRowRead && !sameValue(value, ourRow_.value(c))) {
                ++m.bothChanged;
                replaced = replaced || newer;
            }
            // In a clash that this copy's newer version wins, its value stays.
            if (!newer)
                continue;
            // A newer value naming a record not here is left out, and the record is counted once
            // as unplaced.
            if (!placed) {
                partial = true;
                continue;
            }
            taken << c;
            values << value;
            with << recv;
        }
        if (ourRowRead)
            ourRow_.reset();
        // Kept as table and key; the record's name is read later, before the commit.
        if (replaced)
            m.replacedKeys.append({table_, lid});
        // A bool adds 0 or 1, whatever the number of columns left out.
        m.unplaced += partial;
        // The whole version received, when newer, stands for every column
        // this copy did not change since.
        const bool wholeTaken = !partial && isNewer(theirWhole, ourWhole);
        // Whether any column version here is older than the received whole version.
        const bool olderHere = std::any_of(ours.begin(), ours.end(), [&](const auto& o) {
            return !o.first.isEmpty() && exchange::newer(theirWhole, o.second);
        });
        // Those older column versions are dropped, so the received whole version stands for those
        // columns.
        if (wholeTaken && olderHere) {
            older_.bind(1, table_);
            older_.bind(2, lid);
            older_.bind(3, theirWhole.stamp);
            older_.bind(4, theirWhole.copy);
            older_.run();
        }
        // The whole version is logged under the empty column name.
        if (wholeTaken)
            remember(lid, QString(), theirWhole);
        if (taken.isEmpty())
            return false;
        // Records mostly take the same columns: one statement a set of them.
        std::unique_ptr<Statement>& cached = updates_[taken];
        if (!cached) {
            QStringList sets;
            for (int c : taken)
                sets << quoted(cols_[c].name) + " = ?";
            cached = std::make_unique<Statement>(db_, QString("UPDATE %1 SET %2 WHERE %3 = ?")
                                                          .arg(mainTable(table_), sets.join(", "), quoted(cols_[0].name)));
        }
        Statement& update = *cached;
        int k = 0;
        // Values are bound in the order of `taken`, which is the order of the SET clauses, with
        // the key last.
        for (const QVariant& v : values)
            bindValue(update, ++k, v);
        update.bind(++k, lid);
        update.run();
        // A column whose version is the whole version just logged gets no row of its own.
        for (int i = 0; i < taken.size(); ++i)
            if (!(wholeTaken && sameVersion(with[i], theirWhole)))
                remember(lid, cols_[taken[i]].name, with[i]);
        return true;
    }

private:
    // A version's epoch is FIELD_SEQ when set, else FIELD_FROMSEQ. It is own exactly when
    // FIELD_SEQ is set, meaning this copy made it.
    std::map<QString, Held> ourVersions(qint64 id)
    {
        std::map<QString, Held> out;
        local_.bind(1, table_);
        local_.bind(2, id);
        while (local_.step())
            out[local_.text(0)] = {
                {local_.text(1), local_.integer(2)}, local_.integer(3), local_.integer(4) != 0, true};
        local_.reset();
        return out;
    }
    // Returns the column's version when it is newer than the whole one, else the whole one. A
    // column with no version of its own takes the whole one.
    static Held effective(const std::map<QString, Held>& all, const QString& column, const Held& whole)
    {
        const auto found = all.find(column);
        return found != all.end() && isNewer(found->second, whole) ? found->second : whole;
    }
    // NULL equals only NULL, and a string equals only a string with the same text, so "1" and 1
    // differ. Bytes are compared as bytes, and all else as doubles, so 1 and 1.0 are the same.
    static bool sameValue(const QVariant& a, const QVariant& b)
    {
        if (a.isNull() || b.isNull())
            return a.isNull() == b.isNull();
        if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
            return a.typeId() == b.typeId() && a.toString() == b.toString();
        if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
            return a.toByteArray() == b.toByteArray();
        return a.toDouble() == b.toDouble();
    }
    // Binds by storage class so a value keeps its SQLite type. Blobs use SQLITE_TRANSIENT, so
    // SQLite copies the bytes before `b` goes out of scope; anything else is bound as text.
    static void bindValue(Statement& s, int i, const QVariant& v)
    {
        sqlite3_stmt* st = s.handle();
        if (v.isNull())
            sqlite3_bind_null(st, i);
        else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            sqlite3_bind_int64(st, i, v.toLongLong());
        else if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(st, i, v.toDouble());
        else if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray b = v.toByteArray();
            sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        } else
            s.bind(i, v.toString());
    }
    // Writes a column version taken from the replica under the key here.
    void remember(qint64 lid, const QString& column, const Held& v)
    {
        take_.bind(1, table_);
        take_.bind(2, lid);
        take_.bind(3, column);
        take_.bind(4, v.stamp);
        take_.bind(5, v.copy);
        // A change this copy made itself (and lost by going back to an older
        // file) is its own again, of its present epoch.
        const bool own = ourNumbers_.contains(v.copy);
        if (own)
            take_.bind(6, p_.epoch);
        else
            sqlite3_bind_null(take_.handle(), 6);
        if (own)
            sqlite3_bind_null(take_.handle(), 7);
        else
            take_.bind(7, v.epoch);
        take_.run();
    }

    // Used for the cascades of deletions here.
    ado::Connection& conn_;
    sqlite3* db_;
    const Plan& p_;
    QString table_;
    // A copy of the table's columns as the replica has them; index 0 is the key.
    const QVector<Column> cols_;
    Tombstones tombs_;
    QSet<qint64> senderNumbers_, ourNumbers_;
    QHash<int, QString> parents_;
    // Keyed by column index, filled only for reference columns.
    std::map<int, std::unique_ptr<Statement>> deletions_;
    // One UPDATE for each distinct set of column indices taken.
    std::map<QVector<int>, std::unique_ptr<Statement>> updates_;
    Statement received_, local_, theirRows_, ourRow_, take_, older_, parent_;
    // Each is false once its cursor has stepped past its last row.
    bool receivedAt_ = false, theirRowAt_ = false;  // each stands on a row
};

}  // namespace

void takeColumns(ado::Connection& conn, const Plan& p, const QSet<QString>& held, Merged& m, Reporter& report)
{
    sqlite3* db = conn.handle();
    for (int i = 0; i < p.tables.size(); ++i) {
        const QString& table = p.tables[i];
        // Progress runs from 60 to 80 per cent.
        report(QString(), 60 + percentOf(i, p.tables.size()) / 5);
        // A table with no carried record already here has nothing to merge column by column.
        if (!held.contains(table))
            continue;
        const QString key = quoted(p.columns[table][0].name);
        // Only records with a version newer than this copy's of it, or that
        // this copy changed since the sender last had them, are read one by
        // one; the others cost one look each.
        Statement s(db, QString("SELECT mp.sid, mp.lid FROM temp.merge_rows rr JOIN temp.merge_map mp ON mp.t = ?1 "
                                "AND mp.sid = rr.sid AND NOT mp.added CROSS JOIN %1 x ON x.%2 = mp.lid WHERE rr.t = ?1 AND "
                                "(EXISTS (SELECT 1 FROM %3 v LEFT JOIN main.SYNCHRO_FIELD w ON w.FIELD_TABLE = ?1 AND "
                                "w.FIELD_RECORDID = mp.lid AND w.FIELD_COLUMN = '' LEFT JOIN main.SYNCHRO_FIELD l ON "
                                "l.FIELD_TABLE = ?1 AND l.FIELD_RECORDID = mp.lid AND l.FIELD_COLUMN = v.VERSION_COLUMN WHERE "
                                "v.VERSION_TABLE = ?1 AND v.VERSION_RECORDID = rr.sid AND v.VERSION_DELETED = 0 AND "
                                "(l.FIELD_STAMP IS NULL OR %4) AND (w.FIELD_STAMP IS NULL OR %5 OR v.VERSION_COLUMN = "
                                "'')) OR EXISTS (SELECT 1 FROM main.SYNCHRO_FIELD o WHERE o.FIELD_TABLE = ?1 AND "
                                "o.FIELD_RECORDID = mp.lid AND o.FIELD_SEQ > ?2))")
                            .arg(mainTable(table), key, p.versions,
                                 exchange::newerSql("v.VERSION_STAMP", "v.VERSION_COPY", "l.FIELD_STAMP",
                                                    "l.FIELD_COPY"),
                                 exchange::newerSql("v.VERSION_STAMP", "v.VERSION_COPY", "w.FIELD_STAMP",
                                                    "w.FIELD_COPY")));
        s.bind(1, table);
        s.bind(2, p.mergedThere);
        // Pairs of sender key and key here.
        std::vector<std::array<qint64, 2>> records;
        while (s.step())
            records.push_back({s.integer(0), s.integer(1)});
        // No ColumnTaker is built, and so no statement prepared, for a table with nothing to take.
        if (records.empty())
            continue;
        // Sorting by sid is needed by ColumnTaker's one-pass reading.
        std::sort(records.begin(), records.end());
        ColumnTaker taker(conn, p, table);
        for (const auto& [sid, lid] : records)
            if (taker.merge(sid, lid, m))
                ++m.changed;
    }
}

// A record as the closing message names it: what it is, and its name.
QString recordNamed(ado::Connection& conn, const QString& table, qint64 key)
{
    // For each table, the word naming the record and an SQL expression for its name read from row
    // `x`. An empty expression means the word alone is used.
    static const QHash<QString, std::pair<const char*, const char*>> kNames = {
        {"OUR_WEDDING", {"the wedding's details", ""}},
        {"EVENT", {"the event", "EVENT_NAME"}},
        {"EVENT_FOOD", {"the menu item", "EVENT_FOOD_TEXT"}},
        {"EVENT_DECORATION", {"the decoration", "EVENT_DECORATION_ITEM"}},
        {"EVENT_MUSIC", {"the song", "EVENT_MUSIC_TITLE"}},
        {"EVENT_PLAYSCRIPT", {"the playscript item", "EVENT_PLAYSCRIPT_TEXT"}},
        {"TASKS", {"the task", "TASK_NAME"}},
        {"APPOINTMENT", {"the appointment", "APPOINTMENT_TEXT"}},
        {"GUEST", {"the party", "GUEST_PARTYNAME"}},
        {"SUBGUEST", {"the guest", "trim(coalesce(SUBGUEST_FNAME, '') || ' ' || coalesce(SUBGUEST_LNAME, ''))"}},
        {"INVITE", {"the invitation of", "(SELECT trim(coalesce(SUBGUEST_FNAME, '') || ' ' || "
                                         "coalesce(SUBGUEST_LNAME, '')) FROM main.SUBGUEST s WHERE s.SUBGUEST_ID = "
                                         "x.SUBGUEST_ID)"}},
        {"TABLES", {"the table", "TABLE_NAME"}},
        {"SEATING", {"a seat", ""}},
        {"VENDOR", {"the vendor", "VENDOR_NAME"}},
        {"QUOTE", {"the quote", "QUOTE_PRODUCT"}},
        {"BUDGET", {"the budget item", "BUDGET_NAME"}},
        {"EXPENSES", {"the expense", "EXPENSE_TEXT"}},
        {"ATTIRE", {"the attire item", "ATTIRE_ITEM"}},
        {"MEASURE_FEMALE", {"the measurements of", "MEASURE_FEMALE_NAME"}},
        {"MEASURE_MALE", {"the measurements of", "MEASURE_MALE_NAME"}},
        {"GIFT", {"the gift", "GIFT_NAME"}},
        {"REGISTRY", {"the registry item", "REGISTRY_TEXT"}},
    };
    // A table missing here is named by its second column; value(1) is an empty string when there
    // is none.
    const auto found = kNames.constFind(table);
    // A lookup entry is named by its text, its table's second column.
    const QString word = found != kNames.constEnd() ? QString::fromLatin1(found->first) : QStringLiteral("the list entry");
    const QString expression = found != kNames.constEnd() ? QString::fromLatin1(found->second)
                                                          : quoted(conn.columnNames(table).value(1));
    // An empty name expression, or the quoted empty name "" from the fallback, gives the word
    // alone.
    if (expression.isEmpty() || expression == "\"\"")
        return word;
    // A missing row or a NULL name gives an empty string, and then the word alone. For GUEST with
    // a party name of Zed this gives `the party "Zed"`.
    const QString name = conn.scalar(QString("SELECT %1 FROM %2 x WHERE x.%3 = ?")
                                         .arg(expression, mainTable(table), quoted(conn.keyColumn(table))),
                                     {key})
                             .toString();
    return name.isEmpty() ? word : QString("%1 \"%2\"").arg(word, name);
}

// ------------------------------------------------------------------ 8. Remember

bool mergedBefore(ado::Connection& conn, const Plan& p)
{
    // Matches the last mark of the sender's line, which remember() writes; a replica with no line
    // is never counted as merged before.
    return !p.line.isEmpty() && conn.scalar("SELECT count(*) FROM main.SYNCHRO_MERGED WHERE MERGED_MARK = ?",
                                            {p.line.marks.last()})
                                        .toLongLong() > 0;
}

// Read again after a commit the disk reported failed; any read error gives no answer.
std::optional<bool> wentThrough(ado::Connection& conn, const Plan& p)
{
    // A replica with no line leaves only the partner row that remember() writes as a trace of the
    // merge.
    try {
        // An earlier build's replica names no mark: what it added is its sign.
        if (p.earlierBuild || p.line.isEmpty())
            return conn.scalar("SELECT count(*) FROM main.SYNCHRO_PARTNER WHERE PARTNER_NUMBER = ?", {p.sender})
                       .toLongLong() > 0;
        return mergedBefore(conn, p);
    } catch (const ado::Error&) {
        return std::nullopt;
    }
}


void remember(ado::Connection& conn, const Plan& p, Merged& m)
{
    // Written for every replica, earlier builds' included; wentThrough relies on it.
    conn.Execute("INSERT OR IGNORE INTO main.SYNCHRO_PARTNER (PARTNER_NUMBER) VALUES (?)", {p.sender});
    // The last mark, stamped with the present version, is what mergedBefore looks for.
    if (!p.line.isEmpty())
        conn.Execute("INSERT OR IGNORE INTO main.SYNCHRO_MERGED (MERGED_MARK, MERGED_STAMP) VALUES (?, ?)",
                     {p.line.marks.last(), modSynchro::presentVersion()});
    if (p.moved)
        m.partnerMoved = p.place.said();
    // An earlier build's replica carries no lines, so nothing more is recorded.
    if (p.earlierBuild)
        return;
    // The marks from position `from` onward, as a JSON array.
    const auto markList = [&](qsizetype from) {
        return ado::jsonKeys(QList<qint64>(p.line.marks.begin() + from, p.line.marks.end()));
    };
    // The marks of the line that were not on the partner's line are now.
    const auto takeLine = [&](qsizetype from) {
        // Marks that were once recorded as left are on the partner's line again.
        conn.Execute("DELETE FROM main.SYNCHRO_PARTNER_LEFT WHERE LEFT_MARK IN (SELECT value FROM json_each(?))",
                     {markList(from)});
        // One row per new mark; only the last one carries the time the replica was prepared.
        for (qsizetype i = from; i < p.line.size(); ++i)
            conn.Execute("INSERT INTO main.SYNCHRO_PARTNER_REPLICA (REPLICA_MARK, REPLICA_COMPUTER, REPLICA_SEQ, "
                         "REPLICA_FOLDER, REPLICA_STAMP, REPLICA_WHOLE, REPLICA_TAKENAT) VALUES (?, ?, ?, ?, ?, 0, ?)",
                         {p.line.marks[i], p.place.computer, p.line.epochs[i], p.place.folder,
                          i + 1 == p.line.size() ? p.line.last : QString(), p.epoch});
        // REPLICA_WHOLE is set on every row of the table, not only the new ones.
        if (p.whole)
            conn.Execute("UPDATE main.SYNCHRO_PARTNER_REPLICA SET REPLICA_WHOLE = 1");
        // Every row of the table gets this copy's present epoch as the time it was taken.
        conn.Execute("UPDATE main.SYNCHRO_PARTNER_REPLICA SET REPLICA_TAKENAT = ?", {p.epoch});
    };
    // What this copy took of a line the partner left goes back to it.
    const auto owe = [&] {
        // A zero mark means no line the partner left is owed.
        if (p.owedMark == 0)
            return;
        // An owed line is recorded, or its kind-0 row is renewed, as owed from epoch 0 up to this
        // copy's present epoch. A row of another kind under that mark is left unchanged.
        conn.Execute("INSERT INTO main.SYNCHRO_BRANCH (BRANCH_MARK, BRANCH_KIND, BRANCH_FROM, BRANCH_UNTIL, "
                     "BRANCH_COMPUTER, BRANCH_FOLDER) VALUES (?1, 0, 0, ?2, ?3, ?4) ON CONFLICT (BRANCH_MARK) DO UPDATE "
                     "SET BRANCH_FROM = 0, BRANCH_UNTIL = ?2 WHERE BRANCH_KIND = 0",
                     {p.owedMark, p.epoch, p.owedPlace.computer, p.owedPlace.folder});
        // Counts the records with a version made by a partner number and not by this copy
        // (FIELD_SEQ NULL); the summary reports them as going back.
        m.resent = conn.scalar("SELECT count(*) FROM (SELECT DISTINCT FIELD_TABLE, FIELD_RECORDID FROM "
                               "main.SYNCHRO_FIELD WHERE FIELD_SEQ IS NULL AND FIELD_COPY IN (SELECT PARTNER_NUMBER "
                               "FROM main.SYNCHRO_PARTNER))")
                       .toInt();
    };
    switch (p.taken) {
    case LineTaken::NewPartner:
        // The first replica of a partner: any line kept before is dropped, and its whole line is
        // taken.
        conn.Execute("DELETE FROM main.SYNCHRO_PARTNER_REPLICA");
        takeLine(0);
        break;
    case LineTaken::GoingOn:
        // Only the marks after those already shared are added.
        takeLine(p.shared);
        break;
    // Rows after the first `shared` ones, by rowid, go to the left marks; with `shared` 0 the ?1 =
    // 0 test takes all of them. With `shared` 2, the rows after the second one move.
    case LineTaken::Switched:
        // The marks the partner's file left stay known, as a line it left.
        conn.Execute("INSERT OR IGNORE INTO main.SYNCHRO_PARTNER_LEFT (LEFT_MARK, LEFT_SEQ, LEFT_COMPUTER, LEFT_FOLDER) "
                     "SELECT REPLICA_MARK, REPLICA_SEQ, REPLICA_COMPUTER, REPLICA_FOLDER FROM "
                     "main.SYNCHRO_PARTNER_REPLICA WHERE rowid > (SELECT rowid FROM main.SYNCHRO_PARTNER_REPLICA ORDER "
                     "BY rowid LIMIT 1 OFFSET ?1 - 1) OR ?1 = 0",
                     {p.shared});
        // The marks now left are no longer on the partner's line.
        conn.Execute("DELETE FROM main.SYNCHRO_PARTNER_REPLICA WHERE REPLICA_MARK IN (SELECT LEFT_MARK FROM "
                     "main.SYNCHRO_PARTNER_LEFT)");
        // Then the new line goes on from the shared marks.
        takeLine(p.shared);
        owe();
        m.partnerWentBack = true;
        break;
    case LineTaken::Late:
        // Marks from position `shared` onward are recorded as left, at their place in the line;
        // json_each's key counts from 0. With `shared` 3, the fourth mark on takes LEFT_SEQ 4,
        // then 5 and so on.
        conn.Execute(QString("INSERT OR IGNORE INTO main.SYNCHRO_PARTNER_LEFT (LEFT_MARK, LEFT_SEQ, LEFT_COMPUTER, "
                             "LEFT_FOLDER) SELECT value, key + 1, ?2, ?3 FROM json_each(?1) WHERE key >= %1")
                         .arg(p.shared),
                     {ado::jsonKeys(p.line.marks), p.place.computer, p.place.folder});
        owe();
        m.lateOrWentBack = true;
        break;
    case LineTaken::Known:
        owe();
        // Set only when a left line's records are owed.
        m.fromLeftLine = p.owedMark != 0;
        break;
    }
    // What the partner merged whole of this copy's line, and what went back
    // to it has reached it: believed of its present line; of another, only
    // where it says less (its file may have gone back since a replica that
    // came late, or just now, to one that says less).
    if (!p.current()) {
        // Not current: merged flags only drop. Replicas after mergedThere become unmerged, and the
        // others stay as they were. With mergedThere 4, those of epochs 5 and 6 are cleared.
        conn.Execute("UPDATE main.SYNCHRO_REPLICA SET REPLICA_MERGED = 0 WHERE REPLICA_SEQ > ?", {p.mergedThere});
        return;
    }
    // Current: the flags are set exactly, 1 up to mergedThere and 0 after it.
    conn.Execute("UPDATE main.SYNCHRO_REPLICA SET REPLICA_MERGED = (REPLICA_SEQ <= ?)", {p.mergedThere});
    // An owed line whose last epoch the partner merged whole has reached it; a NULL BRANCH_FROM
    // marks it so.
    conn.Execute("UPDATE main.SYNCHRO_BRANCH SET BRANCH_FROM = NULL WHERE BRANCH_KIND = 0 AND BRANCH_UNTIL <= ?",
                 {p.mergedThere});
}

// Drops every temp table any phase may have made; IF EXISTS lets it run after a merge stopped at
// any phase.
void dropMergeTables(sqlite3* db)
{
    for (const char* t : {"merge_map", "merge_rows", "merge_new", "merge_origins", "merge_versions", "merge_uninvited",
                          "merge_seats"})
        exec(db, QString("DROP TABLE IF EXISTS temp.%1").arg(t));
}

}  // namespace synchro::detail

namespace synchro {

using namespace detail;

namespace {
// Declared here so Synchronize can wrap it; it is defined below.
Merged merge(ado::Connection& conn, const QString& replicaPath, const Progress& progress, const Question& ask);
}

// ado::Error thrown by the merge becomes a Failure, and a busy file is worded as in use elsewhere.
// Failures thrown by the merge pass through as they are.
Merged Synchronize(ado::Connection& conn, const QString& replicaPath, const Progress& progress, const Question& ask)
{
    // Before the merge's transaction: whatever fails, nothing was changed.
    try {
        return merge(conn, replicaPath, progress, ask);
    } catch (const ado::Error& e) {
        throw Failure(QString("The replica was not merged, and the working database was left as it was.\n\n%1")
                          .arg(ado::isBusy(e) ? ado::inUseElsewhere(native(conn.path())) : e.description()));
    }
}

namespace {

Merged merge(ado::Connection& conn, const QString& replicaPath, const Progress& progress, const Question& ask)
{
    using modQVDatabase::dataFile;
    // Reports and hears Cancel for the whole merge; its destructor stops the ticking on any way
    // out.
    Reporter report(progress);
    // Every check up to the attachment comes before anything is written.
    if (!conn.isOpen())
        throw Failure("The working database is not open.");
    const QFileInfo info(replicaPath);
    if (!info.isFile())
        throw Failure(QString("The file %1 was not found.  Nothing was changed.").arg(native(replicaPath)));
    if (sameFile(replicaPath, conn.path()))
        throw Failure("This is the working database itself.  Please choose the replica received from the other "
                      "user.  Nothing was changed.");
    // Records open in other windows would be overwritten by the merge, so it refuses while any are
    // open.
    if (const QStringList open = records::holds::captions(); !open.isEmpty())
        throw Failure(QString("These windows are open on records of the wedding: %1.  Please save or close them "
                              "first, so that nothing typed there is written over what the replica brings.  Nothing "
                              "was changed.")
                          .arg(open.join(", ")));
    // A damaged file would be merged into and copied over the last good copy.
    if (QString why; !modQVDatabase::workingFileIsWhole(conn, dataFile(kBeforeMergeFile), &why))
        throw Failure(why);

    // Held by pointer so the attachment can be undone at a chosen moment, while its destructor
    // still undoes it on any exit.
    std::unique_ptr<Attached> attached;
    try {
        attached = std::make_unique<Attached>(conn, replicaPath, Attached::Mode::Read);
    } catch (const ado::Error& e) {
        // Attaching fails inside a transaction whatever the replica, so that case is not reported
        // as a bad replica.
        if (conn.transactionDepth() > 0 || !sqlite3_get_autocommit(conn.handle()))
            throw Failure(e.description() + "  Nothing was changed.");
        throw unreadableReplica(replicaPath, e);
    }
    sqlite3* db = conn.handle();
    const QString cancelled = QStringLiteral("The synchronization was cancelled, and the working database was left as "
                                             "it was.");
    // From here statements report progress, and Cancel interrupts them.
    report.tickOn(db);
    Plan plan;
    try {
        plan = inspect(conn, replicaPath);
        identify(conn, plan, ask);
    } catch (...) {
        if (report.cancelled())
            throw Failure(cancelled);
        throw;
    }
    // A replica merged here before brings nothing it did not bring then.
    if (!plan.earlierBuild && mergedBefore(conn, plan)) {
        Merged m;
        m.received = int(plan.received);
        m.passedOver = true;
        if (progress)
            progress(QString("Successfully synchronized 0 items."), 100);
        return m;
    }

    // The copy of the database as it was replaces the one kept before only
    // once the merge has gone through.
    const QString before = dataFile(kBeforeMergeFile);
    // Written where the copy will lie, so a full disk there is found before
    // anything changes.
    const QString pending = files::writeTarget(before) + ".next";
    // Checked before the copy is made, so an unwritable place stops the merge with nothing
    // changed.
    if (const QString why = files::cannotWrite(before); !why.isEmpty())
        throw Failure(QString("A copy of the working database could not be kept as %1 (%2), so nothing was changed.")
                          .arg(native(before), why));
    // The copy is made before the merge's transaction opens; a cancelled copy is removed.
    try {
        report(QString(), 20);
        backupDatabase(db, pending, report);
    } catch (const Cancelled&) {
        QFile::remove(pending);
        throw Failure(cancelled);
    } catch (const ado::Error& e) {
        // An interrupted statement fails with an ado::Error, which is told as a cancellation.
        if (report.cancelled())
            throw Failure(cancelled);
        throw Failure(QString("A copy of the working database could not be kept as %1, so nothing was changed.\n\n%2")
                          .arg(native(before), e.description()));
    }

    Merged m;
    m.received = int(plan.received);
    m.earlierBuild = plan.earlierBuild;
    // A replica prepared well in this computer's future tells of a clock
    // that is wrong on one of them: changes made there count as later.
    {
        // Versions are read as UTC times. An empty or unreadable one is invalid, and then no
        // warning is given.
        const auto moment = [](const QString& version) {
            QDateTime t = QDateTime::fromString(version, "yyyy-MM-dd HH:mm:ss.zzz");
            t.setTimeSpec(Qt::UTC);
            return t;
        };
        const QDateTime prepared = moment(plan.line.last), now = moment(modSynchro::presentVersion());
        // With now at 10:00 and the replica prepared at 12:30, the gap is 9000 s, at least 3600,
        // so clockAhead is 9000 and the summary says "2 hours".
        if (prepared.isValid() && now.isValid() && now.secsTo(prepared) >= kClockWarning)
            m.clockAhead = now.secsTo(prepared);
    }
    QStringList pictures;
    try {
        // Everything from here to the commit is one transaction.
        ado::Transaction tr(conn);
        // What the merge writes carries the versions it received.
        const modSynchro::Unversioned received(conn);
        // Two copies of one file: this one takes a number of its own.
        if (plan.sender == conn.copyNumber()) {
            // The new number must differ from every number this copy had and from every partner's.
            QSet<qint64> taken = ourNumbers(conn);
            for (qint64 n : numbersIn(db, "SELECT PARTNER_NUMBER FROM main.SYNCHRO_PARTNER"))
                taken << n;
            int fresh = 0;
            // Numbers are drawn until one is free.
            do
                fresh = modQVDatabase::drawCopyNumber();
            while (taken.contains(fresh));
            // The old number is logged in SYNCHRO_COPY before the copy takes the new one.
            conn.Execute("INSERT OR IGNORE INTO main.SYNCHRO_COPY (COPY_NUMBER) VALUES (?)", {conn.copyNumber()});
            conn.setCopyNumber(fresh);
            m.renumberedTo = fresh;
        }
        // Read inside the transaction and after any renumbering, so takenEpochs and remember()
        // stamp this copy's present epoch.
        plan.epoch = modSynchro::currentEpoch(conn);
        {
            const QSet<qint64> ours = ourNumbers(conn);
            // Computed after renumbering, so the new number is among them.
            plan.ourNumbers = ado::jsonKeys(QList<qint64>(ours.begin(), ours.end()));
        }
        // The other copy's keys must not move this copy's counters.
        const QMap<QString, qint64> counters = conn.keyCounters();
        // The order matters: deletions and new records read temp.merge_map, and takeColumns needs
        // what addNewRecords did.
        mapOrigins(conn, plan);
        takeDeletions(conn, plan, m, pictures, report);
        // Tables with a Currency column keep their write rules; every other carried table, and the
        // two exchange tables, are written without them.
        QStringList vouched = {"SYNCHRO_FIELD", "SYNCHRO_ORIGIN"};
        for (const QString& t : plan.tables)
            if (std::none_of(plan.columns[t].begin(), plan.columns[t].end(), [](const Column& c) {
                    return ado::convert::kindOfDeclaredType(c.type) == ado::ColumnKind::Currency;
                }))
                vouched << t;
        // held comes from addNewRecords, and takeColumns skips the records it added, so the two
        // run in this order.
        conn.withoutWriteRules(vouched, [&] {
            const QSet<QString> held = addNewRecords(conn, plan, m, report);
            takeColumns(conn, plan, held, m, report);
        });
        // What was left out for want of the record it names comes again
        // with the next replica, which then starts where this one did.
        if (m.unplaced > 0)
            plan.whole = false;
        report(QString(), 85);
        // Runs once both copies' rows are together, before the merge is recorded.
        keepSeatingRules(conn, m);
        // Runs last among the writes, so a failure earlier records nothing of the replica.
        remember(conn, plan, m);
        const QMap<QString, qint64> after = conn.keyCounters();
        // A counter the merge created is removed, and one it moved is set back. A counter at 120
        // before and 340 after, from the sender's keys, goes back to 120.
        for (auto it = after.begin(); it != after.end(); ++it) {
            if (!counters.contains(it.key()))
                conn.Execute("DELETE FROM sqlite_sequence WHERE name = ?", {it.key()});
            else if (counters.value(it.key()) != it.value())
                conn.Execute("UPDATE sqlite_sequence SET seq = ? WHERE name = ?", {counters.value(it.key()), it.key()});
        }
        // Names are read before the commit, while the rows are surely readable.
        for (const auto& [table, key] : m.replacedKeys)
            m.replacedHere << recordNamed(conn, table, key);
        report(QString(), 95);
        try {
            tr.commit();
        } catch (const ado::Error& e) {
            // Wrapped so a failed commit is told apart from failures before it, which leave the
            // file as it was.
            throw CommitReported{e};
        }
    } catch (const CommitReported& failed) {
        // The disk reported an error while the merge was written: whether
        // it went through is read from the file, not guessed.
        dropMergeTables(db);
        // The replica is detached before the working file is read again.
        attached->detach();
        const std::optional<bool> through = wentThrough(conn, plan);
        // The kept copy stays under its pending name, as the only copy of the file from before.
        if (!through) {
            throw Failure(QString("The disk reported an error as the synchronization was written (%1), and the working "
                                  "database could not be read to tell whether it went through.  The wedding as it was "
                                  "before is kept as %2; Nuptaro looks at it again when it starts.")
                              .arg(failed.error.description(), native(pending)));
        }
        // The merge is not in the file: the pending copy goes, and the failure is reported.
        if (!*through) {
            QFile::remove(pending);
            throw Failure(QString("The synchronization failed, and the working database was left as it was.\n\n%1")
                              .arg(failed.error.description()));
        }
        // The merge is in the file: it goes on as a success, with the error noted in the summary.
        m.written = failed.error.description();
    } catch (const Cancelled&) {
        // Ticking stops before the clean-up statements run.
        report.stopTicking();
        QFile::remove(pending);
        dropMergeTables(db);
        throw Failure(cancelled);
    } catch (const Failure&) {
        report.stopTicking();
        // A Failure carries its own message, so it is thrown on as it is.
        QFile::remove(pending);
        dropMergeTables(db);
        throw;
    } catch (const std::exception& e) {
        report.stopTicking();
        QFile::remove(pending);
        dropMergeTables(db);
        // An interrupted statement is told as a cancellation, not as its error.
        if (report.cancelled())
            throw Failure(cancelled);
        // An ado::Error is worded by its own description, or as a busy file; any other exception
        // gives its what().
        const auto* error = dynamic_cast<const ado::Error*>(&e);
        const QString detail = !error                ? QString(e.what())
                               : ado::isBusy(*error) ? ado::inUseElsewhere(native(conn.path()))
                                                     : error->description();
        throw Failure(QString("The synchronization failed, and the working database was left as it was.\n\n%1")
                          .arg(detail));
    }
    // After a reported commit error the clean-up was already done above.
    if (m.written.isEmpty()) {
        dropMergeTables(db);
        attached->detach();
    }
    // The copy from before replaces the one kept before only now. If that fails, the merge still
    // stands and the reason goes into the summary.
    if (QString why; !files::putInPlace(pending, before, &why)) {
        QFile::remove(pending);
        m.notKept = QString("%1: %2").arg(native(before), why);
    }
    // Pictures of deleted gifts are removed only once the merge is in the file.
    for (const QString& picture : pictures)
        if (!picture.isEmpty())
            records::removeGiftPicture(picture);
    // The count covers records added, changed and deleted, not those left out.
    if (progress)
        progress(QString("Successfully synchronized %1 items.").arg(m.added + m.changed + m.deleted), 100);
    return m;
}

}  // namespace

// Builds the closing message from the counts in `m`, one paragraph for each thing to tell.
QString mergeSummary(const Merged& m)
{
    QStringList parts;
    // Gives the singular text for 1, and otherwise the plural with %1 filled.
    const auto count = [](int n, const char* one, const char* many) {
        return n == 1 ? QString(one) : QString(many).arg(n);
    };
    QStringList done;
    if (m.added > 0)
        done << count(m.added, "1 record was added", "%1 records were added");
    if (m.changed > 0)
        done << count(m.changed, "1 record was changed", "%1 records were changed");
    if (m.deleted > 0)
        done << count(m.deleted, "1 record was deleted", "%1 records were deleted");
    // A replica merged before says only that; otherwise the counts, or why nothing was done.
    if (m.passedOver)
        parts << QString("This replica was merged here before, so nothing was changed.");
    else if (done.isEmpty())
        parts << (m.received == 0 ? QString("The replica carried no changes.")
                                  : QString("Nothing the replica carried was new to this copy."));
    else
        parts << done.join(", ") + '.';
    if (m.bothChanged > 0)
        parts << count(m.bothChanged, "1 value changed in both copies: the later change was kept.",
                       "%1 values changed in both copies: the later change was kept.");
    if (!m.replacedHere.isEmpty()) {
        // At most five records are named. With seven, the list reads "a, b, c, d, e and 2 more".
        constexpr int kNamed = 5;
        QStringList named = m.replacedHere.mid(0, kNamed);
        if (m.replacedHere.size() > kNamed)
            named << QString("%1 more").arg(m.replacedHere.size() - kNamed);
        const QString list = named.size() == 1 ? named[0]
                                               : named.mid(0, named.size() - 1).join(", ") + " and " + named.last();
        parts << QString("Values typed here gave way to the other copy's later ones in %1.").arg(list);
    }
    if (m.deletedHere > 0)
        parts << count(m.deletedHere, "1 record received was deleted here before, so it was left out.",
                       "%1 records received were deleted here before, so they were left out.");
    if (m.goneWithParent > 0)
        parts << count(m.goneWithParent,
                       "1 record received belongs to a record deleted here, so it was left out with it.",
                       "%1 records received belong to records deleted here, so they were left out with them.");
    if (m.unplaced > 0)
        parts << count(m.unplaced, "1 record received names a record that neither copy has, so it was left out.",
                       "%1 records received name records that neither copy has, so they were left out.");
    if (const QString undone = undoneSummary(m); !undone.isEmpty())
        parts << undone;
    if (!m.partnerMoved.isEmpty())
        parts << QString("From now on this copy exchanges its changes with the copy on %1.").arg(m.partnerMoved);
    // Shared by both messages below; its count comes from owe() in remember().
    const QString takenBack = m.resent == 1 ? QString("1 record or deletion")
                                            : QString("%1 records and deletions").arg(m.resent);
    // Only one of the two line messages is given, with fromLeftLine first.
    if (m.fromLeftLine)
        parts << QString("This replica was prepared on a line of changes that the other copy's file has since left "
                         "(it went back to an older file, or moved): what it carried was merged, and this copy's next "
                         "replica takes back to the other copy %1 it may have lost.")
                     .arg(takenBack);
    else if (m.lateOrWentBack)
        parts << QString("This replica does not go on from the one merged last from the other copy: it was prepared "
                         "before that one and came late, or the other copy's file went back to an older one.  What it "
                         "carried was merged, and this copy's next replica takes back to the other copy %1 it may "
                         "have lost.")
                     .arg(takenBack);
    if (m.partnerWentBack)
        parts << (m.resent > 0 ? count(m.resent,
                                       "The other copy's file went back to an older one: this copy's next replica "
                                       "takes back to it 1 record or deletion it may have lost.",
                                       "The other copy's file went back to an older one: this copy's next replica "
                                       "takes back to it %1 records and deletions it may have lost.")
                               : QString("The other copy's file went back to an older one; it lost nothing this copy "
                                         "holds."));
    if (m.clockAhead > 0) {
        // Integer division. 9000 s gives 0 days and 2 hours, so "2 hours"; 100000 s gives 1 day
        // and 27 hours, so "27 hours"; 200000 s gives "2 days".
        const qint64 days = m.clockAhead / 86400, hours = m.clockAhead / 3600;
        const QString by = days >= 2 ? QString("%1 days").arg(days)
                                     : hours == 1 ? QString("1 hour") : QString("%1 hours").arg(hours);
        parts << QString("The other computer's clock was %1 ahead of this one's when it prepared the replica, so the "
                         "changes made there count as made that much later.  Please set the wrong clock right.")
                     .arg(by);
    }
    if (m.renumberedTo > 0)
        parts << QString("This copy of the database now has the copy number %1, as the other copy had the same one.")
                     .arg(m.renumberedTo);
    if (m.earlierBuild)
        parts << "The replica was prepared by an earlier version of Nuptaro, so its records were taken whole.  Please "
                 "ask the other user to update Nuptaro.";
    if (!m.notKept.isEmpty())
        parts << QString("The copy of the database from before the merge could not be kept (%1).").arg(m.notKept);
    if (!m.written.isEmpty())
        parts << QString("The disk reported an error as the merge was written (%1), but the merge is in the working "
                         "database.").arg(m.written);
    // Paragraphs are separated by a blank line.
    return parts.join("\n\n");
}

}  // namespace synchro
