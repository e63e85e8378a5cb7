// Identify: which copy a replica comes from, and how its line stands to
// the partner's as this copy knows it (docs/exchange.md, Copies and
// Merging 2). Lines are told apart and put in order by their marks alone,
// never by a clock. Nothing here changes the wedding; a refusal the user
// decided is remembered.

#include "exchange/synchro_internal.h"

#include "records/modQVDatabase.h"

#include <QHash>

namespace synchro::detail {

namespace {

QString twoCopiesOnly() { return QStringLiteral("A wedding is kept in step between two copies only.  Nothing was changed."); }

// The same, where the refusal is remembered.
QString refusedForGood()
{
    return QStringLiteral("A wedding is kept in step between two copies only: this replica was not merged, and every "
                          "later one of that copy will be refused.");
}

// The line the partner goes on with, as far as this copy took records of it.
struct Partner {
    Line line;
    QVector<bool> whole;   // this copy holds all the partner did up to that mark
    QVector<Place> places; // where the replica that brought each mark was prepared
    qint64 takenAt = 0;    // this copy's epoch when its last mark came
    Place place() const { return places.isEmpty() ? Place() : places.last(); }
    // How many first marks this copy holds whole.
    qsizetype wholeMarks() const
    {
        qsizetype k = 0;
        while (k < whole.size() && whole[k])
            ++k;
        return k;
    }
};

Partner partnerOf(sqlite3* db)
{
    Partner p;
    Statement s(db, "SELECT REPLICA_MARK, REPLICA_SEQ, REPLICA_COMPUTER, REPLICA_FOLDER, REPLICA_STAMP, REPLICA_WHOLE, "
                    "REPLICA_TAKENAT FROM main.SYNCHRO_PARTNER_REPLICA ORDER BY rowid");
    while (s.step()) {
        p.line.marks << s.integer(0);
        p.line.epochs << s.integer(1);
        p.places << Place{s.text(2), s.text(3)};
        p.line.last = s.text(4);
        p.whole << (s.integer(5) != 0);
        p.takenAt = s.integer(6);
    }
    return p;
}

// The marks of lines the partner left, with where each came from.
QHash<qint64, Place> leftMarks(sqlite3* db)
{
    QHash<qint64, Place> out;
    Statement s(db, "SELECT LEFT_MARK, LEFT_COMPUTER, LEFT_FOLDER FROM main.SYNCHRO_PARTNER_LEFT");
    while (s.step())
        out.insert(s.integer(0), {s.text(1), s.text(2)});
    return out;
}

struct Refusals {
    QSet<qint64> marks;
    QList<Place> places;
};

Refusals refusals(sqlite3* db)
{
    Refusals out;
    Statement s(db, "SELECT BRANCH_MARK, BRANCH_COMPUTER, BRANCH_FOLDER FROM main.SYNCHRO_BRANCH WHERE BRANCH_KIND = 1");
    while (s.step()) {
        out.marks << s.integer(0);
        out.places << Place{s.text(1), s.text(2)};
    }
    return out;
}

// Remembers, outside the merge (which is refused), that the user refused
// the copy whose own first mark is `mark`.
void rememberRefusal(ado::Connection& conn, qint64 mark, const Place& place)
{
    ado::Transaction tx(conn);
    conn.Execute("INSERT OR REPLACE INTO main.SYNCHRO_BRANCH (BRANCH_MARK, BRANCH_KIND, BRANCH_COMPUTER, BRANCH_FOLDER) "
                 "VALUES (?, 1, ?, ?)",
                 {mark, place.computer, place.folder});
    tx.commit();
}

// The first mark of a line this copy knows of no line of the partner's,
// the first of the sender's own; 0 when it knows them all.
qint64 firstUnknown(const Line& line, const Line& partner, const QHash<qint64, Place>& left)
{
    for (qint64 mark : line.marks)
        if (!partner.marks.contains(mark) && !left.contains(mark))
            return mark;
    return 0;
}

[[noreturn]] void refuseThirdCopy(const Place& at, const Place& partner, bool remembered)
{
    throw Failure(QString("This replica comes from a third copy of the wedding, prepared on %1: this copy exchanges its "
                          "changes with the copy on %2.  %3")
                      .arg(at.said(), partner.said(), remembered ? refusedForGood() : twoCopiesOnly()));
}

}  // namespace

void identify(ado::Connection& conn, Plan& p, const Question& ask)
{
    sqlite3* db = conn.handle();
    const Line ours = [&] {
        Line l;
        Statement s(db, "SELECT REPLICA_MARK, REPLICA_SEQ FROM main.SYNCHRO_REPLICA ORDER BY REPLICA_SEQ");
        while (s.step()) {
            l.marks << s.integer(0);
            l.epochs << s.integer(1);
        }
        return l;
    }();
    // A line this copy's own begins with: one of its own replicas, or of
    // the file it was copied from before the copy was made.
    if (!p.line.isEmpty() && ours.startsWith(p.line))
        throw Failure("This replica was prepared by this copy of the database, or by the one it was copied from before "
                      "the copy was made, so it holds nothing new.  Please choose the replica received from the other "
                      "user.  Nothing was changed.");
    if (p.earlierBuild)
        return;  // a replica of an earlier build names no line to go by
    const Partner partner = partnerOf(db);
    const QHash<qint64, Place> left = leftMarks(db);
    const Refusals refused = refusals(db);

    // A third copy refused before, by a mark of its own.
    for (qint64 mark : p.line.marks)
        if (refused.marks.contains(mark))
            refuseThirdCopy(p.place, partner.place(), false);
    // The sender refused this copy's own line as a third copy's.
    for (qint64 mark : ours.marks)
        if (p.refusedOfUs.contains(mark))
            throw Failure("The other copy refused this copy's replicas as those of a third copy of the wedding: it "
                          "exchanges its changes with another copy of this wedding's file.  " +
                          twoCopiesOnly());

    // What the sender merged whole of this copy's line, and how far it
    // took records of it.
    p.mergedThere = ours.epochAt(ours.common(p.seenOfUs));
    const qsizetype knownOfUs = ours.common(p.knownOfUs);

    // The sender took changes from a copy whose line this copy's does not
    // begin with: from this copy's own partner (a third copy, then), or from
    // this copy before its file went back or moved, or from another copy.
    if (!p.knownOfUs.isEmpty() && knownOfUs == 0) {
        for (qint64 mark : p.knownOfUs.marks)
            if (partner.line.marks.contains(mark) && !ours.marks.contains(mark))
                throw Failure(QString("This replica comes from a copy of the wedding on %1 that exchanges its changes "
                                      "with another copy, on %2.  %3")
                                  .arg(p.place.said(), p.partnerPlace.said(), twoCopiesOnly()));
        if (!(p.partnerPlace == thisPlace())) {
            const QString question =
                QString("This replica comes from the copy of the wedding on %1, which last took changes from a copy on "
                        "%2, not from this one as it is now.\n\nWas this copy's file moved here from there, or put "
                        "back from a backup, so that it goes on exchanging with the copy on %1?  (No refuses this "
                        "replica and every later one of that copy.)")
                    .arg(p.place.said(), p.partnerPlace.said());
            if (!ask || !ask(question)) {
                const qint64 own = firstUnknown(p.line, partner.line, left);
                if (own != 0)
                    rememberRefusal(conn, own, p.place);
                throw Failure(QString("This replica comes from a copy of the wedding on %1 that exchanges its "
                                      "changes with another copy, on %2.  %3")
                                  .arg(p.place.said(), p.partnerPlace.said(),
                                       own != 0 ? refusedForGood() : twoCopiesOnly()));
            }
        }
    }

    if (partner.line.isEmpty()) {
        p.taken = LineTaken::NewPartner;
        p.whole = !p.base;
        return;
    }
    const qsizetype shared = partner.line.common(p.line);
    p.shared = shared;
    const qsizetype held = std::min(shared, partner.wholeMarks());
    p.mergedHere = partner.line.epochAt(held);
    // Whether the replica carries all the sender did since what this copy
    // holds whole of the marks it shares with `line`.
    const auto holds = [&](qsizetype upTo) {
        return !p.base || (p.line.marks.indexOf(*p.base) >= 0 && p.line.marks.indexOf(*p.base) < upTo);
    };
    if (shared == p.line.size()) {
        // A replica of the partner's line merged before, or one that came late.
        p.taken = LineTaken::Known;
        return;
    }
    if (shared == partner.line.size()) {
        // The line the partner goes on with, from wherever it is now; from
        // a place refused before only as its own line.
        if (!(p.place == partner.place()) && refused.places.contains(p.place))
            refuseThirdCopy(p.place, partner.place(), false);
        p.taken = LineTaken::GoingOn;
        p.whole = holds(held);
        return;
    }
    // The marks it begins with that this copy knows, on the line the
    // partner goes on with or on one it left.
    const qint64 own = firstUnknown(p.line, partner.line, left);
    const qsizetype known = own == 0 ? p.line.size() : p.line.marks.indexOf(own);
    p.owedMark = p.line.marks[shared];
    if (own == 0) {
        // Of a line the partner left, merged before or come late: what it
        // carries is taken, and goes back to the partner.
        p.taken = LineTaken::Known;
        p.owedPlace = p.place;
        return;
    }

    // A line parting from the partner's: its file went back to an older one,
    // or moved (and went back), or a replica prepared before that came late,
    // or a third copy goes on from a file copied. The line it goes on from
    // is the partner's, or one the partner left (by its latest mark of one).
    Place from = partner.place();
    for (qsizetype i = shared; i < known; ++i)
        from = left.value(p.line.marks[i]);
    // It is newer than the partner's line as this copy knows it when its
    // sender took a replica of this copy prepared after that line's last
    // mark came: no replica that came late can have.
    bool newer = knownOfUs > 0 && ours.epochAt(knownOfUs) >= partner.takenAt;
    p.owedPlace = from;
    // From another place than the line it goes on from, or newer than the
    // partner's line and from another place than that: the wedding moved
    // and went back, or a third copy goes on. Only the user can tell; a
    // place refused before is refused.
    if (!(p.place == from) || (newer && !(p.place == partner.place()))) {
        if (refused.places.contains(p.place))
            refuseThirdCopy(p.place, partner.place(), false);
        if (p.place == from)
            from = partner.place();
        const QString question =
            QString("This replica comes from the other copy of the wedding, prepared on %1.  Until now its replicas "
                    "came from %2, and this one does not carry all that those carried: the wedding was moved there "
                    "and put back from a backup, or this is a third copy of the wedding.\n\nShould this copy "
                    "exchange its changes with the copy on %1 from now on?  (Yes: the copy on %2 is no longer "
                    "used.  No: this replica and every later one of the copy on %1 are refused.)")
                .arg(p.place.said(), from.said());
        if (!ask || !ask(question)) {
            rememberRefusal(conn, own, p.place);
            refuseThirdCopy(p.place, partner.place(), true);
        }
        p.moved = true;
        // Taken for the partner's line at the user's word; what it says of
        // this copy is believed once a replica of it shows it newer.
        p.believed = newer;
        newer = true;
    }
    if (!newer) {
        // Prepared before the partner's present line, or after it from a
        // backup: either way its records are taken and go back to the
        // partner; its line is taken for the partner's once a replica of
        // it shows it newer.
        p.taken = LineTaken::Late;
        return;
    }
    p.taken = LineTaken::Switched;
    p.whole = holds(held);
}

}  // namespace synchro::detail
