// Every way the program writes a record, driven as a user drives it, leaves
// versions of exactly what it changed (support/writeaudit.h); and the audit
// names each fault it is there to find.

#include "events/event_support.h"
#include "seating/seating_support.h"
#include "support/gui.h"
#include "support/writeaudit.h"

#include "editing/frmAddType.h"
#include "editing/frmDeleteSingle.h"
#include "events/frmAddAppt.h"
#include "events/frmEventTasks.h"
#include "events/frmWizAddTask.h"
#include "events/frmWizard.h"
#include "guests/frmGuestDetail.h"
#include "guests/frmImportData.h"
#include "guests/frmNewSubguest.h"
#include "money/frmAddBudget.h"
#include "money/frmAddExpense.h"
#include "money/frmAttire.h"
#include "money/frmAutoBudget.h"
#include "money/frmGift.h"
#include "money/frmMeasure.h"
#include "money/frmQuote.h"
#include "money/frmRegistry.h"
#include "money/frmVendor.h"
#include "platform/calendar/dayplanner.h"
#include "platform/ui/boxes.h"
#include "platform/ui/dialogs.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

using namespace testsupport;

// The seating tests' hands, for a drag between the trees.
struct SeatingHands : SeatingTest {
    using SeatingTest::dragNode;
    using SeatingTest::press;
    using SeatingTest::sKey;
    using SeatingTest::tKey;
};

class WritePaths : public EventEditorTest {
protected:
    // A record as another program left it (no versions): its key.
    qint64 add(const QString& table, const QString& columns, const ado::Params& values)
    {
        const qint64 key = db().reserveKey(table);
        given(QString("INSERT INTO %1 (%2, %3) VALUES (?%4)")
                  .arg(table, db().keyColumn(table), columns, QString(", ?").repeated(values.size())),
              ado::Params{key} + values);
        return key;
    }
    static void item(const QString& key) { m().ExplorerBarCtlQV1->clickItem(key); }
    // Clicks the navigation items named, one after the other.
    static std::function<void()> items(const QString& keys)
    {
        return [keys] {
            for (const QString& k : keys.split(' '))
                item(k);
        };
    }
    static void menu(const char* name) { m().widget()->findChild<QAction*>(name)->trigger(); }
    // The record's row of the main grid's view clicked, then the command.
    static void onRow(const char* mode, const char* view, qint64 key, const char* command)
    {
        item(mode);
        if (view)
            item(view);
        grid::GridEX* g = m().GridEX1;
        int column = 1;
        while (g->isColumnHidden(column))
            ++column;
        for (int r = 1; r <= g->rowCount(); ++r)
            if (g->rowKind(r) == grid::RowKind::Record && g->value(r, 1).toLongLong() == key) {
                clickCell(g, r, column);
                item(command);
                return;
            }
        ADD_FAILURE() << "no row of " << key << " in " << (view ? view : mode);
    }
    // Opens a window as `open` does and acts in it, shown and active (in its
    // modal loop when it is modal).
    void inWindow(ui::FormBase& f, const std::function<void()>& open, const std::function<void()>& act)
    {
        flushDeletes();  // the window's earlier controls are gone, as they are by the time a user comes back
        bool ran = false;
        modal.modal->once(f.name(), [&](ui::FormBase&) {
            ran = true;
            ASSERT_TRUE(showActive(f.widget()->window()));
            act();
        });
        open();
        if (ran)
            return;
        modal.modal->queued.erase(f.name());
        ASSERT_TRUE(f.isLoaded()) << f.name().toStdString();
        ASSERT_TRUE(showActive(f.widget()->window()));
        act();
    }
    // Types over the cell of a record's row that shows `was`, in the main grid.
    static void typeOver(int column, const QString& was, const QString& typed)
    {
        ASSERT_TRUE(showActive(m().widget()));
        grid::GridEX& g = *m().GridEX1;
        for (int r = 1; r <= g.rowCount(); ++r)
            if (g.rowKind(r) == grid::RowKind::Record && g.text(r, column) == was)
                return typeIntoCell(g, r, column, typed);
        ADD_FAILURE() << "no row shows " << was.toStdString();
    }
    // The day calendar of that day, its entries in sight.
    static calendar::DayPlanner* dayOf(const QDate& date)
    {
        EXPECT_TRUE(showActive(m().widget()));
        items("CALENDARMODE TODAY")();
        m().ChangeDate(ado::convert::wallClock(date));
        m().calDay->setFirstVisibleMinute(8 * 60);
        return m().calDay;
    }
    static void tick(QCheckBox* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }
    static void pick(QListWidget* l, const QString& text)
    {
        const QList<QListWidgetItem*> found = l->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        l->scrollToItem(found.first());
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(found.first()).center());
    }
    static void pickDate(ui::DateBox* box, const QDate& day)
    {
        enter(box, Into::SelectAll, day.toString("M/d/yyyy"));
    }

    // The wizards, each with what the user does in it.
    void planningWizard(const QDate& ceremony)
    {
        frmWizard& w = frmWizard::instance();
        inWindow(w, [] { menu("mnuWizard"); }, [&] {
            retype(w.txtName[6], "Ada");
            testsupport::clickTab(w.TabStrip1, "Events");
            if (!w.chkPlan[0]->isChecked())
                tick(w.chkPlan[0]);
            pickDate(w.DTPicker1[0], ceremony);
            click(w.cmdSave);
        });
    }
    void taskWizard(const QDate& wedding)
    {
        frmWizAddTask& w = frmWizAddTask::instance();
        inWindow(w, items("TASKMODE AUTOADDTASKS"), [&] {
            w.MonthView1->setSelectedDate(wedding);
            // The day told; Yes to adding; Yes to moving the tasks of an earlier run.
            messages.msgs->answers = {ui::vbOK, ui::vbYes, ui::vbYes};
            click(w.cmdTasks);
        });
    }
    void budgetWizard(int row, const QString& amount)
    {
        frmAutoBudget& w = frmAutoBudget::instance();
        inWindow(w, items("BUDGETMODE AUTOADDBUDGET"), [&] {
            retype(w.Combo1[row], amount);
            QTest::keyClick(w.Combo1[row], Qt::Key_Tab);
            click(w.cmdSave);
        });
    }
    // An event, a party of two invited to it, one of them seated at the
    // first of two tables: their keys.
    struct Seated {
        qint64 event, cy, head, side;
    };
    Seated seated(const QString& name)
    {
        Seated s{};
        s.event = event(name);
        const qint64 party = add("GUEST", "GUEST_PARTYNAME", {QString("Ito")});
        for (const char* first : {"Ann", "Cy"}) {
            s.cy = add("SUBGUEST", "GUEST_ID, SUBGUEST_FNAME, SUBGUEST_LNAME", {party, QString(first), QString("Ito")});
            add("INVITE", "EVENT_ID, SUBGUEST_ID", {s.event, s.cy});
        }
        s.head = add("TABLES", "EVENT_ID, TABLE_NAME, TABLE_SEATS, TABLE_TYPE", {s.event, QString("Head"), 4, 5});
        s.side = add("TABLES", "EVENT_ID, TABLE_NAME, TABLE_SEATS, TABLE_TYPE", {s.event, QString("Side"), 6, 5});
        add("SEATING", "TABLE_ID, SUBGUEST_ID, SEATING_POS", {s.head, s.cy, 0});
        return s;
    }

    ui::ScriptedDialogsGuard dialogs;
};

TEST_F(WritePaths, EveryWriteVersionsExactlyWhatItChanged)
{
    qint64 key = 0;  // the record a path's setup made
    Seated s{};
    const struct Path {
        const char* name;
        std::function<void()> setup, act;
        const char* done;  // counts what the path wrote: not 0 once it ran
    } paths[] = {
        {"event editor, a new event", {}, [&] {
             inWindow(f(), items("EVENTMODE ADDEVENT"), [&] {
                 type(f().txtName, "Rehearsal dinner");
                 clickTab("Location");
                 type(f().txtLocation, "Rosa's");
                 click(f().cmdSave);
             });
         }, "SELECT count(*) FROM EVENT WHERE EVENT_NAME = 'Rehearsal dinner' AND EVENT_LOCATION = 'Rosa''s'"},
        {"event editor, an event changed", [&] { key = event("Brunch", false); }, [&] {
             edit(key);
             retype(f().txtName, "Sunday brunch");
             QTest::mouseClick(f().optYesMusic, Qt::LeftButton);
             click(f().cmdSave);
         }, "SELECT count(*) FROM EVENT WHERE EVENT_NAME = 'Sunday brunch' AND EVENT_HASMUSIC = 1"},
        {"task editor, a task changed", [&] { key = add("TASKS", "TASK_NAME", {QString("Order the cake")}); }, [&] {
             frmEventTasks& t = frmEventTasks::instance();
             t.curMode = frmEventTasks::Mode::Edit;
             t.curTaskID = key;
             inWindow(t, [&] { t.Show(ui::vbModal); }, [&] {
                 type(t.txtNote, "three tiers");
                 t.cmbPriority->setFocus();
                 QTest::keyClick(t.cmbPriority, Qt::Key_Down);
                 click(t.cmdSave);
             });
         }, "SELECT count(*) FROM TASKS WHERE TASK_NOTES = 'three tiers'"},
        {"appointment editor, a new appointment", {}, [&] {
             frmAddAppt& a = frmAddAppt::instance();
             inWindow(a, items("CALENDARMODE ADDAPPOINTMENT"), [&] {
                 type(a.txtTitle, "Florist");
                 type(a.txtNotes, "bring swatches");
                 click(a.cmdSave);
             });
         }, "SELECT count(*) FROM APPOINTMENT WHERE APPOINTMENT_TEXT = 'Florist'"},
        // Written as the last name is left, then saved: one record written twice.
        {"party editor, a new party", {}, [&] {
             frmGuestDetail& g = frmGuestDetail::instance();
             inWindow(g, items("GUESTMODE ADDGUEST"), [&] {
                 type(g.Text1[0], "Vance Family");
                 type(g.Text1[2], "Ivy");
                 type(g.Text1[1], "Vance");
                 QTest::keyClick(g.Text1[1], Qt::Key_Tab);
                 type(g.Text1[5], "York");
                 click(g.cmdAdd);
             });
         }, "SELECT count(*) FROM GUEST JOIN SUBGUEST USING (GUEST_ID) WHERE GUEST_CITY = 'York'"},
        {"party editor, a party changed", [&] {
             key = add("GUEST", "GUEST_PARTYNAME, GUEST_FNAME, GUEST_LNAME, GUEST_CITY",
                       {QString("Ash Family"), QString("Ann"), QString("Ash"), QString("Bath")});
             add("SUBGUEST", "GUEST_ID, SUBGUEST_FNAME, SUBGUEST_LNAME", {key, QString("Ann"), QString("Ash")});
         }, [&] {
             frmGuestDetail& g = frmGuestDetail::instance();
             inWindow(g, [&] { onRow("GUESTMODE", nullptr, key, "MODIFYGUESTS"); }, [&] {
                 retype(g.Text1[5], "Wells");
                 retype(g.Text1[2], "Anna");
                 click(g.cmdAdd);
             });
         }, "SELECT count(*) FROM GUEST WHERE GUEST_CITY = 'Wells'"},
        {"person editor, a person added and another changed", [&] {
             key = add("GUEST", "GUEST_PARTYNAME, GUEST_LNAME", {QString("Park Family"), QString("Park")});
             add("SUBGUEST", "GUEST_ID, SUBGUEST_FNAME, SUBGUEST_LNAME", {key, QString("Jin"), QString("Park")});
         }, [&] {
             frmGuestDetail& g = frmGuestDetail::instance();
             frmNewSubguest& p = frmNewSubguest::instance();
             inWindow(g, [&] { onRow("GUESTMODE", nullptr, key, "MODIFYGUESTS"); }, [&] {
                 inWindow(p, [&] { click(g.cmdAddSubguest); }, [&] {
                     type(p.Text1[0], "Min");
                     click(p.cmdAdd);
                 });
                 inWindow(p, [&] {
                     clickCell(g.GridSubguest, 1, 1);
                     QTest::keyClick(g.GridSubguest->tableView(), Qt::Key_Return);
                 }, [&] {
                     retype(p.Text1[2], "555-0123");
                     click(p.cmdAdd);
                 });
                 click(g.cmdCancel);
             });
         }, "SELECT count(*) FROM SUBGUEST WHERE SUBGUEST_FNAME = 'Min' OR SUBGUEST_PHONE = '555-0123'"},
        // Saved twice: the second save changes another column.
        {"vendor editor, a vendor changed twice",
         [&] { key = add("VENDOR", "VENDOR_NAME, VENDOR_CITY", {QString("Bloom & Co"), QString("Leeds")}); }, [&] {
             frmVendor& v = frmVendor::instance();
             for (const auto& [box, text] : {std::pair{1, "Ada Bloom"}, std::pair{4, "York"}})
                 inWindow(v, [&] { onRow("VENDORMODE", "VIEWVENDOR", key, "MODIFYVENDOR"); }, [&] {
                     retype(v.Text1[box], text);
                     click(v.cmdSave);
                 });
         }, "SELECT count(*) FROM VENDOR WHERE VENDOR_CONTACT = 'Ada Bloom' AND VENDOR_CITY = 'York'"},
        {"quote editor, a quote changed",
         [&] { key = add("QUOTE", "QUOTE_PRODUCT, QUOTE_AMOUNT", {QString("Strings"), QString("1,200")}); }, [&] {
             frmQuote& q = frmQuote::instance();
             inWindow(q, [&] { onRow("VENDORMODE", "VIEWQUOTES", key, "MODIFYQUOTE"); }, [&] {
                 retype(q.Text1[3], "5200");
                 click(q.cmdSave);
             });
         }, "SELECT count(*) FROM QUOTE WHERE QUOTE_AMOUNT = '5200'"},
        {"budget item editor, an item changed",
         [&] { key = add("BUDGET", "BUDGET_NAME, BUDGET_AMT", {QString("Chair covers"), 100}); }, [&] {
             frmAddBudget& b = frmAddBudget::instance();
             inWindow(b, [&] { onRow("BUDGETMODE", "BUDGET", key, "MODIFYBUDGET"); }, [&] {
                 retype(b.Text1[1], "1,250.50");
                 retype(b.Combo1[2], "Aunt May");
                 click(b.cmdSave);
             });
         }, "SELECT count(*) FROM BUDGET WHERE BUDGET_AMT = 1250.5 AND BUDGET_WHOPAYS = 'Aunt May'"},
        {"expense editor, an expense changed",
         [&] { key = add("EXPENSES", "EXPENSE_TEXT, EXPENSE_AMTPAID", {QString("Bouquets"), 100}); }, [&] {
             frmAddExpense& e = frmAddExpense::instance();
             inWindow(e, [&] { onRow("BUDGETMODE", "EXPENSES", key, "MODIFYEXPENSE"); }, [&] {
                 retype(e.Text1[2], "800");
                 pickDate(e.dtDate, {2027, 6, 1});
                 click(e.cmdSave);
             });
         }, "SELECT count(*) FROM EXPENSES WHERE EXPENSE_AMTDUE = 800 AND EXPENSE_DUEDATE LIKE '2027-06-01%'"},
        {"attire editor, a new item", {}, [&] {
             frmAttire& a = frmAttire::instance();
             inWindow(a, items("ATTIREMODE ADDATTIRE"), [&] {
                 retype(a.Text1[0], "Veil");
                 retype(a.Text1[1], "180.5");
                 click(a.cmdSave);
             });
         }, "SELECT count(*) FROM ATTIRE WHERE ATTIRE_ITEM = 'Veil' AND ATTIRE_COST = 180.5"},
        {"measurement editor, a measurement changed",
         [&] { key = add("MEASURE_FEMALE", "MEASURE_FEMALE_NAME", {QString("Aunt May")}); }, [&] {
             frmMeasureFemale& me = frmMeasureFemale::instance();
             inWindow(me, [&] { onRow("ATTIREMODE", "FEMALEMEASUREMENTS", key, "MODIFYMEASUREMENT"); }, [&] {
                 retype(me.Text1[0], "5'6\"");
                 click(me.Command1);
             });
         }, "SELECT count(*) FROM MEASURE_FEMALE WHERE MEASURE_FEMALE_HEIGHT = '5''6\"'"},
        {"gift editor, a gift changed", [&] { key = add("GIFT", "GIFT_NAME", {QString("Toaster")}); }, [&] {
             frmGift& g = frmGift::instance();
             inWindow(g, [&] { onRow("GIFTMODE", "VIEWGIFTS", key, "MODIFYGIFT"); }, [&] {
                 retype(g.Text1[1], "129.99");
                 retype(g.Combo1[2], "Uncle Bob");
                 click(g.cmdSave);
             });
         }, "SELECT count(*) FROM GIFT WHERE GIFT_VALUE = 129.99 AND GIFT_WHOFROM = 'Uncle Bob'"},
        {"registry editor, an item changed",
         [&] { key = add("REGISTRY", "REGISTRY_TEXT, REGISTRY_COST", {QString("Stand mixer"), 349.99}); }, [&] {
             frmRegistry& r = frmRegistry::instance();
             inWindow(r, [&] { onRow("GIFTMODE", "VIEWREGISTRY", key, "MODIFYREGISTRY"); }, [&] {
                 retype(r.Text1[1], "KM-500");
                 click(r.cmdSave);
             });
         }, "SELECT count(*) FROM REGISTRY WHERE REGISTRY_MODEL = 'KM-500'"},
        {"planning wizard, its first run", {}, [&] { planningWizard({2027, 6, 12}); },
         "SELECT count(*) FROM OUR_WEDDING JOIN EVENT ON EVENT_NAME = 'Ceremony' WHERE BRIDE_FNAME = 'Ada'"},
        {"planning wizard, the ceremony moved", [&] { planningWizard({2027, 6, 19}); },
         [&] { planningWizard({2027, 7, 3}); },
         "SELECT count(*) FROM EVENT WHERE EVENT_NAME = 'Ceremony' AND EVENT_STARTDATE LIKE '2027-07-03%'"},
        // The event moved elsewhere first (its editor, the other copy), the wizard then set to its day.
        {"planning wizard, the ceremony set to its event's day", [&] {
             planningWizard({2027, 6, 19});
             db().Execute("UPDATE EVENT SET EVENT_STARTDATE = '2027-07-10 12:00:00', EVENT_ENDDATE = "
                          "'2027-07-10 12:00:00' WHERE EVENT_NAME = 'Ceremony'");
         }, [&] { planningWizard({2027, 7, 10}); },
         "SELECT count(*) FROM OUR_WEDDING WHERE DATE_CEREMONY LIKE '2027-07-10%'"},
        {"task wizard, its first run", {}, [&] { taskWizard(QDate::currentDate().addDays(200)); },
         "SELECT count(*) FROM TASKS WHERE TASK_STDID > 0"},
        {"task wizard, run again for another day", [&] { taskWizard(QDate::currentDate().addDays(300)); },
         [&] { taskWizard(QDate::currentDate().addDays(150)); },
         "SELECT count(*) FROM TASKS WHERE TASK_STDID > 0"},
        {"budget wizard, its first save", {}, [&] { budgetWizard(0, "1500"); },
         "SELECT count(*) FROM BUDGET WHERE BUDGET_STDBUDGETID > 0 AND BUDGET_AMT = 1500"},
        {"budget wizard, an amount changed", [&] { budgetWizard(0, "250"); }, [&] { budgetWizard(0, "300"); },
         "SELECT count(*) FROM BUDGET WHERE BUDGET_STDBUDGETID > 0 AND BUDGET_AMT = 300"},
        // Two parties of one name in the list: the import joins and folds them.
        {"guest import with its merge", [&] {
             for (const char* first : {"Al", "Bo"})
                 add("SUBGUEST", "GUEST_ID, SUBGUEST_FNAME",
                     {add("GUEST", "GUEST_PARTYNAME", {QString("Smith Family")}), QString(first)});
         }, [&] {
             frmImportData& w = frmImportData::instance();
             inWindow(w, items("GUESTMODE IMPORTGUESTS"), [&] {
                 dialogs.dialogs->files << sourcePath("tests/data/guests/look-alike-names.csv");
                 click(w.Command1);
                 for (const char* field : {"Party Name", "First Name", "Last Name", "E-Mail"}) {
                     pick(w.lstSource, field);
                     pick(w.lstTarget, field);
                     click(w.cmdLink);
                 }
                 messages.msgs->answers = {ui::vbYes};
                 click(w.cmdImport);
             });
         }, "SELECT count(*) = 1 FROM GUEST WHERE GUEST_PARTYNAME = 'Smith Family'"},
        {"grid cells typed in the main views", [&] {
             key = add("GUEST", "GUEST_PARTYNAME", {QString("Jones Family")});
             for (const char* first : {"Anna", "Ben"})
                 add("SUBGUEST", "GUEST_ID, SUBGUEST_FNAME", {key, QString(first)});
             add("TASKS", "TASK_NAME", {QString("Book the hall")});
         }, [&] {
             item("GUESTMODE");
             typeOver(4, "Ben", "Benedict");
             typeOver(3, "Jones Family", "Zeller Family");
             items("TASKMODE ALLTASKS")();
             typeOver(3, "Book the hall", "Book the castle");
         }, "SELECT count(*) FROM GUEST JOIN SUBGUEST USING (GUEST_ID) JOIN TASKS ON TASK_NAME = 'Book the castle' "
            "WHERE GUEST_PARTYNAME = 'Zeller Family' AND SUBGUEST_FNAME = 'Benedict'"},
        {"the same value typed again", [&] {
             add("TASKS", "TASK_NAME", {QString("Hire the band")});
             key = add("VENDOR", "VENDOR_NAME", {QString("Harp Trio")});
         }, [&] {
             items("TASKMODE ALLTASKS")();
             typeOver(3, "Hire the band", "Hire the band");
             frmVendor& v = frmVendor::instance();
             inWindow(v, [&] { onRow("VENDORMODE", "VIEWVENDOR", key, "MODIFYVENDOR"); }, [&] {
                 retype(v.Text1[0], "Harp Trio");
                 click(v.cmdSave);
             });
         }, "SELECT count(*) FROM TASKS WHERE TASK_NAME = 'Hire the band'"},
        {"an event's list, a row typed into its new-row line", [&] { key = event("Dinner"); }, [&] {
             edit(key);
             clickTab("Menu");
             typeRow(f().lists[events::Menu].grid, "Salmon");
             click(f().cmdCancel);
         }, "SELECT count(*) FROM EVENT_FOOD WHERE EVENT_FOOD_TEXT = 'Salmon'"},
        {"an event's list, rows moved up and down", [&] {
             key = event("Dance");
             for (int i = 1; i <= 3; ++i)
                 add("EVENT_MUSIC", "EVENT_ID, EVENT_MUSIC_ORDER, EVENT_MUSIC_TITLE",
                     {key, i, QString("Song %1").arg(i)});
         }, [&] {
             edit(key);
             clickTab("Music");
             frmEventInfo::ListPage& p = f().lists[events::Music];
             clickLine(p.grid, 2);
             click(p.cmdUp);
             clickLine(p.grid, 2);
             click(p.cmdDown);
             click(f().cmdCancel);
         }, "SELECT count(*) FROM EVENT_MUSIC WHERE EVENT_MUSIC_TITLE = 'Song 1' AND EVENT_MUSIC_ORDER = 3"},
        // The first seat of a table, moved to the first seat of another.
        {"seating, a person moved to another table", [&] { s = seated("Reception"); }, [&] {
             frmSeating& w = frmSeating::instance();
             w.curEvent = s.event;
             inWindow(w, [&] { w.Show(ui::vbModeless); }, [&] {
                 SeatingHands::dragNode(w.treeTables, SeatingHands::sKey(s.cy), w.treeTables,
                                        SeatingHands::tKey(s.side));
             });
         }, "SELECT count(*) FROM SEATING WHERE TABLE_ID IN (SELECT TABLE_ID FROM TABLES WHERE TABLE_NAME = 'Side')"},
        // The option already chosen clicked, the name opened and left as it is.
        {"seating, a table given the seats and name it has", [&] { s = seated("Supper"); }, [&] {
             frmSeating& w = frmSeating::instance();
             w.curEvent = s.event;
             inWindow(w, [&] { w.Show(ui::vbModeless); }, [&] {
                 SeatingHands::press(w.treeTables, SeatingHands::tKey(s.head));
                 QTest::mouseClick(w.optSeats[0], Qt::LeftButton);
                 QTest::keyClick(w.treeTables, Qt::Key_F2);
                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             });
         }, "SELECT count(*) FROM TABLES WHERE TABLE_NAME = 'Head' AND TABLE_SEATS = 4"},
        {"day planner, an entry renamed and dragged", [&] {
             add("APPOINTMENT", "APPOINTMENT_TEXT, APPOINTMENT_START, APPOINTMENT_END",
                 {QString("Fitting"), QString("2027-03-15 14:00:00"), QString("2027-03-15 15:00:00")});
         }, [&] {
             calendar::DayPlanner* day = dayOf({2027, 3, 15});
             ASSERT_EQ(day->entryCount(), 1);
             const QRect r = day->entryRect(0);
             QTest::mouseClick(day, Qt::LeftButton, {}, r.center());
             QTest::keyClick(day, Qt::Key_F2);
             ASSERT_TRUE(day->isEditing());
             QTest::keyClick(day->editor(), Qt::Key_End);
             keyClicks(day->editor(), " of the dress");
             QTest::keyClick(day->editor(), Qt::Key_Return);
             const QPoint from(r.center().x(), r.top() + 12);
             const QPoint to = from + QPoint(0, 60 / day->slotMinutes() * day->slotHeight());
             QTest::mousePress(day, Qt::LeftButton, {}, from);
             QTest::mouseMove(day, (from + to) / 2);
             QTest::mouseMove(day, to);
             QTest::mouseRelease(day, Qt::LeftButton, {}, to);
         }, "SELECT count(*) FROM APPOINTMENT WHERE APPOINTMENT_TEXT = 'Fitting of the dress' AND "
            "APPOINTMENT_START = '2027-03-15 15:00:00'"},
        // A hand that moves a pixel while it clicks; the text opened and left.
        {"day planner, an entry clicked and opened", [&] {
             add("APPOINTMENT", "APPOINTMENT_TEXT, APPOINTMENT_START, APPOINTMENT_END",
                 {QString("Cake tasting"), QString("2027-03-16 09:05:00"), QString("2027-03-16 09:50:00")});
         }, [&] {
             calendar::DayPlanner* day = dayOf({2027, 3, 16});
             ASSERT_EQ(day->entryCount(), 1);
             const QPoint at = day->entryRect(0).center();
             QTest::mousePress(day, Qt::LeftButton, {}, at);
             QTest::mouseMove(day, at + QPoint(0, 1));
             QTest::mouseRelease(day, Qt::LeftButton, {}, at + QPoint(0, 1));
             QTest::keyClick(day, Qt::Key_F2);
             ASSERT_TRUE(day->isEditing());
             QTest::keyClick(day->editor(), Qt::Key_Return);
         }, "SELECT count(*) FROM APPOINTMENT WHERE APPOINTMENT_TEXT = 'Cake tasting'"},
        {"an event deleted with everything that hangs on it", [&] {
             s = seated("Garden party");
             add("EVENT_FOOD", "EVENT_ID, EVENT_FOOD_ORDER, EVENT_FOOD_TEXT", {s.event, 1, QString("Scones")});
         }, [&] {
             frmDeleteSingle& d = frmDeleteSingle::instance();
             inWindow(d, [&] { onRow("EVENTMODE", nullptr, s.event, "DELETEEVENT"); }, [&] { click(d.cmdDelete); });
         }, "SELECT count(*) = 0 FROM EVENT WHERE EVENT_NAME = 'Garden party'"},
        {"lookup list, an entry added and another deleted",
         [&] { add("TITLES", "TITLE_TEXT", {QString("Sgt.")}); }, [&] {
             frmAddType& t = frmAddType::instance();
             inWindow(t, [] { menu("mnuEditTitles"); }, [&] {
                 type(t.txtItem, "Canon");
                 click(t.cmdAdd);
                 pick(t.lstItems, "Sgt.");
                 click(t.Command1);
                 click(t.cmdClose);
             });
         }, "SELECT count(*) FROM TITLES WHERE TITLE_TEXT = 'Canon' AND NOT EXISTS (SELECT 1 FROM TITLES WHERE "
            "TITLE_TEXT = 'Sgt.')"},
        // A write no window makes yet: whatever writes on the wedding's
        // connection is versioned as it wrote.
        {"a statement of its own on the wedding's connection",
         [&] { key = add("GUEST", "GUEST_PARTYNAME, GUEST_CITY", {QString("Ode"), QString("York")}); }, [&] {
             db().Execute("UPDATE GUEST SET GUEST_CITY = upper(GUEST_CITY), GUEST_STATE = GUEST_STATE WHERE "
                          "GUEST_ID = ?",
                          {key});
         }, "SELECT count(*) FROM GUEST WHERE GUEST_CITY = 'YORK'"},
    };
    WriteAudit audit;
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        if (p.setup)
            p.setup();
        audit.around(p.act);
        EXPECT_NE(db().scalar(p.done).toLongLong(), 0) << "nothing written";
        ui::FormBase::unloadAll(&m());
        flushDeletes();
        messages.msgs->answers.clear();
    }
}

}  // namespace

namespace {

class WriteAuditTest : public testsupport::DbTest {};

TEST_F(WriteAuditTest, NamesAChangeWithoutItsVersionAndAVersionWithoutItsChange)
{
    // The program's own writes, and writes and versions made by hand past it.
    const auto set = [this](const QString& sql, qint64 key) { db().Execute(sql, {key}); };
    const auto plain = [this](const QString& sql, qint64 key) { given(sql, {key}); };
    const auto version = [this](qint64 key, const QString& column, const QString& stamp = "2030-01-01 00:00:00.000") {
        given("INSERT OR REPLACE INTO SYNCHRO_FIELD (FIELD_TABLE, FIELD_RECORDID, FIELD_COLUMN, FIELD_STAMP, "
              "FIELD_COPY, FIELD_SEQ, FIELD_DELETED) VALUES ('EXPENSES', ?, ?, ?, 1, 1, 0)",
              {key, column, stamp});
    };
    const QString rename = "UPDATE EXPENSES SET EXPENSE_TEXT = 'Roses' WHERE EXPENSE_ID = ?";
    const struct {
        const char* name;
        std::function<void(qint64 key)> write;  // to expense `key`, Bouquets at 100
        QStringList faults;                      // "%1" its key
    } cases[] = {
        {"a column and its version", [&](qint64 k) { set(rename, k); }, {}},
        {"no version", [&](qint64 k) { plain(rename, k); }, {"EXPENSES %1 EXPENSE_TEXT: changed without its version"}},
        // The same bytes as a blob are another value.
        {"a value of another kind",
         [&](qint64 k) { plain("UPDATE EXPENSES SET EXPENSE_TEXT = CAST('Bouquets' AS BLOB) WHERE EXPENSE_ID = ?", k); },
         {"EXPENSES %1 EXPENSE_TEXT: changed without its version"}},
        {"a column more", [&](qint64 k) {
             set(rename, k);
             version(k, "EXPENSE_VENDOR");
         }, {"EXPENSES %1 EXPENSE_VENDOR: versioned, not changed"}},
        {"a version alone", [&](qint64 k) { version(k, "EXPENSE_TEXT"); },
         {"EXPENSES %1 EXPENSE_TEXT: versioned, not changed"}},
        {"the record whole", [&](qint64 k) {
             plain(rename, k);
             version(k, "");
         }, {"EXPENSES %1: a change of EXPENSE_TEXT versioned the record whole"}},
        {"deleted unversioned", [&](qint64 k) { plain("DELETE FROM EXPENSES WHERE EXPENSE_ID = ?", k); },
         {"EXPENSES %1: deleted without its deletion version"}},
        {"added unversioned", [&](qint64 k) { plain("INSERT INTO EXPENSES (EXPENSE_ID) VALUES (? + 1)", k); },
         {"EXPENSES %2: added without the version of the record whole"}},
        {"added as one both copies make", [&](qint64 k) {
             plain("INSERT INTO EXPENSES (EXPENSE_ID, EXPENSE_TEXT) VALUES (? + 1, 'Ribbons')", k);
             version(k + 1, "", modSynchro::kNoVersion);
             version(k + 1, "EXPENSE_TEXT");
             version(k + 1, "EXPENSE_VENDOR");
         }, {"EXPENSES %2: added with the version of what no copy changed",
             "EXPENSES %2 EXPENSE_VENDOR: versioned, but the new record holds no value there"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 key = db().reserveKey("EXPENSES");
        db().reserveKey("EXPENSES");
        set("INSERT INTO EXPENSES (EXPENSE_ID, EXPENSE_TEXT, EXPENSE_AMTPAID) VALUES (?, 'Bouquets', 100)", key);
        QStringList expected;
        for (QString f : c.faults)
            expected << f.replace("%1", QString::number(key)).replace("%2", QString::number(key + 1));
        EXPECT_EQ(testsupport::WriteAudit().faultsOf([&] { c.write(key); }), expected);
    }
}

}  // namespace
