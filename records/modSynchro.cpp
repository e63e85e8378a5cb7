#include "records/modSynchro.h"

#include "platform/grid/gridex.h"
#include "records/modQVDatabase.h"

#include <QCryptographicHash>
#include <sqlite3.h>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstring>

namespace modSynchro {

namespace {

std::function<QDateTime()>& clock()
{
    static std::function<QDateTime()> c;
    return c;
}

// A clock past the year 9999 reads the start of its last day: a change
// that must come after the latest version still finds a later millisecond.
QDateTime now()
{
    const QDateTime t = clock() ? clock()() : QDateTime::currentDateTimeUtc();
    const QDateTime last(QDate(9999, 12, 31), QTime(0, 0), Qt::UTC);
    return t.isValid() && t < last ? t : last;
}

constexpr const char* kVersionFormat = "yyyy-MM-dd HH:mm:ss.zzz";
constexpr const char* kLastVersion = "9999-12-31 23:59:59.999";

// What the grids store in place (cells, new rows) is logged as every other
// change of a record, a cell as a change of its column; a table without a
// key of its own is no record.
const bool gGridsLogged = [] {
    grid::setChangeLog([](const QString& table, qint64 key, int action, const QString& column) {
        using modQVDatabase::gConn;
        if (gConn.isOpen() && !gConn.keyColumn(table).isEmpty())
            LogChange(table, key, short(action), column.isEmpty() ? QStringList() : QStringList{column});
    });
    return true;
}();

}  // namespace

void setClock(std::function<QDateTime()> c) { clock() = std::move(c); }

// A version keeps its form whatever a clock says: no later than the last
// moment of year 9999, no earlier than the version of what has none.
QString versionOf(const QDateTime& moment)
{
    const QDateTime utc = moment.toUTC();
    if (!utc.isValid() || utc.date().year() > 9999)
        return kLastVersion;
    if (utc.date().year() < 1900)
        return QStringLiteral("1900-01-01 00:00:00.001");
    return utc.toString(kVersionFormat);
}

QString presentVersion() { return versionOf(now()); }

qint64 currentEpoch() { return currentEpoch(modQVDatabase::gConn); }

qint64 currentEpoch(ado::Connection& conn)
{
    return conn.scalar("SELECT coalesce(max(REPLICA_SEQ), 0) + 1 FROM SYNCHRO_REPLICA").toLongLong();
}

bool shareOrigin(const QString& table, qint64 key, const QString& text)
{
    const QByteArray digest = QCryptographicHash::hash(
        (table.toUpper() + u'\n' + text.normalized(QString::NormalizationForm_C).toCaseFolded()).toUtf8(),
        QCryptographicHash::Sha256);
    qint64 origin = 0;
    std::memcpy(&origin, digest.constData(), sizeof origin);
    // Never an origin of the template's range, which are keys.
    if (origin >= 0 && origin < ado::Connection::kKeyRange)
        origin += ado::Connection::kKeyRange;
    return modQVDatabase::gConn.Execute("INSERT OR IGNORE INTO SYNCHRO_ORIGIN (ORIGIN_TABLE, ORIGIN_RECORDID, "
                                        "ORIGIN_MARK) SELECT ?1, ?2, ?3 WHERE NOT EXISTS (SELECT 1 FROM SYNCHRO_ORIGIN "
                                        "WHERE ORIGIN_TABLE = ?1 AND ORIGIN_MARK = ?3)",
                                        {table, key, origin})
           > 0;
}

namespace {

// The version a change made at `present` gets: that moment, or a
// millisecond after `latest` (the record's newest version so far) when the
// clock is not past it, so a change always wins over every version it
// follows, whatever the two machines' clocks say.
QString versionAfter(const QString& latest, const QString& present)
{
    if (latest.isEmpty() || present > latest)
        return present;
    QDateTime t = QDateTime::fromString(latest, kVersionFormat);
    t.setTimeSpec(Qt::UTC);
    return t.isValid() ? versionOf(t.addMSecs(1)) : present;
    // (At the last moment there is no later one: the copies' numbers decide.)
}

QString jsonTexts(const QStringList& texts)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

// The columns as the schema spells them; a name the table lacks is a
// mistake of the caller's.
QStringList schemaNames(ado::Connection& conn, const QString& table, const QStringList& columns)
{
    const QStringList all = conn.columnNames(table);
    QStringList out;
    for (const QString& c : columns) {
        const auto found = std::find_if(all.begin() + 1, all.end(),
                                        [&c](const QString& n) { return n.compare(c, Qt::CaseInsensitive) == 0; });
        if (found == all.end())
            throw ado::Error(SQLITE_MISUSE, QString("The table %1 has no column %2 to log.").arg(table, c));
        if (!out.contains(*found))
            out << *found;
    }
    return out;
}

// The log and version rows of records of one table changed at one moment,
// a few statements for any number of records: the keys go in as one JSON
// array. A shared addition (see LogShared) versions only the columns named.
void writeLog(ado::Connection& conn, const QString& table, const QList<qint64>& keys, short action,
              const QStringList& columns, bool shared = false)
{
    QList<qint64> unique = keys;
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    const QString list = ado::jsonKeys(unique);

    const QDateTime moment = now();
    // The log's local time stays a date a column holds, whatever the clock says.
    const QDateTime local = moment.toLocalTime();
    const QString logged = ado::convert::isoDateTime(ado::convert::wallClock(
        local.date().year() > 9999 ? QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))
        : local.date().year() < 1900 ? QDateTime(QDate(1900, 1, 1), QTime(0, 0)) : local));
    // A record's origin is drawn with its first log row; one of the
    // template's range is its key, in every copy alike.
    conn.Execute(QString("INSERT OR IGNORE INTO SYNCHRO_ORIGIN (ORIGIN_TABLE, ORIGIN_RECORDID, ORIGIN_MARK) "
                          "SELECT ?1, k.value, CASE WHEN k.value BETWEEN 1 AND %1 THEN k.value ELSE random() END "
                          "FROM json_each(?2) AS k")
                      .arg(ado::Connection::kKeyRange - 1),
                  {table, list});
    // A record keeps its first log row; its versions say when it last changed.
    conn.Execute(QString("INSERT INTO SYNCHRO (SYNCHRO_TABLE, SYNCHRO_RECORDID, SYNCHRO_DATETIME, SYNCHRO_ACTION) "
                          "SELECT ?1, k.value, ?3, ?4 FROM json_each(?2) AS k%1")
                      .arg(action == Changed ? " WHERE NOT EXISTS (SELECT 1 FROM SYNCHRO WHERE SYNCHRO_TABLE = ?1 "
                                               "AND SYNCHRO_RECORDID = k.value)"
                                             : ""),
                  {table, list, logged, int(action)});

    // The present moment; a millisecond after a record's latest version
    // instead where that is not before the present (a clock set back).
    const QString present = versionOf(moment);
    const qint64 copy = conn.copyNumber();
    const qint64 epoch = currentEpoch(conn);
    QList<QPair<qint64, QString>> behind;
    conn.forEachRow("SELECT FIELD_RECORDID, max(FIELD_STAMP) AS LATEST FROM SYNCHRO_FIELD WHERE FIELD_TABLE = ?1 AND "
                     "FIELD_RECORDID IN (SELECT value FROM json_each(?2)) GROUP BY 1 HAVING LATEST >= ?3",
                     {table, list, present},
                     [&](const ado::Row& r) { behind.append({r.integer(0), r.text(1)}); });

    if (shared) {
        // Its version whole outranks no column the other copy set: what
        // its maker left as offered gives way to any change, and between
        // two copies' offers the higher number decides, in both alike.
        conn.Execute("INSERT INTO SYNCHRO_FIELD (FIELD_TABLE, FIELD_RECORDID, FIELD_COLUMN, FIELD_STAMP, FIELD_COPY, "
                     "FIELD_SEQ, FIELD_FROMSEQ, FIELD_DELETED) SELECT ?1, k.value, '', ?3, ?4, ?5, NULL, 0 FROM "
                     "json_each(?2) AS k WHERE true ON CONFLICT (FIELD_TABLE, FIELD_RECORDID, FIELD_COLUMN) DO UPDATE "
                     "SET FIELD_STAMP = excluded.FIELD_STAMP, FIELD_COPY = excluded.FIELD_COPY, FIELD_SEQ = "
                     "excluded.FIELD_SEQ, FIELD_FROMSEQ = NULL, FIELD_DELETED = 0",
                     {table, list, QString(kNoVersion), copy, epoch});
        if (columns.isEmpty())
            return;
    }
    const bool whole = !shared && (action != Changed || columns.isEmpty());
    const QStringList named = whole ? QStringList{QString()} : schemaNames(conn, table, columns);
    // A change of the record whole, or its deletion, supersedes what was
    // kept of its columns.
    if (whole)
        conn.Execute("DELETE FROM SYNCHRO_FIELD WHERE FIELD_TABLE = ?1 AND FIELD_RECORDID IN (SELECT value FROM "
                      "json_each(?2)) AND FIELD_COLUMN <> ''",
                      {table, list});
    const QString upsert =
        "INSERT INTO SYNCHRO_FIELD (FIELD_TABLE, FIELD_RECORDID, FIELD_COLUMN, FIELD_STAMP, FIELD_COPY, FIELD_SEQ, "
        "FIELD_FROMSEQ, FIELD_DELETED) SELECT ?1, k.value, c.value, ?3, ?4, ?5, NULL, ?6 FROM json_each(?2) AS k, "
        "json_each(?7) AS c WHERE %1 ON CONFLICT (FIELD_TABLE, FIELD_RECORDID, FIELD_COLUMN) DO UPDATE SET "
        "FIELD_STAMP = excluded.FIELD_STAMP, FIELD_COPY = excluded.FIELD_COPY, FIELD_SEQ = excluded.FIELD_SEQ, "
        "FIELD_FROMSEQ = NULL, FIELD_DELETED = excluded.FIELD_DELETED";
    // A record deleted here is not changed any more.
    const QString alive = whole ? QStringLiteral("true")
                                : QStringLiteral("NOT EXISTS (SELECT 1 FROM SYNCHRO_FIELD d WHERE d.FIELD_TABLE = ?1 "
                                                 "AND d.FIELD_RECORDID = k.value AND d.FIELD_COLUMN = '' AND "
                                                 "d.FIELD_DELETED = 1)");
    const QString columnList = jsonTexts(named);
    const int deleted = action == Deleted ? 1 : 0;
    conn.Execute(upsert.arg(alive), {table, list, present, copy, epoch, deleted, columnList});
    for (const auto& [key, latest] : behind)
        conn.Execute("UPDATE SYNCHRO_FIELD SET FIELD_STAMP = ?1 WHERE FIELD_TABLE = ?2 AND FIELD_RECORDID = ?3 AND "
                      "FIELD_SEQ = ?4 AND FIELD_STAMP = ?5",
                      {versionAfter(latest, present), table, key, epoch, present});
}

}  // namespace

void LogChange(const QString& table, qint64 key, short action, const QStringList& columns)
{
    LogChanges(table, {key}, action, columns);
}

void LogChanges(const QString& table, const QList<qint64>& keys, short action, const QStringList& columns)
{
    LogChanges(modQVDatabase::gConn, table, keys, action, columns);
}

void LogChanges(ado::Connection& conn, const QString& table, const QList<qint64>& keys, short action,
                const QStringList& columns)
{
    if ((action != Added && action != Changed && action != Deleted) || keys.isEmpty())
        return;
    ado::Transaction tx(conn);
    writeLog(conn, table, keys, action, columns);
    tx.commit();
}

void LogAdded(const QString& table, qint64 key, const QStringList& onPurpose)
{
    if (key >= 1 && key < ado::Connection::kKeyRange)
        LogShared(table, key, onPurpose);
    else
        LogChange(table, key, Added);
}

void LogShared(const QString& table, qint64 key, const QStringList& columns)
{
    LogShared(modQVDatabase::gConn, table, {key}, columns);
}

void LogShared(ado::Connection& conn, const QString& table, const QList<qint64>& keys, const QStringList& columns)
{
    if (keys.isEmpty())
        return;
    ado::Transaction tx(conn);
    writeLog(conn, table, keys, Added, columns, true);
    tx.commit();
}

}  // namespace modSynchro
