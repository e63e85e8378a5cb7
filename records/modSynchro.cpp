#include "records/modSynchro.h"

#include "records/exchange_rules.h"
#include "records/modQVDatabase.h"

#include <QCryptographicHash>
#include <sqlite3.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QHash>
#include <QSet>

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

namespace {
struct Declared;
Declared& declared();
void markShared(const QString& table, qint64 key);
}  // namespace

bool shareOrigin(const QString& table, qint64 key, const QString& text)
{
    const QByteArray digest = QCryptographicHash::hash(
        (table.toUpper() + u'\n' + text.normalized(QString::NormalizationForm_C).toCaseFolded()).toUtf8(),
        QCryptographicHash::Sha256);
    qint64 origin = 0;
    std::memcpy(&origin, digest.constData(), sizeof origin);
    // Never an origin of the template's range, which are keys.
    if (origin == 0 || exchange::isOwnOrigin(origin))
        origin += ado::Connection::kKeyRange;
    const bool taken = modQVDatabase::gConn.Execute("INSERT OR IGNORE INTO SYNCHRO_ORIGIN (ORIGIN_TABLE, "
                                                    "ORIGIN_RECORDID, ORIGIN_MARK) SELECT ?1, ?2, ?3 WHERE NOT EXISTS "
                                                    "(SELECT 1 FROM SYNCHRO_ORIGIN WHERE ORIGIN_TABLE = ?1 AND "
                                                    "ORIGIN_MARK = ?3)",
                                                    {table, key, origin})
                       > 0;
    if (taken)
        markShared(table, key);
    return taken;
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

// The log's rows of what one transaction changed, in the order it first
// wrote each record: a record keeps its first row (a change is logged only
// for a record without one); its versions say when it last changed.
void writeLogRows(ado::Connection& conn, const QList<ado::RowChange>& changes, short (*action)(const ado::RowChange&),
                  const QDateTime& moment)
{
    // The log's local time stays a date a column holds, whatever the clock says.
    const QDateTime local = moment.toLocalTime();
    const QString logged = ado::convert::isoDateTime(ado::convert::wallClock(
        local.date().year() > 9999 ? QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))
        : local.date().year() < 1900 ? QDateTime(QDate(1900, 1, 1), QTime(0, 0)) : local));
    QJsonArray rows;
    for (const ado::RowChange& c : changes)
        rows.append(QJsonArray{c.table, c.key, action(c)});
    conn.Execute("INSERT INTO SYNCHRO (SYNCHRO_TABLE, SYNCHRO_RECORDID, SYNCHRO_DATETIME, SYNCHRO_ACTION) "
                 "SELECT r.value ->> 0, r.value ->> 1, ?2, r.value ->> 2 FROM json_each(?1) AS r WHERE r.value ->> 2 "
                 "<> 2 OR NOT EXISTS (SELECT 1 FROM SYNCHRO WHERE SYNCHRO_TABLE = r.value ->> 0 AND "
                 "SYNCHRO_RECORDID = r.value ->> 1) ORDER BY r.key",
                 {QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)), logged});
}

// The origins and versions of records of one table changed alike at one
// moment, a few statements for any number of records: the keys go in as
// one JSON array. A shared addition (see madeOnPurpose) versions only the
// columns named.
void writeVersions(ado::Connection& conn, const QString& table, const QList<qint64>& keys, short action,
                   const QStringList& columns, bool shared, const QDateTime& moment)
{
    QList<qint64> unique = keys;
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    const QString list = ado::jsonKeys(unique);

    // A record's origin is drawn with its first log row; one of the
    // template's range is its key, in every copy alike.
    conn.Execute(QString("INSERT OR IGNORE INTO SYNCHRO_ORIGIN (ORIGIN_TABLE, ORIGIN_RECORDID, ORIGIN_MARK) "
                         "SELECT ?1, k.value, %1 FROM json_each(?2) AS k")
                     .arg(exchange::originOfSql("k.value")),
                 {table, list});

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
    const QString alive = whole ? QStringLiteral("true") : "NOT " + exchange::deletedHereSql("?1", "k.value");
    const QString columnList = jsonTexts(named);
    const int deleted = action == Deleted ? 1 : 0;
    conn.Execute(upsert.arg(alive), {table, list, present, copy, epoch, deleted, columnList});
    for (const auto& [key, latest] : behind)
        conn.Execute("UPDATE SYNCHRO_FIELD SET FIELD_STAMP = ?1 WHERE FIELD_TABLE = ?2 AND FIELD_RECORDID = ?3 AND "
                      "FIELD_SEQ = ?4 AND FIELD_STAMP = ?5",
                      {versionAfter(latest, present), table, key, epoch, present});
}

// The records a transaction said were made by both copies, and what their
// makers set on purpose, until it commits.
struct Declared {
    QHash<QPair<QString, qint64>, QStringList> onPurpose;
    QSet<QPair<QString, qint64>> shared;
};

Declared& declared()
{
    static Declared d;
    return d;
}

short actionOf(const ado::RowChange& c)
{
    return c.kind == ado::RowChange::Added ? Added : c.kind == ado::RowChange::Deleted ? Deleted : Changed;
}

// What a transaction changed, logged inside it: the records of one table
// changed alike in a few statements.
void markShared(const QString& table, qint64 key) { declared().shared.insert({table.toUpper(), key}); }

void logCommitted(ado::Connection& conn, const QList<ado::RowChange>& changes)
{
    Declared said;
    std::swap(said, declared());
    struct Group {
        QString table;
        short action;
        bool shared;
        QStringList columns;
        QList<qint64> keys;
    };
    QVector<Group> groups;
    QHash<QString, int> groupOf;
    for (const ado::RowChange& c : changes) {
        const short action = actionOf(c);
        const QPair<QString, qint64> id{c.table.toUpper(), c.key};
        const bool shared = action == Added && (exchange::isOwnOrigin(c.key) || said.shared.contains(id));
        const QStringList columns = action == Changed ? c.columns : shared ? said.onPurpose.value(id) : QStringList();
        const QString name = c.table + u'\n' + QString::number(action) + (shared ? u's' : u'-') + columns.join(u'\n');
        auto at = groupOf.find(name);
        if (at == groupOf.end()) {
            at = groupOf.insert(name, int(groups.size()));
            groups.append({c.table, action, shared, columns, {}});
        }
        groups[*at].keys << c.key;
    }
    const QDateTime moment = now();
    writeLogRows(conn, changes, &actionOf, moment);
    for (const Group& g : std::as_const(groups))
        writeVersions(conn, g.table, g.keys, g.action, g.columns, g.shared, moment);
}

}  // namespace

const QStringList& travellingTables()
{
    static const QStringList names = {
        "EVENT", "EVENT_FOOD", "EVENT_DECORATION", "EVENT_MUSIC", "EVENT_PLAYSCRIPT", "TASKS", "APPOINTMENT",
        "OUR_WEDDING", "GUEST", "SUBGUEST", "INVITE", "TABLES", "SEATING", "VENDOR", "QUOTE", "BUDGET", "EXPENSES",
        "ATTIRE", "MEASURE_FEMALE", "MEASURE_MALE", "GIFT", "REGISTRY",
        // lookup lists
        "TITLES", "GUESTTYPE", "ASSIGNEE", "RSVP_STATUS", "VENDORTYPE", "GIFTSTORE", "GIFT_CATEGORY", "PRIORITY",
        "BUDGETCATEGORY", "STDEVENT", "ATTIRE_TYPE"};
    return names;
}

void logWrites(ado::Connection& conn)
{
    declared() = Declared();
    conn.watchWrites(travellingTables(), &logCommitted);
}

void madeOnPurpose(const QString& table, qint64 key, const QStringList& columns)
{
    declared().onPurpose.insert({table.toUpper(), key}, columns);
}

}  // namespace modSynchro
