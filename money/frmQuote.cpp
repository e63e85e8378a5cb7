/*
 * Lays out and runs the quote editor: event and vendor lists, three text boxes, three amounts each
 * beside its due date, and a cancel-by date. boxes() pairs the two lists and six text boxes with
 * their QUOTE columns, and pickers() pairs the four date pickers with theirs. Loading and saving
 * both walk these two lists. Form_Load copies the opener's mode and key, clears the boxes, fills
 * both lists and, in Edit mode, reads the quote, unloading if that fails. Closing refreshes the
 * main quote list.
 */
#include "money/frmQuote.h"

#include "platform/twips.h"
#include "platform/ui/boxes.h"

#include <QComboBox>
#include <QPushButton>

namespace {

// Columns of Text1(0) to Text1(5) by index: three text fields, then the total, deposit and balance
// amounts.
const char* const kTextColumns[6] = {"QUOTE_PRODUCT", "QUOTE_DETAILS", "QUOTE_NOTPROVIDED",
                                     "QUOTE_AMOUNT", "QUOTE_DEPOSITAMT", "QUOTE_BALANCEAMT"};

}  // namespace

void frmQuote::createControls()
{
    using twips::rect;
    QDialog* w = window();
    w->setWindowTitle("Quote");
    w->setFixedSize(twips::toPixels(7200), twips::toPixels(5520));

    // Counts labels as they are made, so each takes the next Label1(n) name in creation order.
    int labels = 0;
    // Labels sit 30 below the top passed in, to line up with the control beside them. Left and
    // width default to the first column.
    auto label = [w, &labels](const char* text, int top, int left = 120, int width = 1800) {
        editing::makeLabel(w, QString("Label1(%1)").arg(labels++), text, rect(left, top + 30, width, 255));
    };
    auto picker = [w](const char* name, QRect at) {
        ui::DateBox* p = editing::makeDatePicker(w, name, at);
        p->setEmptyAllowed(true);
        return p;
    };
    // Stores the box in Text1 at index i, which must match its column in kTextColumns.
    auto box = [w, this](int i, bool multiLine, QRect at) {
        Text1[i] = editing::makeTextBox(w, QString("Text1(%1)").arg(i), multiLine, at);
    };

    label("Event:", 120);
    cmbEvent = editing::makeListBox(w, "cmbEvent", rect(1980, 120, 3000, 315));
    label("Vendor Name:", 520);
    cmbVendor = editing::makeListBox(w, "cmbVendor", rect(1980, 520, 3000, 315));
    label("Product:", 920);
    box(0, false, rect(1980, 920, 4980, 300));
    label("Details:", 1320);
    box(1, true, rect(1980, 1320, 4980, 900));
    label("Items not Provided:", 2280);
    box(2, true, rect(1980, 2280, 4980, 900));
    // An amount on the left, its date on the right.
    const char* amounts[] = {"Total Amount:", "Deposit Amount:", "Balance Amuont:"};
    const char* dues[] = {"Total Due:", "Deposit Due:", "Balance Due:"};
    // Pointers to the member fields, so the loop can set dtTotal, dtDeposit and dtBalance through
    // one index.
    ui::DateBox** pickersOf[] = {&dtTotal, &dtDeposit, &dtBalance};
    const char* pickerNames[] = {"dtTotal", "dtDeposit", "dtBalance"};
    for (int i = 0; i < 3; ++i) {
        // Rows are 400 apart from 3300: total at 3300, deposit at 3700 and balance at 4100. The
        // cancel date follows at 4500.
        const int y = 3300 + 400 * i;
        label(amounts[i], y);
        // Amount boxes are Text1(3) to Text1(5), matching the three amount columns in
        // kTextColumns.
        box(3 + i, false, rect(1980, y, 1200, 300));
        label(dues[i], y, 3360, 1260);
        *pickersOf[i] = picker(pickerNames[i], rect(4800, y, 2160, 315));
    }
    label("Cancel By Date:", 4500);
    dtCancel = picker("dtCancel", rect(1980, 4500, 1800, 315));

    cmdSave = editing::makeButton(w, "cmdSave", "Save", rect(4560, 5010, 1140, 375), [this] { cmdSave_Click(); });
    editing::saveOnReturn(cmdSave);
    cmdCancel =
        editing::makeButton(w, "cmdCancel", "Cancel", rect(5880, 5010, 1140, 375), [this] { cmdCancel_Click(); });
    // Tab order runs down the form, with each amount before its due date.
    editing::chainTabOrder({cmbEvent, cmbVendor, Text1[0], Text1[1], Text1[2], Text1[3], dtTotal, Text1[4], dtDeposit,
                            Text1[5], dtBalance, dtCancel, cmdSave, cmdCancel});
}

void frmQuote::releaseControls()
{
    cmbEvent = cmbVendor = nullptr;
    // All pointers are nulled on release. GetEvents and GetVendors check for null, so they do
    // nothing then.
    Text1.fill(nullptr);
    dtTotal = dtDeposit = dtBalance = dtCancel = nullptr;
    cmdSave = cmdCancel = nullptr;
}

money::BoxColumns frmQuote::boxes() const
{
    // The two lists come first, then the six boxes in index order.
    money::BoxColumns b = {{"QUOTE_EVENT", cmbEvent}, {"QUOTE_VENDOR", cmbVendor}};
    for (int i = 0; i < 6; ++i)
        b.push_back({kTextColumns[i], Text1[i]});
    return b;
}

std::array<std::pair<const char*, ui::DateBox*>, 4> frmQuote::pickers() const
{
    // Total, deposit and balance pickers in row order, then the cancel date. The total's column is
    // QUOTE_PAYMENTDUE.
    return {{{"QUOTE_PAYMENTDUE", dtTotal},
             {"QUOTE_DEPOSITDUE", dtDeposit},
             {"QUOTE_BALANCEDUE", dtBalance},
             {"QUOTE_CANCELDATE", dtCancel}}};
}

void frmQuote::Form_Load()
{
    // Copied at load, so the opener's later changes do not reach this opening.
    mode_ = curMode;
    key_ = curQuote;
    // Boxes are cleared and dates set before the lists are filled. In Edit mode the load then
    // writes over all of them.
    ClearFields();
    GetEvents();
    GetVendors();
    if (mode_ == Mode::Edit && !LoadQuote()) {
        Unload();
        return;
    }
    boxesSaved();
    window()->raise();
}

void frmQuote::ClearFields()
{
    for (QWidget* b : Text1)
        editing::setBoxText(b, QString());
    // Today, without the time of day the window opened at.
    const QDate today = editing::now().date();
    // All four pickers start at today, so a new quote carries dates unless the user clears them.
    for (ui::DateBox* p : {dtTotal, dtBalance, dtCancel, dtDeposit})
        p->setDate(today);
}

void frmQuote::GetEvents()
{
    // The pointer is null before controls exist and after release, and the fill is skipped then.
    if (cmbEvent)
        money::fillBox(cmbEvent, "SELECT EVENT_NAME FROM EVENT");
}

void frmQuote::GetVendors()
{
    if (cmbVendor)
        money::fillBox(cmbVendor, "SELECT VENDOR_NAME FROM VENDOR");
}

bool frmQuote::LoadQuote()
{
    // The watched boxes are the eight from boxes() plus the four pickers, built afresh on each
    // call.
    record_.boxes = [this] {
        editing::ShownBoxes shown = money::shownIn(boxes());
        for (const auto& [column, picker] : pickers())
            shown.push_back({column, picker});
        return shown;
    };
    return editing::openRecord(record_, "QUOTE", key_, [this](ado::Recordset& rs) {
        money::showColumns(rs, boxes());
        // A date column without a value shows no date, and stays so.
        for (const auto& [column, picker] : pickers())
            editing::toPickers(rs.value(column), picker, nullptr);
    }, window());
}

bool frmQuote::save()
{
    // Only Edit mode updates the loaded quote; any other mode adds a row. Dates are stored after
    // the text columns.
    return editing::saveRecord(record_, "QUOTE", mode_ != Mode::Edit, [this](ado::Recordset& rs) {
        money::storeColumns(rs, boxes());
        for (const auto& [column, picker] : pickers())
            editing::storeDate(rs, column, picker);
    }, window()) != editing::SaveOutcome::Refused;
}

void frmQuote::cmdSave_Click()
{
    // The window closes only when save returns true.
    if (save())
        closeAsIs();
}

void frmQuote::cmdCancel_Click()
{
    closeAsIs();
}

void frmQuote::Form_Unload(bool&)
{
    // The main quote list is refreshed whenever the window unloads.
    money::refreshMain(records::MainList::Quotes);
}
