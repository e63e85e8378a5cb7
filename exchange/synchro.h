#pragma once
// Exchanging changes with a second copy of the working database through a
// replica file. docs/exchange.md is the model: what identifies a copy, a
// record and a change, what a replica carries and how a merge decides.
//
// A replica is an SQLite file of our own making: its header marks it
// (application_id kReplicaMark) and carries the sender's number
// (user_version). It holds tables of its own (exchange/synchro_tables.h)
// and one table for each kind of record it carries. Replicas of earlier
// builds (kEarlierReplicaMark) carry records whole and are merged whole;
// those without versions are refused.

#include "platform/ado/ado.h"

#include <QList>
#include <QPair>

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace synchro {

constexpr int kReplicaMark = 0x4E515632;         // "NQV2"
constexpr int kEarlierReplicaMark = 0x4E515652;  // "NQVR"

inline const char* kStagingFile = "/data/synchro.qvd";
inline const char* kOldStagingFile = "/data/OLD_synchro.qvd";
inline const char* kBeforeMergeFile = "/data/PRE_synchro.qvd";

// A refused or failed operation; the text is meant for the user.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

// Progress as the window shows it: a text and a per-cent value. It returns
// false to cancel (a merge then leaves the wedding as it was).
using Progress = std::function<bool(const QString& text, int percent)>;

// A question a merge asks the user once ("Yes" is true).
using Question = std::function<bool(const QString& text)>;

// Tables whose records travel: the record tables and the lookup lists, a
// record before the records that hang on it.
const QStringList& travellingTables();

// Packs what this copy changed since the partner last merged its changes
// into the staging replica in the user's data folder; a staging replica
// left from before is kept as the old one first. Returns the number of
// records and deletions packed.
int Prepare(ado::Connection& conn, const Progress& progress = {});

// The chosen name with ".qvd" appended unless it already ends so.
QString replicaName(const QString& chosen);

// Moves the staging replica to the chosen name (".qvd" appended when
// missing) and returns the name used; "" when the choice is empty. Refuses
// the working database and the template.
QString SaveReplica(ado::Connection& conn, const QString& chosen);

// What a merge did; every count is of what happened here.
struct Merged {
    int received = 0;      // records and deletions the replica carries
    int added = 0;         // records added here
    int changed = 0;       // records here that took a column or more
    int deleted = 0;       // records deleted here (with what hung on them)
    int bothChanged = 0;   // values both copies changed since they last had each other's: the later kept
    QStringList replacedHere;  // the records whose values typed here gave way to the other copy's later ones
    QList<QPair<QString, qint64>> replacedKeys;  // ... by table and key here
    int deletedHere = 0;   // received changes of records this copy deleted
    int goneWithParent = 0;  // received records that hang on a record deleted here
    int unplaced = 0;      // received records that name a record neither copy has
    int invitesUndone = 0;  // second invitations of one person to one event undone
    int seatsClashing = 0;  // seats undone as two copies seated one guest twice or two guests on one seat
    int seatsUninvited = 0; // seats undone as their guest is no longer invited to the event
    int resent = 0;         // records and deletions the other copy lost by going back, sent with the next replica
    bool partnerWentBack = false;  // the other copy's file was put back to an older one
    bool fromLeftLine = false;     // the replica came from a line the other copy's file has since left
    bool lateOrWentBack = false;   // it came late, or the other copy's file went back (not yet known which)
    QString partnerMoved;          // where the other copy is now, when the user said it moved
    int renumberedTo = 0;  // this copy's new number, when it shared the other's
    bool earlierBuild = false;  // a replica of an earlier build, merged whole
    qint64 clockAhead = 0;      // seconds the other computer's clock was ahead of this one's, when far ahead
    QString notKept;            // why the copy from before the merge was not kept, and where
    bool passedOver = false;    // merged here before: nothing done
    QString written;            // the error the disk reported as the merge was written, which went through
};

// The computer replicas are prepared on (its host name); tests may name one.
QString thisComputer();
void setComputer(const QString& name);

// Merges a received replica into the database on conn, whole or not at all,
// after keeping a copy of the database. A replica that does not fit or
// comes from a third copy of the wedding is refused before anything
// changes; `ask` is asked where only the user can tell (nothing asked:
// refused). The merge refuses while a window holds records open for
// editing (records/holds.h).
Merged Synchronize(ado::Connection& conn, const QString& replicaPath, const Progress& progress = {},
                   const Question& ask = {});

// At start-up: a copy of the wedding left as data/PRE_synchro.qvd.next by a
// program that ended between a merge's commit and its keeping takes the
// place of the copy kept before, when it is the wedding as it was before a
// merge the working file holds; one of a merge that never went through is
// removed.
void settleBeforeMergeCopy(ado::Connection& conn);

// The text shown after "Synchronization complete." ("" when there is
// nothing to say beyond it).
QString mergeSummary(const Merged& m);

// The files of earlier builds, inside the upgrade's transaction (handed to
// records/upgrade.h at start-up):
// versions kept by column, from the record versions or the log of the file;
void versionsOfEarlierFile(ado::Connection& conn);
// - the marks an earlier build drew for records taken from the other copy dropped;
void marksOfEarlierBuild(ado::Connection& conn);
// - every record told by its origin, the template's range by its key.
void originsOfEarlierFile(ado::Connection& conn, const std::function<void(int percent)>& progress = {});
// - the lines the partner left, known by their first marks, kept as marks.
void linesOfEarlierFile(ado::Connection& conn);

}  // namespace synchro
