// The replica exchange, measured against the same reads and writes done
// plainly on raw SQLite connections of the same files, in the same run.
//
// "replica prepare" and "replica merge": the first exchange, a wedding of
// 10,000 and 100,000 people (parties, invitations to two events, tables and
// seats, every record logged as added) packed whole and merged into a copy
// that holds nothing yet.
//
// "exchange N prepare" and "exchange N merge": as couples use it, between
// two copies that exchanged before and both hold the whole wedding (with
// its origins, versions and each other's lines), of 10,000, 100,000 and
// 1,000,000 people: the sender renames N parties (10, 1,000) or every party
// and person ("all"), prepares its replica, and the other copy merges it.
// The replica file's size is a counter of the prepare.

#include "records/modQVDatabase.h"
#include "bench/benchmain.h"
#include "records/cascade.h"
#include "records/modSynchro.h"
#include "exchange/synchro.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

// The logged tables, parents first.
const QStringList kTables = {"EVENT", "GUEST", "SUBGUEST", "INVITE", "TABLES", "SEATING"};

QString keyOf(const QString& table)
{
    return table == "TABLES" ? "TABLE_ID" : table == "SEATING" ? "SEATING_ID" : table + "_ID";
}

void exec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        fprintf(stderr, "%s: %s\n", qPrintable(sql), error);
        sqlite3_free(error);
        exit(2);
    }
}

sqlite3* openRaw(const QString& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        fprintf(stderr, "%s: %s\n", qPrintable(file), sqlite3_errmsg(db));
        exit(2);
    }
    return db;
}

// A copy on the disk, so that writing it back is not charged to what is
// measured next.
void copyOver(const QString& from, const QString& to)
{
    QFile::remove(to);
    QFile::copy(from, to);
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    const int fd = ::open(QFile::encodeName(to).constData(), O_RDONLY | O_CLOEXEC);
    ::fsync(fd);
    ::close(fd);
}

// The safety copy of a database, once SQLite's quick check finds the file
// whole: its file's bytes copied by the kernel and synced, under a read
// transaction.
void safetyCopy(sqlite3* db, const QString& to)
{
    exec(db, "PRAGMA main.quick_check(5)");
    exec(db, "BEGIN");
    exec(db, "SELECT count(*) FROM sqlite_master");
    const int in = ::open(sqlite3_db_filename(db, "main"), O_RDONLY | O_CLOEXEC);
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    while (::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0) > 0) {
    }
    ::fsync(out);
    ::close(out);
    ::close(in);
    exec(db, "COMMIT");
}

// Parties of one to four people, everyone invited to the reception and a
// third to the rehearsal dinner, one in five seated at a table of ten, under
// keys of copy 5, written plainly; with `logged`, each logged as added with
// its origin and its version, as the program logs a batch of adds.
void seed(sqlite3* db, int people, bool logged)
{
    const qint64 base = ado::Connection::firstKeyOf(5);
    exec(db, "BEGIN");
    exec(db, QString("INSERT INTO EVENT (EVENT_ID, EVENT_NAME, EVENT_STARTDATE) VALUES (%1, 'Reception', "
                     "'2027-08-14 17:00:00'), (%2, 'Rehearsal Dinner', '2027-08-13 19:00:00')")
                 .arg(base)
                 .arg(base + 1));
    exec(db, QString("CREATE TEMP TABLE parties AS WITH RECURSIVE p(n, first, size) AS (SELECT 1, 1, 2 UNION ALL SELECT "
                     "n + 1, first + size, 1 + (n + 1) % 4 FROM p WHERE first + size <= %1) SELECT n, first, min(size, "
                     "%1 - first + 1) AS size FROM p")
                 .arg(people));
    exec(db, QString("INSERT INTO GUEST (GUEST_ID, GUEST_PARTYNAME, GUEST_ADDRESS1, GUEST_CITY, GUEST_ZIP, GUEST_CATEGORY) "
                     "SELECT %1 + n, 'The Lefèvre Family ' || n, n || ' Orchard Lane', 'Salem', '97301', CASE n % 2 "
                     "WHEN 1 THEN 'Family' ELSE 'Friend' END FROM temp.parties")
                 .arg(base));
    // Each party's people by their places in it (a join on ranges of the
    // count would compare every person with every party).
    exec(db, "CREATE TEMP TABLE people AS SELECT p.first + j.i AS k, p.n AS party FROM temp.parties p JOIN (SELECT 0 AS i "
             "UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3) j ON j.i < p.size ORDER BY k");
    exec(db, QString("INSERT INTO SUBGUEST (SUBGUEST_ID, GUEST_ID, SUBGUEST_FNAME, SUBGUEST_LNAME, SUBGUEST_TITLE) "
                     "SELECT %1 + k, %1 + party, 'Zoë ' || k, 'Lefèvre', 'Mr.' FROM temp.people")
                 .arg(base));
    exec(db, QString("INSERT INTO INVITE (INVITE_ID, EVENT_ID, SUBGUEST_ID, INVITE_RSVP_TEXT) SELECT %1 + k, %1, %1 + k, "
                     "'Attending' FROM temp.people")
                 .arg(base));
    exec(db, QString("INSERT INTO INVITE (INVITE_ID, EVENT_ID, SUBGUEST_ID) SELECT %1 + %2 + k, %1 + 1, %1 + k FROM "
                     "temp.people WHERE k % 3 = 0")
                 .arg(base)
                 .arg(people));
    exec(db, QString("INSERT INTO TABLES (TABLE_ID, EVENT_ID, TABLE_NAME, TABLE_SEATS, TABLE_TYPE) SELECT %1 + k / 50 + "
                     "1, %1, 'Table ' || (k / 50 + 1), 10, 5 FROM temp.people WHERE k % 50 = 0")
                 .arg(base));
    exec(db, QString("INSERT INTO SEATING (SEATING_ID, TABLE_ID, SUBGUEST_ID, SEATING_POS) SELECT %1 + k / 5, %1 + (k - 1) "
                     "/ 50 + 1, %1 + k, (k / 5 - 1) % 10 FROM temp.people WHERE k % 5 = 0 AND (k - 1) / 50 + 1 <= (SELECT "
                     "count(*) FROM TABLES)")
                 .arg(base));
    if (logged)
        for (const QString& t : kTables) {
            const QString key = keyOf(t);
            exec(db, QString("INSERT INTO SYNCHRO SELECT '%1', %2, '2027-01-01 10:00:00', 1 FROM %1").arg(t, key));
            exec(db, QString("INSERT INTO SYNCHRO_ORIGIN SELECT '%1', %2, random() FROM %1").arg(t, key));
            exec(db, QString("INSERT INTO SYNCHRO_FIELD (FIELD_TABLE, FIELD_RECORDID, FIELD_COLUMN, FIELD_STAMP, "
                             "FIELD_COPY, FIELD_SEQ) SELECT '%1', %2, '', '2027-01-01 10:00:00.000', 5, 1 FROM %1")
                         .arg(t, key));
        }
    exec(db, "DROP TABLE temp.parties");
    exec(db, "DROP TABLE temp.people");
    exec(db, "COMMIT");
}

// A program folder with the template and a working file made from it, with
// the copy number given.
void makeFolder(const QString& folder, int number)
{
    QDir(folder).mkpath("data");
    QFile::copy(NUPTARO_TEMPLATE, folder + "/data/qvnt04.qvd");
    copyOver(NUPTARO_TEMPLATE, folder + "/data/qvnt03.qvd");
    sqlite3* db = openRaw(folder + "/data/qvnt03.qvd");
    exec(db, QString("PRAGMA user_version = %1").arg(number));
    sqlite3_close(db);
}

// Opens the working file of a program folder on the shared connection, as
// the program does.
ado::Connection& openFolder(const QString& folder, const QString& computer)
{
    ado::Connection& c = modQVDatabase::gConn;
    c.Close();
    modQVDatabase::setAppPath(folder);
    modQVDatabase::LocateDataFile();
    c.Open(folder + "/data/qvnt03.qvd");
    synchro::setComputer(computer);
    return c;
}

// ------------------------------------------------------------------ the first exchange

// The sender with every record logged; the receiver fresh from the template.
struct FirstExchange {
    QTemporaryDir dir;
    int people = 0;
    int size() const { return people; }
    QString sender() const { return dir.path() + "/desk"; }
    QString receiver() const { return dir.path() + "/laptop"; }
    QString replica() const { return dir.path() + "/replica.qvd"; }
    QString freshReceiver() const { return dir.path() + "/receiver.qvd"; }

    explicit FirstExchange(int n) : people(n)
    {
        makeFolder(sender(), 5);
        makeFolder(receiver(), 9);
        QFile::copy(receiver() + "/data/qvnt03.qvd", freshReceiver());
        sqlite3* db = openRaw(sender() + "/data/qvnt03.qvd");
        seed(db, people, true);
        sqlite3_close(db);
        ado::Connection& c = openFolder(sender(), "desk");
        synchro::Prepare(c);
        copyOver(sender() + "/data/synchro.qvd", replica());
        c.Close();
    }
};

template <class W>
W& oneAtATime(int size)
{
    static std::unique_ptr<W> w;
    if (!w || w->size() != size) {
        w.reset();
        w = std::make_unique<W>(size);
    }
    return *w;
}

FirstExchange& first(int people) { return oneAtATime<FirstExchange>(people); }

void prepareProgram(benchmark::State& state)
{
    FirstExchange& w = first(int(state.range(0)));
    ado::Connection& c = openFolder(w.sender(), "desk");
    int packed = 0;
    for (auto _ : state)
        packed = synchro::Prepare(c);
    state.counters["records"] = packed;
    c.Close();
}

// The replica plainly: the sender's records changed since the partner's
// last merge (all of them here), their rows, versions, origins and log rows,
// and the sender's line, in one transaction on a file of its own.
void packPlainly(sqlite3* db, const QString& out, qint64 floor)
{
    QFile::remove(out);
    QFile(out).open(QIODevice::WriteOnly);  // an empty file is an empty database
    exec(db, QString("ATTACH DATABASE '%1' AS r").arg(out));
    exec(db, "PRAGMA r.application_id = 1313953330");
    exec(db, "PRAGMA r.user_version = 5");
    exec(db, "BEGIN");
    exec(db, "INSERT INTO SYNCHRO_REPLICA (REPLICA_MARK, REPLICA_SEQ, REPLICA_STAMP) SELECT random(), "
             "coalesce(max(REPLICA_SEQ), 0) + 1, '2027-01-02 10:00:00.000' FROM SYNCHRO_REPLICA");
    exec(db, QString("CREATE TEMP TABLE pack AS SELECT DISTINCT FIELD_TABLE AS t, FIELD_RECORDID AS id FROM SYNCHRO_FIELD "
                     "INDEXED BY SYNCHRO_FIELD_BY_SEQ WHERE FIELD_SEQ > %1")
                 .arg(floor));
    exec(db, "CREATE TABLE r.Versions (VERSION_TABLE TEXT, VERSION_RECORDID INTEGER, VERSION_COLUMN TEXT, VERSION_STAMP "
             "TEXT, VERSION_COPY INTEGER, VERSION_SEQ INTEGER, VERSION_DELETED INTEGER, PRIMARY KEY (VERSION_TABLE, "
             "VERSION_RECORDID, VERSION_COLUMN)) WITHOUT ROWID");
    exec(db, "CREATE TABLE r.Origins (ORIGIN_TABLE TEXT, ORIGIN_RECORDID INTEGER, ORIGIN_MARK INTEGER, PRIMARY KEY "
             "(ORIGIN_TABLE, ORIGIN_RECORDID)) WITHOUT ROWID");
    exec(db, "CREATE TABLE r.Synchro AS SELECT * FROM SYNCHRO WHERE 0");
    for (const QString& t : kTables) {
        exec(db, QString("CREATE TABLE r.%1 AS SELECT * FROM %1 WHERE 0").arg(t));
        exec(db, QString("INSERT INTO r.%1 SELECT x.* FROM temp.pack p CROSS JOIN %1 x ON x.%2 = p.id WHERE p.t = '%1'")
                     .arg(t, keyOf(t)));
        exec(db, QString("INSERT INTO r.Versions SELECT f.FIELD_TABLE, f.FIELD_RECORDID, f.FIELD_COLUMN, f.FIELD_STAMP, "
                         "f.FIELD_COPY, coalesce(f.FIELD_SEQ, f.FIELD_FROMSEQ, 0), f.FIELD_DELETED FROM temp.pack p CROSS JOIN "
                         "SYNCHRO_FIELD f ON f.FIELD_TABLE = p.t AND f.FIELD_RECORDID = p.id WHERE p.t = '%1'")
                     .arg(t));
        exec(db, QString("INSERT OR IGNORE INTO r.Origins SELECT o.* FROM temp.pack p CROSS JOIN SYNCHRO_ORIGIN o ON "
                         "o.ORIGIN_TABLE = p.t AND o.ORIGIN_RECORDID = p.id WHERE p.t = '%1'")
                     .arg(t));
        for (const records::KeyReference& ref : records::keyReferences())
            if (t == QLatin1String(ref.table))
                exec(db, QString("INSERT OR IGNORE INTO r.Origins SELECT o.* FROM (SELECT DISTINCT %1 AS k FROM r.%2) n "
                                 "CROSS JOIN SYNCHRO_ORIGIN o ON o.ORIGIN_TABLE = '%3' AND o.ORIGIN_RECORDID = n.k")
                             .arg(QLatin1String(ref.column), t, QLatin1String(ref.parent)));
        exec(db, QString("INSERT INTO r.Synchro SELECT s.* FROM temp.pack p CROSS JOIN SYNCHRO s ON s.SYNCHRO_TABLE = p.t AND "
                         "s.SYNCHRO_RECORDID = p.id WHERE p.t = '%1'")
                     .arg(t));
    }
    exec(db, "CREATE TABLE r.Replicas AS SELECT REPLICA_MARK, REPLICA_SEQ, REPLICA_STAMP FROM SYNCHRO_REPLICA");
    exec(db, "CREATE TABLE r.PartnerReplicas AS SELECT REPLICA_MARK, REPLICA_SEQ, REPLICA_COMPUTER, REPLICA_FOLDER FROM "
             "SYNCHRO_PARTNER_REPLICA");
    exec(db, "DROP TABLE temp.pack");
    exec(db, "COMMIT");
    exec(db, "DETACH DATABASE r");
}

void prepareBaseline(benchmark::State& state)
{
    FirstExchange& w = first(int(state.range(0)));
    sqlite3* db = openRaw(w.sender() + "/data/qvnt03.qvd");
    for (auto _ : state)
        packPlainly(db, w.dir.path() + "/plain.qvd", 0);
    sqlite3_close(db);
}

void mergeProgram(benchmark::State& state)
{
    FirstExchange& w = first(int(state.range(0)));
    int added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        modQVDatabase::gConn.Close();
        copyOver(w.freshReceiver(), w.receiver() + "/data/qvnt03.qvd");
        ado::Connection& c = openFolder(w.receiver(), "laptop");
        state.ResumeTiming();
        added = synchro::Synchronize(c, w.replica()).added;
    }
    state.counters["added"] = added;
    modQVDatabase::gConn.Close();
}

// The parent each logged table's rows name, by column.
const std::map<QString, std::vector<std::pair<QString, QString>>> kParents = {
    {"SUBGUEST", {{"GUEST_ID", "GUEST"}}},
    {"INVITE", {{"EVENT_ID", "EVENT"}, {"SUBGUEST_ID", "SUBGUEST"}}},
    {"TABLES", {{"EVENT_ID", "EVENT"}}},
    {"SEATING", {{"TABLE_ID", "TABLES"}, {"SUBGUEST_ID", "SUBGUEST"}}}};

// The safety copy; the replica's values read once for their types; each
// record's origin looked up here; the records not deleted here added under
// their keys, the keys they name found through their parents' origins, with
// the versions and origins taken; the invitations and seats looked over for
// the rules; the partner remembered; in one transaction.
void mergeBaseline(benchmark::State& state)
{
    FirstExchange& w = first(int(state.range(0)));
    const QString receiver = w.receiver() + "/data/qvnt03.qvd";
    for (auto _ : state) {
        state.PauseTiming();
        copyOver(w.freshReceiver(), receiver);
        sqlite3* db = openRaw(receiver);
        state.ResumeTiming();
        safetyCopy(db, w.receiver() + "/data/PRE_plain.qvd");
        exec(db, QString("ATTACH DATABASE '%1' AS r").arg(w.replica()));
        exec(db, "BEGIN");
        exec(db, "SELECT count(*) FROM r.Versions WHERE typeof(VERSION_STAMP) <> 'text' OR typeof(VERSION_COPY) <> "
                 "'integer'");
        exec(db, "SELECT count(*) FROM r.Origins WHERE typeof(ORIGIN_MARK) <> 'integer'");
        exec(db, "CREATE TEMP TABLE map (t TEXT, sid INTEGER, lid INTEGER, PRIMARY KEY (t, sid)) WITHOUT ROWID");
        exec(db, "INSERT INTO map SELECT o.ORIGIN_TABLE, o.ORIGIN_RECORDID, coalesce((SELECT max(l.ORIGIN_RECORDID) "
                 "FROM SYNCHRO_ORIGIN l WHERE l.ORIGIN_TABLE = o.ORIGIN_TABLE AND l.ORIGIN_MARK = o.ORIGIN_MARK), "
                 "o.ORIGIN_RECORDID) FROM r.Origins o");
        for (const QString& t : kTables) {
            exec(db, QString("SELECT count(*) FROM r.%1 WHERE typeof(%2) <> 'integer'").arg(t, keyOf(t)));
            // Under the key its origin maps to, unless deleted here.
            QStringList cols;
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, QString("SELECT * FROM r.%1").arg(t).toUtf8().constData(), -1, &st, nullptr);
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                cols << (c == 0 ? QString("m0.lid") : "x." + QString(sqlite3_column_name(st, c)));
            sqlite3_finalize(st);
            QString joins = QString(" JOIN map m0 ON m0.t = '%1' AND m0.sid = x.%2").arg(t, keyOf(t));
            int j = 0;
            if (kParents.count(t))
                for (const auto& [column, parent] : kParents.at(t)) {
                    ++j;
                    cols.replaceInStrings(QRegularExpression("^x\\." + column + "$"), QString("m%1.lid").arg(j));
                    joins += QString(" JOIN map m%1 ON m%1.t = '%2' AND m%1.sid = x.%3").arg(j).arg(parent, column);
                }
            exec(db, QString("INSERT INTO main.%1 SELECT %2 FROM r.%1 x%3 WHERE NOT EXISTS (SELECT 1 FROM SYNCHRO_FIELD "
                             "d WHERE d.FIELD_TABLE = '%1' AND d.FIELD_RECORDID = m0.lid AND d.FIELD_COLUMN = '' AND "
                             "d.FIELD_DELETED = 1)")
                         .arg(t, cols.join(", "), joins));
        }
        exec(db, "INSERT INTO SYNCHRO_FIELD SELECT VERSION_TABLE, VERSION_RECORDID, VERSION_COLUMN, VERSION_STAMP, "
                 "VERSION_COPY, NULL, VERSION_SEQ, VERSION_DELETED FROM r.Versions");
        exec(db, "INSERT OR IGNORE INTO SYNCHRO_ORIGIN SELECT * FROM r.Origins");
        // The rules of inviting and seating over both copies' rows.
        exec(db, "SELECT 1 FROM INVITE GROUP BY EVENT_ID, SUBGUEST_ID HAVING count(*) > 1");
        exec(db, "SELECT 1 FROM SEATING GROUP BY TABLE_ID, SEATING_POS HAVING count(*) > 1");
        exec(db, "SELECT 1 FROM SEATING s JOIN TABLES t ON t.TABLE_ID = s.TABLE_ID WHERE NOT EXISTS (SELECT 1 FROM "
                 "INVITE i WHERE i.EVENT_ID = t.EVENT_ID AND i.SUBGUEST_ID = s.SUBGUEST_ID)");
        exec(db, "INSERT OR IGNORE INTO SYNCHRO_PARTNER (PARTNER_NUMBER) VALUES (5)");
        exec(db, "INSERT INTO SYNCHRO_PARTNER_REPLICA (REPLICA_MARK, REPLICA_COMPUTER, REPLICA_SEQ, REPLICA_FOLDER, REPLICA_STAMP) SELECT REPLICA_MARK, 'desk', REPLICA_SEQ, '', REPLICA_STAMP FROM "
                 "r.Replicas");
        exec(db, "DROP TABLE temp.map");
        exec(db, "COMMIT");
        exec(db, "DETACH DATABASE r");
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

// ------------------------------------------------------------------ exchanging again

// Two copies that exchanged before, each holding the whole wedding as the
// program leaves them after a first exchange both ways; the sender's file
// with 10, 1,000 or all of its records changed since, and its replica.
struct Exchanged {
    QTemporaryDir dir;
    int people = 0;
    int size() const { return people; }
    QString sender() const { return dir.path() + "/desk"; }
    QString receiver() const { return dir.path() + "/laptop"; }
    QString heldBefore() const { return dir.path() + "/receiver.qvd"; }
    QString senderWith(const QString& changes) const { return dir.path() + "/sender-" + changes + ".qvd"; }
    QString replica(const QString& changes) const { return dir.path() + "/replica-" + changes + ".qvd"; }

    explicit Exchanged(int n) : people(n)
    {
        makeFolder(sender(), 5);
        makeFolder(receiver(), 9);
        const QString s = sender() + "/data/qvnt03.qvd", r = receiver() + "/data/qvnt03.qvd";
        sqlite3* db = openRaw(s);
        seed(db, people, true);
        // The sender's first replica, which the receiver merged whole, and
        // the receiver's, which the sender merged.
        exec(db, "INSERT INTO SYNCHRO_REPLICA VALUES (1111, 1, 1, '2027-01-01 11:00:00.000')");
        exec(db, "INSERT INTO SYNCHRO_PARTNER VALUES (9)");
        exec(db, QString("INSERT INTO SYNCHRO_PARTNER_REPLICA (REPLICA_MARK, REPLICA_COMPUTER, REPLICA_SEQ, REPLICA_FOLDER, REPLICA_STAMP) VALUES (2222, 'laptop', 1, '%1', '2027-01-01 "
                         "12:00:00.000')")
                     .arg(receiver() + "/data"));
        sqlite3_close(db);
        copyOver(s, r);
        db = openRaw(r);
        exec(db, "PRAGMA user_version = 9");
        exec(db, "BEGIN");
        exec(db, "DELETE FROM SYNCHRO");
        exec(db, "UPDATE SYNCHRO_FIELD SET FIELD_SEQ = NULL, FIELD_FROMSEQ = 1");
        exec(db, "DELETE FROM SYNCHRO_REPLICA");
        exec(db, "INSERT INTO SYNCHRO_REPLICA VALUES (2222, 1, 1, '2027-01-01 12:00:00.000')");
        exec(db, "DELETE FROM SYNCHRO_PARTNER");
        exec(db, "INSERT INTO SYNCHRO_PARTNER VALUES (5)");
        exec(db, "DELETE FROM SYNCHRO_PARTNER_REPLICA");
        exec(db, QString("INSERT INTO SYNCHRO_PARTNER_REPLICA (REPLICA_MARK, REPLICA_COMPUTER, REPLICA_SEQ, REPLICA_FOLDER, REPLICA_STAMP) VALUES (1111, 'desk', 1, '%1', '2027-01-01 11:00:00.000')")
                     .arg(sender() + "/data"));
        exec(db, "COMMIT");
        exec(db, "VACUUM");
        sqlite3_close(db);
        copyOver(r, heldBefore());
        copyOver(s, senderWith("none"));
        for (const QString& changes : {QString("10"), QString("1000"), QString("all")}) {
            copyOver(senderWith("none"), s);
            ado::Connection& c = openFolder(sender(), "desk");
            {
                ado::Transaction t(c);
                QList<qint64> parties;
                c.forEachRow(QString("SELECT GUEST_ID FROM GUEST ORDER BY GUEST_ID %1")
                                 .arg(changes == "all" ? QString() : "LIMIT " + changes),
                             {}, [&](const ado::Row& row) { parties << row.integer(0); });
                c.Execute("UPDATE GUEST SET GUEST_PARTYNAME = GUEST_PARTYNAME || ' (changed)' WHERE GUEST_ID IN (SELECT "
                          "value FROM json_each(?))",
                          {ado::jsonKeys(parties)});
                if (changes == "all")
                    c.Execute("UPDATE SUBGUEST SET SUBGUEST_TITLE = 'Dr.'");
                t.commit();
            }
            c.Close();
            copyOver(s, senderWith(changes));
            synchro::Prepare(openFolder(sender(), "desk"));
            copyOver(sender() + "/data/synchro.qvd", replica(changes));
            // Sent: a replica left unsaved would be copied aside by the next.
            QFile::remove(sender() + "/data/synchro.qvd");
            modQVDatabase::gConn.Close();
        }
    }
};

Exchanged& exchanged(int people) { return oneAtATime<Exchanged>(people); }

// The longest stretch, in milliseconds, in which the window is not told of
// the work (it would not paint, nor hear Cancel): from the start to the
// first report, between two, and from the last to the end.
class Stretches {
public:
    synchro::Progress progress()
    {
        timer_.start();
        last_ = 0;
        return [this](const QString&, int) {
            seen();
            return true;
        };
    }
    void seen()
    {
        const qint64 now = timer_.elapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    qint64 longest() const { return longest_; }

private:
    QElapsedTimer timer_;
    qint64 last_ = 0, longest_ = 0;
};

template <const char* kChanges>
void exchangePrepareProgram(benchmark::State& state)
{
    Exchanged& w = exchanged(int(state.range(0)));
    copyOver(w.senderWith(kChanges), w.sender() + "/data/qvnt03.qvd");
    ado::Connection& c = openFolder(w.sender(), "desk");
    int packed = 0;
    Stretches stretches;
    for (auto _ : state) {
        packed = synchro::Prepare(c, stretches.progress());
        stretches.seen();
    }
    state.counters["records"] = packed;
    state.counters["longest_ms"] = double(stretches.longest());
    state.counters["replica_kb"] = double(QFileInfo(w.sender() + "/data/synchro.qvd").size()) / 1024;
    c.Close();
}

template <const char* kChanges>
void exchangePrepareBaseline(benchmark::State& state)
{
    Exchanged& w = exchanged(int(state.range(0)));
    const QString s = w.sender() + "/data/qvnt03.qvd";
    copyOver(w.senderWith(kChanges), s);
    sqlite3* db = openRaw(s);
    for (auto _ : state)
        packPlainly(db, w.dir.path() + "/plain.qvd", 1);
    sqlite3_close(db);
}

template <const char* kChanges>
void exchangeMergeProgram(benchmark::State& state)
{
    Exchanged& w = exchanged(int(state.range(0)));
    int changed = 0;
    Stretches stretches;
    for (auto _ : state) {
        state.PauseTiming();
        modQVDatabase::gConn.Close();
        copyOver(w.heldBefore(), w.receiver() + "/data/qvnt03.qvd");
        ado::Connection& c = openFolder(w.receiver(), "laptop");
        state.ResumeTiming();
        changed = synchro::Synchronize(c, w.replica(kChanges), stretches.progress()).changed;
        stretches.seen();
    }
    state.counters["changed"] = changed;
    state.counters["longest_ms"] = double(stretches.longest());
    modQVDatabase::gConn.Close();
}

// The safety copy; the replica's values checked; the records it names found
// by their origins, its deletions and new records looked for; the columns
// taken where the received version is newer, with their versions; the
// seating rules read; the partner's line and what it merged; in one
// transaction.
template <const char* kChanges>
void exchangeMergeBaseline(benchmark::State& state)
{
    Exchanged& w = exchanged(int(state.range(0)));
    const QString receiver = w.receiver() + "/data/qvnt03.qvd";
    for (auto _ : state) {
        state.PauseTiming();
        copyOver(w.heldBefore(), receiver);
        sqlite3* db = openRaw(receiver);
        state.ResumeTiming();
        safetyCopy(db, w.receiver() + "/data/PRE_plain.qvd");
        exec(db, QString("ATTACH DATABASE '%1' AS r").arg(w.replica(kChanges)));
        exec(db, "BEGIN");
        // The replica's values read once for their types, its origins for doubles.
        exec(db, "SELECT count(*) FROM r.Versions WHERE typeof(VERSION_STAMP) <> 'text' OR typeof(VERSION_COPY) <> "
                 "'integer'");
        exec(db, "SELECT count(*) FROM r.Origins WHERE typeof(ORIGIN_MARK) <> 'integer'");
        exec(db, "SELECT 1 FROM r.Origins GROUP BY ORIGIN_TABLE, ORIGIN_MARK HAVING count(*) > 1 LIMIT 1");
        // That it agrees with itself: each version of a record it gives an
        // origin, each column's beside its record's whole one, each row with
        // its version, each key a row names with an origin.
        exec(db, "SELECT 1 FROM r.Versions v WHERE CASE WHEN v.VERSION_COLUMN = '' THEN NOT EXISTS (SELECT 1 FROM "
                 "r.Origins o WHERE o.ORIGIN_TABLE = v.VERSION_TABLE AND o.ORIGIN_RECORDID = v.VERSION_RECORDID) ELSE NOT "
                 "EXISTS (SELECT 1 FROM r.Versions w WHERE w.VERSION_TABLE = v.VERSION_TABLE AND w.VERSION_RECORDID = "
                 "v.VERSION_RECORDID AND w.VERSION_COLUMN = '') END LIMIT 1");
        for (const QString& t : {QString("GUEST"), QString("SUBGUEST")})
            if (QString(kChanges) == "all" || t == "GUEST") {
                exec(db, QString("SELECT count(*) FROM r.%1 WHERE typeof(%2) <> 'integer'").arg(t, keyOf(t)));
                exec(db, QString("SELECT 1 FROM r.%1 x WHERE NOT EXISTS (SELECT 1 FROM r.Versions w WHERE w.VERSION_TABLE "
                                 "= '%1' AND w.VERSION_RECORDID = x.%2 AND w.VERSION_COLUMN = '' AND w.VERSION_DELETED = "
                                 "0) LIMIT 1")
                             .arg(t, keyOf(t)));
            }
        if (QString(kChanges) == "all")
            exec(db, "SELECT 1 FROM r.SUBGUEST x WHERE NOT EXISTS (SELECT 1 FROM r.Origins o WHERE o.ORIGIN_TABLE = "
                     "'GUEST' AND o.ORIGIN_RECORDID = x.GUEST_ID) LIMIT 1");
        exec(db, "CREATE TEMP TABLE map AS SELECT o.ORIGIN_TABLE AS t, o.ORIGIN_RECORDID AS sid, l.ORIGIN_RECORDID AS lid "
                 "FROM r.Origins o CROSS JOIN SYNCHRO_ORIGIN l ON l.ORIGIN_TABLE = o.ORIGIN_TABLE AND l.ORIGIN_MARK = "
                 "o.ORIGIN_MARK");
        exec(db, "CREATE INDEX temp.map_by_record ON map (t, sid)");
        // Deletions received, and records that are not here yet.
        exec(db, "SELECT count(*) FROM r.Versions WHERE VERSION_DELETED = 1");
        exec(db, "SELECT count(*) FROM r.Origins o WHERE NOT EXISTS (SELECT 1 FROM temp.map m WHERE m.t = "
                 "o.ORIGIN_TABLE AND m.sid = o.ORIGIN_RECORDID)");
        for (const auto& [table, column] : {std::pair{"GUEST", "GUEST_PARTYNAME"}, std::pair{"SUBGUEST", "SUBGUEST_TITLE"}}) {
            if (QString(kChanges) != "all" && QString(table) == "SUBGUEST")
                continue;  // only parties were renamed
            // The replica's rows read once, each found here by its origin.
            exec(db, QString("CREATE TEMP TABLE taken AS SELECT m.lid, x.%2 AS value, v.VERSION_STAMP, v.VERSION_COPY, "
                             "v.VERSION_SEQ FROM r.%1 x CROSS JOIN temp.map m ON m.t = '%1' AND m.sid = x.%3 JOIN r.Versions "
                             "v ON v.VERSION_TABLE = '%1' AND v.VERSION_RECORDID = x.%3 AND v.VERSION_COLUMN = '%2' "
                             "LEFT JOIN SYNCHRO_FIELD l ON l.FIELD_TABLE = '%1' AND l.FIELD_RECORDID = m.lid AND "
                             "l.FIELD_COLUMN = '%2' WHERE l.FIELD_STAMP IS NULL OR v.VERSION_STAMP > l.FIELD_STAMP")
                         .arg(table, column, keyOf(table)));
            exec(db, "CREATE INDEX temp.taken_by_record ON taken (lid)");
            exec(db, QString("UPDATE main.%1 SET %2 = (SELECT t.value FROM temp.taken t WHERE t.lid = main.%1.%3) WHERE "
                             "%3 IN (SELECT lid FROM temp.taken)")
                         .arg(table, column, keyOf(table)));
            exec(db, QString("INSERT OR REPLACE INTO SYNCHRO_FIELD SELECT '%1', lid, '%2', VERSION_STAMP, VERSION_COPY, "
                             "NULL, VERSION_SEQ, 0 FROM temp.taken")
                         .arg(table, column));
            exec(db, "DROP TABLE temp.taken");
        }
        // The rules of inviting and seating over both copies' rows.
        exec(db, "SELECT 1 FROM INVITE GROUP BY EVENT_ID, SUBGUEST_ID HAVING count(*) > 1");
        exec(db, "SELECT 1 FROM SEATING GROUP BY TABLE_ID, SEATING_POS HAVING count(*) > 1");
        exec(db, "DELETE FROM SYNCHRO_PARTNER_REPLICA");
        exec(db, "INSERT INTO SYNCHRO_PARTNER_REPLICA (REPLICA_MARK, REPLICA_COMPUTER, REPLICA_SEQ, REPLICA_FOLDER, REPLICA_STAMP) SELECT REPLICA_MARK, 'desk', REPLICA_SEQ, '', REPLICA_STAMP FROM "
                 "r.Replicas");
        exec(db, "UPDATE SYNCHRO_REPLICA SET REPLICA_MERGED = 1");
        exec(db, "DROP TABLE temp.map");
        exec(db, "COMMIT");
        exec(db, "DETACH DATABASE r");
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

constexpr char k10[] = "10";
constexpr char k1000[] = "1000";
constexpr char kAll[] = "all";

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    startup::wireFloors();
    registerBySize({10000, 100000}, {{"replica prepare/program", prepareProgram},
                                     {"replica prepare/baseline", prepareBaseline},
                                     {"replica merge/program", mergeProgram},
                                     {"replica merge/baseline", mergeBaseline}});
    registerBySize({10000, 100000, 300000, 1000000},
                   {{"exchange 10 prepare/program", exchangePrepareProgram<k10>},
                    {"exchange 10 prepare/baseline", exchangePrepareBaseline<k10>},
                    {"exchange 10 merge/program", exchangeMergeProgram<k10>},
                    {"exchange 10 merge/baseline", exchangeMergeBaseline<k10>},
                    {"exchange 1000 prepare/program", exchangePrepareProgram<k1000>},
                    {"exchange 1000 prepare/baseline", exchangePrepareBaseline<k1000>},
                    {"exchange 1000 merge/program", exchangeMergeProgram<k1000>},
                    {"exchange 1000 merge/baseline", exchangeMergeBaseline<k1000>},
                    {"exchange all prepare/program", exchangePrepareProgram<kAll>},
                    {"exchange all prepare/baseline", exchangePrepareBaseline<kAll>},
                    {"exchange all merge/program", exchangeMergeProgram<kAll>},
                    {"exchange all merge/baseline", exchangeMergeBaseline<kAll>}});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
