// Two copies exchanging replicas in every order: newer changes win on both
// sides, deletions cascade, old files gain versions, and copies that share a
// number part.

#include "support/twocopies.h"

#include "records/modQVDatabase.h"
#include "records/cascade.h"

#include <map>

using namespace testsupport;

namespace {

// Drives copies of one wedding through scripted steps: run() reads each step, copy() maps its
// letter to a Copy, and the maps below carry labels, replica paths and computer names from one
// step to the next. Because that state outlives a single case, every test loop clears it and makes
// fresh copies before running its steps.
class Exchange : public TwoCopiesTest {
protected:
    // Any letter other than 'A' or 'B' yields C, so a step's first letter alone decides which copy
    // it touches.
    Copy& copy(QChar c) { return c == 'A' ? A : c == 'B' ? B : C; }

    // Runs steps such as "A + g Ann" (add), "B : g Bea" (rename), "B city g
    // Rome" (the party's city), "A - g" (delete), "B party Sam h" (the person
    // Sam joins the party h), "A > 1" (A prepares replica 1), "B < 1" (B
    // merges it; "<y" answers Yes to a question, "<n" No, and "!" ends one
    // that is to be refused), "B = A" (B's file copied from A's), "B clock
    // -7200" (B's clock two hours behind), "freeze" and "thaw" (the clock
    // stands still for both machines, or moves again), "A save old" and "A
    // back old" (a backup taken and put back), "A computer laptop", "A folder
    // elsewhere" (the file moved there).
    void run(const QStringList& steps)
    {
        // Steps depend on earlier ones: a "< n" step looks up the replica a "> n" step stored, and
        // ":", "-", "city" and "party" look up labels a "+" step stored. Both use at(), which
        // throws on a name never stored.
        for (const QString& step : steps) {
            // Any failure inside this iteration is reported with the step's text, so a broken
            // expectation names the step of the sequence that was running.
            SCOPED_TRACE(step.toStdString());
            // Words are split on single spaces: w[0] is the copy letter (or freeze/thaw), w[1] the
            // verb, the rest its arguments. For example "A + g Ann" gives {A, +, g, Ann}.
            const QStringList w = step.split(' ');
            // Freezing only stops the tick counter of the clock set up in SetUp; each copy's
            // clockError still shifts the reading.
            if (w[0] == "freeze") {
                frozen = true;
                continue;
            }
            if (w[0] == "thaw") {
                frozen = false;
                continue;
            }
            // Only the first character of the first word is read, so the rest of that word is
            // ignored.
            Copy& c = copy(w[0][0]);
            // The open database is closed and current cleared before the file is replaced, so the
            // next use() opens the copied file instead of working through a connection to the
            // removed one.
            if (w[1] == "=") {  // "B = A": B's file becomes a copy of A's
                db().Close();
                current = nullptr;
                QFile::remove(c.working());
                ASSERT_TRUE(QFile::copy(copy(w[2][0]).working(), c.working()));
                continue;
            }
            if (w[1] == "clock") {
                // Seconds added by the clock only while this copy is current; "B clock -7200"
                // keeps B two hours behind until a later "B clock 0".
                c.clockError = w[2].toLongLong();
                continue;
            }
            if (w[1] == "computer") {
                // Kept per Copy and passed to synchro::setComputer before each prepare or merge of
                // that copy; a copy without an entry is on "desk".
                computer[&c] = w[2];
                continue;
            }
            if (w[1] == "folder") {  // the data folder moved elsewhere
                db().Close();
                current = nullptr;
                // The new folder is made inside the copy's own directory, and c.at is pointed at
                // it so working() afterwards names the moved file under folder/data.
                const QString folder = c.dir.path() + "/" + w[2];
                QDir(folder).mkpath("data");
                ASSERT_TRUE(QFile::rename(c.working(), folder + "/data/qvnt03.qvd"));
                c.at = folder;
                continue;
            }
            if (w[1] == "save" || w[1] == "back") {  // a backup taken or put back ("C back old A": A's)
                db().Close();
                current = nullptr;
                // A backup is "<name>.qvd" in the owning copy's directory; a fourth word names
                // another owner, so "C back old A" puts A's backup "old" in place of C's working
                // file.
                const QString saved = copy(w.size() > 3 ? w[3][0] : w[0][0]).dir.path() + "/" + w[2] + ".qvd";
                const QString from = w[1] == "save" ? c.working() : saved;
                const QString to = w[1] == "save" ? saved : c.working();
                // The target is removed first because QFile::copy does not overwrite an existing
                // file.
                QFile::remove(to);
                ASSERT_TRUE(QFile::copy(from, to));
                // The saved or restored file is made readable and writable by its owner, whatever
                // permissions it ended up with after the copy.
                QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
                continue;
            }
            // Set before every prepare and merge, so each replica is prepared and each merge run
            // as on that copy's computer.
            synchro::setComputer(computer.count(&c) ? computer[&c] : QString("desk"));
            // "> n" prepares a replica of this copy as r<n>.qvd and stores its path under the
            // label n for later "< n" steps.
            if (w[1].startsWith(">")) {
                replicas[w[2]] = replicaOf(c, "r" + w[2] + ".qvd");
                continue;
            }
            // Every step from here on works through db(), so the copy the step names is made
            // current first.
            use(c);
            if (w[1].startsWith("<")) {
                // Kept so that a refused merge can be checked to have left every record as it was.
                const QString before = dump();
                // Only this merge's questions count; without clearing, an earlier merge's question
                // would satisfy the check at the end of the step.
                asked.clear();
                // Every question gets the same answer: Yes when the verb contains y, No otherwise,
                // including for "<n" and a plain "<".
                const bool yes = w[1].contains('y');
                try {
                    // Both the summary of a merge that ran and the message of a refused one end up
                    // in said, which the cases search for expected text.
                    said << synchro::mergeSummary(synchro::Synchronize(db(), replicas.at(w[2]), {},
                                                                       [&](const QString& q) {
                                                                           asked << q;
                                                                           return yes;
                                                                       }));
                    // A verb ending in "!" expects a refusal, so a merge that went through fails
                    // here and prints what it said.
                    EXPECT_FALSE(w[1].endsWith("!")) << said.last().toStdString();
                } catch (const synchro::Failure& f) {
                    said << f.message();
                    EXPECT_TRUE(w[1].endsWith("!")) << f.message().toStdString();
                    // Refusals following a No answer are not compared with the earlier dump; every
                    // other refusal must leave the records exactly as they were.
                    if (!w[1].contains('n')) {
                        EXPECT_EQ(dump(), before);
                    }
                }
                // A question must have been asked exactly when the verb carries y or n: "<y 2"
                // that asked nothing fails, and so does a plain "< 2" that asked something.
                EXPECT_EQ(!asked.isEmpty(), w[1].contains('y') || w[1].contains('n')) << asked.join('\n').toStdString();
            } else if (w[1] == "+")
                keys[w[2]] = originOf("GUEST", addGuest(w[3]));
            else if (w[1] == "+p")  // a person of the party named last
                addRecord("SUBGUEST", "GUEST_ID, SUBGUEST_FNAME", {local(w[4]), w[3]});
            else if (w[1] == ":")
                renameGuest(local(w[2]), w[3]);
            else if (w[1] == "party")
                setColumn("SUBGUEST",
                          db().scalar("SELECT SUBGUEST_ID FROM SUBGUEST WHERE SUBGUEST_FNAME = ?", {w[2]}).toLongLong(),
                          "GUEST_ID", local(w[3]));
            else if (w[1] == "city")
                setColumn("GUEST", local(w[2]), "GUEST_CITY", w[3]);
            else if (w[1] == "-")
                deleteGuest(local(w[2]));
        }
    }
    // Returns the mark SYNCHRO_ORIGIN records for a table's local key; "+" stores it under the
    // label so the same party can be found in every copy, whatever key it has there.
    qint64 originOf(const QString& table, qint64 key)
    {
        return db().scalar("SELECT ORIGIN_MARK FROM SYNCHRO_ORIGIN WHERE ORIGIN_TABLE = ? AND ORIGIN_RECORDID = ?",
                           {table, key})
            .toLongLong();
    }
    // The key this copy keeps a labelled party under (0: none).
    qint64 local(const QString& label)
    {
        // Several local keys can carry one mark; the highest is taken. With no row the result is
        // null, which toLongLong turns into 0.
        return db().scalar("SELECT ORIGIN_RECORDID FROM SYNCHRO_ORIGIN WHERE ORIGIN_TABLE = 'GUEST' AND ORIGIN_MARK = ? "
                           "ORDER BY ORIGIN_RECORDID DESC",
                           {keys.at(label)})
            .toLongLong();
    }
    // "g=Ann@Salem h=-": the name and city each copy holds for each party, - for none.
    QString holds()
    {
        // Parts are collected per label and joined with spaces at the end.
        QStringList out;
        // keys is a std::map, so labels come out sorted, "g=… h=…", whatever order the parties
        // were added in.
        for (const auto& [label, origin] : keys) {
            // coalesce makes a missing city an empty string, so the text is null only when no
            // GUEST row has the local key, and that shows as "-".
            const QVariant name = db().scalar("SELECT GUEST_PARTYNAME || '@' || coalesce(GUEST_CITY, '') FROM GUEST "
                                              "WHERE GUEST_ID = ?",
                                              {local(label)});
            out << label + "=" + (name.isNull() ? QString("-") : name.toString());
        }
        return out.join(' ');
    }

    void SetUp() override
    {
        TwoCopiesTest::SetUp();
        // Each reading moves one minute on unless frozen and adds the current copy's clockError.
        // While frozen, successive readings are the same instant, which lets edits in two copies
        // carry the same time.
        modSynchro::setClock([this] {
            const qint64 error = current ? current->clockError : 0;
            if (!frozen)
                ++ticks;
            return clock.addSecs(60 * ticks + error);
        });
    }

    // Each party with its people, "Adams:Sam Zed:".
    QString parties()
    {
        // The inner group_concat joins a party's people with commas and the outer one joins the
        // sorted parties with spaces. mid(2) drops the two characters rows() puts before the
        // value, such as "3:", and trimmed() drops the trailing newline.
        return rows("SELECT group_concat(p, ' ') FROM (SELECT GUEST_PARTYNAME || ':' || coalesce((SELECT "
                    "group_concat(SUBGUEST_FNAME) FROM SUBGUEST s WHERE s.GUEST_ID = g.GUEST_ID), '') AS p FROM "
                    "GUEST g ORDER BY 1)")
            .mid(2)
            .trimmed();
    }
    void TearDown() override
    {
        // The computer name is cleared so a name set by this test's steps does not carry into the
        // next test.
        synchro::setComputer(QString());
        TwoCopiesTest::TearDown();
    }

    // Label of each party, as used in the steps, mapped to the origin mark it was created under.
    std::map<QString, qint64> keys;
    // Replica label from "> n" mapped to the path of the prepared file.
    std::map<QString, QString> replicas;
    // Keyed by the address of the fixture's Copy members, which stay in place for the whole test.
    std::map<Copy*, QString> computer;
    QStringList said;   // what each merge said
    QStringList asked;  // what the last merge asked
    // Read by the clock installed in SetUp.
    bool frozen = false;
    // A third copy used only by some steps; the cases that use it first give it a file with
    // make(C, 99).
    Copy C;
};

// Each case runs its edits and exchanges on fresh copies, then requires both copies to hold the
// same records and the expected name and city per label. It also counts how many merges reported a
// value changed in both copies.
TEST_F(Exchange, BothCopiesHoldTheNewestChangeOfEveryValueWhateverTheOrder)
{
    const struct {
        const char* name;
        QStringList steps;
        QString holds;
        // Left at 0 for cases where no merge should find a value changed on both sides.
        int bothChanged = 0;  // counted by the merges
    } cases[] = {
        {"the creator editing last",
         {"A + g Ann", "A > 1", "B < 1", "B : g Bea", "B > 2", "A < 2", "A : g Cy", "A > 3", "B < 3"}, "g=Cy@Salem"},
        {"the other copy editing last",
         {"A + g Ann", "A > 1", "B < 1", "A : g Bea", "A > 2", "B < 2", "B : g Cy", "B > 3", "A < 3"}, "g=Cy@Salem"},
        {"edits on both sides, the older side's replica merged first",
         {"A + g Ann", "A + h Hal", "A > 1", "B < 1", "A : g Al", "B : h Bo", "B : g Bea", "A > 2", "B > 3", "B < 2",
          "A < 3"},
         "g=Bea@Salem h=Bo@Salem", 2},
        {"edits on both sides, the newer side's replica merged first",
         {"A + g Ann", "A + h Hal", "A > 1", "B < 1", "A : g Al", "B : h Bo", "B : g Bea", "A > 2", "B > 3", "A < 3",
          "B < 2"},
         "g=Bea@Salem h=Bo@Salem", 2},
        {"one renames, the other moves the party: both stay",
         {"A + g Ann", "A > 1", "B < 1", "A : g Anna", "B city g Rome", "A > 2", "B > 3", "B < 2", "A < 3"},
         "g=Anna@Rome"},
        {"the same, merged the other way round",
         {"A + g Ann", "A > 1", "B < 1", "B city g Rome", "A : g Anna", "B > 2", "A > 3", "B < 3", "A < 2"},
         "g=Anna@Rome"},
        {"an older replica after a newer one",
         {"A + g Ann", "A > 1", "A : g Al", "A > 2", "B < 2", "B < 1"}, "g=Al@Salem"},
        {"an older replica after a newer one, after edits there",
         {"A + g Ann", "A > 1", "B < 1", "B : g Bea", "B > 2", "B : g Cy", "B > 3", "A < 3", "A < 2", "A > 4", "B < 4"},
         "g=Cy@Salem"},
        {"the same replica twice, with an edit between",
         {"A + g Ann", "A > 1", "B < 1", "B : g Bea", "B > 2", "A < 2", "A : g Cy", "A < 2", "A > 3", "B < 3", "B < 3"},
         "g=Cy@Salem"},
        {"a replica lost on the way: the next carries its changes too",
         {"A + g Ann", "A > 1", "B < 1", "B > 2", "A < 2", "A : g Al", "A > 3", "A city g Rome", "A > 4", "B < 4"},
         "g=Al@Rome"},
        {"a clock two hours behind still lets its later edit win",
         {"A + g Ann", "A > 1", "B clock -7200", "B < 1", "B : g Bea", "B > 2", "A < 2", "A > 3", "B < 3"},
         "g=Bea@Salem"},
        {"the same millisecond: the higher copy number wins",
         {"A + g Ann", "A > 1", "B < 1", "freeze", "A : g Al", "B : g Bea", "thaw", "A > 2", "B > 3", "A < 3", "B < 2"},
         "g=Bea@Salem", 2},
        {"a deletion wins over a later edit, deletion merged first",
         {"A + g Ann", "A + h Hal", "A > 1", "B < 1", "A - g", "B : g Bea", "A > 2", "B > 3", "B < 2", "A < 3"},
         "g=- h=Hal@Salem"},
        {"a deletion wins over a later edit, edit merged first",
         {"A + g Ann", "A + h Hal", "A > 1", "B < 1", "A - g", "B : g Bea", "A > 2", "B > 3", "A < 3", "B < 2"},
         "g=- h=Hal@Salem"},
        {"a person moved into a party deleted in the other copy goes with it, move merged first",
         {"A + g Ann", "A + h Hal", "A +p s Sam g", "A > 1", "B < 1", "A - h", "B party Sam h", "A > 2", "B > 3",
          "A < 3", "B < 2"},
         "g=Ann@Salem h=-"},
        {"the same, deletion merged first and answered",
         {"A + g Ann", "A + h Hal", "A +p s Sam g", "A > 1", "B < 1", "A - h", "B party Sam h", "A > 2", "B < 2",
          "B > 3", "A < 3"},
         "g=Ann@Salem h=-"},
        {"records added on both sides at once",
         {"A + g Ann", "B + h Hal", "A > 1", "B > 2", "A < 2", "B < 1", "B : g Bea", "A : h Hugh", "A > 3", "B > 4",
          "A < 4", "B < 3"},
         "g=Bea@Salem h=Hugh@Salem"},
    };
    // The maps, said and clock errors outlive one iteration, so each is reset before the case's
    // copies are made again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keys.clear();
        replicas.clear();
        said.clear();
        // A case that moves B's clock would otherwise leave it moved for every case after it.
        A.clockError = B.clockError = 0;
        // The numbers matter: in the same-millisecond case B's edit wins because 42 is higher than
        // 17.
        make(A, 17);  // fresh copies for each sequence
        make(B, 42);
        run(c.steps);
        use(A);
        const QString onA = records();
        EXPECT_EQ(holds(), c.holds);
        use(B);
        EXPECT_EQ(holds(), c.holds);
        // Besides the labelled parties, every record on B must equal A's, so the copies end
        // identical.
        EXPECT_EQ(records(), onA);
        // Occurrences are counted over all merges of the case together.
        EXPECT_EQ(said.join(' ').count("changed in both copies"), c.bothChanged) << said.join('\n').toStdString();
    }
}

// Each case copies A's file to B and lets both add parties, with and without the clock standing
// still. After the exchanges both copies must hold every party, identical records and different
// copy numbers.
TEST_F(Exchange, TwoCopiesOfOneFileKeepWhatBothAddedWhateverTheTiming)
{
    // Both copies add under the same number, so under the same keys; in the
    // same second too, when the clock stands still.
    const QStringList copied = {"A + s Shared", "B = A"};
    // Dee is added and deleted in A while B adds two parties under the same number, so one of B's
    // keys matches the one A deleted; Cy must not be lost to that deletion.
    const QStringList added = {"A + a Ann", "A + d Dee", "A - d", "B + b Bea", "B + c Cy"};
    const QStringList exchanged = {"B > 1", "A < 1", "A > 2", "B < 2"};
    // Each party with no people, in sorted order, as parties() writes them.
    const QString all = "Ann: Bea: Cy: Shared:";
    const struct {
        const char* name;
        QStringList steps;
        QString parties;
    } cases[] = {
        {"a minute apart", copied + added + exchanged, all},
        {"the same second", copied + QStringList{"freeze"} + added + QStringList{"thaw"} + exchanged, all},
        {"the same second, the other first",
         copied + QStringList{"freeze"} + added + QStringList{"thaw", "A > 1", "B < 1", "B > 2", "A < 2"}, all},
        {"both prepare before either merges",
         copied + added + QStringList{"A > 1", "B > 2", "A < 2", "B < 1", "A + e Eve", "B + f Flo", "A > 3", "B > 4",
                                      "B < 3", "A < 4"},
         "Ann: Bea: Cy: Eve: Flo: Shared:"},
    };
    // Unlike the previous test, said is not cleared because these cases check only records and
    // parties.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keys.clear();
        replicas.clear();
        make(A, 17);
        make(B, 42);
        run(c.steps);
        use(A);
        const QString onA = records();
        // Read on A so it can be compared with B's number after B becomes current.
        const int numberOfA = db().copyNumber();
        EXPECT_EQ(parties(), c.parties);
        use(B);
        EXPECT_EQ(records(), onA);
        // After the first merge between the identical files one side must have a number of its
        // own.
        EXPECT_NE(db().copyNumber(), numberOfA);
    }
}

// What people do with their files: put an older one back, move one to
// another computer, copy one. Neither copy loses, mixes or duplicates a
// record because of it; both end alike.
TEST_F(Exchange, FilesPutBackMovedOrCopiedNeverMixOrDuplicateRecords)
{
    // A prepares replica 0 and B merges it before anything is added. Only then is A's backup "old"
    // taken, so putting it back returns A to a file that has not yet given out Adams's key.
    const QStringList partners = {"A > 0", "B < 0", "A save old", "A + g Adams", "A > 1", "B < 1", "B +p s Sam g"};
    // B's backup "old" is taken after Bea is added but before any exchange.
    const QStringList copied = {"A + s Shared", "B = A", "A + a Ann", "B + b Bea", "B save old"};
    const struct {
        const char* name;
        QStringList steps;
        QString parties;   // on both copies at the end
        QStringList says;  // in what the merges said
        // Letters of the two copies whose records and parties are compared at the end; "BC" where
        // C goes on in A's place.
        const char* pair = "AB";  // the two copies that go on
    } cases[] = {
        {"a copy put back adds under a key it gave out before",
         partners + QStringList{"A back old", "A + z Zed", "A > 2", "B < 2", "B > 3", "A < 3", "A > 4", "B < 4"},
         "Adams:Sam Zed:", {"The other copy's file went back to an older one: this copy's next replica takes back"}},
        {"a copy put back adds and deletes under a key it gave out before",
         partners + QStringList{"A back old", "A + z Zed", "A - z", "A > 2", "B < 2", "B > 3", "A < 3", "A > 4",
                                "B < 4"},
         "Adams:Sam", {}},
        {"a copy put back merges before it sends",
         partners + QStringList{"A back old", "B > 2", "A < 2", "A + z Zed", "A > 3", "B < 3", "B > 4", "A < 4"},
         "Adams:Sam Zed:", {}},
        {"a copy put back works before its next exchange, both ways",
         partners + QStringList{"A back old", "A + z Zed", "B : g Adamson", "B > 2", "A < 2", "A : z Zedd", "A > 3",
                                "B < 3", "B > 4", "A < 4"},
         "Adamson:Sam Zedd:", {}},
        {"a copy put back from its backup on a new computer",
         partners + QStringList{"A back old", "A computer newpc", "A + z Zed", "A > 2", "B <y 2", "B > 3", "A < 3",
                                "A > 4", "B < 4", "B > 5", "A < 5"},
         "Adams:Sam Zed:", {"From now on this copy exchanges its changes with the copy on the computer newpc"}},
        {"a folder moved to another computer, then put back",
         partners + QStringList{"A computer newpc", "A folder moved", "A > 2", "B < 2", "A save moved", "A + z Zed",
                                "A > 3", "B < 3", "A back moved", "A + y Yves", "A > 4", "B < 4", "B > 5", "A < 5",
                                "A > 6", "B < 6"},
         "Adams:Sam Yves: Zed:", {}},
        {"the old computer's copy sends after the backup went on elsewhere: its work is taken late",
         partners + QStringList{"A + y Yves", "A > 2", "C computer newpc", "C back old A", "C + z Zed", "C > 3",
                                "B <y 3", "B < 2", "B > 4", "C < 4", "C > 5", "B < 5"},
         "Adams:Sam Yves: Zed:", {"it was prepared before that one and came late"}, "BC"},
        {"a copy that moved, and the one it moved from sends again",
         partners + QStringList{"C = A", "C computer newpc", "C + z Zed", "C > 2", "B < 2", "A + y Yves", "A > 3",
                                "B <n! 3", "B > 4", "C < 4", "C > 5", "B < 5", "A <n! 5"},
         "Adams:Sam Zed:", {"this copy exchanges its changes with the copy on the computer newpc",
                            "that exchanges its changes with another copy"}, "BC"},
        {"a third copy refused stays refused and is told so",
         partners + QStringList{"C = A", "C computer laptop", "C + z Zed", "A + y Yves", "A > 2", "B < 2", "C > 3",
                                "B <n! 3", "C > 4", "B <! 4", "B > 5", "C <! 5", "A < 5"},
         "Adams:Sam Yves:", {"third copy of the wedding, prepared on the computer laptop", "refused this copy's"}},
        {"a folder copied on the same computer is a third copy too",
         partners + QStringList{"C = A", "C + z Zed", "A + y Yves", "A > 2", "B < 2", "C > 3", "B <n! 3", "B > 4",
                                "A < 4"},
         "Adams:Sam Yves:", {"third copy of the wedding"}},
        {"both copies go back to older files, one after the other: what the later sent comes back to it",
         {"A > 1", "B < 1", "B > 2", "A < 2", "A save ka", "B save kb", "B + x Xena", "B > 3", "A < 3", "A > 4",
          "B < 4", "A back ka", "B + b Bloggs", "B > 5", "A < 5", "B back kb", "B > 6", "A < 6", "A > 7", "B < 7",
          "B > 8", "A < 8", "A > 9", "B < 9"},
         "Bloggs:", {"it was prepared before that one and came late"}},
        {"a copy put back on a new computer from a backup of a line it left is asked about, not refused",
         {"A > 1", "B < 1", "B > 2", "A < 2", "A save k1", "A + a Ann", "A > 3", "B < 3", "A save k2", "A back k1",
          "A > 4", "B < 4", "B > 5", "A < 5", "A > 6", "B < 6", "A computer pc2", "A back k2", "A + c Cid", "A > 7",
          "B <y 7", "B > 8", "A < 8", "A > 9", "B < 9"},
         "Ann: Cid:", {"From now on this copy exchanges its changes with the copy on the computer pc2"}},
        {"a third copy refused stays refused after the real copy moves",
         partners + QStringList{"C = A", "C computer laptop", "A + y Yves", "A > 2", "B < 2", "C + z Zed", "C > 3",
                                "B <n! 3", "A computer pc2", "A + w Walt", "A > 4", "B < 4", "B > 5", "A < 5",
                                "C > 6", "B <! 6", "C <! 5"},
         "Adams:Sam Walt: Yves:", {"third copy of the wedding, prepared on the computer laptop", "refused this copy's"}},
        {"a third copy that sent first: the real copy is kept and never told it was refused",
         partners + QStringList{"C = A", "C computer laptop", "C + z Zed", "C > 2", "B < 2", "A + y Yves", "A > 3",
                                "B <y 3", "B > 4", "A < 4"},
         "Adams:Sam Yves: Zed:", {"From now on this copy exchanges its changes with the copy on the computer desk"}},
        {"a replica that came late gives what it would have given on time",
         {"A > 1", "B < 1", "B > 2", "A < 2", "B save k", "B + x Xena", "B > 3", "B back k", "B + y Yves", "B > 4",
          "A < 4", "A < 3", "A > 5", "B < 5", "B > 6", "A < 6", "A > 7", "B < 7"},
         "Xena: Yves:", {"it was prepared before that one and came late"}},
        {"... and the same on time",
         {"A > 1", "B < 1", "B > 2", "A < 2", "B save k", "B + x Xena", "B > 3", "B back k", "B + y Yves", "B > 4",
          "A < 3", "A < 4", "A > 5", "B < 5", "B > 6", "A < 6", "A > 7", "B < 7"},
         "Xena: Yves:", {}},
        {"a clock a year ahead, set right after a backup was put back",
         {"B clock 31536000", "A > 1", "B < 1", "B > 2", "A < 2", "B save k", "B + x Xena", "B > 3", "A < 3",
          "B clock 0", "B back k", "B + y Yves", "B > 4", "A < 4", "A > 5", "B < 5", "B > 6", "A < 6"},
         "Xena: Yves:", {"days ahead of this one's when it prepared the replica"}},
        {"a clock past the year 9999 stamps the last moment of it, and the copies go on",
         {"B clock 251700000000", "B + x Xena", "B > 1", "A < 1", "B clock 0", "A : x Xerxes", "A > 2", "B < 2",
          "B + y Yves", "B > 3", "A < 3"},
         "Xerxes: Yves:", {}},
        {"two copies of one file, one put back after their first exchange",
         copied + QStringList{"A > 1", "B < 1", "B > 2", "A < 2", "A > 3", "B back old", "B < 3", "B > 4", "A < 4",
                              "A > 5", "B < 5"},
         "Ann: Bea: Shared:", {}},
    };
    // computer is cleared too, since a name set for A or C in one case would otherwise apply in
    // the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keys.clear();
        replicas.clear();
        said.clear();
        computer.clear();
        make(A, 17);
        make(B, 42);
        // C is made fresh in every case, even ones that never use it, so "C = A" and "C back old
        // A" always start from a known file.
        make(C, 99);
        run(c.steps);
        // Each letter of pair is mapped to its Copy by copy(), so "BC" compares B with C.
        use(copy(c.pair[0]));
        const QString onA = records();
        const QString partiesOnA = parties();
        use(copy(c.pair[1]));
        EXPECT_EQ(records(), onA);
        EXPECT_EQ(partiesOnA, c.parties);
        // Every expected text must appear somewhere in what all the merges said; an empty list
        // checks nothing here.
        for (const QString& text : c.says)
            EXPECT_TRUE(said.join('\n').contains(text)) << text.toStdString() << "\n"
                                                        << said.join("\n---\n").toStdString();
    }
}

// Seats and invitations of a party, for the cascade test.
class ReceivedDeletions : public Exchange {
protected:
    // A subguest of the party, invited to the event and seated at its table.
    void invitedAndSeated(qint64 party, const QString& name)
    {
        // The new subguest hangs on the party, and the next two rows hang on the subguest, so
        // deleting the party has three rows to take with it.
        const qint64 s = addRecord("SUBGUEST", "GUEST_ID, SUBGUEST_FNAME", {party, name});
        addRecord("INVITE", "EVENT_ID, SUBGUEST_ID", {event, s});
        addRecord("SEATING", "TABLE_ID, SUBGUEST_ID", {table, s});
    }
    // One row with the counts of subguests, invitations, seatings and tables; "1:1|1:1|1:1|1:1\n"
    // is one of each.
    QString hanging()
    {
        return rows("SELECT (SELECT count(*) FROM SUBGUEST), (SELECT count(*) FROM INVITE), "
                    "(SELECT count(*) FROM SEATING), (SELECT count(*) FROM TABLES)");
    }
    // Set in the test before invitedAndSeated is called; 0 until then.
    qint64 event = 0, table = 0;
};

// In both merge orders, the party A deletes must take away its people and their rows, including
// the person B added meanwhile, in both copies. A later deletion of the event in B must remove its
// table, invitations and seatings in A.
TEST_F(ReceivedDeletions, TakeWithThemWhatHangsOnTheRecordInEitherOrder)
{
    // The same sequence runs twice on fresh copies, once with A's deletion merged into B first and
    // once with B's addition merged into A first.
    for (const bool deletionFirst : {true, false}) {
        SCOPED_TRACE(deletionFirst);
        make(A, 17);
        make(B, 42);
        use(A);
        event = addRecord("EVENT", "EVENT_NAME", {"Reception"});
        table = addRecord("TABLES", "EVENT_ID, TABLE_NAME", {event, "Table 1"});
        const qint64 party = addRecord("GUEST", "GUEST_PARTYNAME", {"Adams"});
        invitedAndSeated(party, "Ann");
        const qint64 other = addRecord("GUEST", "GUEST_PARTYNAME", {"Baker"});
        invitedAndSeated(other, "Bea");
        // B starts from everything A holds, so both copies know the party, its person, the event
        // and the table.
        merge(B, replicaOf(A, "a1.qvd"));
        // B adds to the party while A deletes it.
        invitedAndSeated(party, "Al");
        use(A);
        ASSERT_TRUE(records::deleteRecord(records::DeleteKind::Guests, party).ok);
        // Both replicas are prepared before either is merged, so neither carries the other side's
        // change.
        const QString fromA = replicaOf(A, "a2.qvd");
        const QString fromB = replicaOf(B, "b2.qvd");
        if (deletionFirst) {
            merge(B, fromA);
            merge(A, fromB);
        } else {
            merge(A, fromB);
            merge(B, fromA);
        }
        for (Copy* c : {&A, &B}) {
            use(*c);
            // Only Baker's person Bea and her rows remain; Al goes with the deleted party although
            // the deletion was made before he was added.
            EXPECT_EQ(hanging(), "1:1|1:1|1:1|1:1\n");  // Bea's alone
            EXPECT_EQ(rows("SELECT SUBGUEST_FNAME FROM SUBGUEST"), "3:Bea\n");
            EXPECT_EQ(guests(), QStringList{g(other, "Baker")});
        }
        // An event's deletion takes its tables, seats and invitations.
        use(B);
        ASSERT_TRUE(records::deleteRecord(records::DeleteKind::Event, event).ok);
        merge(A, replicaOf(B, "b3.qvd"));
        // Bea stays because an event's deletion reaches invitations, seatings and tables but not
        // the subguests.
        EXPECT_EQ(hanging(), "1:1|1:0|1:0|1:0\n");
    }
}

// A file whose SYNCHRO_FIELD table is dropped must rebuild it from its SYNCHRO log when opened.
// Opening it a second time must leave the file byte for byte unchanged, its records must merge
// into B, and a copy number of 0 must be replaced.
TEST_F(Exchange, AFileWithoutVersionsGainsThemFromItsLogWhenOpened)
{
    // A file that lost its version table: a guest logged at 10:30 local time.
    db().Close();
    // A's working file, written directly through its own connection while the test's one is
    // closed.
    const QString old = A.path("/data/qvnt03.qvd");
    {
        ado::Connection c;
        c.Open(old);
        // With the version table gone, the only record of the guest's change is the log row added
        // below.
        c.Execute("DROP TABLE SYNCHRO_FIELD");
        c.Execute("INSERT INTO GUEST (GUEST_ID, GUEST_PARTYNAME) VALUES (17000001, 'Adams')");
        // The logged time carries no zone; the expected stamp converts that local time to UTC, so
        // the check holds in any time zone.
        c.Execute("INSERT INTO SYNCHRO (SYNCHRO_TABLE, SYNCHRO_RECORDID, SYNCHRO_DATETIME, SYNCHRO_ACTION) "
                  "VALUES ('GUEST', 17000001, '2026-03-01 10:30:00', 1)");
    }
    use(A);
    EXPECT_EQ(rows("SELECT FIELD_TABLE, FIELD_RECORDID, FIELD_COLUMN, FIELD_STAMP, FIELD_SEQ FROM SYNCHRO_FIELD"),
              "3:GUEST|1:17000001|3:|3:" +
                  QDateTime(QDate(2026, 3, 1), QTime(10, 30)).toUTC().toString("yyyy-MM-dd HH:mm:ss.zzz") + "|1:1\n");
    // Opened again, it is left as it is.
    db().Close();
    // Digest after the first upgrading open; a second open must produce the same bytes.
    const QByteArray upgraded = digest(old);
    use(A);
    db().Close();
    EXPECT_EQ(digest(old), upgraded);
    // Its records travel as any other.
    merge(B, replicaOf(A, "a.qvd"));
    EXPECT_EQ(guests(), QStringList{g(17000001, "Adams")});

    db().Close();
    {
        ado::Connection c;
        c.Open(old);
        // A stored number of 0 must be replaced by a drawn one, at least 1, the next time the file
        // is opened.
        c.setCopyNumber(0);
    }
    use(A);
    EXPECT_GE(db().copyNumber(), 1);
}

// Two copies of one wedding of an earlier build, each opened by this one:
// a value only one of them changed is not counted as changed in both.
TEST_F(Exchange, CopiesOfAnEarlierFileCountOnlyWhatBothChanged)
{
    // Both copies get the same file of the earlier build, copied over their working files after
    // the current connection is closed.
    for (Copy* c : {&A, &B}) {
        db().Close();
        QFile::remove(c->working());
        ASSERT_TRUE(QFile::copy(sourcePath("tests/data/earlier/no-marks/qvnt03.qvd"), c->working()));
        QFile::setPermissions(c->working(), QFile::ReadOwner | QFile::WriteOwner);
    }
    use(B);
    // Each copy changes the city of a different guest, so no value is changed in both.
    setColumn("GUEST", 734512906000001, "GUEST_CITY", "Portland");
    use(A);
    setColumn("GUEST", 734512906000002, "GUEST_CITY", "Bend");
    // One exchange each way, which leaves A current for the checks below.
    run({"A > 1", "B < 1", "B > 2", "A < 2"});
    // Not one merge may report a value changed in both copies, since each value was changed in
    // only one.
    EXPECT_FALSE(said.join('\n').contains("changed in both")) << said.join("\n---\n").toStdString();
    // Both cities must have arrived and been kept.
    EXPECT_EQ(rows("SELECT GUEST_CITY FROM GUEST WHERE GUEST_ID IN (734512906000001, 734512906000002) ORDER BY 1"),
              "3:Bend\n3:Portland\n");
}

// Drawn copy numbers must stay in 1…kMaxCopyNumber and rarely repeat. A key made under the top
// number must reach another copy unchanged.
TEST_F(Exchange, CopyNumbersComeFromTheWholeRangeAndTheirKeysTravelWhole)
{
    // A set, so repeated draws count once.
    QSet<int> drawn;
    for (int i = 0; i < 1000; ++i) {
        const int n = modQVDatabase::drawCopyNumber();
        ASSERT_GE(n, 1);
        ASSERT_LE(n, ado::Connection::kMaxCopyNumber);
        drawn << n;
    }
    // From the whole range one repeat in 1,000 draws comes once in about
    // 4,000 runs, two practically never; from 2,000 numbers they would
    // nearly all repeat.
    EXPECT_GE(drawn.size(), 999);

    // B gets the highest allowed number, so its first key is the largest a copy can give out.
    make(B, ado::Connection::kMaxCopyNumber);
    use(B);
    const qint64 top = addGuest("Top");
    // The cast makes the product 64-bit before multiplying; the first key of a copy is its number
    // times kKeyRange plus 1.
    EXPECT_EQ(top, qint64(ado::Connection::kMaxCopyNumber) * ado::Connection::kKeyRange + 1);
    merge(A, replicaOf(B, "b.qvd"));
    EXPECT_EQ(guests(), QStringList{g(top, "Top")});
}

// Two copies of one file give out the same keys for different records: the
// first to merge takes a number of its own, no key moves, and each record
// keeps the key it had where it was made.
TEST_F(Exchange, ACopyOfTheSameFileTakesANumberOfItsOwnAndNoKeyMoves)
{
    // Shared is added before the files are copied, so it exists under the same key in both.
    const qint64 shared = addGuest("Shared");
    db().Close();
    QFile::remove(B.working());
    // B's file becomes a byte copy of A's, with the same copy number 17.
    QFile::copy(A.working(), B.working());
    use(A);
    const qint64 mine = addGuest("Mine");
    use(B);
    const qint64 theirs = addGuest("Theirs");
    // Both files give out the next key alike, so two different parties share a key.
    ASSERT_EQ(theirs, mine);
    // Tess hangs on B's key, so she must follow Theirs to whatever key it gets in A.
    addRecord("SUBGUEST", "GUEST_ID, SUBGUEST_FNAME", {theirs, "Tess"});
    const QString fromB = replicaOf(B, "b.qvd");

    // A merges first and so is the one that takes a new number; renumberedTo reports that number.
    const synchro::Merged m = merge(A, fromB);
    const int fresh = db().copyNumber();
    EXPECT_EQ(m.renumberedTo, fresh);
    EXPECT_NE(fresh, 17);
    EXPECT_TRUE(synchro::mergeSummary(m).contains(QString("now has the copy number %1").arg(fresh)));
    // After the merge SYNCHRO_COPY holds the single number 17, the number B keeps (checked below).
    EXPECT_EQ(rows("SELECT COPY_NUMBER FROM SYNCHRO_COPY"), "1:17\n");
    // Mine stays where it was; Theirs comes under a key of this copy's new number.
    EXPECT_EQ(db().scalar("SELECT GUEST_PARTYNAME FROM GUEST WHERE GUEST_ID = ?", {mine}).toString(), "Mine");
    const qint64 theirsHere = db().scalar("SELECT GUEST_ID FROM GUEST WHERE GUEST_PARTYNAME = 'Theirs'").toLongLong();
    // Dividing a key by kKeyRange gives its number part, which must be A's new number.
    EXPECT_EQ(theirsHere / ado::Connection::kKeyRange, fresh);
    EXPECT_EQ(rows("SELECT SUBGUEST_FNAME FROM SUBGUEST WHERE GUEST_ID = " + QString::number(theirsHere)), "3:Tess\n");
    // The party both files held from before the copy is not duplicated by the merge.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM GUEST WHERE GUEST_ID = ?", {shared}).toInt(), 1);

    // From now on the two exchange as any two copies, and end alike.
    merge(B, replicaOf(A, "a.qvd"));
    // B merges after A has renumbered, so it keeps 17.
    EXPECT_EQ(db().copyNumber(), 17);
    const QString onB = records();
    use(A);
    // After one exchange each way both copies hold identical records.
    EXPECT_EQ(records(), onB);
    // Keys A gives out from now on carry its new number.
    EXPECT_EQ(addGuest("Next") / ado::Connection::kKeyRange, fresh);
}

}  // namespace
