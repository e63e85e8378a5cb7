/*
 * Implements the watch of writewatch.h: while on, SQLite calls hook before each row written in the
 * main database, and hook records the first write of each table and rowid in rows_, with the row's
 * old values encoded. flush, called before the outermost commit, reads each noted row again
 * through a SELECT kept per table and hands Added, Deleted and Changed rows (with the columns that
 * differ) to onCommit_. rolledBack drops the notes instead. flushing_ mutes the hook for the whole
 * flush, so writes made by onCommit_ are not noted.
 */
#include "platform/ado/writewatch.h"

#include "platform/ado/rules.h"

// Debian's SQLite is built with the pre-update hook; its header declares
// the calls only when asked.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace ado::detail {

namespace {

// A value as SQLite holds it: its storage class, then its bytes. Two values
// encode alike exactly when they are stored alike (1 and 1.0 and "1" differ).
void encode(QByteArray& out, sqlite3_value* v)
{
    // Layout: one byte of storage class; integers and reals add 8 bytes in host order; text and
    // blobs add a 4-byte little-endian length, then the bytes; NULL is the type byte alone. E.g.
    // text "ab" is 3, 2, 0, 0, 0, 'a', 'b'.
    const int type = sqlite3_value_type(v);
    out.append(char(type));
    switch (type) {
    case SQLITE_INTEGER: {
        const qint64 i = sqlite3_value_int64(v);
        out.append(reinterpret_cast<const char*>(&i), sizeof i);
        break;
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        out.append(reinterpret_cast<const char*>(&d), sizeof d);
        break;
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const void* p = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(v)) : sqlite3_value_blob(v);
        const quint32 n = quint32(sqlite3_value_bytes(v));
        for (int shift = 0; shift < 32; shift += 8)
            out.append(char((n >> shift) & 0xff));
        out.append(static_cast<const char*>(p), qsizetype(n));
        break;
    }
    default:
        break;
    }
}

// The encoded values one by one.
QVector<QByteArrayView> values(const QByteArray& b)
{
    // Splits at the same boundaries encode wrote, e.g. an integer then a NULL gives a 9-byte view
    // and a 1-byte view.
    QVector<QByteArrayView> out;
    qsizetype at = 0;
    while (at < b.size()) {
        const qsizetype start = at;
        const int type = b.at(at++);
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            at += 8;
        } else if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
            quint32 n = 0;
            for (int i = 0; i < 4 && at < b.size(); ++i)
                n |= quint32(uchar(b.at(at++))) << (8 * i);
            at += qsizetype(n);
        }
        // A cut-off tail is clamped, so a view never runs past the end of the buffer.
        at = std::min(at, b.size());
        out << QByteArrayView(b.constData() + start, at - start);
    }
    return out;
}

}  // namespace

// Tables that do not exist and names repeated in any case are skipped; each entry of byName_ holds
// the table's place in tables_. Nothing is hooked until setOn(true).
WriteWatch::WriteWatch(Connection& c, const QStringList& tables, Connection::CommitWatch onCommit)
    : c_(c), onCommit_(std::move(onCommit))
{
    for (const QString& t : tables) {
        if (!c_.tableExists(t) || byName_.contains(t.toUpper().toUtf8()))
            continue;
        byName_.insert(t.toUpper().toUtf8(), int(tables_.size()));
        tables_.append({t, nullptr});
    }
}

// The hook is removed only if this watch installed it, so SQLite never calls into a destroyed
// object.
WriteWatch::~WriteWatch()
{
    if (hooked_)
        sqlite3_preupdate_hook(hooked_, nullptr, nullptr);
    for (Table& t : tables_)
        sqlite3_finalize(t.read);
}

void WriteWatch::setOn(bool on)
{
    if (on == on_)
        return;
    on_ = on;
    // Off, SQLite spends nothing on the rows of a large merge.
    hooked_ = c_.handle();
    // hooked_ remembers the handle while on, so the destructor removes the hook only when it is
    // still installed.
    sqlite3_preupdate_hook(hooked_, on ? &WriteWatch::hook : nullptr, on ? this : nullptr);
    if (!on)
        hooked_ = nullptr;
}

int WriteWatch::tableOf(const char* name) const
{
    const QByteArray upper = QByteArray(name).toUpper();
    return byName_.value(upper, -1);
}

void WriteWatch::hook(void* self, sqlite3* db, int op, const char* database, const char* table, long long oldKey,
                      long long newKey)
{
    auto* w = static_cast<WriteWatch*>(self);
    // Writes made during a flush, and writes to attached databases, are not noted.
    if (w->flushing_ || std::strcmp(database, "main") != 0)
        return;
    const int t = w->tableOf(table);
    if (t < 0)
        return;
    const auto seen = [&](qint64 key) { return w->index_.contains({t, key}); };
    // A rowid already noted keeps its first note, e.g. a row deleted and then inserted again is
    // still compared with what it held before the transaction.
    if (op == SQLITE_INSERT) {
        if (!seen(newKey))
            w->note(t, newKey, false);
        return;
    }
    // A deletion or a change: the row as it was, unless written before in
    // this transaction (then it was noted as it stood before that).
    if (!seen(oldKey)) {
        QByteArray before;
        // A column whose old value cannot be read is encoded as NULL, so the columns stay in step
        // with the row read at flush.
        const int n = sqlite3_preupdate_count(db);
        for (int i = 0; i < n; ++i) {
            sqlite3_value* v = nullptr;
            if (sqlite3_preupdate_old(db, i, &v) == SQLITE_OK && v)
                encode(before, v);
            else
                before.append(char(SQLITE_NULL));
        }
        w->note(t, oldKey, true);
        // note has just appended this row, so last() is its entry.
        w->rows_.last().before = std::move(before);
    }
    // A row whose key changed (the write rules give an added row one of this
    // copy's keys) is a row added under its new key.
    if (op == SQLITE_UPDATE && newKey != oldKey && !seen(newKey))
        w->note(t, newKey, false);
}

void WriteWatch::note(int table, qint64 key, bool existed)
{
    // index_ maps a table and rowid to its place in rows_; callers check seen first, so a key is
    // never noted twice.
    index_.insert({table, key}, int(rows_.size()));
    rows_.append({table, key, existed, QByteArray()});
}

sqlite3_stmt* WriteWatch::reader(Table& t)
{
    if (!t.read) {
        // Prepared on first need and kept in Table::read until the destructor; the rowid is bound
        // as ?1.
        const QByteArray sql = QString("SELECT * FROM main.%1 WHERE rowid = ?1").arg(quoteIdent(t.name)).toUtf8();
        if (sqlite3_prepare_v2(c_.handle(), sql.constData(), int(sql.size()), &t.read, nullptr) != SQLITE_OK) {
            sqlite3_finalize(t.read);
            t.read = nullptr;
            throw lastError(c_.handle(), QString(), QString::fromUtf8(sql));
        }
    }
    return t.read;
}

void WriteWatch::flush()
{
    if (rows_.isEmpty())
        return;
    QVector<Noted> rows;
    // The notes are taken and cleared before any read, so a throw leaves nothing stale for the
    // next transaction.
    rows.swap(rows_);
    index_.clear();
    // Sets flushing_ for the whole flush, onCommit_ included, and clears it on every exit,
    // exceptions too.
    struct Flushing {
        bool& f;
        explicit Flushing(bool& flag) : f(flag) { f = true; }
        ~Flushing() { f = false; }
    } flushing(flushing_);

    QList<RowChange> changes;
    for (const Noted& n : std::as_const(rows)) {
        Table& t = tables_[n.table];
        sqlite3_stmt* st = reader(t);
        sqlite3_bind_int64(st, 1, n.key);
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            const Error e = lastError(c_.handle(), QString(), QString::fromUtf8(sqlite3_sql(st)));
            // Reset before throwing, so the kept statement is not left in the middle of a run.
            sqlite3_reset(st);
            throw e;
        }
        const bool exists = rc == SQLITE_ROW;
        // Present before and now: compare values; only now: Added; only before: Deleted; neither,
        // as for a row inserted and then deleted: nothing.
        if (exists && n.existed) {
            QByteArray now;
            const int count = sqlite3_column_count(st);
            for (int i = 0; i < count; ++i)
                encode(now, sqlite3_column_value(st, i));
            const QVector<QByteArrayView> was = values(n.before), is = values(now);
            QStringList columns;
            // Values differ when their bytes do, so 5 stored as an integer and 5.0 as a real count
            // as changed; a column beyond either list counts too.
            for (int i = 0; i < count; ++i)
                if (i >= was.size() || i >= is.size() || was[i] != is[i])
                    columns << QString::fromUtf8(sqlite3_column_name(st, i));
            // A row written back to what it held reports nothing.
            if (!columns.isEmpty())
                changes.append({t.name, n.key, RowChange::Changed, columns});
        } else if (exists) {
            changes.append({t.name, n.key, RowChange::Added, {}});
        } else if (n.existed) {
            changes.append({t.name, n.key, RowChange::Deleted, {}});
        }
        sqlite3_reset(st);
    }
    // Called whenever rows were noted, even when every one of them came to nothing and the list is
    // empty.
    onCommit_(c_, changes);
}

void WriteWatch::rolledBack()
{
    // The cached readers stay prepared for the next transaction.
    rows_.clear();
    index_.clear();
}

}  // namespace ado::detail
