#pragma once
// The change log: one row per added, changed or deleted record, and the
// versions the replica exchange decides by (docs/exchange.md).
//
// Nothing calls it to log: once logWrites is installed on the wedding's
// connection, every write there to a travelling table, whatever makes it
// (a window's save, a grid cell, a wizard, an import, a cascade), is logged
// as its transaction commits, inside it: a record added (1), changed (2,
// with the columns whose stored value changed) or deleted (3). A value
// written again as it was is no change.
//
// Beside the log row, each record keeps versions (SYNCHRO_FIELD): of the
// record whole (its addition), of each column changed since, or of its
// deletion. Versions are UTC with milliseconds ("2026-05-01
// 14:03:07.250"), so their text order is their time order on machines in
// any time zone.

#include "platform/ado/ado.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

namespace modSynchro {

enum Action : short { Added = 1, Changed = 2, Deleted = 3 };

// Tables whose records travel: the record tables and the lookup lists, a
// record before the records that hang on it.
const QStringList& travellingTables();

// From now on, every write on the connection to a travelling table is
// logged and versioned as its transaction commits.
void logWrites(ado::Connection& conn);

// Writes that are no change of this copy's, for as long as one lives: a
// merge takes the versions it receives, an upgrade moves what is there.
class Unversioned : public ado::Connection::Watching {
public:
    explicit Unversioned(ado::Connection& conn) : Watching(conn, false) {}
};
// Inside an Unversioned scope, writes that are this copy's own again (the
// seating rules a merge keeps).
class Versioned : public ado::Connection::Watching {
public:
    explicit Versioned(ado::Connection& conn) : Watching(conn, true) {}
};

// A record both copies may make (the wedding, what the wizards make of
// standard entries under keys every copy shares, a lookup entry of one
// text) is logged as added with versions of the columns its maker set on
// purpose only (a box typed, ticked or chosen; a value derived from what
// the user gave): what it left as offered carries none, so the other
// copy's work on that record stays, column by column. Said inside the
// transaction that adds the record; a key of the template's range is such
// a record whether said or not, one of another range only after
// shareOrigin.
void madeOnPurpose(const QString& table, qint64 key, const QStringList& columns);

// The version of the record whole of what no copy changed on purpose.
inline constexpr const char* kNoVersion = "1900-01-01 00:00:00.000";

// A lookup entry that every copy adding the same text adds as one record:
// gives the new entry the origin of its text, unless this copy holds that
// origin already (then its first log row draws one). Inside the
// transaction that adds it; true when it took the text's origin (then it
// is a record both copies may make).
bool shareOrigin(const QString& table, qint64 key, const QString& text);

// The version text of a moment, and of the present one.
QString versionOf(const QDateTime& moment);
QString presentVersion();

// The epoch of a change this copy makes now: one more than its latest
// replica's.
qint64 currentEpoch();
qint64 currentEpoch(ado::Connection& conn);

// Where the present moment comes from; tests set a clock of their own, an
// empty function puts the system clock back.
void setClock(std::function<QDateTime()> clock);

}  // namespace modSynchro
