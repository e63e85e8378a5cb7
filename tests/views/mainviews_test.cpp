// The view procedures of the main window on a database with rows in every
// table: what each view shows, the task filter on the three panels, the
// event chooser, and the refresh after an editor changed rows.

#include "support/datamode.h"
#include "support/fixture.h"
#include "support/modelcheck.h"
#include "views/viewdata.h"
#include "views/viewtable.h"

#include "app/frmMain.h"
#include "editing/notices.h"
#include "platform/grid/gridex.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include <functional>

namespace {

// Returns the one main window that every test here drives; SetUp loads it only when it is not yet
// loaded, so the loaded window and its current modes carry over from one test to the next.
frmMain& f() { return frmMain::instance(); }

// Each test starts on a database seeded in every table, with the data-grid panel shown and a model
// check attached to each of the four grids' models.
class MainViewsTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Seeding runs after the base fixture's SetUp, so the rows go into the database that the
        // base fixture has prepared.
        viewdata::seedEveryTable();
        if (!f().isLoaded())
            f().Load();
        // The panel is shown before the grids are gathered, so every test starts on the data grid,
        // whatever panel the previous test left.
        f().ShowPanel(f().frameDataGrid);
        // Only slots 2 to 4 are filled, so each slot's index matches its grid's number; slots 0
        // and 1 stay null.
        lists[2] = f().GridEX2;
        lists[3] = f().GridEX3;
        lists[4] = f().GridEX4;
        // One ModelCheck is made for each of the four grids, the main grid included, and each is
        // kept until TearDown.
        for (grid::GridEX* g : {f().GridEX1, lists[2], lists[3], lists[4]})
            checks.push_back(std::make_unique<testsupport::ModelCheck>(g->model()));
    }
    void TearDown() override
    {
        // The checks are dropped before the base fixture's teardown runs, while the grids they
        // were built on still stand.
        checks.clear();
        DbTest::TearDown();
    }
    // Five slots so that index n holds GridEXn; this array is handed to checkGrid with the
    // expected view.
    grid::GridEX* lists[5] = {};
    std::vector<std::unique_ptr<testsupport::ModelCheck>> checks;

    // Reads column 0 of each row as an integer key, in recordset order; a null recordset yields an
    // empty list, because rs is tested in the loop condition before RecordCount is read.
    static QList<qlonglong> keys(const ado::RecordsetPtr& rs)
    {
        QList<qlonglong> out;
        for (int r = 0; rs && r < rs->RecordCount(); ++r)
            out << rs->cell(r, 0).toLongLong();
        return out;
    }
    // Gives the object name of the first checked of the four task options, or an empty string when
    // none is checked.
    static QString checkedOption()
    {
        for (QRadioButton* o : {f().optAllTasks, f().optDueTasks, f().optCompleteTasks, f().optIncompleteTasks})
            if (o->isChecked())
                return o->objectName();
        return {};
    }
};

}  // namespace

TEST_F(MainViewsTest, EveryViewAsTheUserSeesIt)
{
    // The keys must match the keys of viewtable::expected(); a missing key fails the assertion
    // below instead of calling an empty function.
    const QMap<QString, std::function<void()>> procedures = {
        {"AllTasks", [] { f().ShowTasks(views::TaskFilter::All, ado::convert::now()); }},
        {"Events", [] { f().ShowEvents(); }},
        {"RSVP", [] { f().ShowRSVP(); }},
        {"Guests", [] { f().ShowPeople(); }},
        {"Addresses", [] { f().ShowAddresses(); }},
        {"Vendors", [] { f().ShowVendors(); }},
        {"Quotes", [] { f().ShowQuotes(); }},
        {"Expenses", [] { f().ShowExpenses(); }},
        {"Budget", [] { f().ShowBudget(); }},
        {"Attire", [] { f().ShowAttire(); }},
        {"Gifts", [] { f().ShowGifts(); }},
        {"Registry", [] { f().ShowRegistry(); }},
        {"FemaleMeasurement", [] { f().ShowMeasurementsFemale(); }},
        {"MaleMeasurement", [] { f().ShowMeasurementsMale(); }},
    };
    // The views run one after another on the same window, so each view starts from the main mode
    // and grid settings that the previous view left.
    for (const viewtable::Expected& e : viewtable::expected()) {
        SCOPED_TRACE(e.key.toStdString());
        // The main mode is captured before the view runs, because an expected entry with no main
        // mode means the view must leave it unchanged.
        const QString mainBefore = testsupport::mainModeName(f().curMainMode);
        ASSERT_TRUE(procedures.contains(e.key));
        procedures[e.key]();
        EXPECT_EQ(views::dataModeName(f().curDataMode), e.key);
        EXPECT_EQ(testsupport::mainModeName(f().curMainMode), e.mainMode.isEmpty() ? mainBefore : e.mainMode);
        EXPECT_EQ(f().lblMode->text(), e.title);
        // A picture number of 0 means this view's picture is not checked.
        if (e.picture) {
            EXPECT_EQ(f().picMode->property("pictureNumber").toInt(), e.picture);
            EXPECT_FALSE(f().picMode->pixmap().isNull());
        }
        viewtable::checkGrid(e, *f().GridEX1, lists);
    }
    // Running every view must not put up a single message.
    EXPECT_TRUE(messages.msgs->shown.isEmpty());
}

TEST_F(MainViewsTest, TaskFilterOnTheThreePanels)
{
    viewdata::seedTaskMatrix();
    // Were a filter option chosen from code to run the view again, it would
    // do so with this day, which lists no task at all.
    f().curDate = ado::convert::wallClock(QDate(2000, 1, 1), QTime());
    // The All option is checked first, so the option check in each case shows that ShowTasks
    // itself checked the option matching its filter.
    f().optAllTasks->setChecked(true);

    // Each case holds the panel's object name, the filter word, the expected data-mode name, the
    // option expected to be checked, and the task keys in the order TaskRS holds them.
    struct Case {
        QString panel, word;  // the filter's word
        QString key, option;
        QList<qlonglong> tasks;
    } cases[] = {
        {"frameDataGrid", "Due", "DueTasks", "optDueTasks", {1, 2, 3}},
        {"frameDataGrid", "Complete", "CompleteTasks", "optCompleteTasks", {5, 6}},
        {"frameDate", "Incomplete", "IncompleteTasks", "optIncompleteTasks", {1, 2, 3, 4}},
        {"frameDate", "Due", "DueTasks", "optDueTasks", {1, 2, 3}},
        {"frameMonth", "All", "AllTasks", "optAllTasks", {5, 1, 2, 3, 4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.panel + " " + c.word).toStdString());
        // The panel is chosen by name; any name other than the first two gives the month panel.
        QFrame* panel = c.panel == "frameDataGrid" ? f().frameDataGrid
                        : c.panel == "frameDate"   ? f().frameDate
                                                   : f().frameMonth;
        // Before each case the guests view is shown on the data grid, so the main grid and the day
        // grid hold known recordsets that the month and date cases can compare against.
        f().ShowPanel(f().frameDataGrid);
        f().ShowPeople();
        const ado::RecordsetPtr people = f().PeopleRS;
        const ado::RecordsetPtr dayTasks = f().gridTasksDate->recordset();
        f().ShowPanel(panel);

        f().ShowTasks(testsupport::taskFilterNamed(c.word), viewdata::dayD());
        EXPECT_EQ(f().dueMode, testsupport::taskFilterNamed(c.word));
        EXPECT_EQ(views::dataModeName(f().curDataMode), c.key);
        EXPECT_EQ(f().curMainMode, views::MainMode::Tasks);
        EXPECT_EQ(checkedOption(), c.option);
        EXPECT_EQ(keys(f().TaskRS), c.tasks);
        // Only the shown panel's grid is rebound: on the data grid TaskRS goes to GridEX1 with
        // column 3 at 3400 and GridEX3 as column 5's drop-down, and on the date panel it goes to
        // gridTasksDate.
        if (c.panel == "frameDataGrid") {
            EXPECT_EQ(f().GridEX1->recordset(), f().TaskRS);
            EXPECT_EQ(f().GridEX1->columnWidth(3), 3400);
            EXPECT_EQ(f().GridEX1->columnDropDown(5), f().GridEX3);
        } else if (c.panel == "frameDate") {
            EXPECT_EQ(f().gridTasksDate->recordset(), f().TaskRS);
            EXPECT_TRUE(f().gridTasksDate->isColumnHidden(1));
            EXPECT_EQ(f().gridTasksDate->columnDropDown(7), f().GridEX4);
            EXPECT_EQ(f().GridEX1->recordset(), people) << "the main grid keeps what it showed";
        } else {
            EXPECT_EQ(f().GridEX1->recordset(), people);
            EXPECT_EQ(f().gridTasksDate->recordset(), dayTasks) << "no grid is bound";
        }
    }
}

TEST_F(MainViewsTest, EventChooserKeepsItsChoiceAndNeverRunsTheViewFromCode)
{
    f().ShowVendors();
    // Filling the chooser selects its first event, ID 901, and marks it loaded, but leaves the
    // data mode at Vendors.
    f().FillEventCombo();
    EXPECT_EQ(f().curDataMode, views::DataMode::Vendors) << "filling the chooser runs no view";
    ASSERT_EQ(f().cmbEvents->count(), 2);
    EXPECT_EQ(f().cmbEvents->itemText(0), "Wedding");
    EXPECT_EQ(f().SelectedEventID, 901);
    EXPECT_TRUE(f().EventComboLoaded);

    // The user picks the second event.
    f().cmbEvents->setCurrentIndex(1);
    // The click handler is called by hand after the index change; it takes the new event's ID and
    // runs the RSVP view, which lists the invitations of all events, 3 rows.
    f().cmbEvents_Click();
    EXPECT_EQ(f().SelectedEventID, 902);
    EXPECT_EQ(f().curDataMode, views::DataMode::RSVP);
    EXPECT_EQ(f().GridEX1->recordset()->RecordCount(), 3) << "every event's invitations";

    // Filling the chooser again keeps the user's pick at index 1, ID 902, and still runs no view.
    f().ShowVendors();
    f().FillEventCombo();
    EXPECT_EQ(f().cmbEvents->currentIndex(), 1);
    EXPECT_EQ(f().SelectedEventID, 902);
    EXPECT_EQ(f().curDataMode, views::DataMode::Vendors);

    // Once event 902 is deleted, the refilled chooser falls back to the one event that is left,
    // 901.
    db().Execute("DELETE FROM EVENT WHERE EVENT_ID = 902");
    f().FillEventCombo();
    EXPECT_EQ(f().cmbEvents->count(), 1);
    EXPECT_EQ(f().SelectedEventID, 901);

    // With no events the chooser is empty but SelectedEventID keeps 901, and the RSVP view still
    // runs and shows no rows.
    db().Execute("DELETE FROM EVENT");
    f().FillEventCombo();
    EXPECT_EQ(f().cmbEvents->count(), 0);
    EXPECT_EQ(f().SelectedEventID, 901);
    EXPECT_NO_THROW(f().ShowRSVP());
    EXPECT_EQ(f().GridEX1->recordset()->RecordCount(), 0);
}

TEST_F(MainViewsTest, EventListStaysAListOfEvents)
{
    f().FillEventCombo();
    // The pointer is kept so that the budget view can be checked to leave this same recordset
    // object in place.
    const ado::RecordsetPtr events = f().ddEventRS;
    f().ShowTasks(views::TaskFilter::All, viewdata::dayD());
    f().ShowBudget();
    EXPECT_EQ(f().ddEventRS, events) << "standard events go to a list of their own";
    // The budget view puts its drop-down on GridEX2, listing STDEVENT_TEXT and not the event list.
    EXPECT_EQ(f().GridEX2->valueColumn(), "STDEVENT_TEXT");
    f().ShowExpenses();
    // After the expense view, ddEventRS is an open list of events with an EVENT_ID column, whose
    // first row holds Rehearsal in column 1.
    ASSERT_TRUE(f().ddEventRS->isOpen());
    EXPECT_GE(f().ddEventRS->fieldIndex("EVENT_ID"), 0);
    EXPECT_EQ(f().ddEventRS->cell(0, 1).toString(), "Rehearsal") << "ordered by name";
}

TEST_F(MainViewsTest, RefreshAfterAnEditorKeepsTheViewShown)
{
    f().ShowPanel(f().frameDataGrid);
    f().ShowTasks(views::TaskFilter::All, viewdata::dayD());
    // The task recordset is kept from the task view, to see whether the Tasks notice reaches it
    // after the view has switched to guests.
    const ado::RecordsetPtr tasks = f().TaskRS;
    f().ShowPeople();
    // One new row goes into SUBGUEST for guest 3 and one into TASKS, so each notice has a change
    // to pick up.
    db().Execute("INSERT INTO SUBGUEST (GUEST_ID, SUBGUEST_FNAME) VALUES (3, 'Eve')");
    db().Execute("INSERT INTO TASKS (TASK_NAME) VALUES ('late one')");

    // A task editor confirmed after the switch: its rows are read again but
    // stay out of the guests view.
    emit records::notices().rowsChanged(records::MainList::Tasks);
    // The kept task recordset now counts 2 rows, while the main grid stays bound to PeopleRS with
    // the guests' Party Name caption in column 3.
    EXPECT_EQ(tasks->RecordCount(), 2);
    EXPECT_EQ(f().GridEX1->recordset(), f().PeopleRS);
    EXPECT_EQ(f().GridEX1->columnCaption(3), "Party Name");

    // The guests' own change shows in the view, which keeps its columns.
    emit records::notices().rowsChanged(records::MainList::People);
    // After the People notice, the total in column 3 counts the new subguest, and the column keeps
    // its width of 3000.
    EXPECT_EQ(f().GridEX1->totalText(3), "Guests: 5");
    EXPECT_EQ(f().GridEX1->columnWidth(3), 3000);
}

TEST_F(MainViewsTest, CardViewsAndSettingsLeftAsTheLastViewSetThem)
{
    // The quote cards take the grid's width at the time the view is shown.
    for (int width : {6000, 9000}) {
        // Each pass sets a different grid width, so the card width has to follow the width at the
        // moment ShowQuotes runs; a gap of up to 15 twips is allowed for rounding.
        f().GridEX1->setWidthTwips(width);
        f().ShowQuotes();
        EXPECT_NEAR(f().GridEX1->cardWidth(), width, 15);
        EXPECT_EQ(f().GridEX1->cardCaptionColumn(), 2);
        EXPECT_EQ(f().GridEX1->cardsAcross(), 1);
    }
    f().ShowAddresses();
    // The addresses view sets fixed cards: 3000 twips wide, 3 across, captioned by column 2.
    EXPECT_EQ(f().GridEX1->cardWidth(), 3000);
    EXPECT_EQ(f().GridEX1->cardsAcross(), 3);
    EXPECT_EQ(f().GridEX1->cardCaptionColumn(), 2);

    // The events view sets no total row: the guests view's stays on.
    f().ShowPeople();
    f().ShowEvents();
    // The total row read after ShowEvents is the one ShowPeople set.
    EXPECT_EQ(f().GridEX1->totalRow(), 2);
    // The quotes view leaves the settings the expense view gave.
    f().ShowRSVP();
    // The RSVP view leaves settingS1 off; the expense view turns it on, and ShowQuotes leaves both
    // it and total row 2 as they were.
    EXPECT_FALSE(f().GridEX1->settingS1());
    f().ShowExpenses();
    f().ShowQuotes();
    EXPECT_TRUE(f().GridEX1->settingS1());
    EXPECT_EQ(f().GridEX1->totalRow(), 2);
}

TEST_F(MainViewsTest, GuestsGroupedByPartyAddressesOnePerParty)
{
    f().ShowPeople();
    grid::GridEX& g = *f().GridEX1;
    // Jones (one person), then the Smith Family (three); the party without
    // people has no row here.
    ASSERT_EQ(g.rowCount(), 6);
    EXPECT_EQ(g.rowKind(1), grid::RowKind::GroupHeader);
    EXPECT_EQ(g.rowKind(3), grid::RowKind::GroupHeader);
    // Under the second header, row 4 is the first record: key 1, with Anna in column 4; the
    // current row is the first header.
    EXPECT_EQ(g.firstRecordRow(3), 4);
    EXPECT_EQ(g.value(4, 1).toLongLong(), 1);
    EXPECT_EQ(g.value(4, 4).toString(), "Anna");
    EXPECT_EQ(g.currentRow(), 1);

    f().ShowAddresses();
    // The addresses view gives one row per party: 3 records in PeopleRS and 3 rows in the grid.
    EXPECT_EQ(f().PeopleRS->RecordCount(), 3);
    EXPECT_EQ(f().GridEX1->rowCount(), 3);
}
