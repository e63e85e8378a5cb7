// Two copies working at random and exchanging replicas, one way and both
// ways at once, from two fresh copies (each starting with its own Planning
// Wizard) or from one file copied, going back to older files of their own
// (with work done before the next exchange), moving to other computers with
// older backups, running the Planning and Task Wizards, merging every
// replica late or twice, a third copy made from a folder refused, and
// clocks an hour or a year ahead or behind, set right again: whatever the
// moves, after rounds both ways no merge but the third copy's was refused,
// and the two copies end alike and as a model of causality says: each value
// is one its copies' last writes of that box gave (a write wins over every
// write of the box its copy knew), a deletion wins over any change, a
// person goes with the party, and what a copy lost by going back is lost
// only where the other copy never had it.

#include "support/twocopies.h"
#include "support/userinput.h"

#include "events/frmWizAddTask.h"
#include "events/frmWizard.h"
#include "platform/ui/boxes.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTest>

#include <map>
#include <set>

using namespace testsupport;

namespace {

class RandomExchanges : public TwoCopiesTest {
protected:
    // A write of a box ("P3|name", "T12|done", "W|BRIDE_CITY"): its value
    // and the writes of that box its copy knew when it was made.
    struct Write {
        QString box, value;
        std::set<int> knew;
    };
    std::vector<Write> writes;
    // What a copy knows: the writes of each box, the records made and deleted.
    struct Model {
        std::map<QString, std::set<int>> known;
        std::set<QString> made, deleted;
    };
    Model models[2];
    std::map<QString, QString> party;  // a person's party
    Model& of(const Copy& c) { return models[&c == &A ? 0 : 1]; }

    void write(Copy& c, const QString& box, const QString& value)
    {
        std::set<int>& known = of(c).known[box];
        writes.push_back({box, value, known});
        known.insert(int(writes.size()) - 1);
    }
    // What a merge brings: the replica's copy as it was when it was prepared.
    static void takeInto(Model& into, const Model& from)
    {
        for (const auto& [box, ids] : from.known)
            into.known[box].insert(ids.begin(), ids.end());
        into.made.insert(from.made.begin(), from.made.end());
        into.deleted.insert(from.deleted.begin(), from.deleted.end());
    }
    // The values a box may end with: those of its writes no other write knew.
    QSet<QString> candidates(const Model& m, const QString& box) const
    {
        QSet<QString> out;
        const auto found = m.known.find(box);
        if (found == m.known.end())
            return out;
        for (int id : found->second) {
            bool superseded = false;
            for (int other : found->second)
                superseded = superseded || writes[other].knew.count(id);
            if (!superseded)
                out << writes[id].value;
        }
        return out;
    }
    bool alive(const Model& m, const QString& label) const
    {
        const auto gone = [&](const QString& l) { return m.deleted.count(l) || !m.made.count(l); };
        return !gone(label) && !(party.count(label) && gone(party.at(label)));
    }
    // Every box of the copy in use as "label|column" = value.
    std::map<QString, QString> held()
    {
        std::map<QString, QString> out;
        db().forEachRow("SELECT GUEST_PARTYNAME, GUEST_CITY FROM GUEST", {}, [&](const ado::Row& r) {
            const QString label = r.text(0).section(':', 0, 0);
            out[label + "|name"] = r.text(0);
            out[label + "|city"] = r.text(1);
        });
        db().forEachRow("SELECT SUBGUEST_FNAME FROM SUBGUEST", {},
                        [&](const ado::Row& r) { out[r.text(0).section(':', 0, 0) + "|name"] = r.text(0); });
        db().forEachRow("SELECT TASK_STDID, TASK_DUEDATE, TASK_COMPLETE FROM TASKS", {}, [&](const ado::Row& r) {
            out[QString("T%1|due").arg(r.integer(0))] = r.text(1);
            out[QString("T%1|done").arg(r.integer(0))] = r.text(2);
        });
        db().forEachRow("SELECT BRIDE_FNAME, BRIDE_CITY, GROOM_FNAME FROM OUR_WEDDING", {}, [&](const ado::Row& r) {
            for (int i = 0; i < 3; ++i)
                out["W|" + kWeddingBoxes[i].second] = r.text(i);
        });
        return out;
    }
    // Whether the copy in use holds what the model allows, box by box.
    void expectAsModel(const Model& m)
    {
        const std::map<QString, QString> boxes = held();
        std::set<QString> labels;
        for (const auto& [box, value] : boxes) {
            const QString label = box.section('|', 0, 0);
            labels.insert(label);
            const QSet<QString> allowed = candidates(m, box);
            // A box no copy wrote holds what it was made with.
            if (allowed.isEmpty())
                continue;
            EXPECT_TRUE(allowed.contains(value)) << box.toStdString() << " holds " << value.toStdString();
        }
        for (const QString& label : m.made)
            EXPECT_EQ(labels.count(label) == 1, alive(m, label)) << label.toStdString();
    }
    // Merges as a user answering `yes` when asked; false when refused.
    bool mergeInto(Copy& c, const QString& replica, bool yes = true)
    {
        use(c);
        synchro::setComputer(computer[&c]);
        try {
            synchro::Synchronize(db(), replica, {}, [yes](const QString&) { return yes; });
        } catch (const synchro::Failure& f) {
            refused = f.message();
            return false;
        }
        return true;
    }
    void closeFile()
    {
        db().Close();
        current = nullptr;
    }
    // The Planning Wizard on the copy in use: each box given typed over.
    void planningWizard(const std::vector<std::pair<int, QString>>& typed)
    {
        frmWizard& f = frmWizard::instance();
        f.Show(ui::vbModeless);
        ASSERT_TRUE(showActive(f.window()));
        for (const auto& [box, text] : typed) {
            f.TabStrip1->setCurrentIndex(box == 17 ? 1 : 0);
            enter(f.txtName[box], Into::SelectAll, text);
        }
        QTest::mouseClick(f.cmdSave, Qt::LeftButton);
        ui::FormBase::unloadAll();
    }
    // The Task Wizard on the copy in use, for a wedding on that day.
    void taskWizard(const QDate& wedding)
    {
        const bool again = db().scalar("SELECT count(*) FROM TASKS").toInt() > 0;
        frmWizAddTask& f = frmWizAddTask::instance();
        f.Show(ui::vbModeless);
        ASSERT_TRUE(showActive(f.window()));
        f.MonthView1->setSelectedDate(wedding);
        messages.msgs->answers = again ? QList<int>{ui::vbOK, ui::vbYes, ui::vbYes} : QList<int>{ui::vbOK, ui::vbYes};
        QTest::mouseClick(f.cmdTasks, Qt::LeftButton);
        ui::FormBase::unloadAll();
    }
    void TearDown() override
    {
        ui::FormBase::unloadAll();
        synchro::setComputer(QString());
        TwoCopiesTest::TearDown();
    }
    static inline const std::pair<int, QString> kWeddingBoxes[] = {
        {6, "BRIDE_FNAME"}, {8, "BRIDE_CITY"}, {17, "GROOM_FNAME"}};
    QString refused;
    std::map<const Copy*, QString> computer;  // where each copy is
};

// Three seeds a run, so that runs go side by side.
class RandomExchangesOf : public RandomExchanges, public ::testing::WithParamInterface<quint32> {};

TEST_P(RandomExchangesOf, EndAsTheModelSaysWhateverTheMoves)
{
    flushed = false;
    int swaps = 0, backs = 0, moves = 0, late = 0, thirds = 0, clocks = 0, wizards = 0;  // over its seeds
    const qint64 kClockErrors[] = {3600, -3600, 365 * 86400, -365 * 86400};
    for (const quint32 seed : {GetParam(), GetParam() + 1, GetParam() + 2}) {
        SCOPED_TRACE(seed);
        QRandomGenerator rng(seed);
        models[0] = models[1] = Model();
        writes.clear();
        party.clear();
        int labels = 0, revisions = 0, replicas = 0;
        QTemporaryDir elsewhere;  // backups, and the folders copies move to
        std::vector<std::pair<QString, Model>> backups[2];
        std::vector<std::pair<QString, Model>> sent[2];  // each copy's replicas, with what they held
        computer = {{&A, "desk"}, {&B, "laptop"}};
        auto index = [&](const Copy& c) { return &c == &A ? 0 : 1; };
        auto replica = [&](Copy& c) {
            synchro::setComputer(computer[&c]);
            const QString path = replicaOf(c, QString("r%1.qvd").arg(++replicas));
            sent[index(c)].push_back({path, of(c)});
            return path;
        };
        // A party, or a person of the party given; its label.
        auto added = [&](Copy& c, qint64 partyKey, const QString& partyLabel = QString()) {
            const QString label = QString(partyKey ? "S%1" : "P%1").arg(++labels);
            of(c).made.insert(label);
            const QString name = label + ":0";
            write(c, label + "|name", name);
            if (partyKey) {
                addRecord("SUBGUEST", "GUEST_ID, SUBGUEST_FNAME", {partyKey, name});
                party[label] = partyLabel;
            } else {
                write(c, label + "|city", "Salem");
                addGuest(name);
            }
            return label;
        };
        // Y merges a replica of X.
        auto send = [&](Copy& x, Copy& y) {
            const QString r = replica(x);
            ASSERT_TRUE(mergeInto(y, r)) << refused.toStdString();
            takeInto(of(y), of(x));
        };
        // The wizards, as the model sees what they write: the boxes typed,
        // and the tasks whose due date the Task Wizard set or moved.
        auto planning = [&](Copy& c) {
            use(c);
            std::vector<std::pair<int, QString>> typed;
            for (const auto& [box, column] : kWeddingBoxes)
                if (rng.bounded(2)) {
                    typed.push_back({box, QString("%1 %2").arg(column.left(5)).arg(++revisions)});
                    write(c, "W|" + column, typed.back().second);
                }
            planningWizard(typed);
            of(c).made.insert("W");
            ++wizards;
        };
        auto tasks = [&](Copy& c) {
            use(c);
            std::map<QString, QString> before = held();
            taskWizard(QDate(2027, 5, 1).addDays(rng.bounded(200)));
            for (const auto& [box, value] : held())
                if (box.endsWith("|due") && !value.isEmpty() && before[box] != value) {
                    write(c, box, value);
                    of(c).made.insert(box.section('|', 0, 0));
                }
            ++wizards;
        };
        make(A, 17);
        make(B, 42);
        use(A);
        if (seed % 2 == 0) {  // from one file copied: both copies have one number
            added(A, 0);
            added(A, 0);
            closeFile();
            QFile::remove(B.working());
            ASSERT_TRUE(QFile::copy(A.working(), B.working()));
            models[1] = models[0];
        } else {  // both first starts show the Planning Wizard
            planning(A);
            planning(B);
        }
        bool thirdMade = false;
        for (int move = 0; move < 80; ++move) {
            SCOPED_TRACE(move);
            Copy& x = rng.bounded(2) ? A : B;
            Copy& y = &x == &A ? B : A;
            if (current != &x)
                use(x);
            Model& mx = of(x);
            // A random record of a table this copy holds: its key and label.
            auto pick = [&](const QString& table, const QString& column) -> QPair<qint64, QString> {
                const QString sql = QString("SELECT %1, %2 FROM %3 ORDER BY 1").arg(db().keyColumn(table), column, table);
                QList<QPair<qint64, QString>> all;
                db().forEachRow(sql, {}, [&](const ado::Row& r) { all.append({r.integer(0), r.text(1).section(':', 0, 0)}); });
                return all.isEmpty() ? QPair<qint64, QString>() : all[rng.bounded(int(all.size()))];
            };
            // Some work of the copy's own.
            auto work = [&](int r) {
                const auto [p, pLabel] = pick("GUEST", "GUEST_PARTYNAME");
                const auto [s, sLabel] = pick("SUBGUEST", "SUBGUEST_FNAME");
                const auto [t, tLabel] = pick("TASKS", "'T' || TASK_STDID");
                if (r < 15 || !p) {
                    added(x, 0);
                } else if (r < 25) {
                    const QString name = QString("%1:%2").arg(pLabel).arg(++revisions);
                    write(x, pLabel + "|name", name);
                    renameGuest(p, name);
                } else if (r < 32) {
                    const QString city = QString("C%1").arg(++revisions);
                    write(x, pLabel + "|city", city);
                    setColumn("GUEST", p, "GUEST_CITY", city);
                } else if (r < 36) {
                    ASSERT_TRUE(records::deleteRecord(records::DeleteKind::Guests, p).ok);
                    mx.deleted.insert(pLabel);
                } else if (r < 46) {
                    added(x, p, pLabel);
                } else if (r < 52 && s) {
                    const QString name = QString("%1:%2").arg(sLabel).arg(++revisions);
                    write(x, sLabel + "|name", name);
                    setColumn("SUBGUEST", s, "SUBGUEST_FNAME", name);
                } else if (r < 54 && t) {
                    // A task marked done or open again, as the Tasks grid's box stores it.
                    const int done = db().scalar("SELECT TASK_COMPLETE FROM TASKS WHERE TASK_ID = ?", {t}).toInt();
                    write(x, tLabel + "|done", QString::number(1 - done));
                    setColumn("TASKS", t, "TASK_COMPLETE", 1 - done);
                } else if (s) {
                    ASSERT_TRUE(records::deleteRecord(records::DeleteKind::SubguestFromMain, s).ok);
                    mx.deleted.insert(sLabel);
                }
            };
            const int r = int(rng.bounded(100));
            if (r < 46) {
                work(int(rng.bounded(56)));
            } else if (r < 48) {
                rng.bounded(2) ? planning(x) : tasks(x);
            } else if (r < 51) {
                // The clock goes wrong, or is set right.
                x.clockError = x.clockError != 0 ? 0 : kClockErrors[rng.bounded(4)];
                ++clocks;
            } else if (r < 56) {
                // A backup of the file.
                closeFile();
                const QString file = elsewhere.filePath(QString("backup%1.qvd").arg(move + 100 * seed));
                ASSERT_TRUE(QFile::copy(x.working(), file));
                backups[index(x)].push_back({file, mx});
            } else if (r < 63 && !backups[index(x)].empty()) {
                // The copy goes back to an older file of its own, works on
                // it for a while, and the two exchange.
                auto& kept = backups[index(x)];
                const auto& [file, then] = kept[rng.bounded(int(kept.size()))];
                closeFile();
                QFile::remove(x.working());
                ASSERT_TRUE(QFile::copy(file, x.working()));
                QFile::setPermissions(x.working(), QFile::ReadOwner | QFile::WriteOwner);
                mx = then;
                ++backs;
                use(x);
                for (int n = int(rng.bounded(3)); n > 0; --n)
                    work(int(rng.bounded(56)));
                send(x, y);
                send(y, x);
                send(x, y);
            } else if (r < 67) {
                // The file moves to another folder on another computer, at
                // times from an older backup, and the copy goes on from there.
                closeFile();
                const QString folder = elsewhere.filePath(QString("moved%1").arg(++moves));
                QDir(folder).mkpath("data");
                auto& kept = backups[index(x)];
                const bool older = !kept.empty() && rng.bounded(2);
                const auto& [file, then] = older ? kept[rng.bounded(int(kept.size()))] : std::pair{x.working(), mx};
                ASSERT_TRUE(QFile::copy(file, folder + "/data/qvnt03.qvd"));
                if (older)
                    mx = then;
                x.at = folder;
                computer[&x] = QString("pc%1").arg(moves);
                send(x, y);
                if (older) {
                    send(y, x);
                    send(x, y);
                }
            } else if (r < 69 && !thirdMade) {
                // A third copy from the folder's file: refused when it sends
                // after the copy it came from went on, also once that copy
                // moved; the user answers that it is no copy of theirs.
                thirdMade = true;
                ++thirds;
                closeFile();
                Copy third;
                QDir(third.dir.path()).mkpath("data");
                ASSERT_TRUE(QFile::copy(x.working(), third.working()));
                use(third);
                addGuest("Intruder");
                synchro::setComputer("third");
                synchro::Prepare(db());
                const QString fromThird = synchro::SaveReplica(db(), third.path("/third.qvd"));
                closeFile();
                send(x, y);
                EXPECT_FALSE(mergeInto(y, fromThird, false));
                EXPECT_TRUE(refused.contains("third copy")) << refused.toStdString();
                EXPECT_FALSE(mergeInto(y, fromThird, false)) << "refused for good";
            } else if (r < 74 && !sent[index(x)].empty()) {
                // A replica merged late, or twice.
                const auto& [file, then] = sent[index(x)][rng.bounded(int(sent[index(x)].size()))];
                ++late;
                ASSERT_TRUE(mergeInto(y, file)) << refused.toStdString();
                takeInto(of(y), then);
            } else if (r < 88) {
                send(x, y);
            } else {
                // Both prepare, then both merge the other's replica.
                ++swaps;
                const QString fromX = replica(x), fromY = replica(y);
                const Model before = mx;
                ASSERT_TRUE(mergeInto(y, fromX)) << refused.toStdString();
                ASSERT_TRUE(mergeInto(x, fromY)) << refused.toStdString();
                takeInto(mx, of(y));
                takeInto(of(y), before);
            }
        }
        // Rounds both ways bring everything across, with no refusal.
        A.clockError = B.clockError = 0;
        for (int round = 0; round < 3; ++round) {
            send(A, B);
            send(B, A);
        }
        Model all = of(A);
        takeInto(all, of(B));
        use(A);
        const QString onA = records();
        expectAsModel(all);
        EXPECT_EQ(orphansOf(db().handle()), "");
        use(B);
        EXPECT_EQ(records(), onA);
    }
    EXPECT_GE(swaps, 5);
    EXPECT_GE(backs, 3);
    EXPECT_GE(moves, 3);
    EXPECT_GE(late, 3);
    EXPECT_GE(thirds, 1);
    EXPECT_GE(clocks, 3);
    EXPECT_GE(wizards, 3);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomExchangesOf, ::testing::Values(1u, 4u, 7u, 10u));

}  // namespace
