/*
 * The dialog adds one person to a guest party or, in edit mode, loads an existing SUBGUEST row and
 * writes changes back, then has the party detail window refresh its list of people. createControls
 * builds and wires the widgets, Form_Load clears the boxes, refills titles and loads the record
 * when editing, and save writes every box through one lambda shared by the add and update paths.
 * releaseControls nulls each widget pointer createControls set.
 */
#include "guests/frmNewSubguest.h"

#include "guests/frmGuestDetail.h"
#include "platform/twips.h"
#include "platform/ui/messages.h"
#include "records/modQVDatabase.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>

using modQVDatabase::gConn;

namespace {

// The SUBGUEST column of each Text1 box.
constexpr std::array<const char*, 5> kTextColumns = {"SUBGUEST_FNAME", "SUBGUEST_LNAME", "SUBGUEST_PHONE",
                                                     "SUBGUEST_EMAIL", "SUBGUEST_NOTE"};

}  // namespace

QString frmNewSubguest::text1(int index) const { return editing::boxText(Text1.at(index)); }
void frmNewSubguest::setText1(int index, const QString& text) { editing::setBoxText(Text1.at(index), text); }

void frmNewSubguest::createControls()
{
    QDialog* w = window();
    w->setWindowTitle("New Suguest");
    w->setFixedSize(twipsToPixels(5160), twipsToPixels(4800));

    lblGroupName = new QLabel("Group Name", w);
    lblGroupName->setObjectName("lblGroupName");
    QFont bold = lblGroupName->font();
    bold.setBold(true);
    lblGroupName->setFont(bold);
    lblGroupName->setGeometry(twips::rect(120, 120, 4920, 300));

    constexpr int labelLeft = 120, labelWidth = 1200, boxLeft = 1380, boxWidth = 3660, boxHeight = 330;
    const char* captions[] = {"First Name:", "Last Name:", "Title:", "Phone:", "E-Mail", "Notes:"};
    // Screen rows from the top: title, then the five boxes.
    const int labelOfRow[] = {2, 0, 1, 3, 4, 5};
    for (int row = 0; row < 6; ++row) {
        const int l = labelOfRow[row];
        Label1[l] = editing::makeLabel(w, QString("Label1_%1").arg(l), captions[l],
                                       twips::rect(labelLeft, 570 + 405 * row, labelWidth, 270));
    }
    cmbTitles = editing::makeListBox(w, "cmbTitles", twips::rect(boxLeft, 540, 2640, boxHeight));
    Label1[2]->setBuddy(cmbTitles);
    cmdAddTitle = editing::makeButton(w, "cmdAddTitle", "Edit", twips::rect(4080, 540, 960, boxHeight),
                                      [this] { cmdAddTitle_Click(); });
    for (int i = 0; i < 5; ++i) {
        // Only the notes box, index 4, is multi-line and 1440 twips tall.
        Text1[i] = editing::makeTextBox(w, QString("Text1_%1").arg(i), i == 4,
                                        twips::rect(boxLeft, 945 + 405 * i, boxWidth, i == 4 ? 1440 : boxHeight));
        // Labels after the second skip the title label, so Text1[2] (phone) takes Label1[3]
        // "Phone:" and Text1[4] takes Label1[5] "Notes:".
        Label1[i == 0 ? 0 : i == 1 ? 1 : i + 1]->setBuddy(Text1[i]);
    }
    cmdAdd = editing::makeButton(w, "cmdAdd", "Add", twips::rect(2520, 4230, 1215, 405), [this] { cmdAdd_Click(); });
    editing::saveOnReturn(cmdAdd);
    cmdCancel =
        editing::makeButton(w, "cmdCancel", "Cancel", twips::rect(3825, 4230, 1215, 405), [this] { cmdCancel_Click(); });

    // Tab order follows the screen top to bottom: Edit, title list, the five boxes, then Add and
    // Cancel.
    QList<QWidget*> order = {cmdAddTitle, cmbTitles};
    for (QWidget* box : Text1)
        order << box;
    order << cmdAdd << cmdCancel;
    editing::chainTabOrder(order);

    // The lookup kind is ignored, so a change to any lookup list refills the titles.
    editing::refillAfterLookupEdits(*this, [this](records::Lookup) { GetTitles(); });
}

void frmNewSubguest::releaseControls()
{
    lblGroupName = nullptr;
    cmbTitles = nullptr;
    cmdAddTitle = nullptr;
    Text1.fill(nullptr);
    Label1.fill(nullptr);
    cmdAdd = cmdCancel = nullptr;
}

void frmNewSubguest::Form_Load()
{
    InitFields();
    GetTitles();
    if (isEditing()) {
        // A failed load closes the window and skips boxesSaved and the Update captions.
        if (!LoadSubguest()) {
            Unload();
            return;
        }
        cmdAdd->setText("Update");
        window()->setWindowTitle("Update Subguest");
    }
    // Runs after every box is filled, so it sees the loaded or initial values.
    boxesSaved();
    window()->raise();
}

void frmNewSubguest::InitFields()
{
    for (int i = 0; i < 5; ++i)
        setText1(i, QString());
    // The last name starts as the party's; in edit mode LoadSubguest overwrites it.
    setText1(1, guestLastName);
    lblGroupName->setText(groupName);
}

void frmNewSubguest::GetTitles()
{
    // Once the window is unloaded cmbTitles is null, so a call from the lookup editor does
    // nothing.
    if (!isLoaded())
        return;
    editing::refillLookupBox(cmbTitles, "SELECT * FROM TITLES", "TITLE_TEXT");
}

bool frmNewSubguest::LoadSubguest()
{
    // Opened on no person (a party's empty list): nothing to show or store,
    // nor a person of an earlier opening to store into.
    if (subguestID == 0) {
        record_.forget();
        return true;
    }
    // Pairs each shown widget with its column: title first, then the five boxes in Text1 order.
    record_.boxes = [this] {
        editing::ShownBoxes shown = {{"SUBGUEST_TITLE", cmbTitles}};
        for (int i = 0; i < 5; ++i)
            shown.push_back({kTextColumns[i], Text1[i]});
        return shown;
    };
    return editing::openRecord(record_, "SUBGUEST", subguestID, [this](ado::Recordset& rs) {
        setText1(0, editing::storedText(rs.value(kTextColumns[0])));
        setText1(1, editing::storedText(rs.value(kTextColumns[1])));
        editing::setBoxText(cmbTitles, editing::storedText(rs.value("SUBGUEST_TITLE")));
        for (int i = 2; i < 5; ++i)
            setText1(i, editing::storedText(rs.value(kTextColumns[i])));
    }, widget());
}

bool frmNewSubguest::save()
{
    const auto write = [this](ado::Recordset& rs) {
        rs.setValue(kTextColumns[0], text1(0));
        rs.setValue(kTextColumns[1], text1(1));
        rs.setValue("SUBGUEST_TITLE", cmbTitles->currentText());
        for (int i = 2; i < 5; ++i)
            rs.setValue(kTextColumns[i], text1(i));
    };
    if (isEditing()) {
        // With no record read (subguestID 0), nothing is written, yet the list is still refreshed
        // and true returned; a refused save returns false and keeps the window open.
        if (record_.isRead() && editing::saveChanges(record_, write, widget()) == editing::SaveOutcome::Refused)
            return false;
    } else {
        // A person is not added to a party deleted meanwhile.
        if (!editing::ownerStillThere("GUEST", guestID, widget()))
            return false;
        const bool saved = editing::saveAll(
            [&] {
                ado::Recordset rs;
                // The impossible condition opens an empty recordset that has the table's columns,
                // only to add one row.
                rs.Open("SELECT * FROM SUBGUEST WHERE 0 = 1", gConn, ado::adOpenKeyset, ado::adLockOptimistic);
                rs.AddNew();
                // The new person joins party guestID.
                rs.setValue("GUEST_ID", guestID);
                write(rs);
                rs.Update();
            },
            widget());
        if (!saved)
            return false;
    }
    // Runs after both the add and the update paths.
    frmGuestDetail::instance().RefreshSubguests();
    return true;
}

void frmNewSubguest::cmdAdd_Click()
{
    // The window stays open when save fails.
    if (save())
        closeAsIs();
}

void frmNewSubguest::cmdCancel_Click()
{
    closeAsIs();
}

void frmNewSubguest::cmdAddTitle_Click()
{
    // The titles are refilled through the callback registered in createControls.
    editing::editLookupList(*this, records::Lookup::Titles);
}
