/*
 * Builds and runs the task editor. Form_Load clears the boxes and fills the priority, assignee and
 * event lists from their tables; for an Edit opening it then loads the TASKS row of curTaskID into
 * the boxes. Save checks that the task has a name, then writes every box back to that row, or to a
 * new row on Add, through editing::saveRecord; the window closes only when that save is not
 * refused. The three Edit buttons open the lookup-list editor, and after its changes all three
 * lists are refilled, keeping their current text. However the window closes, it asks the main task
 * list to refresh.
 */
#include "events/frmEventTasks.h"

#include "editing/notices.h"
#include "platform/twips.h"
#include "platform/ui/boxes.h"
#include "platform/ui/messages.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using editing::makeButton;
using editing::makeLabel;
using editing::makeListBox;
using twips::rect;

void frmEventTasks::createControls()
{
    QDialog* w = window();
    w->setWindowTitle(kCaption);
    w->setFixedSize(twips::toPixels(5400), twips::toPixels(4020));

    // Every input starts at x 1380 and is 345 twips high; the rows are 420 twips apart.
    const int left = 1380, height = 345;
    auto label = [&](const QString& name, const char* text, int top) {
        // Each label sits 45 twips lower than its box so its text lines up with the box, and fills
        // the column left of the boxes, from 120 to 1320.
        return makeLabel(w, name, text, rect(120, top + 45, 1200, 255));
    };
    // Each Edit button sits at the right end of its list, at the list's top, and calls the given
    // member handler on this form.
    auto editButton = [&](const char* name, int top, void (frmEventTasks::*handler)()) {
        return makeButton(w, name, "Edit", rect(4500, top, 780, height), [this, handler] { (this->*handler)(); });
    };

    Label1[0] = label("Label1_0", "Name:", 120);
    txtName = static_cast<QLineEdit*>(editing::makeTextBox(w, "txtName", false, rect(left, 120, 3900, height)));
    Label2 = label("Label2", "Due Date:", 540);
    dtDate = editing::makeDatePicker(w, "dtDate", rect(left, 540, 1800, height));
    // A task without a due date stays without one until the user gives it.
    dtDate->setEmptyAllowed(true);
    Label1[1] = label("Label1_1", "Priority:", 960);
    cmbPriority = makeListBox(w, "cmbPriority", rect(left, 960, 3060, height));
    cmdEditPriority = editButton("cmdEditPriority", 960, &frmEventTasks::cmdEditPriority_Click);
    Label1[2] = label("Label1_2", "Assigned To:", 1380);
    cmbAssignee = makeListBox(w, "cmbAssignee", rect(left, 1380, 3060, height));
    cmdEditAssignee = editButton("cmdEditAssignee", 1380, &frmEventTasks::cmdEditAssignee_Click);
    Label1[3] = label("Label1_3", "Part of Event:", 1800);
    cmbEvent = makeListBox(w, "cmbEvent", rect(left, 1800, 3060, height));
    cmdEditEvent = editButton("cmdEditEvent", 1800, &frmEventTasks::cmdEditEvent_Click);
    Label1[4] = label("Label1_4", "Notes:", 2220);
    // One line of text in a box several lines tall.
    txtNote = static_cast<QLineEdit*>(editing::makeTextBox(w, "txtNote", false, rect(left, 2220, 3900, 1080)));
    // Top alignment keeps that single line at the top of the box instead of centring it in the
    // box's height.
    txtNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdSave = makeButton(w, "cmdSave", "Save", rect(2880, 3480, 1140, 375), [this] { cmdSave_Click(); });
    editing::saveOnReturn(cmdSave);
    cmdCancel = makeButton(w, "cmdCancel", "Cancel", rect(4140, 3480, 1140, 375), [this] { cmdCancel_Click(); });

    // Tab runs through the boxes and then Save and Cancel; the three Edit buttons come last, so
    // Tab from the notes reaches Save without passing them.
    editing::chainTabOrder({txtName, dtDate, cmbPriority, cmbAssignee, cmbEvent, txtNote, cmdSave, cmdCancel,
                            cmdEditPriority, cmdEditAssignee, cmdEditEvent});

    // After any lookup list is edited, of whichever kind, all three lists are refilled with
    // keepText true, so the current choice in each survives the refill.
    editing::refillAfterLookupEdits(*this, [this](records::Lookup) {
        GetAssigneeTexts();
        GetPriorityTexts();
        FillEvents(true);
    });
}

void frmEventTasks::releaseControls()
{
    // The controls are made afresh at each load, so every pointer is cleared here and none is left
    // pointing at the last opening's widgets.
    for (QLabel*& l : Label1)
        l = nullptr;
    Label2 = nullptr;
    txtName = nullptr;
    dtDate = nullptr;
    cmbPriority = cmbAssignee = cmbEvent = nullptr;
    txtNote = nullptr;
    cmdSave = cmdCancel = nullptr;
    cmdEditPriority = cmdEditAssignee = cmdEditEvent = nullptr;
}

void frmEventTasks::Form_Load()
{
    // Clearing first gives an Add opening empty texts and today's date, and leaves these cleared
    // values in the boxes whose columns are empty on an Edit opening.
    ClearFields();
    fillPriorities(false);
    fillAssignees(false);
    FillEvents(false);
    // A task that fails to load closes the window at once, before boxesSaved is reached.
    if (editsTask() && !LoadTask()) {
        Unload();
        return;
    }
    boxesSaved();
    window()->raise();
}

void frmEventTasks::ClearFields()
{
    txtName->clear();
    txtNote->clear();
    dtDate->setDate(QDate::currentDate());
}

void frmEventTasks::GetPriorityTexts() { fillPriorities(true); }
void frmEventTasks::GetAssigneeTexts() { fillAssignees(true); }

void frmEventTasks::fillPriorities(bool keepText)
{
    editing::fillListFrom(cmbPriority, "SELECT PRIORITY_TEXT FROM PRIORITY", keepText, {"No Priority"});
}

void frmEventTasks::fillAssignees(bool keepText)
{
    editing::fillListFrom(cmbAssignee, "SELECT ASSIGNEE_TEXT FROM ASSIGNEE", keepText, {"No Assignee"});
}

void frmEventTasks::FillEvents(bool keepText)
{
    // Unlike priorities and assignees, which come in table order, events are sorted by the locale
    // collation.
    editing::fillListFrom(cmbEvent, "SELECT STDEVENT_TEXT FROM STDEVENT ORDER BY STDEVENT_TEXT COLLATE LOCALE", keepText,
                          {"No Event"});
}

bool frmEventTasks::LoadTask()
{
    // The boxes of the opening asked about: the controls are made afresh at each.
    const auto boxes = [this] {
        return std::array<std::pair<const char*, QWidget*>, 6>{{{"TASK_NAME", txtName},
                                                                {"TASK_ASSIGN", cmbAssignee},
                                                                {"TASK_PRIORITY", cmbPriority},
                                                                {"TASK_EVENT", cmbEvent},
                                                                {"TASK_NOTES", txtNote},
                                                                {"TASK_DUEDATE", dtDate}}};
    };
    // record_.boxes calls boxes() each time, so it always pairs the columns with the current
    // opening's widgets rather than with earlier ones.
    record_.boxes = [boxes] {
        editing::ShownBoxes shown;
        for (const auto& [column, box] : boxes())
            shown.push_back({column, box});
        return shown;
    };
    // openRecord reads the TASKS row keyed by curTaskID and hands it to the lambda; LoadTask
    // returns openRecord's result.
    return editing::openRecord(record_, "TASKS", curTaskID, [&](ado::Recordset& rs) {
        // A column without a value leaves its control as cleared.
        for (const auto& [column, box] : boxes())
            if (box != dtDate && !rs.value(column).isNull())
                editing::setBoxText(box, editing::storedText(rs.value(column)));
        // The due date goes through toPickers with no time box, not as text, which is why the loop
        // above skips dtDate.
        editing::toPickers(rs.value("TASK_DUEDATE"), dtDate, nullptr);
    }, window());
}

bool frmEventTasks::save()
{
    // An empty name stops the save: focus returns to the name box, and false keeps the window
    // open.
    if (txtName->text().isEmpty()) {
        ui::MsgBox(kNameRequired, ui::vbOKOnly, QString(), window());
        txtName->setFocus();
        return false;
    }
    // !editsTask() asks for a new row on Add. Every outcome except Refused counts as saved, so the
    // window then closes.
    return editing::saveRecord(record_, "TASKS", !editsTask(), [&](ado::Recordset& rs) {
        rs.setValue("TASK_NAME", txtName->text());
        rs.setValue("TASK_DUEDATE", editing::momentOf(dtDate, nullptr));
        // The combos' shown text is what gets stored, so a fixed entry such as "No Assignee" is
        // written as that text.
        rs.setValue("TASK_ASSIGN", cmbAssignee->currentText());
        rs.setValue("TASK_PRIORITY", cmbPriority->currentText());
        rs.setValue("TASK_EVENT", cmbEvent->currentText());
        rs.setValue("TASK_NOTES", txtNote->text());
    }, window()) != editing::SaveOutcome::Refused;
}

void frmEventTasks::cmdSave_Click()
{
    // A refused save leaves the window open with the user's entries in place.
    if (save())
        closeAsIs();
}

void frmEventTasks::cmdCancel_Click() { closeAsIs(); }

void frmEventTasks::Form_Unload(bool&)
{
    // The task list shows what this window changed, also after a cancel.
    emit records::notices().rowsChanged(records::MainList::Tasks);
}

void frmEventTasks::cmdEditPriority_Click() { editing::editLookupList(*this, records::Lookup::Priority); }
void frmEventTasks::cmdEditAssignee_Click() { editing::editLookupList(*this, records::Lookup::Assignee); }
void frmEventTasks::cmdEditEvent_Click() { editing::editLookupList(*this, records::Lookup::Event); }
