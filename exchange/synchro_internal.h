#pragma once
// What the phases of the exchange share (docs/exchange.md): the replica
// attached to the working connection, its tables and columns, file copies,
// progress, and what an inspected replica holds. Private to
// exchange/synchro*.cpp; exchange/synchro.h is the exchange's interface.

#include "exchange/synchro.h"
#include "exchange/synchro_tables.h"
#include "records/exchange_rules.h"
#include "records/modSynchro.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <sqlite3.h>

#include <filesystem>
#include <optional>

namespace synchro::detail {

using ado::Statement;

inline QString quoted(const QString& ident)
{
    QString s = ident;
    s.replace('"', "\"\"");
    return '"' + s + '"';
}

inline QString native(const QString& path) { return QDir::toNativeSeparators(path); }

inline std::filesystem::path fsPath(const QString& p)
{
    return std::filesystem::path(QFile::encodeName(p).toStdString());
}

// The name under which a replica is attached to the working connection.
inline const QString kRep = QStringLiteral("nuptaro_replica");
inline QString rep(const QString& table) { return QString("%1.%2").arg(kRep, quoted(table)); }
inline QString mainTable(const QString& table) { return "main." + quoted(table); }

// The version a record gets that has none of its whole.
inline const QString kNoVersion = QString::fromLatin1(modSynchro::kNoVersion);

struct Column {
    QString name;
    QString type;
    bool notNull = false;
};

QVector<Column> columnsOf(sqlite3* db, const QString& schema, const QString& table);
bool sameColumns(const QVector<Column>& a, const QVector<Column>& b);
QStringList namesOf(const QVector<Column>& cols);
QSet<QString> tablesOf(sqlite3* db, const QString& schema);
// Runs one statement; returns the rows it changed.
int exec(sqlite3* db, const QString& sql);
// The same with values bound to ?1, ?2 ... in order.
template <typename... Values>
int exec(sqlite3* db, const QString& sql, const Values&... values)
{
    Statement s(db, sql);
    int index = 0;
    (s.bind(++index, values), ...);
    s.run();
    return s.changes();
}
QVector<qint64> numbersIn(sqlite3* db, const QString& sql);

// A replica attached to the working connection for one operation; the
// attachment needs the connection outside any transaction, and is undone
// (rolling back what is unfinished) when the operation ends either way.
class Attached {
public:
    // A replica received is attached only to be read, so a merge's commit
    // is that of the working file alone.
    enum class Mode { Write, Read };
    Attached(ado::Connection& conn, const QString& path, Mode mode = Mode::Write);
    ~Attached() { detach(); }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;
    void detach();

private:
    sqlite3* db_;
    bool attached_ = false;
    qint64 cache_ = 0;
};

// The table of a replica that holds the digest of all the others.
inline const char* kDigestTable = "Digest";
// The digest of what the attached replica holds: every table but the
// digest's, by name, its columns and rows as stored.
QByteArray contentDigest(sqlite3* db, const Progress& progress);

bool sameFile(const QString& a, const QString& b);
void copyThroughTemp(const QString& from, const QString& to);
class Reporter;
// A copy of the working database as it is, told piece by piece.
void backupDatabase(sqlite3* source, const QString& to, Reporter& report);

// Cancel pressed while a merge or a replica was being made.
struct Cancelled {};

// Progress as the window shows it: each step, and while a statement runs,
// the last step again every few thousand rows it reads or writes, so the
// window paints and Cancel is heard at once. Cancel interrupts the
// statement (it fails with SQLITE_INTERRUPT); cancelled() then tells why.
class Reporter {
public:
    explicit Reporter(const Progress& p) : p_(p) {}
    ~Reporter() { stopTicking(); }
    Reporter(const Reporter&) = delete;
    Reporter& operator=(const Reporter&) = delete;
    // Passes a step on only when its text or per cent differ from the last;
    // throws Cancelled when the user cancelled.
    void operator()(const QString& text, int percent)
    {
        if (cancelled_)
            throw Cancelled();
        if (!p_ || (text == text_ && percent == percent_))
            return;
        text_ = text;
        percent_ = percent;
        if (!p_(text, percent)) {
            cancelled_ = true;
            throw Cancelled();
        }
    }
    // While statements run on the connection, until stopTicking.
    void tickOn(sqlite3* db);
    void stopTicking();
    // Between steps of a loop of our own (a file copied piece by piece);
    // false when the user cancelled.
    bool tick();
    bool cancelled() const { return cancelled_; }

private:
    static int onStatement(void* self);
    const Progress& p_;
    QString text_;
    int percent_ = 0;
    bool cancelled_ = false;
    sqlite3* db_ = nullptr;
};

inline int percentOf(qint64 i, qint64 n) { return n > 0 ? int(i * 100 / n) : 0; }

// The place a replica was prepared at.
struct Place {
    QString computer;
    QString folder;
    bool operator==(const Place& o) const { return computer == o.computer && folder == o.folder; }
    QString said() const;  // "the computer X (folder F)"
};
Place thisPlace();

// A line of replicas: marks in order, with their epochs.
struct Line {
    QVector<qint64> marks;
    QVector<qint64> epochs;
    QString last;  // when the last replica was prepared ("" when not known)
    qsizetype size() const { return marks.size(); }
    bool isEmpty() const { return marks.isEmpty(); }
    // How many first marks the two share.
    qsizetype common(const Line& o) const;
    bool startsWith(const Line& head) const { return common(head) == head.size(); }
    qint64 epochAt(qsizetype i) const { return i > 0 && i <= epochs.size() ? epochs[i - 1] : 0; }
};

// How a replica's line stands to what this copy knows of the partner's
// (Identify, docs/exchange.md).
enum class LineTaken {
    NewPartner,  // the first replica of a partner
    GoingOn,     // the line the partner goes on with, further on
    Switched,    // a line the partner goes on with now, parting from the one it went on with
    Late,        // a line the partner left, or one not yet known to be newer
    Known,       // every mark of it known: merged before, or came late
};

// What an inspected replica holds (Inspect), and what identifying its
// sender decided (Identify).
struct Plan {
    bool earlierBuild = false;  // whole records, without lines
    int sender = 0;
    QSet<qint64> senderNumbers; // its number and those it had before
    Line line;                  // the sender's
    Place place;
    Line seenOfUs;              // this copy's line as the sender merged it whole
    Line knownOfUs;             // ... and as far as the sender took records of it
    Place partnerPlace;         // where the sender's partner was, as it last heard
    QSet<qint64> refusedOfUs;   // marks of this copy's file the sender refused
    std::optional<qint64> base; // the sender's mark the replica's changes follow; none: all of them
    QStringList tables;         // carried, a record before what hangs on it
    QHash<QString, QVector<Column>> columns;
    QString origins;            // the table of origins to read: (ORIGIN_TABLE, ORIGIN_RECORDID, ORIGIN_MARK)
    QString versions;           // the table of versions to read
    qint64 received = 0;        // records and deletions carried

    // Identify:
    LineTaken taken = LineTaken::Known;
    qsizetype shared = 0;       // first marks the line shares with the one the partner goes on with
    bool whole = false;         // carries all the sender did since what this copy held of it
    bool moved = false;         // the user said the partner moved to another place
    qint64 owedMark = 0;        // the first mark of a line the partner left, whose records go back to it
    Place owedPlace;
    // A change this copy made, taken back after its file went back, is its
    // own again: it goes out with the next replica (see takenRow).
    QString ourNumbers;         // this copy's numbers, as a JSON array
    qint64 epoch = 0;           // this copy's present epoch
    qint64 mergedThere = 0;     // this copy's epoch the sender merged whole
    qint64 mergedHere = 0;      // the sender's epoch this copy merged whole
    bool believed = true;       // what it says it merged of this copy (when current)
    // The sender's present line: what it says of this copy is believed
    // where it is known to be newer than any replica this copy took before.
    bool current() const
    {
        return believed &&
               (taken == LineTaken::NewPartner || taken == LineTaken::GoingOn || taken == LineTaken::Switched);
    }
};

// What a read of a replica that failed says: not a replica, damaged, in
// use or unreadable, as the error was.
Failure unreadableReplica(const QString& path, const ado::Error& e);

// The phases of a merge, in their order (docs/exchange.md).
Plan inspect(ado::Connection& conn, const QString& replicaPath);
void identify(ado::Connection& conn, Plan& p, const Question& ask);
void mapOrigins(ado::Connection& conn, const Plan& p);
void takeDeletions(ado::Connection& conn, const Plan& p, Merged& m, QStringList& pictures, Reporter& report);
// Returns the tables of which the replica carries records this copy holds.
QSet<QString> addNewRecords(ado::Connection& conn, const Plan& p, Merged& m, Reporter& report);
void takeColumns(ado::Connection& conn, const Plan& p, const QSet<QString>& held, Merged& m, Reporter& report);
// A record as the closing message names it ("the party \"Zed\"").
QString recordNamed(ado::Connection& conn, const QString& table, qint64 key);
// Undoes, inside the merge's transaction, the invitations and seats that
// break the rules of inviting and seating once both copies' rows are
// together, and logs them as deleted; counts them into m.
void keepSeatingRules(ado::Connection& conn, Merged& m);
void remember(ado::Connection& conn, const Plan& p, Merged& m);
// Whether this copy merged the replica before (by its last mark).
bool mergedBefore(ado::Connection& conn, const Plan& p);
// After a commit reported failed: whether the file holds the merge (none: it
// cannot be read).
std::optional<bool> wentThrough(ado::Connection& conn, const Plan& p);
void dropMergeTables(sqlite3* db);

// What the closing message says of the seating rules, "" when nothing was undone.
QString undoneSummary(const Merged& m);

// Whether this copy owes the partner what it took of lines the partner's
// file left: every change taken from it then goes with the next replica.
bool owesPartner(ado::Connection& conn);
// The numbers of this copy: its present one and those it had before.
QSet<qint64> ourNumbers(ado::Connection& conn);
}  // namespace synchro::detail
