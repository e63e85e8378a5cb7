// Every way the program writes a record, driven as a user drives it, leaves
// versions of exactly what it changed (support/writeaudit.h); and the audit
// names each fault it is there to find.

#include "events/event_support.h"
#include "seating/seating_support.h"
#include "support/gui.h"
#include "support/writeaudit.h"

#include "events/frmWizAddTask.h"
#include "platform/calendar/dayplanner.h"
#include "platform/ui/dialogs.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>

namespace {

using namespace testsupport;

// The seating tests' hands, for a drag.
struct SeatingHands : SeatingTest {
    using SeatingTest::drag, SeatingTest::dragNode, SeatingTest::press, SeatingTest::sKey, SeatingTest::tKey;
};

// Fixture that drives the main window as a user would: `go` walks navigation items, menus and grid
// rows; `play` runs a script of steps in a window; `inWindow` opens a window and acts in it
// whether it is modal or not; `in` puts the three together for later use as a path's setup or act.
class WritePaths : public EventEditorTest {
protected:
    // Set by a path's setup; the "#" and "##" steps of `go` click the main grid's row showing this
    // key.
    qint64 key = 0;  // the record a path's setup made

    // A record as another program left it (no versions): its key.
    qint64 add(const QString& table, const QString& columns, const ado::Params& values)
    {
        // The row is written through `given`, past the program, so it gets no versions. Traced for
        // add("TASKS", "TASK_NAME", {"x"}): one value makes ", ?", giving "INSERT INTO TASKS (<key
        // column>, TASK_NAME) VALUES (?, ?)" with the reserved key first.
        const qint64 k = db().reserveKey(table);
        given(QString("INSERT INTO %1 (%2, %3) VALUES (?%4)")
                  .arg(table, db().keyColumn(table), columns, QString(", ?").repeated(values.size())),
              ado::Params{k} + values);
        return k;
    }
    // The main grid's first record row whose column (from 1) shows that text.
    static int rowShowing(int column, const QString& text)
    {
        grid::GridEX& g = *m().GridEX1;
        // Rows count from 1, and only Record rows are matched; returning 0 lets callers skip the
        // action after the failure is recorded.
        for (int r = 1; r <= g.rowCount(); ++r)
            if (g.rowKind(r) == grid::RowKind::Record && g.text(r, column) == text)
                return r;
        ADD_FAILURE() << "no row shows " << text.toStdString();
        return 0;
    }
    // Navigation items and menus ("mnu...") clicked in turn; "#" clicks the
    // row of `key` in the main grid, "##" double-clicks it.
    void go(const QString& route)
    {
        for (const QString& step : route.split(' ')) {
            // Read again at each step because the step before may have switched the view; `shown`
            // is the first visible column, the one the row is clicked on.
            grid::GridEX* g = m().GridEX1;
            QWidget* rows = g->tableView()->viewport();
            int shown = 1;
            while (g->isColumnHidden(shown))
                ++shown;
            // A "mnu" step triggers the action of that object name; any step not starting with '#'
            // is a navigation item; "#" clicks the key's row, and "##" double-clicks it at that
            // cell's centre, mapped into the viewport.
            if (step.startsWith("mnu"))
                m().widget()->findChild<QAction*>(step)->trigger();
            else if (!step.startsWith('#'))
                m().ExplorerBarCtlQV1->clickItem(step);
            else if (const int r = rowShowing(1, QString::number(key)))
                step == "#" ? clickCell(g, r, shown)
                            : QTest::mouseDClick(rows, Qt::LeftButton, {}, rows->mapFrom(g, g->cellCenter(r, shown)));
        }
    }
    // Types over the cell of the view the route shows that shows `was`.
    void typeOver(const QString& route, int column, const QString& was, const QString& typed)
    {
        ASSERT_TRUE(showActive(m().widget()));
        go(route);
        // If no row shows `was`, rowShowing has already failed the test and nothing is typed.
        if (const int r = rowShowing(column, was))
            typeIntoCell(*m().GridEX1, r, column, typed);
    }
    // Steps apart by '|': "box=text" types over a box (or picks that line of
    // a list), "@caption" clicks a tab, a name alone clicks a button (ticks a
    // box not ticked yet).
    static void play(ui::FormBase& f, const QString& script)
    {
        for (const QString& step : script.split('|')) {
            // Traced: "Text1_5=York" gives name "Text1_5" and text "York"; a step without '=' is a
            // name alone with empty text; "@Events" looks up TabStrip1 and clicks its tab
            // "Events".
            const QString name = step.section('=', 0, 0), text = step.mid(name.size() + 1);
            QWidget* w = f.widget()->findChild<QWidget*>(name.startsWith('@') ? "TabStrip1" : name);
            ASSERT_TRUE(w) << name.toStdString();
            if (name.startsWith('@')) {
                testsupport::clickTab(qobject_cast<QTabBar*>(w), name.mid(1));
            } else if (const auto list = qobject_cast<QListWidget*>(w)) {
                // Lines are matched exactly and scrolled into view first, so the click lands
                // inside the viewport.
                QListWidgetItem* line = list->findItems(text, Qt::MatchExactly).value(0);
                ASSERT_TRUE(line) << text.toStdString();
                list->scrollToItem(line);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(line).center());
            } else if (step.contains('=')) {
                retype(w, text);
            } else if (const auto box = qobject_cast<QCheckBox*>(w); !box) {
                QTest::mouseClick(w, Qt::LeftButton);
            } else if (!box->isChecked()) {
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            }
        }
    }
    // Opens the window of that name as `open` does and acts in it, shown and
    // active (in its modal loop when it is modal).
    void inWindow(const QString& name, const std::function<void()>& open, const std::function<void(ui::FormBase&)>& act)
    {
        flushDeletes();  // the window's earlier controls are gone, as they are by the time a user comes back
        bool ran = false;
        // `ran` marks that the act happened, so the search below does not run it a second time.
        const auto run = [&](ui::FormBase& f) {
            ran = true;
            ASSERT_TRUE(showActive(f.widget()->window()));
            act(f);
        };
        // The handler fires only if the window enters its modal loop; once `open` returns it is
        // erased, so it cannot fire for a later opening of the same name.
        modal.modal->once(name, run);
        open();
        modal.modal->queued.erase(name);
        // A modeless window never runs a modal loop: the act is run on the loaded window of that
        // name instead.
        for (ui::FormBase* f : ui::FormBase::all())
            if (!ran && f->name() == name && f->isLoaded())
                run(*f);
        EXPECT_TRUE(ran) << name.toStdString() << " did not open";
    }
    // The window opened by the route, the script played in it.
    std::function<void()> in(const QString& window, const QString& route, const QString& script)
    {
        // Captures by value, so the returned function can run after the arguments are gone;
        // nothing is opened until it is called.
        return [=, this] { inWindow(window, [&] { go(route); }, [&](ui::FormBase& f) { play(f, script); }); };
    }
    // An event (`key`), a party of two invited to it, one of them (`seated`)
    // at the first of two tables.
    qint64 seated = 0, head = 0, side = 0;
    // `seated` ends as the second person, Cy, who is the one seated, at position 0 of Head (4
    // seats); Side (6 seats) is empty.
    void seat(const QString& name)
    {
        key = event(name);
        const qint64 party = add("GUEST", "GUEST_PARTYNAME", {"Ito"});
        for (const char* first : {"Ann", "Cy"}) {
            seated = add("SUBGUEST", "GUEST_ID, SUBGUEST_FNAME, SUBGUEST_LNAME", {party, first, "Ito"});
            add("INVITE", "EVENT_ID, SUBGUEST_ID", {key, seated});
        }
        head = add("TABLES", "EVENT_ID, TABLE_NAME, TABLE_SEATS, TABLE_TYPE", {key, "Head", 4, 5});
        side = add("TABLES", "EVENT_ID, TABLE_NAME, TABLE_SEATS, TABLE_TYPE", {key, "Side", 6, 5});
        add("SEATING", "TABLE_ID, SUBGUEST_ID, SEATING_POS", {head, seated, 0});
    }
    std::function<void()> inSeating(const std::function<void(frmSeating&)>& act)
    {
        return [=, this] {
            frmSeating& w = frmSeating::instance();
            // Set before Show so the window opens on the event of `key`.
            w.curEvent = key;
            inWindow(w.name(), [&] { w.Show(ui::vbModeless); }, [&](ui::FormBase&) { act(w); });
        };
    }
    // The day calendar of that day, its entries in sight.
    calendar::DayPlanner* dayOf(const QDate& date)
    {
        EXPECT_TRUE(showActive(m().widget()));
        go("CALENDARMODE TODAY");
        // The day is changed after "TODAY" and scrolled to start at 08:00, so the entries a path
        // works on are in view.
        m().ChangeDate(ado::convert::wallClock(date));
        m().calDay->setFirstVisibleMinute(8 * 60);
        return m().calDay;
    }

    ui::ScriptedDialogsGuard dialogs;
};

TEST_F(WritePaths, EveryWriteVersionsExactlyWhatItChanged)
{
    // Each `made` setup adds a row as another program would and keeps its key in `key`.
    const auto made = [this](const char* table, const char* columns, const ado::Params& values) {
        return [=, this] { key = add(table, columns, values); };
    };
    const auto planningWizard = [this](const QString& ceremony) {
        // The script types a name, opens the Events tab, ticks the plan box, types the ceremony
        // date and leaves it with Tab, then saves.
        return in("frmWizard", "mnuWizard", "txtName_6=Ada|@Events|chkPlan_0|DTPicker1_0=" + ceremony + "\t|cmdSave");
    };
    const auto taskWizard = [this](int inDays) {
        return [this, inDays] {
            inWindow("frmWizAddTask", [&] { go("TASKMODE AUTOADDTASKS"); }, [&](ui::FormBase&) {
                frmWizAddTask::instance().MonthView1->setSelectedDate(QDate::currentDate().addDays(inDays));
                // The day told; Yes to adding; Yes to moving the tasks of an earlier run.
                messages.msgs->answers = {ui::vbOK, ui::vbYes, ui::vbYes};
                click(frmWizAddTask::instance().cmdTasks);
            });
        };
    };
    const auto budgetWizard = [this](const QString& amount) {
        return in("frmAutoBudget", "BUDGETMODE AUTOADDBUDGET", "Combo1(0)=" + amount + "\t|cmdSave");
    };
    const char* const appointment = "APPOINTMENT_TEXT, APPOINTMENT_START, APPOINTMENT_END";
    // `done` is appended to "SELECT count(*) FROM " after the act; a count of zero means the path
    // wrote nothing.
    const struct Path {
        const char* name;
        const char* done;  // what the path wrote, counted: "SELECT count(*) FROM " it
        std::function<void()> setup, act;
    } paths[] = {
        {"event editor, a new event", "EVENT WHERE EVENT_NAME = 'Rehearsal dinner' AND EVENT_LOCATION = 'Rosa''s'", {},
         in("frmEventInfo", "EVENTMODE ADDEVENT", "txtName=Rehearsal dinner|@Location|txtLocation=Rosa's|cmdSave")},
        // The last name left with Tab writes the party, the save writes it again.
        {"party editor, a new party", "GUEST JOIN SUBGUEST USING (GUEST_ID) WHERE GUEST_CITY = 'York'", {},
         in("frmGuestDetail", "GUESTMODE ADDGUEST", "Text1_0=Vance Family|Text1_2=Ivy|Text1_1=Vance\t|Text1_5=York|cmdAdd")},
        {"person editor, a person added and another changed",
         "SUBGUEST WHERE SUBGUEST_FNAME = 'Min' OR SUBGUEST_PHONE = '555-0123'", [&] {
             // A party with one person, Jin; the act adds Min and gives Jin a phone number.
             key = add("GUEST", "GUEST_PARTYNAME, GUEST_LNAME", {"Park Family", "Park"});
             add("SUBGUEST", "GUEST_ID, SUBGUEST_FNAME, SUBGUEST_LNAME", {key, "Jin", "Park"});
         }, [&] {
             inWindow("frmGuestDetail", [&] { go("GUESTMODE # MODIFYGUESTS"); }, [&](ui::FormBase& g) {
                 const auto person = [](QString script) { return [=](ui::FormBase& p) { play(p, script); }; };
                 grid::GridEX* people = g.widget()->findChild<grid::GridEX*>("GridSubguest");
                 // The second window is opened from inside the first, so both acts run while the
                 // party editor is still open; Cancel then closes it.
                 inWindow("frmNewSubguest", [&] { play(g, "cmdAddSubguest"); }, person("Text1_0=Min|cmdAdd"));
                 inWindow("frmNewSubguest", [&] {
                     clickCell(people, 1, 1);
                     QTest::keyClick(people->tableView(), Qt::Key_Return);
                 }, person("Text1_2=555-0123|cmdAdd"));
                 play(g, "cmdCancel");
             });
         }},
        // The second save changes another column.
        {"vendor editor, saved twice", "VENDOR WHERE VENDOR_CONTACT = 'Ada Bloom' AND VENDOR_CITY = 'York'",
         made("VENDOR", "VENDOR_NAME, VENDOR_CITY", {"Bloom & Co", "Leeds"}), [&] {
             // Two openings of the editor, each changing one column, so each save must version
             // only its own column.
             for (const char* script : {"Text1(1)=Ada Bloom|cmdSave", "Text1(4)=York|cmdSave"})
                 in("frmVendor", "VENDORMODE VIEWVENDOR # MODIFYVENDOR", script)();
         }},
        {"attire editor, a new item", "ATTIRE WHERE ATTIRE_ITEM = 'Veil' AND ATTIRE_COST = 180.5", {},
         in("frmAttire", "ATTIREMODE ADDATTIRE", "Text1(0)=Veil|Text1(1)=180.5|cmdSave")},
        {"planning wizard, the ceremony moved",
         "EVENT WHERE EVENT_NAME = 'Ceremony' AND EVENT_STARTDATE LIKE '2027-07-03%'",
         planningWizard("6/19/2027"), planningWizard("7/3/2027")},
        // The event moved elsewhere first (its editor, the other copy), the wizard then set to its day.
        {"planning wizard, the ceremony set to its event's day", "OUR_WEDDING WHERE DATE_CEREMONY LIKE '2027-07-10%'",
         [&] {
             planningWizard("6/19/2027")();
             // The date is moved behind the program, so the wizard then sets the wedding to a day
             // its event already has.
             db().Execute("UPDATE EVENT SET EVENT_STARTDATE = '2027-07-10 12:00:00', EVENT_ENDDATE = "
                          "'2027-07-10 12:00:00' WHERE EVENT_NAME = 'Ceremony'");
         }, planningWizard("7/10/2027")},
        {"task wizard, run again for another day", "TASKS WHERE TASK_STDID > 0", taskWizard(300), taskWizard(150)},
        {"budget wizard, an amount changed", "BUDGET WHERE BUDGET_STDBUDGETID > 0 AND BUDGET_AMT = 300",
         budgetWizard("250"), budgetWizard("300")},
        // Two parties of one name in the list: the import joins and folds them.
        {"guest import with its merge", "GUEST WHERE GUEST_PARTYNAME = 'Smith Family' HAVING count(*) = 1", [&] {
             for (const char* first : {"Al", "Bo"}) {
                 const qint64 party = add("GUEST", "GUEST_PARTYNAME", {"Smith Family"});
                 add("SUBGUEST", "GUEST_ID, SUBGUEST_FNAME", {party, first});
             }
         }, [&] {
             // The file dialog is answered with the CSV, four fields are linked by name, and Yes
             // answers the question the import asks.
             dialogs.dialogs->files << sourcePath("tests/data/guests/look-alike-names.csv");
             QString script = "Command1";
             for (const char* field : {"Party Name", "First Name", "Last Name", "E-Mail"})
                 script += QString("|lstSource=%1|lstTarget=%1|cmdLink").arg(field);
             messages.msgs->answers = {ui::vbYes};
             in("frmImportData", "GUESTMODE IMPORTGUESTS", script + "|cmdImport")();
         }},
        {"grid cells typed in the main views",
         "GUEST JOIN SUBGUEST USING (GUEST_ID) JOIN TASKS ON TASK_NAME = 'Book the castle' "
         "WHERE GUEST_PARTYNAME = 'Zeller Family' AND SUBGUEST_FNAME = 'Benedict'", [&] {
             key = add("GUEST", "GUEST_PARTYNAME", {"Jones Family"});
             for (const char* first : {"Anna", "Ben"})
                 add("SUBGUEST", "GUEST_ID, SUBGUEST_FNAME", {key, first});
             add("TASKS", "TASK_NAME", {"Book the hall"});
         }, [&] {
             // In the guest view column 4 shows first names and column 3 party names; in the task
             // list column 3 shows task names.
             typeOver("GUESTMODE", 4, "Ben", "Benedict");
             typeOver("GUESTMODE", 3, "Jones Family", "Zeller Family");
             typeOver("TASKMODE ALLTASKS", 3, "Book the hall", "Book the castle");
         }},
        {"the same value typed again", "TASKS WHERE TASK_NAME = 'Hire the band'", [&] {
             add("TASKS", "TASK_NAME", {"Hire the band"});
             key = add("VENDOR", "VENDOR_NAME", {"Harp Trio"});
         }, [&] {
             // A value typed over itself: the audit reports any version written for a column that
             // did not change.
             typeOver("TASKMODE ALLTASKS", 3, "Hire the band", "Hire the band");
             in("frmVendor", "VENDORMODE VIEWVENDOR # MODIFYVENDOR", "Text1(0)=Harp Trio|cmdSave")();
         }},
        {"an event's list, rows moved up and down",
         "EVENT_MUSIC WHERE EVENT_MUSIC_TITLE = 'Song 1' AND EVENT_MUSIC_ORDER = 3", [&] {
             key = event("Dance");
             for (int i = 1; i <= 3; ++i)
                 add("EVENT_MUSIC", "EVENT_ID, EVENT_MUSIC_ORDER, EVENT_MUSIC_TITLE",
                     {key, i, "Song " + QString::number(i)});
         }, [&] {
             frmEventInfo::ListPage& p = edit(key).lists[events::Music];
             clickTab("Music");
             for (QPushButton* move : {p.cmdUp, p.cmdDown}) {
                 clickLine(p.grid, 2);
                 click(move);
             }
             click(f().cmdCancel);
         }},
        // The first seat of a table, moved to the first seat of another.
        {"seating, a person moved to another table", "SEATING JOIN TABLES USING (TABLE_ID) WHERE TABLE_NAME = 'Side'",
         [&] { seat("Reception"); }, inSeating([&](frmSeating& w) {
             // Cy is dragged from Head onto Side, so the seating row must now point to Side.
             SeatingHands::dragNode(w.treeTables, SeatingHands::sKey(seated), w.treeTables, SeatingHands::tKey(side));
         })},
        // The option already chosen clicked, the name opened and left as it is.
        {"seating, a table given the seats and name it has", "TABLES WHERE TABLE_NAME = 'Head' AND TABLE_SEATS = 4",
         [&] { seat("Supper"); }, inSeating([&](frmSeating& w) {
             SeatingHands::press(w.treeTables, SeatingHands::tKey(head));
             // F2 opens the name for editing and Return closes it unchanged; the table must keep
             // Head and 4 seats without a version for either.
             QTest::mouseClick(w.optSeats[0], Qt::LeftButton);
             QTest::keyClick(w.treeTables, Qt::Key_F2);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         })},
        {"day planner, an entry renamed and dragged",
         "APPOINTMENT WHERE APPOINTMENT_TEXT = 'Fitting of the dress' AND APPOINTMENT_START = '2027-03-15 15:00:00'",
         made("APPOINTMENT", appointment, {"Fitting", "2027-03-15 14:00:00", "2027-03-15 15:00:00"}), [&] {
             calendar::DayPlanner* day = dayOf({2027, 3, 15});
             const QRect r = day->entryRect(0);
             QTest::mouseClick(day, Qt::LeftButton, {}, r.center());
             QTest::keyClick(day, Qt::Key_F2);
             ASSERT_TRUE(day->isEditing());
             QTest::keyClick(day->editor(), Qt::Key_End);
             keyClicks(day->editor(), " of the dress");
             QTest::keyClick(day->editor(), Qt::Key_Return);
             // Grabbed 12 pixels below the entry's top and dropped one hour lower: 60 /
             // slotMinutes slots of slotHeight each, e.g. 30-minute slots 20 pixels high give 40
             // pixels, moving 14:00 to 15:00.
             const QPoint from(r.center().x(), r.top() + 12);
             SeatingHands::drag(day, from, day, from + QPoint(0, 60 / day->slotMinutes() * day->slotHeight()));
         }},
        {"an event deleted with everything that hangs on it",
         "(SELECT 1) WHERE NOT EXISTS (SELECT 1 FROM EVENT WHERE EVENT_NAME = 'Garden party')", [&] {
             seat("Garden party");
             add("EVENT_FOOD", "EVENT_ID, EVENT_FOOD_ORDER, EVENT_FOOD_TEXT", {key, 1, "Scones"});
         }, in("frmDeleteSingle", "EVENTMODE # DELETEEVENT", "cmdDelete")},
        {"lookup list, an entry added and another deleted",
         "TITLES WHERE TITLE_TEXT = 'Canon' AND NOT EXISTS (SELECT 1 FROM TITLES WHERE TITLE_TEXT = 'Sgt.')",
         made("TITLES", "TITLE_TEXT", {"Sgt."}),
         in("frmAddType", "mnuEditTitles", "txtItem=Canon|cmdAdd|lstItems=Sgt.|Command1|cmdClose")},
        // A write no window makes yet: whatever writes on the wedding's connection is versioned as it wrote.
        {"a statement of its own", "GUEST WHERE GUEST_CITY = 'YORK'",
         made("GUEST", "GUEST_PARTYNAME, GUEST_CITY", {"Ode", "York"}), [&] {
             // GUEST_STATE is set to itself, so only GUEST_CITY changes, and only its version may
             // be written.
             db().Execute("UPDATE GUEST SET GUEST_CITY = upper(GUEST_CITY), GUEST_STATE = GUEST_STATE "
                          "WHERE GUEST_ID = ?", {key});
         }},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        // The setup runs outside the audit, so its rows without versions are not counted as
        // faults; only the act is audited.
        if (p.setup)
            p.setup();
        EXPECT_EQ(writeaudit::faultsOf(p.act), QStringList());
        EXPECT_NE(db().scalar(QString("SELECT count(*) FROM ") + p.done).toLongLong(), 0) << "nothing written";
        // Windows other than the main one are unloaded and deleted, and scripted answers dropped,
        // so no path sees what the one before left.
        ui::FormBase::unloadAll(&m());
        flushDeletes();
        messages.msgs->answers.clear();
    }
}

class WriteAuditTest : public DbTest {};

TEST_F(WriteAuditTest, NamesAChangeWithoutItsVersionAndAVersionWithoutItsChange)
{
    // The program's own writes (Execute), and writes and versions made by hand past it (given).
    const auto version = [this](qint64 key, const QString& column, const QString& stamp = "2030-01-01 00:00:00.000") {
        given("INSERT OR REPLACE INTO SYNCHRO_FIELD (FIELD_TABLE, FIELD_RECORDID, FIELD_COLUMN, FIELD_STAMP, "
              "FIELD_COPY, FIELD_SEQ, FIELD_DELETED) VALUES ('EXPENSES', ?, ?, ?, 1, 1, 0)",
              {key, column, stamp});
    };
    const QString rename = "UPDATE EXPENSES SET EXPENSE_TEXT = 'Roses' WHERE EXPENSE_ID = ?";
    const QString unversioned = "EXPENSES %1 EXPENSE_TEXT: changed without its version";
    const struct {
        const char* name;
        std::function<void(qint64 key)> write;  // to expense `key`, Bouquets at 100
        QStringList faults;                      // "%1" its key, "%2" the next
    } cases[] = {
        {"a column and its version", [&](qint64 k) { db().Execute(rename, {k}); }, {}},
        {"no version", [&](qint64 k) { given(rename, {k}); }, {unversioned}},
        {"a column more", [&](qint64 k) { db().Execute(rename, {k}); version(k, "EXPENSE_VENDOR"); },
         {"EXPENSES %1 EXPENSE_VENDOR: versioned, not changed"}},
        {"the record whole", [&](qint64 k) { given(rename, {k}); version(k, ""); },
         {"EXPENSES %1: a change of EXPENSE_TEXT versioned the record whole"}},
        {"deleted unversioned", [&](qint64 k) { given("DELETE FROM EXPENSES WHERE EXPENSE_ID = ?", {k}); },
         {"EXPENSES %1: deleted without its deletion version"}},
        {"added as one both copies make", [&](qint64 k) {
             given("INSERT INTO EXPENSES (EXPENSE_ID, EXPENSE_TEXT) VALUES (? + 1, 'Ribbons')", {k});
             version(k + 1, "", modSynchro::kNoVersion);
             for (const char* column : {"EXPENSE_TEXT", "EXPENSE_VENDOR"})
                 version(k + 1, column);
         }, {"EXPENSES %2: added with the version of what no copy changed",
             "EXPENSES %2 EXPENSE_VENDOR: versioned, but the new record holds no value there"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two keys are reserved, so key + 1 is free for the case that adds a record there.
        const qint64 key = db().reserveKey("EXPENSES");
        db().reserveKey("EXPENSES");
        // Written with Execute, the program's own write, before the audit starts, so the expense
        // begins with its versions.
        db().Execute("INSERT INTO EXPENSES (EXPENSE_ID, EXPENSE_TEXT, EXPENSE_AMTPAID) VALUES (?, 'Bouquets', 100)",
                     {key});
        QStringList expected;
        // Traced with key 7: "EXPENSES %1 EXPENSE_TEXT: changed without its version" becomes
        // "EXPENSES 7 EXPENSE_TEXT: …", and "%2" becomes 8.
        for (QString f : c.faults)
            expected << f.replace("%1", QString::number(key)).replace("%2", QString::number(key + 1));
        EXPECT_EQ(writeaudit::faultsOf([&] { c.write(key); }), expected);
    }
}

}  // namespace
