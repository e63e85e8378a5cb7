/*
 * Builds the expense dialog and moves one EXPENSES row between its boxes and the table. boxes()
 * pairs the text boxes and lists with their columns, and LoadExpense and save add the due date
 * picker, which has its own column, to that work. Form_Load copies the opener's fields into mode_
 * and key_, fills the vendor, event and payer lists, then loads the row in Edit mode or clears the
 * boxes otherwise, with Budget mode filling four of them from the exExpense texts. Any mode but
 * Edit adds a new row on save.
 */
#include "money/frmAddExpense.h"

#include "platform/twips.h"
#include "platform/ui/boxes.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void frmAddExpense::createControls()
{
    using editing::makeButton;
    using twips::rect;
    QDialog* w = window();
    w->setWindowTitle("Add Expense Item");
    // The fixed size of 6000 by 3780 twips is turned into pixels; the rects below are in twips.
    w->setFixedSize(twips::toPixels(6000), twips::toPixels(3780));

    // Top to bottom: item, vendor, event, paid, due, due date, who pays.
    const struct {
        QLabel** label;
        const char* name;
        const char* text;
    } labels[] = {
        {&Label2[4], "Label2(4)", "Item:"},
        {&Label2[0], "Label2(0)", "Vendor:"},
        {&Label2[1], "Label2(1)", "Event:"},
        {&Label3[0], "Label3(0)", "Amount Paid / Deposit:"},
        {&Label3[1], "Label3(1)", "Amount Due / Balance:"},
        {&Label2[3], "Label2(3)", "Balance Due Date:"},
        {&Label2[2], "Label2(2)", "Who Pays for Item:"},
    };
    // Each entry names the label slot it fills, so the rows go top to bottom even though the
    // Label2 and Label3 indexes do not.
    for (int row = 0; row < 7; ++row)
        *labels[row].label
            = editing::makeLabel(w, labels[row].name, labels[row].text, rect(120, 150 + 420 * row, 2160, 255));
    // y(row) is each box's top, 30 twips above its label: row 5, the due date, has its box at 2220
    // and its label at 150 + 420 * 5 = 2250.
    auto y = [](int row) { return 120 + 420 * row; };
    auto text = [w](int i, QRect at) {
        return static_cast<QLineEdit*>(editing::makeTextBox(w, QString("Text1(%1)").arg(i), false, at));
    };
    auto list = [w](int i, QRect at) { return editing::makeListBox(w, QString("Combo1(%1)").arg(i), at); };
    Text1[0] = text(0, rect(2340, y(0), 3480, 300));
    Combo1[0] = list(0, rect(2340, y(1), 2760, 315));
    Combo1[1] = list(1, rect(2340, y(2), 2760, 315));
    cmdEditEvent = makeButton(w, "cmdEditEvent", "Edit", rect(5160, y(2), 660, 315), [this] { cmdEditEvent_Click(); });
    Text1[1] = text(1, rect(2340, y(3), 1500, 300));
    Text1[2] = text(2, rect(2340, y(4), 1500, 300));
    dtDate = editing::makeDatePicker(w, "dtDate", rect(2340, y(5), 1800, 315));
    // ClearFields still sets today's date, so a new expense starts with one.
    dtDate->setEmptyAllowed(true);
    Combo1[2] = list(2, rect(2340, y(6), 2760, 315));
    cmdEditAssignees =
        makeButton(w, "cmdEditAssignees", "Edit", rect(5160, y(6), 660, 315), [this] { cmdEditAssignees_Click(); });
    cmdSave = makeButton(w, "cmdSave", "Save", rect(3360, 3240, 1140, 375), [this] { cmdSave_Click(); });
    editing::saveOnReturn(cmdSave);
    cmdCancel = makeButton(w, "cmdCancel", "Cancel", rect(4680, 3240, 1140, 375), [this] { cmdCancel_Click(); });
    editing::chainTabOrder({Text1[0], Combo1[0], Combo1[1], cmdEditEvent, Text1[1], Text1[2], dtDate, Combo1[2],
                            cmdEditAssignees, cmdSave, cmdCancel});

    // Only events and payers are refilled after a lookup edit; the vendor list has no Edit button
    // here.
    editing::refillAfterLookupEdits(*this, [this](records::Lookup) {
        GetAssignees();
        GetEvents();
    });
}

// Only forgets the pointers; with Combo1 nulled, FillVendors, GetEvents and GetAssignees do
// nothing.
void frmAddExpense::releaseControls()
{
    Label2.fill(nullptr);
    Label3.fill(nullptr);
    Text1.fill(nullptr);
    Combo1.fill(nullptr);
    dtDate = nullptr;
    cmdEditEvent = cmdEditAssignees = cmdSave = cmdCancel = nullptr;
}

// The due date is not in this list because it lives in dtDate; LoadExpense and save handle it on
// its own.
money::BoxColumns frmAddExpense::boxes() const
{
    return {{"EXPENSE_TEXT", Text1[0]},
            {"EXPENSE_VENDOR", Combo1[0]},
            {"EXPENSE_EVENT", Combo1[1]},
            {"EXPENSE_AMTPAID", Text1[1]},
            {"EXPENSE_AMTDUE", Text1[2]},
            {"EXPENSE_WHOPAYS", Combo1[2]}};
}

// Edit loads the row whose EXPENSE_ID is in curBudgetID. Add, New and Budget all clear the boxes;
// Budget then copies the budget item's text, event, amount due and payer, so amount paid stays
// empty.
void frmAddExpense::Form_Load()
{
    mode_ = curMode;
    key_ = curBudgetID;
    FillVendors();
    GetEvents();
    GetAssignees();
    if (mode_ == Mode::Edit) {
        if (!LoadExpense()) {
            Unload();
            return;
        }
        window()->setWindowTitle("Edit Budget Item");
    } else {
        ClearFields();
        if (mode_ == Mode::Budget) {
            Text1[0]->setText(exExpenseText);
            editing::setBoxText(Combo1[1], exExpenseEvent);
            Text1[2]->setText(exExpenseAmtDue);
            editing::setBoxText(Combo1[2], exExpenseWhoPays);
        }
    }
    boxesSaved();
    window()->raise();
}

void frmAddExpense::FillVendors()
{
    if (Combo1[0])
        money::fillBox(Combo1[0], "SELECT VENDOR_NAME FROM VENDOR");
}

void frmAddExpense::GetEvents()
{
    if (Combo1[1])
        money::fillBox(Combo1[1], "SELECT STDEVENT_TEXT FROM STDEVENT", "Event");
}

void frmAddExpense::GetAssignees()
{
    if (Combo1[2])
        money::fillBox(Combo1[2], "SELECT ASSIGNEE_TEXT FROM ASSIGNEE", "Assignee");
}

// Dereferences every Text1 entry and dtDate, so it needs the controls built by createControls.
void frmAddExpense::ClearFields()
{
    for (QLineEdit* t : Text1)
        t->clear();
    dtDate->setDate(editing::now().date());
}

// record_.boxes returns the column list plus EXPENSE_DUEDATE for dtDate, so the picker counts
// wherever record_ uses the shown boxes. The load callback shows the box columns, then puts the
// stored due date into dtDate.
bool frmAddExpense::LoadExpense()
{
    record_.boxes = [this] {
        editing::ShownBoxes shown = money::shownIn(boxes());
        shown.push_back({"EXPENSE_DUEDATE", dtDate});
        return shown;
    };
    return editing::openRecord(record_, "EXPENSES", key_, [this](ado::Recordset& rs) {
        money::showColumns(rs, boxes());
        editing::toPickers(rs.value("EXPENSE_DUEDATE"), dtDate, nullptr);
    }, window());
}

// mode_ != Mode::Edit makes Add, New and Budget each insert a new row; the due date is stored from
// dtDate after the box columns.
bool frmAddExpense::save()
{
    return editing::saveRecord(record_, "EXPENSES", mode_ != Mode::Edit, [this](ado::Recordset& rs) {
        money::storeColumns(rs, boxes());
        editing::storeDate(rs, "EXPENSE_DUEDATE", dtDate);
    }, window()) != editing::SaveOutcome::Refused;
}

// A refused save leaves the dialog open with the boxes as typed.
void frmAddExpense::cmdSave_Click()
{
    if (save())
        closeAsIs();
}

void frmAddExpense::cmdCancel_Click()
{
    closeAsIs();
}

void frmAddExpense::cmdEditEvent_Click()
{
    editing::editLookupList(*this, records::Lookup::Event);
}

void frmAddExpense::cmdEditAssignees_Click()
{
    editing::editLookupList(*this, records::Lookup::Assignee);
}

void frmAddExpense::Form_Unload(bool&)
{
    // A budget item turned into an expense leaves the budget view as it is.
    if (mode_ != Mode::Budget)
        money::refreshMain(records::MainList::Expenses);
}
