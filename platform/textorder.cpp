#include "platform/textorder.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <sqlite3.h>

#include <algorithm>
#include <numeric>
#include <optional>

namespace textorder {

namespace {

// The collator of the default locale, made again when the locale changes.
// Letter case is left to the tie-break, so that it counts only last.
const QCollator& collator()
{
    thread_local std::optional<QCollator> c;
    thread_local QLocale made;
    const QLocale now;
    if (!c || made != now) {
        c.emplace(now);
        c->setCaseSensitivity(Qt::CaseInsensitive);
        made = now;
    }
    return *c;
}

int sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

int collate(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    // Texts in the connection's UTF-16, lengths in bytes.
    return compare(QStringView(static_cast<const QChar*>(a), lengthA / 2),
                   QStringView(static_cast<const QChar*>(b), lengthB / 2));
}

}  // namespace

int compare(QStringView a, QStringView b)
{
    const int c = collator().compare(a, b);
    return c != 0 ? sign(c) : sign(a.compare(b, Qt::CaseSensitive));
}

QCollatorSortKey sortKey(const QString& text) { return collator().sortKey(text); }

std::vector<int> orderOf(int rows, int keys, const std::function<QByteArrayView(int row, int key)>& utf8)
{
    // Each text's place among the distinct texts of its key, then the rows
    // by those places: whole numbers compared, as often as a sort likes.
    // One key at a time, so that only its sort keys are held at once.
    std::vector<std::vector<int>> places(size_t(std::max(keys, 0)));
    for (int k = 0; k < keys; ++k) {
        std::vector<QByteArrayView> distinct;
        std::vector<int>& place = places[size_t(k)];
        place.resize(size_t(std::max(rows, 0)));
        {
            QHash<QByteArrayView, int> number;
            for (int r = 0; r < rows; ++r) {
                const QByteArrayView t = utf8(r, k);
                auto it = number.constFind(t);
                if (it == number.cend()) {
                    it = number.insert(t, int(distinct.size()));
                    distinct.push_back(t);
                }
                place[size_t(r)] = *it;
            }
        }
        std::vector<int> sorted(distinct.size());
        std::iota(sorted.begin(), sorted.end(), 0);
        {
            std::vector<QCollatorSortKey> sortKeys;
            sortKeys.reserve(distinct.size());
            for (const QByteArrayView t : distinct)
                sortKeys.push_back(sortKey(QString::fromUtf8(t)));
            std::sort(sorted.begin(), sorted.end(), [&](int a, int b) {
                const int c = sortKeys[size_t(a)].compare(sortKeys[size_t(b)]);
                if (c != 0)
                    return c < 0;
                return compare(QString::fromUtf8(distinct[size_t(a)]), QString::fromUtf8(distinct[size_t(b)])) < 0;
            });
        }
        std::vector<int> rank(sorted.size());
        for (size_t i = 0; i < sorted.size(); ++i)
            rank[size_t(sorted[i])] = int(i);
        for (int& p : place)
            p = rank[size_t(p)];
    }
    std::vector<int> order(size_t(std::max(rows, 0)));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const std::vector<int>& place : places)
            if (place[size_t(a)] != place[size_t(b)])
                return place[size_t(a)] < place[size_t(b)];
        return false;
    });
    return order;
}

bool registerCollation(sqlite3* db)
{
    return sqlite3_create_collation_v2(db, kCollation, SQLITE_UTF16_ALIGNED, nullptr, &collate, nullptr) == SQLITE_OK;
}

}  // namespace textorder
