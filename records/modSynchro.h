#pragma once
// The change log: one row per added, changed or deleted record, and the
// versions the replica exchange decides by (docs/exchange.md).
//
// Every path that adds, changes or deletes a user record calls LogChange with
// action 1 (added), 2 (changed) or 3 (deleted), as soon as the key is known,
// naming for a change the columns it writes. Standard data and tips are not
// logged.
//
// Beside the log row, each record keeps versions (SYNCHRO_FIELD): of the
// record whole (its addition, or a change that names no columns), of each
// column changed since, or of its deletion. Versions are UTC with
// milliseconds ("2026-05-01 14:03:07.250"), so their text order is their
// time order on machines in any time zone.

#include "platform/ado/ado.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

namespace modSynchro {

enum Action : short { Added = 1, Changed = 2, Deleted = 3 };

// Appends a log row for actions 1 and 3; for 2 only when the log has no row
// yet for that table and key; any other action writes nothing. A change
// names the columns it wrote (their versions move on); one that names none
// changes the record whole. Failures are thrown (ado::Error) to the caller.
void LogChange(const QString& table, qint64 key, short action, const QStringList& columns = {});
// The same for many records of one table, changed at one moment (an
// import, a merge): part of the caller's transaction, or in one of its own.
void LogChanges(const QString& table, const QList<qint64>& keys, short action, const QStringList& columns = {});
// The same on a connection of its own (a merge's).
void LogChanges(ado::Connection& conn, const QString& table, const QList<qint64>& keys, short action,
                const QStringList& columns = {});

// A record both copies may make (the wedding, what the wizards make of
// standard entries under keys every copy shares, a lookup entry of one
// text) is logged as added with versions of the columns its maker set on
// purpose only (a box typed, ticked or chosen; a value derived from what
// the user gave): what it left as offered carries none, so the other
// copy's work on that record stays, column by column.
void LogShared(const QString& table, qint64 key, const QStringList& columns);
void LogShared(ado::Connection& conn, const QString& table, const QList<qint64>& keys, const QStringList& columns);

// A record added under a key the caller chose: one of the template's range
// (editing::sharedKey) is one every copy may make, logged by LogShared;
// any other is logged as added whole.
void LogAdded(const QString& table, qint64 key, const QStringList& onPurpose);

// The version of the record whole of what no copy changed on purpose.
inline constexpr const char* kNoVersion = "1900-01-01 00:00:00.000";

// A lookup entry that every copy adding the same text adds as one record:
// gives the new entry the origin of its text, unless this copy holds that
// origin already (then its first log row draws one). Before logging it;
// true when it took the text's origin (then LogShared).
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
