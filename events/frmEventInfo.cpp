/*
 * A dialog that edits one EVENT row and its four ordered lists. Form_Load loads the event named by
 * curEvent, or first inserts a blank one dated noon today and loads that, so both modes edit a
 * stored row. Overview, Location and one page per list share one rectangle, and bringToFront shows
 * one at a time. BuildTabs offers a list's tab unless its No option is checked. Each list page
 * binds a grid to a recordset from events::listQuery; Up, Down and Delete write straight to the
 * database and read the list again.
 */
#include "events/frmEventInfo.h"

#include "editing/editing.h"
#include "editing/notices.h"
#include "platform/ado/ignoring.h"
#include "platform/grid/gridex.h"
#include "platform/twips.h"
#include "platform/ui/boxes.h"
#include "platform/ui/messages.h"
#include "records/modQVDatabase.h"
#include "views/frmPreview.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>

#include <algorithm>

using events::ListId;
using modQVDatabase::gConn;

namespace {

// Sets the object name and the geometry, both given in twips, and hands back the same widget.
template <class W>
W* place(W* w, const char* name, int left, int top, int width, int height)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(twips::rect(left, top, width, height));
    return w;
}

QLineEdit* line(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    // The cast assumes makeTextBox gives a QLineEdit when its multi-line flag is false.
    return static_cast<QLineEdit*>(
        editing::makeTextBox(parent, QString::fromLatin1(name), false, twips::rect(left, top, width, height)));
}

QLabel* label(QWidget* parent, const QString& text, int left, int top, int width = 1500)
{
    auto* l = new QLabel(text, parent);
    // Every label is 285 twips high; the width defaults to 1500.
    l->setGeometry(twips::rect(left, top, width, 285));
    return l;
}

// A multi-line text box: lines wrap, and Tab goes on to the next control.
QPlainTextEdit* multiLine(QWidget* parent)
{
    auto* t = new QPlainTextEdit(parent);
    t->setTabChangesFocus(true);
    t->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return t;
}

bool unsetCell(const QVariant& v)
{
    // Unset means invalid, null, empty or the text 0, so FillNewRow also replaces an event id or
    // order of 0.
    return !v.isValid() || v.isNull() || v.toString().isEmpty() || v.toString() == QLatin1String("0");
}

// A time of day alone, as it is stored: on the calendar's day zero, no seconds.
QDateTime timeOfDay(const QTime& t)
{
    return QDateTime(QDate(1899, 12, 30), QTime(t.hour(), t.minute()));
}

// The Yes/No columns of the menu, decoration, music and playscript questions.
constexpr const char* kFlagColumns[] = {"EVENT_HASFOOD", "EVENT_HASDECORATION", "EVENT_HASMUSIC",
                                        "EVENT_HASPLAYSCRIPT"};

// Every page uses this one rectangle, so only the page bringToFront shows is seen.
constexpr int kPageLeft = 120, kPageTop = 480, kPageWidth = 9540, kPageHeight = 5880;

}  // namespace

// curMode and curEvent are the opener's inputs, read once by Form_Load.
frmEventInfo::frmEventInfo() : RecordEditor(QStringLiteral("frmEventInfo")) { keepWhileOpen(curMode, curEvent); }

// ---------------------------------------------------------------- controls

void frmEventInfo::createControls()
{
    QDialog* w = window();
    w->setWindowTitle("Event Information");
    // A fixed 9780 by 7020 twips, with the pages below the 360-twip tab strip.
    w->setFixedSize(twipsToPixels(9780), twipsToPixels(7020));

    TabStrip1 = place(new QTabBar(w), "TabStrip1", kPageLeft, 120, kPageWidth, 360);
    TabStrip1->setExpanding(false);
    TabStrip1->setDrawBase(false);
    auto page = [&](const char* name) {
        // Each page starts hidden; bringToFront shows one at a time.
        auto* f = place(new QFrame(w), name, kPageLeft, kPageTop, kPageWidth, kPageHeight);
        f->setFrameShape(QFrame::StyledPanel);
        f->hide();
        return f;
    };

    fraOverview = page("fraOverview");
    label(fraOverview, "Event Name:", 240, 300);
    txtName = line(fraOverview, "txtName", 1800, 240, 4080, 315);
    label(fraOverview, "Start Date/Time:", 240, 780);
    dtStartDate = place(new ui::DateBox(fraOverview), "dtStartDate", 1800, 720, 1560, 315);
    dtStartTime = place(new ui::TimeBox(fraOverview), "dtStartTime", 3480, 720, 1440, 315);
    label(fraOverview, "End Date/Time:", 240, 1260);
    dtEndDate = place(new ui::DateBox(fraOverview), "dtEndDate", 1800, 1200, 1560, 315);
    dtEndTime = place(new ui::TimeBox(fraOverview), "dtEndTime", 3480, 1200, 1440, 315);
    // An event without an end (as the planning wizard makes them) keeps
    // none; one without a start (another program's) keeps none either.
    editing::allowEmptyMoment(dtStartDate, dtStartTime);
    editing::allowEmptyMoment(dtEndDate, dtEndTime);
    label(fraOverview, "Event Budget:", 240, 1740);
    txtBudget = line(fraOverview, "txtBudget", 1800, 1680, 1560, 315);
    label(fraOverview, "Event Notes:", 240, 2220);
    txtNotes = place(multiLine(fraOverview), "txtNotes", 1800, 2160, 4080, 3360);

    // Four independent Yes/No questions, each pair in a box of its own.
    struct Question {
        const char* text;
        const char* box;
        const char* yes;
        const char* no;
        QGroupBox** frame;
        QRadioButton** optYes;
        QRadioButton** optNo;
    } questions[] = {
        {"Event Has Menu?", "optFrame", "optYesMenu", "optNoMenu", &optFrame, &optYesMenu, &optNoMenu},
        {"Event Is Decorated?", "Frame1", "optYesDecoration", "optNoDecoration", &Frame1, &optYesDecoration,
         &optNoDecoration},
        {"Event Has Music?", "Frame2", "optYesMusic", "optNoMusic", &Frame2, &optYesMusic, &optNoMusic},
        {"Event Has Playscript?", "Frame3", "optYesPlayscript", "optNoPlayscript", &Frame3, &optYesPlayscript,
         &optNoPlayscript},
    };
    // The questions stand 900 twips apart, with labels at 240, 1140, 2040 and 2940 and each box
    // 300 twips under its label.
    int top = 240;
    for (const Question& q : questions) {
        label(fraOverview, q.text, 6240, top, 3000);
        // Radio buttons are exclusive among siblings, so a box per question keeps the four Yes/No
        // choices apart.
        QGroupBox* box = place(new QGroupBox(fraOverview), q.box, 6240, top + 300, 2880, 405);
        box->setFlat(true);
        *q.frame = box;
        *q.optYes = place(new QRadioButton("Yes", box), q.yes, 120, 60, 900, 285);
        *q.optNo = place(new QRadioButton("No", box), q.no, 1200, 60, 900, 285);
        for (QRadioButton* b : {*q.optYes, *q.optNo})
            QObject::connect(b, &QRadioButton::toggled, w, [this](bool on) {
                // toggled fires for the button turned off as well. Acting only on the one turned
                // on rebuilds the tabs once per change, including the changes LoadEvent makes.
                if (on)
                    ui::guarded([this] { BuildTabs(); });
            });
        top += 900;
    }

    fraLocation = page("fraLocation");
    label(fraLocation, "Location:", 240, 300);
    txtLocation = line(fraLocation, "txtLocation", 1800, 240, 7440, 315);
    label(fraLocation, "Directions:", 240, 780);
    txtDirections = place(multiLine(fraLocation), "txtDirections", 1800, 720, 7440, 4800);

    // One page per list, in the table's order.
    for (const events::EventList& l : events::eventLists())
        makeListPage(l.id);

    cmdSave = place(new QPushButton("Save", w), "cmdSave", 6960, 6480, 1260, 405);
    editing::saveOnReturn(cmdSave);
    cmdCancel = place(new QPushButton("Cancel", w), "cmdCancel", 8400, 6480, 1260, 405);
    // Enter belongs to the lists' new-row lines, never to Save.
    for (QPushButton* b : w->findChildren<QPushButton*>())
        b->setAutoDefault(false);
    QObject::connect(cmdSave, &QPushButton::clicked, w, [this] { ui::guarded([this] { cmdSave_Click(); }); });
    QObject::connect(cmdCancel, &QPushButton::clicked, w, [this] { ui::guarded([this] { cmdCancel_Click(); }); });
    // A new choice emits currentChanged, handled below; clicking the current tab emits no change,
    // so it is caught here.
    QObject::connect(TabStrip1, &QTabBar::tabBarClicked, w, [this](int index) {
        // A click on the tab already chosen reads its list again.
        if (index == TabStrip1->currentIndex())
            ui::guarded([this] { TabStrip1_Click(); });
    });
    QObject::connect(TabStrip1, &QTabBar::currentChanged, w, [this](int) { ui::guarded([this] { TabStrip1_Click(); }); });
}

void frmEventInfo::makeListPage(ListId id)
{
    // Controls are named from the entry's stem: the label is lbl plus the stem, and each button is
    // cmd plus the stem plus Up, Down, Delete or Print.
    const events::EventList& d = events::eventList(id);
    ListPage& p = lists[id];
    QWidget* w = window();
    p.frame = place(new QFrame(w), d.page, kPageLeft, kPageTop, kPageWidth, kPageHeight);
    p.frame->setFrameShape(QFrame::StyledPanel);
    p.frame->hide();
    p.label = label(p.frame, d.label, 240, 180, 7800);
    p.label->setObjectName(QString("lbl") + d.stem);
    p.grid = place(new grid::GridEX(p.frame), d.grid, 240, 540, 8040, 5040);
    p.grid->setNewRowLine(true);
    // No row is written for an event deleted while this window is open.
    p.grid->setWriteGuard([this] { return editing::ownerStillThere("EVENT", event_, window()); });
    const QString stem = QString::fromLatin1(d.stem);
    auto button = [&](const char* text, const char* what, int top) {
        auto* b = new QPushButton(text, p.frame);
        b->setObjectName("cmd" + stem + what);
        b->setGeometry(twips::rect(8400, top, 960, 405));
        return b;
    };
    p.cmdUp = button("Up", "Up", 540);
    p.cmdDown = button("Down", "Down", 1020);
    p.cmdDelete = button("Delete", "Delete", 1500);
    p.cmdPrint = button("Print", "Print", 1980);
    QObject::connect(p.cmdUp, &QPushButton::clicked, w, [this, id] { ui::guarded([this, id] { cmdUp_Click(id); }); });
    QObject::connect(p.cmdDown, &QPushButton::clicked, w,
                     [this, id] { ui::guarded([this, id] { cmdDown_Click(id); }); });
    QObject::connect(p.cmdDelete, &QPushButton::clicked, w,
                     [this, id] { ui::guarded([this, id] { cmdDelete_Click(id); }); });
    QObject::connect(p.cmdPrint, &QPushButton::clicked, w,
                     [this, id] { ui::guarded([this, id] { cmdPrint_Click(id); }); });
    // As a new row is filled, grid_FillNewRow sets its hidden event id and order.
    QObject::connect(p.grid, &grid::GridEX::FillNewRow, w, [this, id] { grid_FillNewRow(id); });

    // Only the playscript entry has a custom column. dtPlayscript is a single member, so at most
    // one list can carry the picker.
    if (d.customColumn == 0)
        return;
    // The running order's start time is chosen on a time picker over the cell.
    dtPlayscript = new ui::TimeBox(p.frame);
    dtPlayscript->setObjectName("dtPlayscript");
    dtPlayscript->resize(twipsToPixels(1300), twipsToPixels(252));
    dtPlayscript->hide();
    // Through its LoadCustomEdit, ShowCustomEdit and StoreCustomEdit signals, the grid has the
    // picker filled, placed or hidden, and its time written back to the cell.
    p.grid->setCustomEditControl(dtPlayscript);
    grid::GridEX* g = p.grid;
    QObject::connect(g, &grid::GridEX::LoadCustomEdit, w, [this](int c) { gridPlayscript_LoadCustomEdit(c); });
    QObject::connect(g, &grid::GridEX::ShowCustomEdit, w, [this](int c, int x, int y, int wd, int h, bool show) {
        gridPlayscript_ShowCustomEdit(c, x, y, wd, h, show);
    });
    QObject::connect(g, &grid::GridEX::StoreCustomEdit, w, [this](int c) { gridPlayscript_StoreCustomEdit(c); });
}

void frmEventInfo::releaseControls()
{
    // Clears every control pointer. lists = {} also drops each page's recordset, and front_ goes
    // null so no page is taken as in front.
    TabStrip1 = nullptr;
    fraOverview = fraLocation = nullptr;
    txtName = txtBudget = txtLocation = nullptr;
    dtStartDate = dtEndDate = nullptr;
    dtStartTime = dtEndTime = dtPlayscript = nullptr;
    txtNotes = txtDirections = nullptr;
    optFrame = Frame1 = Frame2 = Frame3 = nullptr;
    optYesMenu = optNoMenu = optYesDecoration = optNoDecoration = nullptr;
    optYesMusic = optNoMusic = optYesPlayscript = optNoPlayscript = nullptr;
    cmdSave = cmdCancel = nullptr;
    lists = {};
    front_ = nullptr;
}

// ---------------------------------------------------------------- the record

void frmEventInfo::Form_Load()
{
    // mode_ and event_ are this opening's own copies; in Add mode event_ stays 0 until NewEvent
    // sets it.
    mode_ = curMode;
    event_ = mode_ == Mode::Edit ? curEvent : 0;
    ClearForm();
    // A failure to load or to create the event unloads the dialog at once.
    if (mode_ == Mode::Edit ? !LoadEvent() : !NewEvent()) {
        Unload();
        return;
    }
    boxesSaved();
    window()->raise();
    // The first tab added to an empty bar becomes current, so Overview is already the chosen tab;
    // this shows its page to match.
    bringToFront(fraOverview);
    editing::opensOn(txtName);
}

void frmEventInfo::ClearForm()
{
    for (QLineEdit* e : {txtName, txtBudget, txtLocation})
        e->clear();
    txtNotes->clear();
    txtDirections->clear();
    // The start is set to now and the end left empty; LoadEvent then writes the stored moments
    // over these.
    const QDateTime now = QDateTime::currentDateTime();
    dtStartDate->setDate(now.date());
    dtStartTime->setTime(now.time());
    dtEndDate->setDate(QDate());
    dtEndTime->setTime(QTime());
}

bool frmEventInfo::NewEvent()
{
    // Noon today, as a new event starts and ends.
    const QString noon = editing::fromPickers(QDate::currentDate(), QTime(12, 0));
    // made is false when saveAll fails, and then nothing is loaded.
    qint64 key = 0;
    const bool made = editing::saveAll(
        [&] {
            key = gConn.reserveKey("EVENT");
            gConn.Execute("INSERT INTO EVENT (EVENT_ID, EVENT_STARTDATE, EVENT_ENDDATE, EVENT_NAME, EVENT_LOCATION, "
                          "EVENT_DIRECTIONS) VALUES (?, ?, ?, '', '', '')",
                          {key, noon, noon});
        },
        window(), "The new event could not be created.");
    if (!made)
        return false;
    event_ = key;
    // curEvent takes the new key too, so the opener's value names the row just made.
    curEvent = key;
    return LoadEvent();
}

bool frmEventInfo::LoadEvent()
{
    const std::pair<const char*, std::pair<QRadioButton*, QRadioButton*>> flags[] = {
        {kFlagColumns[0], {optYesMenu, optNoMenu}},
        {kFlagColumns[1], {optYesDecoration, optNoDecoration}},
        {kFlagColumns[2], {optYesMusic, optNoMusic}},
        {kFlagColumns[3], {optYesPlayscript, optNoPlayscript}},
    };
    // record_.boxes lists which control shows which column. The start and end columns each appear
    // twice, once per picker, and each flag column twice, once per option.
    record_.boxes = [this] {
        const QRadioButton* const flagBoxes[][2] = {{optYesMenu, optNoMenu},
                                                    {optYesDecoration, optNoDecoration},
                                                    {optYesMusic, optNoMusic},
                                                    {optYesPlayscript, optNoPlayscript}};
        editing::ShownBoxes shown = {{"EVENT_NAME", txtName},          {"EVENT_STARTDATE", dtStartDate},
                                     {"EVENT_STARTDATE", dtStartTime}, {"EVENT_ENDDATE", dtEndDate},
                                     {"EVENT_ENDDATE", dtEndTime},     {"EVENT_BUDGET", txtBudget},
                                     {"EVENT_TEXT", txtNotes},         {"EVENT_LOCATION", txtLocation},
                                     {"EVENT_DIRECTIONS", txtDirections}};
        for (int i = 0; i < 4; ++i)
            for (const QRadioButton* b : flagBoxes[i])
                shown.push_back({kFlagColumns[i], b});
        return shown;
    };
    QString why;
    switch (record_.read("EVENT", event_, [&](ado::Recordset& rs) {
        txtName->setText(rs.value("EVENT_NAME").toString());
        // The running order's new start time is the moment of opening.
        dtPlayscript->setTime(dtStartTime->time());
        editing::toPickers(rs.value("EVENT_STARTDATE"), dtStartDate, dtStartTime);
        editing::toPickers(rs.value("EVENT_ENDDATE"), dtEndDate, dtEndTime);
        txtBudget->setText(editing::storedText(rs.value("EVENT_BUDGET")));
        editing::setBoxText(txtNotes, rs.value("EVENT_TEXT").toString());
        txtLocation->setText(rs.value("EVENT_LOCATION").toString());
        editing::setBoxText(txtDirections, rs.value("EVENT_DIRECTIONS").toString());
        // A true flag checks Yes and anything else checks No, so one option of each pair is
        // checked after a read.
        for (const auto& [column, pair] : flags)
            (rs.value(column).toBool() ? pair.first : pair.second)->setChecked(true);
    }, &why)) {
    case editing::RecordAsRead::Read::Shown:
        // Only a shown record builds the tabs and returns true; Missing and Failed both return
        // false.
        BuildTabs();
        return true;
    case editing::RecordAsRead::Read::Missing:
        // Lists typed into an event that is gone would belong to nothing.
        ui::MsgBox("This event no longer exists. It may have been deleted.", ui::vbExclamation | ui::vbOKOnly);
        return false;
    case editing::RecordAsRead::Read::Failed:
        break;
    }
    ui::MsgBox(QString(editing::kRecordUnread) + "\n\n" + why, ui::vbExclamation | ui::vbOKOnly, QString(), window());
    return false;
}

frmEventInfo::Saved frmEventInfo::SaveEvent()
{
    // An event known to be gone is refused before anything is read from the boxes.
    if (editing::knownGone("EVENT", event_)) {
        ui::MsgBox("This event has been deleted, so it cannot be saved.", ui::vbExclamation | ui::vbOKOnly, QString(),
                   window());
        return Saved::Gone;
    }
    // In whole minutes; a moment the user left alone is not written at all,
    // so its seconds stay.
    QVariant start, end;
    try {
        start = editing::momentOf(dtStartDate, dtStartTime, true);
        end = editing::momentOf(dtEndDate, dtEndTime, true);
    } catch (const ado::Error& e) {
        ui::RefusedSave(e.description(), window());
        return Saved::Refused;
    }
    // Asked only of a moment the user changed, never of what another program left.
    const bool moved = record_.touched("EVENT_STARTDATE") || record_.touched("EVENT_ENDDATE");
    // The two moments are compared by their string forms, and only when both are set.
    if (moved && !start.isNull() && !end.isNull() && end.toString() < start.toString()) {
        ui::MsgBox(kEndBeforeStart, ui::vbExclamation | ui::vbOKOnly, QString(), window());
        dtEndDate->setFocus();
        return Saved::Refused;
    }
    // saveChanges' three outcomes map one for one onto Saved; Refused leaves the dialog open.
    switch (editing::saveChanges(record_, [&](ado::Recordset& rs) {
        rs.setValue("EVENT_NAME", txtName->text());
        rs.setValue("EVENT_STARTDATE", start);
        rs.setValue("EVENT_ENDDATE", end);
        rs.setValue("EVENT_BUDGET", txtBudget->text());
        rs.setValue("EVENT_TEXT", editing::boxText(txtNotes));
        rs.setValue("EVENT_LOCATION", txtLocation->text());
        rs.setValue("EVENT_DIRECTIONS", editing::boxText(txtDirections));
        rs.setValue("EVENT_HASFOOD", optYesMenu->isChecked());
        rs.setValue("EVENT_HASDECORATION", optYesDecoration->isChecked());
        rs.setValue("EVENT_HASMUSIC", optYesMusic->isChecked());
        rs.setValue("EVENT_HASPLAYSCRIPT", optYesPlayscript->isChecked());
    }, window())) {
    case editing::SaveOutcome::Saved:
        return Saved::Yes;
    case editing::SaveOutcome::Gone:
        return Saved::Gone;
    case editing::SaveOutcome::Refused:
        break;
    }
    return Saved::Refused;
}

bool frmEventInfo::save()
{
    const Saved s = SaveEvent();
    if (s == Saved::Refused)
        return false;
    // A saved event sends eventSaved. A gone one still returns true, so the dialog closes, and the
    // events list is told its rows changed.
    if (s == Saved::Yes)
        emit records::notices().eventSaved();
    else
        emit records::notices().rowsChanged(records::MainList::Events);
    return true;
}

void frmEventInfo::cmdSave_Click()
{
    if (save())
        closeAsIs();
}

void frmEventInfo::cmdCancel_Click()
{
    // A new event's row is kept and shows in the events grid.
    emit records::notices().rowsChanged(records::MainList::Events);
    closeAsIs();
}

void frmEventInfo::Form_Unload(bool&)
{
    // Each page's recordset is let go, and curMode and curEvent go back to Add and 0. The next
    // opening therefore adds an event unless the opener sets them again.
    for (ListPage& p : lists)
        p.rs.reset();
    curMode = Mode::Add;
    curEvent = 0;
    mode_ = Mode::Add;
    event_ = 0;
}

// ---------------------------------------------------------------- pages and tabs

void frmEventInfo::bringToFront(QFrame* page)
{
    // A null page is ignored; otherwise every other page is hidden before this one is shown and
    // kept as front_.
    if (!page)
        return;
    for (QFrame* f : {fraOverview, fraLocation})
        if (f != page)
            f->hide();
    for (ListPage& p : lists)
        if (p.frame != page)
            p.frame->hide();
    page->show();
    page->raise();
    front_ = page;
}

void frmEventInfo::BuildTabs()
{
    // Signals are blocked so that removing and adding tabs does not run TabStrip1_Click and read
    // lists.
    const QSignalBlocker quiet(TabStrip1);
    while (TabStrip1->count() > 0)
        TabStrip1->removeTab(0);
    auto add = [this](const QString& caption, const QString& key) {
        TabStrip1->setTabData(TabStrip1->addTab(caption), key);
    };
    add("Overview", "eventOverview");
    add("Location", "eventLocation");
    const QRadioButton* noOptions[] = {optNoMenu, optNoDecoration, optNoMusic, optNoPlayscript};
    // noOptions is indexed by list id in the order menu, decoration, music, playscript; a list's
    // tab is offered unless its No option is checked.
    for (const events::EventList& l : events::eventLists())
        if (!noOptions[l.id]->isChecked())
            add(l.tab, l.tabKey);
    // The page in front stays; its tab is the chosen one when it is still offered.
    for (int i = 0; i < TabStrip1->count(); ++i) {
        const QString caption = TabStrip1->tabText(i);
        if ((front_ == fraOverview && caption == "Overview") || (front_ == fraLocation && caption == "Location")) {
            TabStrip1->setCurrentIndex(i);
            break;
        }
    }
}

void frmEventInfo::TabStrip1_Click()
{
    // The index is -1 when no tab is left.
    const int i = TabStrip1->currentIndex();
    if (i < 0)
        return;
    const QString caption = TabStrip1->tabText(i);
    if (caption == "Overview") {
        bringToFront(fraOverview);
    } else if (caption == "Location") {
        bringToFront(fraLocation);
    } else {
        // A list tab reads its list each time it is chosen.
        for (const events::EventList& l : events::eventLists())
            if (caption == QLatin1String(l.tab)) {
                bringToFront(lists[l.id].frame);
                LoadList(l.id);
            }
    }
}

// ---------------------------------------------------------------- the lists

void frmEventInfo::LoadList(ListId id)
{
    const events::EventList& d = events::eventList(id);
    ListPage& p = lists[id];
    if (d.customColumn && dtPlayscript)
        dtPlayscript->hide();
    // A row typed into the new-row line and not stored yet outlives the list
    // read again (its page left and chosen anew, a row moved).
    const auto given = [](const QVariant& v) { return v.isValid() && !v.isNull() && !v.toString().isEmpty(); };
    QVector<QVariant> typed;
    // Grid columns count from 1 here. The new-row line's values are kept before the grid is bound
    // again.
    for (int c = 1; c <= p.grid->columnCount(); ++c)
        typed << p.grid->value(grid::GridEX::kNewRowLine, c);
    const bool typing = std::any_of(typed.begin(), typed.end(), given);
    auto rs = ado::Recordset::create();
    editing::readList(
        [&] { rs->Open(events::listQuery(d), gConn, ado::adOpenKeyset, ado::adLockOptimistic, {QVariant(event_)}); },
        window());
    p.rs = rs;
    grid::GridEX* g = p.grid;
    g->bind(rs);
    // Grid column 1 is Event_ID and column 2 the order value, the query's first two columns. The
    // playscript list gives the order zero width instead of hiding it.
    g->setColumnHidden(1);
    if (d.orderWidthZero)
        g->setColumnWidth(2, 0);
    else
        g->setColumnHidden(2);
    // The hidden values are the program's, never typed.
    g->setColumnEditType(1, grid::etReadOnly);
    g->setColumnEditType(2, grid::etReadOnly);
    // Widths start at grid column 3, the first one the user sees.
    for (int i = 0; i < d.widths.size(); ++i)
        g->setColumnWidth(3 + i, d.widths[i]);
    if (d.customColumn)
        g->setColumnEditType(d.customColumn, grid::etCustom);
    const int n = rs->RecordCount();
    if (n > 0) {
        // The query sorts by order, so the last record holds the highest: orders 1, 2 and 5 give
        // 5, and the next new row takes 6. Recordset columns count from 0, so 1 here is the order.
        maxOrder_[id] = rs->cell(n - 1, 1).toLongLong();
        // rowToSelect is set by a move; a value below 2 selects the first row.
        g->setCurrentRow(rowToSelect >= 2 ? rowToSelect : 1);
    } else {
        maxOrder_[id] = 0;
    }
    // Kept values go back only when the column count is unchanged. The new-row line is made
    // current to write them, and the earlier selection returns when records exist.
    if (typing && typed.size() == g->columnCount()) {
        const int selected = g->currentRow();
        g->setCurrentRow(grid::GridEX::kNewRowLine);
        for (int c = 1; c <= typed.size(); ++c)
            if (given(typed[c - 1]))
                g->setCurrentValue(c, typed[c - 1]);
        if (n > 0)
            g->setCurrentRow(selected);
    }
}

void frmEventInfo::grid_FillNewRow(ListId id)
{
    grid::GridEX* g = lists[id].grid;
    // Only unset cells are filled, so typed values stay. Each new row takes one more than the
    // highest order so far.
    if (unsetCell(g->currentValue(1)))
        g->setCurrentValue(1, event_);
    if (unsetCell(g->currentValue(2)))
        g->setCurrentValue(2, ++maxOrder_[id]);
}

qint64 frmEventInfo::lineKey(ListId id, int line) const
{
    const ListPage& p = lists[id];
    const int record = p.grid->recordOfRow(line);
    // The new-row line, or a page without a recordset, gives 0.
    return record >= 0 && p.rs ? p.rs->rowKey(record, 0).toLongLong() : 0;
}

void frmEventInfo::moveLine(ListId id, int step)
{
    const events::EventList& d = events::eventList(id);
    grid::GridEX* g = lists[id].grid;
    const int r = g->currentRow();
    // A row with no record, such as the new-row line, cannot move.
    if (g->recordOfRow(r) < 0) {
        ui::MsgBox(events::kEnterInTopRow);
        return;
    }
    const int to = r + step;
    // Up is refused when the row above holds no record, and down when no record follows this one.
    if (step < 0 ? g->recordOfRow(to) < 0 : g->recordOfRow(r) + 1 >= g->rowCount()) {
        ui::MsgBox(step < 0 ? d.topMessage : d.lastMessage);
        return;
    }
    if (!editing::ownerStillThere("EVENT", event_, window()))
        return;
    // The two rows are named by their keys; a refusal leaves both as they were.
    bool moved = false;
    // rowToSelect follows the moved row only when the write went through and moveRow found both
    // keys. The list is read again either way, showing what is stored.
    if (editing::saveAll([&] { moved = events::moveRow(d, event_, lineKey(id, r), lineKey(id, to)); }, window())
        && moved)
        rowToSelect = to;
    LoadList(id);
}

void frmEventInfo::cmdUp_Click(ListId id) { moveLine(id, -1); }

void frmEventInfo::cmdDown_Click(ListId id) { moveLine(id, 1); }

void frmEventInfo::cmdDelete_Click(ListId id)
{
    const events::EventList& d = events::eventList(id);
    grid::GridEX* g = lists[id].grid;
    const int r = g->currentRow();
    if (g->recordOfRow(r) < 0) {
        ui::MsgBox(d.noSelection);
        return;
    }
    // The question names the row by its column 3, the first visible one.
    const QString question = QString::fromLatin1(d.deletePrefix) + g->text(r, 3) + ".";
    if (ui::MsgBox(question, ui::vbOKCancel, d.deleteTitle, window()) != ui::vbOK)
        return;
    const qint64 key = lineKey(id, r);
    // deleteRow's result is not checked; reading the list again shows whether the row went.
    editing::saveAll([&] { events::deleteRow(d, key); }, window());
    LoadList(id);
}

void frmEventInfo::cmdPrint_Click(ListId id)
{
    // The preview header is the entry's printHeader followed by the event name.
    const events::EventList& d = events::eventList(id);
    // The name as typed, saved or not.
    report::ShowGridPreview(*lists[id].grid, *window(), 1440, d.printHeader + txtName->text(),
                            report::ComesBack::AsItWas);
}

void frmEventInfo::gridPlayscript_LoadCustomEdit(int column)
{
    // Only the custom column is handled, here and in the two handlers below.
    if (column != events::eventList(events::Playscript).customColumn)
        return;
    const QVariant v = gridPlayscript()->currentValue(column);
    // An empty cell starts the picker at the event's start time. A value that is neither a
    // date-time nor parseable leaves the picker as it was.
    if (!v.isValid() || v.isNull() || v.toString().isEmpty()) {
        dtPlayscript->setTime(dtStartTime->time());
        return;
    }
    QDateTime dt = v.toDateTime();
    if (dt.isValid() || ado::convert::parseDateTime(v.toString(), dt))
        dtPlayscript->setTime(dt.time());
}

void frmEventInfo::gridPlayscript_ShowCustomEdit(int column, int x, int y, int width, int, bool show)
{
    if (column != events::eventList(events::Playscript).customColumn)
        return;
    grid::GridEX* g = gridPlayscript();
    // x and y arrive in twips relative to the grid. The grid's position is turned into twips and
    // added, and the sum is turned back into pixels.
    if (show) {
        // Over the cell, a little above its top edge, as high as the picker itself.
        dtPlayscript->setGeometry(twipsToPixels(pixelsToTwips(g->x()) + x),
                                  twipsToPixels(pixelsToTwips(g->y()) + y - 40), twipsToPixels(width),
                                  dtPlayscript->height());
        dtPlayscript->show();
        dtPlayscript->raise();
        dtPlayscript->setFocus();
    } else {
        // What was typed and not stored is dropped, without a word.
        dtPlayscript->revert();
        // Focus goes back to the table before the picker hides, so it does not pass to another
        // control of the dialog.
        if (dtPlayscript->hasFocus())
            g->tableView()->setFocus();
        dtPlayscript->hide();
    }
}

void frmEventInfo::gridPlayscript_StoreCustomEdit(int column)
{
    if (column != events::eventList(events::Playscript).customColumn)
        return;
    gridPlayscript()->setCurrentValue(column, timeOfDay(dtPlayscript->time()));
}
