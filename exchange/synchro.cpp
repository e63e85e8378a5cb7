/*
 * Builds, saves and settles replicas of the working SQLite database, and brings log tables of
 * earlier builds up to the present layout. Prepare attaches a new empty file to the working
 * connection under the name kRep, and collects the (table, key) pairs to carry in temp.pack. It
 * then writes the replica schema, the records, their versions, origins and log rows, and a SHA-256
 * digest in one transaction, and moves the file into place. SaveReplica copies that staged file to
 * a chosen name, and settleBeforeMergeCopy decides whether a pending before-merge copy replaces
 * the kept one. Reporter passes SQLite's progress callbacks on to a Progress and remembers a
 * Cancel.
 */
#include "exchange/synchro_internal.h"

#include "records/cascade.h"
#include "platform/ado/ignoring.h"
#include "platform/files.h"
#include "records/modQVDatabase.h"
#include "records/modSynchro.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QUrl>
#include <QSysInfo>

#include <cstring>

namespace fs = std::filesystem;

namespace synchro::detail {

namespace {

// A connection of our own to a new database file.
class Db {
public:
    // Closing in the destructor lets a scope end the connection before the finished file is moved
    // or removed, even when a step throws.
    ~Db() { close(); }
    void open(const QString& path, int flags)
    {
        // An earlier handle is closed first, so calling open twice leaves no connection behind.
        close();
        // SQLite usually hands back a handle even when opening fails; its message is read before
        // the handle is closed.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, flags, nullptr) != SQLITE_OK) {
            const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("cannot open");
            sqlite3_close(h);
            h = nullptr;
            throw ado::Error(SQLITE_CANTOPEN, QString("Cannot open %1: %2").arg(native(path), msg));
        }
        // Errors then carry SQLite's extended result codes rather than only the primary ones.
        sqlite3_extended_result_codes(h, 1);
        // A lock held by another connection is waited on for up to 5000 ms before the call fails
        // as busy.
        sqlite3_busy_timeout(h, 5000);
    }
    void close()
    {
        if (h)
            sqlite3_close_v2(h);
        h = nullptr;
    }
    sqlite3* h = nullptr;
};

}  // namespace

QVector<Column> columnsOf(sqlite3* db, const QString& schema, const QString& table)
{
    QVector<Column> out;
    Statement s(db, QString("SELECT name, type, \"notnull\" FROM pragma_table_info(?, ?) ORDER BY cid"));
    s.bind(1, table);
    s.bind(2, schema);
    while (s.step())
        out.push_back({s.text(0), s.text(1), s.integer(2) != 0});
    return out;
}

// Only the count and the names by position are compared, names without regard to letter case;
// types and NOT NULL are ignored. (ID, Name) matches (id, NAME), but not (Name, ID).
bool sameColumns(const QVector<Column>& a, const QVector<Column>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].name.compare(b[i].name, Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// Each name is quoted for splicing into SQL, in the order given.
QStringList namesOf(const QVector<Column>& cols)
{
    QStringList out;
    for (const Column& c : cols)
        out << quoted(c.name);
    return out;
}

// Exact names, as the schema spells them.
QSet<QString> tablesOf(sqlite3* db, const QString& schema)
{
    // The schema name is spliced into the text, since SQLite binds values but not schema names.
    QSet<QString> out;
    Statement s(db, QString("SELECT name FROM %1.sqlite_master WHERE type = 'table'").arg(schema));
    while (s.step())
        out.insert(s.text(0));
    return out;
}

// Replica tables hold one row per log row, so the key is a plain column there.
QString createTable(const QString& qualifiedName, const QVector<Column>& cols)
{
    // Each column keeps its name and declared type (none when empty); no key, NOT NULL or other
    // constraint is written, so the same key may appear on several rows.
    QStringList parts;
    for (const Column& c : cols)
        parts << (quoted(c.name) + (c.type.isEmpty() ? QString() : ' ' + c.type));
    return QString("CREATE TABLE %1 (%2)").arg(qualifiedName, parts.join(", "));
}

// Runs one statement to its end and returns how many rows it changed.
int exec(sqlite3* db, const QString& sql)
{
    Statement s(db, sql);
    s.run();
    return s.changes();
}

// Two existing paths are compared through the file system, which sees links and different
// spellings of one file. Otherwise, or when that check fails, the absolute, weakly canonical paths
// are compared, so a target not yet made still matches by path. Any error on that second path
// gives false.
bool sameFile(const QString& a, const QString& b)
{
    std::error_code ec;
    const fs::path pa = fsPath(a), pb = fsPath(b);
    if (fs::exists(pa, ec) && fs::exists(pb, ec)) {
        const bool same = fs::equivalent(pa, pb, ec);
        if (!ec)
            return same;
    }
    std::error_code ea, eb;
    const fs::path ca = fs::weakly_canonical(fs::absolute(pa, ea), ea);
    const fs::path cb = fs::weakly_canonical(fs::absolute(pb, eb), eb);
    return !ea && !eb && ca == cb;
}

// A file is replaced only once its new content is complete and on the disk;
// a link is written through, to the file it names.
void copyThroughTemp(const QString& from, const QString& to)
{
    // A copy that fails becomes a Failure naming both files in the platform's spelling.
    QString why;
    if (!files::copyWhole(from, to, &why))
        throw Failure(QString("The file %1 could not be copied to %2: %3").arg(native(from), native(to), why));
}

// A consistent copy of an open database, through the backup interface.
// So many steps of SQLite's machine, a few thousand rows, between two
// reports while a statement runs.
constexpr int kStepsBetweenTicks = 200000;

// Any connection ticked before is released first. The handler is installed only when a Progress
// was given; SQLite then calls it every kStepsBetweenTicks steps of a running statement.
void Reporter::tickOn(sqlite3* db)
{
    stopTicking();
    db_ = db;
    if (p_)
        sqlite3_progress_handler(db, kStepsBetweenTicks, &Reporter::onStatement, this);
}

// Removes the handler from the connection it was installed on; calling it again does nothing.
void Reporter::stopTicking()
{
    if (db_)
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    db_ = nullptr;
}

// Once cancelled, the callback is never called again and every later tick returns false; without a
// callback it returns true.
bool Reporter::tick()
{
    if (cancelled_ || !p_)
        return !cancelled_;
    // Nothing may run a statement on the connection from here.
    const ado::StatementsHeld held;
    // The callback returns false when the user asks to stop.
    cancelled_ = !p_(text_, percent_);
    return !cancelled_;
}

// A nonzero return makes SQLite interrupt the running statement, which then fails with
// SQLITE_INTERRUPT.
int Reporter::onStatement(void* self) { return static_cast<Reporter*>(self)->tick() ? 0 : 1; }

// A database with a file on disk is copied byte for byte under a read transaction. One without a
// file name, temporary or in memory, is written page by page through the backup interface into a
// .part file and then moved to the target.
void backupDatabase(sqlite3* source, const QString& to, Reporter& report)
{
    // SQLite gives an empty name for a temporary or in-memory database, and those take the backup
    // path.
    const char* name = sqlite3_db_filename(source, "main");
    if (name && *name) {
        // A read transaction holds the file still while its bytes are
        // copied: no program commits meanwhile, and what one that died while
        // writing left is rolled back first.
        if (sqlite3_exec(source, "BEGIN; SELECT count(*) FROM main.sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
            // The error is read before ROLLBACK, which would replace the connection's last error.
            const ado::Error e = ado::lastError(source, "backup");
            sqlite3_exec(source, "ROLLBACK", nullptr, nullptr, nullptr);
            throw e;
        }
        QString why;
        const bool copied = files::copyWhole(QFile::decodeName(name), to, &why, [&] { return report.tick(); });
        // The read transaction is ended before any result is judged, so the source is never left
        // holding it.
        sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);
        // Cancel is checked before the copy's result, so a copy stopped by the user is reported as
        // Cancelled and not as a write failure.
        if (report.cancelled())
            throw Cancelled();
        if (!copied)
            throw ado::Error(SQLITE_IOERR, QString("The copy %1 could not be written: %2.").arg(native(to), why));
        return;
    }
    const QString temp = to + ".part";
    // A .part file left by an earlier attempt would otherwise be written into.
    QFile::remove(temp);
    {
        Db target;
        target.open(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // On failure no backup object is made, and the error is read from the destination
        // connection.
        sqlite3_backup* b = sqlite3_backup_init(target.h, "main", source, "main");
        if (!b)
            throw ado::lastError(target.h, "backup");
        // A page count of -1 copies every page in one step; only SQLITE_DONE means the copy is
        // complete.
        const int rc = sqlite3_backup_step(b, -1);
        // The backup object is finished before rc is judged, so it is released on every path.
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE) {
            // The target connection is closed before its file is removed, so the file is not still
            // held open.
            target.close();
            QFile::remove(temp);
            throw ado::Error(rc, QString("The copy %1 could not be written.").arg(native(to)));
        }
    }
    // Reached after the inner scope has closed the target connection, so the finished file is
    // moved while nothing holds it.
    QString why;
    if (!files::putInPlace(temp, to, &why)) {
        QFile::remove(temp);
        throw ado::Error(SQLITE_IOERR, why);
    }
}

// Collects the first column of every row as an integer, in the order the query returns them.
QVector<qint64> numbersIn(sqlite3* db, const QString& sql)
{
    QVector<qint64> out;
    Statement s(db, sql);
    while (s.step())
        out << s.integer(0);
    return out;
}

// SQLite refuses ATTACH inside a transaction. A transaction open in the wrapper, or a handle out
// of autocommit, is therefore reported as busy before anything is attached.
Attached::Attached(ado::Connection& conn, const QString& path, Mode mode) : db_(conn.handle())
{
    if (conn.transactionDepth() > 0 || !sqlite3_get_autocommit(db_))
        throw ado::Error(SQLITE_BUSY, "The working database is in the middle of another change.");
    // What follows writes through the handle: the rules must be there.
    conn.keepRules();
    Statement s(db_, QString("ATTACH DATABASE ? AS %1").arg(kRep));
    // Read mode gives an absolute, fully encoded file URL with mode=ro, so the file is opened for
    // reading only; write mode gives the path as it is.
    s.bind(1, mode == Mode::Read
                  ? QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) + "?mode=ro"
                  : path);
    s.run();
    // Set only once the ATTACH has run, so detach does nothing for a constructor that failed
    // before it.
    attached_ = true;
    // Many thousand records are looked up and written at once: a page
    // cache of 64 MiB for the operation keeps them from being read and
    // spilled again and again.
    Statement cache(db_, "PRAGMA main.cache_size");
    // The main schema's current setting is kept for detach to restore; a negative cache_size
    // counts KiB, so -65536 is 64 MiB.
    cache_ = cache.step() ? cache.integer(0) : 0;
    const QByteArray larger =
        QString("PRAGMA main.cache_size = -65536; PRAGMA %1.cache_size = -65536").arg(kRep).toUtf8();
    // The result is not checked: a cache that stays small only slows the operation.
    sqlite3_exec(db_, larger.constData(), nullptr, nullptr, nullptr);
}

// Does nothing when nothing is attached, so it may be called more than once.
void Attached::detach()
{
    if (!attached_)
        return;
    // What is undone here is not interrupted by a Cancel told meanwhile.
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    // DETACH fails while a transaction is open, so a pending one is rolled back first.
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, (QString("DETACH DATABASE ") + kRep).toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db_, QString("PRAGMA main.cache_size = %1").arg(cache_).toUtf8().constData(), nullptr, nullptr,
                 nullptr);
    attached_ = false;
}

// Names the computer, and also the folder when one is known.
QString Place::said() const
{
    return folder.isEmpty() ? QString("the computer %1").arg(computer)
                            : QString("the computer %1 (folder %2)").arg(computer, native(folder));
}

// Hashes every table of the attached replica except the digest table itself, by name in sorted
// order, so both ends walk the tables alike. Each name and each text or blob is preceded by its
// length as an 8-byte count, so "ab","c" hashes apart from "a","bc".
QByteArray contentDigest(sqlite3* db, const Progress&)
{
    QStringList tables;
    {
        Statement s(db, QString("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name <> ?1").arg(kRep));
        s.bind(1, QString(kDigestTable));
        while (s.step())
            tables << s.text(0);
    }
    tables.sort();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&](const void* data, qsizetype n) {
        const qint64 size = n;
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
        hash.addData(QByteArrayView(static_cast<const char*>(data), n));
    };
    for (const QString& t : tables) {
        const QByteArray name = t.toUtf8();
        add(name.constData(), name.size());
        Statement rows(db, QString("SELECT * FROM %1").arg(rep(t)));
        sqlite3_stmt* st = rows.handle();
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            add(sqlite3_column_name(st, c), qsizetype(std::strlen(sqlite3_column_name(st, c))));
        while (rows.step()) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                // Each value begins with its SQLite type code, so a NULL adds only that byte and
                // the integer 1 differs from the text "1".
                const char type = char(sqlite3_column_type(st, c));
                hash.addData(QByteArrayView(&type, 1));
                switch (type) {
                case SQLITE_INTEGER: {
                    const sqlite3_int64 v = sqlite3_column_int64(st, c);
                    // Integers and reals are added as their 8 raw bytes, as the machine holds
                    // them.
                    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&v), sizeof v));
                    break;
                }
                case SQLITE_FLOAT: {
                    const double v = sqlite3_column_double(st, c);
                    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&v), sizeof v));
                    break;
                }
                case SQLITE_TEXT:
                case SQLITE_BLOB: {
                    const void* data = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(st, c))
                                                           : sqlite3_column_blob(st, c);
                    add(data, sqlite3_column_bytes(st, c));
                    break;
                }
                default:
                    break;
                }
            }
        }
    }
    // The 32-byte SHA-256 result, as 64 hexadecimal characters.
    return hash.result().toHex();
}

// This computer's name with the folder of the working file, written into each replica's Place
// table.
Place thisPlace()
{
    return {thisComputer(), QFileInfo(modQVDatabase::dataFile(modQVDatabase::kWorkingFile)).absolutePath()};
}

// Length of the common leading run of marks: marks a,b,c against a,b,d,e gives 2.
qsizetype Line::common(const Line& o) const
{
    qsizetype k = 0;
    while (k < marks.size() && k < o.marks.size() && marks[k] == o.marks[k])
        ++k;
    return k;
}

bool owesPartner(ado::Connection& conn)
{
    // True when some row of kind 0 has BRANCH_FROM set; Prepare then also carries what the partner
    // lost.
    return conn.scalar("SELECT EXISTS (SELECT 1 FROM main.SYNCHRO_BRANCH WHERE BRANCH_KIND = 0 AND BRANCH_FROM IS NOT "
                       "NULL)")
        .toBool();
}

QSet<qint64> ourNumbers(ado::Connection& conn)
{
    // Copy numbers this file held earlier, together with its present one.
    const QVector<qint64> earlier = numbersIn(conn.handle(), "SELECT COPY_NUMBER FROM main.SYNCHRO_COPY");
    QSet<qint64> out(earlier.begin(), earlier.end());
    out << conn.copyNumber();
    return out;
}

}  // namespace synchro::detail

namespace synchro {

using namespace detail;

// Only forwards to the list kept in modSynchro.
const QStringList& travellingTables() { return modSynchro::travellingTables(); }

namespace {

QString& computerName()
{
    // A function-local static, made on first use, empty until setComputer fills it.
    static QString name;
    return name;
}

// The last epoch of this copy's line that the partner merged whole, by its
// latest replica, and that replica's mark (none: 0).
std::pair<qint64, qint64> mergedByPartner(sqlite3* db)
{
    // The walk stops at the first replica the partner has not merged, so the result is the last of
    // the unbroken merged run from the start. Merged flags 1,1,0,1 at sequences 1–4 give (2, mark
    // of 2); a first replica not merged gives (0, 0).
    Statement s(db, "SELECT REPLICA_MARK, REPLICA_SEQ, REPLICA_MERGED FROM main.SYNCHRO_REPLICA ORDER BY REPLICA_SEQ");
    std::pair<qint64, qint64> out{0, 0};
    while (s.step() && s.integer(2) != 0)
        out = {s.integer(1), s.integer(0)};
    return out;
}

}  // namespace

QString thisComputer()
{
    // An empty override falls back to the machine's host name.
    return computerName().isEmpty() ? QSysInfo::machineHostName() : computerName();
}

void setComputer(const QString& name) { computerName() = name; }

// ------------------------------------------------------------------ Preparing

int Prepare(ado::Connection& conn, const Progress& progress)
{
    using modQVDatabase::dataFile;
    // Progress reports and the Cancel flag pass through this Reporter, whose tick is also
    // installed on the connection.
    Reporter report(progress);
    if (!conn.isOpen())
        throw Failure("The working database is not open.");
    const QString staging = dataFile(kStagingFile);
    // The new file is built beside the staging file's real target, under .part, so a failure never
    // touches the staged replica.
    const QString temp = files::writeTarget(staging) + ".part";

    // A replica that was never saved is kept once more before it is replaced
    // (it stays where it is until the new one takes its place).
    if (QFileInfo::exists(staging))
        copyThroughTemp(staging, dataFile(kOldStagingFile));
    // A staging place that cannot be written is refused before any database work.
    if (const QString why = files::cannotWrite(staging); !why.isEmpty())
        throw Failure(QString("The replica cannot be written as %1: %2.").arg(native(staging), why));

    // Number of (table, key) pairs carried, reported and returned at the end.
    qint64 packed = 0;
    try {
        report("Creating Database...", 0);
        // A leftover .part would otherwise bring old tables into the new replica.
        QFile::remove(temp);
        {
            QFile empty(temp);  // an empty file is an empty database
            if (!empty.open(QIODevice::WriteOnly))
                throw ado::Error(SQLITE_CANTOPEN, QString("%1: %2").arg(native(temp), empty.errorString()));
        }
        sqlite3* db = conn.handle();
        Attached attached(conn, temp);
        // Ticking starts only after ATTACH, so long statements from here on can be cancelled.
        report.tickOn(db);

        // The records to carry: what this copy changed since the partner
        // merged its changes whole, and what the partner lost by going back
        // to an older file.
        const auto [mergedEpoch, base] = mergedByPartner(db);
        // A pair listed more than once is kept once, through the primary key and INSERT OR IGNORE.
        exec(db, "DROP TABLE IF EXISTS temp.pack");
        exec(db, "CREATE TEMP TABLE pack (t TEXT, id INTEGER, PRIMARY KEY (t, id)) WITHOUT ROWID");
        // Takes records with a field logged in an epoch after the last one the partner merged.
        // With mergedEpoch 2, rows of epochs 3 and 4 are taken; with 0, every row with an epoch
        // is.
        exec(db, "INSERT OR IGNORE INTO temp.pack SELECT FIELD_TABLE, FIELD_RECORDID FROM main.SYNCHRO_FIELD WHERE "
                 "FIELD_SEQ > ?1",
             mergedEpoch);
        // Which of them its file lost is not told by epochs, which the
        // lines it left share with the one it goes on with: all of them.
        if (owesPartner(conn))
            exec(db, "INSERT OR IGNORE INTO temp.pack SELECT FIELD_TABLE, FIELD_RECORDID FROM main.SYNCHRO_FIELD "
                     "WHERE FIELD_SEQ IS NULL AND FIELD_COPY IN (SELECT PARTNER_NUMBER FROM main.SYNCHRO_PARTNER)");
        // A replica of a few changes is sent by e-mail: small pages keep it
        // small.
        if (conn.scalar("SELECT count(*) < 1000 FROM temp.pack").toBool())
            exec(db, QString("PRAGMA %1.page_size = 1024").arg(kRep));
        exec(db, QString("PRAGMA %1.application_id = %2").arg(kRep).arg(kReplicaMark));
        exec(db, QString("PRAGMA %1.user_version = %2").arg(kRep).arg(conn.copyNumber()));
        // From here to COMMIT one transaction holds both the new SYNCHRO_REPLICA row of main and
        // everything written to the replica.
        exec(db, "BEGIN");

        // This replica's mark ends the line, so what is changed from now on
        // belongs to the next epoch.
        exec(db, "INSERT INTO main.SYNCHRO_REPLICA (REPLICA_MARK, REPLICA_SEQ, REPLICA_STAMP) SELECT random(), "
                 "coalesce(max(REPLICA_SEQ), 0) + 1, ?1 FROM main.SYNCHRO_REPLICA",
             modSynchro::presentVersion());
        // All replica tables are created before any is filled; only tables with an order are
        // copied from main.
        for (const ReplicaTable& t : replicaSchema())
            exec(db, t.createSql(rep(t.name)));
        for (const ReplicaTable& t : replicaSchema())
            if (!t.order.isEmpty())
                exec(db, t.copySql(rep(t.name)));
        {
            // The replica tells where it was made.
            const Place here = thisPlace();
            exec(db, QString("INSERT INTO %1 VALUES (?1, ?2)").arg(rep("Place")), here.computer, here.folder);
        }
        // Base holds the mark of the last replica the partner merged, and is written only when
        // there is one.
        if (mergedEpoch > 0)
            exec(db, QString("INSERT INTO %1 VALUES (?1)").arg(rep("Base")), base);

        // A record is carried while it is here, or as its deletion.
        const QSet<QString> existing = tablesOf(db, "main");
        // Tables that still have pairs to carry once the pack has been pruned.
        QStringList tables;
        {
            QStringList named;
            // Table names are read as they are stored in the log, letter case included.
            Statement s(db, "SELECT DISTINCT t COLLATE BINARY FROM temp.pack");
            while (s.step())
                named << s.text(0);
            for (const QString& table : named) {
                // Pairs of a table that does not travel, or that this file lacks, are dropped
                // whole.
                if (!travellingTables().contains(table) || !existing.contains(table)) {
                    exec(db, "DELETE FROM temp.pack WHERE t = ?1", table);
                    continue;
                }
                // Test for the record still being in the working table, joined on that table's key
                // column.
                const QString here = QString("EXISTS (SELECT 1 FROM %1 t WHERE t.%2 = p.id)")
                                         .arg(mainTable(table), quoted(conn.keyColumn(table)));
                // A pair neither present here nor logged as deleted here is dropped; each one left
                // goes as its row or as its deletion.
                exec(db,
                     QString("DELETE FROM temp.pack AS p WHERE p.t = ?1 AND NOT %1 AND NOT %2")
                         .arg(here, exchange::deletedHereSql("p.t", "p.id")),
                     table);
                // Only tables with a pair left get a replica table.
                if (Statement(db, QString("SELECT 1 FROM temp.pack WHERE t = '%1' LIMIT 1").arg(table)).step())
                    tables << table;
            }
        }
        for (int i = 0; i < tables.size(); ++i) {
            const QString& table = tables[i];
            // Progress goes by the table's place in the list, not by row counts.
            report("Adding records to " + table, percentOf(i, tables.size()));
            // The first declared column is taken as the key the pack's ids are joined on.
            const QVector<Column> cols = columnsOf(db, "main", table);
            const QString key = quoted(cols[0].name);
            QStringList defs;
            for (const Column& c : cols)
                defs << (quoted(c.name) + (c.type.isEmpty() ? QString() : ' ' + c.type));
            // Same names and declared types as the working table, without its constraints.
            exec(db, QString("CREATE TABLE %1 (%2)").arg(rep(table), defs.join(", ")));
            // Only records still present give a row, in key order; a deleted record travels only
            // through its version rows.
            exec(db, QString("INSERT INTO %1 SELECT t.* FROM temp.pack p CROSS JOIN %2 t ON t.%3 = p.id WHERE p.t = ?1 "
                             "ORDER BY p.id")
                         .arg(rep(table), mainTable(table), key),
                 table);
            // Every field version of the records carried, with the epoch taken from FIELD_SEQ,
            // else FIELD_FROMSEQ, else 0.
            exec(db, QString("INSERT INTO %1 SELECT f.FIELD_TABLE, f.FIELD_RECORDID, f.FIELD_COLUMN, f.FIELD_STAMP, "
                             "f.FIELD_COPY, coalesce(f.FIELD_SEQ, f.FIELD_FROMSEQ, 0), f.FIELD_DELETED FROM temp.pack p "
                             "CROSS JOIN main.SYNCHRO_FIELD f ON f.FIELD_TABLE = p.t AND f.FIELD_RECORDID = p.id WHERE "
                             "p.t = ?1")
                         .arg(rep("Versions")),
                 table);
            // A record made by a path that never logged it whole.
            exec(db, QString("INSERT INTO %1 SELECT p.t, p.id, '', '%2', 0, 0, 0 FROM temp.pack p WHERE p.t = ?1 AND "
                             "NOT EXISTS (SELECT 1 FROM main.SYNCHRO_FIELD f WHERE f.FIELD_TABLE = p.t AND "
                             "f.FIELD_RECORDID = p.id AND f.FIELD_COLUMN = '')")
                         .arg(rep("Versions"), kNoVersion),
                 table);
            // The origins of the records carried and of those they name.
            exec(db, QString("INSERT OR IGNORE INTO main.SYNCHRO_ORIGIN SELECT p.t, p.id, %1 FROM temp.pack p WHERE "
                             "p.t = ?1")
                         .arg(exchange::originOfSql("p.id")),
                 table);
            // Origins recorded for the carried records are copied into the replica's Origins.
            exec(db, QString("INSERT OR IGNORE INTO %1 SELECT o.ORIGIN_TABLE, o.ORIGIN_RECORDID, o.ORIGIN_MARK FROM "
                             "temp.pack p CROSS JOIN main.SYNCHRO_ORIGIN o ON o.ORIGIN_TABLE = p.t AND o.ORIGIN_RECORDID = "
                             "p.id WHERE p.t = ?1")
                         .arg(rep("Origins")),
                 table);
            // For each key column of this table that names a parent table, the parents named get
            // their origins too. NULL and 0 name no record.
            for (const records::KeyReference& r : records::keyReferences()) {
                if (table != QLatin1String(r.table))
                    continue;
                const QString named = QString("SELECT DISTINCT r.%1 AS k FROM %2 r WHERE r.%1 IS NOT NULL AND r.%1 <> 0")
                                          .arg(quoted(r.column), rep(table));
                // A parent without an origin row gets one; INSERT OR IGNORE keeps any origin
                // already recorded.
                exec(db, QString("INSERT OR IGNORE INTO main.SYNCHRO_ORIGIN SELECT ?1, k, %1 FROM (%2)")
                             .arg(exchange::originOfSql("k"), named),
                     QString(r.parent));
                exec(db, QString("INSERT OR IGNORE INTO %1 SELECT o.ORIGIN_TABLE, o.ORIGIN_RECORDID, o.ORIGIN_MARK "
                                 "FROM (%2) n CROSS JOIN main.SYNCHRO_ORIGIN o ON o.ORIGIN_TABLE = ?1 AND "
                                 "o.ORIGIN_RECORDID = n.k")
                             .arg(rep("Origins"), named),
                     QString(r.parent));
            }
            // Log rows of actions 1, 2 and 3 for the carried records.
            exec(db, QString("INSERT INTO %1 SELECT s.* FROM temp.pack p CROSS JOIN main.SYNCHRO s ON s.SYNCHRO_TABLE = p.t "
                             "AND s.SYNCHRO_RECORDID = p.id WHERE p.t = ?1 AND s.SYNCHRO_ACTION IN (1, 2, 3)")
                         .arg(rep("Synchro")),
                 table);
            // Counted per table after pruning, so the total matches what was written.
            packed += conn.scalar("SELECT count(*) FROM temp.pack WHERE t = ?", {table}).toLongLong();
        }
        // The pack is dropped before the digest, so only replica tables are hashed.
        exec(db, "DROP TABLE IF EXISTS temp.pack");
        // What it carries, told by a digest the receiver checks it by.
        exec(db, QString("CREATE TABLE %1 (DIGEST_SHA256 TEXT)").arg(rep(kDigestTable)));
        // The digest is taken once every table is written, inside the same transaction, and is
        // then stored in its own table, which it leaves out.
        exec(db, QString("INSERT INTO %1 VALUES (?1)").arg(rep(kDigestTable)), QString(contentDigest(db, Progress())));
        exec(db, "COMMIT");
        // The handler is removed before detach, so a late Cancel cannot interrupt what is undone.
        report.stopTicking();
        // Detaching closes the replica file in this connection before it is moved over the staging
        // name.
        attached.detach();
        QString why;
        if (!files::putInPlace(temp, staging, &why))
            throw ado::Error(SQLITE_IOERR, why);
    } catch (const Cancelled&) {
        // The half-built file is removed; the staged replica is left as it was.
        QFile::remove(temp);
        throw Failure("Preparing the replica was cancelled; nothing was changed.");
    } catch (const ado::Error& e) {
        QFile::remove(temp);
        // A Cancel surfaces here as the interrupted statement's error, told apart by the
        // Reporter's flag.
        if (report.cancelled())
            throw Failure("Preparing the replica was cancelled; nothing was changed.");
        // A busy error is explained as the working database being in use elsewhere.
        throw Failure(QString("The replica %1 could not be created.\n\n%2")
                          .arg(native(staging),
                               ado::isBusy(e) ? ado::inUseElsewhere(native(conn.path())) : e.description()));
    }
    // Reached only when the replica is in place; the count is also returned.
    report(QString("Successfully packed %1 items.").arg(packed), 100);
    return int(packed);
}

// ------------------------------------------------------------------ saving

QString replicaName(const QString& chosen)
{
    // The suffix check is case-sensitive: "copy.QVD" becomes "copy.QVD.qvd".
    return chosen.endsWith(".qvd", Qt::CaseSensitive) ? chosen : chosen + ".qvd";
}

// An empty choice saves nothing and returns empty. Otherwise the target is checked against the
// working file, the template and the staging file in that order, and the saved name is returned.
QString SaveReplica(ado::Connection& conn, const QString& chosen)
{
    using modQVDatabase::dataFile;
    if (chosen.isEmpty())
        return QString();
    const QString target = replicaName(chosen);
    const QString staging = dataFile(kStagingFile);
    if ((conn.isOpen() && sameFile(target, conn.path())) || sameFile(target, dataFile(modQVDatabase::kWorkingFile)))
        throw Failure("The replica cannot be saved over the working database.  Please choose another name.");
    if (sameFile(target, modQVDatabase::programFile(modQVDatabase::kTemplateFile)))
        throw Failure("The replica cannot be saved over the empty template database.  Please choose another name.");
    if (!QFileInfo::exists(staging))
        throw Failure("There is no replica to save.  Press Prepare to make one.");
    // Saving onto the staging file itself copies nothing and keeps the staged replica.
    if (sameFile(target, staging))
        return target;  // already where it was built
    if (QFileInfo(target).isDir())
        throw Failure(QString("%1 is a folder.  Please choose a file name.").arg(native(target)));
    // The staged replica is removed only after the copy to the target is complete.
    copyThroughTemp(staging, target);
    QFile::remove(staging);
    return target;
}

// ------------------------------------------------------------------ the copy kept before a merge

void settleBeforeMergeCopy(ado::Connection& conn)
{
    using modQVDatabase::dataFile;
    // The pending copy is the kept before-merge file's write target with the suffix .next.
    const QString before = dataFile(kBeforeMergeFile);
    const QString pending = files::writeTarget(before) + ".next";
    // Without a pending file or an open working database there is nothing to decide.
    if (!QFileInfo(pending).isFile() || !conn.isOpen())
        return;
    // The wedding as it was before a merge the working file holds: what it
    // merged is all in the working file, which merged more.
    std::optional<bool> before_;
    try {
        Attached attached(conn, pending, Attached::Mode::Read);
        // True when the pending file's merged marks are a strict subset of the working file's.
        // With working marks A,B: pending A gives true, pending A,B or A,C gives false.
        Statement s(conn.handle(), QString("SELECT EXISTS (SELECT 1 FROM main.SYNCHRO_MERGED m WHERE NOT EXISTS "
                                           "(SELECT 1 FROM %1 p WHERE p.MERGED_MARK = m.MERGED_MARK)) AND NOT EXISTS "
                                           "(SELECT 1 FROM %1 p WHERE NOT EXISTS (SELECT 1 FROM main.SYNCHRO_MERGED m "
                                           "WHERE m.MERGED_MARK = p.MERGED_MARK))")
                                       .arg(rep("SYNCHRO_MERGED")));
        // No answer leaves the outcome untold, so the pending file stays.
        if (s.step())
            before_ = s.integer(0) != 0;
    } catch (const ado::Error&) {
        // A pending file that cannot be read is logged and left alone.
        ado::logIgnoredError();
    }
    if (!before_)
        return;  // not told: it stays for the user
    if (*before_) {
        QString why;
        // The pending copy becomes the kept before-merge file; a failed move is only warned about.
        if (!files::putInPlace(pending, before, &why))
            qWarning("%s", qPrintable(why));
    } else {
        // A pending copy the working file has not merged beyond is dropped.
        QFile::remove(pending);
    }
}

// ------------------------------------------------------------------ files of earlier builds

namespace {

// A log time (local, without milliseconds) as a version.
QString versionOfLogTime(const QString& column) { return QString("strftime('%Y-%m-%d %H:%M:%f', %1, 'utc')").arg(column); }

}  // namespace

// Gives each logged record a whole-record version row (column '') in SYNCHRO_FIELD from the tables
// an earlier build kept, then adds deletions and removes deletions of records that are present
// again.
void versionsOfEarlierFile(ado::Connection& conn)
{
    const qint64 ours = conn.copyNumber();
    // With SYNCHRO_VERSION, a record's own change counts when it is at least as late as what it
    // took: an equal time counts as this copy's.
    if (conn.tableExists("SYNCHRO_VERSION")) {
        // Own versions take this copy's number and epoch 1; taken ones keep the copy they came
        // from (0 when unknown), no epoch, and FIELD_FROMSEQ 0.
        const QString own = "(VERSION_CHANGED IS NOT NULL AND (VERSION_TAKEN IS NULL OR VERSION_CHANGED >= "
                            "VERSION_TAKEN))";
        conn.Execute(QString("INSERT OR IGNORE INTO main.SYNCHRO_FIELD (FIELD_TABLE, FIELD_RECORDID, FIELD_COLUMN, "
                             "FIELD_STAMP, FIELD_COPY, FIELD_SEQ, FIELD_FROMSEQ) SELECT VERSION_TABLE, VERSION_RECORDID, "
                             "'', CASE WHEN %1 THEN VERSION_CHANGED ELSE VERSION_TAKEN END, CASE WHEN %1 THEN ?1 ELSE "
                             "coalesce(VERSION_TAKENFROM, 0) END, CASE WHEN %1 THEN 1 END, CASE WHEN %1 THEN NULL "
                             "ELSE 0 END FROM main.SYNCHRO_VERSION WHERE coalesce(VERSION_CHANGED, VERSION_TAKEN) IS "
                             "NOT NULL")
                         .arg(own),
                     {ours});
    } else {
        // Without it, each record's latest insert or update in the SYNCHRO log becomes this copy's
        // version, epoch 1; keys that are not integers are skipped.
        conn.Execute(QString("INSERT OR IGNORE INTO main.SYNCHRO_FIELD (FIELD_TABLE, FIELD_RECORDID, FIELD_COLUMN, "
                             "FIELD_STAMP, FIELD_COPY, FIELD_SEQ) SELECT SYNCHRO_TABLE, SYNCHRO_RECORDID, '', v, ?1, 1 "
                             "FROM (SELECT SYNCHRO_TABLE, SYNCHRO_RECORDID, %1 AS v FROM main.SYNCHRO WHERE "
                             "SYNCHRO_ACTION IN (1, 2) AND typeof(SYNCHRO_RECORDID) = 'integer' GROUP BY SYNCHRO_TABLE "
                             "COLLATE BINARY, SYNCHRO_RECORDID) WHERE v IS NOT NULL")
                         .arg(versionOfLogTime("max(SYNCHRO_DATETIME)")),
                     {ours});
    }
    // Deletions, this copy's own (action 3, they go out with the next
    // replica) and those it took (-3).
    conn.Execute(exchange::deletionSql("t", "id", QString("coalesce(v, '%1')").arg(kNoVersion),
                                       "CASE WHEN own THEN ?1 ELSE 0 END",
                                       "CASE WHEN own THEN 1 END, CASE WHEN own THEN NULL ELSE 0 END") +
                     QString(" FROM (SELECT SYNCHRO_TABLE AS t, SYNCHRO_RECORDID AS id, %1 AS v, max(SYNCHRO_ACTION "
                             "= 3) AS own FROM main.SYNCHRO WHERE SYNCHRO_ACTION IN (3, -3) AND "
                             "typeof(SYNCHRO_RECORDID) = 'integer' GROUP BY SYNCHRO_TABLE COLLATE BINARY, "
                             "SYNCHRO_RECORDID)")
                         .arg(versionOfLogTime("max(SYNCHRO_DATETIME)")),
                 {ours});
    // A deletion logged of a record that is there again is none.
    for (const QString& table : travellingTables())
        if (conn.tableExists(table))
            conn.Execute(QString("DELETE FROM main.SYNCHRO_FIELD WHERE FIELD_TABLE = ?1 AND FIELD_DELETED = 1 AND "
                                 "FIELD_RECORDID IN (SELECT %1 FROM %2)")
                             .arg(quoted(conn.keyColumn(table)), mainTable(table)),
                         {table});
}

// Earlier builds drew a record taken from the other copy a mark of its own
// when it was first changed here, so the two copies hold it under two
// marks; dropped, it is told by its key, as a record of a build without
// marks is.
void linesOfEarlierFile(ado::Connection& conn)
{
    // Each partner branch of kind 0 is remembered as a partner left.
    conn.Execute("INSERT OR IGNORE INTO main.SYNCHRO_PARTNER_LEFT (LEFT_MARK, LEFT_COMPUTER, LEFT_FOLDER) SELECT "
                 "BRANCH_MARK, BRANCH_COMPUTER, BRANCH_FOLDER FROM main.SYNCHRO_BRANCH WHERE BRANCH_KIND = 0");
    // Partner replicas not yet placed are placed after this copy's last epoch; with no replicas,
    // at 1.
    conn.Execute("UPDATE main.SYNCHRO_PARTNER_REPLICA SET REPLICA_TAKENAT = (SELECT coalesce(max(REPLICA_SEQ), 0) + 1 "
                 "FROM main.SYNCHRO_REPLICA) WHERE REPLICA_TAKENAT IS NULL");
}

// Origins of records that a SYNCHRO_VERSION row marks as taken are deleted, so those records are
// told by their key.
void marksOfEarlierBuild(ado::Connection& conn)
{
    if (conn.tableExists("SYNCHRO_VERSION"))
        conn.Execute("DELETE FROM main.SYNCHRO_ORIGIN WHERE EXISTS (SELECT 1 FROM main.SYNCHRO_VERSION v WHERE "
                     "v.VERSION_TABLE = ORIGIN_TABLE AND v.VERSION_RECORDID = ORIGIN_RECORDID AND v.VERSION_TAKEN "
                     "IS NOT NULL)");
}

void originsOfEarlierFile(ado::Connection& conn, const std::function<void(int percent)>& progress)
{
    // Lines get their epochs; what this copy changed goes out with its next
    // replica.
    conn.Execute("UPDATE main.SYNCHRO_REPLICA SET REPLICA_SEQ = (SELECT count(*) FROM main.SYNCHRO_REPLICA r WHERE "
                 "r.rowid <= SYNCHRO_REPLICA.rowid) WHERE REPLICA_SEQ IS NULL");
    // Partner replicas without an epoch are numbered by their rowid rank: rowids 4, 7 and 9 get 1,
    // 2 and 3.
    conn.Execute("UPDATE main.SYNCHRO_PARTNER_REPLICA SET REPLICA_SEQ = (SELECT count(*) FROM "
                 "main.SYNCHRO_PARTNER_REPLICA r WHERE r.rowid <= SYNCHRO_PARTNER_REPLICA.rowid) WHERE REPLICA_SEQ IS "
                 "NULL");
    // Every field row with an epoch moves to the one after the last replica: with replicas up to
    // 3, they become 4 and go out with the next replica.
    conn.Execute("UPDATE main.SYNCHRO_FIELD SET FIELD_SEQ = (SELECT coalesce(max(REPLICA_SEQ), 0) + 1 FROM "
                 "main.SYNCHRO_REPLICA) WHERE FIELD_SEQ IS NOT NULL");
    // Every record is told by its origin: the template's range by its key,
    // a record of a build without marks by its key, which both copies
    // shared then.
    const QStringList& tables = travellingTables();
    for (int i = 0; i < tables.size(); ++i) {
        // Reports by table position before each table is worked on.
        if (progress)
            progress(percentOf(i, tables.size()));
        const QString& table = tables[i];
        if (!conn.tableExists(table))
            continue;
        // A record in the own-origin range takes its key as its mark.
        conn.Execute(QString("UPDATE main.SYNCHRO_ORIGIN SET ORIGIN_MARK = ORIGIN_RECORDID WHERE ORIGIN_TABLE = ?1 AND "
                             "%1 AND ORIGIN_MARK <> ORIGIN_RECORDID")
                         .arg(exchange::isOwnOriginSql("ORIGIN_RECORDID")),
                     {table});
        // Every record present gets an origin equal to its key, unless it already has one.
        conn.Execute(QString("INSERT OR IGNORE INTO main.SYNCHRO_ORIGIN (ORIGIN_TABLE, ORIGIN_RECORDID, ORIGIN_MARK) "
                             "SELECT ?1, %1, %1 FROM %2")
                         .arg(quoted(conn.keyColumn(table)), mainTable(table)),
                     {table});
    }
    // Records logged as deleted get the same key-as-mark origin, so their deletions can be
    // matched.
    conn.Execute("INSERT OR IGNORE INTO main.SYNCHRO_ORIGIN (ORIGIN_TABLE, ORIGIN_RECORDID, ORIGIN_MARK) SELECT "
                 "FIELD_TABLE, FIELD_RECORDID, FIELD_RECORDID FROM main.SYNCHRO_FIELD WHERE FIELD_DELETED = 1");
    // Dropped last: versionsOfEarlierFile and marksOfEarlierBuild read this table, so they must
    // run before this does.
    if (conn.tableExists("SYNCHRO_VERSION"))
        conn.Execute("DROP TABLE main.SYNCHRO_VERSION");
    // 100 is reported once every table and the final steps are done.
    if (progress)
        progress(100);
}

}  // namespace synchro
