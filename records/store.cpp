/*
 * Helpers that every path writing records uses, reading through the shared connection gConn.
 * recordExists is the base check: knownGone wraps it so that a failed read proves nothing,
 * requireRecord throws Refused when the row is gone, and sharedKey uses it along with
 * SYNCHRO_ORIGIN to decide whether a common key can still be given. recordsWord feeds keysLimit
 * and keysFullText, which build the messages for a table whose keys are spent.
 */
#include "records/store.h"

#include "platform/ado/ignoring.h"
#include "records/modQVDatabase.h"

#include <QHash>
#include <QLocale>

namespace records {

using modQVDatabase::gConn;

QString recordsWord(const QString& table)
{
    static const QHash<QString, QString> kWords = {
        {"GUEST", "guest parties"},
        {"SUBGUEST", "guests"},
        {"INVITE", "invitations"},
        {"TABLES", "tables"},
        {"SEATING", "seats"},
        {"EVENT", "events"},
        {"EVENT_FOOD", "menu items"},
        {"EVENT_DECORATION", "decorations"},
        {"EVENT_MUSIC", "songs"},
        {"EVENT_PLAYSCRIPT", "playscript items"},
        {"TASKS", "tasks"},
        {"APPOINTMENT", "appointments"},
        {"OUR_WEDDING", "wedding records"},
        {"VENDOR", "vendors"},
        {"QUOTE", "quotes"},
        {"BUDGET", "budget items"},
        {"EXPENSES", "expenses"},
        {"ATTIRE", "attire items"},
        {"MEASURE_FEMALE", "female measurements"},
        {"MEASURE_MALE", "male measurements"},
        {"GIFT", "gifts"},
        {"REGISTRY", "registry items"},
        {"TITLES", "titles"},
        {"GUESTTYPE", "guest types"},
        {"ASSIGNEE", "assignees"},
        {"RSVP_STATUS", "RSVP answers"},
        {"VENDORTYPE", "vendor types"},
        {"GIFTSTORE", "stores"},
        {"GIFT_CATEGORY", "gift categories"},
        {"PRIORITY", "priorities"},
        {"BUDGETCATEGORY", "budget categories"},
        {"STDEVENT", "typical events"},
        {"ATTIRE_TYPE", "attire types"},
    };
    // The lookup ignores case because of toUpper. An unlisted table falls back to its name as
    // passed, so "foo" gives "records of foo".
    return kWords.value(table.toUpper(), "records of " + table);
}

QString keysLimit(const QString& what)
{
    // The limit is kKeyRange minus one, written with English digit grouping whatever the user's
    // locale is.
    return QString("a copy of a wedding holds at most %1 %2, counting those deleted")
        .arg(QLocale(QLocale::English).toString(ado::Connection::kKeyRange - 1), what);
}

QString keysFullText(const QString& table)
{
    const QString what = recordsWord(table);
    return QString("No more %1 can be added: %2, and this one has reached that.").arg(what, keysLimit(what));
}

bool recordExists(const QString& table, qint64 key)
{
    const QString keyColumn = gConn.keyColumn(table);
    // A table with no key column has no row to find, so the record counts as absent.
    if (keyColumn.isEmpty())
        return false;
    return gConn.scalar("SELECT COUNT(*) FROM " + table + " WHERE " + keyColumn + " = ?", {QVariant(key)})
               .toLongLong() > 0;
}

bool knownGone(const QString& table, qint64 key)
{
    // gone starts false and is set only when the check completes, so a read that fails leaves it
    // false.
    bool gone = false;
    ado::ignoringErrors([&] { gone = !recordExists(table, key); });
    return gone;
}

QString goneMessage(const QString& table)
{
    static const QHash<QString, QString> kWhat = {
        {"EVENT", "event"},          {"GUEST", "guest"},         {"SUBGUEST", "person"},
        {"TABLES", "table"},         {"SEATING", "seat"},        {"TASKS", "task"},
        {"VENDOR", "vendor"},        {"QUOTE", "quote"},         {"BUDGET", "budget item"},
        {"EXPENSES", "expense"},     {"ATTIRE", "attire item"},  {"MEASURE_FEMALE", "measurement"},
        {"MEASURE_MALE", "measurement"}, {"GIFT", "gift"},       {"REGISTRY", "registry item"}};
    return "This " + kWhat.value(table.toUpper(), QStringLiteral("record")) + " no longer exists.";
}

void requireRecord(const QString& table, qint64 key)
{
    // Key 0 is refused at once, without a query.
    if (key == 0 || !recordExists(table, key))
        throw Refused(goneMessage(table));
}

qint64 sharedKey(const QString& table, qint64 key)
{
    // A key once used here (its record deleted, or remembered from the
    // other copy) is not given again.
    const bool spent =
        gConn.scalar("SELECT count(*) FROM SYNCHRO_ORIGIN WHERE ORIGIN_TABLE = ? AND ORIGIN_RECORDID = ?", {table, key})
            .toLongLong() > 0;
    // If the key is spent or its row exists, reserveKey gives a new key from this copy's range.
    // Otherwise the given key is returned unchanged.
    return spent || recordExists(table, key) ? gConn.reserveKey(table) : key;
}

}  // namespace records
