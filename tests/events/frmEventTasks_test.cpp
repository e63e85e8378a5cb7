// The task editor as a user drives it: adding, editing, the lookup lists,
// refused and impossible saves, and the task list shown afresh on closing.

#include "support/editors.h"
#include "support/mainwindow.h"
#include "support/userinput.h"

#include "editing/frmAddType.h"
#include "events/frmEventTasks.h"
#include "platform/grid/gridex.h"
#include "platform/navbar/explorerbar.h"
#include "platform/ui/boxes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using testsupport::click;
using testsupport::type;
using Task = frmEventTasks;

// Fixture for the task editor inside a shown main window: open drives the form as the openers do,
// while row and logRows read back what a save stored.
class TaskEditor : public testsupport::MainWindowTest<> {
protected:
    // Opens the editor as the openers do and acts in it while it is modal.
    void open(Task::Mode mode, qint64 id, const std::function<void(Task&)>& act)
    {
        // Mode and key are set before Show because the form reads them on opening; a vbModal Show
        // returns only once the form is closed, so act runs inside it through the once handler.
        Task::instance().curMode = mode;
        Task::instance().curTaskID = id;
        modal.modal->once("frmEventTasks", [&](ui::FormBase&) { act(Task::instance()); });
        Task::instance().Show(ui::vbModal);
    }
    // Returns one task as its fields joined by '|', with a null standard key shown as "none".
    QString row(qint64 id)
    {
        return db().scalar("SELECT TASK_NAME || '|' || TASK_DUEDATE || '|' || TASK_PRIORITY || '|' || TASK_ASSIGN || "
                           "'|' || TASK_EVENT || '|' || TASK_NOTES || '|' || TASK_COMPLETE || '|' || "
                           "ifnull(TASK_STDID, 'none') FROM TASKS WHERE TASK_ID = ?",
                           {id})
            .toString();
    }
    // Counts log rows of TASKS for the given key and action.
    static qlonglong logRows(qint64 id, int action) { return testsupport::logRows("TASKS", id, action); }
    // Inserts a full task whose priority, assignee and event are not items of the lookup lists,
    // then returns the largest key, taken as the new row's.
    qint64 insertTask()
    {
        given("INSERT INTO TASKS (TASK_NAME, TASK_DUEDATE, TASK_PRIORITY, TASK_ASSIGN, TASK_EVENT, "
              "TASK_NOTES) VALUES ('Order the cake', '2027-06-12 00:00:00', 'Someday', 'Aunt May', "
              "'Brunch', 'three tiers')");
        return db().scalar("SELECT max(TASK_ID) FROM TASKS").toLongLong();
    }
};

TEST_F(TaskEditor, AddEditAndAddAgain)
{
    // Only a name is typed, so every other field keeps its default.
    open(Task::Mode::Add, 0, [&](Task& t) {
        EXPECT_EQ(t.window()->windowTitle(), "Add Task");
        type(t.txtName, "Book the hall");
        click(t.cmdSave);
        EXPECT_FALSE(t.isLoaded());
    });
    // The table held no task before, so its single row is the one just added.
    const qint64 added = db().scalar("SELECT TASK_ID FROM TASKS").toLongLong();
    // Stored defaults: today at midnight, the "No ..." entry of each list, an empty note, not
    // complete and no standard key.
    EXPECT_EQ(row(added), "Book the hall|" + QDate::currentDate().toString("yyyy-MM-dd") +
                              " 00:00:00|No Priority|No Assignee|No Event||0|none");
    // Exactly one log row with action 1 for the new key.
    EXPECT_EQ(logRows(added, 1), 1);

    // Texts no longer in their lists are shown and stored as they are.
    const qint64 edited = insertTask();
    open(Task::Mode::Edit, edited, [&](Task& t) {
        // The title stays "Add Task" in edit mode as well.
        EXPECT_EQ(t.window()->windowTitle(), "Add Task");
        const QStringList shown = {t.txtName->text(), t.dtDate->date().toString(Qt::ISODate),
                                   t.cmbPriority->currentText(), t.cmbAssignee->currentText(),
                                   t.cmbEvent->currentText(), t.txtNote->text()};
        // "Someday", "Aunt May" and "Brunch" are not list items, yet each combo box shows the
        // stored text.
        EXPECT_EQ(shown.join('|'), "Order the cake|2027-06-12|Someday|Aunt May|Brunch|three tiers");
        // An opener showing it again meanwhile does not turn it onto a new task.
        t.curMode = Task::Mode::Add;
        t.Show(ui::vbModal);
        t.txtNote->setFocus();
        // The loaded note has its cursor at the start, so End is needed before appending.
        QTest::keyClick(t.txtNote, Qt::Key_End);  // a loaded text shows its beginning
        QTest::keyClicks(t.txtNote, ", lemon");
        click(t.cmdSave);
    });
    // Only the note changed, and the row was updated rather than copied.
    EXPECT_EQ(row(edited), "Order the cake|2027-06-12 00:00:00|Someday|Aunt May|Brunch|three tiers, lemon|0|none");
    // One log row with action 2 for the edited key.
    EXPECT_EQ(logRows(edited, 2), 1);

    // Adding right after the edit starts empty and makes a row of its own.
    open(Task::Mode::Add, edited, [&](Task& t) {
        // Opening in Add with the edited key still set gives empty fields rather than loading that
        // task.
        EXPECT_EQ(t.txtName->text(), "");
        type(t.txtName, "Send invitations");
        t.cmbPriority->setFocus();
        // Down picks the entry after "No Priority", which the count below shows to be "High".
        QTest::keyClick(t.cmbPriority, Qt::Key_Down);  // the first priority after "No Priority"
        t.cmbAssignee->setFocus();
        QTest::keyClick(t.cmbAssignee, Qt::Key_End);
        // The text is appended after the shown "No Assignee", giving "No AssigneeCousin", which is
        // stored as it stands.
        QTest::keyClicks(t.cmbAssignee, "Cousin");  // typed after "No Assignee"
        click(t.cmdSave);
    });
    EXPECT_EQ(count("SELECT count(*) FROM TASKS WHERE TASK_NAME = 'Send invitations' AND TASK_PRIORITY = 'High' AND "
                    "TASK_ASSIGN = 'No AssigneeCousin'"),
              1);
    // The added, the edited and the second added task make three rows.
    EXPECT_EQ(count("SELECT count(*) FROM TASKS"), 3);
}

// For each lookup button, a lookup session that adds an item and closes must leave all three
// choices as they were, typed texts included.
TEST_F(TaskEditor, ListsAfterTheLookupEditorKeepTheirTexts)
{
    const struct {
        // A pointer to member lets each case click a different edit button on the same form.
        QPushButton* Task::*button;
        const char* added;  // typed into the lookup editor
    } cases[] = {
        {&Task::cmdEditPriority, "Urgent"},
        {&Task::cmdEditAssignee, "Uncle Bob"},
        {&Task::cmdEditEvent, "Picnic"},
    };
    for (const auto& c : cases) {
        open(Task::Mode::Add, 0, [&](Task& t) {
            // "Low" is a list item; the assignee and event are typed texts.
            t.cmbPriority->setCurrentIndex(t.cmbPriority->findText("Low"));
            t.cmbAssignee->setEditText("Aunt May");
            t.cmbEvent->setEditText("Brunch");
            modal.modal->once("frmAddType", [&](ui::FormBase&) {
                type(frmAddType::instance().txtItem, c.added);
                click(frmAddType::instance().cmdAdd);
                // Add, then Close, so the lookup editor returns after adding.
                click(frmAddType::instance().cmdClose);
            });
            // Reloading one list must keep the texts of all three boxes.
            click(t.*c.button);
            EXPECT_EQ(t.cmbPriority->currentText() + '|' + t.cmbAssignee->currentText() + '|' +
                          t.cmbEvent->currentText(),
                      "Low|Aunt May|Brunch");
        });
    }
}

// Saves that are refused, fail in the database, or target a vanished row must leave no task change
// and no log row behind.
TEST_F(TaskEditor, SavesThatCannotBeMadeLeaveNothingBehind)
{
    const qint64 id = insertTask();
    // The log count at this point, compared at the end to show nothing was logged.
    const qlonglong logBefore = count("SELECT count(*) FROM SYNCHRO");
    open(Task::Mode::Add, 0, [&](Task& t) {
        type(t.txtNote, "ask the florist");
        // A note without a name is refused, and the form stays open with the note.
        click(t.cmdSave);
        EXPECT_EQ(t.txtNote->text(), "ask the florist");  // still open
    });
    // Closed then, it asks about the note typed.
    EXPECT_EQ(messages.msgs->texts(), QStringList({"The task is required to have a name.", editing::kSaveChanges}));

    // With both triggers every insert and update of TASKS fails with "disk full".
    db().Execute("CREATE TRIGGER no_add BEFORE INSERT ON TASKS BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    db().Execute("CREATE TRIGGER no_edit BEFORE UPDATE ON TASKS BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    // In each mode the failure is reported and the form stays open; closing it afterwards asks
    // about unsaved changes, the second message.
    for (const Task::Mode mode : {Task::Mode::Add, Task::Mode::Edit}) {
        messages.msgs->shown.clear();
        open(mode, id, [&](Task& t) {
            type(t.txtName, " again");
            click(t.cmdSave);
            EXPECT_TRUE(t.isLoaded()) << (mode == Task::Mode::Add ? "Add" : "Edit");
        });
        ASSERT_EQ(messages.msgs->shown.size(), 2);
        EXPECT_TRUE(messages.msgs->shown[0].text.contains("disk full"));
    }
    // The task keeps every stored field after both failed saves.
    EXPECT_EQ(row(id), "Order the cake|2027-06-12 00:00:00|Someday|Aunt May|Brunch|three tiers|0|none");

    // Deleted while open: said so, closed, never inserted again.
    messages.msgs->shown.clear();
    open(Task::Mode::Edit, id, [&](Task& t) {
        // The row vanishes while the form is open, so the save finds nothing to update.
        given("DELETE FROM TASKS");
        click(t.cmdSave);
        // The form reports the row gone and closes without inserting it again.
        EXPECT_FALSE(t.isLoaded());
    });
    EXPECT_EQ(messages.msgs->texts(), QStringList{editing::kRecordGone});
    EXPECT_EQ(count("SELECT count(*) FROM TASKS"), 0);
    // The log count equals the count taken before the first failed save.
    EXPECT_EQ(count("SELECT count(*) FROM SYNCHRO"), logBefore);

    // Gone before it opened: said at once.
    messages.msgs->shown.clear();
    // The missing task is reported before the form is shown, so act never runs.
    open(Task::Mode::Edit, id, [&](Task&) { ADD_FAILURE() << "opened on a missing task"; });
    EXPECT_EQ(messages.msgs->texts(), QStringList{"This task no longer exists."});
}

// Adds, cancels and opens tasks from the Tasks group, checking that the grid is read again each
// time the editor closes.
TEST_F(TaskEditor, TheTaskListIsShownAfreshOnEveryClose)
{
    m().Show(ui::vbModeless);
    frmMain& f = m();
    // TASKMODE shows the Tasks group and ALLTASKS lists every task, giving the count to compare
    // with.
    f.ExplorerBarCtlQV1->clickItem("TASKMODE");
    f.ExplorerBarCtlQV1->clickItem("ALLTASKS");
    const int before = f.GridEX1->rowCount();
    modal.modal->once("frmEventTasks", [&](ui::FormBase&) {
        type(Task::instance().txtName, "Hire the band");
        click(Task::instance().cmdSave);
    });
    f.ExplorerBarCtlQV1->clickItem("ADDTASK");
    // One more row after saving from the editor.
    EXPECT_EQ(f.GridEX1->rowCount(), before + 1);

    // A cancel too (here after a row was added behind the list's back).
    db().Execute("INSERT INTO TASKS (TASK_NAME) VALUES ('Written elsewhere')");
    // Cancelling writes nothing, yet the grid is read again, so the row inserted straight into the
    // table shows up: two more than before.
    modal.modal->once("frmEventTasks", [&](ui::FormBase&) { click(Task::instance().cmdCancel); });
    f.ExplorerBarCtlQV1->clickItem("ADDTASK");
    EXPECT_EQ(f.GridEX1->rowCount(), before + 2);

    // A double-click on a row opens that task.
    QString shownName;
    modal.modal->once("frmEventTasks", [&](ui::FormBase&) { shownName = Task::instance().txtName->text(); });
    // Double-clicking the current row opens the editor on it; the name shown must equal that row's
    // column 3 and not be empty.
    f.GridEX1->setCurrentRow(1);
    f.GridEX1_DblClick();
    EXPECT_EQ(shownName, f.GridEX1->value(1, 3).toString());
    EXPECT_FALSE(shownName.isEmpty());
}

}  // namespace
