/*
 * Edits one GUEST row: 18 text boxes and four date/time pairs spread over three tabbed frames, the
 * category and title lists, and a grid of the party's SUBGUEST rows. LoadGuest reads the row
 * through editing::openRecord into record_ and binds the grid. SaveGuest either saves the changed
 * columns of an existing party, or inserts a new party together with a first person built from the
 * party's name fields. A new party is saved early when the last-name box loses focus, or before a
 * person is added or deleted. After that the window switches to Edit and reloads, and
 * FollowFirstPerson carries later name edits over to that first person.
 */
#include "guests/frmGuestDetail.h"

#include "editing/frmDeleteSingle.h"
#include "editing/notices.h"
#include "guests/frmNewSubguest.h"
#include "platform/ado/ignoring.h"
#include "platform/grid/gridex.h"
#include "platform/twips.h"
#include "platform/ui/boxes.h"
#include "records/modQVDatabase.h"
#include "views/viewpattern.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabBar>

using modQVDatabase::gConn;

namespace {

// The GUEST column of each Text1 box.
constexpr std::array<const char*, 18> kTextColumns = {
    "GUEST_PARTYNAME",  "GUEST_LNAME",    "GUEST_FNAME",          "GUEST_ADDRESS1",          "GUEST_ADDRESS2",
    "GUEST_CITY",       "GUEST_STATE",    "GUEST_ZIP",            "GUEST_PHONE1",            "GUEST_PHONE2",
    "GUEST_EMAIL",      "GUEST_TRAVELARRIVE", "GUEST_TRAVELDEPARTNOTES", "GUEST_TRAVELARRIVENOTES",
    "GUEST_TRAVELDEPART", "GUEST_ACCOMPHONE", "GUEST_ACCOMNOTES", "GUEST_ACCOMPLACE"};

// The GUEST column of each pair of pickers (0/1, 2/3, 4/5, 6/7).
constexpr std::array<const char*, 4> kMomentColumns = {"GUEST_ACCOMARRIVETIME", "GUEST_ACCOMDEPARTTIME",
                                                       "GUEST_TRAVELARRIVETIME", "GUEST_TRAVELDEPARTTIME"};

// The hidden fourth column, SUBGUEST_ID, is grid column 4. GetSelectedSubguestID and
// cmdDeleteSubguest_Click read the person's id from it.
const QString kSubguestQuery = QStringLiteral(
    "SELECT SUBGUEST_FNAME AS [First], SUBGUEST_LNAME AS [Last], SUBGUEST_TITLE AS [Title], SUBGUEST_ID FROM "
    "SUBGUEST WHERE GUEST_ID = ?");

// Hands the moment a box loses the focus to the window, as long as the
// focus moved within it (not to another window or a pop-up).
class LostFocusWatch : public QObject {
public:
    // The filter is a child of its box, so Qt deletes it along with the box.
    LostFocusWatch(frmGuestDetail* form, int index, QObject* parent) : QObject(parent), form_(form), index_(index) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The isLoaded check keeps a focus loss during closing from reaching the form.
        if (e->type() == QEvent::FocusOut && form_->isLoaded()) {
            const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            // Focus lost because another window was activated, or because a pop-up such as a list
            // drop-down opened, does not count as leaving the box.
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
                ui::guarded([this] { form_->Text1_LostFocus(index_); });
        }
        // The event is passed on, so the box still gets its own focus-out handling.
        return QObject::eventFilter(o, e);
    }

private:
    frmGuestDetail* form_;
    int index_;
};

// Rows of the three pages, in twips.
constexpr int kBoxHeight = 330;
// Vertical gap between rows, in twips.
constexpr int kRowGap = 75;
// Width shared by every date and time picker.
constexpr int kPickerWidth = 1800;

// Lays out a page top to bottom: a label on the left, its control beside it.
struct PageRows {
    QWidget* page;
    int labelWidth;
    int boxWidth;  // the width of a control that names none
    // Advances by the row height plus kRowGap after each row, so rows follow one another in the
    // order of the calls.
    int top = 150;
    // A width of 0 takes boxWidth. For example, in createGeneral, labelWidth 1560 puts boxes at
    // 120+1560+60 = 1740 twips. The first row sits at top 150, and the next at 150+330+75 = 555.
    void row(const char* label, QWidget* box, int width = 0, int height = kBoxHeight)
    {
        constexpr int labelLeft = 120;
        const int boxLeft = labelLeft + labelWidth + 60;
        // The controls are made without a parent in createControls, and each one is placed on its
        // page here.
        box->setParent(page);
        box->setGeometry(twips::rect(boxLeft, top, width ? width : boxWidth, height));
        // The label sits 30 twips lower than the box to line up with its text, and is made the
        // box's buddy.
        editing::makeLabel(page, QString(), label, twips::rect(labelLeft, top + 30, labelWidth, 270))->setBuddy(box);
        top += height + kRowGap;
    }
};

}  // namespace

// ---------------------------------------------------------------- controls

QString frmGuestDetail::text1(int index) const { return editing::boxText(Text1.at(index)); }
void frmGuestDetail::setText1(int index, const QString& text) { editing::setBoxText(Text1.at(index), text); }
// Pair p uses DTPicker[2p] for the date and DTPicker[2p+1] for the time. The casts depend on
// createControls putting date pickers at even indexes.
ui::DateBox* frmGuestDetail::datePicker(int pair) const { return static_cast<ui::DateBox*>(DTPicker.at(2 * pair)); }
ui::TimeBox* frmGuestDetail::timePicker(int pair) const { return static_cast<ui::TimeBox*>(DTPicker.at(2 * pair + 1)); }

void frmGuestDetail::createControls()
{
    QDialog* w = window();
    w->setWindowTitle("Guests and Groups");
    w->setFixedSize(twipsToPixels(10200), twipsToPixels(6720));

    // Boxes 12, 13 and 16 are the multi-line note boxes. Each box gets its own LostFocusWatch
    // carrying its index.
    for (int i = 0; i < 18; ++i) {
        Text1[i] = editing::makeTextBox(nullptr, QString("Text1_%1").arg(i), i == 12 || i == 13 || i == 16, QRect());
        Text1[i]->installEventFilter(new LostFocusWatch(this, i, Text1[i]));
    }
    for (int i = 0; i < 8; ++i) {
        const QString name = QString("DTPicker_%1").arg(i);
        // A time picker keeps a stored moment's seconds, so saving unchanged drops none.
        if (i % 2 == 0)
            DTPicker[i] = editing::makeDatePicker(nullptr, name, QRect());
        else
            DTPicker[i] = editing::makeTimePicker(nullptr, name, QRect());
    }
    // A party's travel and stay are unknown until the user gives them.
    for (int pair = 0; pair < 4; ++pair)
        editing::allowEmptyMoment(datePicker(pair), timePicker(pair));

    // Tab indexes 0 to 2 map to fraGuest, fraTravel and fraAccom in tabGuest_Click.
    tabGuest = new QTabBar(w);
    tabGuest->setObjectName("tabGuest");
    for (const char* tab : {"General", "Travel", "Accomodations"})
        tabGuest->addTab(tab);
    tabGuest->setDrawBase(false);
    tabGuest->setGeometry(twips::rect(120, 120, 5760, 375));
    auto frame = [w](const char* name) {
        auto* f = new QFrame(w);
        f->setObjectName(name);
        f->setFrameShape(QFrame::StyledPanel);
        // All three frames share one rectangle, and tabGuest_Click shows only one at a time.
        f->setGeometry(twips::rect(120, 480, 5760, 5520));
        return f;
    };
    fraGuest = frame("fraGuest");
    fraTravel = frame("fraTravel");
    fraAccom = frame("fraAccom");
    // These calls must follow the frames and the Text1 and DTPicker controls, because PageRows
    // reparents those controls into the frames.
    createGeneral();
    createTravel();
    createAccom();

    Label4 = new QLabel("Subguests for this Party", w);
    Label4->setObjectName("Label4");
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    Label4->setGeometry(twips::rect(6060, 150, 4020, 285));
    cmdAddSubguest = editing::makeButton(w, "cmdAddSubguest", "Add Subguest", twips::rect(6060, 480, 1560, 375),
                                         [this] { cmdAddSubguest_Click(); });
    cmdDeleteSubguest = editing::makeButton(w, "cmdDeleteSubguest", "Delete Subguest",
                                            twips::rect(7740, 480, 1560, 375), [this] { cmdDeleteSubguest_Click(); });
    GridSubguest = new grid::GridEX(w);
    GridSubguest->setObjectName("GridSubguest");
    GridSubguest->setGeometry(twips::rect(6060, 960, 4020, 5040));
    cmdAdd = editing::makeButton(w, "cmdAdd", "Save", twips::rect(7500, 6180, 1215, 405), [this] { cmdAdd_Click(); });
    editing::saveOnReturn(cmdAdd);
    cmdCancel =
        editing::makeButton(w, "cmdCancel", "Close", twips::rect(8865, 6180, 1215, 405), [this] { cmdCancel_Click(); });

    // Keyboard order; the boxes of the pages not shown are skipped.
    QList<QWidget*> order = {Text1[0], cmbCategory, cmdAddCategory, cmbTitle, cmdAddTitle, Text1[2], Text1[1]};
    for (int i = 3; i <= 10; ++i)
        order << Text1[i];
    // Travel follows its layout: arrive method, date, time and notes (13), then depart method
    // (14), date, time and notes (12).
    order << Text1[11] << DTPicker[4] << DTPicker[5] << Text1[13] << Text1[14] << DTPicker[6] << DTPicker[7]
          << Text1[12];
    // Accommodation follows its layout: place (17), phone (15), the two date/time pairs, then
    // notes (16).
    order << Text1[17] << Text1[15] << DTPicker[0] << DTPicker[1] << DTPicker[2] << DTPicker[3] << Text1[16];
    order << cmdAddSubguest << cmdDeleteSubguest << cmdCancel << cmdAdd << tabGuest << GridSubguest;
    editing::chainTabOrder(order);

    QObject::connect(GridSubguest, &grid::GridEX::doubleClicked, w,
                     [this] { ui::guarded([this] { GridSubguest_DblClick(); }); });
    QObject::connect(tabGuest, &QTabBar::currentChanged, w, [this] { ui::guarded([this] { tabGuest_Click(); }); });

    // Both lists are refilled whichever lookup was edited, since the lookup argument is ignored.
    editing::refillAfterLookupEdits(*this, [this](records::Lookup) {
        GetCategories();
        GetTitles();
    });
    // Only deletions of kind SubguestFromDetail, the kind cmdDeleteSubguest_Click asks for,
    // requery the grid. The deleted id is not used.
    records::answerWhileLoaded(*this, &records::Notices::recordDeleted, [this](records::DeleteKind kind, qint64) {
        if (kind == records::DeleteKind::SubguestFromDetail)
            RefreshSubguests();
    });
}

void frmGuestDetail::createGeneral()
{
    PageRows page{fraGuest, 1560, 3720};
    page.row("Party Name:", Text1[0]);
    cmbCategory = editing::makeListBox(fraGuest, "cmbCategory", QRect());
    // Placed at page.top before row() advances it, so the button shares the combo's row. The combo
    // ends at 1740+2760 = 4500 twips, and the button starts at 4620.
    cmdAddCategory = editing::makeButton(fraGuest, "cmdAddCategory", "Edit", twips::rect(4620, page.top, 840, kBoxHeight),
                                         [this] { cmdAddCategory_Click(); });
    page.row("Category:", cmbCategory, 2760);
    cmbTitle = editing::makeListBox(fraGuest, "cmbTitle", QRect());
    cmdAddTitle = editing::makeButton(fraGuest, "cmdAddTitle", "Edit", twips::rect(4620, page.top, 840, kBoxHeight),
                                      [this] { cmdAddTitle_Click(); });
    page.row("Title:", cmbTitle, 2760);
    page.row("First Name:", Text1[2]);
    page.row("Last Name:", Text1[1]);
    page.row("Address:", Text1[3]);
    page.row("Address:", Text1[4]);
    page.row("City:", Text1[5]);
    page.row("State/Prov.", Text1[6], 1500);
    page.row("ZIP/Postal Code", Text1[7], 1800);
    page.row("Phone", Text1[8], 2400);
    page.row("Phone", Text1[9], 2400);
    page.row("E-Mail", Text1[10]);
}

void frmGuestDetail::createTravel()
{
    constexpr int notesHeight = 1050;
    PageRows page{fraTravel, 1500, 3780};
    page.row("Arrive Method:", Text1[11]);
    page.row("Arrive Date:", DTPicker[4], kPickerWidth);
    page.row("Arrive Time:", DTPicker[5], kPickerWidth);
    page.row("Arrive Notes:", Text1[13], 0, notesHeight);
    // Adds an extra 150 twips between the arrival group and the departure group.
    page.top += 150;
    page.row("Depart Method:", Text1[14]);
    page.row("Depart Date:", DTPicker[6], kPickerWidth);
    page.row("Depart Time:", DTPicker[7], kPickerWidth);
    page.row("Depart Notes:", Text1[12], 0, notesHeight);
}

void frmGuestDetail::createAccom()
{
    // A wider label column than the other pages, so "Accomodation Location:" fits.
    PageRows page{fraAccom, 2340, 3000};
    page.row("Accomodation Location:", Text1[17]);
    page.row("Phone:", Text1[15], 2400);
    page.row("Arrive Date:", DTPicker[0], kPickerWidth);
    page.row("Arrive Time:", DTPicker[1], kPickerWidth);
    page.row("Depart Date:", DTPicker[2], kPickerWidth);
    page.row("Depart Time:", DTPicker[3], kPickerWidth);
    page.row("Notes", Text1[16], 0, 2400);
}

void frmGuestDetail::releaseControls()
{
    tabGuest = nullptr;
    fraGuest = fraTravel = fraAccom = nullptr;
    Text1.fill(nullptr);
    DTPicker.fill(nullptr);
    cmbCategory = cmbTitle = nullptr;
    cmdAddCategory = cmdAddTitle = nullptr;
    Label4 = nullptr;
    cmdAddSubguest = cmdDeleteSubguest = nullptr;
    GridSubguest = nullptr;
    cmdAdd = cmdCancel = nullptr;
}

// ---------------------------------------------------------------- load

void frmGuestDetail::Form_Load()
{
    // Cleared so that FollowFirstPerson acts only on a person made by an early save during this
    // opening.
    firstPerson_ = 0;
    ClearFields();
    GetTitles();
    GetCategories();
    if (curMode == Mode::New) {
        window()->setWindowTitle("New Guest and Group");
        cmdAdd->setText("Add New");
    } else {
        window()->setWindowTitle("Edit Guest and Group");
        cmdAdd->setText("Update");
        // The party could not be read, so the window closes instead of showing empty fields.
        if (!LoadGuest()) {
            Unload();
            return;
        }
    }
    boxesSaved();
    window()->raise();
    // Setting index 0 emits no signal when the bar is already on tab 0, so tabGuest_Click is also
    // called directly.
    tabGuest->setCurrentIndex(0);
    tabGuest_Click();
    editing::opensOn(Text1[0]);
}

void frmGuestDetail::ClearFields()
{
    for (int i = 0; i < 18; ++i)
        setText1(i, QString());
    for (int pair = 0; pair < 4; ++pair) {
        datePicker(pair)->setDate(QDate());
        timePicker(pair)->setTime(QTime());
    }
    cmbTitle->setEditText(QString());
    cmbCategory->setEditText(QString());
}

void frmGuestDetail::GetTitles()
{
    // Other windows call this while the form may be closed. Without the check, the lists would be
    // refilled with no controls to fill.
    if (!isLoaded())
        return;
    editing::refillLookupBox(cmbTitle, "SELECT * FROM TITLES", "TITLE_TEXT");
}

void frmGuestDetail::GetCategories()
{
    if (!isLoaded())
        return;
    editing::refillLookupBox(cmbCategory, "SELECT * FROM GUESTTYPE", "GUESTTYPE_TEXT");
}

bool frmGuestDetail::LoadGuest()
{
    // Pairs each GUEST column with the control that shows it. Both pickers of a pair share one
    // moment column.
    record_.boxes = [this] {
        editing::ShownBoxes shown = {{"GUEST_CATEGORY", cmbCategory}, {"GUEST_TITLE", cmbTitle}};
        for (int i = 0; i < 18; ++i)
            shown.push_back({kTextColumns[i], Text1[i]});
        for (int pair = 0; pair < 4; ++pair) {
            shown.push_back({kMomentColumns[pair], datePicker(pair)});
            shown.push_back({kMomentColumns[pair], timePicker(pair)});
        }
        return shown;
    };
    const bool read = editing::openRecord(record_, "GUEST", curRec, [this](ado::Recordset& rs) {
        // A column without a value leaves its control as cleared.
        for (int i = 0; i < 18; ++i) {
            const QVariant v = rs.value(kTextColumns[i]);
            if (!v.isNull())
                setText1(i, v.toString());
        }
        // Splits one stored moment into its date picker and time picker.
        for (int pair = 0; pair < 4; ++pair)
            editing::toPickers(rs.value(kMomentColumns[pair]), datePicker(pair), timePicker(pair));
        const QVariant category = rs.value("GUEST_CATEGORY");
        if (!category.isNull())
            editing::setBoxText(cmbCategory, category.toString());
        const QVariant title = rs.value("GUEST_TITLE");
        if (!title.isNull())
            editing::setBoxText(cmbTitle, title.toString());
    }, widget());
    if (!read)
        return false;
    // A fresh recordset at each load, bound to the party in curRec.
    GISubGuestRS = ado::Recordset::create();
    editing::readList(
        [&] { GISubGuestRS->Open(kSubguestQuery, gConn, ado::adOpenKeyset, ado::adLockOptimistic, {curRec}); },
        widget());
    ado::ignoringErrors([&] {
        GridSubguest->bind(GISubGuestRS);
        // Grid columns are 1-based. All of them are read-only, and column 4, the id, is hidden.
        for (int c = 1; c <= GridSubguest->columnCount(); ++c)
            GridSubguest->setColumnEditType(c, grid::etReadOnly);
        GridSubguest->setColumnHidden(4);
        GridSubguest->setColumnWidth(1, 1400);
        GridSubguest->setColumnWidth(2, 1500);
        GridSubguest->setColumnWidth(3, 800);
    });
    return true;
}

void frmGuestDetail::RefreshSubguests()
{
    if (isLoaded())
        views::RefreshGrid(GridSubguest, GISubGuestRS);
}

// ---------------------------------------------------------------- save

std::array<QString, 5> frmGuestDetail::firstPersonTexts() const
{
    // Same order as kFirstPersonColumns and kFollowedColumns: first name (box 2), last name (box
    // 1), title, phone 1 (box 8), e-mail (box 10).
    return {text1(2), text1(1), cmbTitle->currentText(), text1(8), text1(10)};
}

namespace {
// The columns of a first person, in the order of firstPersonTexts, and the
// party's columns they follow.
constexpr std::array<const char*, 5> kFirstPersonColumns = {"SUBGUEST_FNAME", "SUBGUEST_LNAME", "SUBGUEST_TITLE",
                                                            "SUBGUEST_PHONE", "SUBGUEST_EMAIL"};
constexpr std::array<const char*, 5> kFollowedColumns = {"GUEST_FNAME", "GUEST_LNAME", "GUEST_TITLE", "GUEST_PHONE1",
                                                         "GUEST_EMAIL"};
}  // namespace

editing::SaveOutcome frmGuestDetail::SaveGuest()
{
    // saving_ stays true until the function returns, so a focus loss during the save does not
    // start another early save through Text1_LostFocus.
    const QScopedValueRollback<bool> busy(saving_, true);

    // Every control's text goes unchanged to its column; the data layer
    // converts it to the column's type.
    auto write = [this](ado::Recordset& rs) {
        // Together with the loop at 11 to 17, this writes all 18 text columns.
        for (int i = 0; i <= 10; ++i)
            rs.setValue(kTextColumns[i], text1(i));
        rs.setValue("GUEST_CATEGORY", cmbCategory->currentText());
        rs.setValue("GUEST_TITLE", cmbTitle->currentText());
        for (int i = 11; i < 18; ++i)
            rs.setValue(kTextColumns[i], text1(i));
        for (int pair = 0; pair < 4; ++pair)
            rs.setValue(kMomentColumns[pair], editing::momentOf(datePicker(pair), timePicker(pair)));
    };

    // Only a save that went through brings the first person into line with the party.
    if (curMode == Mode::Edit) {
        const auto outcome = editing::saveChanges(record_, write, widget());
        if (outcome == editing::SaveOutcome::Saved)
            FollowFirstPerson();
        return outcome;
    }

    // A new party and its first person, made from the party's own name.
    qint64 party = 0, person = 0;
    const std::array<QString, 5> texts = firstPersonTexts();
    const bool saved = editing::saveAll(
        [&] {
            ado::Recordset rs;
            // A condition that never holds gives an empty recordset with the table's columns,
            // ready for AddNew.
            rs.Open("SELECT * FROM GUEST WHERE 0 = 1", gConn, ado::adOpenKeyset, ado::adLockOptimistic);
            rs.AddNew();
            write(rs);
            // The new party's id is read after AddNew and before Update, then written as the
            // person's GUEST_ID.
            party = rs.value("GUEST_ID").toLongLong();
            rs.Update();

            ado::Recordset first;
            first.Open("SELECT * FROM SUBGUEST WHERE 0 = 1", gConn, ado::adOpenKeyset, ado::adLockOptimistic);
            first.AddNew();
            first.setValue("GUEST_ID", party);
            for (int i = 0; i < 5; ++i)
                first.setValue(kFirstPersonColumns[i], texts[i]);
            person = first.value("SUBGUEST_ID").toLongLong();
            first.Update();
        },
        widget());
    // Either insert failing refuses the whole save, and curRec and the first-person state stay as
    // they were.
    if (!saved)
        return editing::SaveOutcome::Refused;
    // From here curRec names the new party, so the following LoadGuest opens it.
    curRec = party;
    firstPerson_ = person;
    firstAsWritten_ = texts;
    return editing::SaveOutcome::Saved;
}

void frmGuestDetail::FollowFirstPerson()
{
    // Zero when this opening made no new party, such as a window opened in Edit mode, so there is
    // no first person to follow.
    if (firstPerson_ == 0)
        return;
    // Only what the party's save wrote: a name the user declined to store
    // over another window's is not given to the person either.
    std::array<QString, 5> texts = firstAsWritten_;
    const std::array<QString, 5> typed = firstPersonTexts();
    // record_.written() lists the columns the last save stored. A party column missing from it
    // keeps the person's value unchanged.
    for (int i = 0; i < 5; ++i)
        if (record_.written().contains(kFollowedColumns[i], Qt::CaseInsensitive))
            texts[i] = typed[i];
    // A column the person editor changed meanwhile keeps what it was given there.
    editing::saveAll(
        [&] {
            // Only columns that differ are updated, and only while the person still holds the old
            // value. For example, the early save wrote "Ann", and the party now says "Anne": the
            // person becomes "Anne" unless the person editor has already changed it to something
            // else. coalesce lets a NULL match an empty string.
            for (int i = 0; i < 5; ++i)
                if (texts[i] != firstAsWritten_[i])
                    gConn.Execute(QString("UPDATE SUBGUEST SET %1 = ? WHERE SUBGUEST_ID = ? AND coalesce(%1, '') = ?")
                                      .arg(kFirstPersonColumns[i]),
                                  {texts[i], firstPerson_, firstAsWritten_[i]});
        },
        widget());
    // The next follow compares against these values.
    firstAsWritten_ = texts;
    RefreshSubguests();
}

// Saved and other outcomes count as success, and only Refused fails.
bool frmGuestDetail::save() { return SaveGuest() != editing::SaveOutcome::Refused; }

bool frmGuestDetail::SaveNewParty()
{
    // A party already stored needs no early save.
    if (curMode == Mode::Edit)
        return true;
    if (SaveGuest() != editing::SaveOutcome::Saved)
        return false;
    // The captions stay those of a new party.
    curMode = Mode::Edit;
    keepVariables();
    if (!LoadGuest()) {
        Unload();
        return false;
    }
    boxesSaved();
    return true;
}

void frmGuestDetail::Text1_LostFocus(int index)
{
    // Index 1 is the last-name box, so leaving it writes a new party.
    if (index == 1 && curMode == Mode::New && !saving_)
        SaveNewParty();
}

// ---------------------------------------------------------------- buttons

void frmGuestDetail::cmdAdd_Click()
{
    // A party deleted meanwhile has been said so; there is nothing left to edit.
    if (save())
        closeAsIs();
}

void frmGuestDetail::cmdCancel_Click()
{
    Unload();
}

// Runs on every unloading, whether or not anything was saved.
void frmGuestDetail::Form_Unload(bool&)
{
    emit records::notices().rowsChanged(records::MainList::People);
}

void frmGuestDetail::tabGuest_Click()
{
    // Tab 0 becomes 1 (fraGuest). With no current tab, -1 becomes 0, and nothing changes.
    const int index = tabGuest->currentIndex() + 1;
    QFrame* chosen = index == 1 ? fraGuest : index == 2 ? fraTravel : index == 3 ? fraAccom : nullptr;
    if (!chosen)
        return;
    // Only the chosen page shows, so the keyboard never reaches a hidden box.
    for (QFrame* f : {fraGuest, fraTravel, fraAccom})
        f->setVisible(f == chosen);
    // Brings the shown frame above the other two, which share its rectangle.
    chosen->raise();
}

qint64 frmGuestDetail::GetSelectedSubguestID()
{
    qint64 id = 0;
    ado::ignoringErrors([&] {
        // When the current row is not a record row, the row below it is tried. If neither is a
        // record row, the id stays 0.
        int row = GridSubguest->currentRow();
        if (GridSubguest->rowKind(row) != grid::RowKind::Record)
            ++row;
        if (GridSubguest->rowKind(row) == grid::RowKind::Record)
            id = GridSubguest->value(row, 4).toLongLong();
    });
    return id;
}

void frmGuestDetail::cmdAddSubguest_Click()
{
    // A person is only ever added to a party that is stored, and still is.
    if (!SaveNewParty() || !editing::ownerStillThere("GUEST", curRec, widget()))
        return;
    // The person editor gets the party's id, name and last name, and is left modeless.
    frmNewSubguest& s = frmNewSubguest::instance();
    s.curMode = frmNewSubguest::Mode::Add;
    s.guestID = curRec;
    s.groupName = text1(0);
    s.guestLastName = text1(1);
    s.Show(ui::vbModeless);
}

void frmGuestDetail::GridSubguest_DblClick()
{
    frmNewSubguest& s = frmNewSubguest::instance();
    // An editor already loaded is only brought forward, so an addition in progress is not replaced
    // by an edit.
    if (s.isLoaded()) {
        // The person editor is open on an addition: it keeps it.
        s.Show(ui::vbModeless);
        return;
    }
    s.curMode = frmNewSubguest::Mode::Edit;
    // May be 0 when no record row is current.
    s.subguestID = GetSelectedSubguestID();
    s.groupName = text1(0);
    s.Show(ui::vbModal, this);
}

void frmGuestDetail::cmdDeleteSubguest_Click()
{
    // A new party is written first, the same way as when adding a person.
    if (!SaveNewParty())
        return;
    const int row = GridSubguest->currentRow();
    // Only a record row can be deleted, so other rows do nothing.
    if (GridSubguest->rowKind(row) != grid::RowKind::Record)
        return;
    frmDeleteSingle& d = frmDeleteSingle::instance();
    d.delID = GridSubguest->value(row, 4).toLongLong();
    // Shown as first name and last name, from grid columns 1 and 2.
    d.delString = GridSubguest->value(row, 1).toString() + " " + GridSubguest->value(row, 2).toString();
    d.delMode = records::DeleteKind::SubguestFromDetail;
    d.Show(ui::vbModeless);
}

void frmGuestDetail::cmdAddCategory_Click()
{
    editing::editLookupList(*this, records::Lookup::GuestTypes, true);
}

void frmGuestDetail::cmdAddTitle_Click()
{
    editing::editLookupList(*this, records::Lookup::Titles, true);
}
