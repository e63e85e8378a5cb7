// Inspect: what a replica holds, checked before anything here changes
// (docs/exchange.md, Merging 1).

#include "exchange/synchro_internal.h"

#include "records/cascade.h"
#include "records/modQVDatabase.h"
#include "records/modSynchro.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace synchro::detail {

namespace {

// What kind of value a column of ours takes, as an SQL condition on q.
QString fitsKind(ado::ColumnKind kind, const QString& q)
{
    using K = ado::ColumnKind;
    switch (kind) {
    case K::Text: return QString("typeof(%1) = 'text'").arg(q);
    case K::Integer: return QString("typeof(%1) = 'integer'").arg(q);
    case K::Real:
        return QString("(typeof(%1) IN ('integer', 'real') AND %1 BETWEEN -1.7976931348623157e308 AND "
                       "1.7976931348623157e308)")
            .arg(q);
    case K::Currency:
        return QString("(typeof(%1) IN ('integer', 'real') AND %1 BETWEEN -922337203685477.5807 AND "
                       "922337203685477.5807)")
            .arg(q);
    // Normalising through a modifier turns 30 February into 2 March, so only
    // a real moment written in the stored form stays the same text.
    case K::DateTime: return QString("(typeof(%1) = 'text' AND datetime(%1, '+0 seconds') IS %1)").arg(q);
    case K::YesNo: return QString("(typeof(%1) = 'integer' AND %1 IN (0, 1))").arg(q);
    case K::Other: break;
    }
    return QString("typeof(%1) <> 'blob'").arg(q);
}

QString whatKind(ado::ColumnKind kind)
{
    using K = ado::ColumnKind;
    switch (kind) {
    case K::Text: return "a text";
    case K::Integer: return "a whole number";
    case K::Real: return "a number";
    case K::Currency: return "an amount this program can hold";
    case K::DateTime: return "a date and time";
    case K::YesNo: return "a Yes/No value";
    case K::Other: break;
    }
    return "a value this program can store";
}

QString shortValue(const QString& quotedValue)
{
    if (quotedValue.startsWith("X'"))
        return "binary data";
    if (quotedValue == "NULL")
        return "nothing";
    return quotedValue.size() > 40 ? quotedValue.left(37) + "..." : quotedValue;
}

[[noreturn]] void misfit(const QString& table, const QString& column, const QString& record, const QString& value,
                         const QString& expected)
{
    const QString where = record.isEmpty() || record == "NULL" ? QString() : QString(" of record %1").arg(record);
    throw Failure(QString("The replica cannot be merged: table %1, column %2%3 holds %4, which is not %5.  Nothing "
                          "was changed.")
                      .arg(table, column, where, shortValue(value), expected));
}

// A replica that contradicts itself.
[[noreturn]] void disagrees(const QString& what)
{
    throw Failure(QString("The replica cannot be merged: %1, so it does not agree with itself.  Nothing was changed.")
                      .arg(what));
}

// What one column of a replica table must hold.
struct Check {
    QString column;
    QString fits;      // an SQL condition on the row
    QString expected;  // what the message says it should have held
};

Check checkOf(const Column& c, bool isKey)
{
    const QString q = quoted(c.name);
    if (isKey)
        return {c.name, QString("(typeof(%1) = 'integer' AND %1 >= 1)").arg(q), "a key"};
    const ado::ColumnKind kind = ado::convert::kindOfDeclaredType(c.type);
    const QString fits = fitsKind(kind, q);
    if (c.notNull)
        return {c.name, QString("(%1 IS NOT NULL AND %2)").arg(q, fits), whatKind(kind)};
    return {c.name, QString("(%1 IS NULL OR %2)").arg(q, fits), whatKind(kind)};
}

// Refuses the first row of a table that holds a value it must not, naming
// the table, the column and the record (by `recordColumn`).
void checkRows(sqlite3* db, const QString& qualified, const QString& shownName, const QVector<Check>& checks,
               const QString& recordColumn)
{
    QStringList all;
    for (const Check& c : checks)
        all << c.fits;
    Statement bad(db, QString("SELECT 1 FROM %1 WHERE NOT (%2) LIMIT 1").arg(qualified, all.join(" AND ")));
    if (!bad.step())
        return;
    const QString record = recordColumn.isEmpty() ? QString("NULL") : "quote(" + quoted(recordColumn) + ")";
    for (const Check& c : checks) {
        Statement one(db, QString("SELECT quote(%1), %2 FROM %3 WHERE NOT %4 LIMIT 1")
                              .arg(quoted(c.column), record, qualified, c.fits));
        if (!one.step())
            continue;
        misfit(shownName, c.column, one.text(1), one.text(0),
               one.text(0) == "NULL" ? "allowed to be empty" : c.expected);
    }
}

// nuptaro_version_form(x): whether x is a text of the form of a version,
// "2026-05-01 14:03:07.250" (each digit in the range its place allows).
void versionForm(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    static const char* const form = "9999-19-39 29:59:59.999";  // the highest digit of each place
    const auto* t = sqlite3_value_text(argv[0]);
    bool fits = t && sqlite3_value_bytes(argv[0]) == 23;
    for (int i = 0; fits && i < 23; ++i)
        fits = form[i] >= '0' && form[i] <= '9' ? t[i] >= '0' && t[i] <= form[i] : t[i] == form[i];
    sqlite3_result_int(ctx, fits ? 1 : 0);
}

qint64 countOf(sqlite3* db, const QString& sql)
{
    Statement s(db, sql);
    return s.step() ? s.integer(0) : 0;
}

QStringList upperNames(sqlite3* db, const QString& schema, const QString& table)
{
    QStringList out;
    for (const Column& c : columnsOf(db, schema, table))
        out << c.name.toUpper();
    return out;
}

// Whether a table of the replica has exactly these columns.
bool hasColumns(sqlite3* db, const QSet<QString>& tables, const QString& table, const QStringList& names)
{
    return tables.contains(table) && upperNames(db, kRep, table) == names;
}

// The columns of the replica's primary key, in order, "" when it has none.
QString primaryKeyOf(sqlite3* db, const QString& table)
{
    Statement key(db, QString("SELECT group_concat(upper(name)) FROM (SELECT name FROM pragma_index_info((SELECT name "
                              "FROM pragma_index_list('%2', '%1') WHERE origin = 'pk'), '%1') ORDER BY seqno)")
                          .arg(kRep, table));
    return key.step() ? key.text(0) : QString();
}

Line lineIn(sqlite3* db, const QString& table, bool withEpochs)
{
    Line l;
    Statement s(db, QString("SELECT REPLICA_MARK%1 FROM %2 ORDER BY rowid")
                        .arg(withEpochs ? ", REPLICA_SEQ" : "", table));
    while (s.step()) {
        l.marks << s.integer(0);
        l.epochs << (withEpochs ? s.integer(1) : l.marks.size());
    }
    return l;
}

// The tables of records a replica carries, a record before what hangs on
// it, each with the columns it has here; refused when one is not a table
// that travels or differs from ours.
void carriedTables(sqlite3* db, const QSet<QString>& replicaTables, Plan& p, const QString& namesSql)
{
    QStringList named;
    {
        Statement s(db, namesSql);
        while (s.step())
            for (const QJsonValue name : QJsonDocument::fromJson(s.text(0).toUtf8()).array())
                named << name.toString();
    }
    const QSet<QString> existing = tablesOf(db, "main");
    for (const QString& name : named) {
        if (!travellingTables().contains(name) || !existing.contains(name))
            throw Failure(QString("The replica names the table \"%1\", which is not one that can be synchronized.  "
                                  "Nothing was changed.")
                              .arg(name));
        if (!replicaTables.contains(name))
            throw Failure(QString("The replica has no table %1 for its logged changes.  Nothing was changed.").arg(name));
        const QVector<Column> mine = columnsOf(db, "main", name);
        if (!sameColumns(mine, columnsOf(db, kRep, name)))
            throw Failure(QString("The table %1 of the replica does not have the same columns, in the same order, as "
                                  "this database.  Nothing was changed.")
                              .arg(name));
        p.tables << name;
        p.columns.insert(name, mine);
    }
    std::sort(p.tables.begin(), p.tables.end(), [](const QString& a, const QString& b) {
        return travellingTables().indexOf(a) < travellingTables().indexOf(b);
    });
}

// The rows of each carried table by the sender's key (temp.merge_rows: t,
// sid, rid), their values checked; a key held twice is refused.
void readRows(sqlite3* db, const Plan& p)
{
    exec(db, "DROP TABLE IF EXISTS temp.merge_rows");
    exec(db, "CREATE TEMP TABLE merge_rows (t TEXT, sid INTEGER, rid INTEGER, PRIMARY KEY (t, sid)) WITHOUT ROWID");
    for (const QString& t : p.tables) {
        const QVector<Column>& cols = p.columns[t];
        QVector<Check> checks;
        for (int i = 0; i < cols.size(); ++i)
            checks << checkOf(cols[i], i == 0);
        checkRows(db, rep(t), t, checks, cols[0].name);
        const QString key = quoted(cols[0].name);
        // A replica of an earlier build holds a row for each log row; one
        // of this build a row for each record.
        if (p.earlierBuild) {
            exec(db, QString("INSERT OR IGNORE INTO temp.merge_rows SELECT ?1, %1, min(rowid) FROM %2 GROUP BY %1")
                         .arg(key, rep(t)),
                 t);
            continue;
        }
        try {
            exec(db, QString("INSERT INTO temp.merge_rows SELECT ?1, %1, rowid FROM %2").arg(key, rep(t)), t);
        } catch (const ado::Error&) {
            Statement twice(db, QString("SELECT %1 FROM %2 GROUP BY %1 HAVING count(*) > 1 LIMIT 1").arg(key, rep(t)));
            if (twice.step())
                disagrees(QString("it holds record %1 of table %2 twice").arg(twice.text(0), t));
            throw;
        }
    }
}

// Every record and deletion has one origin and its versions, every key a
// row names has an origin, and no record is both there and deleted.
void checkAgreement(sqlite3* db, const Plan& p)
{
    {
        Statement s(db, QString("SELECT ORIGIN_TABLE, ORIGIN_RECORDID FROM %1 WHERE NOT (typeof(ORIGIN_TABLE) = 'text' "
                                "AND typeof(ORIGIN_RECORDID) = 'integer' AND typeof(ORIGIN_MARK) = 'integer' AND "
                                "(%2 OR %3) <= (ORIGIN_MARK = ORIGIN_RECORDID)) LIMIT 1")
                            .arg(p.origins, exchange::isOwnOriginSql("ORIGIN_RECORDID"),
                                 exchange::isOwnOriginSql("ORIGIN_MARK")));
        if (s.step())
            disagrees(QString("the origin it gives record %1 of table %2 is not one a record can have")
                          .arg(s.text(1), s.text(0)));
    }
    {
        Statement s(db, QString("SELECT ORIGIN_TABLE, ORIGIN_MARK FROM %1 GROUP BY ORIGIN_TABLE, ORIGIN_MARK HAVING "
                                "count(*) > 1 LIMIT 1")
                            .arg(p.origins));
        if (s.step())
            disagrees(QString("it gives two records of table %1 one origin").arg(s.text(0)));
    }
    // The versions: of tables carried, of records with an origin, of
    // columns the table has; one of the record whole.
    for (const QString& t : p.tables) {
        QStringList columns;
        for (int i = 1; i < p.columns[t].size(); ++i)
            columns << p.columns[t][i].name;
        const QString json = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(columns)).toJson(QJsonDocument::Compact));
        // A record's whole version names a record with an origin; a
        // column's version a column of the table, of a record whole there.
        Statement s(db, QString("SELECT v.VERSION_RECORDID, v.VERSION_COLUMN FROM %1 v WHERE v.VERSION_TABLE = ?1 AND "
                                "CASE WHEN v.VERSION_COLUMN = '' THEN NOT EXISTS (SELECT 1 FROM %2 o WHERE "
                                "o.ORIGIN_TABLE = ?1 AND o.ORIGIN_RECORDID = v.VERSION_RECORDID) ELSE v.VERSION_DELETED "
                                "<> 0 OR v.VERSION_COLUMN NOT IN (SELECT value FROM json_each(?2)) OR NOT EXISTS (SELECT "
                                "1 FROM %1 w WHERE w.VERSION_TABLE = ?1 AND w.VERSION_RECORDID = v.VERSION_RECORDID AND "
                                "w.VERSION_COLUMN = '') END LIMIT 1")
                            .arg(p.versions, p.origins));
        s.bind(1, t);
        s.bind(2, json);
        if (s.step())
            disagrees(QString("its version of record %1 of table %2 (%3) names no record it gives an origin, or no "
                              "column of the table")
                          .arg(s.text(0), t, s.text(1).isEmpty() ? QString("whole") : s.text(1)));
        // A row without its whole version, or a row of a record it says was deleted.
        Statement rows(db, QString("SELECT r.sid FROM temp.merge_rows r LEFT JOIN %1 w ON w.VERSION_TABLE = r.t AND "
                                   "w.VERSION_RECORDID = r.sid AND w.VERSION_COLUMN = '' WHERE r.t = ?1 AND "
                                   "coalesce(w.VERSION_DELETED, 1) <> 0 LIMIT 1")
                               .arg(p.versions));
        rows.bind(1, t);
        const bool rowWithout = rows.step();
        if (rowWithout && !p.earlierBuild)
            disagrees(QString("record %1 of table %2 has no version, or one that says it was deleted")
                          .arg(rows.text(0), t));
        // Each row has its whole version: as many of those as rows leaves
        // none without its row, and the search for one is spared.
        bool eachHasItsRow = false;
        if (!rowWithout) {
            Statement counts(db, QString("SELECT (SELECT count(*) FROM %1 WHERE VERSION_TABLE = ?1 AND VERSION_COLUMN = '' "
                                         "AND VERSION_DELETED = 0) = (SELECT count(*) FROM temp.merge_rows WHERE t = ?1)")
                                     .arg(p.versions));
            counts.bind(1, t);
            eachHasItsRow = counts.step() && counts.integer(0) == 1;
        }
        if (!eachHasItsRow) {
            Statement missing(db, QString("SELECT w.VERSION_RECORDID FROM %1 w WHERE w.VERSION_TABLE = ?1 AND "
                                          "w.VERSION_COLUMN = '' AND w.VERSION_DELETED = 0 AND NOT EXISTS (SELECT 1 FROM "
                                          "temp.merge_rows r WHERE r.t = ?1 AND r.sid = w.VERSION_RECORDID) LIMIT 1")
                                      .arg(p.versions));
            missing.bind(1, t);
            if (missing.step())
                throw Failure(QString("The replica has no record %1 of table %2 for its version.  Nothing was changed.")
                                  .arg(missing.text(0), t));
        }
        // Every key a row names has an origin.
        for (const records::KeyReference& r : records::keyReferences()) {
            if (t != QLatin1String(r.table))
                continue;
            const QString col = quoted(r.column);
            Statement named(db, QString("SELECT quote(x.%1) FROM %2 x WHERE %3 NOT EXISTS (SELECT 1 FROM %4 o WHERE "
                                        "o.ORIGIN_TABLE = ?1 AND o.ORIGIN_RECORDID = x.%1) LIMIT 1")
                                    .arg(col, rep(t),
                                         r.optional ? QString("x.%1 IS NOT NULL AND x.%1 <> 0 AND").arg(col)
                                                    : QString("x.%1 IS NOT NULL AND").arg(col),
                                         p.origins));
            named.bind(1, QString(r.parent));
            if (named.step())
                disagrees(QString("a record of table %1 names record %2 of table %3, which it gives no origin")
                              .arg(t, named.text(0), QString(r.parent)));
        }
    }
}

// The versions of a replica of this build (in place when they lie by
// record, as Prepare writes them), checked.
void readVersions(sqlite3* db, const QSet<QString>& replicaTables, Plan& p)
{
    const ReplicaTable& origins = replicaTable("Origins");
    const ReplicaTable& versions = replicaTable("Versions");
    if (!hasColumns(db, replicaTables, origins.name, origins.names()) ||
        !hasColumns(db, replicaTables, versions.name, versions.names()))
        throw Failure("The replica cannot be merged: its tables Origins and Versions are not as Nuptaro writes them.  "
                      "Nothing was changed.");
    // Looked up record by record: where a changed file lost its keys, they
    // are made again (a record given twice is then refused).
    p.origins = rep(origins.name);
    if (primaryKeyOf(db, origins.name) != origins.key.join(',')) {
        exec(db, "DROP TABLE IF EXISTS temp.merge_origins");
        exec(db, origins.createSql("temp.merge_origins"));
        const int n = exec(db, QString("INSERT OR IGNORE INTO temp.merge_origins SELECT * FROM %1").arg(p.origins));
        if (n != countOf(db, QString("SELECT count(*) FROM %1").arg(p.origins)))
            disagrees("it gives one record two origins");
        p.origins = "temp.merge_origins";
    }
    p.versions = rep(versions.name);
    if (primaryKeyOf(db, versions.name) != versions.key.join(',')) {
        exec(db, "DROP TABLE IF EXISTS temp.merge_versions");
        exec(db, versions.createSql("temp.merge_versions"));
        const int n = exec(db, QString("INSERT OR IGNORE INTO temp.merge_versions SELECT * FROM %1").arg(p.versions));
        if (n != countOf(db, QString("SELECT count(*) FROM %1").arg(p.versions)))
            disagrees("it gives one column of a record two versions");
        p.versions = "temp.merge_versions";
    }
}

void checkVersionValues(sqlite3* db, const Plan& p)
{
    sqlite3_create_function(db, "nuptaro_version_form", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &versionForm,
                            nullptr, nullptr);
    const QVector<Check> checks = {
        {"VERSION_TABLE", "typeof(VERSION_TABLE) = 'text'", "a table name"},
        // A deletion may be of a record the sender only remembers, under a
        // key below those of rows.
        {"VERSION_RECORDID",
         "(typeof(VERSION_RECORDID) = 'integer' AND (VERSION_RECORDID >= 1 OR (VERSION_RECORDID < 0 AND "
         "VERSION_DELETED = 1)))",
         "a key"},
        {"VERSION_COLUMN", "typeof(VERSION_COLUMN) = 'text'", "a column name"},
        {"VERSION_STAMP", "(typeof(VERSION_STAMP) = 'text' AND nuptaro_version_form(VERSION_STAMP))",
         "a moment in the form of a version"},
        {"VERSION_COPY",
         QString("(typeof(VERSION_COPY) = 'integer' AND VERSION_COPY BETWEEN 0 AND %1)")
             .arg(ado::Connection::kMaxCopyNumber),
         "a copy number"},
        {"VERSION_SEQ", "(typeof(VERSION_SEQ) = 'integer' AND VERSION_SEQ >= 0)", "an epoch"},
        {"VERSION_DELETED", "(typeof(VERSION_DELETED) = 'integer' AND VERSION_DELETED IN (0, 1))", "a Yes/No value"}};
    checkRows(db, p.versions, "Versions", checks, "VERSION_RECORDID");
}

// How far two computers' clocks are taken to be apart at most: a clock set
// a few years wrong and set right again is one a user may have had.
constexpr int kClocksApartYears = 10;

// A version no clock of the two copies can have given (later, by more than
// clocks are apart, than this computer's clock, the moment the replica was
// prepared and every version this copy holds) is damage: taken, it would
// win every later change of its value for good.
void checkMoments(sqlite3* db, const Plan& p)
{
    Statement newest(db, QString("SELECT max(VERSION_STAMP) FROM %1").arg(p.versions));
    const QString received = newest.step() ? newest.text(0) : QString();
    const auto limitAfter = [](const QString& version) {
        QDateTime t = QDateTime::fromString(version, "yyyy-MM-dd HH:mm:ss.zzz");
        t.setTimeSpec(Qt::UTC);
        return t.isValid() ? modSynchro::versionOf(t.addYears(kClocksApartYears)) : QString();
    };
    QString latest = std::max(modSynchro::presentVersion(), p.line.last);
    if (received.isEmpty() || received <= limitAfter(latest))
        return;
    Statement held(db, "SELECT max(FIELD_STAMP) FROM main.SYNCHRO_FIELD");
    if (held.step())
        latest = std::max(latest, held.text(0));
    if (received <= limitAfter(latest))
        return;
    throw Failure(QString("The replica cannot be merged: it holds a change dated %1, which neither computer's clock can "
                          "have given (this computer's clock says %2, and the replica says it was prepared on %3), so "
                          "the replica is damaged.  Nothing was changed.")
                      .arg(received.left(10), modSynchro::presentVersion().left(10), p.line.last.left(10)));
}

// A replica of an earlier build: whole records, origins where it gives
// them (else the key, which both copies shared then), and its line when it
// has one, only to tell this copy's own replicas.
void readEarlierReplica(sqlite3* db, const QSet<QString>& replicaTables, const QString& path, Plan& p)
{
    if (!replicaTables.contains("Versions") || !replicaTables.contains("Copies"))
        throw Failure(QString("The replica %1 was prepared by an earlier version of Nuptaro, which does not record when "
                              "each record was last changed, so merging it could undo newer changes made here.  Please "
                              "ask the other user to update Nuptaro and prepare the replica again.  Nothing was "
                              "changed.")
                          .arg(native(path)));
    if (upperNames(db, kRep, "Versions") !=
        QStringList{"VERSION_TABLE", "VERSION_RECORDID", "VERSION_STAMP", "VERSION_COPY", "VERSION_DELETED"})
        throw Failure(QString("The file %1 is not a replica of a Nuptaro database.  Nothing was changed.").arg(native(path)));
    p.earlierBuild = true;
    carriedTables(db, replicaTables, p,
                  QString("SELECT json_group_array(DISTINCT SYNCHRO_TABLE) FROM %1 WHERE typeof(SYNCHRO_TABLE) = "
                          "'text'")
                      .arg(rep("Synchro")));
    exec(db, "DROP TABLE IF EXISTS temp.merge_versions");
    exec(db, replicaTable("Versions").createSql("temp.merge_versions"));
    exec(db, QString("INSERT OR IGNORE INTO temp.merge_versions SELECT VERSION_TABLE, VERSION_RECORDID, '', "
                     "VERSION_STAMP, VERSION_COPY, 0, VERSION_DELETED FROM %1")
                 .arg(rep("Versions")));
    p.versions = "temp.merge_versions";
    exec(db, "DROP TABLE IF EXISTS temp.merge_origins");
    exec(db, replicaTable("Origins").createSql("temp.merge_origins"));
    p.origins = "temp.merge_origins";
    if (hasColumns(db, replicaTables, "Origins", {"ORIGIN_TABLE", "ORIGIN_RECORDID", "ORIGIN_MARK"}))
        exec(db, QString("INSERT OR IGNORE INTO temp.merge_origins SELECT ORIGIN_TABLE, ORIGIN_RECORDID, %2 FROM %1 "
                         "WHERE typeof(ORIGIN_TABLE) = 'text' AND typeof(ORIGIN_RECORDID) = 'integer' AND "
                         "typeof(ORIGIN_MARK) = 'integer'")
                     .arg(rep("Origins"), exchange::originOfSql("ORIGIN_RECORDID", "ORIGIN_MARK")));
    exec(db, "INSERT OR IGNORE INTO temp.merge_origins SELECT VERSION_TABLE, VERSION_RECORDID, VERSION_RECORDID FROM "
             "temp.merge_versions WHERE typeof(VERSION_RECORDID) = 'integer'");
    for (const QString& t : p.tables)
        for (const records::KeyReference& r : records::keyReferences())
            if (t == QLatin1String(r.table))
                exec(db, QString("INSERT OR IGNORE INTO temp.merge_origins SELECT ?1, x.%1, x.%1 FROM %2 x WHERE "
                                 "typeof(x.%1) = 'integer' AND x.%1 <> 0")
                             .arg(quoted(r.column), rep(t)),
                     QString(r.parent));
    if (replicaTables.contains("Replicas") && upperNames(db, kRep, "Replicas") == QStringList{"REPLICA_MARK"})
        p.line = lineIn(db, rep("Replicas"), false);
}

}  // namespace

Failure unreadableReplica(const QString& path, const ado::Error& e)
{
    switch (e.number() & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_RANGE:
        break;
    case SQLITE_CORRUPT:
        return Failure(QString("The replica %1 is damaged, so it cannot be read.  Please ask the other user for it "
                               "again.  Nothing was changed.")
                           .arg(native(path)));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Failure(QString("The file %1 is in use by another program.  Please try again when it is free.  "
                               "Nothing was changed.")
                           .arg(native(path)));
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Failure(QString("The file %1 could not be read (%2).  Nothing was changed.")
                           .arg(native(path), e.description()));
    default:
        // Any other: a statement of ours does not fit what the file holds.
        break;
    }
    return Failure(QString("The file %1 is not a replica of a Nuptaro database.  Nothing was changed.").arg(native(path)));
}

Plan inspect(ado::Connection& conn, const QString& replicaPath)
{
    sqlite3* db = conn.handle();
    const QString notReplica =
        QString("The file %1 is not a replica of a Nuptaro database.  Nothing was changed.").arg(native(replicaPath));
    Plan p;
    QSet<QString> replicaTables;
    qint64 mark = 0;
    try {
        replicaTables = tablesOf(db, kRep);
        mark = conn.scalar(QString("PRAGMA %1.application_id").arg(kRep)).toLongLong();
        p.sender = conn.scalar(QString("PRAGMA %1.user_version").arg(kRep)).toInt();
    } catch (const ado::Error& e) {
        throw unreadableReplica(replicaPath, e);
    }
    const ReplicaTable& log = replicaTable("Synchro");
    if ((mark != kReplicaMark && mark != kEarlierReplicaMark) || !replicaTables.contains(log.name))
        throw Failure(notReplica);
    if (p.sender < 1)
        throw Failure(QString("The replica carries the copy number %1, which no copy of the database can have.  "
                              "Nothing was changed.")
                          .arg(p.sender));
    try {
        if (!sameColumns(columnsOf(db, kRep, log.name), columnsOf(db, "main", log.from)))
            throw Failure(QString("The change log of the replica %1 does not match the change log of this database.  "
                                  "Nothing was changed.")
                              .arg(native(replicaPath)));
        if (mark == kEarlierReplicaMark) {
            readEarlierReplica(db, replicaTables, replicaPath, p);
            checkVersionValues(db, p);
            readRows(db, p);
            checkAgreement(db, p);
            p.received = countOf(db, QString("SELECT count(*) FROM %1 WHERE VERSION_COLUMN = ''").arg(p.versions));
            return p;
        }
        for (const QString t : {"Replicas", "PartnerReplicas", "Place", "Branches", "Base", "Copies"}) {
            QStringList names = replicaTable(t).names();
            if (hasColumns(db, replicaTables, t, names))
                continue;
            // The build before did not say how far the sender held this
            // copy's line whole.
            names.removeAll("REPLICA_WHOLE");
            if (t != "PartnerReplicas" || !hasColumns(db, replicaTables, t, names))
                throw Failure(notReplica);
        }
        readVersions(db, replicaTables, p);
        checkVersionValues(db, p);
        carriedTables(db, replicaTables, p,
                      QString("SELECT json_group_array(DISTINCT VERSION_TABLE) FROM %1").arg(p.versions));
        readRows(db, p);
        checkAgreement(db, p);
        p.received = countOf(db, QString("SELECT count(*) FROM %1 WHERE VERSION_COLUMN = ''").arg(p.versions));

        // Its lines, place and base.
        for (const QString& t : {QString("Replicas"), QString("PartnerReplicas"), QString("Branches"), QString("Base"),
                                 QString("Copies")}) {
            const QString first = upperNames(db, kRep, t).value(0);
            Statement bad(db, QString("SELECT 1 FROM %1 WHERE NOT (%2) LIMIT 1")
                                  .arg(rep(t), t == "Base" || t == "Branches" || t == "Copies"
                                                   ? QString("typeof(%1) = 'integer'").arg(first)
                                                   : QString("typeof(%1) = 'integer' AND typeof(REPLICA_SEQ) = "
                                                             "'integer'")
                                                         .arg(first)));
            if (bad.step())
                disagrees(QString("its table %1 holds a value that is not a whole number").arg(t));
        }
        p.senderNumbers << p.sender;
        for (qint64 n : numbersIn(db, QString("SELECT COPY_NUMBER FROM %1").arg(rep("Copies"))))
            p.senderNumbers << n;
        p.line = lineIn(db, rep("Replicas"), true);
        {
            Statement s(db, QString("SELECT REPLICA_STAMP FROM %1 ORDER BY rowid DESC LIMIT 1").arg(rep("Replicas")));
            if (s.step())
                p.line.last = s.text(0);
        }
        for (qsizetype i = 0; i < p.line.size(); ++i)
            if (p.line.epochs[i] != i + 1)
                disagrees("the epochs of its list of replicas are not 1, 2, 3 and so on");
        if (p.line.isEmpty())
            disagrees("its list of replicas is empty");
        // What the sender took of this copy's line, and how far it holds
        // it whole (a replica of the build before says the second only).
        p.knownOfUs = lineIn(db, rep("PartnerReplicas"), true);
        p.seenOfUs = p.knownOfUs;
        if (upperNames(db, kRep, "PartnerReplicas").contains("REPLICA_WHOLE")) {
            Statement s(db, QString("SELECT count(*) FROM %1 WHERE rowid < coalesce((SELECT min(rowid) FROM %1 WHERE "
                                    "REPLICA_WHOLE IS NOT 1), 1e18)")
                                .arg(rep("PartnerReplicas")));
            s.step();
            p.seenOfUs.marks.resize(s.integer(0));
            p.seenOfUs.epochs.resize(s.integer(0));
        }
        {
            Statement s(db, QString("SELECT REPLICA_COMPUTER, REPLICA_FOLDER FROM %1 ORDER BY rowid DESC LIMIT 1")
                                .arg(rep("PartnerReplicas")));
            if (s.step())
                p.partnerPlace = {s.text(0), s.text(1)};
        }
        {
            Statement s(db, QString("SELECT BRANCH_MARK FROM %1 WHERE BRANCH_KIND = 1").arg(rep("Branches")));
            while (s.step())
                p.refusedOfUs << s.integer(0);
        }
        {
            Statement s(db, QString("SELECT BASE_MARK FROM %1").arg(rep("Base")));
            if (s.step()) {
                p.base = s.integer(0);
                if (s.step() || !p.line.marks.contains(*p.base))
                    disagrees("its base is not one of its own replicas");
            }
        }
        {
            Statement s(db, QString("SELECT PLACE_COMPUTER, PLACE_FOLDER FROM %1").arg(rep("Place")));
            if (!s.step())
                disagrees("it does not say where it was prepared");
            p.place = {s.text(0), s.text(1)};
        }
        checkMoments(db, p);
        // Last, what agrees with itself and fits: the digest it was written
        // with finds damage no check above can. (The build before wrote none.)
        if (replicaTables.contains(kDigestTable)) {
            Statement s(db, QString("SELECT DIGEST_SHA256 FROM %1").arg(rep(kDigestTable)));
            const QString written = s.step() ? s.text(0) : QString();
            if (s.step() || written != QString::fromLatin1(contentDigest(db, Progress())))
                throw Failure(QString("The replica %1 is damaged: what it holds is not what it was written with.  "
                                      "Please ask the other user for it again.  Nothing was changed.")
                                  .arg(native(replicaPath)));
        }
    } catch (const ado::Error& e) {
        throw unreadableReplica(replicaPath, e);
    }
    return p;
}

}  // namespace synchro::detail
