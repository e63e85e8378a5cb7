// The exchange's rules in C++ and as SQL say the same at their edges, run
// by SQLite on a working database.

#include "support/fixture.h"

#include "records/exchange_rules.h"

#include <algorithm>

using testsupport::DbTest;

namespace {

// An empty subclass of DbTest, only to give these tests their own suite name; the helpers they
// call unqualified, such as db(), rows() and count(), come from DbTest.
class SynchroRules : public DbTest {};

// The same six pairs are checked three ways: by the C++ rules, by the SQL rules run in SQLite, and
// at the end as a sort order that the SQL ORDER BY must repeat.
TEST_F(SynchroRules, TheLaterMomentWinsThenTheHigherNumber)
{
    // Each case holds versions a and b and whether a counts as newer than b; whether they are the
    // same is derived at the check, not listed.
    const struct {
        exchange::Version a, b;
        bool newer;
    } cases[] = {
        {{"2026-05-01 14:03:07.250", 17}, {"2026-05-01 14:03:07.250", 42}, false},  // one moment: the number
        {{"2026-05-01 14:03:07.250", 42}, {"2026-05-01 14:03:07.250", 17}, true},
        {{"2026-05-01 14:03:07.250", 17}, {"2026-05-01 14:03:07.250", 17}, false},  // the very version
        {{"2026-05-01 14:03:07.251", 1}, {"2026-05-01 14:03:07.250", 42}, true},    // a millisecond beats any number
        {{"2026-05-01 14:03:07.249", 42}, {"2026-05-01 14:03:07.250", 1}, false},
        {{"1900-01-01 00:00:00.000", 42}, {"1900-01-01 00:00:00.000", 0}, true},
    };
    // One SELECT yields two columns, newer then same, with ?1 to ?4 bound to a.stamp, a.copy,
    // b.stamp and b.copy; rows() joins a row's columns with '|', so the first case expects "0|0".
    const QString sql = "SELECT " + exchange::newerSql("?1", "?2", "?3", "?4") + ", " +
                        exchange::sameSql("?1", "?2", "?3", "?4");
    QList<exchange::Version> all;
    for (const auto& c : cases) {
        // The pointer difference is the case's index in the array.
        SCOPED_TRACE(&c - cases);
        // The same version means both stamp and copy equal, so only the third case is the same.
        const bool same = c.a.stamp == c.b.stamp && c.a.copy == c.b.copy;
        EXPECT_EQ(exchange::newer(c.a, c.b), c.newer);
        EXPECT_EQ(exchange::same(c.a, c.b), same);
        // SQLite returns each comparison as 0 or 1, which is what int(c.newer) and int(same) give.
        EXPECT_EQ(rows(sql, {c.a.stamp, c.a.copy, c.b.stamp, c.b.copy}),
                  QStringList{QString("%1|%2").arg(int(c.newer)).arg(int(same))});
        // All twelve versions are kept for the ordering check, duplicates included, such as the
        // two that both read ...07.250 with copy 17.
        all << c.a << c.b;
    }
    // Newest first, as SQL orders them.
    db().Execute("CREATE TEMP TABLE versions (stamp TEXT, copy INTEGER)");
    // They are inserted in case order, so the order the query returns comes from newestFirstSql
    // alone.
    for (const exchange::Version& v : all)
        db().Execute("INSERT INTO temp.versions VALUES (?, ?)", {v.stamp, v.copy});
    // With newer as the less-than, std::sort puts the newest first; newer is false both ways only
    // for identical versions, so ties yield identical strings and the expected list does not
    // depend on how they fall.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return exchange::newer(a, b); });
    QStringList expected;
    for (const exchange::Version& v : all)
        expected << v.stamp + '|' + QString::number(v.copy);
    // The SQL order must match the C++ one, for example ...07.251|1 before ...07.250|42, because
    // the moment is compared before the copy number.
    EXPECT_EQ(rows("SELECT stamp, copy FROM temp.versions ORDER BY " + exchange::newestFirstSql("stamp", "copy")),
              expected);
}

TEST_F(SynchroRules, TheTemplatesRangeHasItsKeyAsItsOrigin)
{
    // The width of one key range; the cases expect keys 1 to range - 1 to be own origin.
    const qint64 range = ado::Connection::kKeyRange;
    // The edges: 0 and range fall just outside, 1 and range - 1 just inside, and a negative key
    // and a key in a later range are not own.
    const struct {
        qint64 key;
        bool own;
    } cases[] = {{0, false}, {1, true}, {range - 1, true}, {range, false}, {-1, false}, {17 * range + 1, false}};
    // The second argument of originOfSql is what it yields for a key that is not its own origin,
    // so key 1 gives "1|1" and key 0 gives "0|-7".
    const QString sql = "SELECT " + exchange::isOwnOriginSql("?1") + ", " + exchange::originOfSql("?1", "-7");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(exchange::isOwnOrigin(c.key), c.own);
        EXPECT_EQ(rows(sql, {c.key}), QStringList{QString("%1|%2").arg(int(c.own)).arg(c.own ? c.key : -7)});
    }
}

TEST_F(SynchroRules, ADeletionIsHeldByItsRecordAlone)
{
    // Writes one SYNCHRO_FIELD row with a fixed stamp, copy 17 and seq 1; INSERT OR REPLACE
    // replaces a row that conflicts on a unique key instead of failing.
    const auto write = [&](const QString& table, qint64 key, const QString& column, int deleted) {
        db().Execute("INSERT OR REPLACE INTO SYNCHRO_FIELD (FIELD_TABLE, FIELD_RECORDID, FIELD_COLUMN, FIELD_STAMP, "
                     "FIELD_COPY, FIELD_SEQ, FIELD_DELETED) VALUES (?, ?, ?, '2026-05-01 09:00:00.000', 17, 1, ?)",
                     {table, key, column, deleted});
    };
    // An empty FIELD_COLUMN marks the version of the record whole, and a named column marks one
    // field's version.
    write("GUEST", 5, "", 0);
    write("GUEST", 6, "", 0);
    write("GUEST", 6, "GUEST_CITY", 1);  // not of the record whole: no deletion
    write("INVITE", 7, "", 1);
    // The deletion takes the place of the record's version whole.
    db().Execute(exchange::deletionSql("?1", "?2", "?3", "?4", "?5, NULL"),
                 {"GUEST", 5, "2026-05-01 10:00:00.000", 42, 2});
    // Record 5's whole-record row now carries the deletion's stamp, copy 42, seq 2, an empty
    // FIELD_FROMSEQ from the NULL in the last argument, and deleted 1.
    EXPECT_EQ(rows("SELECT FIELD_COLUMN, FIELD_STAMP, FIELD_COPY, FIELD_SEQ, FIELD_FROMSEQ, FIELD_DELETED FROM "
                   "SYNCHRO_FIELD WHERE FIELD_TABLE = 'GUEST' AND FIELD_RECORDID = 5"),
              QStringList{"|2026-05-01 10:00:00.000|42|2||1"});

    // A deletion is looked up by table and record together: INVITE 7 is deleted but GUEST 7 is
    // not, and GUEST 6's deleted field row does not count for its record.
    const struct {
        const char* table;
        qint64 key;
        bool deleted;
    } cases[] = {
        {"GUEST", 5, true}, {"GUEST", 6, false}, {"GUEST", 7, false}, {"INVITE", 7, true}, {"INVITE", 5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        // deletedHereSql yields 0 or 1, which count() compares here with the bool.
        EXPECT_EQ(count("SELECT " + exchange::deletedHereSql("?1", "?2"), {c.table, c.key}), c.deleted);
    }
}

}  // namespace
