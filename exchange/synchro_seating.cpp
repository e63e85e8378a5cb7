#include "exchange/synchro_internal.h"

#include "records/modSynchro.h"

#include <QSet>

#include <utility>

namespace synchro::detail {

// Each copy invites and seats by the program's rules, but two copies do so
// apart: once merged, one person may hold two invitations to an event, two
// seats at it, two people one seat position, or someone a seat at an event
// the other copy uninvited him from. The merge then undoes rows until the
// rules hold again: one invitation per person and event, seats only for
// people invited to the table's event, one seat per person and event, one
// person per seat position. Of rows that clash the newest keeps its place
// (by the version both copies hold of each: the time and the copy of its
// latest change), so both copies undo the same rows, whichever merges
// first. What is undone is logged as deleted: the deletion goes to the
// other copy with the next replica, and no older replica brings the row
// back.

namespace {

// The latest version of a record (alias id of its key) of the table, and its
// origin, as both copies hold them alike: what orders records that clash,
// newest first. Records without one come last.
QString versionColumns(const QString& table, const QString& id)
{
    return QString("(SELECT FIELD_STAMP FROM main.SYNCHRO_FIELD f WHERE f.FIELD_TABLE = '%1' AND f.FIELD_RECORDID = %2 "
                   "ORDER BY %3 LIMIT 1) AS stamp, (SELECT FIELD_COPY FROM main.SYNCHRO_FIELD f WHERE f.FIELD_TABLE = "
                   "'%1' AND f.FIELD_RECORDID = %2 ORDER BY %3 LIMIT 1) AS copy, (SELECT ORIGIN_MARK FROM "
                   "main.SYNCHRO_ORIGIN o WHERE o.ORIGIN_TABLE = '%1' AND o.ORIGIN_RECORDID = %2) AS origin")
        .arg(table, id, exchange::newestFirstSql("FIELD_STAMP", "FIELD_COPY"));
}

// Rows that clash, the newest first; of two of one version, the higher origin.
QString newestFirst() { return exchange::newestFirstSql("stamp", "copy") + ", origin DESC"; }

// Deletes the rows, a change of this copy's that the partner takes as any
// other; returns how many.
int undo(ado::Connection& conn, const QString& table, const QString& key, const QVector<qint64>& ids)
{
    if (ids.isEmpty())
        return 0;
    const QString list = ado::jsonKeys(ids);
    const modSynchro::Versioned ours(conn);
    sqlite3* db = conn.handle();
    Statement gone(db, QString("DELETE FROM main.%1 WHERE %2 IN (SELECT value FROM json_each(?1))").arg(table, key));
    gone.bind(1, list);
    gone.run();
    return int(ids.size());
}

}  // namespace

void keepSeatingRules(ado::Connection& conn, Merged& m)
{
    sqlite3* db = conn.handle();
    // Only what the merge brought can break a rule: the invitations and
    // seats received, the seats at tables received, and those of people
    // whose invitation it deleted (temp.merge_uninvited).
    const QString received = "SELECT lid FROM temp.merge_map WHERE t = '%1' AND lid IS NOT NULL";

    // Of the invitations of one person to one event, the one answered (an
    // RSVP or a meal chosen) stays, else the newest.
    {
        Statement s(db, QString("SELECT i.INVITE_ID, i.EVENT_ID, i.SUBGUEST_ID, %1 FROM main.INVITE i WHERE "
                                "(i.EVENT_ID, i.SUBGUEST_ID) IN (SELECT x.EVENT_ID, x.SUBGUEST_ID FROM main.INVITE x "
                                "WHERE x.INVITE_ID IN (%2) AND (SELECT count(*) FROM main.INVITE y WHERE y.EVENT_ID = "
                                "x.EVENT_ID AND y.SUBGUEST_ID = x.SUBGUEST_ID) > 1) ORDER BY "
                                "(coalesce(i.INVITE_RSVP_TEXT, '') <> '' OR coalesce(i.EVENT_FOOD, '') <> '') DESC, %3")
                            .arg(versionColumns("INVITE", "i.INVITE_ID"), received.arg("INVITE"), newestFirst()));
        QSet<std::pair<qint64, qint64>> kept;  // (event, person)
        QVector<qint64> second;
        while (s.step()) {
            const std::pair<qint64, qint64> invitation{s.integer(1), s.integer(2)};
            if (kept.contains(invitation))
                second << s.integer(0);
            else
                kept.insert(invitation);
        }
        m.invitesUndone = undo(conn, "INVITE", "INVITE_ID", second);
    }

    // The seats to look at, and those that share a person or a table with
    // them; of those only seats that break a rule, or share a person or a
    // place with another seat, are read: the others keep their places.
    exec(db, "DROP TABLE IF EXISTS temp.merge_seats");
    exec(db, QString("CREATE TEMP TABLE merge_seats AS SELECT lid AS id FROM temp.merge_map WHERE t = 'SEATING' AND lid "
                     "IS NOT NULL UNION SELECT s.SEATING_ID FROM main.SEATING s WHERE s.TABLE_ID IN (%1) UNION SELECT "
                     "s.SEATING_ID FROM temp.merge_uninvited u JOIN main.SEATING s ON s.SUBGUEST_ID = u.who")
                 .arg(received.arg("TABLES")));
    exec(db, "INSERT INTO temp.merge_seats SELECT s.SEATING_ID FROM main.SEATING s WHERE s.SUBGUEST_ID IN (SELECT "
             "x.SUBGUEST_ID FROM main.SEATING x WHERE x.SEATING_ID IN (SELECT id FROM temp.merge_seats)) UNION SELECT "
             "s.SEATING_ID FROM main.SEATING s WHERE s.TABLE_ID IN (SELECT x.TABLE_ID FROM main.SEATING x WHERE "
             "x.SEATING_ID IN (SELECT id FROM temp.merge_seats))");
    Statement s(db, QString("WITH seats AS MATERIALIZED (SELECT s.SEATING_ID AS id, s.SUBGUEST_ID AS who, "
                            "  s.TABLE_ID AS tbl, s.SEATING_POS AS pos, t.EVENT_ID AS ev, EXISTS (SELECT 1 FROM "
                            "  main.INVITE i WHERE i.EVENT_ID = t.EVENT_ID AND i.SUBGUEST_ID = s.SUBGUEST_ID) AS invited "
                            "  FROM main.SEATING s LEFT JOIN main.TABLES t ON t.TABLE_ID = s.TABLE_ID WHERE "
                            "  s.SEATING_ID IN (SELECT id FROM temp.merge_seats)), "
                            "twice AS (SELECT who, ev FROM seats WHERE invited GROUP BY who, ev HAVING count(*) > 1), "
                            "shared AS (SELECT tbl, pos FROM seats WHERE invited AND pos >= 0 GROUP BY tbl, pos "
                            "  HAVING count(*) > 1) "
                            "SELECT id, who, ev, tbl, coalesce(pos, -1), invited, %1 FROM seats "
                            "WHERE NOT invited OR (who, ev) IN twice OR (pos >= 0 AND (tbl, pos) IN shared) "
                            "ORDER BY %2")
                        .arg(versionColumns("SEATING", "id"), newestFirst()));
    QSet<std::pair<qint64, qint64>> seatedAt, taken;  // (person, event), (table, position)
    QVector<qint64> clashing, uninvited;
    while (s.step()) {
        const std::pair<qint64, qint64> person{s.integer(1), s.integer(2)}, place{s.integer(3), s.integer(4)};
        if (s.integer(5) == 0) {
            uninvited << s.integer(0);
            continue;
        }
        if (seatedAt.contains(person) || (place.second >= 0 && taken.contains(place))) {
            clashing << s.integer(0);
            continue;
        }
        seatedAt.insert(person);
        if (place.second >= 0)
            taken.insert(place);
    }
    s.reset();
    exec(db, "DROP TABLE temp.merge_seats");
    m.seatsUninvited = undo(conn, "SEATING", "SEATING_ID", uninvited);
    m.seatsClashing = undo(conn, "SEATING", "SEATING_ID", clashing);
}

QString undoneSummary(const Merged& m)
{
    QStringList out;
    if (m.invitesUndone == 1)
        out << "1 invitation of a guest to an event that both copies had made was undone: of the two, the one with "
               "an answer, or else the newer, was kept.";
    else if (m.invitesUndone > 1)
        out << QString("%1 invitations of guests to events that both copies had made were undone: of each two, the "
                       "one with an answer, or else the newer, was kept.")
                   .arg(m.invitesUndone);
    if (m.seatsClashing == 1)
        out << "1 seat was undone to keep one seat for each invited guest at an event and one guest on each seat: the "
               "newer seating was kept, and the guest who lost it is back among the unseated.";
    else if (m.seatsClashing > 1)
        out << QString("%1 seats were undone to keep one seat for each invited guest at an event and one guest on each "
                       "seat: the newer seating was kept, and the guests who lost theirs are back among the unseated.")
                   .arg(m.seatsClashing);
    if (m.seatsUninvited == 1)
        out << "1 seat was undone as its guest is no longer invited to the event.";
    else if (m.seatsUninvited > 1)
        out << QString("%1 seats were undone as their guests are no longer invited to the event.").arg(m.seatsUninvited);
    return out.join("  ");
}

}  // namespace synchro::detail
