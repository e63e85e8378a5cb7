/*
 * Describes the lookup tables in one static list indexed by Lookup, and reads, adds and deletes
 * their entries through the global connection. Adding and deleting each run in a transaction that
 * commits only on success.
 */
#include "records/lookuplists.h"

#include "records/modQVDatabase.h"
#include "records/modSynchro.h"

namespace records {

QString LookupList::query() const
{
    // COLLATE LOCALE must be a collation registered on the connection, or the query fails.
    return QString("SELECT * FROM %1 ORDER BY %2 COLLATE LOCALE").arg(QLatin1String(table), QLatin1String(textColumn));
}

const QVector<LookupList>& lookupLists()
{
    static const QVector<LookupList> lists = {
        {Lookup::Titles, "Titles", "Modify Titles", "TITLES", "TITLE_TEXT", "TITLE_ID"},
        {Lookup::GuestTypes, "GuestTypes", "Guest Types", "GUESTTYPE", "GUESTTYPE_TEXT", "GUESTTYPE_ID"},
        {Lookup::Assignee, "Assignee", "Modify Assignees", "ASSIGNEE", "ASSIGNEE_TEXT", "ASSIGNEE_ID"},
        {Lookup::RSVP, "RSVP", "Modify RSVP", "RSVP_STATUS", "RSVP_TEXT", "RSVP_ID"},
        {Lookup::VendorTypes, "VendorTypes", "Modify Vendors", "VENDORTYPE", "VENDORTYPE_NAME", "VENDORTYPE_ID"},
        {Lookup::Stores, "Stores", "Modify Stores", "GIFTSTORE", "GIFTSTORE_NAME", "GIFTSTORE_ID"},
        {Lookup::Category, "Category", "Modify Gift Category", "GIFT_CATEGORY", "GIFT_CAT_TEXT", "GIFT_CAT_ID"},
        {Lookup::Priority, "Priority", "Modify Priority", "PRIORITY", "PRIORITY_TEXT", "PRIORITY_ID"},
        {Lookup::BudgetCategory, "BudgetCategory", "Modify Category", "BUDGETCATEGORY", "BUDGETCATEGORY_TEXT",
         "BUDGETCATEGORY_ID"},
        {Lookup::Event, "Event", "Modify Events", "STDEVENT", "STDEVENT_TEXT", "STDEVENT_ID"},
        {Lookup::Attire, "Attire", "Modify Attire Types", "ATTIRE_TYPE", "ATTIRETYPE_NAME", "ATTIRETYPE_ID"},
    };
    return lists;
}

const LookupList& lookupList(Lookup id)
{
    // Indexes by the enum's value, so the list must keep the enumeration's order. The assert
    // checks this.
    const LookupList& l = lookupLists().at(int(id));
    Q_ASSERT(l.id == id);
    return l;
}

QVector<LookupEntry> loadLookupEntries(const LookupList& list)
{
    ado::Recordset rs;
    rs.Open(list.query(), modQVDatabase::gConn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    QVector<LookupEntry> out;
    // The text is read from the last column that SELECT * returns, not by textColumn name.
    const int last = rs.fieldCount() - 1;
    for (; !rs.EOF_(); rs.MoveNext())
        out.push_back({rs.value(QLatin1String(list.keyColumn)).toLongLong(), rs.value(last)});
    rs.Close();
    return out;
}

qint64 addLookupEntry(const LookupList& list, const QString& text)
{
    // An empty text returns 0 without opening a transaction.
    if (text.isEmpty())
        return 0;
    ado::Connection& c = modQVDatabase::gConn;
    ado::Transaction tx(c);
    ado::Recordset rs;
    rs.Open(list.query(), c, ado::adOpenKeyset, ado::adLockOptimistic);
    rs.AddNew();
    rs.setValue(QLatin1String(list.textColumn), text);
    // The key is read after AddNew and before Update.
    const qint64 key = rs.value(QLatin1String(list.keyColumn)).toLongLong();
    // Both copies adding one text add one entry.
    if (modSynchro::shareOrigin(QLatin1String(list.table), key, text))
        modSynchro::madeOnPurpose(QLatin1String(list.table), key, {QLatin1String(list.textColumn)});
    rs.Update();
    rs.Close();
    tx.commit();
    return key;
}

bool deleteLookupEntry(const LookupList& list, qint64 key)
{
    ado::Connection& c = modQVDatabase::gConn;
    ado::Transaction tx(c);
    const int n = c.Execute(QString("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(list.table), QLatin1String(list.keyColumn)),
                            {key});
    // Returning without commit leaves the transaction uncommitted when no row matched.
    if (n == 0)
        return false;
    tx.commit();
    return true;
}

}  // namespace records
