/*
 * Builds one measurement editor from a MeasureKind table, so the female and male forms share all
 * their code and differ only in caption, table name and size list. createControls lays out the
 * size boxes from the kind's topRow, leftColumn and rightColumn index lists. boxes() pairs each
 * box with its column, so loading and saving walk the same list. Form_Load copies the opener's
 * mode and key, fills the name list, clears the boxes and, in Edit mode, reads the record,
 * unloading if that fails. Save writes the name and sizes back and closes, and closing refreshes
 * the main measurement list.
 */
#include "money/frmMeasure.h"

#include "editing/editing.h"
#include "platform/twips.h"
#include "platform/ui/messages.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace money {

// Nine sizes: topRow places indices 0 to 2 across the top, leftColumn 3 to 5 and rightColumn 6 to
// 8 below. Each index names an entry of the sizes list and appears in exactly one row or column,
// so each box is made once.
const MeasureKind kFemaleMeasures = {
    "frmMeasureFemale",
    "Measurements - Female",
    "MEASURE_FEMALE",
    {{"Height:", "MEASURE_FEMALE_HEIGHT"},
     {"Waist:", "MEASURE_FEMALE_WAIST"},
     {"Bust:", "MEASURE_FEMALE_BUST"},
     {"Dress Size:", "MEASURE_FEMALE_DRESS"},
     {"Head/Hat:", "MEASURE_FEMALE_HEAD"},
     {"Shoe:", "MEASURE_FEMALE_SHOE"},
     {"Gloves:", "MEASURE_FEMALE_GLOVE"},
     {"Slip:", "MEASURE_FEMALE_SLIP"},
     {"Hose:", "MEASURE_FEMALE_HOSE"}},
    {0, 1, 2},
    {3, 4, 5},
    {6, 7, 8},
};

// Ten sizes with four across the top, which widens the window. The left column takes index 9 (hat)
// after the two pant sizes, so the order on screen is not index order.
const MeasureKind kMaleMeasures = {
    "frmMeasureMale",
    "Measurements - Male",
    "MEASURE_MALE",
    {{"Height:", "MEASURE_MALE_HEIGHT"},
     {"Waist:", "MEASURE_MALE_WAIST"},
     {"Chest:", "MEASURE_MALE_CHEST"},
     {"Coat:", "MEASURE_MALE_COAT"},
     {"Pant Waist:", "MEASURE_MALE_PANTWAIST"},
     {"Pant Inseam:", "MEASURE_MALE_PANTINSEAM"},
     {"Collar:", "MEASURE_MALE_COLLAR"},
     {"Sleeve:", "MEASURE_MALE_SLEEVE"},
     {"Shoe:", "MEASURE_MALE_SHOE"},
     {"Hat:", "MEASURE_MALE_HAT"}},
    {0, 1, 2, 3},
    {4, 5, 9},
    {6, 7, 8},
};

MeasureForm::MeasureForm(const MeasureKind& kind) : RecordEditor(kind.form), kind_(kind)
{
    keepWhileOpen(curMode, curRec);
}

QWidget* MeasureForm::makeWidget(QWidget* parent)
{
    // window() casts widget() back to QDialog, which holds because this is the widget made for the
    // form.
    return new ui::FormWidget<QDialog>(this, parent);
}

QDialog* MeasureForm::window() const
{
    return static_cast<QDialog*>(widget());
}

void MeasureForm::createControls()
{
    using twips::rect;
    QDialog* w = window();
    w->setWindowTitle(kind_.caption);
    // Width in twips is a 120 margin plus 1380 per top-row box, but never under 5100. Female: 120
    // + 1380*3 = 4260, so 5100. Male: 120 + 1380*4 = 5640.
    const int width = std::max<int>(5100, 120 + 1380 * int(kind_.topRow.size()));
    w->setFixedSize(twips::toPixels(width), twips::toPixels(3300));

    Label2 = editing::makeLabel(w, "Label2", "Name:", rect(120, 150, 720, 255));
    // The name list runs from x 900 to 120 short of the right edge, since 900 + (width - 1020) =
    // width - 120.
    Combo1 = editing::makeListBox(w, "Combo1", rect(900, 120, width - 1020, 315));
    const int n = int(kind_.sizes.size());
    // Both vectors are sized before filling, so the lambda can assign by index in whatever order
    // the row and column lists give.
    Label3.assign(n, nullptr);
    Text1.assign(n, nullptr);
    // Object names carry the size index, as Label3(i) and Text1(i), whatever place the box takes
    // on screen.
    auto size = [&](int i, QRect label, QRect box) {
        Label3[i] = editing::makeLabel(w, QString("Label3(%1)").arg(i), kind_.sizes[i].first, label);
        Text1[i] = static_cast<QLineEdit*>(editing::makeTextBox(w, QString("Text1(%1)").arg(i), false, box));
    };
    // Tab order follows the layout: name, then the top row left to right, then the left column and
    // the right column top to bottom. It does not follow index order.
    QList<QWidget*> order = {Combo1};
    for (int c = 0; c < int(kind_.topRow.size()); ++c) {
        const int x = 120 + 1380 * c;
        size(kind_.topRow[c], rect(x, 570, 1260, 255), rect(x, 840, 1260, 300));
        order << Text1[kind_.topRow[c]];
    }
    // Left-column labels sit at x 120 with boxes at 1440. Right-column labels sit at 2640 with
    // boxes at 3960, 1020 wide, so they end at 4980, inside the smallest width of 5100.
    const std::pair<const std::vector<int>*, int> columns[] = {{&kind_.leftColumn, 120}, {&kind_.rightColumn, 2640}};
    for (const auto& [column, x] : columns)
        for (int r = 0; r < int(column->size()); ++r) {
            // Rows sit 420 apart from 1320, so the third row is at 2160. Labels sit 30 lower than
            // their boxes so the text lines up.
            const int y = 1320 + 420 * r;
            size((*column)[r], rect(x, y + 30, 1260, 255), rect(x + 1320, y, 1020, 300));
            order << Text1[(*column)[r]];
        }
    // Buttons are placed from the right edge, so they follow the width. On the female form Save
    // starts at 5100 - 2640 = 2460.
    Command1 =
        editing::makeButton(w, "Command1", "Save", rect(width - 2640, 2700, 1140, 375), [this] { Command1_Click(); });
    editing::saveOnReturn(Command1);
    Command2 =
        editing::makeButton(w, "Command2", "Cancel", rect(width - 1320, 2700, 1140, 375), [this] { Command2_Click(); });
    editing::chainTabOrder(order << Command1 << Command2);
    centredDialog(w);
}

// Nulls every control pointer and empties both vectors. Afterwards ClearFields loops over nothing
// and boxes() must not be called.
void MeasureForm::releaseControls()
{
    Label2 = nullptr;
    Combo1 = nullptr;
    Label3.clear();
    Text1.clear();
    Command1 = Command2 = nullptr;
}

// The name column is the table name plus _NAME, e.g. MEASURE_FEMALE_NAME. Text1[i] must exist for
// every size, so this is only valid after createControls.
BoxColumns MeasureForm::boxes() const
{
    // The name, then each size in index order.
    BoxColumns b = {{QString(kind_.table) + "_NAME", Combo1}};
    for (size_t i = 0; i < kind_.sizes.size(); ++i)
        b.push_back({kind_.sizes[i].second, Text1[i]});
    return b;
}

void MeasureForm::Form_Load()
{
    // Mode and key are copied at load, so the opener changing curMode or curRec later does not
    // affect this opening.
    mode_ = curMode;
    key_ = curRec;
    // The name list is filled and the boxes emptied before any record is read, so an Edit load
    // writes over a blank form.
    GetNames();
    ClearFields();
    // If the record cannot be opened, the window unloads and boxesSaved is never reached.
    if (mode_ == Mode::Edit && !LoadMeasurement()) {
        Unload();
        return;
    }
    // Takes what the boxes show now as the saved state: blank for Add, the loaded values for Edit.
    boxesSaved();
    window()->raise();
}

void MeasureForm::GetNames()
{
    // In the table's own order, also when read a page at a time.
    fillNameBox(Combo1, NameOrder::AsKept);
}

void MeasureForm::ClearFields()
{
    for (QLineEdit* t : Text1)
        t->clear();
}

bool MeasureForm::LoadMeasurement()
{
    // Set before openRecord so the record helper can ask which boxes show which columns. It calls
    // boxes() afresh each time.
    record_.boxes = [this] { return shownIn(boxes()); };
    return editing::openRecord(record_, kind_.table, key_, [this](ado::Recordset& rs) { showColumns(rs, boxes()); },
                               window());
}

bool MeasureForm::save()
{
    // Only the name is checked; any size may be left empty.
    if (Combo1->currentText().isEmpty()) {
        // The window stays open with what was typed.
        ui::MsgBox("Please enter a name for this person.", ui::vbOKOnly, QString(), window());
        return false;
    }
    // Add mode adds a row, and any other mode writes to the opened one. Every outcome but Refused
    // counts as saved and lets the window close.
    return editing::saveRecord(record_, kind_.table, mode_ == Mode::Add,
                               [this](ado::Recordset& rs) { storeColumns(rs, boxes()); }, window())
        != editing::SaveOutcome::Refused;
}

void MeasureForm::Command1_Click()
{
    // The window closes only when save returns true; otherwise it stays open with what was typed.
    if (save())
        closeAsIs();
}

void MeasureForm::Command2_Click()
{
    closeAsIs();
}

void MeasureForm::Form_Unload(bool&)
{
    // The main measurement list is refreshed whenever the window unloads, after Save and after
    // Cancel alike.
    refreshMain(records::MainList::Measurements);
}

}  // namespace money
