// The gift editor's list of everyone ("Received From"), its names in the
// order of the user's language and read a page at a time as it is scrolled,
// on weddings of 10,000 and 100,000 people: opened and scrolled to its
// middle, against reading every name once on a raw SQLite connection and
// ordering them by their collation sort keys.

#include "records/modQVDatabase.h"
#include "bench/benchmain.h"
#include "money/frmGift.h"
#include "platform/ui/messages.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCollator>
#include <QComboBox>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

int seededPeople = 0;

// Parties of one to four people of families whose names the language
// orders otherwise than their bytes.
void seedPeople(int people)
{
    if (seededPeople == people)
        return;
    seededPeople = people;
    if (!openWeddingOfSize(people))
        return;
    static const char* const families[] = {"Ångström", "Özdemir", "Çelik", "Müller", "O'Brien", "Nuñez", "Smith",
                                           "Dubois-Lefèvre", "Łukasiewicz", "Zimmermann", "Ávila", "Schäfer"};
    static const char* const firsts[] = {"Zoë", "Élodie", "Ömer", "Ayşe", "Ann", "İpek", "Søren", "Jürgen"};
    sqlite3* db = nullptr;
    sqlite3_open_v2(modQVDatabase::gConn.path().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* guest = nullptr;
    sqlite3_stmt* person = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO GUEST (GUEST_ID, GUEST_PARTYNAME) VALUES (?, ?)", -1, &guest, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO SUBGUEST (SUBGUEST_ID, GUEST_ID, SUBGUEST_FNAME, SUBGUEST_LNAME) VALUES (?, ?, ?, ?)",
                       -1, &person, nullptr);
    const auto text = [](sqlite3_stmt* st, int i, const QString& t) {
        const QByteArray b = t.toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    };
    int id = 0;
    for (int party = 1; id < people; ++party) {
        // A family name of a kind and a number, so that many share a family.
        const QString family = QString("%1 %2").arg(QString::fromUtf8(families[party % 12])).arg(party % 997);
        sqlite3_bind_int(guest, 1, party);
        text(guest, 2, "The " + family + " Family");
        sqlite3_step(guest);
        sqlite3_reset(guest);
        for (int i = 0; i < 1 + party % 4 && id < people; ++i) {
            ++id;
            sqlite3_bind_int(person, 1, id);
            sqlite3_bind_int(person, 2, party);
            text(person, 3, QString("%1 %2").arg(QString::fromUtf8(firsts[id % 8])).arg(id));
            text(person, 4, family);
            sqlite3_step(person);
            sqlite3_reset(person);
        }
    }
    sqlite3_finalize(guest);
    sqlite3_finalize(person);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The gift editor opened to add a gift, its list of everyone scrolled page
// by page to the middle, then closed.
void giftListProgram(benchmark::State& state)
{
    const int people = int(state.range(0));
    seedPeople(people);
    frmGift& f = frmGift::instance();
    int shown = 0;
    for (auto _ : state) {
        f.giftMode = frmGift::Mode::Add;
        f.Load();
        QComboBox* box = f.Combo1[2];
        while (box->count() < people / 2 && box->model()->canFetchMore({}))
            box->model()->fetchMore({});
        shown = box->count();
        benchmark::DoNotOptimize(box->itemText(shown - 1));
        f.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["entries"] = shown;
}

// Every name read on a raw connection and ordered once by last and first
// name, by their sort keys.
void giftListBaseline(benchmark::State& state)
{
    seedPeople(int(state.range(0)));
    sqlite3* db = plainConnection();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT SUBGUEST_FNAME, SUBGUEST_LNAME FROM SUBGUEST", -1, &st, nullptr);
        std::vector<QString> names;
        std::vector<QCollatorSortKey> lasts, firsts;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString first = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            const QString last = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            firsts.push_back(collator.sortKey(first));
            lasts.push_back(collator.sortKey(last));
            names.push_back(first + ' ' + last);
        }
        sqlite3_finalize(st);
        std::vector<int> order(names.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const int c = lasts[size_t(a)].compare(lasts[size_t(b)]);
            return c != 0 ? c < 0 : firsts[size_t(a)].compare(firsts[size_t(b)]) < 0;
        });
        benchmark::DoNotOptimize(names[size_t(order[order.size() / 2])]);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return runOnFreshDatabase(
        argc, argv,
        [] {
            ui::setMessageService(std::make_unique<ui::ScriptedMessages>());
            registerBySize({10000, 100000}, {{"gift list to its middle/program", giftListProgram},
                                             {"gift list to its middle/baseline", giftListBaseline}});
        },
        [] { frmGift::instance().Unload(); });
}
