/*
 * Holds the fixed definition of every data view: for each DataMode key, its title, the recordset
 * member and SQL it reads, the drop-down lists it fills, and its grid columns and settings.
 * buildViews makes these into a static table once. The small helpers build ColumnDef and LookupDef
 * values so that each view reads as one block. A lookup's grid number and a column's drop-down
 * number name the same list grid, so they must agree for a column to show that lookup's list.
 * allViews, viewDef and taskView read the table, and viewParams supplies the query parameters a
 * view needs.
 */
#include "views/viewdefs.h"

namespace views {

namespace {

// A key column: its caption is the field name and it is hidden, so hiddenColumns lists it and
// ApplyView hides it in the grid.
ColumnDef key(int n, const QString& name)
{
    ColumnDef c;
    c.number = n;
    c.caption = name;
    c.hidden = true;
    return c;
}

// A visible column. n is the grid column number, which follows the field order of the view's
// SELECT, with 1 being the ID. ApplyView sets only widths above 0, so the default of 0 leaves the
// width to the grid; the Quotes cards give no widths at all.
ColumnDef col(int n, const QString& caption, int width = 0)
{
    ColumnDef c;
    c.number = n;
    c.caption = caption;
    c.width = width;
    return c;
}

// Makes the column drop down list grid `grid` (2 to 4). ApplyView attaches the list only when the
// target has a grid at that index, so the number must match the grid of the LookupDef that fills
// it; for example, the task Priority column and ddPriorityRS both use 2.
ColumnDef list(ColumnDef c, int grid)
{
    c.editType = 5;
    c.dropDown = grid;
    return c;
}

// Shows the values in the grid's "Currency" format but does not total them; sum adds the total.
// Attire's Cost and the gift Value columns are formatted this way without being summed.
ColumnDef currency(ColumnDef c)
{
    c.format = "Currency";
    return c;
}

// Gives the column aggregate 2, with its total shown as "Currency". ApplyTotals sets these on the
// grid only for columns with a nonzero aggregate, and ApplyView calls it only when the view's
// totalRow is 0 or more.
ColumnDef sum(ColumnDef c)
{
    c.aggregate = 2;
    c.totalFormat = "Currency";
    return c;
}

// One drop-down list. member is the recordset member the list is read into, sql is its query, grid
// is the list grid (2 to 4) it is bound to, and value is the field ApplyView sets as that list's
// value column.
LookupDef lookup(const QString& member, const QString& sql, int grid, const QString& value)
{
    LookupDef l;
    l.member = member;
    l.sql = sql;
    l.grid = grid;
    l.valueColumn = value;
    return l;
}

// The shared task query. taskBase appends a WHERE clause, which must begin with a blank, and then
// the ordering, so the All view's empty clause gives "...FROM TASKS ORDER BY TASK_DUEDATE". Its
// seven fields are task columns 1 to 7.
const QString kTaskSelect =
    "SELECT TASK_ID, TASK_COMPLETE AS [Done], TASK_NAME AS [Task], TASK_DUEDATE AS [Due Date], "
    "TASK_ASSIGN AS [Assignment], TASK_PRIORITY AS [Priority], TASK_EVENT AS [Event] FROM TASKS";

// Sorted lists shared by several views; they use COLLATE LOCALE, as the Guests query does.
const QString kAssigneeSorted = "SELECT ASSIGNEE_TEXT FROM ASSIGNEE ORDER BY ASSIGNEE_TEXT COLLATE LOCALE";
const QString kVendorSorted = "SELECT VENDOR_NAME FROM VENDOR ORDER BY VENDOR_NAME COLLATE LOCALE";
const QString kStoreSorted = "SELECT GIFTSTORE_NAME FROM GIFTSTORE ORDER BY GIFTSTORE_NAME COLLATE LOCALE";

// The standard-event texts live in a member of their own, so that ddEventRS
// always stays a list of events with EVENT_ID and EVENT_NAME for the
// invitation and seating windows.
const QString kStdEventMember = "ddStdEventRS";

// Builds one of the task views, which differ only in key, filter clause, title, picture and
// option. The key comes from taskMode(filter), so each filter gets its own entry for viewDef to
// find. The three lookups fill list grids 2 to 4, and the Priority, Assignment and Event columns
// name those grids.
ViewDef taskBase(TaskFilter filter, const QString& where, const QString& title, int picture,
                 const QString& option)
{
    ViewDef v;
    v.key = taskMode(filter);
    v.mainMode = MainMode::Tasks;
    v.title = title;
    v.picture = picture;
    v.option = option;
    v.member = "TaskRS";
    v.sql = kTaskSelect + where + " ORDER BY TASK_DUEDATE";
    v.lookups = {
        lookup("ddPriorityRS", "Select PRIORITY_TEXT FROM PRIORITY", 2, "PRIORITY_TEXT"),
        lookup("ddAssigneeRS", "SELECT ASSIGNEE_TEXT FROM ASSIGNEE", 3, "ASSIGNEE_TEXT"),
        lookup(kStdEventMember, "SELECT STDEVENT_TEXT FROM STDEVENT", 4, "STDEVENT_TEXT"),
    };
    v.layout = 0;
    v.s1 = true;
    v.s2 = true;
    // Column 1 is the hidden TASK_ID. Assignment, Priority and Event drop down lists 3, 2 and 4,
    // which matches the grids of the assignee, priority and standard-event lookups above.
    v.columns = {
        key(1, "TASK_ID"),
        col(2, "Done", 500),
        col(3, "Task", 3400),
        col(4, "Due Date", 1100),
        list(col(5, "Assignment", 1300), 3),
        list(col(6, "Priority", 1200), 2),
        list(col(7, "Event", 2000), 4),
    };
    v.refresh = true;
    v.currentRow1 = true;
    return v;
}

// Builds every view once, for allViews. viewDef returns the first entry with a given key, so a
// second entry with the same key would never be found.
QVector<ViewDef> buildViews()
{
    QVector<ViewDef> all;

    {
        ViewDef v = taskBase(TaskFilter::Due, " WHERE Task_DueDate < ? AND TASK_COMPLETE = FALSE", "Tasks - Due", 11,
                             "optDueTasks");
        // dueFilter makes viewParams supply the single value for the ? in this clause. The other
        // task views have no ? and get no parameters.
        v.dueFilter = true;
        all << v;
    }
    // Complete and Incomplete filter on TASK_COMPLETE; All passes an empty clause, so every task
    // is listed in due-date order.
    all << taskBase(TaskFilter::Complete, " WHERE TASK_COMPLETE = TRUE", "Tasks - Complete", 8, "optCompleteTasks");
    all << taskBase(TaskFilter::Incomplete, " WHERE TASK_COMPLETE = FALSE", "Tasks - Incomplete", 9, "optIncompleteTasks");
    all << taskBase(TaskFilter::All, "", "Tasks - All", 10, "optAllTasks");

    {
        // Events has no lookups, so ApplyView creates and opens only eventRS, and none of its
        // columns drops down.
        ViewDef v;
        v.key = DataMode::Events;
        v.mainMode = MainMode::Events;
        v.title = "Events Planned";
        v.member = "eventRS";
        v.sql = "SELECT EVENT.EVENT_ID, EVENT.EVENT_NAME AS [Name], EVENT.EVENT_STARTDATE AS [Date], "
                "EVENT.EVENT_LOCATION AS [Location], EVENT.EVENT_HASFOOD AS [Menu], EVENT.EVENT_HASMUSIC AS [Music], "
                "EVENT.EVENT_HASDECORATION AS [Decorate], EVENT.EVENT_HASPLAYSCRIPT AS [Script] FROM EVENT";
        v.layout = 0;
        v.s1 = true;
        v.s2 = true;
        v.columns = {key(1, "EVENT_ID"),       col(2, "Name", 2000),  col(3, "Date", 2000),
                     col(4, "Location", 1700), col(5, "Menu", 1000),  col(6, "Music", 1000),
                     col(7, "Decorate", 1000), col(8, "Script", 1000)};
        all << v;
    }
    {
        // RSVP sets no mainMode. It is the only view here with raisesErrors, so ApplyView runs its
        // steps without ignoring failures and opens its query directly rather than through
        // editing::readList.
        ViewDef v;
        v.key = DataMode::RSVP;
        v.title = "RSVP Status";
        v.member = "chooseMenuRS";
        // One row per invitation: INVITE is joined to its EVENT and, through SUBGUEST, to the
        // GUEST party. EVENT_ID is column 1 and is hidden.
        v.sql = "SELECT EVENT.EVENT_ID, EVENT.EVENT_NAME AS [Event], GUEST.GUEST_PARTYNAME AS [Party], "
                "SUBGUEST.SUBGUEST_FNAME AS [First], SUBGUEST.SUBGUEST_LNAME AS [Last], "
                "INVITE.INVITE_RSVP_TEXT AS [RSVP Status], INVITE.EVENT_FOOD AS [Food] "
                "FROM (GUEST INNER JOIN SUBGUEST ON GUEST.GUEST_ID = SUBGUEST.GUEST_ID) INNER JOIN "
                "(EVENT INNER JOIN INVITE ON EVENT.EVENT_ID = INVITE.EVENT_ID) ON SUBGUEST.SUBGUEST_ID = INVITE.SUBGUEST_ID";
        v.lookups = {lookup("ddRSVPStatusRS", "SELECT RSVP_TEXT FROM RSVP_STATUS", 2, "RSVP_TEXT")};
        v.layout = 0;
        v.s1 = false;
        v.s2 = true;
        // Event, Party and First get edit type 0 and Food gets 3, set on the values col()
        // returned. Last keeps col()'s value, and RSVP Status drops down list 2, which
        // ddRSVPStatusRS fills.
        ColumnDef event = col(2, "Event", 1500), party = col(3, "Party", 1800), first = col(4, "First", 1500);
        event.editType = party.editType = first.editType = 0;
        ColumnDef food = col(7, "Food", 1200);
        food.editType = 3;
        v.columns = {key(1, "EVENT_ID"), event, party, first, col(5, "Last", 1500),
                     list(col(6, "RSVP Status", 1200), 2), food};
        // Rows are grouped on column 2, the event name.
        v.groupBy = 2;
        v.refresh = true;
        v.currentRow1 = true;
        v.redraw = true;
        // A totalRow of 0 still makes ApplyView call ApplyTotals, which sets the grid's total row
        // to 0. No RSVP column has an aggregate, so no column totals are set.
        v.totalRow = 0;
        v.raisesErrors = true;
        all << v;
    }
    {
        // Guests and Addresses both read into PeopleRS. ApplyView puts a new recordset in that
        // member each time, so the member holds the recordset of whichever of the two was applied
        // last.
        ViewDef v;
        v.key = DataMode::Guests;
        v.title = "Guests";
        v.member = "PeopleRS";
        v.lock = ado::adLockPessimistic;
        // The grid puts the parties, its groups, in the user's order; the
        // language orders the people of a party here (for the parties it
        // would cost a collation for every row).
        v.sql = "SELECT Guest.Guest_ID, SUBGUEST.SUBGUEST_ID, Guest_PartyName as [Party Name], SubGuest_Fname as [First], "
                "SubGuest_LName as [Last], SubGuest_Title as [Title], GUEST.GUEST_CATEGORY AS [Relationship] "
                "FROM (GUEST INNER JOIN SUBGUEST ON Guest.GUEST_ID = Subguest.Guest_ID) "
                "ORDER BY GUEST.GUEST_PARTYNAME, SUBGUEST.SUBGUEST_FNAME COLLATE LOCALE";
        v.lookups = {lookup("ddGuestTypeRS", "Select GUESTTYPE_TEXT FROM GUESTTYPE", 2, "GUESTTYPE_TEXT"),
                     lookup("ddTitleRS", "SELECT TITLE_TEXT FROM TITLES", 3, "TITLE_TEXT")};
        v.layout = 0;
        v.s1 = false;
        v.s2 = true;
        // Grouped on column 3, Party Name. Both key columns are hidden, so hiddenColumns gives 1
        // and 2.
        v.groupBy = 3;
        ColumnDef party = col(3, "Party Name", 3000);
        // Aggregate 1 on the party column, with its total prefixed by "Guests: "; it shows in
        // total row 2, set below.
        party.aggregate = 1;
        party.totalPrefix = "Guests: ";
        v.columns = {key(1, "GUEST_ID"),        key(2, "SUBGUEST_ID"),
                     party,                     col(4, "First", 1600),
                     col(5, "Last", 1500),      list(col(6, "Title", 800), 3),
                     list(col(7, "Relationship", 1300), 2)};
        v.refresh = true;
        v.currentRow1 = true;
        v.redraw = true;
        v.totalRow = 2;
        v.totalsProcedure = "SetGuestCountTotal";
        all << v;
    }
    {
        // Addresses has no lookups and is laid out as cards: ApplyView turns layout 1 into
        // grid::Layout::Cards, 3000 wide and three across.
        ViewDef v;
        v.key = DataMode::Addresses;
        v.title = "Guest Addresses";
        v.member = "PeopleRS";
        v.lock = ado::adLockPessimistic;
        v.sql = "SELECT GUEST_ID, GUEST_PARTYNAME AS [Party Name], GUEST_ADDRESS1 AS [Address1], "
                "GUEST_ADDRESS2 AS [Address2], GUEST_CITY AS [City], GUEST_STATE AS [State], GUEST_ZIP AS [Zip], "
                "GUEST_PHONE1 AS [Phone] FROM GUEST";
        v.layout = 1;
        v.cardWidth = 3000;
        v.cardsAcross = 3;
        v.s1 = false;
        v.s2 = true;
        // The party name is a key column, so it is hidden as a field, but it is also set as the
        // card caption.
        ColumnDef party = key(2, "Party Name");
        party.cardCaption = true;
        v.columns = {key(1, "GUEST_ID"),    party,
                     col(3, "Address1", 1700), col(4, "Address2", 1700),
                     col(5, "City", 1200),     col(6, "State", 600),
                     col(7, "Zip", 800),       col(8, "Phone", 1200)};
        v.refresh = true;
        v.currentRow1 = true;
        v.redraw = true;
        v.totalRow = 0;
        all << v;
    }
    {
        // Vendors has one lookup, the vendor types sorted by name, for the Type column's list 2.
        ViewDef v;
        v.key = DataMode::Vendors;
        v.mainMode = MainMode::Vendors;
        v.title = "Vendors";
        v.picture = 46;
        v.member = "VendorRS";
        v.lock = ado::adLockPessimistic;
        v.sql = "SELECT VENDOR.VENDOR_ID, VENDOR.VENDOR_NAME AS [Vendor], VENDOR.VENDOR_CONTACT AS [Contact], "
                "VENDOR.VENDOR_PHONE1 AS [Phone], VENDOR.VENDOR_EMAIL AS [EMail], VENDOR.VENDOR_TYPE AS [Type] FROM VENDOR";
        v.lookups = {lookup("ddVendorTypeRS", "SELECT VENDORTYPE_NAME FROM VENDORTYPE ORDER BY VENDORTYPE_NAME COLLATE LOCALE", 2,
                            "VENDORTYPE_NAME")};
        v.layout = 0;
        v.s1 = true;
        v.s2 = true;
        v.columns = {key(1, "VENDOR_ID"),   col(2, "Vendor", 2000), col(3, "Contact", 1600),
                     col(4, "Phone", 1400), col(5, "EMail", 1800),  list(col(6, "Type", 1500), 2)};
        v.refresh = true;
        v.currentRow1 = true;
        v.totalRow = 0;
        all << v;
    }
    {
        // Quotes shows cards one across with no column widths. cardWidth kGridWidth makes
        // ApplyView use the grid's own widthTwips rather than a fixed width.
        ViewDef v;
        v.key = DataMode::Quotes;
        v.mainMode = MainMode::Quotes;
        v.title = "Quotes";
        v.picture = 51;
        v.member = "QuoteRS";
        v.sql = "SELECT QUOTE_ID, QUOTE_PRODUCT AS [Item], QUOTE_VENDOR AS [Vendor], QUOTE_EVENT AS [Event], "
                "QUOTE_DETAILS AS [Details], QUOTE_AMOUNT AS [Amount], QUOTE_DEPOSITAMT AS [Deposit], "
                "QUOTE_BALANCEDUE AS [Balance Due], QUOTE_NOTPROVIDED AS [Not Provided], "
                "QUOTE_DEPOSITDUE AS [Deposit Due], QUOTE_CANCELDATE AS [Cancel Date], "
                "QUOTE_PAYMENTDUE AS [Payment Due] FROM QUOTE";
        v.layout = 1;
        v.cardWidth = kGridWidth;
        v.cardsAcross = 1;
        ColumnDef item = col(2, "Item");
        item.cardCaption = true;
        v.columns = {key(1, "QUOTE_ID"),        item,
                     col(3, "Vendor"),          col(4, "Event"),
                     col(5, "Details"),         col(6, "Amount"),
                     col(7, "Deposit"),         col(8, "Balance Due"),
                     col(9, "Not Provided"),    col(10, "Deposit Due"),
                     col(11, "Cancel Date"),    col(12, "Payment Due")};
        all << v;
    }
    {
        // Expenses groups on column 4, Event, and sums Amt Paid and Amt Due in total row 2.
        ViewDef v;
        v.key = DataMode::Expenses;
        v.mainMode = MainMode::Expenses;
        v.title = "Expense Ledger";
        v.picture = 41;
        v.member = "ExpensesRS";
        v.lock = ado::adLockPessimistic;
        v.sql = "SELECT EXPENSE_ID, EXPENSE_TEXT AS [Item Text], EXPENSE_VENDOR AS [Vendor], EXPENSE_EVENT AS [Event], "
                "EXPENSE_AMTPAID AS [Amt Paid], EXPENSE_AMTDUE AS [Amt Due], EXPENSE_DUEDATE AS [Due Date], "
                "EXPENSE_WHOPAYS AS [Who Pays] FROM EXPENSES";
        // The event list reads EVENT_ID and EVENT_NAME. List column 1, the ID, is hidden in the
        // drop-down, and EVENT_NAME is set as the list's value column.
        LookupDef events = lookup("ddEventRS", "SELECT EVENT_ID, EVENT_NAME FROM EVENT ORDER BY EVENT_NAME COLLATE LOCALE", 4,
                                  "EVENT_NAME");
        events.hiddenColumns = {1};
        // Lists 3, 4 and 2 serve the Who Pays, Event and Vendor columns; Who Pays takes its
        // choices from the assignees.
        v.lookups = {lookup("ddAssigneeRS", kAssigneeSorted, 3, "ASSIGNEE_TEXT"), events,
                     lookup("ddVendorRS", kVendorSorted, 2, "VENDOR_NAME")};
        v.layout = 0;
        v.s1 = true;
        v.s2 = true;
        v.groupBy = 4;
        v.columns = {key(1, "EXPENSE_ID"),
                     col(2, "Item Text", 2200),
                     list(col(3, "Vendor", 1200), 2),
                     list(col(4, "Event", 1200), 4),
                     sum(currency(col(5, "Amt Paid", 1200))),
                     sum(currency(col(6, "Amt Due", 1200))),
                     col(7, "Due Date", 1400),
                     list(col(8, "Who Pays", 1200), 3)};
        v.refresh = true;
        v.currentRow1 = true;
        v.redraw = true;
        v.totalRow = 2;
        v.totalsProcedure = "SetExpenseTotals";
        all << v;
    }
    {
        // Budget groups on column 4, Event. Here list 2 holds the standard-event texts read into
        // kStdEventMember, Category uses list 4 and Who Pays uses list 3. Amount is the one summed
        // column.
        ViewDef v;
        v.key = DataMode::Budget;
        v.mainMode = MainMode::Budget;
        v.title = "Budget";
        v.picture = 36;
        v.member = "BudgetRS";
        v.lock = ado::adLockPessimistic;
        v.sql = "SELECT BUDGET_ID, BUDGET_NAME AS [Item Text], BUDGET_CATEGORY AS [Category], BUDGET_EVENT AS [Event], "
                "BUDGET_AMT AS [Amount], BUDGET_WHOPAYS AS [Who Pays] FROM BUDGET";
        v.lookups = {lookup("ddAssigneeRS", kAssigneeSorted, 3, "ASSIGNEE_TEXT"),
                     lookup("ddCategoryRS",
                            "SELECT BUDGETCATEGORY_TEXT FROM BUDGETCATEGORY ORDER BY BUDGETCATEGORY_TEXT COLLATE LOCALE", 4,
                            "BUDGETCATEGORY_TEXT"),
                     lookup(kStdEventMember, "SELECT STDEVENT_TEXT FROM STDEVENT ORDER BY STDEVENT_TEXT COLLATE LOCALE", 2,
                            "STDEVENT_TEXT")};
        v.layout = 0;
        v.s1 = true;
        v.s2 = true;
        v.groupBy = 4;
        v.columns = {key(1, "BUDGET_ID"),
                     col(2, "Item Text", 2700),
                     list(col(3, "Category", 1500), 4),
                     list(col(4, "Event", 1500), 2),
                     sum(currency(col(5, "Amount", 1200))),
                     list(col(6, "Who Pays", 1500), 3)};
        v.refresh = true;
        v.currentRow1 = true;
        v.redraw = true;
        v.totalRow = 2;
        v.totalsProcedure = "SetBudgetTotals";
        all << v;
    }
    {
        // Attire formats Cost as currency without a sum. With totalRow 0, ApplyTotals sets the
        // total row but no column aggregates.
        ViewDef v;
        v.key = DataMode::Attire;
        v.mainMode = MainMode::Attire;
        v.title = "Attire";
        v.picture = 58;
        v.member = "AttireRS";
        v.lock = ado::adLockPessimistic;
        v.sql = "SELECT ATTIRE_ID, ATTIRE_ASSIGNEE AS [Wearing Person], ATTIRE_ITEM AS [Item], ATTIRE_TYPE AS [Type], "
                "ATTIRE_VENDOR AS [Vendor], ATTIRE_COST AS [Cost] FROM ATTIRE";
        v.lookups = {lookup("ddAssigneeRS", kAssigneeSorted, 2, "ASSIGNEE_TEXT"),
                     lookup("ddVendorRS", kVendorSorted, 3, "VENDOR_NAME"),
                     lookup("ddAttireTypeRS", "SELECT ATTIRETYPE_NAME FROM ATTIRE_TYPE ORDER BY ATTIRETYPE_NAME COLLATE LOCALE", 4,
                            "ATTIRETYPE_NAME")};
        v.layout = 0;
        v.s1 = true;
        v.s2 = true;
        v.columns = {key(1, "ATTIRE_ID"),
                     list(col(2, "Wearing Person", 2200), 2),
                     col(3, "Item", 2400),
                     list(col(4, "Type", 2000), 4),
                     list(col(5, "Vendor", 2000), 3),
                     currency(col(6, "Cost", 1200))};
        v.refresh = true;
        v.currentRow1 = true;
        v.redraw = true;
        v.totalRow = 0;
        all << v;
    }
    {
        // Gifts and the Registry both read the same sorted store query into ddStoreRS and bind it
        // to list 3.
        ViewDef v;
        v.key = DataMode::Gifts;
        v.mainMode = MainMode::Gifts;
        v.title = "Gifts Received";
        v.picture = 68;
        v.member = "GiftRS";
        v.lock = ado::adLockPessimistic;
        v.sql = "SELECT GIFT_ID, GIFT_NAME AS [Gift Name], GIFT_STORE AS [Store], GIFT_VALUE AS [Value], "
                "GIFT_WHOFROM AS [Who From], GIFT_THANKYOUSENT AS [Sent Thankyou] FROM GIFT";
        v.lookups = {lookup("ddStoreRS", kStoreSorted, 3, "GIFTSTORE_NAME")};
        v.layout = 0;
        v.s1 = true;
        v.s2 = true;
        v.columns = {key(1, "GIFT_ID"),
                     col(2, "Gift Name", 2600),
                     list(col(3, "Store", 2200), 3),
                     currency(col(4, "Value", 1200)),
                     col(5, "Who From", 2000),
                     col(6, "Sent Thankyou", 1200)};
        v.refresh = true;
        v.currentRow1 = true;
        v.redraw = true;
        v.totalRow = 0;
        all << v;
    }
    {
        // The Registry reads ddCategoryRS from GIFT_CATEGORY, while Budget reads the same member
        // from BUDGETCATEGORY. Each ApplyView makes a new recordset, so the member holds the list
        // of the view applied last.
        ViewDef v;
        v.key = DataMode::Registry;
        v.mainMode = MainMode::Registry;
        v.title = "Gift Registry";
        v.picture = 73;
        v.member = "RegistryRS";
        v.lock = ado::adLockPessimistic;
        v.sql = "SELECT REGISTRY_ID, REGISTRY_TEXT AS [Gift Name], REGISTRY_CATEGORY as [Category], "
                "REGISTRY_STORE AS [Store], REGISTRY_MODEL AS [Model], REGISTRY_COST AS [Value] FROM REGISTRY";
        v.lookups = {lookup("ddStoreRS", kStoreSorted, 3, "GIFTSTORE_NAME"),
                     lookup("ddCategoryRS", "SELECT GIFT_CAT_TEXT FROM GIFT_CATEGORY ORDER BY GIFT_CAT_TEXT COLLATE LOCALE", 2,
                            "GIFT_CAT_TEXT")};
        v.layout = 0;
        v.s1 = true;
        v.s2 = true;
        v.columns = {key(1, "REGISTRY_ID"),
                     col(2, "Gift Name", 2500),
                     list(col(3, "Category", 1500), 2),
                     list(col(4, "Store", 1500), 3),
                     col(5, "Model", 2000),
                     currency(col(6, "Value", 1200))};
        v.currentRow1 = true;
        v.totalRow = 0;
        all << v;
    }
    {
        // Both measurement views read into MeasurementRS and have no lookups. Their column numbers
        // follow their SELECT: the hidden ID, the Name, then one narrow column per measure.
        ViewDef v;
        v.key = DataMode::FemaleMeasurement;
        v.mainMode = MainMode::Measure;
        v.title = "Female Measurements";
        v.picture = 56;
        v.member = "MeasurementRS";
        v.lock = ado::adLockPessimistic;
        v.sql = "SELECT MEASURE_FEMALE_ID, MEASURE_FEMALE_NAME as [Name], MEASURE_FEMALE_HEIGHT as [Height], "
                "MEASURE_FEMALE_WAIST as [Waist], MEASURE_FEMALE_BUST as [Bust], MEASURE_FEMALE_DRESS as [Dress], "
                "MEASURE_FEMALE_HEAD as [Head/Hat], MEASURE_FEMALE_SHOE as [Shoe], MEASURE_FEMALE_GLOVE as [Glove], "
                "MEASURE_FEMALE_SLIP as [Slip], MEASURE_FEMALE_HOSE as [Hose] FROM MEASURE_FEMALE";
        v.layout = 0;
        v.s1 = true;
        v.s2 = true;
        v.columns = {key(1, "MEASURE_FEMALE_ID"), col(2, "Name", 2300),      col(3, "Height", 800),
                     col(4, "Waist", 800),        col(5, "Bust", 800),       col(6, "Dress", 800),
                     col(7, "Head/Hat", 1000),    col(8, "Shoe", 800),       col(9, "Glove", 800),
                     col(10, "Slip", 800),        col(11, "Hose", 800)};
        v.currentRow1 = true;
        v.totalRow = 0;
        all << v;
    }
    {
        ViewDef v;
        v.key = DataMode::MaleMeasurement;
        v.mainMode = MainMode::Measure;
        v.title = "Male Measurements";
        v.picture = 63;
        v.member = "MeasurementRS";
        v.lock = ado::adLockPessimistic;
        v.sql = "SELECT MEASURE_MALE_ID, MEASURE_MALE_NAME as [Name], MEASURE_MALE_HEIGHT as [Height], "
                "MEASURE_MALE_WAIST as [Waist], MEASURE_MALE_CHEST as [Chest], MEASURE_MALE_COAT as [Coat], "
                "MEASURE_MALE_PANTWAIST as [Pant], MEASURE_MALE_PANTINSEAM as [Inseam], MEASURE_MALE_COLLAR as [Collar], "
                "MEASURE_MALE_SLEEVE as [Sleeve], MEASURE_MALE_SHOE as [Shoe], MEASURE_MALE_HAT as [Hat] FROM MEASURE_MALE";
        v.layout = 0;
        v.s1 = true;
        v.s2 = true;
        v.columns = {key(1, "MEASURE_MALE_ID"), col(2, "Name", 2300),   col(3, "Height", 800),
                     col(4, "Waist", 800),      col(5, "Chest", 800),   col(6, "Coat", 600),
                     col(7, "Pant", 650),       col(8, "Inseam", 800),  col(9, "Collar", 700),
                     col(10, "Sleeve", 800),    col(11, "Shoe", 800),   col(12, "Hat", 700)};
        v.currentRow1 = true;
        v.totalRow = 0;
        all << v;
    }
    return all;
}

}  // namespace

// Finds a column by its grid number, not by its position in columns, and returns null when no
// column has that number. The pointer points into this ViewDef, so for a view from allViews it
// stays valid for the rest of the run.
const ColumnDef* ViewDef::column(int number) const
{
    for (const ColumnDef& c : columns)
        if (c.number == number)
            return &c;
    return nullptr;
}

// The numbers of the hidden columns in definition order; for example, {1, 2} for Guests and also
// for Addresses, whose party name is a key column too.
QVector<int> ViewDef::hiddenColumns() const
{
    QVector<int> out;
    for (const ColumnDef& c : columns)
        if (c.hidden)
            out << c.number;
    return out;
}

// Every column's caption in definition order, hidden columns included, so a key column contributes
// its field name; for example, Events gives EVENT_ID, Name, Date and so on.
QStringList ViewDef::captions() const
{
    QStringList out;
    for (const ColumnDef& c : columns)
        out << c.caption;
    return out;
}

// The table is a function-local static: it is built on the first call, with C++ running its
// initialisation once even across threads, and never changed afterwards. Pointers from viewDef and
// column therefore stay valid.
const QVector<ViewDef>& allViews()
{
    static const QVector<ViewDef> views = buildViews();
    return views;
}

// A linear search that returns a pointer into the static table, or null for a key with no entry.
const ViewDef* viewDef(DataMode key)
{
    for (const ViewDef& v : allViews())
        if (v.key == key)
            return &v;
    return nullptr;
}

// Returns a copy, so the caller may change it without touching the table. Due, Complete,
// Incomplete and All each have an entry from taskBase.
ViewDef taskView(TaskFilter whichTasks)
{
    return *viewDef(taskMode(whichTasks));
}

// Only a view with dueFilter, the Due tasks view, gets a parameter: the day after enddate as an
// ISO date, for its Task_DueDate < ?. With an end on day D the bound is D+1, so a task due on D is
// kept and one due on D+1 is not. date() drops the end's time of day.
ado::Params viewParams(const ViewDef& def, const QDateTime& enddate)
{
    if (!def.dueFilter)
        return {};
    return {ado::convert::isoDate(enddate.date().addDays(1))};
}

}  // namespace views
