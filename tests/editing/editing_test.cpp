// What the editors share: a save that is whole or nothing, the lookup lists
// and the date pickers.

#include "support/fixture.h"

#include "editing/editing.h"
#include "platform/ui/boxes.h"
#include "records/modSynchro.h"

#include <QComboBox>

using testsupport::DbTest;

namespace {

// Adds nothing to DbTest, so db(), count() and the captured messages all come from that fixture.
class Editing : public DbTest {};

TEST_F(Editing, ARefusedStepUndoesTheWholeSaveAndSaysWhy)
{
    // The log count is read first, so the check compares against whatever SYNCHRO rows the fixture
    // starts with rather than assuming zero.
    const qlonglong logBefore = count("SELECT count(*) FROM SYNCHRO");
    // The second statement fails on a missing table, so saveAll must undo the first insert as
    // well: no TASKS row, no new SYNCHRO row and exactly one message that starts with the
    // save-failure text.
    const bool saved = editing::saveAll([&] {
        db().Execute("INSERT INTO TASKS (TASK_NAME) VALUES (?)", {QString("Book the hall")});
        db().Execute("INSERT INTO NO_SUCH_TABLE VALUES (1)");
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(count("SELECT count(*) FROM TASKS"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM SYNCHRO"), logBefore);
    ASSERT_EQ(messages.msgs->shown.size(), 1);
    EXPECT_TRUE(messages.msgs->shown[0].text.startsWith("The changes could not be saved."));
    // A depth of 0 shows the failed save closed its transaction, so the next save starts fresh.
    EXPECT_EQ(db().transactionDepth(), 0);

    // A plain save right after the refused one returns true, so the rollback left the connection
    // usable.
    EXPECT_TRUE(editing::saveAll([&] { db().Execute("INSERT INTO TASKS (TASK_NAME) VALUES ('Cake')"); }));
    EXPECT_EQ(count("SELECT count(*) FROM TASKS"), 1);
    const qint64 key = db().scalar("SELECT TASK_ID FROM TASKS").toLongLong();
    EXPECT_TRUE(editing::recordExists("TASKS", key));
    // Only one task exists, so key + 1 names no row; an unknown table gives false rather than an
    // exception.
    EXPECT_FALSE(editing::recordExists("TASKS", key + 1));
    EXPECT_FALSE(editing::recordExists("NOT_A_TABLE", key));
}

TEST_F(Editing, ListsKeepTheShownTextOnlyWhenAsked)
{
    QComboBox box;
    box.setEditable(true);
    // With keep set to false, the extra entry "No Priority" becomes the shown text.
    editing::fillList(&box, {"High", "Low"}, false, {"No Priority"});
    EXPECT_EQ(box.currentText(), "No Priority");
    box.setEditText("Urgent");  // typed, not in the list
    // With keep set to true, the typed "Urgent" survives the refill even though no item has it;
    // the count of 4 is the three texts plus the extra entry.
    editing::fillList(&box, {"High", "Low", "Medium"}, true, {"No Priority"});
    EXPECT_EQ(box.count(), 4);
    EXPECT_EQ(box.currentText(), "Urgent");
    // The items are now No Priority, High, Low, Medium, so index 2 is "Low", and a refill with
    // keep set to true shows it again.
    box.setCurrentIndex(2);
    editing::fillList(&box, {"High", "Low"}, true, {"No Priority"});
    EXPECT_EQ(box.currentText(), "Low");
    editing::fillList(&box, {"High", "Low"}, false, {"No Priority"});
    EXPECT_EQ(box.currentText(), "No Priority");

    // columnTexts gives a NULL text as an empty QString, and ORDER BY puts NULL first.
    db().Execute("INSERT INTO PRIORITY (PRIORITY_TEXT) VALUES (NULL)");
    const QStringList texts = editing::columnTexts("SELECT PRIORITY_TEXT FROM PRIORITY ORDER BY PRIORITY_TEXT");
    EXPECT_TRUE(texts.contains(QString()));
    // The field is named in lower case, so fieldTexts matches column names regardless of case.
    EXPECT_EQ(editing::fieldTexts("SELECT * FROM PRIORITY ORDER BY PRIORITY_TEXT", "priority_text"),
              texts.mid(1)) << "rows without a text are left out";
}

TEST_F(Editing, PickersSplitAndJoinTheStoredMoment)
{
    ui::DateBox date;
    ui::TimeBox time;
    EXPECT_TRUE(editing::toPickers(QString("2027-06-12 14:30:00"), &date, &time));
    EXPECT_EQ(date.date(), QDate(2027, 6, 12));
    EXPECT_EQ(time.time(), QTime(14, 30));
    // The joined text has the stored form yyyy-MM-dd HH:mm:ss.
    EXPECT_EQ(editing::fromPickers(&date, &time), "2027-06-12 14:30:00");
    // A null value and text that will not parse both give false and leave the pickers as they
    // were, which the next check shows for the date.
    EXPECT_FALSE(editing::toPickers(QVariant(), &date, &time));
    EXPECT_FALSE(editing::toPickers(QString("next week"), &date, &time));
    EXPECT_EQ(date.date(), QDate(2027, 6, 12));
    // The milliseconds are dropped, not rounded: 09:05:59.500 is stored as 09:05:59.
    EXPECT_EQ(editing::fromPickers(QDate(2027, 1, 2), QTime(9, 5, 59, 500)), "2027-01-02 09:05:59");

    // A date picker alone keeps the stored time of day; one that may be
    // empty shows NULL as no date, and stores it back as NULL.
    ui::DateBox due;
    due.setEmptyAllowed(true);
    db().Execute("INSERT INTO EXPENSES (EXPENSE_ID, EXPENSE_DUEDATE) VALUES (5, '2027-06-12 09:15:30')");
    ado::Recordset rs;
    rs.Open("SELECT * FROM EXPENSES", db());
    // With no time picker, only the date is shown.
    EXPECT_TRUE(editing::toPickers(rs.value("EXPENSE_DUEDATE"), &due, nullptr));
    due.setDate(QDate(2027, 7, 1));
    // storeDate replaces only the date part, so the stored 09:15:30 is kept.
    editing::storeDate(rs, "EXPENSE_DUEDATE", &due);
    EXPECT_EQ(editing::storedText(rs.value("EXPENSE_DUEDATE")), "2027-07-01 09:15:30");
    // Unlike the plain pickers above, a picker that may be empty accepts NULL and returns true.
    EXPECT_TRUE(editing::toPickers(QVariant(), &due, nullptr));
    EXPECT_EQ(due.text(), "");
    editing::storeDate(rs, "EXPENSE_DUEDATE", &due);
    EXPECT_TRUE(rs.value("EXPENSE_DUEDATE").isNull());
}

}  // namespace

namespace {

TEST_F(Editing, ATypedTextGoesIntoItsColumnOnlyWhenItConverts)
{
    db().Execute("INSERT INTO EXPENSES (EXPENSE_ID, EXPENSE_TEXT, EXPENSE_AMTPAID, EXPENSE_DUEDATE) "
                 "VALUES (5, 'Cake', 40, '2027-06-12 00:00:00')");
    // Assigned means assignText returns true, Left means it returns false and writes nothing, and
    // Refused means it throws ado::Error.
    enum Outcome { Assigned, Left, Refused };
    // The amount takes "1,250.5" as 1250.5 but refuses "1,5". Blank or spaces-only input leaves
    // 40. "7/4/2027" is read month first as July 4, and "31/12/2027" is refused.
    const struct {
        const char* column;
        const char* typed;
        Outcome outcome;
        const char* stored;
    } cases[] = {
        {"EXPENSE_TEXT", "", Assigned, ""},          {"EXPENSE_TEXT", " 12 ", Assigned, " 12 "},
        {"EXPENSE_AMTPAID", "1,250.5", Assigned, "1250.5"}, {"EXPENSE_AMTPAID", "abc", Refused, "40"},
        {"EXPENSE_AMTPAID", "1,5", Refused, "40"},   {"EXPENSE_AMTPAID", "", Left, "40"},
        {"EXPENSE_AMTPAID", "  ", Left, "40"},
        {"EXPENSE_DUEDATE", "7/4/2027", Assigned, "2027-07-04 00:00:00"},
        {"EXPENSE_DUEDATE", "", Left, "2027-06-12 00:00:00"},
        {"EXPENSE_DUEDATE", "31/12/2027", Refused, "2027-06-12 00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " <" + c.typed + ">");
        ado::Recordset rs;
        // A fresh recordset for each case keeps one case's edits out of the next.
        rs.Open("SELECT * FROM EXPENSES WHERE EXPENSE_ID = 5", db());
        if (c.outcome == Refused) {
            // The save is refused with why, never stored empty or left silently.
            try {
                editing::assignText(rs, c.column, c.typed);
                ADD_FAILURE() << "not refused";
            } catch (const ado::Error& e) {
                // The refusal text begins with the typed value in quotes, for example "abc" is not
                // a ...
                EXPECT_TRUE(e.description().startsWith(QString("\"%1\" is not a").arg(c.typed)))
                    << e.description().toStdString();
            }
        } else {
            EXPECT_EQ(editing::assignText(rs, c.column, c.typed), c.outcome == Assigned);
        }
        // Update runs for refused and left cases too, so the stored value proves that nothing was
        // written.
        rs.Update();
        EXPECT_EQ(editing::storedText(db().scalar(QString("SELECT %1 FROM EXPENSES").arg(c.column))), c.stored);
        // Each case starts again from Cake, 40 and June 12.
        db().Execute("UPDATE EXPENSES SET EXPENSE_TEXT = 'Cake', EXPENSE_AMTPAID = 40, "
                     "EXPENSE_DUEDATE = '2027-06-12 00:00:00'");
    }
    ado::Recordset rs;
    rs.Open("SELECT * FROM EXPENSES", db());
    // An unknown column throws instead of returning false.
    EXPECT_THROW(editing::assignText(rs, "NO_SUCH_COLUMN", "x"), ado::Error);
}

}  // namespace
