#pragma once
// Texts in the order of the user's language: the collation of the default
// locale (the system's, see regional.h), so that Åberg stands among the A's
// in Germany and after Z in Sweden, and a Turkish Irmak before İnci. Letter
// case counts only between texts that are otherwise equal, which so stand
// side by side; two different texts are never equal.
//
// What is shown in order (grids, their groups, drop-down lists, trees,
// reports) follows it; what is stored, and SQL's comparisons, do not. SQL
// sorts by it with ORDER BY ... COLLATE LOCALE (a collation of the
// program's connections).

#include <QByteArrayView>
#include <QCollatorSortKey>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

struct sqlite3;

namespace textorder {

// Below 0, 0 or above 0, as a comes before, with or after b.
int compare(QStringView a, QStringView b);
inline bool less(QStringView a, QStringView b) { return compare(a, b) < 0; }

// The key that orders a text as compare() does, up to the letter case and
// the tie that compare() breaks on the texts themselves; for sorting many.
QCollatorSortKey sortKey(const QString& text);

// The order of many rows by their texts, in the order of the language:
// `utf8(row, k)` gives a row's k-th text (k from 0 to keys - 1) in UTF-8,
// and the texts are compared in turn (a last name, then a first name); rows
// equal in all of them keep the order given. Returns the rows' numbers in
// order. One sort key is made for each distinct text, and no collation for
// each comparison, so the names of a large wedding are ordered once at the
// cost of reading them; SQL's ORDER BY ... COLLATE LOCALE sorts with a
// collation for every comparison. The views must live until it returns.
std::vector<int> orderOf(int rows, int keys, const std::function<QByteArrayView(int row, int key)>& utf8);

// The collation's name in SQL, and its registration on a connection.
inline constexpr char kCollation[] = "LOCALE";
bool registerCollation(sqlite3* db);

}  // namespace textorder
