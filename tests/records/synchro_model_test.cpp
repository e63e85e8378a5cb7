// Two copies working at random and exchanging replicas, one way and both
// ways at once, from two fresh copies or from one file copied, going back to
// older files of their own (with work done before the next exchange),
// moving to other computers, and merging replicas late or twice: whatever
// the moves, after three rounds both ways the two end alike and as a model
// of the rules says (the newest change of each value wins, a deletion wins
// over any change, a person goes with the party; a copy that goes back to
// an older file loses its own later changes only where the other copy never
// had them).

#include "support/twocopies.h"

#include <QRandomGenerator>

#include <map>
#include <set>

using namespace testsupport;

namespace {

class RandomExchanges : public TwoCopiesTest {
protected:
    // What one copy holds, by label ("P1", a party; "S2", a person): each
    // value with the change that gave it, and the labels deleted.
    struct Model {
        std::map<QString, std::map<QString, std::pair<QString, int>>> values;
        std::set<QString> deleted;
    };
    Model models[2];
    std::map<QString, QString> party;  // a person's party
    Model& of(const Copy& c) { return models[&c == &A ? 0 : 1]; }
    // What a merge brings: the newest change of each value, every deletion.
    static void takeInto(Model& into, const Model& from)
    {
        for (const auto& [label, columns] : from.values)
            for (const auto& [column, value] : columns)
                if (!into.values[label].count(column) || into.values[label][column].second < value.second)
                    into.values[label][column] = value;
        into.deleted.insert(from.deleted.begin(), from.deleted.end());
    }
    QString expected(const Model& m)
    {
        QStringList out;
        const auto gone = [&](const QString& label) { return m.deleted.count(label) || !m.values.count(label); };
        for (const auto& [label, v] : m.values) {
            if (gone(label) || (party.count(label) && gone(party[label])))
                continue;
            out << (party.count(label) ? m.values.at(party[label]).at("name").first + "/" + v.at("name").first
                                       : v.at("name").first + "@" + v.at("city").first);
        }
        out.sort();
        return out.join(',');
    }
    QString held()
    {
        QStringList out;
        db().forEachRow("SELECT GUEST_PARTYNAME || '@' || GUEST_CITY FROM GUEST UNION ALL SELECT GUEST_PARTYNAME || '/' "
                        "|| SUBGUEST_FNAME FROM SUBGUEST JOIN GUEST USING (GUEST_ID)",
                        {}, [&](const ado::Row& r) { out << r.text(0); });
        out.sort();
        return out.join(',');
    }
    // Merges as a user answering Yes when asked (the other copy moved or was
    // put back), or No (it was a replica that came late); false when refused.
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
    QString refused;
    std::map<const Copy*, QString> computer;  // where each copy is
};

TEST_F(RandomExchanges, EndAsTheModelSaysWhateverTheMoves)
{
    flushed = false;
    int swaps = 0, backs = 0, moves = 0, late = 0;  // over all seeds
    for (const quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator rng(seed);
        models[0] = models[1] = Model();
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
            auto& v = of(c).values[label];
            v["name"] = {label + ":0", ++revisions};
            if (partyKey) {
                addRecord("SUBGUEST", "GUEST_ID, SUBGUEST_FNAME", {partyKey, v["name"].first});
                party[label] = partyLabel;
            } else {
                v["city"] = {"Salem", revisions};
                addGuest(v["name"].first);
            }
            return label;
        };
        // Y merges a replica of X.
        auto send = [&](Copy& x, Copy& y) {
            const QString r = replica(x);
            ASSERT_TRUE(mergeInto(y, r)) << refused.toStdString();
            takeInto(of(y), of(x));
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
        }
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
                if (r < 15 || !p) {
                    added(x, 0);
                } else if (r < 25) {
                    mx.values[pLabel]["name"] = {QString("%1:%2").arg(pLabel).arg(++revisions), revisions};
                    renameGuest(p, mx.values[pLabel]["name"].first);
                } else if (r < 32) {
                    mx.values[pLabel]["city"] = {QString("C%1").arg(++revisions), revisions};
                    setColumn("GUEST", p, "GUEST_CITY", mx.values[pLabel]["city"].first);
                } else if (r < 36) {
                    ASSERT_TRUE(records::deleteRecord(records::DeleteKind::Guests, p).ok);
                    mx.deleted.insert(pLabel);
                } else if (r < 46) {
                    added(x, p, pLabel);
                } else if (r < 52 && s) {
                    mx.values[sLabel]["name"] = {QString("%1:%2").arg(sLabel).arg(++revisions), revisions};
                    setColumn("SUBGUEST", s, "SUBGUEST_FNAME", mx.values[sLabel]["name"].first);
                } else if (s) {
                    ASSERT_TRUE(records::deleteRecord(records::DeleteKind::SubguestFromMain, s).ok);
                    mx.deleted.insert(sLabel);
                }
            };
            const int r = int(rng.bounded(100));
            if (r < 50) {
                work(int(rng.bounded(56)));
            } else if (r < 56) {
                // A backup of the file, kept while it holds what the model says.
                if (held() == expected(mx)) {
                    closeFile();
                    const QString file = elsewhere.filePath(QString("backup%1.qvd").arg(move + 100 * seed));
                    ASSERT_TRUE(QFile::copy(x.working(), file));
                    backups[index(x)].push_back({file, mx});
                }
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
                // The file moves to another folder on another computer, and
                // the copy goes on from there.
                closeFile();
                const QString folder = elsewhere.filePath(QString("moved%1").arg(++moves));
                QDir(folder).mkpath("data");
                ASSERT_TRUE(QFile::copy(x.working(), folder + "/data/qvnt03.qvd"));
                x.at = folder;
                computer[&x] = QString("pc%1").arg(moves);
                send(x, y);
            } else if (r < 72 && !sent[index(x)].empty()) {
                // A replica merged late, or twice: refused when it comes
                // from a line the other copy no longer takes.
                const auto& [file, then] = sent[index(x)][rng.bounded(int(sent[index(x)].size()))];
                ++late;
                if (mergeInto(y, file, false))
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
        // Three rounds both ways bring everything across, with no refusal.
        for (int round = 0; round < 3; ++round) {
            send(A, B);
            send(B, A);
        }
        Model all = of(A);
        takeInto(all, of(B));
        use(A);
        const QString onA = records();
        EXPECT_EQ(held(), expected(all));
        EXPECT_EQ(orphansOf(db().handle()), "");
        use(B);
        EXPECT_EQ(records(), onA);
        EXPECT_EQ(held(), expected(all));
    }
    EXPECT_GE(swaps, 20);
    EXPECT_GE(backs, 12);
    EXPECT_GE(moves, 12);
    EXPECT_GE(late, 12);
    synchro::setComputer(QString());
}

}  // namespace
