/*
 * Lays out and runs the vendor editor on four pages chosen by a tab strip: general details, three
 * references, and the bride's and the groom's notes, each with a four-button rating. The 26 text
 * boxes map by index to kTextColumns through textBoxes(). The vendor type list and the two ratings
 * are loaded and stored by hand beside them. Form_Load copies the opener's mode and vendorID,
 * clears the boxes, fills the type list and shows the General page. In Edit mode it then reads the
 * vendor, unloading if that fails. Closing refreshes the main vendor list.
 */
#include "money/frmVendor.h"

#include "money/moneyedit.h"
#include "platform/twips.h"
#include "platform/ui/regional.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

// Indices 0 to 12 are the General page and 13 to 16 the bride's and groom's notes. 17 to 25 are
// the three references, three columns each. createControls places the boxes by these indices.
const std::array<const char*, 26> frmVendor::kTextColumns = {
    "VENDOR_NAME",          "VENDOR_CONTACT",        "VENDOR_ADDRESS1",      "VENDOR_ADDRESS2",
    "VENDOR_CITY",          "VENDOR_STATE",          "VENDOR_ZIP",           "VENDOR_PHONE1",
    "VENDOR_PHONE2",        "VENDOR_FAX",            "VENDOR_EMAIL",         "VENDOR_URL",
    "VENDOR_COMMENTS",      "VENDOR_BRIDEBESTNOTE",  "VENDOR_BRIDEWORSTNOTE", "VENDOR_GROOMBESTNOTE",
    "VENDOR_GROOMWORSTNOTE", "VENDOR_REF1NAME",      "VENDOR_REF1PHONE",     "VENDOR_REF1COMMENT",
    "VENDOR_REF2NAME",      "VENDOR_REF2PHONE",      "VENDOR_REF2COMMENT",   "VENDOR_REF3NAME",
    "VENDOR_REF3PHONE",     "VENDOR_REF3COMMENT",
};

namespace {

// A button's position is the stored rating minus one: Excellent is 1 and Poor is 4.
const char* const kRatings[4] = {"Excellent", "Very Good", "Average", "Poor"};

QLabel* label(const QString& text, QWidget* parent, QRect at)
{
    return editing::makeLabel(parent, QString(), text, at);
}

QWidget* textBox(int index, bool multiLine, QWidget* parent, QRect at)
{
    return editing::makeTextBox(parent, QString("Text1(%1)").arg(index), multiLine, at);
}

// Stored 1 to 4 checks its button; anything else checks none, and a value
// stored but 0 (no rating, to earlier builds) is told under them.
void showRating(const QVariant& stored, const std::array<QRadioButton*, 4>& buttons, QLabel* note)
{
    bool ok = false;
    const double v = stored.toDouble(&ok);
    // Only the whole values 1 to 4 pick a button; 2.5 or 5 fall through to the note.
    if (!stored.isNull() && ok && (v == 1 || v == 2 || v == 3 || v == 4)) {
        buttons[int(v) - 1]->setChecked(true);
        return;
    }
    // A value whose shown text is empty gets no note, and neither does 0. Any other value, such as
    // 2.5, is written under the buttons.
    if (const QString text = regional::shownText(stored); !text.isEmpty() && !(ok && v == 0)) {
        note->setText(QString("The stored rating %1 is none of these; it stays unless you choose one.").arg(text));
        note->show();
    }
}

// The first button on gives its rating; none on leaves the column as stored.
void storeRating(ado::Recordset& rs, const char* column, const std::array<QRadioButton*, 4>& buttons)
{
    // Ratings are stored as 1 to 4 by button position. With no button on, setValue is never
    // called, so an unmatched stored value survives a save.
    for (int i = 0; i < 4; ++i)
        if (buttons[i]->isChecked()) {
            rs.setValue(column, i + 1);
            return;
        }
}

}  // namespace

void frmVendor::createControls()
{
    using twips::rect;
    QDialog* w = window();
    w->setWindowTitle("Vendor");
    w->setFixedSize(twips::toPixels(7800), twips::toPixels(5580));

    // Tab order matches the page order used by TabStrip1_Click: General, References, Bride's,
    // Groom's.
    TabStrip1 = money::makeTabStrip(w, rect(120, 120, 7560, 360),
                                    {{"General", "tabGeneral"},
                                     {"References", "tabReferences"},
                                     {"Bride's Comments", "tabBridesComments"},
                                     {"Groom's Comments", "tabGroomsComments"}});
    auto frame = [&](const char* name, const char* caption) {
        // All four pages share one rectangle below the tab strip, and showPage decides which one
        // is visible.
        return money::makePage(w, name, caption, rect(120, 480, 7560, 4440));
    };
    frameGeneral = frame("frameGeneral", "General");
    frameReferences = frame("frameReferences", "References");
    frameBridesComments = frame("frameBridesComments", "Bride's Comments");
    frameGroomsComments = frame("frameGroomsComments", "Groom's Comments");

    // General: the name, type and address on the left, phones and notes on the right.
    QGroupBox* g = frameGeneral;
    label("Vendor Name:", g, rect(120, 390, 1380, 255));
    Text1[0] = textBox(0, false, g, rect(1560, 360, 2160, 300));
    label("Vedor Type:", g, rect(120, 790, 1380, 255));
    cmbVendorTypes = editing::makeListBox(g, "cmbVendorTypes", rect(1560, 760, 1560, 315));
    cmdAddCategory =
        editing::makeButton(g, "cmdAddCategory", "Edit", rect(3180, 760, 540, 315), [this] { cmdAddCategory_Click(); });
    // Left block: boxes 1 to 6, in rows 400 apart from 1160, so ZIP/Postal is at 1160 + 2000 =
    // 3160.
    const char* leftLabels[] = {"Contact Name:", "Address 1:", "Address 2:", "City:", "State:", "ZIP/Postal:"};
    for (int i = 0; i < 6; ++i) {
        const int y = 1160 + 400 * i;
        label(leftLabels[i], g, rect(120, y + 30, 1380, 255));
        Text1[1 + i] = textBox(1 + i, false, g, rect(1560, y, 2160, 300));
    }
    const char* rightLabels[] = {"Phone 1:", "Phone 2:", "Fax:", "Email:", "Web URL:"};
    // Right block: boxes 7 to 11 from 360, with Web URL at 1960. The Notes box 12 follows at 2360.
    for (int i = 0; i < 5; ++i) {
        const int y = 360 + 400 * i;
        label(rightLabels[i], g, rect(3900, y + 30, 900, 255));
        Text1[7 + i] = textBox(7 + i, false, g, rect(4860, y, 2580, 300));
    }
    label("Notes:", g, rect(3900, 2390, 900, 255));
    Text1[12] = textBox(12, true, g, rect(4860, 2360, 2580, 1800));

    // References: three blocks of name, phone and comments.
    QGroupBox* r = frameReferences;
    // Each reference block is 1360 tall. Block b uses boxes 17 + 3b to 19 + 3b, so reference 3
    // takes 23 to 25, matching the REF3 columns.
    for (int b = 0; b < 3; ++b) {
        const int y = 300 + 1360 * b;
        const int first = 17 + 3 * b;
        label(QString("Reference %1:").arg(b + 1), r, rect(120, y, 2000, 255));
        label("Name:", r, rect(240, y + 330, 720, 255));
        Text1[first] = textBox(first, false, r, rect(1020, y + 300, 2700, 300));
        label("Phone:", r, rect(3900, y + 330, 720, 255));
        Text1[first + 1] = textBox(first + 1, false, r, rect(4680, y + 300, 2760, 300));
        label("Comments", r, rect(240, y + 710, 1080, 255));
        Text1[first + 2] = textBox(first + 2, true, r, rect(1380, y + 680, 6060, 560));
        // A dividing line goes under the first two blocks only.
        if (b < 2) {
            auto* line = new QFrame(r);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            line->setGeometry(rect(120, y + 1300, 7320, 30));
        }
    }

    // Bride's and groom's pages: two notes and a rating each.
    auto comments = [&](QGroupBox* page, int firstBox, std::array<QRadioButton*, 4>& buttons, const char* name) {
        label("What I liked most about this vendor.", page, rect(120, 360, 6000, 255));
        Text1[firstBox] = textBox(firstBox, true, page, rect(120, 640, 7320, 1300));
        label("What I liked least about this vendor.", page, rect(120, 2040, 6000, 255));
        Text1[firstBox + 1] = textBox(firstBox + 1, true, page, rect(120, 2320, 7320, 1300));
        label("Overall Rating:", page, rect(120, 3800, 1500, 255));
        // The four buttons share this frame as parent. Qt radio buttons are auto-exclusive among
        // siblings, so only one per person can be on, and the bride's and groom's groups stay
        // apart.
        auto* holder = new QFrame(page);
        holder->setGeometry(rect(1680, 3720, 5760, 420));
        for (int i = 0; i < 4; ++i) {
            buttons[i] = new QRadioButton(kRatings[i], holder);
            // Names such as optBR(0), by button position.
            buttons[i]->setObjectName(QString("%1(%2)").arg(name).arg(i));
            buttons[i]->setGeometry(rect(1440 * i, 60, 1400, 300));
        }
        // The note starts empty and hidden; only showRating fills and shows it.
        QLabel* note = label(QString(), page, rect(120, 4140, 7320, 255));
        note->setObjectName(QString("%1Note").arg(name));
        // Plain text, so a stored value is shown as written and never read as markup.
        note->setTextFormat(Qt::PlainText);
        note->hide();
        return note;
    };
    lblRatingNote[0] = comments(frameBridesComments, 13, optBR, "optBR");
    lblRatingNote[1] = comments(frameGroomsComments, 15, optGR, "optGR");

    cmdSave = editing::makeButton(w, "cmdSave", "Save", rect(5160, 5040, 1140, 375), [this] { cmdSave_Click(); });
    editing::saveOnReturn(cmdSave);
    cmdCancel =
        editing::makeButton(w, "cmdCancel", "Cancel", rect(6420, 5040, 1140, 375), [this] { cmdCancel_Click(); });

    // Box 0, the type, boxes 1 to 12, the buttons, the references, the notes.
    QList<QWidget*> order = {Text1[0], cmbVendorTypes};
    for (int i = 1; i <= 12; ++i)
        order << Text1[i];
    order << cmdSave << cmdCancel;
    for (int i = 17; i <= 25; ++i)
        order << Text1[i];
    for (int i = 13; i <= 16; ++i)
        order << Text1[i];
    editing::chainTabOrder(order);

    QObject::connect(TabStrip1, &QTabBar::currentChanged, w, [this] { ui::guarded([this] { TabStrip1_Click(); }); });
    // Every lookup edit refills the vendor type list, whichever list was edited.
    editing::refillAfterLookupEdits(*this, [this](records::Lookup) { GetVendorTypes(); });
}

void frmVendor::releaseControls()
{
    // Every pointer is cleared, including the rating buttons and the notes.
    TabStrip1 = nullptr;
    frameGeneral = frameReferences = frameBridesComments = frameGroomsComments = nullptr;
    Text1.fill(nullptr);
    cmbVendorTypes = nullptr;
    cmdAddCategory = cmdSave = cmdCancel = nullptr;
    optBR.fill(nullptr);
    optGR.fill(nullptr);
    lblRatingNote.fill(nullptr);
}

void frmVendor::Form_Load()
{
    mode_ = curMode;
    key_ = vendorID;
    ClearFields();
    GetVendorTypes();
    // The General page comes first on each opening.
    showPage(frameGeneral);
    if (mode_ == Mode::Edit && !LoadVendor()) {
        Unload();
        return;
    }
    boxesSaved();
    window()->raise();
}

void frmVendor::ClearFields()
{
    // Only the 26 text boxes are emptied; the ratings and notes are not reset here.
    for (QWidget* box : Text1)
        editing::setBoxText(box, QString());
}

void frmVendor::GetVendorTypes()
{
    if (cmbVendorTypes)
        money::fillBox(cmbVendorTypes, "SELECT VENDORTYPE_NAME FROM VENDORTYPE", "VendorTypes");
}

bool frmVendor::LoadVendor()
{
    record_.boxes = [this] {
        // Watched boxes are the 26 text boxes, the type list and all eight rating buttons. Each
        // button is listed under its rating column, so each rating column appears four times.
        editing::ShownBoxes shown = money::shownIn(textBoxes());
        shown.push_back({"VENDOR_TYPE", cmbVendorTypes});
        for (int i = 0; i < 4; ++i) {
            shown.push_back({"VENDOR_BRIDERATING", optBR[i]});
            shown.push_back({"VENDOR_GROOMRATING", optGR[i]});
        }
        return shown;
    };
    return editing::openRecord(record_, "VENDOR", key_, [this](ado::Recordset& rs) {
        money::showColumns(rs, textBoxes());
        showRating(rs.value("VENDOR_BRIDERATING"), optBR, lblRatingNote[0]);
        showRating(rs.value("VENDOR_GROOMRATING"), optGR, lblRatingNote[1]);
        // A null type leaves the list as filled; any other value becomes the list's text.
        const QVariant type = rs.value("VENDOR_TYPE");
        if (!type.isNull())
            editing::setBoxText(cmbVendorTypes, type.toString());
    }, window());
}

money::BoxColumns frmVendor::textBoxes() const
{
    money::BoxColumns boxes;
    for (int i = 0; i < 26; ++i)
        boxes.push_back({kTextColumns[i], Text1[i]});
    return boxes;
}

void frmVendor::showPage(QGroupBox* frame)
{
    money::showPage({frameGeneral, frameReferences, frameBridesComments, frameGroomsComments}, frame);
}

void frmVendor::TabStrip1_Click()
{
    QGroupBox* pages[] = {frameGeneral, frameReferences, frameBridesComments, frameGroomsComments};
    // currentIndex is -1 when no tab is current, giving 0, which the range check drops. Indices 0
    // to 3 map to the four pages.
    const int tab = TabStrip1->currentIndex() + 1;
    if (tab >= 1 && tab <= 4)
        showPage(pages[tab - 1]);
}

void frmVendor::cmdAddCategory_Click()
{
    // After the type list is edited, the handler set in createControls refills it.
    editing::editLookupList(*this, records::Lookup::VendorTypes);
}

bool frmVendor::save()
{
    // Add mode adds a row. A rating is written only when one of its buttons is on, and the type
    // goes through editing::storeBox.
    return editing::saveRecord(record_, "VENDOR", mode_ == Mode::Add, [this](ado::Recordset& rs) {
        money::storeColumns(rs, textBoxes());
        storeRating(rs, "VENDOR_BRIDERATING", optBR);
        storeRating(rs, "VENDOR_GROOMRATING", optGR);
        editing::storeBox(rs, "VENDOR_TYPE", cmbVendorTypes);
    }, window()) != editing::SaveOutcome::Refused;
}

void frmVendor::cmdSave_Click()
{
    // The window closes only when save returns true.
    if (save())
        closeAsIs();
}

void frmVendor::cmdCancel_Click()
{
    closeAsIs();
}

void frmVendor::Form_Unload(bool&)
{
    // The main vendor list is refreshed whenever the window unloads.
    money::refreshMain(records::MainList::Vendors);
}
