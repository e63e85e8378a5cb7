#include "platform/textorder.h"

#include <QCollator>
#include <QLocale>

#include <sqlite3.h>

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

bool registerCollation(sqlite3* db)
{
    return sqlite3_create_collation_v2(db, kCollation, SQLITE_UTF16_ALIGNED, nullptr, &collate, nullptr) == SQLITE_OK;
}

}  // namespace textorder
