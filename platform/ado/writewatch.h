#pragma once
// The rows a transaction wrote in the watched tables, noted as SQLite writes
// them (its pre-update hook), whatever wrote them: a statement, a trigger, a
// recordset. Each row is remembered as it was before the transaction first
// wrote it; as the transaction commits it is read again, so a row written
// back to what it held, or a write undone by a savepoint or a failed
// statement, counts for nothing. Private to the data layer.

#include "platform/ado/ado.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace ado::detail {

class WriteWatch {
public:
    WriteWatch(Connection& c, const QStringList& tables, Connection::CommitWatch onCommit);
    ~WriteWatch();
    WriteWatch(const WriteWatch&) = delete;
    WriteWatch& operator=(const WriteWatch&) = delete;

    // Rows are noted only while on; what was noted stays until the commit.
    void setOn(bool on);
    bool on() const { return on_; }
    // Rows noted and not yet handed over.
    bool pending() const { return !rows_.isEmpty(); }
    // Inside the outermost transaction, before its COMMIT: hands what
    // changed to the owner, whose writes join the transaction.
    void flush();
    // The transaction was undone: nothing of it is left to tell.
    void rolledBack();

private:
    struct Table {
        QString name;
        sqlite3_stmt* read = nullptr;  // the row by its key, as it is now
    };
    struct Noted {
        int table;
        qint64 key;
        bool existed;       // the row was there before the transaction wrote it
        QByteArray before;  // its values then, encoded column by column
    };

    static void hook(void* self, sqlite3* db, int op, const char* database, const char* table, long long oldKey,
                     long long newKey);
    void note(int table, qint64 key, bool existed);
    int tableOf(const char* name) const;
    sqlite3_stmt* reader(Table& t);

    Connection& c_;
    Connection::CommitWatch onCommit_;
    QVector<Table> tables_;
    QHash<QByteArray, int> byName_;  // upper-case names
    QVector<Noted> rows_;            // in the order first written
    QHash<std::pair<int, qint64>, int> index_;
    bool on_ = false;
    bool flushing_ = false;
    sqlite3* hooked_ = nullptr;
};

}  // namespace ado::detail
