// The budget wizard: a page per category, an amount stored each time its box
// is left, the total of every category, and "Save Budget" merging the
// standard list into the budget.

#include "money_fixture.h"
#include "support/locales.h"
#include "support/twocopies.h"
#include "support/userinput.h"

#include "money/frmAutoBudget.h"
#include "platform/ui/regional.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include <limits>

namespace {

// Fixture for the budget wizard. Its helpers open the wizard's single instance, reach a category
// page with the keyboard, type amounts and leave their boxes, read one stored standard amount, and
// rebuild the standard items of a category.
class BudgetWizard : public moneytest::MoneyTest {
protected:
    // Returns the same instance on every call. That is why a test that unloads the form and calls
    // open() again can go on using its earlier reference.
    frmAutoBudget& open()
    {
        frmAutoBudget& f = frmAutoBudget::instance();
        f.Show(ui::vbModeless);
        EXPECT_TRUE(activate(f.window()));
        return f;
    }
    // The tab of a category, chosen with the arrow keys on the tab strip.
    void showCategory(frmAutoBudget& f, const QString& category)
    {
        // The tab strip needs focus so that the arrow keys reach it. Each key moves toward the
        // category's position in kCategories, so this relies on the tabs being in that order.
        f.TabStrip1->setFocus();
        // The guard stops after 20 presses. For a name missing from kCategories, indexOf gives -1,
        // so only Left is pressed, and the loop ends on the guard rather than running forever.
        for (int guard = 0; guard < 20 && f.TabStrip1->tabText(f.TabStrip1->currentIndex()) != category; ++guard)
            QTest::keyClick(
                f.TabStrip1, f.TabStrip1->currentIndex() < indexOf(category) ? Qt::Key_Right : Qt::Key_Left);
        // Checks that the form's own current category followed the tab, not just the strip's text.
        ASSERT_EQ(f.CurrentCategory, category);
    }
    // Linear search of kCategories by name. Returns -1 when the name is not there.
    static int indexOf(const QString& category)
    {
        for (int i = 0; i < int(frmAutoBudget::kCategories.size()); ++i)
            if (category == frmAutoBudget::kCategories[i].first)
                return i;
        return -1;
    }
    // Types an amount into the box of a row and leaves it with Tab.
    void enter(frmAutoBudget& f, int row, const QString& text)
    {
        // Typing alone stores nothing. The Tab that follows leaves the box, and leaving the box is
        // what stores the amount.
        type(f.Combo1[row], text);
        QTest::keyClick(f.Combo1[row], Qt::Key_Tab);
    }
    QVariant amount(qint64 id) { return cell("SELECT STDBUDGET_AMT FROM STDBUDGET WHERE STDBUDGET_ID = ?", {id}); }
    // Replaces a category's standard items with n rows named "<category> item k", each with amount
    // 0 and suggestions 300, 200 and 100. With n = 0 the category is left empty.
    void items(const QString& category, int n)
    {
        db().Execute("DELETE FROM STDBUDGET WHERE STDBUDGET_CATEGORY = ?", {category});
        for (int i = 0; i < n; ++i)
            db().Execute("INSERT INTO STDBUDGET (STDBUDGET_NAME, STDBUDGET_CATEGORY, STDBUDGET_EVENT, "
                         "STDBUDGET_WHOPAYS, STDBUDGET_AMT, STDBUDGET_HIGH, STDBUDGET_MED, STDBUDGET_LOW) "
                         "VALUES (?, ?, 'Reception', 'Bride', 0, 300, 200, 100)",
                         {QString("%1 item %2").arg(category).arg(i + 1), category});
    }
    using MoneyTest::items;
};

// Eight is the number of rows that fit without scrolling. Rings is visited again last, so the page
// shrinks from 12 rows to 5 and the extra rows must be hidden again.
TEST_F(BudgetWizard, EachCategoryShowsARowPerItemAndHidesTheRest)
{
    items("Travel", 0);
    items("Rings", 5);
    items("Fees", 8);
    items("Gifts", 12);
    frmAutoBudget& f = open();
    // There are 14 categories, one tab for each.
    ASSERT_EQ(f.TabStrip1->count(), 14);
    EXPECT_EQ(f.CurrentCategory, "Attire") << "the first tab when it opens";
    const struct {
        const char* category;
        int rows;
    } cases[] = {{"Rings", 5}, {"Fees", 8}, {"Travel", 0}, {"Gifts", 12}, {"Rings", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        showCategory(f, c.category);
        EXPECT_EQ(f.fraAutoBudget->title(), c.category);
        EXPECT_EQ(f.rowsShown(), c.rows);
        // The row boxes are a pool of at least eight that is reused across pages. The loop below
        // checks that every box past the category's count is hidden.
        ASSERT_GE(f.Combo1.size(), std::max(c.rows, 8));
        for (int i = 0; i < f.Combo1.size(); ++i) {
            EXPECT_EQ(f.Combo1[i]->isVisible(), i < c.rows) << i;
            EXPECT_EQ(f.lblName[i]->isVisible(), i < c.rows) << i;
        }
        if (c.rows > 0) {
            EXPECT_EQ(f.lblName[c.rows - 1]->text(), QString("%1 item %2").arg(c.category).arg(c.rows));
            EXPECT_EQ(f.lblHigh[0]->text(), "300");
            EXPECT_EQ(f.lblLow[0]->text(), "100");
            // The suggestions are high, middle and low, in that order. The box shows the stored 0,
            // not a suggestion.
            EXPECT_EQ(items(f.Combo1[0]), QStringList({"300", "200", "100"}));
            EXPECT_EQ(f.Combo1[0]->currentText(), "0");
        }
        // The scroll bar has a range exactly when there are more than 8 rows: 12 for Gifts, not 5
        // or 8.
        EXPECT_EQ(f.rowArea->verticalScrollBar()->maximum() > 0, c.rows > 8) << "only a long category scrolls";
    }
}

// Amounts typed in the US, British and German forms.
using BudgetWizardInForms = testsupport::InLocale<BudgetWizard>;
// Instantiates the parameterized tests below once for each locale of InLocale.
NUPTARO_IN_EACH_LOCALE(BudgetWizardInForms);

TEST_P(BudgetWizardInForms, AnAmountIsStoredWhenItsBoxIsLeftAndATextThatIsNoNumberIsRefused)
{
    using testsupport::inForms;
    db().Execute("UPDATE STDBUDGET SET STDBUDGET_AMT = 0");
    db().Execute("UPDATE STDBUDGET SET STDBUDGET_AMT = 2000 WHERE STDBUDGET_CATEGORY = 'Music'");
    // The total is written as "<2*music>,000.xx". The bound keeps 2*music + 2 under 1000, so the
    // thousands part stays one group. For example, 5 Music items give 10,000 and later 12,000.25.
    const qlonglong music = count("SELECT count(*) FROM STDBUDGET WHERE STDBUDGET_CATEGORY = 'Music'");
    ASSERT_GT(music, 0);
    ASSERT_LT(music, 400);
    frmAutoBudget& f = open();
    // inForms picks the US, British or German part of a "us|gb|de" text. The German form puts a
    // non-breaking space before €.
    const QString total = inForms("$%1,000.%2|£%1,000.%2|%1.000,%2\u00a0€");
    // Only Music has amounts, and its page is not the one shown, so the total must sum pages that
    // have not been visited.
    EXPECT_EQ(f.lblTotal->text(), total.arg(2 * music).arg("00")) << "the total covers every category";
    // The id of the first row of the Attire page, the page shown when the wizard opens.
    const qint64 first = f.RowIDs[0];
    const struct {
        const char* typed;  // "us|gb|de" where the forms differ
        double stored;      // after leaving the box
        const char* shown;
        int message;  // 1: no number, 2: beyond what an amount holds
    } cases[] = {
        {"1,500|1,500|1.500", 1500.0, "1500", 0},
        {"abc", 1500.0, "1500", 1},
        {"", 1500.0, "1500", 1},
        {"123456.78|123456.78|123456,78", 123456.78, "123456.78|123456.78|123456,78", 0},
        {"$2,000.25|£2,000.25|2.000,25 €", 2000.25, "2000.25|2000.25|2000,25", 0},
        {"12abc", 2000.25, "2000.25|2000.25|2000,25", 1},
        {"5000000000000000", 2000.25, "2000.25|2000.25|2000,25", 2},
        // The decimal separator of another locale is no number.
        {"1,5|1,5|1.5", 2000.25, "2000.25|2000.25|2000,25", 1},
        {"1.5|1.5|1,5", 1.5, "1.5|1.5|1,5", 0},
        {"2000.25|2000.25|2000,25", 2000.25, "2000.25|2000.25|2000,25", 0},
    };
    // The over-range message names the row and the largest amount, formatted by
    // regional::amountText.
    const QString tooLarge = f.lblName[0]->text() + ": 5000000000000000 is more than can be kept here. Please type "
                             + "an amount of at most " + regional::amountText(std::numeric_limits<qint64>::max()) + ".";
    for (const auto& c : cases) {
        SCOPED_TRACE(inForms(c.typed).toStdString());
        // Clears the messages so each case sees only its own.
        messages.msgs->shown.clear();
        enter(f, 0, inForms(c.typed));
        // A refused text leaves the last accepted amount stored, and the box reverts to show it.
        // For example, "12abc" keeps 2000.25.
        EXPECT_EQ(amount(first).toDouble(), c.stored);
        EXPECT_EQ(f.Combo1[0]->currentText(), inForms(c.shown)) << "the page shows what is stored";
        EXPECT_EQ(messages.msgs->texts(), c.message == 1   ? QStringList{"Please enter a number in the amount location"}
                                          : c.message == 2 ? QStringList{tooLarge}
                                                           : QStringList());
    }
    // The first Attire row went from 0 to 2000.25, so the total gains 2 thousands and 25 cents.
    // With 5 Music items that gives 12,000.25.
    EXPECT_EQ(f.lblTotal->text(), total.arg(2 * music + 2).arg("25"));
    // Picking a suggestion from the list, then leaving the box.
    f.Combo1[1]->setFocus();
    // Index 2 is the low suggestion. Only leaving the box stores it.
    f.Combo1[1]->setCurrentIndex(2);
    QTest::keyClick(f.Combo1[1], Qt::Key_Tab);
    EXPECT_EQ(amount(f.RowIDs[1]).toString(), f.lblLow[1]->text());
    // A click on Cancel leaves the box first: the amount typed is kept.
    type(f.Combo1[2], "75");
    // Typing without Tab and then clicking Cancel still stores 75, because the click takes focus
    // away from the box. Row 2 of Attire is 'Veil and Headpiece'.
    click(f.Command2);
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(cell("SELECT STDBUDGET_AMT FROM STDBUDGET WHERE STDBUDGET_NAME = 'Veil and Headpiece'").toDouble(), 75.0);
    // Changes to the standard list go to neither SYNCHRO nor BUDGET, and Cancel does not merge.
    EXPECT_EQ(count("SELECT count(*) FROM SYNCHRO"), 0) << "the standard list is never logged";
    EXPECT_EQ(count("SELECT count(*) FROM BUDGET"), 0);
}

TEST_F(BudgetWizard, ANegativeTotalShowsInParentheses)
{
    db().Execute("UPDATE STDBUDGET SET STDBUDGET_AMT = 0");
    frmAutoBudget& f = open();
    EXPECT_EQ(f.lblTotal->text(), "$0.00");
    enter(f, 0, "-50");
    // -50 plus 0 everywhere else gives a negative total, written in parentheses.
    EXPECT_EQ(f.lblTotal->text(), "($50.00)");
    enter(f, 1, "12345.5");
    // 12345.5 - 50 = 12295.5.
    EXPECT_EQ(f.lblTotal->text(), "$12,295.50");
    // With no standard items at all, reopening shows a zero total and no rows.
    db().Execute("DELETE FROM STDBUDGET");
    f.Unload();
    open();
    EXPECT_EQ(f.lblTotal->text(), "$0.00") << "no standard items at all";
    EXPECT_EQ(f.rowsShown(), 0);
}

TEST_F(BudgetWizard, LargeAndSmallAmountsShowPlainAndTheTotalIsExactOrOverflow)
{
    // Travel gets exactly two rows, the two boxes used by each case.
    items("Travel", 2);
    db().Execute("UPDATE STDBUDGET SET STDBUDGET_AMT = 0");
    frmAutoBudget& f = open();
    showCategory(f, "Travel");
    // Each amount is accepted and shown as typed, without grouping. Only their sum can give
    // "Overflow" in the total.
    const struct {
        const char* first;
        const char* second;
        const char* total;
    } cases[] = {
        {"300000", "100000", "$400,000.00"},
        {"0.0001", "0", "$0.0001"},
        {"500000000000000.25", "400000000000000.25", "$900,000,000,000,000.50"},
        {"922337203685477.5", "-0.5", "$922,337,203,685,477.00"},
        {"922337203685477.5", "0.5", "Overflow"},
        {"900000000000000", "900000000000000", "Overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        messages.msgs->shown.clear();
        enter(f, 0, c.first);
        enter(f, 1, c.second);
        EXPECT_EQ(f.Combo1[0]->currentText(), c.first);
        EXPECT_EQ(f.Combo1[1]->currentText(), c.second);
        EXPECT_EQ(f.lblTotal->text(), c.total);
        // Leaving a box as shown keeps its amount and asks nothing.
        f.Combo1[0]->setFocus();
        QTest::keyClick(f.Combo1[0], Qt::Key_Tab);
        EXPECT_EQ(f.Combo1[0]->currentText(), c.first);
        EXPECT_EQ(messages.msgs->texts(), QStringList());
    }
}

TEST_F(BudgetWizard, SaveBudgetMergesTheStandardListIntoTheBudget)
{
    // Traces the writes to BUDGET as "insert", "update", "log n" and "refresh <grid>" entries.
    watch("BUDGET");
    const qlonglong n = count("SELECT count(*) FROM STDBUDGET");
    // Gives every standard item a distinct amount, so a copied row can be matched to its item.
    db().Execute("UPDATE STDBUDGET SET STDBUDGET_AMT = 100 * STDBUDGET_ID");
    // A link of 0 does not count as a wizard row. The unlinked row's NULL link also fails "<> 0"
    // in SQL, so neither row counts in wizardRows.
    const qint64 byHand = insert("INSERT INTO BUDGET (BUDGET_NAME, BUDGET_AMT, BUDGET_STDBUDGETID) "
                                 "VALUES ('Favours', 80, 0)");
    const qint64 unlinked = insert("INSERT INTO BUDGET (BUDGET_NAME, BUDGET_AMT) VALUES ('Tips', 40)");
    // Empties the trace, so the checks after the first save see only its entries.
    traced();
    auto wizardRows = [&] { return count("SELECT count(*) FROM BUDGET WHERE BUDGET_STDBUDGETID <> 0"); };
    // Counts the BUDGET rows that copy every field of standard item id. A result of 1 means
    // exactly one faithful copy.
    auto same = [&](qint64 id) {
        return count("SELECT count(*) FROM BUDGET b JOIN STDBUDGET s ON s.STDBUDGET_ID = b.BUDGET_STDBUDGETID "
                     "WHERE s.STDBUDGET_ID = ? AND b.BUDGET_NAME = s.STDBUDGET_NAME AND "
                     "b.BUDGET_CATEGORY = s.STDBUDGET_CATEGORY AND b.BUDGET_EVENT = s.STDBUDGET_EVENT AND "
                     "b.BUDGET_AMT = s.STDBUDGET_AMT AND b.BUDGET_WHOPAYS = s.STDBUDGET_WHOPAYS",
                     {id});
    };

    // First save: a row per standard item written, then each logged as added.
    frmAutoBudget& f = open();
    enter(f, 0, "123456.78");
    click(f.cmdSave);
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(wizardRows(), n);
    // Action 1 is the "added" log row. There is one for each standard item.
    EXPECT_EQ(count("SELECT count(*) FROM SYNCHRO WHERE SYNCHRO_TABLE = 'BUDGET' AND SYNCHRO_ACTION = 1"), n);
    QStringList expected;
    // Every insert comes before every log row, and one refresh ends the save.
    for (int i = 0; i < n; ++i)
        expected << "insert";
    for (int i = 0; i < n; ++i)
        expected << "log 1";
    expected << "refresh BudgetRS";
    EXPECT_EQ(traced(), expected);
    // The first Attire row is standard item 1, so its typed amount reached the linked budget row.
    EXPECT_EQ(cell("SELECT BUDGET_AMT FROM BUDGET WHERE BUDGET_STDBUDGETID = 1").toDouble(), 123456.78);
    EXPECT_EQ(same(2), 1);

    // Later saves write only the amounts changed in the wizard: a row edited
    // or deleted in the budget stays so.
    const qint64 edited = cell("SELECT BUDGET_ID FROM BUDGET WHERE BUDGET_STDBUDGETID = 4").toLongLong();
    // Removes the copy of item 3 and edits the copy of item 4 by hand. The next save must recreate
    // neither.
    db().Execute("DELETE FROM BUDGET WHERE BUDGET_STDBUDGETID = 3");
    db().Execute("UPDATE BUDGET SET BUDGET_NAME = 'Mine now', BUDGET_AMT = 1 WHERE BUDGET_ID = ?", {edited});
    traced();
    open();
    enter(f, 1, "777");
    click(f.cmdSave);
    // Only row 1's amount changed in the wizard, so there is one update, no insert and no log row.
    EXPECT_EQ(traced(), QStringList({"update", "refresh BudgetRS"}));
    EXPECT_EQ(wizardRows(), n - 1);
    EXPECT_EQ(row("SELECT BUDGET_NAME, BUDGET_AMT FROM BUDGET WHERE BUDGET_ID = ?", {edited}), "Mine now|1");

    // Rows made by hand are neither changed nor logged.
    EXPECT_EQ(cell("SELECT BUDGET_NAME FROM BUDGET WHERE BUDGET_ID = ?", {byHand}).toString(), "Favours");
    EXPECT_EQ(cell("SELECT BUDGET_AMT FROM BUDGET WHERE BUDGET_ID = ?", {byHand}).toDouble(), 80.0);
    EXPECT_EQ(cell("SELECT BUDGET_NAME FROM BUDGET WHERE BUDGET_ID = ?", {unlinked}).toString(), "Tips");
    // Neither hand-made row got a log row of action 2.
    EXPECT_EQ(logRows("BUDGET", byHand, 2) + logRows("BUDGET", unlinked, 2), 0);
    // The n - 1 wizard rows plus the two hand-made rows.
    EXPECT_EQ(count("SELECT count(*) FROM BUDGET"), n + 1);
}

TEST_F(BudgetWizard, ARefusedMergeWritesNothingAndStaysOpen)
{
    items("Travel", 3);
    // Makes writes to BUDGET fail.
    refuse("BUDGET");
    frmAutoBudget& f = open();
    click(f.cmdSave);
    EXPECT_TRUE(f.isLoaded());
    ASSERT_EQ(messages.msgs->shown.size(), 1);
    EXPECT_TRUE(messages.msgs->shown[0].text.startsWith("The changes could not be saved."));
    // Neither BUDGET nor SYNCHRO keeps any row, although Travel alone has three items to merge.
    EXPECT_EQ(testsupport::counts("BUDGET SYNCHRO"), "0 0");
}

TEST_F(BudgetWizard, ClosingShowsTheBudgetViewOrRefreshesIt)
{
    const struct {
        const char* shown;
        QStringList calls;
    } cases[] = {{"Budget", {"refresh BudgetRS"}},
                 {"Vendors", {"ShowBudget", "ShowGridPanel"}},
                 {"Today", {"ShowBudget", "ShowGridPanel"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // The view the main window shows. Only the Budget view is refreshed in place; any other
        // view is switched to the budget grid.
        dataMode = c.shown;
        for (bool save : {false, true}) {
            frmAutoBudget& f = open();
            traced();
            click(save ? f.cmdSave : f.Command2);
            // The filter drops the insert and log entries of a save, so Save and Cancel are
            // compared on the same calls.
            EXPECT_EQ(traced().filter(QRegularExpression("^(refresh|Show)")), c.calls);
        }
    }
}

// The budget saved in one copy and received by the other: there the wizard
// starts from it and saves only what was changed there.
class BudgetWizardCopies : public testsupport::TwoCopiesTest {
protected:
    // Types over the first amounts of the Attire page ("" leaves one) and saves.
    void save(const QStringList& typed)
    {
        frmAutoBudget& f = frmAutoBudget::instance();
        // Reset on the instance before each showing.
        f.budgetAmt = 0;
        f.Show(ui::vbModeless);
        ASSERT_TRUE(testsupport::showActive(f.window()));
        // What the first three Attire boxes showed when opened, before any typing.
        shown = QStringList({f.Combo1[0]->currentText(), f.Combo1[1]->currentText(), f.Combo1[2]->currentText()});
        for (int i = 0; i < typed.size(); ++i)
            if (!typed[i].isEmpty()) {
                // Replaces the box's text. Tab then leaves the box, so the amount is stored.
                testsupport::retype(f.Combo1[i], typed[i]);
                QTest::keyClick(f.Combo1[i], Qt::Key_Tab);
            }
        QTest::mouseClick(f.cmdSave, Qt::LeftButton);
    }
    QStringList shown;
};

TEST_F(BudgetWizardCopies, SaveBudgetInTheCopyThatReceivedTheBudgetKeepsItsAmounts)
{
    // The first copy saves three amounts. The other copy receives them, then its own save shows
    // them and changes only the second.
    save({"1500", "250", "80"});
    merge(B, replicaOf(A, "a.qvd"));
    save({"", "300"});
    EXPECT_EQ(shown, QStringList({"1500", "250", "80"}));
    merge(A, replicaOf(B, "b.qvd"));
    // After receiving back, the first copy keeps its own 1500 and 80 and takes 300. The merge did
    // not overwrite them with unchanged values.
    EXPECT_EQ(db().scalar("SELECT group_concat(BUDGET_AMT, ' ') FROM (SELECT BUDGET_AMT FROM BUDGET WHERE "
                          "BUDGET_STDBUDGETID < 4 ORDER BY BUDGET_STDBUDGETID)")
                  .toString(),
              "1500 300 80");
}

}  // namespace
