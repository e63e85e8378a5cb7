#pragma once
// What a write leaves for the exchange: the travelling tables and the
// versions (SYNCHRO_FIELD) read before and after an action, and each
// record's changes set against the versions written for it. It reads the
// database alone, never how the program logs.

#include "exchange/synchro.h"
#include "records/lookuplists.h"
#include "records/modQVDatabase.h"
#include "records/modSynchro.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <map>
#include <optional>
#include <set>

namespace testsupport::writeaudit {

// A value as stored: of another storage class, it is another value.
struct Value {
    QVariant v;
    bool operator==(const Value& o) const { return v.metaType() == o.v.metaType() && v == o.v; }
};
using Row = QVector<Value>;
using Record = std::pair<QString, qint64>;
using Versions = std::map<QString, std::optional<Row>>;  // by column, "" the record whole
struct Reading {
    std::map<QString, QStringList> columns;  // of every travelling table
    std::map<Record, Row> rows;
    std::map<std::pair<Record, QString>, Row> versions;  // stamp, copy, epoch and deleted
};

// The value kept under a key, none when there is none.
template <class Map>
std::optional<typename Map::mapped_type> found(const Map& m, const typename Map::key_type& k)
{
    const auto i = m.find(k);
    return i == m.end() ? std::nullopt : std::optional(i->second);
}

inline Reading read()
{
    Reading out;
    ado::Connection& db = modQVDatabase::gConn;
    const auto values = [](const ado::Row& r, int from, int to) {
        Row row;
        for (int i = from; i < to; ++i)
            row << Value{r.value(i)};
        return row;
    };
    for (const QString& name : synchro::travellingTables()) {
        const int n = int((out.columns[name] = db.columnNames(name)).size());
        db.forEachRow("SELECT * FROM " + name, {},
                      [&](const ado::Row& r) { out.rows[{name, r.integer(0)}] = values(r, 0, n); });
    }
    db.forEachRow("SELECT FIELD_TABLE, FIELD_RECORDID, FIELD_COLUMN, FIELD_STAMP, FIELD_COPY, FIELD_SEQ, FIELD_DELETED "
                  "FROM SYNCHRO_FIELD",
                  {}, [&](const ado::Row& r) {
                      out.versions[{{r.text(0), r.integer(1)}, r.text(2)}] = values(r, 3, 7);
                  });
    return out;
}

// Records both copies may make: the template's range, and lookup entries.
inline bool mayBeShared(const Record& r)
{
    for (const records::LookupList& l : records::lookupLists())
        if (r.first == QLatin1String(l.table))
            return true;
    return r.second >= 1 && r.second < ado::Connection::kKeyRange;
}

// The faults of one record, given the versions the action wrote for it.
inline void judge(QStringList& out, const Record& record, const QStringList& columns, const std::optional<Row>& was,
                  const std::optional<Row>& is, const Versions& versions)
{
    const QString at = record.first + ' ' + QString::number(record.second);
    const std::optional<Row> whole = found(versions, QString()).value_or(std::nullopt);
    const bool deletion = whole && (*whole)[3].v.toLongLong() == 1;
    if (was && !is) {
        if (!deletion)
            out << at + ": deleted without its deletion version";
    } else if (!was && is) {
        if (!whole || deletion)
            return void(out << at + ": added without the version of the record whole");
        // One both copies may make outranks nothing but what its maker set on purpose.
        const bool shared = (*whole)[0].v == QString(modSynchro::kNoVersion);
        if (shared && !mayBeShared(record))
            out << at + ": added with the version of what no copy changed";
        for (const auto& [column, v] : versions) {
            const auto i = columns.indexOf(column);
            const bool none = i < 0 || !(*is)[i].v.isValid() || (shared && (*is)[i] == Value{QString()});
            if (!column.isEmpty() && v && none)
                out << at + ' ' + column + ": versioned, but the new record holds no value there";
        }
    } else if (was && is) {
        QStringList changed;
        for (int i = 1; i < columns.size(); ++i)
            if ((*was)[i] != (*is)[i])
                changed << columns[i];
        // A version of the record whole does carry every column, but beats the other copy's changes.
        for (const QString& column : changed)
            if (!whole && !found(versions, column).value_or(std::nullopt))
                out << at + ' ' + column + ": changed without its version";
        for (const auto& [column, v] : versions)
            if (!column.isEmpty() && !changed.contains(column) && v)
                out << at + ' ' + column + ": versioned, not changed";
        if (whole)
            out << at + (changed.isEmpty() ? QString(": versioned whole, nothing changed")
                                           : ": a change of " + changed.join(", ") + " versioned the record whole");
    }
}

// Runs the action between two readings; one line per fault, "TABLE key
// COLUMN: what", none when each change carries exactly its versions.
inline QStringList faultsOf(const std::function<void()>& action)
{
    const Reading before = read();
    action();
    const Reading after = read();
    std::map<Record, Versions> written;
    std::set<Record> records;
    for (const Reading* r : {&before, &after}) {
        for (const auto& [at, v] : r->versions)
            if (found(before.versions, at) != found(after.versions, at)) {
                written[at.first][at.second] = found(after.versions, at);
                records.insert(at.first);
            }
        for (const auto& [record, row] : r->rows)
            if (found(before.rows, record) != found(after.rows, record))
                records.insert(record);
    }
    QStringList out;
    for (const Record& r : records)
        if (after.columns.count(r.first))
            judge(out, r, after.columns.at(r.first), found(before.rows, r), found(after.rows, r), written[r]);
    return out;
}

}  // namespace testsupport::writeaudit
