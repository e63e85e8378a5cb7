#pragma once
// The rules of docs/exchange.md that decide what a merge keeps, each in one
// place, in C++ and as the SQL text the exchange's statements compare with.
// The SQL builders take column names or expressions and parameters ("?2")
// and give a condition, a value or an ordering to write into a statement.

#include "platform/ado/ado.h"

#include <QString>
#include <QtGlobal>

namespace exchange {

// "A version is the moment of a change (UTC, milliseconds) and the number of
// the copy that made it": the moment as "yyyy-MM-dd HH:mm:ss.zzz".
struct Version {
    QString stamp;
    qint64 copy = 0;
};

// "The later moment wins, then the higher number."
inline bool newer(const Version& a, const Version& than)
{
    return a.stamp != than.stamp ? a.stamp > than.stamp : a.copy > than.copy;
}
inline bool same(const Version& a, const Version& b) { return a.stamp == b.stamp && a.copy == b.copy; }
QString newerSql(const QString& stamp, const QString& copy, const QString& thanStamp, const QString& thanCopy);
QString sameSql(const QString& stamp, const QString& copy, const QString& otherStamp, const QString& otherCopy);
// The ORDER BY terms that put the newest version first.
QString newestFirstSql(const QString& stamp, const QString& copy);

// "A record of the template's key range has its key as its origin."
inline bool isOwnOrigin(qint64 key) { return key >= 1 && key < ado::Connection::kKeyRange; }
QString isOwnOriginSql(const QString& key);
// The origin of a record: its key in the template's range, else `otherwise`
// (a record first logged draws a random one).
QString originOfSql(const QString& key, const QString& otherwise = QStringLiteral("random()"));

// "Deleted here": this copy holds the version of the record's deletion
// (main.SYNCHRO_FIELD), a version of the record whole.
QString deletedHereSql(const QString& table, const QString& key);
// The statement that holds a deletion's version: INSERT ... SELECT of one
// row, to which a FROM may be added. `epochs` are the values of FIELD_SEQ and
// FIELD_FROMSEQ, the change's epoch here or its maker's.
QString deletionSql(const QString& table, const QString& key, const QString& stamp, const QString& copy,
                    const QString& epochs);

}  // namespace exchange
