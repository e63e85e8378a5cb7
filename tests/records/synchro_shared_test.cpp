// Two partners working on the same wedding between two exchanges, through
// the program's own editors and wizards: each keeps the boxes the other did
// not change, what a wizard makes in both copies is there once, and the
// closing message counts the values both changed.

#include "support/editors.h"
#include "support/twocopies.h"

#include "events/frmWizAddTask.h"
#include "guests/frmGuestDetail.h"
#include "money/frmAutoBudget.h"
#include "records/lookuplists.h"

#include <QCalendarWidget>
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
    // Save Budget pressed in the Budget Wizard of the copy in use.
    void budgetWizard()
    {
        frmAutoBudget& f = frmAutoBudget::instance();
        f.Show(ui::vbModeless);
        ASSERT_TRUE(showActive(f.window()));
        messages.msgs->answers = {ui::vbOK};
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
