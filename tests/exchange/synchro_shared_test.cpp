// Two partners working on the same wedding between two exchanges, through
// the program's own editors and wizards: each keeps the boxes the other did
// not change, what a wizard makes in both copies is there once, and the
// closing message counts the values both changed.

#include "support/editors.h"
#include "support/twocopies.h"

#include "events/frmWizAddTask.h"
#include "events/frmWizard.h"
#include "guests/frmGuestDetail.h"
#include "platform/ui/boxes.h"
#include "support/userinput.h"
#include "money/frmAutoBudget.h"
#include "records/lookuplists.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace testsupport;

namespace {

class SharedWork : public TwoCopiesTest {
protected:
    void TearDown() override
    {
        ui::FormBase::unloadAll();
        TwoCopiesTest::TearDown();
    }
    // The Task Wizard run on the copy in use, for a wedding on that day.
    void taskWizard(const QDate& wedding, const QList<int>& answers)
    {
        frmWizAddTask& f = frmWizAddTask::instance();
        f.Show(ui::vbModeless);
        ASSERT_TRUE(showActive(f.window()));
        f.MonthView1->setSelectedDate(wedding);
        messages.msgs->answers = answers;
        QTest::mouseClick(f.cmdTasks, Qt::LeftButton);
        ui::FormBase::unloadAll();
    }
    // Save Budget pressed in the Budget Wizard of the copy in use, after
    // the first item's amount typed when one is given.
    void budgetWizard(const QString& firstAmount = QString())
    {
        frmAutoBudget& f = frmAutoBudget::instance();
        f.Show(ui::vbModeless);
        ASSERT_TRUE(showActive(f.window()));
        if (!firstAmount.isEmpty())
            enter(f.Combo1[0], Into::SelectAll, firstAmount);
        messages.msgs->answers = {ui::vbOK};
        QTest::mouseClick(f.cmdSave, Qt::LeftButton);
        ui::FormBase::unloadAll();
    }
    // The Planning Wizard at a first start: boxes typed (by their index),
    // events ticked, and dates typed for them (none: as offered), then Save.
    void planningWizard(const QList<std::pair<int, QString>>& boxes, const QList<std::pair<int, QString>>& events)
    {
        frmWizard& f = frmWizard::instance();
        f.Show(ui::vbModeless);
        ASSERT_TRUE(showActive(f.window()));
        for (const auto& [box, text] : boxes) {
            f.TabStrip1->setCurrentIndex(box >= 14 && box <= 23 ? 1 : box >= 2 && box <= 5 ? 2 : 0);
            enter(f.txtName[box], Into::ClickEnd, text);
        }
        f.TabStrip1->setCurrentIndex(3);
        for (const auto& [event, date] : events) {
            QTest::mouseClick(f.chkPlan[event], Qt::LeftButton, {}, QPoint(8, f.chkPlan[event]->height() / 2));
            if (!date.isEmpty())
                enter(f.DTPicker1[event], Into::ClickMiddle, date);
        }
        QTest::mouseClick(f.cmdSave, Qt::LeftButton);
        ui::FormBase::unloadAll();
    }
    // One box of the party retyped in its editor, and Update pressed.
    void editParty(const QString& name, int box, const QString& text)
    {
        frmGuestDetail& f = frmGuestDetail::instance();
        f.curMode = frmGuestDetail::Mode::Edit;
        f.curRec = db().scalar("SELECT GUEST_ID FROM GUEST WHERE GUEST_PARTYNAME = ?", {name}).toLongLong();
        f.Show(ui::vbModeless);
        ASSERT_TRUE(showActive(f.window()));
        retype(f.Text1[box], text);
        QTest::mouseClick(f.cmdAdd, Qt::LeftButton);
        ui::FormBase::unloadAll();
    }
    QString said;  // what the last merges said
    void exchange(bool aFirst)
    {
        const QString fromA = replicaOf(A, "a.qvd"), fromB = replicaOf(B, "b.qvd");
        said.clear();
        for (int i = 0; i < 2; ++i)
            said += synchro::mergeSummary(i == int(aFirst) ? merge(A, fromB) : merge(B, fromA)) + "\n";
    }
    // The same query on both copies, "" when they differ.
    QString onBoth(const QString& sql)
    {
        use(A);
        const QString a = rows(sql);
        use(B);
        EXPECT_EQ(rows(sql), a) << sql.toStdString();
        return a;
    }
};

TEST_F(SharedWork, EachPartnersBoxesOfOneRecordArriveInEitherOrder)
{
    const QString dates = "SELECT TASK_STDID, TASK_DUEDATE FROM TASKS ORDER BY 1";
    for (const bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst);
        make(A, 17);
        make(B, 42);
        use(A);
        taskWizard(QDate(2027, 6, 5), {ui::vbOK, ui::vbYes});
        addGuest("Zed");
        exchange(true);
        // A marks five tasks done and corrects the party's street; B moves
        // the wedding with the Task Wizard (which dates the tasks anew) and
        // types the party's city, then the city again in both.
        use(A);
        QList<qint64> five;
        db().forEachRow("SELECT TASK_ID FROM TASKS ORDER BY TASK_ID LIMIT 5", {},
                        [&](const ado::Row& r) { five << r.integer(0); });
        for (qint64 task : five)
            setColumn("TASKS", task, "TASK_COMPLETE", 1);  // as the Tasks grid's check box stores it
        editParty("Zed", 3, "12 Harbour Road");
        editParty("Zed", 5, "Cork");
        use(B);
        taskWizard(QDate(2027, 10, 2), {ui::vbOK, ui::vbYes, ui::vbYes});
        const QString movedOnB = rows(dates);
        editParty("Zed", 5, "Galway");
        exchange(aFirst);
        EXPECT_EQ(onBoth(dates), movedOnB);
        EXPECT_EQ(onBoth("SELECT count(*) FROM TASKS WHERE TASK_COMPLETE = 1"), "1:5\n");
        EXPECT_EQ(onBoth("SELECT GUEST_ADDRESS1, GUEST_CITY FROM GUEST"), "3:12 Harbour Road|3:Galway\n");
        // Only the city was changed in both, B's later.
        EXPECT_EQ(said.count("1 value changed in both copies: the later change was kept."), 2) << said.toStdString();
    }
}

TEST_F(SharedWork, WhatTheWizardsMakeInBothCopiesIsThereOnce)
{
    // Both run the Budget Wizard and the Task Wizard before they first
    // exchange, and both add the same guest type.
    for (Copy* c : {&A, &B}) {
        use(*c);
        budgetWizard();
        taskWizard(QDate(2027, 6, 5), {ui::vbOK, ui::vbYes});
        records::addLookupEntry(records::lookupList(records::Lookup::GuestTypes), "Vegan table");
    }
    use(A);
    const int standardItems = db().scalar("SELECT count(*) FROM STDBUDGET").toInt();
    const QString total = rows("SELECT sum(BUDGET_AMT) FROM BUDGET");
    ASSERT_GT(standardItems, 0);
    exchange(true);
    exchange(false);
    EXPECT_EQ(onBoth("SELECT count(*), count(DISTINCT BUDGET_STDBUDGETID) FROM BUDGET"),
              QString("1:%1|1:%1\n").arg(standardItems));
    EXPECT_EQ(onBoth("SELECT sum(BUDGET_AMT) FROM BUDGET"), total);
    EXPECT_EQ(onBoth("SELECT count(*) - count(DISTINCT TASK_STDID) FROM TASKS"), "1:0\n");
    EXPECT_EQ(onBoth("SELECT count(*) FROM GUESTTYPE WHERE GUESTTYPE_TEXT = 'Vegan table'"), "1:1\n");
}

}  // namespace

namespace {

// A couple's first start in two copies, each with its own typing: all of A's
// stays, a box both typed keeps the later typing, and each copy counts only
// that box as changed in both.
TEST_F(SharedWork, WizardsRunInBothCopiesKeepWhatEachPartnerTyped)
{
    const QString wedding = "SELECT BRIDE_FNAME, BRIDE_LNAME, BRIDE_CITY, BRIDE_EMAIL, GROOM_FNAME, PLAN_CEREMONY, "
                            "PLAN_RECEPTION, PLAN_REHEARSAL, DATE_CEREMONY, DATE_REHEARSAL FROM OUR_WEDDING";
    const QString events = "SELECT EVENT_NAME, EVENT_STARTDATE FROM EVENT ORDER BY 1";
    for (const bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst);
        make(A, 17);
        make(B, 42);
        use(A);
        planningWizard({{6, "Anna"}, {0, "Kowalska"}, {8, "Kraków"}, {13, "anna@example.pl"}, {17, "Jan"}},
                       {{0, "6/5/2027"}, {1, "6/5/2027"}, {3, "6/4/2027"}});
        taskWizard(QDate(2027, 6, 5), {ui::vbOK, ui::vbYes});
        db().forEachRow("SELECT TASK_ID FROM TASKS ORDER BY TASK_ID LIMIT 3", {},
                        [&](const ado::Row& r) { setColumn("TASKS", r.integer(0), "TASK_COMPLETE", 1); });
        budgetWizard();
        budgetWizard("1234");
        use(B);
        planningWizard({{6, "Ania"}}, {{0, QString()}});
        taskWizard(QDate(2027, 6, 5), {ui::vbOK, ui::vbYes});
        budgetWizard();
        exchange(aFirst);
        EXPECT_EQ(onBoth(wedding), "3:Ania|3:Kowalska|3:Kraków|3:anna@example.pl|3:Jan|1:1|1:1|1:1|"
                                   "3:2027-06-05 00:00:00|3:2027-06-04 00:00:00\n");
        EXPECT_EQ(onBoth(events), "3:Ceremony|3:2027-06-05 12:00:00\n3:Reception|3:2027-06-05 12:00:00\n"
                                  "3:Rehearsal Dinner|3:2027-06-04 12:00:00\n");
        EXPECT_EQ(onBoth("SELECT count(*), sum(TASK_COMPLETE) FROM TASKS"), "1:60|1:3\n");
        EXPECT_EQ(onBoth("SELECT BUDGET_AMT FROM BUDGET WHERE BUDGET_NAME = 'Wedding Gown'"), "1:1234\n");
        EXPECT_EQ(said.count("1 value changed in both copies"), 2) << said.toStdString();
        EXPECT_EQ(said.count("gave way to the other copy's later ones in the wedding's details."), 1)
            << said.toStdString();
    }
}

}  // namespace
