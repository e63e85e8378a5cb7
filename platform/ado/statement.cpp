/*
 * Wraps SQLite prepared statements for the data layer: a Statement compiles its SQL when built,
 * takes bound values and is stepped row by row, and as a Row it turns the current row's columns
 * into Qt values. Failures become Error exceptions through lastError, which carries the SQL and
 * the file's path. When a write would run outside a transaction on a connection that asks for one,
 * step opens a transaction of the statement's own; reset or the destructor commits it, and a
 * failing step rolls it back. forEachRow builds a Statement, binds its parameters and hands each
 * row to a callback.
 */
#include "platform/ado/ado.h"

#include "platform/ado/ignoring.h"

#include <sqlite3.h>

#include <utility>

namespace ado {

Error lastError(sqlite3* db, const QString& what, const QString& statement, const QString& file)
{
    // Without a handle, SQLITE_MISUSE and a fixed message are used, so an error can be raised
    // before any database is open.
    const int code = db ? sqlite3_extended_errcode(db) : SQLITE_MISUSE;
    QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no database is open");
    // SQLite's own words ("attempt to write a readonly database") do not
    // say that the file itself is gone.
    if (code == SQLITE_READONLY_DBMOVED)
        msg = QString("The file %1 is no longer there: it was deleted, moved or renamed while it was open, so "
                      "nothing more can be saved in it. Close the program, put the file back where it was (or "
                      "restore it from a backup) and start again.")
                  .arg(file.isEmpty() ? QString::fromUtf8(sqlite3_db_filename(db, "main")) : file);
    // The caller's label goes before SQLite's message, e.g. "bind: " followed by it; an empty
    // label leaves the message alone.
    return Error(code, what.isEmpty() ? msg : what + ": " + msg, statement);
}

// ---------------------------------------------------------------- Statement

sqlite3_stmt* Statement::prepare(sqlite3* db, const QString& sql, const QString& file)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // Only the first statement of the SQL is compiled, since the tail pointer is not asked for;
    // finalizing a null handle does nothing.
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        throw lastError(db, QString(), sql, file);
    }
    return st;
}

// Built from a raw handle, file_ stays empty, so a moved-file message takes the name from
// sqlite3_db_filename.
Statement::Statement(sqlite3* db, const QString& sql) : Row(nullptr), db_(db), sql_(sql)
{
    st_ = prepare(db_, sql_, file_);
}

Statement::Statement(Connection& conn, const QString& sql) : Row(nullptr), db_(conn.handle()), sql_(sql)
{
    if (!db_)
        throw Error(SQLITE_MISUSE, "The connection is not open.");
    file_ = conn.path();
    st_ = prepare(db_, sql_, file_);
}

// The destructor must not throw, so a commit of the statement's own transaction that fails is
// ignored.
Statement::~Statement()
{
    sqlite3_finalize(st_);
    if (own_)
        ignoringErrors([&] { own_->CommitTrans(); });
}

void Statement::fail(const QString& what) const { throw lastError(db_, what, sql_, file_); }

int Statement::parameters() const { return sqlite3_bind_parameter_count(st_); }

void Statement::bind(int index, qint64 value)
{
    if (sqlite3_bind_int64(st_, index, value) != SQLITE_OK)
        fail("bind");
}

void Statement::bind(int index, const QString& value)
{
    const QByteArray b = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since b is gone when bind returns.
    if (sqlite3_bind_text(st_, index, b.constData(), int(b.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail("bind");
}

bool Statement::step()
{
    // A write outside a transaction on a watched connection runs in one of
    // its own, as through Execute.
    if (!own_ && !sqlite3_stmt_busy(st_))
        if (Connection* c = Connection::of(db_); c && c->needsOwnTransaction(st_, sql_)) {
            // Checked only when no run is in progress, so the transaction is opened at the first
            // step and kept through later ones.
            c->beginOwnTransaction();
            own_ = c;
        }
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return true;
    // own_ is cleared before the commit or rollback, so a commit that throws is not tried again by
    // reset or the destructor.
    if (Connection* c = std::exchange(own_, nullptr)) {
        if (rc == SQLITE_DONE) {
            c->CommitTrans();
            return false;
        }
        // The error is taken before the rollback, which could replace the connection's last
        // message.
        const Error e = lastError(db_, QString(), sql_, file_);
        ignoringErrors([&] { c->RollbackTrans(); });
        throw e;
    }
    if (rc == SQLITE_DONE)
        return false;
    // fail always throws, so control never runs off the end.
    fail(QString());
}

void Statement::run()
{
    while (step()) {
    }
    reset();
}

void Statement::reset()
{
    // Clearing the bindings makes unbound parameters NULL on the next run; a run stopped early
    // still commits its own transaction here.
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
    if (Connection* c = std::exchange(own_, nullptr))
        c->CommitTrans();
}

// SQLite counts the most recent write on the connection, not necessarily this statement's.
int Statement::changes() const { return sqlite3_changes(db_); }

// ---------------------------------------------------------------- streamed rows

void Connection::forEachRow(const QString& sql, const Params& params, const std::function<void(const Row&)>& row)
{
    // The Statement is the Row handed to the callback, valid only during that call; if the
    // callback throws, the destructor commits any own transaction.
    Statement s(*this, sql);
    bindAll(s.handle(), params);
    while (s.step())
        row(s);
}

bool Row::isNull(int column) const { return sqlite3_column_type(st_, column) == SQLITE_NULL; }

qint64 Row::integer(int column) const { return sqlite3_column_int64(st_, column); }

QString Row::text(int column) const
{
    // SQLite's own text of a real is "100000.0" or "1.0e+20".
    if (sqlite3_column_type(st_, column) == SQLITE_FLOAT)
        return convert::numberText(sqlite3_column_double(st_, column));
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st_, column)) : QString();
}

QByteArrayView Row::utf8(int column) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
    // The view points into SQLite's buffer and lasts only until the next step, reset or conversion
    // of that column.
    return p ? QByteArrayView(p, sqlite3_column_bytes(st_, column)) : QByteArrayView();
}

// A NULL column, and any unknown storage class, gives an invalid QVariant.
QVariant Row::value(int column) const
{
    switch (sqlite3_column_type(st_, column)) {
    case SQLITE_INTEGER:
        return static_cast<qlonglong>(sqlite3_column_int64(st_, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st_, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st_, column)),
                                 sqlite3_column_bytes(st_, column));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st_, column)),
                          sqlite3_column_bytes(st_, column));
    default:
        return QVariant();
    }
}

}  // namespace ado
