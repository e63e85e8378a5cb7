// The appointment editor: the proposed half-hour start and end, the end
// following the start date, saving with its log row, refused saves, and the
// calendar on screen drawn again.

#include "support/editors.h"
#include "support/fixture.h"
#include "support/mainwindow.h"
#include "support/userinput.h"

#include "editing/frmAddType.h"
#include "events/frmAddAppt.h"
#include "events/frmEventTasks.h"
#include "platform/calendar/dayplanner.h"
#include "platform/calendar/monthcalendar.h"
#include "platform/navbar/explorerbar.h"
#include "platform/ui/boxes.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeZone>

namespace {

using testsupport::click;
using testsupport::type;
using Appt = frmAddAppt;

// Each row gives the moment passed in and the start and end expected. Seconds are dropped, a time
// already on :00 or :30 stays, and anything else moves up to the next half hour, with the end one
// hour later. For example 10:31 becomes 11:00 to 12:00, 23:45 on 3 May becomes 0:00 to 1:00 on 4
// May, and 23:40 on 31 December moves into the next year.
TEST(AppointmentProposal, RoundsUpToTheHalfHourOnTheWallClock)
{
    // The two pairs of days let the expected start or end cross midnight and the end of the year.
    const QDate may3(2027, 5, 3), may4(2027, 5, 4), dec31(2027, 12, 31), jan1(2028, 1, 1);
    const struct {
        QDate day;
        QTime at;
        Appt::Moment start, end;
    } cases[] = {
        {may3, {10, 0}, {may3, {10, 0}}, {may3, {11, 0}}},      {may3, {10, 0, 45}, {may3, {10, 0}}, {may3, {11, 0}}},
        {may3, {10, 15}, {may3, {10, 30}}, {may3, {11, 30}}},   {may3, {10, 30}, {may3, {10, 30}}, {may3, {11, 30}}},
        {may3, {10, 31}, {may3, {11, 0}}, {may3, {12, 0}}},     {may3, {22, 45}, {may3, {23, 0}}, {may4, {0, 0}}},
        {may3, {23, 10}, {may3, {23, 30}}, {may4, {0, 30}}},    {may3, {23, 45}, {may4, {0, 0}}, {may4, {1, 0}}},
        {may3, {14, 0}, {may3, {14, 0}}, {may3, {15, 0}}},      {may3, {14, 20}, {may3, {14, 30}}, {may3, {15, 30}}},
        {may3, {22, 50}, {may3, {23, 0}}, {may4, {0, 0}}},      {may3, {23, 40}, {may4, {0, 0}}, {may4, {1, 0}}},
        {dec31, {23, 30, 59}, {dec31, {23, 30}}, {jan1, {0, 30}}}, {dec31, {23, 40}, {jan1, {0, 0}}, {jan1, {1, 0}}},
    };
    for (const auto& c : cases) {
        // Labels any failure with the input moment in ISO form, so the failing row can be told
        // apart.
        SCOPED_TRACE(QDateTime(c.day, c.at).toString(Qt::ISODate).toStdString());
        // Local or not, the proposal is the same wall-clock time.
        for (const QDateTime& at : {QDateTime(c.day, c.at), QDateTime(c.day, c.at, QTimeZone::utc())}) {
            // Both the local and the UTC form of the same date and time must give equal Moments,
            // so the proposal works on the date and time as written, not on an instant converted
            // into the local zone.
            EXPECT_EQ(Appt::proposedStart(at), c.start);
            EXPECT_EQ(Appt::proposedEnd(at), c.end);
        }
    }
}

// Fixture for driving the appointment editor inside a shown main window; its helpers open the
// form, type into its date pickers, read back its four pickers and count the stored rows.
class AppointmentEditor : public testsupport::MainWindowTest<> {
protected:
    // curApptDate must be set before Show, because the form proposes its times from it. The
    // handler is registered before Show because a vbModal Show does not return until the form is
    // closed; act runs on the singleton form while it is shown.
    void open(const QDateTime& at, const std::function<void(Appt&)>& act)
    {
        Appt::instance().curApptDate = at;
        modal.modal->once("frmAddAppt", [&](ui::FormBase&) { act(Appt::instance()); });
        Appt::instance().Show(ui::vbModal);
    }
    // Clicks into a date picker, types a whole date and leaves it.
    static void typeDate(ui::DateBox* d, const QDate& day)
    {
        // Keys sent to a window that is not active would be lost, so the typing is skipped with a
        // failure if the picker's window cannot be shown and activated.
        ASSERT_TRUE(testsupport::showActive(d->window()));
        // The date is typed as month/day/year without leading zeros, so 10 May 2027 is entered as
        // 5/10/2027.
        testsupport::enter(d, testsupport::Into::ClickMiddle, day.toString("M/d/yyyy"));
    }
    // Reads start date, start time, end date and end time as the user sees them, for example
    // "2027-05-03 23:00 2027-05-04 00:00".
    static QString shown(const Appt& a)
    {
        return QStringList{a.dtStartDate->date().toString(Qt::ISODate), a.dtStartTime->time().toString("HH:mm"),
                           a.dtEndDate->date().toString(Qt::ISODate), a.dtEndTime->time().toString("HH:mm")}
            .join(' ');
    }
    qlonglong appointments() { return count("SELECT count(*) FROM APPOINTMENT"); }
    // Counts only log rows of the APPOINTMENT table, so rows logged for other tables do not
    // disturb the checks.
    qlonglong logRows() { return count("SELECT count(*) FROM SYNCHRO WHERE SYNCHRO_TABLE = 'APPOINTMENT'"); }
};

// From 22:50 the proposal is 23:00 to 0:00 of the next day; typing 10 May as the start date must
// carry the end to 11 May.
TEST_F(AppointmentEditor, TheEndFollowsTheStartDate)
{
    open({{2027, 5, 3}, {22, 50}}, [&](Appt& a) {
        EXPECT_EQ(shown(a), "2027-05-03 23:00 2027-05-04 00:00");
        // A new appointment starts on the "No Priority" entry.
        EXPECT_EQ(a.cmbPriority->currentText(), "No Priority");
        // 23:00 to 0:00 of one day would end before it starts: the end takes the next day.
        typeDate(a.dtStartDate, {2027, 5, 10});
        EXPECT_EQ(shown(a), "2027-05-10 23:00 2027-05-11 00:00");
    });
    open({{2027, 5, 3}, {14, 20}}, [&](Appt& a) {
        // An end date set by hand to a later day is still replaced: once the start becomes 10 May,
        // 14:30 to 15:30 fits within that day, so the end date is brought to 10 May.
        a.dtEndDate->setDate({2027, 5, 12});
        typeDate(a.dtStartDate, {2027, 5, 10});
        EXPECT_EQ(shown(a), "2027-05-10 14:30 2027-05-10 15:30");
    });
}

// One session meets both refusals before the save that succeeds: an empty title first, then an end
// of 9:00 before the proposed 10:30 start, then a valid end of 11:30, after which the form closes.
TEST_F(AppointmentEditor, SavingAddsTheRowAndOneLogRow)
{
    open({{2027, 5, 3}, {10, 15}}, [&](Appt& a) {
        type(a.txtNotes, "bring swatches");
        // No title is typed yet, so this save is refused and the form stays open.
        click(a.cmdSave);
        a.dtEndTime->setTime({9, 0});
        type(a.txtTitle, "Florist");
        // Refused again, now because the end, 9:00, is before the 10:30 start.
        click(a.cmdSave);
        EXPECT_EQ(a.txtNotes->toPlainText(), "bring swatches");  // still open
        a.dtEndTime->setTime({11, 30});
        click(a.cmdSave);
        // The form is unloaded only once a save succeeds.
        EXPECT_FALSE(a.isLoaded());
    });
    // The two refusals are shown in the order they happened.
    EXPECT_EQ(messages.msgs->texts(), (QStringList{"Please enter in a title for the appointment.",
                                                   "The end of the appointment is before its start."}));
    // Start and end are stored as text in "yyyy-MM-dd HH:mm:ss" form, and the priority as the text
    // shown.
    EXPECT_EQ(db().scalar("SELECT APPOINTMENT_TEXT || '|' || APPOINTMENT_START || '|' || APPOINTMENT_END || '|' || "
                          "APPOINTMENT_NOTE || '|' || APPOINTMENT_PRIORITY FROM APPOINTMENT")
                  .toString(),
              "Florist|2027-05-03 10:30:00|2027-05-03 11:30:00|bring swatches|No Priority");
    // The log row must carry action 1 and point at the new appointment's own key.
    EXPECT_EQ(count("SELECT count(*) FROM SYNCHRO JOIN APPOINTMENT ON SYNCHRO_RECORDID = APPOINTMENT_ID WHERE "
                    "SYNCHRO_TABLE = 'APPOINTMENT' AND SYNCHRO_ACTION = 1"),
              1);
    // Only one log row in all, so neither refused save logged anything.
    EXPECT_EQ(logRows(), 1);

    // The lookup editor keeps the priority shown; a typed one is stored as typed.
    open({{2027, 5, 3}, {9, 0}}, [&](Appt& a) {
        type(a.txtTitle, "Baker");
        a.cmbPriority->setCurrentIndex(1);
        const QString chosen = a.cmbPriority->currentText();
        // The lookup editor must be opened with this form as its caller and in priority mode; the
        // handler adds "Urgent" to the list.
        modal.modal->once("frmAddType", [&](ui::FormBase&) {
            EXPECT_EQ(frmAddType::instance().fromForm, &frmAddAppt::instance());
            EXPECT_EQ(frmAddType::instance().curMode, records::Lookup::Priority);
            type(frmAddType::instance().txtItem, "Urgent");
            click(frmAddType::instance().cmdAdd);
        });
        // The edit button shows the lookup editor modally; when it returns, the priority list has
        // been reloaded.
        click(a.cmdEditPriority);
        // The reload keeps the entry that was chosen before the lookup editor opened.
        EXPECT_EQ(a.cmbPriority->currentText(), chosen);
        // The added item is found at index 1 or later, so it did not take the place of the first
        // entry.
        EXPECT_GE(a.cmbPriority->findText("Urgent"), 1);
        // Text in the combo box that matches no list item is saved as it stands.
        a.cmbPriority->setEditText("When we can");
        click(a.cmdSave);
    });
    EXPECT_EQ(count("SELECT count(*) FROM APPOINTMENT WHERE APPOINTMENT_PRIORITY = 'When we can'"), 1);

    // A refused write: said so, nothing kept, the window stays.
    db().Execute("CREATE TRIGGER no_add BEFORE INSERT ON APPOINTMENT BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    // Clears earlier messages so only this session's are counted below.
    messages.msgs->shown.clear();
    open({{2027, 5, 3}, {9, 0}}, [&](Appt& a) {
        type(a.txtTitle, "Band");
        // The trigger aborts the insert; the save reports the error and the form stays open.
        click(a.cmdSave);
        EXPECT_TRUE(a.isLoaded());
    });
    // Closed then, it asks about what was typed.
    ASSERT_EQ(messages.msgs->shown.size(), 2);
    // The error message carries the text raised by the trigger.
    EXPECT_TRUE(messages.msgs->shown[0].text.contains("disk full"));
    // The second message is the unsaved-changes question, asked when the still open form is closed
    // after act returns.
    EXPECT_EQ(messages.msgs->shown[1].text, editing::kSaveChanges);
    // Still two appointments and two log rows, "Florist" and the typed priority, so the aborted
    // insert left no log row either.
    EXPECT_EQ(appointments(), 2);
    EXPECT_EQ(logRows(), 2);
}

// Adds an appointment from the navigation bar with each panel in front, checking that the panel on
// screen shows it at once.
TEST_F(AppointmentEditor, TheCalendarOnScreenIsDrawnAgain)
{
    m().Show(ui::vbModeless);
    frmMain& f = m();
    const QDate day(2027, 5, 3);
    // Moves the main window to 3 May, the day whose planner and month cell are checked below.
    f.ChangeDate(QDateTime(day, QTime(0, 0)));
    auto addOn = [&](QFrame* panel, const char* title) {
        f.ShowPanel(panel);
        modal.modal->once("frmAddAppt", [&](ui::FormBase&) {
            type(Appt::instance().txtTitle, title);
            click(Appt::instance().cmdSave);
        });
        // The navigation item opens the editor modally; the handler types the title and saves.
        f.ExplorerBarCtlQV1->clickItem("ADDAPPOINTMENT");
    };
    addOn(f.frameDate, "One");
    EXPECT_EQ(f.calDay->entryCount(), 1);
    addOn(f.frameMonth, "Two");
    // The month cell for 3 May lists each title followed by CR LF, in the order added.
    EXPECT_EQ(f.Calendar1->dayText(calendar::MonthCalendar::dayNumber(day)), "One\r\nTwo\r\n");
    addOn(f.frameDataGrid, "Three");  // behind the grid nothing is drawn
    EXPECT_EQ(appointments(), 3);
    // The grid was in front for the third, so the day planner still shows one entry although three
    // rows are stored.
    EXPECT_EQ(f.calDay->entryCount(), 1);

    // A double-click in the day planner proposes the clicked hour.
    f.ChangeDate(QDateTime(day, QTime(0, 0)));
    f.ShowPanel(f.frameDate);
    QString proposal;
    modal.modal->once("frmAddAppt", [&](ui::FormBase&) { proposal = shown(Appt::instance()); });
    // The double-click lands two pixels below the row for 14:40, and the proposal is the clicked
    // hour, 14:00 to 15:00, where proposedStart on 14:40 would give 15:00.
    QTest::mouseDClick(f.calDay, Qt::LeftButton, {}, {200, f.calDay->yForMinute(14 * 60 + 40) + 2});
    EXPECT_EQ(proposal, "2027-05-03 14:00 2027-05-03 15:00");
}

// Under a real display (xvfb-run) with NUPTARO_SCREENSHOTS set to a folder,
// saves both editors as a user sees them.
TEST_F(AppointmentEditor, Screenshots)
{
    // Skips the test unless a screenshot folder is given, binding that folder to dir.
    NUPTARO_SCREENSHOTS_OR_SKIP(dir);
    open({{2027, 5, 3}, {14, 20}}, [&](Appt& a) {
        type(a.txtTitle, "Cake tasting");
        type(a.txtNotes, "Bring the colour swatches.");
        testsupport::snap(a.widget(), dir, "appointment_editor");
    });
    // A task with key 7 is written straight into the table for the task editor to load.
    db().Execute("INSERT INTO TASKS (TASK_ID, TASK_NAME, TASK_DUEDATE, TASK_ASSIGN, TASK_NOTES) VALUES "
                 "(7, 'Order the cake', '2027-06-12 00:00:00', 'Aunt May', 'three tiers')");
    // Edit mode and the key must be set before Show, so the editor opens on task 7.
    frmEventTasks::instance().curMode = frmEventTasks::Mode::Edit;
    frmEventTasks::instance().curTaskID = 7;
    modal.modal->once("frmEventTasks", [&](ui::FormBase& t) { testsupport::snap(t.widget(), dir, "task_editor"); });
    frmEventTasks::instance().Show(ui::vbModal);
}

}  // namespace
