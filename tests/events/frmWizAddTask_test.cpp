// The standard-task scheduler: the due-date rule, its questions and
// messages, first runs and re-runs, and what a refusal or failure leaves.

#include "support/editors.h"
#include "support/fixture.h"
#include "support/mainwindow.h"
#include "support/timezone.h"

#include "app/frmMain.h"
#include "app/navgroups.h"
#include "editing/editing.h"
#include "editing/frmDeleteSingle.h"
#include "events/frmEventTasks.h"
#include "events/frmWizAddTask.h"
#include "platform/grid/gridex.h"
#include "platform/navbar/explorerbar.h"
#include "support/gui.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using testsupport::MainWindowTest;

namespace {

// Builds a local date and time for the fixed clock and the cases below.
QDateTime at(int y, int m, int d, int h, int min = 0, int s = 0) { return QDateTime(QDate(y, m, d), QTime(h, min, s)); }

// Days are counted from now to the start of the wedding day on the wall clock, rounded half to
// even, and each task falls that share of the days before the wedding. Worked example: 15:00 on 7
// December 2026 is 179.375 days before 5 June 2027, so 179; 50% of 179 is 89.5, rounded to 90, and
// 90 days before 5 June is 7 March.
TEST(DueDateRule, CountsBackFromTheWeddingDayByTheShareOfDaysLeft)
{
    // The cases run in a zone with clock changes, so the spring and autumn rows show that days are
    // counted on the wall clock.
    const testsupport::TimeZone zone("America/New_York");
    const struct {
        const char* name;
        QDateTime now;
        QDate wedding;
        // At 09:00 the same wedding is 179.625 days away, so 180; at noon on the wedding day it is
        // -0.5, rounded to 0, and one second later -1.
        int daysLeft;
        // A share of 100 gives the earliest date, and a share of 0 the wedding day itself.
        std::vector<std::pair<double, QDate>> due;  // share -> due date
    } cases[] = {
        {"worked example at 15:00", at(2026, 12, 7, 15), QDate(2027, 6, 5), 179,
         {{100, QDate(2026, 12, 8)}, {50, QDate(2027, 3, 7)}, {25, QDate(2027, 4, 21)}}},
        {"the same at 09:00", at(2026, 12, 7, 9), QDate(2027, 6, 5), 180,
         {{100, QDate(2026, 12, 7)}, {50, QDate(2027, 3, 7)}, {25, QDate(2027, 4, 21)}}},
        {"a wedding day in the past", at(2026, 12, 7, 15), QDate(2026, 11, 27), -11,
         {{100, QDate(2026, 12, 8)}, {50, QDate(2026, 12, 3)}, {0, QDate(2026, 11, 27)}}},
        {"today up to noon", at(2026, 12, 7, 12), QDate(2026, 12, 7), 0, {{100, QDate(2026, 12, 7)}}},
        {"today after noon", at(2026, 12, 7, 12, 0, 1), QDate(2026, 12, 7), -1,
         {{60, QDate(2026, 12, 8)}, {50, QDate(2026, 12, 7)}, {40, QDate(2026, 12, 7)}}},
        // 1.5 days on the clock (half to even: 2), though an hour less has passed.
        {"across the spring change", at(2027, 3, 13, 12), QDate(2027, 3, 15), 2,
         {{100, QDate(2027, 3, 13)}, {50, QDate(2027, 3, 14)}}},
        {"across the autumn change", at(2026, 10, 31, 12), QDate(2026, 11, 2), 2, {{100, QDate(2026, 10, 31)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case here is in range, so a day count must come back.
        const std::optional<int> d = stdtasks::daysLeft(c.wedding, c.now);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(*d, c.daysLeft);
        for (const auto& [share, due] : c.due) {
            // The offset is the negative of the rounded share, so a wedding in the past gives
            // positive offsets: 50% of -11 is -5.5, rounded to -6, so +6 days, 3 December.
            const std::optional<int> offset = stdtasks::dayOffset(*d, share);
            ASSERT_TRUE(offset.has_value());
            EXPECT_EQ(c.wedding.addDays(*offset), due) << share << "%";
        }
    }
    // Exact halves go to the even neighbour.
    EXPECT_EQ(stdtasks::dayOffset(179, 50), -90);
    EXPECT_EQ(stdtasks::dayOffset(-11, 50), 6);
    EXPECT_EQ(stdtasks::dayOffset(1, 50), 0);
    EXPECT_EQ(stdtasks::dayOffset(-1, 50), 0);

    // Thirty days ahead at 15:00 is close; thirty-one is not, and is 30 days away.
    EXPECT_TRUE(stdtasks::lessThan30Days(QDate(2027, 1, 6), at(2026, 12, 7, 15)));
    EXPECT_FALSE(stdtasks::lessThan30Days(QDate(2027, 1, 7), at(2026, 12, 7, 15)));
    EXPECT_EQ(stdtasks::daysLeft(QDate(2027, 1, 7), at(2026, 12, 7, 15)), 30);

    // Beyond 16 bits nothing is scheduled.
    EXPECT_EQ(stdtasks::daysLeft(QDate(2116, 12, 7), at(2026, 12, 7, 15)), std::nullopt);
    EXPECT_EQ(stdtasks::daysLeft(QDate(1937, 1, 1), at(2026, 12, 7, 15)), std::nullopt);
    EXPECT_TRUE(stdtasks::daysLeft(QDate(2115, 1, 1), at(2026, 12, 7, 15)).has_value());
    // 200% of 20000 days is 40000, which does not fit, so no offset is returned.
    EXPECT_EQ(stdtasks::dayOffset(20000, 200), std::nullopt);
}

// The scheduler opened from the Tasks group, at 15:00 on 7 December 2026,
// with three standard tasks of 100, 50 and 25 per cent.
class SchedulerTest : public MainWindowTest<> {
protected:
    // The clock is fixed and the standard tasks replaced by three known ones before the main
    // window is shown.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        editing::setClock([] { return at(2026, 12, 7, 15); });
        db().Execute("DELETE FROM STDTASK");
        standard(1, "Book the church", "Ceremony", "Bride & Groom", 100);
        standard(2, "Order the cake", "Reception", "Bride's Parents", 50);
        standard(3, "Choose the music", "Reception", "Groom", 25);
        m().Show(ui::vbModeless);
    }
    void TearDown() override
    {
        // Restores the real clock before the base fixture tears down.
        editing::setClock({});
        MainWindowTest::TearDown();
    }
    // The values are QVariants so a standard task can have a null event, assignee or share.
    void standard(qint64 id, const QString& text, const QVariant& event, const QVariant& who, const QVariant& share)
    {
        db().Execute("INSERT INTO STDTASK (STDTASK_ID, STDTASK_TEXT, STDTASK_EVENT, STDTASK_ASSIGNMENT, STDTASK_DAYS) "
                     "VALUES (?, ?, ?, ?, ?)",
                     {id, text, event, who, share});
    }
    // Reserves the key through the database before inserting, so the row can be found again by it;
    // stdId may be null or a number such as 0.
    qint64 task(const QString& name, const QVariant& stdId, bool done = false)
    {
        const qint64 id = db().reserveKey("TASKS");
        given("INSERT INTO TASKS (TASK_ID, TASK_NAME, TASK_STDID, TASK_COMPLETE) VALUES (?, ?, ?, ?)",
              {id, name, stdId, done});
        return id;
    }
    // Opens the scheduler as the navigation item does; `body` runs while it
    // is shown.
    void open(const std::function<void(frmWizAddTask&)>& body)
    {
        // Set by the handler, so the test fails if the navigation item did not show the form
        // modally.
        bool ran = false;
        modal.modal->once("frmWizAddTask", [&](ui::FormBase& f) {
            ran = true;
            body(static_cast<frmWizAddTask&>(f));
        });
        // The Tasks group must be shown before its AUTOADDTASKS item is clicked.
        m().ExplorerBarCtlQV1->clickItem("TASKMODE");
        m().ExplorerBarCtlQV1->clickItem("AUTOADDTASKS");
        EXPECT_TRUE(ran);
    }
    // Picks the wedding day and presses Add Tasks with the scripted answers.
    void run(const QDate& wedding, QList<int> answers)
    {
        frmWizAddTask& f = frmWizAddTask::instance();
        ASSERT_TRUE(f.isLoaded());
        f.MonthView1->setSelectedDate(wedding);
        // Each run clears earlier messages, so the checks after it see only this run's; the
        // answers are handed to the message boxes in order.
        messages.msgs->shown.clear();
        messages.msgs->answers = answers;
        QTest::mouseClick(f.cmdTasks, Qt::LeftButton);
    }
    // Every task as "name|event|due|assignee|stdid|done", by standard key then name.
    QStringList tasks()
    {
        // SQLite sorts a null TASK_STDID before any number, so hand-made tasks come first.
        return rows("SELECT TASK_NAME, TASK_EVENT, substr(TASK_DUEDATE, 1, 10), TASK_ASSIGN, TASK_STDID, TASK_COMPLETE "
                    "FROM TASKS ORDER BY TASK_STDID, TASK_NAME");
    }
    // The log rows of TASKS as "action:count", in order of action.
    QStringList taskLog()
    {
        // For example "1:4" means four log rows with action 1.
        return rows("SELECT SYNCHRO_ACTION, COUNT(*) FROM SYNCHRO WHERE SYNCHRO_TABLE = 'TASKS' GROUP BY "
                    "SYNCHRO_ACTION",
                    {}, ":");
    }
    QStringList shownTexts() const { return messages.msgs->texts(); }
    // The main window lists every task.
    void expectAllTasksShown()
    {
        // After a run the grid lists all tasks, whatever filter was chosen before.
        EXPECT_EQ(m().dueMode, views::TaskFilter::All);
        EXPECT_EQ(m().GridEX1->rowCount(), count("SELECT COUNT(*) FROM TASKS"));
    }

    // The worked example's due dates for the shares 100, 50 and 25 at 15:00.
    const QStringList kFirstRun = {"Book the church|Ceremony|2026-12-08|Bride & Groom|1|false",
                                   "Order the cake|Reception|2027-03-07|Bride's Parents|2|false",
                                   "Choose the music|Reception|2027-04-21|Groom|3|false"};
    const QString kAddTasks = "Press Yes to add the 3 tasks to your task list.";
    const QString kNoTasks = "There are no tasks that can be automatically added.";
    const QString kAgain = "Tasks were previously added with this feature.  Press Yes to change the date for these "
                           "tasks.";
};

TEST_F(SchedulerTest, OpensOnTodayAndAClickedDayMovesTheFocusToAddTasks)
{
    open([&](frmWizAddTask& f) {
        EXPECT_EQ(f.MonthView1->selectedDate(), QDate(2026, 12, 7));

        f.window()->show();
        QApplication::setActiveWindow(f.window());
        // QCalendarWidget names its day table "qt_calendar_calendarview"; clicking a cell there is
        // a user's click rather than a set selection.
        auto* days = f.MonthView1->findChild<QTableView*>("qt_calendar_calendarview");
        ASSERT_TRUE(days);
        QModelIndex fifteen;
        // Days of neighbouring months shown in the grid are at most a week from the month's ends,
        // so "15" appears once and the first match is the right cell.
        for (int r = 0; r < days->model()->rowCount() && !fifteen.isValid(); ++r)
            for (int c = 0; c < days->model()->columnCount(); ++c)
                if (days->model()->index(r, c).data().toString() == "15")
                    fifteen = days->model()->index(r, c);
        ASSERT_TRUE(fifteen.isValid());
        QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(fifteen).center());
        EXPECT_EQ(f.MonthView1->selectedDate(), QDate(2026, 12, 15));
        // A clicked day hands the focus to the Add Tasks button.
        EXPECT_EQ(QApplication::focusWidget(), f.cmdTasks);

        QTest::mouseClick(f.cmdClose, Qt::LeftButton);
        EXPECT_FALSE(f.isLoaded());
    });
    // Opening and closing without adding shows no message.
    EXPECT_TRUE(messages.msgs->shown.isEmpty());
}

TEST_F(SchedulerTest, OpensOnTheWeddingsDay)
{
    // With an event stored, the calendar opens on its start date instead of today.
    db().Execute("INSERT INTO EVENT (EVENT_NAME, EVENT_STARTDATE) VALUES ('Ceremony', '2027-09-04 15:30:00')");
    open([&](frmWizAddTask& f) { EXPECT_EQ(f.MonthView1->selectedDate(), QDate(2027, 9, 4)); });
}

TEST_F(SchedulerTest, FirstRunAddsEveryStandardTaskLoggedAndAReRunOnlyMovesTheirDates)
{
    // A standard task without a share gets no due date.
    standard(4, "Write thank-you notes", QVariant(), QVariant(), QVariant());
    open([&](frmWizAddTask&) {
        // OK answers the day count and Yes the add question.
        run(QDate(2027, 6, 5), {ui::vbOK, ui::vbYes});
        ASSERT_EQ(messages.msgs->shown.size(), 2);
        // The message counts 180 calendar days from 7 December to 5 June, though the rule used 179
        // at 15:00.
        EXPECT_EQ(messages.msgs->shown[0].text, "The wedding date you selected is 6/5/2027.\r\nThis is 180 days away.");
        EXPECT_EQ(messages.msgs->shown[0].style, ui::vbOKOnly);
        EXPECT_EQ(messages.msgs->shown[0].title, ui::appTitle());
        EXPECT_EQ(messages.msgs->shown[1].text, "Press Yes to add the 4 tasks to your task list.");
        EXPECT_EQ(messages.msgs->shown[1].style, ui::vbYesNo);
        EXPECT_EQ(messages.msgs->shown[1].title, "Add Tasks?");
        // The fourth standard task is added with no event, due date or assignee.
        EXPECT_EQ(tasks(), kFirstRun + QStringList({"Write thank-you notes||||4|false"}));
        EXPECT_EQ(taskLog(), QStringList({"1:4"}));
        expectAllTasksShown();
        // Removing standard 4 shows that a re-run keeps a task whose standard has gone.
        db().Execute("DELETE FROM STDTASK WHERE STDTASK_ID = 4");

        // Hand-made tasks stay; standard tasks since marked done, noted or renamed keep it.
        const qint64 handMade = task("Buy shoes", QVariant());
        task("Call the florist", 0);
        given("UPDATE TASKS SET TASK_COMPLETE = 1, TASK_NOTES = 'Three tiers' WHERE TASK_STDID = 2");
        given("UPDATE TASKS SET TASK_NAME = 'Book the church by noon' WHERE TASK_STDID = 1");
        // The largest field stamp so far, so only field changes made by the re-run are counted.
        const QVariant version = db().scalar("SELECT max(FIELD_STAMP) FROM SYNCHRO_FIELD");
        // At 09:00 the count is 180, so 100% now falls on 7 December, while 50% and 25% give 90
        // and 45 days again and keep their dates.
        editing::setClock([] { return at(2026, 12, 7, 9); });
        // The third Yes accepts changing the dates of the tasks added before.
        run(QDate(2027, 6, 5), {ui::vbOK, ui::vbYes, ui::vbYes});
        EXPECT_EQ(shownTexts().mid(1), QStringList({kAddTasks, kAgain}));
        EXPECT_EQ(messages.msgs->shown.value(2).style, ui::vbYesNo);
        // The renamed church task is still re-dated; the cake task marked done keeps its state and
        // note.
        EXPECT_EQ(tasks(), QStringList({"Buy shoes|||||false", "Call the florist||||0|false",
                                        "Book the church by noon|Ceremony|2026-12-07|Bride & Groom|1|false",
                                        "Order the cake|Reception|2027-03-07|Bride's Parents|2|true",
                                        "Choose the music|Reception|2027-04-21|Groom|3|false",
                                        "Write thank-you notes||||4|false"}));
        EXPECT_EQ(taskLog(), QStringList({"1:4"})) << "nothing deleted or added reaches the other copy";
        // Only the church task's date actually changed, so just one record has newer field stamps.
        EXPECT_EQ(count("SELECT COUNT(DISTINCT FIELD_RECORDID) FROM SYNCHRO_FIELD WHERE FIELD_STAMP > ?", {version}), 1)
            << "the task re-dated does, as a change";
        EXPECT_EQ(count("SELECT COUNT(*) FROM TASKS WHERE TASK_NOTES = 'Three tiers'"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TASKS WHERE TASK_ID = ?", {handMade}), 1);
        expectAllTasksShown();
    });
}

TEST_F(SchedulerTest, TheTaskInfoCountsFollowEveryWriteToTheTasks)
{
    db().Execute("DELETE FROM STDTASK");
    // Every third of the sixty standard tasks has a share of 100, the others 50.
    for (int i = 1; i <= 60; ++i)
        standard(i, QString("Standard task %1").arg(i), "Reception", "Bride", i % 3 ? 50 : 100);
    QApplication::setActiveWindow(m().window());
    // The window must be active for the grid clicks below to land.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m().window()));
    m().ExplorerBarCtlQV1->clickItem("TASKMODE");
    // The captions as the bar shows them: due, complete, incomplete, total.
    const auto captions = [&] {
        // Lets pending updates of the bar run before its captions are read.
        QCoreApplication::processEvents();
        QStringList out;
        navbar::Group* g = m().ExplorerBarCtlQV1->group("TASKINFO");
        for (int i = 0; g && i < g->itemCount(); ++i)
            out << g->item(i)->caption();
        return out;
    };
    // Lists every task again before clicking, so row numbers refer to the full list.
    const auto gridRow = [&](int row, int column) {
        m().ExplorerBarCtlQV1->clickItem("ALLTASKS");
        testsupport::clickCell(m().GridEX1, row, column);
    };
    const struct Step {
        const char* what;
        std::function<void()> act;
        int complete, incomplete;
    } steps[] = {
        {"the scheduler adds 60",
         [&] { open([&](frmWizAddTask&) { run(QDate(2027, 6, 5), {ui::vbOK, ui::vbYes}); }); }, 0, 60},
        {"the task editor adds one",
         [&] {
             modal.modal->once("frmEventTasks", [](ui::FormBase& form) {
                 auto& f = static_cast<frmEventTasks&>(form);
                 testsupport::retype(f.txtName, "Confirm the traiteur's menu");
                 QTest::mouseClick(f.cmdSave, Qt::LeftButton);
             });
             m().ExplorerBarCtlQV1->clickItem("ADDTASK");
         },
         0, 61},
        {"one is ticked done in the grid", [&] { gridRow(1, 2); }, 1, 60},
        {"one is deleted",
         [&] {
             // Selects row 2, which the delete item then removes once frmDeleteSingle is
             // confirmed.
             gridRow(2, 3);
             m().ExplorerBarCtlQV1->clickItem("DELETETASK");
             QTest::mouseClick(frmDeleteSingle::instance().cmdDelete, Qt::LeftButton);
         },
         1, 59},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // The due count depends on the main window's date, so it is taken from CountTasks, while
        // complete and incomplete must match the step's numbers exactly.
        const navgroups::TaskCounts now = navgroups::CountTasks(db(), m().curDate.date());
        ASSERT_EQ(now.complete, s.complete);
        ASSERT_EQ(now.incomplete, s.incomplete);
        // After every step the four captions must show the same counts as the database.
        EXPECT_EQ(captions(), QStringList({QString("%1 Tasks Due").arg(now.due), QString("%1 Complete").arg(s.complete),
                                           QString("%1 Incomplete").arg(s.incomplete),
                                           QString("%1 Total Tasks").arg(s.complete + s.incomplete)}));
    }
}

TEST_F(SchedulerTest, EveryNoChangesNothingAndStillShowsAllTasks)
{
    open([&](frmWizAddTask&) {
        run(QDate(2027, 6, 5), {ui::vbOK, ui::vbYes});
        const QStringList before = tasks();
        const QStringList logBefore = taskLog();
        // Asked when the wedding is under 30 days ahead; in these cases no day-count message is
        // shown.
        const QString close =
            "The wedding date you have supplied is less than 30 days in the future.  Press Yes to accept.";
        const struct {
            const char* name;
            QDate wedding;
            QList<int> answers;
            QStringList texts;
        } cases[] = {
            {"close date", QDate(2027, 1, 6), {ui::vbNo}, {close}},
            {"add tasks", QDate(2027, 1, 7), {ui::vbOK, ui::vbNo},
             {"The wedding date you selected is 1/7/2027.\r\nThis is 31 days away.", kAddTasks, kNoTasks}},
            {"re-run", QDate(2026, 11, 27), {ui::vbYes, ui::vbYes, ui::vbNo}, {close, kAddTasks, kAgain}},
        };
        // DUETASKS first narrows the grid, so each run must switch it back to all tasks.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            m().ExplorerBarCtlQV1->clickItem("DUETASKS");
            run(c.wedding, c.answers);
            // For 7 January the message says 31 days, while the rule gives 30 and does not treat
            // it as close; refusing to add then reports that no tasks can be added.
            EXPECT_EQ(shownTexts(), c.texts);
            EXPECT_EQ(tasks(), before);
            EXPECT_EQ(taskLog(), logBefore);
            expectAllTasksShown();
        }
        // These refer to the re-run case, whose run cleared the earlier messages: the close
        // question has the title "Close Date" with Yes and No, and the re-run question has the
        // application's title.
        EXPECT_EQ(messages.msgs->shown[0].title, "Close Date");
        EXPECT_EQ(messages.msgs->shown[0].style, ui::vbYesNo);
        EXPECT_EQ(messages.msgs->shown[2].title, ui::appTitle());
    });
}

// After a first run, each failing run must leave tasks, log and filter as they were, with the form
// still open.
TEST_F(SchedulerTest, RefusalsAndAFailureLeaveEveryRowAsItWas)
{
    open([&](frmWizAddTask& f) {
        run(QDate(2027, 6, 5), {ui::vbOK, ui::vbYes});
        const QStringList before = tasks();
        const QStringList logBefore = taskLog();
        auto unchanged = [&] {
            EXPECT_EQ(tasks(), before);
            EXPECT_EQ(taskLog(), logBefore);
            EXPECT_TRUE(f.isLoaded());
            expectAllTasksShown();
        };
        {
            SCOPED_TRACE("a day beyond 16 bits");
            // No answers are scripted; the refusal is the only message, shown before any question.
            run(QDate(2120, 1, 1), {});
            ASSERT_EQ(shownTexts().size(), 1);
            EXPECT_TRUE(shownTexts()[0].startsWith("The wedding date you selected is too far from today"));
            unchanged();
        }
        {
            SCOPED_TRACE("an offset beyond 16 bits");
            standard(4, "Reserve the moon", "Honeymoon", "Groom", 1000);
            // 2066 is within 16 bits, but 1000% of its days is not; the error comes after the day
            // count and the add question, and even the three other tasks keep their dates.
            run(QDate(2066, 12, 7), {ui::vbOK, ui::vbYes});
            ASSERT_EQ(shownTexts().size(), 3);
            EXPECT_TRUE(shownTexts()[2].startsWith("The standard task \"Reserve the moon\" would fall due too far"));
            unchanged();
            db().Execute("DELETE FROM STDTASK WHERE STDTASK_ID = 4");
        }
        {
            SCOPED_TRACE("a refused row part way");
            // Only the update of the task from standard 3 fails, after the re-run question is
            // answered Yes.
            db().Execute("CREATE TRIGGER refuse BEFORE UPDATE ON TASKS WHEN NEW.TASK_STDID = 3 "
                         "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
            run(QDate(2027, 7, 5), {ui::vbOK, ui::vbYes, ui::vbYes});
            ASSERT_EQ(shownTexts().size(), 4);
            EXPECT_TRUE(shownTexts()[3].contains("disk full"));
            // No task keeps a new date, so the changes made to the other standard tasks in that
            // run are not kept either.
            unchanged();
            db().Execute("DROP TRIGGER refuse");
        }
        {
            SCOPED_TRACE("no standard tasks at all");
            db().Execute("DELETE FROM STDTASK");
            // With no standard tasks there is no add question: the day count is followed straight
            // by the no-tasks message.
            run(QDate(2027, 6, 5), {ui::vbOK});
            EXPECT_EQ(shownTexts().mid(1), QStringList({kNoTasks}));
            unchanged();
        }
    });
}

TEST_F(SchedulerTest, Screenshot)
{
    // Skips the test unless a screenshot folder is given, binding it to dir.
    NUPTARO_SCREENSHOTS_OR_SKIP(dir);
    open([&](frmWizAddTask& f) {
        f.window()->show();
        f.MonthView1->setSelectedDate(QDate(2026, 12, 19));
        testsupport::snap(f.window(), dir, "scheduler");
        run(QDate(2027, 6, 5), {ui::vbOK, ui::vbYes});
    });
    testsupport::snap(m().window(), dir, "scheduler_tasks");
}

}  // namespace
