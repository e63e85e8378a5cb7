// Dates, times, amounts and list texts typed into the editors by keys, in
// active windows, as a user types them: each is stored exactly as typed, in
// the US, British and German forms alike.

#include "support/editors.h"
#include "support/gui.h"
#include "support/locales.h"
#include "support/mainwindow.h"
#include "support/userinput.h"

#include "app/frmMain.h"
#include "events/frmAddAppt.h"
#include "events/frmEventInfo.h"
#include "events/frmEventTasks.h"
#include "events/frmWizard.h"
#include "guests/frmGuestDetail.h"
#include "guests/frmImportData.h"
#include "guests/frmInvite.h"
#include "guests/frmNewSubguest.h"
#include "money/frmAddExpense.h"
#include "money/frmAutoBudget.h"
#include "money/frmGift.h"
#include "money/frmVendor.h"
#include "platform/grid/gridex.h"
#include "platform/navbar/explorerbar.h"
#include "platform/ui/boxes.h"
#include "platform/ui/dialogs.h"
#include "seating/frmSeating.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

using testsupport::inForms;
using testsupport::Into;
using testsupport::kLocales;

namespace {

// One box of an editor typed into: the page it is on (a tab's caption, or
// none), how the user comes into it, the text ("us|gb|de" where the forms
// differ), and the column and value stored (no column: stored with the next
// row's, as a date and its time).
struct Typed {
    // The tab caption clicked before typing, or null to type on the page already shown.
    const char* page;
    // The box's object name, found with findChild in the shown window.
    const char* box;
    // How the focus reaches the box before the text is typed; testsupport::enter carries it out.
    Into how;
    // One text for every locale, or three forms split by '|' in kLocales order, of which inForms
    // picks the one for this run.
    const char* text;
    // Null for a box that is stored with another row's column, as a date with its time, or that a
    // test checks by key after the loop.
    const char* column;
    // The column's expected text as SQLite returns it, with 'NULL' for a null.
    const char* stored;
};

// The helpers that open an editor, type into its boxes by name, press its buttons and check both
// the newest stored row and the scripted message list.
class TypingBase : public testsupport::ShownMainWindowTest<> {
protected:
    // Runs `body` while the editor is shown and active: a modal one as the
    // scripted modal service shows it, a modeless one at once.
    void whileShown(ui::FormBase& form, bool isModal, const std::function<void()>& opener,
                    const std::function<void(QWidget*)>& body)
    {
        // ASSERT_TRUE leaves only this lambda, so a window that does not become active skips the
        // body while the caller goes on.
        const auto shown = [&] {
            ASSERT_TRUE(testsupport::showActive(form.widget()));
            body(form.widget());
        };
        // A modal Show returns only once the form closes, so the body is registered with the
        // scripted modal service before opener runs and is called from inside it; capturing by
        // reference holds because the call happens before whileShown returns.
        if (isModal)
            modal.modal->once(form.name(), [&](ui::FormBase&) { shown(); });
        opener();
        // A modeless Show returns with the form open, so the body runs after it.
        if (!isModal)
            shown();
    }
    static void type(QWidget* window, const Typed& t)
    {
        // inForms picks this run's form out of a "us|gb|de" text.
        const QString text = inForms(t.text);
        SCOPED_TRACE(std::string(t.box) + " " + text.toStdString());
        // The tab strip is found as the window's first QTabBar child.
        if (t.page)
            testsupport::clickTab(window->findChild<QTabBar*>(), t.page);
        auto* box = window->findChild<QWidget*>(t.box);
        ASSERT_TRUE(box);
        // Every typing here is valid, so any message shown, such as a refusal, fails the check
        // below.
        testsupport::enter(box, t.how, text);
        EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    }
    // The message service is ScriptedMessages in these tests; texts() lists what has been shown so
    // far.
    static QStringList messages() { return static_cast<ui::ScriptedMessages&>(ui::messages()).texts(); }
    // Empties the list so that later checks count only what follows.
    static void clearMessages() { static_cast<ui::ScriptedMessages&>(ui::messages()).shown.clear(); }
    static void click(QWidget* window, const char* button)
    {
        QTest::mouseClick(window->findChild<QPushButton*>(button), Qt::LeftButton);
    }
    // The columns of the newest row of a table.
    void expectStored(const QString& table, const std::vector<Typed>& typed)
    {
        // Rows without a column are skipped. The newest row is the one with the largest key, which
        // is the row the last save of an Add wrote.
        for (const Typed& t : typed)
            if (t.column) {
                // ifnull turns a null into the text 'NULL' so that it compares with the stored
                // field.
                EXPECT_EQ(db().scalar(QString("SELECT ifnull(%1, 'NULL') FROM %2 ORDER BY %3 DESC LIMIT 1")
                                          .arg(t.column, table, db().keyColumn(table)))
                              .toString(),
                          t.stored)
                    << table.toStdString() << "." << t.column;
            }
    }
};

using Typing = testsupport::InLocale<TypingBase>;
// Registers Typing's parameters; GetParam() below is compared with kLocales entries.
NUPTARO_IN_EACH_LOCALE(Typing);

TEST_P(Typing, EveryEditorStoresTheDatesAmountsAndListTextsAsTyped)
{
    // Expense 5 is the one the second editor opens in Edit mode, and its date and amount are
    // checked after the loop.
    db().Execute("INSERT INTO EXPENSES (EXPENSE_ID, EXPENSE_TEXT, EXPENSE_DUEDATE) VALUES (5, 'Cake', '2026-01-09 00:00:00')");
    // A 'High' entry that "Hi" typed into cmbPriority could match; the stored "Hi" shows the
    // typing was kept as typed.
    db().Execute("INSERT INTO PRIORITY (PRIORITY_TEXT) VALUES ('High')");
    // Each entry gives the form, whether it shows modally, how it opens, the table to read, the
    // boxes typed and the button that saves.
    const struct {
        ui::FormBase& form;
        bool modal;
        std::function<void()> opener;
        const char* table;
        std::vector<Typed> typed;
        const char* save;
    } editors[] = {
        {frmAddExpense::instance(), false,
         [] {
             // Add mode: a new row, which expectStored reads as the newest.
             frmAddExpense::instance().curMode = frmAddExpense::Mode::Add;
             frmAddExpense::instance().Show(ui::vbModeless);
         },
         "EXPENSES",
         {{nullptr, "Text1(0)", Into::ClickStart, "Bouquets", "EXPENSE_TEXT", "Bouquets"},
          {nullptr, "Text1(1)", Into::ClickStart, "1,234.5|1,234.5|1.234,5", "EXPENSE_AMTPAID", "1234.5"},
          {nullptr, "Text1(2)", Into::Tab, "0.75|0.75|0,75", "EXPENSE_AMTDUE", "0.75"},
          {nullptr, "dtDate", Into::Tab, "6/5/2027|5/6/2027|5.6.2027", "EXPENSE_DUEDATE", "2027-06-05 00:00:00"},
          {nullptr, "Combo1(1)", Into::ClickEnd, "Rec", "EXPENSE_EVENT", "Rec"},
          {nullptr, "Combo1(2)", Into::Tab, "Bri", "EXPENSE_WHOPAYS", "Bri"}},
         "cmdSave"},
        {frmAddExpense::instance(), false,
         [] {
             frmAddExpense::instance().curMode = frmAddExpense::Mode::Edit;
             // curBudgetID names the expense to edit; its two boxes have no column, so the results
             // are read by key after the loop.
             frmAddExpense::instance().curBudgetID = 5;
             frmAddExpense::instance().Show(ui::vbModeless);
         },
         "EXPENSES",
         {{nullptr, "dtDate", Into::SelectAll, "12/31/2027|31/12/2027|31.12.2027", nullptr, nullptr},
          {nullptr, "Text1(1)", Into::SelectAll, "($1,250.05)|(£1,250.05)|-1.250,05 €", nullptr, nullptr}},
         "cmdSave"},
        {frmWizard::instance(), true, [] { frmWizard::instance().Show(ui::vbModal); }, "OUR_WEDDING",
         {{"Events", "DTPicker1_0", Into::ClickMiddle, "8/14/2027|14/8/2027|14.8.2027", "DATE_CEREMONY",
           "2027-08-14 00:00:00"},
          {"Events", "DTPicker1_6", Into::ClickStart, "08/16/2027|16/08/2027|16.08.2027", "DATE_HONEYMOON",
           "2027-08-16 00:00:00"},
          {"Events", "DTPicker1_1", Into::ClickEnd, "8/14/27|14/8/27|14.8.27", "DATE_RECEPTION", "2027-08-14 00:00:00"},
          {"Events", "DTPicker1_2", Into::ClickEnd, "6/1/30|1/6/30|1.6.30", "DATE_SHOWER", "2030-06-01 00:00:00"}},
         "cmdSave"},
        {frmAddAppt::instance(), true,
         [] {
             // The appointment's starting date and time; the typed start date replaces the date,
             // and the time boxes set only the time, so Appointment_Start reads 2027-08-14
             // 14:30:00.
             frmAddAppt::instance().curApptDate = QDateTime(QDate(2026, 12, 7), QTime(10, 0));
             frmAddAppt::instance().Show(ui::vbModal);
         },
         "APPOINTMENT",
         {{nullptr, "txtTitle", Into::ClickStart, "Cake tasting", "Appointment_Text", "Cake tasting"},
          {nullptr, "dtStartDate", Into::Tab, "8/14/2027|14/8/2027|14.8.2027", nullptr, nullptr},
          {nullptr, "dtStartTime", Into::ClickMiddle, "2:30 PM|2:30 pm|14:30", "Appointment_Start", "2027-08-14 14:30:00"},
          {nullptr, "dtEndTime", Into::SelectAll, "16:15", "Appointment_End", "2027-08-14 16:15:00"},
          {nullptr, "cmbPriority", Into::SelectAll, "Hi", "Appointment_Priority", "Hi"}},
         "cmdSave"},
    };
    // For each editor: open it, type every box, press save, then check that it unloaded and that
    // its newest row holds each stored value.
    for (const auto& e : editors) {
        SCOPED_TRACE(e.form.name().toStdString());
        whileShown(e.form, e.modal, e.opener, [&](QWidget* window) {
            for (const Typed& t : e.typed)
                type(window, t);
            click(window, e.save);
        });
        // A save that shows a message leaves the form loaded, so this also fails on a refused
        // value.
        EXPECT_FALSE(e.form.isLoaded()) << "saved and closed";
        expectStored(e.table, e.typed);
    }
    // The Edit entry stored the typed date and the negative amount: parentheses in US and GB, a
    // minus in German.
    EXPECT_EQ(db().scalar("SELECT EXPENSE_DUEDATE FROM EXPENSES WHERE EXPENSE_ID = 5").toString(),
              "2027-12-31 00:00:00");
    EXPECT_EQ(db().scalar("SELECT EXPENSE_AMTPAID FROM EXPENSES WHERE EXPENSE_ID = 5").toString(), "-1250.05");
}

TEST_P(Typing, APartyAndItsPersonStoreTheirListTextsAsTyped)
{
    // The Travel date box has no column: its date combines with the time box below to make
    // GUEST_TRAVELARRIVETIME.
    const std::vector<Typed> party = {
        {"General", "Text1_0", Into::ClickStart, "Lane Family", "GUEST_PARTYNAME", "Lane Family"},
        {"General", "cmbCategory", Into::ClickEnd, "Family", "GUEST_CATEGORY", "Family"},
        {"General", "cmbTitle", Into::Tab, "Dr", "GUEST_TITLE", "Dr"},
        {"Travel", "DTPicker_4", Into::ClickEnd, "8/14/27|14/8/27|14.8.27", nullptr, nullptr},
        {"Travel", "DTPicker_5", Into::Tab, "2:30 PM|14:30|14:30", "GUEST_TRAVELARRIVETIME", "2027-08-14 14:30:00"},
    };
    const std::vector<Typed> person = {
        {nullptr, "cmbTitles", Into::ClickEnd, "Dr", "SUBGUEST_TITLE", "Dr"},
        {nullptr, "Text1_0", Into::Tab, "Ruth", "SUBGUEST_FNAME", "Ruth"},
    };
    // New mode: the party is inserted when it is stored.
    frmGuestDetail& p = frmGuestDetail::instance();
    p.curMode = frmGuestDetail::Mode::New;
    // The person's editor is opened by the click on cmdAddSubguest, so its own opener does nothing
    // and its body runs after that click.
    whileShown(p, false, [&] { p.Show(ui::vbModeless); }, [&](QWidget* window) {
        for (const Typed& t : party)
            type(window, t);
        // Adding a person stores the party first.
        click(window, "cmdAddSubguest");
        whileShown(frmNewSubguest::instance(), false, [] {}, [&](QWidget* w) {
            for (const Typed& t : person)
                type(w, t);
            click(w, "cmdAdd");
        });
        // Once the person's editor has closed, the party's window must be active again before its
        // own Add is pressed.
        ASSERT_TRUE(testsupport::showActive(window));
        click(window, "cmdAdd");
    });
    EXPECT_FALSE(p.isLoaded());
    // Both the party and the person are checked at their newest rows.
    expectStored("GUEST", party);
    expectStored("SUBGUEST", person);
}

TEST_P(Typing, TheGridsCellsStoreTheTextTypedOrTheEntryItNamesAndRefuseADateInAnotherForm)
{
    // Two entries that start alike, so that a match by letter case has to pick the whole entry,
    // not a completion: "high" gives High, "HIGHEST" gives Highest.
    db().Execute("INSERT INTO PRIORITY (PRIORITY_TEXT) VALUES ('High'), ('Highest')");
    // The only task, so it is row 1 of the grid and each SELECT without WHERE reads it.
    db().Execute("INSERT INTO TASKS (TASK_NAME, TASK_DUEDATE, TASK_PRIORITY, TASK_ASSIGN) VALUES "
                 "('Book the band', '2027-01-01 00:00:00', 'Low', 'Bride')");
    ASSERT_TRUE(testsupport::showActive(m().widget()));
    // Task mode and then all tasks fills GridEX1 with the task list.
    m().ExplorerBarCtlQV1->clickItem("TASKMODE");
    m().ExplorerBarCtlQV1->clickItem("ALLTASKS");
    grid::GridEX* g = m().GridEX1;
    // A text the list does not hold stays as typed; the list's own answer
    // typed in other letter case is that answer. Lines pasted into a cell
    // (through the clipboard) are one line.
    const struct {
        // The column caption, looked up with columnByCaption.
        const char* caption;
        const char* typed;
        const char* column;
        // The column after the edit; for the refused date it is the previous case's value, since
        // the cases run in order on the same row.
        const char* stored;
        const char* shown;  // null: as typed
        // A message is expected, and the cell and column keep their earlier value.
        bool refused;
        // Entered through the clipboard with Ctrl+V instead of by keys.
        bool pasted;
    } cases[] = {
        {"Priority", "Hi", "TASK_PRIORITY", "Hi", nullptr, false, false},
        {"Priority", "high", "TASK_PRIORITY", "High", "High", false, false},
        {"Priority", "HIGHEST", "TASK_PRIORITY", "Highest", "Highest", false, false},
        {"Assignment", "Bri", "TASK_ASSIGN", "Bri", nullptr, false, false},
        {"Event", "Rec", "TASK_EVENT", "Rec", nullptr, false, false},
        {"Task", "Book the band\nand the DJ", "TASK_NAME", "Book the band and the DJ", "Book the band and the DJ", false, true},
        {"Assignment", "Best\r\nMan", "TASK_ASSIGN", "Best Man", "Best Man", false, true},
        {"Due Date", "8/14/2027|14/8/2027|14.8.2027", "TASK_DUEDATE", "2027-08-14 00:00:00",
         "8/14/2027|14/08/2027|14.08.2027", false, false},
        {"Due Date", "6/1/30 2:30 PM|1/6/30 14:30|1.6.30 14:30", "TASK_DUEDATE", "2030-06-01 14:30:00",
         "6/1/2030 2:30 PM|01/06/2030 14:30|01.06.2030 14:30", false, false},
        // Day and month the other way round: refused, naming the form.
        {"Due Date", "31/12/2027|12/31/2027|12.31.2027", "TASK_DUEDATE", "2030-06-01 14:30:00",
         "6/1/2030 2:30 PM|01/06/2030 14:30|01.06.2030 14:30", true, false},
    };
    for (const auto& c : cases) {
        // A text without '|' is the same in every locale, so the check below runs such cases only
        // in the first locale.
        const QString typed = inForms(c.typed);
        // A list's text reads the same in every form.
        if (!QString(c.typed).contains('|') && GetParam() != kLocales[0])
            continue;
        SCOPED_TRACE(typed.toStdString());
        // Only messages shown during this case count below.
        clearMessages();
        // A click on a cell of the chosen row opens its editor.
        testsupport::flushDeletes();
        // (The first click may only choose the row.)
        const auto opened = [g] { return g->tableView()->findChild<QLineEdit*>() != nullptr; };
        bool open = false;
        // At most two clicks, each followed by a wait of up to two double-click intervals, so a
        // second click is never read as a double click.
        for (int tries = 0; tries < 2 && !open; ++tries) {
            testsupport::clickCell(g, 1, g->columnByCaption(c.caption));
            open = QTest::qWaitFor(opened, 2 * QApplication::doubleClickInterval());
        }
        ASSERT_TRUE(open);
        // A list column's editor is a QComboBox; its text must start in view, with the cursor at
        // 0.
        if (auto* list = g->tableView()->findChild<QComboBox*>()) {
            EXPECT_EQ(list->lineEdit()->cursorPosition(), 0) << "its beginning in view";
        }
        // Ctrl+A selects the editor's text, so what is typed or pasted replaces it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        if (c.pasted) {
            // The pasted text keeps its line breaks; the cases expect them stored as one space.
            QGuiApplication::clipboard()->setText(typed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        } else {
            testsupport::keyClicks(QApplication::focusWidget(), typed);
        }
        // Return commits the editor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The cell is written, and a refusal told, once the editor has closed.
        (void)QTest::qWaitFor([&] { return !messages().isEmpty(); }, c.refused ? 2000 : 50);
        EXPECT_EQ(db().scalar(QString("SELECT %1 FROM TASKS").arg(c.column)).toString(), c.stored);
        // With no shown form listed, the cell shows the text as typed.
        EXPECT_EQ(g->text(1, g->columnByCaption(c.caption)), c.shown ? inForms(c.shown) : typed);
        EXPECT_EQ(messages().size(), c.refused ? 1 : 0);
        if (c.refused) {
            // The refusal quotes the typed text and names the locale's date pattern, for example
            // "\"31/12/2027\" is not a date. Please type a date as MM/DD/YYYY" in the US run.
            EXPECT_TRUE(messages().value(0).startsWith(
                QString("\"%1\" is not a date. Please type a date as %2")
                    .arg(typed, inForms("MM/DD/YYYY|DD/MM/YYYY|DD.MM.YYYY"))))
                << messages().join('|').toStdString();
        }
    }
}

TEST_P(Typing, AnAmountThatDoesNotReadIsRefusedAndTheTypingStays)
{
    frmAddExpense& f = frmAddExpense::instance();
    f.curMode = frmAddExpense::Mode::Add;
    whileShown(f, false, [&] { f.Show(ui::vbModeless); }, [&](QWidget* window) {
        // The description is filled, so the amount is the only value that can be refused.
        testsupport::enter(f.Text1[0], Into::ClickStart, "Cake");
        // A separator of another locale, and no number at all.
        for (const char* amount : {"1,5|1,5|1.5", "twelve"}) {
            const QString typed = inForms(amount);
            SCOPED_TRACE(typed.toStdString());
            clearMessages();
            testsupport::enter(f.Text1[1], Into::SelectAll, typed);
            click(window, "cmdSave");
            // The refused save leaves the window open, keeps the typed text, and shows one message
            // naming the box and the locale's number form.
            EXPECT_TRUE(f.isLoaded()) << "the window stays";
            EXPECT_EQ(f.Text1[1]->text(), typed) << "with what was typed";
            EXPECT_EQ(messages(), QStringList{"The changes could not be saved.\n\nAmount Paid / Deposit: \"" + typed
                                              + "\" is not a number. Please type a number such as "
                                              + inForms("1,234.50, with \".\"|1,234.50, with \".\"|1.234,50, with \",\"")
                                              + " before the decimals."});
            // No row is inserted for a refused save.
            EXPECT_EQ(count("SELECT count(*) FROM EXPENSES"), 0) << "nothing stored, not even empty";
        }
        // A well-formed 1.5 then saves and closes the window.
        testsupport::enter(f.Text1[1], Into::SelectAll, inForms("1.5|1.5|1,5"));
        click(window, "cmdSave");
    });
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(db().scalar("SELECT EXPENSE_AMTPAID FROM EXPENSES").toDouble(), 1.5);
}

// Amounts grouped as people type them in more locales, and amounts that
// came back from their box with noise (6,5600000000000005): each is stored
// as typed, and its box shows it again to be saved unchanged.
TEST_F(TypingBase, AmountsTypedInMoreLocalesAreStoredAndReadBackFromTheirBox)
{
    // Each tuple holds the locale, the text typed, the stored column text, and what the box shows
    // when the expense is reopened; fr_FR's "1 500,25 €" stores 1500.25 and shows 1500,25, without
    // grouping or symbol.
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {  // typed, stored, shown
        {"de_CH", "1'500.25", "1500.25", "1500.25"},      {"de_CH", "1’500.25 CHF", "1500.25", "1500.25"},
        {"fr_FR", "1\u00a0500,25 €", "1500.25", "1500,25"}, {"en_IN", "₹1,23,456.78", "123456.78", "123456.78"},
        {"pl_PL", "1\u202f500,25", "1500.25", "1500,25"},   {"de_DE", "6,56", "6.56", "6,56"},
        {"en_US", "4.69", "4.69", "4.69"},
    };
    // A default-built QLocale holds the default locale at the start, which is set back at the end.
    const QLocale us;
    frmAddExpense& f = frmAddExpense::instance();
    for (const auto& [locale, typed, stored, shown] : cases) {
        SCOPED_TRACE(locale);
        // setDefault changes the locale that the boxes read and write from here on.
        QLocale::setDefault(QLocale(locale));
        // Emptied so that each locale's Add writes the only row, which Edit's max(EXPENSE_ID) then
        // finds.
        db().Execute("DELETE FROM EXPENSES");
        // Add types and saves; Edit reopens the same expense, checks the shown text and saves it
        // unchanged, so the stored value must survive the round trip.
        for (const frmAddExpense::Mode mode : {frmAddExpense::Mode::Add, frmAddExpense::Mode::Edit}) {
            f.curMode = mode;
            // In Add mode the key is not used; on an empty table max() is null, which toLongLong
            // reads as 0.
            f.curBudgetID = db().scalar("SELECT max(EXPENSE_ID) FROM EXPENSES").toLongLong();
            whileShown(f, false, [&] { f.Show(ui::vbModeless); }, [&](QWidget* window) {
                if (f.curMode == frmAddExpense::Mode::Add) {
                    testsupport::enter(f.Text1[0], Into::ClickStart, "Cake");
                    testsupport::enter(f.Text1[1], Into::SelectAll, QString::fromUtf8(typed));
                } else {
                    EXPECT_EQ(f.Text1[1]->text(), QString::fromUtf8(shown));
                }
                click(window, "cmdSave");
            });
            // Checked after each save, so the Edit save must leave the value unchanged.
            EXPECT_EQ(db().scalar("SELECT EXPENSE_AMTPAID FROM EXPENSES").toString(), stored);
        }
    }
    QLocale::setDefault(us);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// The editor shows plain numbers with the locale's decimal mark, and the grid shows currency.
TEST_P(Typing, StoredValuesShowInTheUsersFormsInEditorsAndTheGrid)
{
    // A positive amount that groups and a negative one, to check the grid's grouping, symbol and
    // sign.
    db().Execute("INSERT INTO EXPENSES (EXPENSE_ID, EXPENSE_TEXT, EXPENSE_EVENT, EXPENSE_AMTPAID, EXPENSE_AMTDUE, "
                 "EXPENSE_DUEDATE) VALUES (5, 'Cake', 'Reception', 1234.5, -0.25, '2027-08-14 00:00:00')");
    frmAddExpense& f = frmAddExpense::instance();
    f.curMode = frmAddExpense::Mode::Edit;
    f.curBudgetID = 5;
    whileShown(f, false, [&] { f.Show(ui::vbModeless); }, [&](QWidget* window) {
        // No grouping or symbol in the editor, only the locale's decimal mark.
        EXPECT_EQ(f.Text1[1]->text(), inForms("1234.5|1234.5|1234,5"));
        EXPECT_EQ(f.Text1[2]->text(), inForms("-0.25|-0.25|-0,25"));
        EXPECT_EQ(f.dtDate->text(), inForms("8/14/2027|14/08/2027|14.08.2027"));
        // Saved untouched, every value comes back as it was.
        click(window, "cmdSave");
    });
    EXPECT_FALSE(f.isLoaded());
    // Saved unchanged, the three columns joined by spaces read back as they were inserted.
    EXPECT_EQ(db().scalar("SELECT EXPENSE_AMTPAID || ' ' || EXPENSE_AMTDUE || ' ' || EXPENSE_DUEDATE FROM EXPENSES")
                  .toString(),
              "1234.5 -0.25 2027-08-14 00:00:00");
    ASSERT_TRUE(testsupport::showActive(m().widget()));
    // Budget mode, then the expense list.
    m().ExplorerBarCtlQV1->clickItem("BUDGETMODE");
    m().ExplorerBarCtlQV1->clickItem("EXPENSES");
    grid::GridEX* g = m().GridEX1;
    // Skips the rows that are not of the Record kind to reach the first expense.
    int row = 1;
    while (row < g->rowCount() && g->rowKind(row) != grid::RowKind::Record)
        ++row;
    EXPECT_EQ(g->text(row, g->columnByCaption("Amt Paid")), inForms("$1,234.50|£1,234.50|1.234,50\u00a0€"));
    // A negative is shown in parentheses in the US and GB forms and with a minus in the German
    // one.
    EXPECT_EQ(g->text(row, g->columnByCaption("Amt Due")), inForms("($0.25)|(£0.25)|-0,25\u00a0€"));
    EXPECT_EQ(g->text(row, g->columnByCaption("Due Date")), inForms("8/14/2027|14/08/2027|14.08.2027"));
}

TEST_P(Typing, AnEmptyDueDateStaysEmptyAndALongValueShowsItsBeginning)
{
    // Longer than the box, so a box scrolled to its end would hide the beginning.
    const QString vendor = "Bloom Floral Design Studio and Event Rentals of Greater Springfield";
    db().Execute("INSERT INTO EXPENSES (EXPENSE_ID, EXPENSE_TEXT, EXPENSE_VENDOR, EXPENSE_DUEDATE) VALUES "
                 "(5, 'Centrepieces for the reception tables, with candles and greenery', ?, NULL)",
                 {vendor});
    frmAddExpense& f = frmAddExpense::instance();
    f.curMode = frmAddExpense::Mode::Edit;
    f.curBudgetID = 5;
    whileShown(f, false, [&] { f.Show(ui::vbModeless); }, [&](QWidget*) {
        EXPECT_EQ(f.dtDate->text(), "") << "no date is shown for none";
        // Each long text's box must have its cursor at 0, with the cursor's rectangle in the left
        // quarter of the box.
        for (QLineEdit* box : {f.Text1[0], f.Combo1[0]->lineEdit()}) {
            EXPECT_EQ(box->cursorPosition(), 0);
            // ImCursorRectangle is the cursor's place in the box; if the box were scrolled to the
            // end it would lie near the right edge.
            EXPECT_LT(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), box->width() / 4) << "the beginning is in view";
        }
        click(f.widget(), "cmdSave");
    });
    // A null date saved unchanged stays null instead of taking a default date.
    EXPECT_TRUE(db().scalar("SELECT EXPENSE_DUEDATE FROM EXPENSES WHERE EXPENSE_ID = 5").isNull());
}

TEST_F(TypingBase, EmptyMomentsShowNoneAndStayEmptyWhenSavedUnchanged)
{
    db().Execute("INSERT INTO TASKS (TASK_ID, TASK_NAME, TASK_DUEDATE) VALUES (9, 'Book the band', NULL)");
    // The event has a start but no end, so only its end boxes are checked.
    db().Execute("INSERT INTO EVENT (EVENT_ID, EVENT_NAME, EVENT_STARTDATE, EVENT_ENDDATE) VALUES "
                 "(901, 'Ceremony', '2027-08-14 15:00:00', NULL)");
    // A party with none of its four moment columns set.
    db().Execute("INSERT INTO GUEST (GUEST_ID, GUEST_PARTYNAME) VALUES (31, 'Lane Family')");
    const struct {
        ui::FormBase& form;
        bool modal;
        std::function<void()> opener;
        QStringList boxes;
        const char* save;
        // Not a numbered line in itself: the query of the moments' columns returns null in its
        // first column only while they remain unset.
        const char* unset;  // a query of the moments' columns
    } editors[] = {
        {frmEventTasks::instance(), true,
         [] {
             frmEventTasks::instance().curMode = frmEventTasks::Mode::Edit;
             frmEventTasks::instance().curTaskID = 9;
             frmEventTasks::instance().Show(ui::vbModal);
         },
         {"dtDate"}, "cmdSave", "SELECT TASK_DUEDATE FROM TASKS"},
        {frmEventInfo::instance(), false,
         [] {
             frmEventInfo::instance().curMode = frmEventInfo::Mode::Edit;
             frmEventInfo::instance().curEvent = 901;
             frmEventInfo::instance().Show(ui::vbModeless);
         },
         {"dtEndDate", "dtEndTime"}, "cmdSave", "SELECT EVENT_ENDDATE FROM EVENT"},
        {frmGuestDetail::instance(), false,
         [] {
             frmGuestDetail::instance().curMode = frmGuestDetail::Mode::Edit;
             frmGuestDetail::instance().curRec = 31;
             frmGuestDetail::instance().Show(ui::vbModeless);
         },
         {"DTPicker_0", "DTPicker_1", "DTPicker_2", "DTPicker_3", "DTPicker_4", "DTPicker_5", "DTPicker_6", "DTPicker_7"},
         "cmdAdd",
         "SELECT coalesce(GUEST_ACCOMARRIVETIME, GUEST_ACCOMDEPARTTIME, GUEST_TRAVELARRIVETIME, "
         "GUEST_TRAVELDEPARTTIME) FROM GUEST"},
    };
    for (const auto& e : editors) {
        SCOPED_TRACE(e.form.name().toStdString());
        whileShown(e.form, e.modal, e.opener, [&](QWidget* window) {
            for (const QString& name : e.boxes) {
                // The moment boxes are found as ui::MomentBox by name.
                auto* box = window->findChild<ui::MomentBox*>(name);
                ASSERT_TRUE(box) << name.toStdString();
                EXPECT_EQ(box->text(), "") << name.toStdString() << ": shows it holds none";
            }
            click(window, e.save);
        });
        EXPECT_FALSE(e.form.isLoaded());
        // For the guest, coalesce is null only when all four moments are null.
        EXPECT_TRUE(db().scalar(e.unset).isNull());
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(TypingBase, TheWheelOverABoxNobodyChoseChangesNothing)
{
    // Each list box gets an entry the wheel could turn to.
    db().Execute("INSERT INTO PRIORITY (PRIORITY_TEXT) VALUES ('High')");
    db().Execute("INSERT INTO ASSIGNEE (ASSIGNEE_TEXT) VALUES ('Bride')");
    db().Execute("INSERT INTO TASKS (TASK_ID, TASK_NAME, TASK_DUEDATE, TASK_PRIORITY, TASK_ASSIGN, TASK_EVENT) VALUES "
                 "(9, 'Book the band', '2027-01-01 00:00:00', 'No Priority', 'No Assignee', 'No Event')");
    db().Execute("INSERT INTO EVENT (EVENT_ID, EVENT_NAME) VALUES (901, 'Ceremony'), (902, 'Reception')");
    // A table for event 901.
    db().Execute("INSERT INTO TABLES (EVENT_ID, TABLE_NAME) VALUES (901, 'Head')");
    // More amounts on a page than it shows at once, so it scrolls.
    for (int i = 0; i < 4; ++i)
        db().Execute("INSERT INTO STDBUDGET (STDBUDGET_NAME, STDBUDGET_CATEGORY, STDBUDGET_AMT, STDBUDGET_HIGH, "
                     "STDBUDGET_MED, STDBUDGET_LOW) VALUES ('Extra', 'Ceremony', 0, 800, 200, 100)");
    // One text of every value a turned box could change: the task's three list texts, the standard
    // budget total, and the event chosen in seating and in invitations.
    const auto state = [this] {
        return db().scalar("SELECT TASK_PRIORITY || '|' || TASK_ASSIGN || '|' || TASK_EVENT FROM TASKS").toString() + '|'
               + db().scalar("SELECT SUM(STDBUDGET_AMT) FROM STDBUDGET").toString() + '|'
               + QString::number(frmSeating::instance().curEvent) + '|' + QString::number(frmInvite::instance().curEvent);
    };
    // 901 is chosen in both windows, so a turned event box would move curEvent to 902.
    frmSeating::instance().curEvent = 901;
    frmInvite::instance().curEvent = 901;
    const struct {
        ui::FormBase& form;
        bool modal;
        std::function<void()> opener;
        const char* page;  // a tab to click first
        QStringList boxes;
        const char* close;  // none: unloaded
    } windows[] = {
        {frmEventTasks::instance(), true,
         [] {
             frmEventTasks::instance().curMode = frmEventTasks::Mode::Edit;
             frmEventTasks::instance().curTaskID = 9;
             frmEventTasks::instance().Show(ui::vbModal);
         },
         nullptr, {"cmbPriority", "cmbAssignee", "cmbEvent"}, "cmdSave"},
        {frmAutoBudget::instance(), true, [] { frmAutoBudget::instance().Show(ui::vbModal); }, "Ceremony",
         {"Combo1(0)", "Combo1(1)"}, "Command2"},
        {frmSeating::instance(), false, [] { frmSeating::instance().Show(ui::vbModeless); }, nullptr, {"cmbEvents"},
         nullptr},
        {frmInvite::instance(), true, [] { frmInvite::instance().Show(ui::vbModal); }, nullptr, {"cmbEvents"},
         "Command1"},
    };
    // Taken before any window opens; each window must leave it unchanged.
    const QString before = state();
    for (const auto& w : windows) {
        SCOPED_TRACE(w.form.name().toStdString());
        whileShown(w.form, w.modal, w.opener, [&](QWidget* window) {
            if (w.page)
                testsupport::clickTab(window->findChild<QTabBar*>(), w.page);
            for (const QString& name : w.boxes) {
                auto* box = window->findChild<QComboBox*>(name);
                ASSERT_TRUE(box) << name.toStdString();
                const QString shown = box->currentText();
                // Two notches down over a box nobody clicked must leave its text.
                testsupport::wheel(box, box->rect().center(), -1);
                testsupport::wheel(box, box->rect().center(), -1);
                EXPECT_EQ(box->currentText(), shown) << name.toStdString();
            }
            // Where a rowArea scroll area exists, the four extra items make its page taller than
            // its view, so it scrolls instead.
            if (auto* page = window->findChild<QScrollArea*>("rowArea")) {
                EXPECT_GT(page->verticalScrollBar()->value(), 0) << "the page scrolls instead";
            }
            // A window with no close button listed is unloaded directly.
            if (w.close)
                click(window, w.close);
            else
                w.form.Unload();
        });
        EXPECT_FALSE(w.form.isLoaded());
        // After each window closes, nothing in the database or the chosen events has changed.
        EXPECT_EQ(state(), before);
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// In a window whose content scrolls (the budget wizard's rows; the guest
// import and the budget wizard larger than a laptop's screen at 150 %, where
// ctest runs this again) the wheel over a list box just chosen scrolls the
// window and leaves the box; where nothing scrolls, the chosen box turns.
TEST_F(TypingBase, TheWheelOverAChosenListBoxScrollsAWindowThatScrolls)
{
    for (int i = 0; i < 4; ++i)
        db().Execute("INSERT INTO STDBUDGET (STDBUDGET_NAME, STDBUDGET_CATEGORY, STDBUDGET_AMT, STDBUDGET_HIGH, "
                     "STDBUDGET_MED, STDBUDGET_LOW) VALUES ('Extra', 'Ceremony', 0, 1800, 500, 100)");
    // Lasts for the whole test, so the import's file dialog returns the file queued for it.
    ui::ScriptedDialogsGuard dialogs;
    const struct {
        ui::FormBase& form;
        std::function<void(QWidget*)> before;
        const char* box;
    } windows[] = {
        {frmAutoBudget::instance(), [](QWidget* w) { testsupport::clickTab(w->findChild<QTabBar*>(), "Ceremony"); },
         "Combo1(1)"},
        {frmImportData::instance(),
         [&](QWidget* w) {
             // The file dialog returns the test file and the message is answered Yes; then
             // Command1 runs, after which the charset box must be enabled.
             dialogs.dialogs->files << testsupport::sourcePath("tests/data/guests/windows-1252.csv");
             static_cast<ui::ScriptedMessages&>(ui::messages()).answers = {ui::vbYes};
             click(w, "Command1");
         },
         "cmbCharset"},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.form.name().toStdString());
        whileShown(w.form, false, [&] { w.form.Show(ui::vbModeless); }, [&](QWidget* window) {
            w.before(window);
            auto* box = window->findChild<QComboBox*>(w.box);
            ASSERT_TRUE(box && box->isEnabled());
            // Chosen: clicked, and an entry picked from its list by the keys.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 8, box->height() / 2));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // The popup must be closed so the wheel reaches the box and not its list.
            ASSERT_FALSE(box->view()->isVisible());
            const QString chosen = box->currentText();
            // Only scroll areas between the box and the window, and only bars with room to move,
            // with their values before the wheel.
            QList<std::pair<QScrollBar*, int>> bars;  // of what the box stands in, where it scrolls
            for (QWidget* p = box->parentWidget(); p != window; p = p->parentWidget())
                if (auto* area = qobject_cast<QScrollArea*>(p))
                    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
                        if (bar->maximum() > 0)
                            bars << std::pair{bar, bar->value()};
            for (int turn = 0; turn < 2; ++turn)
                testsupport::wheel(box, box->rect().center(), -1);
            // With a bar that can scroll, the box keeps its entry; with none, it turns.
            EXPECT_EQ(box->currentText() == chosen, !bars.isEmpty()) << chosen.toStdString();
            for (const auto& [bar, before] : bars)
                EXPECT_TRUE(bar->orientation() == Qt::Horizontal || bar->value() != before) << "it scrolls instead";
            w.form.Unload();
        });
    }
}

TEST_F(TypingBase, TheWheelTurnsATabStripOnlyOnceChosenAndNoPageLosesItsTyping)
{
    db().Execute("INSERT INTO EVENT (EVENT_ID, EVENT_NAME, EVENT_HASFOOD) VALUES (901, 'Ceremony', 1)");
    frmEventInfo::instance().curMode = frmEventInfo::Mode::Edit;
    frmEventInfo::instance().curEvent = 901;
    frmGuestDetail::instance().curMode = frmGuestDetail::Mode::New;
    frmVendor::instance().curMode = frmVendor::Mode::Add;
    frmGift::instance().giftMode = frmGift::Mode::Add;
    // Each tuple holds the form, whether it shows modally, and a box on its first page to type
    // into.
    const std::tuple<ui::FormBase*, bool, const char*> windows[] = {
        {&frmWizard::instance(), true, "txtName_6"},   {&frmAutoBudget::instance(), true, "Combo1(0)"},
        {&frmEventInfo::instance(), false, "txtName"}, {&frmGuestDetail::instance(), false, "Text1_0"},
        {&frmVendor::instance(), false, "Text1(0)"},   {&frmGift::instance(), false, "Text1(0)"}};
    for (const auto& [form, isModal, name] : windows) {
        SCOPED_TRACE(form->name().toStdString());
        whileShown(*form, isModal, [&] { form->Show(isModal ? ui::vbModal : ui::vbModeless); }, [&](QWidget* window) {
            auto* strip = window->findChild<QTabBar*>();
            auto* box = window->findChild<QWidget*>(name);
            // A click near the box's left edge gives it the focus.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, 8));
            testsupport::keyClicks(QApplication::focusWidget(), "500");
            // boxText reads the typed text whatever kind of box it is.
            const QString typed = editing::boxText(box);
            // Passing over it while the user types elsewhere, the page stays; tabbed into, it turns.
            for (bool chosen : {false, true}) {
                if (chosen)
                    strip->setFocus(Qt::TabFocusReason);
                testsupport::wheel(strip, strip->rect().center(), -1);
                EXPECT_EQ(strip->currentIndex() != 0, chosen);
                testsupport::wheel(strip, strip->rect().center(), 1);
                EXPECT_EQ(strip->currentIndex(), 0);
                // Turning pages and back must keep the typing in the box.
                EXPECT_EQ(editing::boxText(box), typed) << "the typing is kept";
            }
            form->Unload();
        });
    }
}

TEST_F(TypingBase, AnEscapeThatDropsATextTypedInABoxLeavesTheWindowOpen)
{
    frmAddExpense& f = frmAddExpense::instance();
    f.curMode = frmAddExpense::Mode::Add;
    whileShown(f, false, [&] { f.Show(ui::vbModeless); }, [&](QWidget* window) {
        testsupport::enter(f.Text1[0], Into::ClickStart, "Bouquets");
        // The date shown before any typing, which the first Escape must bring back.
        const QDate shown = f.dtDate->date();
        QTest::mouseClick(f.dtDate, Qt::LeftButton, {}, QPoint(4, f.dtDate->height() / 2));
        // Only a part of a date is typed.
        QTest::keyClicks(f.dtDate, "8/1");
        // The first Escape drops only the partial date: the window stays and the text box keeps
        // its typing.
        QTest::keyClick(f.dtDate, Qt::Key_Escape);
        EXPECT_TRUE(f.isLoaded() && window->isVisible());
        EXPECT_EQ(f.dtDate->date(), shown);
        EXPECT_EQ(f.Text1[0]->text(), "Bouquets");
        // The next Escape asks whether to save the changes; No discards them and closes the
        // window.
        static_cast<ui::ScriptedMessages&>(ui::messages()).answers = {ui::vbNo};
        QTest::keyClick(f.dtDate, Qt::Key_Escape);
        EXPECT_FALSE(f.isLoaded()) << "the next Escape closes it, once the typing is given up";
    });
    // Nothing was stored.
    EXPECT_EQ(testsupport::counts("EXPENSES"), "0");
    // The save-changes question was the only message.
    EXPECT_EQ(messages(), QStringList{editing::kSaveChanges});
}

TEST_F(TypingBase, ScreenshotsOfTheDateBoxAndTheOpenLists)
{
    NUPTARO_SCREENSHOTS_OR_SKIP(dir);
    // The screen about a window, with what is open over it.
    const auto shoot = [&](QWidget* window, const QString& name) {
        // Lets the popup paint before the screen is grabbed.
        QCoreApplication::processEvents();
        // grabWindow(0) grabs the whole screen; it is cut to the window's frame plus 150 pixels
        // right and down, so a popup reaching past the frame shows.
        QGuiApplication::primaryScreen()->grabWindow(0).copy(window->frameGeometry().adjusted(0, 0, 150, 150))
            .save(dir + '/' + name + ".png");
        // Escape closes the popup before the window is cancelled.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    };
    frmAddExpense& e = frmAddExpense::instance();
    e.curMode = frmAddExpense::Mode::Add;
    whileShown(e, false, [&] { e.Show(ui::vbModeless); }, [&](QWidget* window) {
        testsupport::enter(e.dtDate, Into::ClickMiddle, "8/14/2027");
        // The tool button inside the date box opens its calendar.
        QTest::mouseClick(e.dtDate->findChild<QToolButton*>(), Qt::LeftButton);
        shoot(window, "datebox");
        click(window, "cmdCancel");
    });
    frmGuestDetail& p = frmGuestDetail::instance();
    p.curMode = frmGuestDetail::Mode::New;
    whileShown(p, false, [&] { p.Show(ui::vbModeless); }, [&](QWidget* window) {
        // Alt+Down opens the combo box's list.
        QTest::keyClick(p.cmbCategory, Qt::Key_Down, Qt::AltModifier);
        shoot(window, "list_category");
        click(window, "cmdCancel");
    });
    // The RSVP choices in the RSVP view's cell.
    db().Execute("INSERT INTO EVENT (EVENT_ID, EVENT_NAME) VALUES (901, 'Reception')");
    db().Execute("INSERT INTO GUEST (GUEST_ID, GUEST_PARTYNAME) VALUES (31, 'Lane Family')");
    db().Execute("INSERT INTO SUBGUEST (SUBGUEST_ID, GUEST_ID, SUBGUEST_FNAME, SUBGUEST_LNAME) VALUES (41, 31, 'Ruth', 'Lane')");
    db().Execute("INSERT INTO INVITE (EVENT_ID, SUBGUEST_ID, INVITE_RSVP_TEXT) VALUES (901, 41, 'Awaiting Reply')");
    ASSERT_TRUE(testsupport::showActive(m().widget()));
    m().ExplorerBarCtlQV1->clickItem("RSVPMODE");
    // Row 2 of the RSVP view; F2 opens the cell's editor, and Alt+Down opens its list.
    testsupport::clickCell(m().GridEX1, 2, m().GridEX1->columnByCaption("RSVP Status"));
    QTest::keyClick(m().GridEX1->tableView(), Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    shoot(m().widget(), "list_rsvp");
}

}  // namespace

// The wheel over a list box being typed in keeps the typing (as over a
// grid's cell); over one showing its entry it turns to the next.
TEST_F(TypingBase, TheWheelOverAListBoxBeingTypedInKeepsTheTyping)
{
    // Two entries, so the wheel has a next entry to turn to.
    db().Execute("INSERT INTO ASSIGNEE (ASSIGNEE_TEXT) VALUES ('Bride'), ('Groom')");
    frmAddExpense& f = frmAddExpense::instance();
    f.curMode = frmAddExpense::Mode::Add;
    whileShown(f, false, [&] { f.Show(ui::vbModeless); }, [&](QWidget* window) {
        auto* box = window->findChild<QComboBox*>("Combo1(2)");
        ASSERT_TRUE(box && box->count() > 1);
        // Clicking the editable line and typing makes the box one being typed in.
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        testsupport::keyClicks(box->lineEdit(), "Aunt May");
        // While typing, the wheel leaves the typed text.
        testsupport::wheel(box, box->rect().center(), -1);
        EXPECT_EQ(box->currentText(), "Aunt May");
        // Once an entry is shown, one notch down turns to the next.
        box->setCurrentIndex(0);
        testsupport::wheel(box, box->rect().center(), -1);
        EXPECT_EQ(box->currentIndex(), 1);
        f.Unload();
    });
}
