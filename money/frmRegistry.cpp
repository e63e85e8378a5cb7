/*
 * Lays out and runs the registry gift editor: a heading, three text boxes and two lists. Each list
 * has an Edit button that opens the lookup editor for stores or categories. boxes() pairs each box
 * and list with its REGISTRY column and serves both loading and saving. Form_Load copies
 * registryMode and registryID, fills both lists, clears the boxes and, in Edit mode, reads the
 * item, unloading if that fails. When a lookup list is edited the matching list is filled again,
 * and closing refreshes the main registry list.
 */
#include "money/frmRegistry.h"

#include "platform/twips.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

void frmRegistry::createControls()
{
    using editing::makeButton;
    using twips::rect;
    QDialog* w = window();
    w->setWindowTitle("Registry Gift");
    w->setFixedSize(twips::toPixels(6600), twips::toPixels(3840));

    lblHeading = editing::makeLabel(w, "lblHeading", "Gift Registry - Gifts that we would like to receive.",
                                    rect(120, 120, 6360, 300));
    // Starts from the heading's own font, so only the weight changes.
    QFont bold = lblHeading->font();
    bold.setBold(true);
    lblHeading->setFont(bold);

    const char* labels[] = {"Gift Description:", "Model Number:", "Store From:", "Gift Value:", "Category:"};
    // The description box is 780 tall, so the model row starts at 1440 rather than at the usual
    // 400 step.
    const int tops[] = {540, 1440, 1860, 2280, 2700};
    for (int i = 0; i < 5; ++i)
        editing::makeLabel(w, QString(), labels[i], rect(120, tops[i] + 30, 1680, 255));
    Text1[0] = editing::makeTextBox(w, "Text1(0)", true, rect(1860, tops[0], 4620, 780));
    Text1[1] = editing::makeTextBox(w, "Text1(1)", false, rect(1860, tops[1], 2400, 300));
    Combo1[0] = editing::makeListBox(w, "Combo1(0)", rect(1860, tops[2], 3900, 315));
    // Each Edit button sits on its list's row, to the right of it.
    cmdAddStore = makeButton(w, "cmdAddStore", "Edit", rect(5820, tops[2], 660, 315), [this] { cmdAddStore_Click(); });
    Text1[2] = editing::makeTextBox(w, "Text1(2)", false, rect(1860, tops[3], 1500, 300));
    Combo1[1] = editing::makeListBox(w, "Combo1(1)", rect(1860, tops[4], 3900, 315));
    cmdAddCategory =
        makeButton(w, "cmdAddCategory", "Edit", rect(5820, tops[4], 660, 315), [this] { cmdAddCategory_Click(); });
    cmdSave = makeButton(w, "cmdSave", "Save", rect(4020, 3300, 1140, 375), [this] { cmdSave_Click(); });
    editing::saveOnReturn(cmdSave);
    cmdCancel = makeButton(w, "cmdCancel", "Cancel", rect(5340, 3300, 1140, 375), [this] { cmdCancel_Click(); });
    // Tab order covers the fields and Save and Cancel first, then the two Edit buttons last.
    editing::chainTabOrder(
        {Text1[0], Text1[1], Combo1[0], Text1[2], Combo1[1], cmdSave, cmdCancel, cmdAddStore, cmdAddCategory});

    // After a lookup edit, only the matching list is refilled; any other lookup kind is ignored.
    editing::refillAfterLookupEdits(*this, [this](records::Lookup list) {
        if (list == records::Lookup::Stores)
            GetStores();
        else if (list == records::Lookup::Category)
            GetCategory();
    });
}

void frmRegistry::releaseControls()
{
    lblHeading = nullptr;
    Text1.fill(nullptr);
    Combo1.fill(nullptr);
    cmdAddStore = cmdAddCategory = cmdSave = cmdCancel = nullptr;
}

money::BoxColumns frmRegistry::boxes() const
{
    // In the order the columns are written.
    return {{"REGISTRY_TEXT", Text1[0]},
            {"REGISTRY_MODEL", Text1[1]},
            {"REGISTRY_COST", Text1[2]},
            {"REGISTRY_STORE", Combo1[0]},
            {"REGISTRY_CATEGORY", Combo1[1]}};
}

void frmRegistry::Form_Load()
{
    mode_ = registryMode;
    key_ = registryID;
    // The lists are filled first; ClearFields touches only the three text boxes, so the lists keep
    // their entries.
    GetCategory();
    GetStores();
    ClearFields();
    if (mode_ == Mode::Edit && !LoadRegistry()) {
        Unload();
        return;
    }
    boxesSaved();
    window()->raise();
}

void frmRegistry::GetStores()
{
    // The pointer is null before controls exist and after release, and the fill is skipped then.
    if (Combo1[0])
        money::fillBox(Combo1[0], "SELECT GIFTSTORE_NAME FROM GIFTSTORE", "Stores");
}

void frmRegistry::GetCategory()
{
    if (Combo1[1])
        money::fillBox(Combo1[1], "SELECT GIFT_CAT_TEXT FROM GIFT_CATEGORY", "Category");
}

void frmRegistry::ClearFields()
{
    // Only text boxes are emptied; the store and category lists are left as filled.
    for (QWidget* t : Text1)
        editing::setBoxText(t, QString());
}

bool frmRegistry::LoadRegistry()
{
    // Set before openRecord so the record helper can ask which boxes show which columns.
    record_.boxes = [this] { return money::shownIn(boxes()); };
    return editing::openRecord(record_, "REGISTRY", key_,
                               [this](ado::Recordset& rs) { money::showColumns(rs, boxes()); }, window());
}

void frmRegistry::cmdAddStore_Click()
{
    // After the store list is edited, the handler set in createControls refills Combo1(0).
    editing::editLookupList(*this, records::Lookup::Stores, true);
}

void frmRegistry::cmdAddCategory_Click()
{
    editing::editLookupList(*this, records::Lookup::Category, true);
}

bool frmRegistry::save()
{
    // Add mode adds a row, and any other mode writes to the opened one. Every outcome but Refused
    // counts as saved.
    return editing::saveRecord(record_, "REGISTRY", mode_ == Mode::Add,
                               [this](ado::Recordset& rs) { money::storeColumns(rs, boxes()); }, window())
           != editing::SaveOutcome::Refused;
}

void frmRegistry::cmdSave_Click()
{
    // The window closes only when save returns true.
    if (save())
        closeAsIs();
}

void frmRegistry::cmdCancel_Click()
{
    closeAsIs();
}

void frmRegistry::Form_Unload(bool&)
{
    // The main registry list is refreshed whenever the window unloads.
    money::refreshMain(records::MainList::Registry);
}
