// Identify: which copy a replica comes from, by its line (docs/exchange.md,
// Copies and Merging 2). Nothing here changes the wedding; a refusal the
// user decided is remembered.

#include "records/synchro_internal.h"

#include "records/modQVDatabase.h"

namespace synchro::detail {

namespace {

QString twoCopiesOnly() { return QStringLiteral("A wedding is kept in step between two copies only.  Nothing was changed."); }

struct Partner {
    Line line;     // as far as this copy merged it whole
    Place place;   // where its last replica merged came from
};

Partner partnerOf(sqlite3* db)
{
    Partner p;
    Statement s(db, "SELECT REPLICA_MARK, REPLICA_SEQ, REPLICA_COMPUTER, REPLICA_FOLDER, REPLICA_STAMP FROM "
                    "main.SYNCHRO_PARTNER_REPLICA ORDER BY rowid");
    while (s.step()) {
        p.line.marks << s.integer(0);
        p.line.seqs << s.integer(1);
        p.place = {s.text(2), s.text(3)};
        p.line.last = s.text(4);
    }
    return p;
}

// A branch this copy remembers, of which a mark of the line is the first.
struct Branch {
    int kind = -1;  // -1: none
    Place place;
};

Branch branchIn(sqlite3* db, const Line& line)
{
    Statement s(db, "SELECT BRANCH_KIND, BRANCH_COMPUTER, BRANCH_FOLDER FROM main.SYNCHRO_BRANCH WHERE BRANCH_MARK = ?");
    for (qint64 mark : line.marks) {
        s.bind(1, mark);
        if (s.step())
            return {int(s.integer(0)), {s.text(1), s.text(2)}};
        s.reset();
    }
    return {};
}

// Remembers, outside the merge (which is refused), that the user refused
// the branch that begins with `mark`.
void rememberRefusal(ado::Connection& conn, qint64 mark, const Place& place)
{
    ado::Transaction tx(conn);
    conn.Execute("INSERT OR IGNORE INTO main.SYNCHRO_BRANCH (BRANCH_MARK, BRANCH_KIND, BRANCH_COMPUTER, BRANCH_FOLDER) "
                 "VALUES (?, 1, ?, ?)",
                 {mark, place.computer, place.folder});
    tx.commit();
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
            l.seqs << s.integer(1);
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

    // A branch this copy refused, or left behind when the partner's file
    // went back or moved. From where the partner goes on, it is the
    // partner's file put back once more: that is told below.
    if (const Branch b = branchIn(db, p.line); b.kind >= 0 && !(p.place == partner.place)) {
        const QString now = partner.place.said();
        if (b.kind == 1)
            throw Failure(QString("This replica comes from a third copy of the wedding, prepared on %1, which was "
                                  "refused before: this copy exchanges its changes with the copy on %2.  %3")
                              .arg(p.place.said(), now, twoCopiesOnly()));
        throw Failure(QString("This replica comes from the other copy's file as it was before it moved or was put "
                              "back, prepared on %1, while that copy goes on from %2: two lines of changes of one "
                              "copy cannot both be merged.  Please ask the other user to prepare the replica on %2.  "
                              "Nothing was changed.")
                          .arg(p.place.said(), now));
    }
    // The sender refused this copy's own line as a third copy's.
    for (qint64 mark : ours.marks)
        if (p.refusedOfUs.contains(mark))
            throw Failure("The other copy refused this copy's replicas as those of a third copy of the wedding: it "
                          "exchanges its changes with another copy of this wedding's file.  " +
                          twoCopiesOnly());

    // What the sender merged whole of this copy's line.
    const qsizetype sharedOfUs = ours.common(p.seenOfUs);
    p.acked = ours.seqAt(sharedOfUs);
    // Whether the replica carries all the sender did since what this copy
    // holds of it.
    const auto holds = [&](const Line& held) {
        return !p.base || (held.marks.indexOf(*p.base) >= 0 && held.marks.indexOf(*p.base) < held.common(p.line));
    };

    // The sender took changes from a copy whose line this copy's does not
    // begin with: from this copy's own partner (a third copy, then), or from
    // this copy before its file went back or moved, or from another copy.
    if (!p.seenOfUs.isEmpty() && sharedOfUs == 0) {
        const QString third = QString("This replica comes from a copy of the wedding on %1 that exchanges its changes "
                                      "with another copy, on %2.  %3")
                                  .arg(p.place.said(), p.partnerPlace.said(), twoCopiesOnly());
        for (qint64 mark : p.seenOfUs.marks)
            if (partner.line.marks.contains(mark) && !ours.marks.contains(mark))
                throw Failure(third);
        if (!(p.partnerPlace == thisPlace())) {
            const QString question =
                QString("This replica comes from the copy of the wedding on %1, which last took changes from a copy on "
                        "%2, not from this one as it is now.\n\nWas this copy's file moved here from there, or put "
                        "back from a backup, so that it goes on exchanging with the copy on %1?  (No refuses this "
                        "replica and every later one of that copy.)")
                    .arg(p.place.said(), p.partnerPlace.said());
            if (!ask || !ask(question)) {
                const qsizetype first = partner.line.common(p.line);
                if (first < p.line.size())
                    rememberRefusal(conn, p.line.marks[first], p.place);
                throw Failure(third);
            }
        }
    }

    if (partner.line.isEmpty()) {
        p.newPartner = true;
        p.whole = !p.base;
        return;
    }
    const qsizetype shared = partner.line.common(p.line);
    p.heldOfSender = partner.line.seqAt(shared);
    if (shared == partner.line.size() || shared == p.line.size()) {
        // The partner's line going on, or an older replica of it.
        p.whole = shared == partner.line.size() && holds(partner.line);
        return;
    }
    // The partner's line parts here (at its start: a file put back to before
    // its first replica): its file went back to an older one (a backup put
    // back), or moved and went back, or it was copied and both go on. From
    // where the last replica came, the file there was put back.
    p.branchMark = partner.line.marks[shared];
    p.branchFrom = partner.line.seqAt(shared);
    p.branchPlace = partner.place;
    // A replica of the line the file left, prepared there before the one
    // merged last, came late: it is no line the partner goes on with.
    if (p.place == partner.place && !partner.line.last.isEmpty() && p.line.last < partner.line.last)
        throw Failure(QString("This replica was prepared on %1 before the replica merged last from there, on a line of "
                              "changes the other copy left when its file went back to an older one: it came too late "
                              "to be merged.  Nothing was changed.")
                          .arg(p.place.said()));
    if (!(p.place == partner.place)) {
        const QString question =
            QString("This replica comes from the other copy of the wedding, prepared on %1.  Until now its replicas "
                    "came from %2, and this one does not carry all that one sent: the wedding was moved, or its "
                    "file was put back from a backup, or this is a third copy of the wedding.\n\nIs the copy on %2 "
                    "no longer used, so that this copy exchanges its changes with the one on %1 from now on?  (No "
                    "refuses this replica and every later one of that copy.)")
                .arg(p.place.said(), partner.place.said());
        if (!ask || !ask(question)) {
            rememberRefusal(conn, p.line.marks[shared], p.place);
            throw Failure(QString("This replica comes from a third copy of the wedding, prepared on %1: this copy "
                                  "exchanges its changes with the copy on %2.  %3")
                              .arg(p.place.said(), partner.place.said(), twoCopiesOnly()));
        }
        p.moved = true;
    }
    p.wentBack = true;
    // What this copy held of the partner before the branch it takes.
    Line before = partner.line;
    before.marks.resize(shared);
    before.seqs.resize(shared);
    p.whole = holds(before) || !p.base;
}

}  // namespace synchro::detail
