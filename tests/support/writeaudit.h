#pragma once
// What a write leaves for the exchange: every travelling table and the
// versions (SYNCHRO_FIELD) read before and after an action, and each
// record's stored changes set against the versions written for it. It
// looks at the database alone, never at how the program logs.

#include "exchange/synchro.h"
#include "records/lookuplists.h"
#include "records/modQVDatabase.h"
#include "records/modSynchro.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

namespace testsupport {

class WriteAudit {
public:
    // Runs the action between two readings; one line per fault, "TABLE key
    // COLUMN: what", none when each change carries exactly its versions.
    QStringList faultsOf(const std::function<void()>& action)
    {
        const Reading before = read();
        action();
        return faults(before, read());
    }
    // The same, each fault a failure of the test.
    void around(const std::function<void()>& action)
    {
        for (const QString& f : faultsOf(action))
            ADD_FAILURE() << f.toStdString();
    }

private:
    // A value as SQLite stores it: its storage class and its bytes.
    struct Value {
        int type = SQLITE_NULL;
        QByteArray bytes;
        bool operator==(const Value&) const = default;
        bool empty() const { return type == SQLITE_NULL || (type == SQLITE_TEXT && bytes.isEmpty()); }
    };
    using Row = QVector<Value>;
    struct Table {
        QStringList columns;
        std::map<qint64, Row> rows;
    };
    using Record = std::pair<QString, qint64>;
    // A record's versions written by the action, by column ("" the record
    // whole): stamp, copy, epoch and deleted; none where one was dropped.
    using Written = std::map<QString, std::optional<Row>>;
    struct Reading {
        std::map<QString, Table> tables;
        std::map<std::tuple<QString, qint64, QString>, Row> versions;
    };

    static Value valueAt(sqlite3_stmt* s, int i)
    {
        Value v{sqlite3_column_type(s, i), {}};
        if (v.type == SQLITE_INTEGER) {
            const qint64 n = sqlite3_column_int64(s, i);
            v.bytes = QByteArray(reinterpret_cast<const char*>(&n), sizeof n);
        } else if (v.type == SQLITE_FLOAT) {
            const double d = sqlite3_column_double(s, i);
            v.bytes = QByteArray(reinterpret_cast<const char*>(&d), sizeof d);
        } else if (v.type != SQLITE_NULL) {
            const void* p = v.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(s, i))
                                                  : sqlite3_column_blob(s, i);
            v.bytes = QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(s, i));
        }
        return v;
    }
    static Row rowOf(sqlite3_stmt* s, int from)
    {
        Row r;
        for (int i = from; i < sqlite3_column_count(s); ++i)
            r << valueAt(s, i);
        return r;
    }
    static QString textAt(sqlite3_stmt* s, int i)
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
    }
    // Runs a query on the shared connection, `f` on each row.
    static void eachRow(const QString& sql, const std::function<void(sqlite3_stmt*)>& f)
    {
        sqlite3* db = modQVDatabase::gConn.handle();
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            f(s);
            rc = SQLITE_OK;
        }
        if (rc != SQLITE_DONE)
            ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db);
        sqlite3_finalize(s);
    }

    static Reading read()
    {
        Reading out;
        for (const QString& name : synchro::travellingTables()) {
            Table& t = out.tables[name];
            eachRow("SELECT * FROM " + name, [&](sqlite3_stmt* s) {
                if (t.columns.isEmpty())
                    for (int i = 0; i < sqlite3_column_count(s); ++i)
                        t.columns << QString::fromUtf8(sqlite3_column_name(s, i));
                t.rows[sqlite3_column_int64(s, 0)] = rowOf(s, 0);
            });
        }
        eachRow("SELECT FIELD_TABLE, FIELD_RECORDID, FIELD_COLUMN, FIELD_STAMP, FIELD_COPY, FIELD_SEQ, FIELD_DELETED "
                "FROM SYNCHRO_FIELD",
                [&](sqlite3_stmt* s) {
                    out.versions[{textAt(s, 0), sqlite3_column_int64(s, 1), textAt(s, 2)}] = rowOf(s, 3);
                });
        return out;
    }

    static const Row* rowIn(const Reading& r, const Record& at)
    {
        const auto t = r.tables.find(at.first);
        if (t == r.tables.end())
            return nullptr;
        const auto row = t->second.rows.find(at.second);
        return row == t->second.rows.end() ? nullptr : &row->second;
    }
    static bool isDeletion(const Row& version)
    {
        qint64 deleted = 0;
        if (version[3].type == SQLITE_INTEGER)
            std::memcpy(&deleted, version[3].bytes.constData(), sizeof deleted);
        return deleted == 1;
    }
    // Records both copies may make: the template's range, and lookup entries.
    static bool mayBeShared(const Record& r)
    {
        if (r.second >= 1 && r.second < ado::Connection::kKeyRange)
            return true;
        for (const records::LookupList& l : records::lookupLists())
            if (r.first == QLatin1String(l.table))
                return true;
        return false;
    }

    static QStringList faults(const Reading& before, const Reading& after)
    {
        std::map<Record, Written> written;
        for (const auto& [at, version] : after.versions)
            if (const auto was = before.versions.find(at); was == before.versions.end() || was->second != version)
                written[{std::get<0>(at), std::get<1>(at)}][std::get<2>(at)] = version;
        for (const auto& [at, version] : before.versions)
            if (!after.versions.count(at))
                written[{std::get<0>(at), std::get<1>(at)}][std::get<2>(at)] = std::nullopt;

        // Every record stored otherwise, or versioned.
        std::map<Record, std::pair<const Row*, const Row*>> records;
        for (const auto& [name, table] : after.tables) {
            const Table& was = before.tables.at(name);
            for (const auto& [key, row] : table.rows)
                if (const Row* old = rowIn(before, {name, key}); !old || *old != row)
                    records[{name, key}] = {old, &row};
            for (const auto& [key, row] : was.rows)
                if (!table.rows.count(key))
                    records[{name, key}] = {&row, nullptr};
        }
        for (const auto& [record, versions] : written)
            records.emplace(record, std::pair{rowIn(before, record), rowIn(after, record)});

        QStringList out;
        for (const auto& [record, rows] : records) {
            const QString at = record.first + ' ' + QString::number(record.second);
            const auto table = after.tables.find(record.first);
            if (table == after.tables.end()) {
                out << at + ": versions a table that does not travel";
                continue;
            }
            const auto found = written.find(record);
            judge(out, at, record, table->second.columns, rows.first, rows.second,
                  found == written.end() ? Written() : found->second);
        }
        return out;
    }

    static void judge(QStringList& out, const QString& at, const Record& record, const QStringList& columns,
                      const Row* was, const Row* is, const Written& versions)
    {
        const auto whole = versions.find(QString());
        const std::optional<Row> wholeVersion = whole == versions.end() ? std::nullopt : whole->second;
        if (was && !is) {
            if (!wholeVersion || !isDeletion(*wholeVersion))
                out << at + ": deleted without its deletion version";
            for (const auto& [column, v] : versions)
                if (!column.isEmpty() && v)
                    out << at + ' ' + column + ": versioned, but the record was deleted";
        } else if (!was && is) {
            if (!wholeVersion || isDeletion(*wholeVersion)) {
                out << at + ": added without the version of the record whole";
                return;
            }
            // One both copies may make outranks nothing but what its maker set on purpose.
            const bool shared = QString::fromUtf8((*wholeVersion)[0].bytes) == modSynchro::kNoVersion;
            if (shared && !mayBeShared(record))
                out << at + ": added with the version of what no copy changed";
            for (const auto& [column, v] : versions) {
                const qsizetype i = columns.indexOf(column);
                if (!column.isEmpty() && v && (i < 0 || (shared ? (*is)[i].empty() : (*is)[i].type == SQLITE_NULL)))
                    out << at + ' ' + column + ": versioned, but the new record holds no value there";
            }
        } else if (was && is) {
            QStringList changed;
            for (int i = 1; i < columns.size(); ++i)
                if ((*was)[i] != (*is)[i])
                    changed << columns[i];
            // A version of the record whole does carry every column, but beats the other copy's changes.
            for (const QString& column : changed)
                if (!wholeVersion && (!versions.count(column) || !versions.at(column)))
                    out << at + ' ' + column + ": changed without its version";
            for (const auto& [column, v] : versions)
                if (!column.isEmpty() && !changed.contains(column) && (v || !wholeVersion))
                    out << at + ' ' + column + (v ? ": versioned, not changed" : ": its version was dropped");
            if (wholeVersion)
                out << at + (changed.isEmpty() ? QString(": versioned whole, nothing changed")
                                               : ": a change of " + changed.join(", ") + " versioned the record whole");
        } else if (!wholeVersion || !isDeletion(*wholeVersion) || versions.size() > 1) {
            // Made and deleted within the action: only its deletion may travel.
            out << at + ": versioned, but there is no such record before or after";
        }
    }
};

}  // namespace testsupport
