// Every kind of editor, shown and typed into as a user does: a save stores
// what the user changed over what another window or a merge changed
// meanwhile, a record that cannot be read leaves nothing to save, a close
// asks about typing not yet saved (of any length), a lookup refill keeps
// what the boxes show.

#include "support/editors.h"
#include "support/twocopies.h"
#include "support/userinput.h"

#include "editing/frmAddType.h"
#include "editing/frmDeleteSingle.h"
#include "events/frmEventInfo.h"
#include "events/frmEventTasks.h"
#include "guests/frmGuestDetail.h"
#include "guests/frmNewSubguest.h"
#include "money/frmAddBudget.h"
#include "money/frmAddExpense.h"
#include "money/frmAttire.h"
#include "money/frmGift.h"
#include "money/frmMeasure.h"
#include "money/frmQuote.h"
#include "money/frmRegistry.h"
#include "money/frmVendor.h"
#include "platform/ui/boxes.h"
#include "records/cascade.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>

namespace {

using testsupport::retype;

// An editor kind: its record, the box the user types into and the one whose
// column another window or the merge changes meanwhile, and the lookup list
// beside one of its boxes.
struct Kind {
    // Each test puts this in SCOPED_TRACE, so a failure inside a loop over every kind says which
    // editor it came from.
    const char* name;
    // The record's table; its key column is looked up through db().keyColumn rather than stored
    // here.
    const char* table;
    // Columns are read back with stored(), and boxes are found by object name through box(); the
    // typed pair is what the user edits, and the other pair is what gets changed meanwhile.
    const char *typedColumn, *typedBox, *otherColumn, *otherBox;
    // Given a record key, puts the editor into edit mode on that record, shows it modeless and
    // returns the form.
    std::function<ui::FormBase&(qint64)> open;
    // Object name of the button clicked to save; the tests expect the form to be unloaded once the
    // save succeeds.
    const char* save;
    // Run after the record is inserted, with the new key bound to its one placeholder.
    const char* more = nullptr;  // completes the record: its party, a name the save needs
    // Null where the editor has no lookup list; the lookup test skips such kinds.
    const char *lookupButton = nullptr, *lookupTable = nullptr;  // beside otherBox, which holds its entry
    // Null where the editor has no amount box; amountLabel is the name the refusal message gives
    // the box.
    const char *amountColumn = nullptr, *amountBox = nullptr, *amountLabel = nullptr;
};

// F is the only argument given explicitly; C, Mode and Key are deduced from the two member
// pointers, and Mode must be an enumeration with an Edit value.
template <class F, class C, class Mode, class Key>
std::function<ui::FormBase&(qint64)> opener(Mode C::*mode, Key C::*key)
{
    // The member pointers are captured by value. Mode and key are set before Show, so the form is
    // shown already set to edit the record with key k.
    return [=](qint64 k) -> ui::FormBase& {
        F& f = F::instance();
        f.*mode = Mode::Edit;
        f.*key = k;
        f.Show(ui::vbModeless);
        return f;
    };
}

// The order is relied on elsewhere: later tests index kKinds[2] as event and kKinds[3] as task,
// and the enum in the column test lists the kinds in this same order. Keep all three in step when
// adding or moving an entry.
const Kind kKinds[] = {
    {"party", "GUEST", "GUEST_CITY", "Text1_5", "GUEST_TITLE", "cmbTitle",
     opener<frmGuestDetail>(&frmGuestDetail::curMode, &frmGuestDetail::curRec), "cmdAdd", nullptr, "cmdAddTitle", "TITLES"},
    {"person", "SUBGUEST", "SUBGUEST_PHONE", "Text1_2", "SUBGUEST_TITLE", "cmbTitles",
     opener<frmNewSubguest>(&frmNewSubguest::curMode, &frmNewSubguest::subguestID), "cmdAdd",
     "UPDATE SUBGUEST SET GUEST_ID = (SELECT max(GUEST_ID) FROM GUEST) WHERE SUBGUEST_ID = ?", "cmdAddTitle",
     "TITLES"},
    {"event", "EVENT", "EVENT_NAME", "txtName", "EVENT_TEXT", "txtNotes",
     opener<frmEventInfo>(&frmEventInfo::curMode, &frmEventInfo::curEvent), "cmdSave",
     "UPDATE EVENT SET EVENT_STARTDATE = '2027-08-14 18:00:00' WHERE EVENT_ID = ?"},
    {"task", "TASKS", "TASK_NAME", "txtName", "TASK_ASSIGN", "cmbAssignee",
     opener<frmEventTasks>(&frmEventTasks::curMode, &frmEventTasks::curTaskID), "cmdSave", nullptr, "cmdEditAssignee", "ASSIGNEE"},
    {"vendor", "VENDOR", "VENDOR_CITY", "Text1(4)", "VENDOR_TYPE", "cmbVendorTypes",
     opener<frmVendor>(&frmVendor::curMode, &frmVendor::vendorID), "cmdSave", nullptr, "cmdAddCategory", "VENDORTYPE"},
    {"quote", "QUOTE", "QUOTE_PRODUCT", "Text1(0)", "QUOTE_DETAILS", "Text1(1)",
     opener<frmQuote>(&frmQuote::curMode, &frmQuote::curQuote), "cmdSave"},
    {"budget item", "BUDGET", "BUDGET_NAME", "Text1(0)", "BUDGET_WHOPAYS", "Combo1(2)",
     opener<frmAddBudget>(&frmAddBudget::curMode, &frmAddBudget::curBudgetID), "cmdSave", nullptr, "cmdEditAssignees", "ASSIGNEE",
     "BUDGET_AMT", "Text1(1)", "Cost"},
    {"expense", "EXPENSES", "EXPENSE_TEXT", "Text1(0)", "EXPENSE_WHOPAYS", "Combo1(2)",
     opener<frmAddExpense>(&frmAddExpense::curMode, &frmAddExpense::curBudgetID), "cmdSave", nullptr, "cmdEditAssignees",
     "ASSIGNEE", "EXPENSE_AMTDUE", "Text1(2)", "Amount Due / Balance"},
    {"attire", "ATTIRE", "ATTIRE_ITEM", "Text1(0)", "ATTIRE_TYPE", "Combo1(2)",
     opener<frmAttire>(&frmAttire::curMode, &frmAttire::curAttireID), "cmdSave", nullptr, "cmdEditAttireType", "ATTIRE_TYPE",
     "ATTIRE_COST", "Text1(1)", "Cost"},
    {"female measurement", "MEASURE_FEMALE", "MEASURE_FEMALE_HEIGHT", "Text1(0)", "MEASURE_FEMALE_WAIST", "Text1(1)",
     opener<frmMeasureFemale>(&frmMeasureFemale::curMode, &frmMeasureFemale::curRec), "Command1",
     "UPDATE MEASURE_FEMALE SET MEASURE_FEMALE_NAME = 'Ann Lee' WHERE MEASURE_FEMALE_ID = ?"},
    {"male measurement", "MEASURE_MALE", "MEASURE_MALE_HEIGHT", "Text1(0)", "MEASURE_MALE_WAIST", "Text1(1)",
     opener<frmMeasureMale>(&frmMeasureMale::curMode, &frmMeasureMale::curRec), "Command1",
     "UPDATE MEASURE_MALE SET MEASURE_MALE_NAME = 'Bo Lee' WHERE MEASURE_MALE_ID = ?"},
    {"gift", "GIFT", "GIFT_NAME", "Text1(0)", "GIFT_STORE", "Combo1(1)", opener<frmGift>(&frmGift::giftMode, &frmGift::giftID),
     "cmdSave", nullptr, "cmdAddStore", "GIFTSTORE", "GIFT_VALUE", "Text1(1)", "Gift Value"},
    {"registry item", "REGISTRY", "REGISTRY_TEXT", "Text1(0)", "REGISTRY_CATEGORY", "Combo1(1)",
     opener<frmRegistry>(&frmRegistry::registryMode, &frmRegistry::registryID), "cmdSave", nullptr, "cmdAddCategory",
     "GIFT_CATEGORY", "REGISTRY_COST", "Text1(2)", "Gift Value"},
};

// What a label shows a reader: its text, or what is left of it read as markup.
QString seen(const QLabel* l)
{
    // Renders the label the way a reader sees it. Any format other than PlainText goes through
    // setHtml, so "<b>Lee</b><!--" read as markup would lose its tags and everything after the
    // comment opener, while plain text keeps it unchanged.
    QTextDocument d;
    l->textFormat() == Qt::PlainText ? d.setPlainText(l->text()) : d.setHtml(l->text());
    return d.toPlainText();
}

class EditedMeanwhile : public testsupport::TwoCopiesTest {
protected:
    void SetUp() override
    {
        // Reset before the base SetUp runs, so each test starts from the same value.
        flushed = false;
        testsupport::TwoCopiesTest::SetUp();
    }
    void TearDown() override
    {
        // Set before unloadAll, so any question asked while leftover forms close is answered No
        // and nothing still open writes its typing.
        messages.msgs->defaultAnswer = ui::vbNo;
        ui::FormBase::unloadAll();
        testsupport::TwoCopiesTest::TearDown();
    }
    // A record of the kind in the copy in use, logged, with "Old" texts (a
    // lookup list's entry where the list is).
    qint64 seed(const Kind& k, const QString& other = "Aunt May")
    {
        // Adds 'Aunt May' to the lookup table's second column only if it is missing. The loops
        // seed several records of the same kind, and this keeps the list from holding duplicates.
        if (k.lookupTable)
            db().Execute(QString("INSERT INTO %1 (%2) SELECT 'Aunt May' WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE %2 = "
                                 "'Aunt May')")
                             .arg(k.lookupTable, db().columnNames(k.lookupTable).value(1)));
        // The person kind's completing statement links the record to max(GUEST_ID), which is the
        // guest added just here.
        addGuest("Lee");
        // Inserts the record with "Old" in the typed column and the given text in the other one.
        const qint64 key = addRecord(k.table, QString("%1, %2").arg(k.typedColumn, k.otherColumn), {"Old", other});
        if (k.more)
            db().Execute(k.more, {key});
        return key;
    }
    QWidget* box(const ui::FormBase& f, const char* name)
    {
        // A missing box is a non-fatal failure that names the widget, and the test goes on.
        auto* b = f.widget()->findChild<QWidget*>(name);
        EXPECT_TRUE(b) << name;
        return b;
    }
    void click(const ui::FormBase& f, const char* button) { QTest::mouseClick(box(f, button), Qt::LeftButton); }
    QString stored(const Kind& k, const char* column, qint64 key)
    {
        // Reads the column as text, with the record found by its table's own key column.
        return db()
            .scalar(QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, k.table, db().keyColumn(k.table)), {key})
            .toString();
    }
    ui::FormBase& shown(const Kind& k, qint64 key)
    {
        // Expects the opened form to be both loaded and the active window.
        ui::FormBase& f = k.open(key);
        EXPECT_TRUE(f.isLoaded() && testsupport::showActive(f.widget()));
        return f;
    }
    // The texts of every message shown since messages.msgs->shown was last cleared.
    QStringList told() const { return messages.msgs->texts(); }
    ui::ScriptedModalGuard modal;
};

}  // namespace

TEST_F(EditedMeanwhile, ASaveStoresWhatTheUserChangedOverAChangeMadeMeanwhile)
{
    // Every kind of editor open at once on its record, while another
    // window changes it. (A merge waits until the editors are closed.)
    std::vector<qint64> keys;
    // Seeding, opening and changing happen as separate passes, so every editor is already showing
    // its record when any of the changes lands.
    for (const Kind& k : kKinds)
        keys.push_back(seed(k));
    for (size_t i = 0; i < keys.size(); ++i)
        shown(kKinds[i], keys[i]);
    for (size_t i = 0; i < keys.size(); ++i) {
        const Kind& k = kKinds[i];
        // Plays the other window: the other column becomes 'Merged' underneath every open editor.
        db().Execute(QString("UPDATE %1 SET %2 = 'Merged' WHERE %3 = ?").arg(k.table, k.otherColumn, db().keyColumn(k.table)),
                     {keys[i]});
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        const Kind& k = kKinds[i];
        SCOPED_TRACE(k.name);
        // Opening a kind again brings back the editor already open on that record, which must then
        // be the active window.
        ui::FormBase& f = k.open(keys[i]);
        ASSERT_TRUE(testsupport::showActive(f.widget()));
        retype(box(f, k.typedBox), "Typed here");
        // The user changed that column too, and chooses.
        const bool mine = i % 2;
        retype(box(f, k.otherBox), "Typed too");
        messages.msgs->answers = {mine ? ui::vbYes : ui::vbNo};
        // Cleared so that told() holds only the question asked by this save.
        messages.msgs->shown.clear();
        click(f, k.save);
        EXPECT_FALSE(f.isLoaded());
        ASSERT_EQ(told().size(), 1) << told().join('|').toStdString();
        // The one question must name both competing values; the typed column, which changed only
        // here, is stored without being asked about.
        EXPECT_TRUE(told()[0].contains("Merged") && told()[0].contains("Typed too")) << told()[0].toStdString();
        EXPECT_EQ(stored(k, k.typedColumn, keys[i]), "Typed here");
        EXPECT_EQ(stored(k, k.otherColumn, keys[i]), mine ? "Typed too" : "Merged");
    }
}

TEST_F(EditedMeanwhile, ARecordThatCannotBeReadIsToldAndLeavesNothingToSave)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const qint64 key = seed(k);
        // Snapshot of the whole row, taken by rowid equal to the key, to prove the failed open
        // writes nothing.
        const QString before = rows(QString("SELECT * FROM %1 WHERE rowid = %2").arg(k.table).arg(key));
        // A 1 ms busy timeout makes the read fail at once with "database is locked" instead of
        // waiting on the lock.
        db().setBusyTimeout(1);
        testsupport::OtherProgramsLock lock(db().path(), "BEGIN EXCLUSIVE");
        messages.msgs->shown.clear();
        EXPECT_FALSE(k.open(key).isLoaded());
        // The message is the unread-record text, a blank line, and then the database's own error
        // text.
        EXPECT_EQ(told(), QStringList{QString(editing::kRecordUnread) + "\n\ndatabase is locked"});
        // Released before the row is read again, since that read would otherwise hit the same
        // lock.
        lock.release();
        EXPECT_EQ(rows(QString("SELECT * FROM %1 WHERE rowid = %2").arg(k.table).arg(key)), before);
    }
}

TEST_F(EditedMeanwhile, ClosingWithTypingNotYetSavedAsksToSaveItWhateverItsLength)
{
    // Texts longer than Qt's 32,767 characters, stored and pasted.
    const QString stored40k(40005, 'x'), typed40k = QString(40000, 'y') + "end";
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        // The long text goes into the other column, so the test also checks that the box shows all
        // of it and that the save writes it back unchanged.
        const qint64 key = seed(k, stored40k);
        ui::FormBase& f = shown(k, key);
        EXPECT_EQ(editing::boxText(box(f, k.otherBox)), stored40k);
        QGuiApplication::clipboard()->setText(typed40k);
        QWidget* typed = box(f, k.typedBox);
        typed->setFocus();
        // Ctrl+A then Ctrl+V replaces the whole box with the clipboard's 40003 characters.
        QTest::keyClick(typed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(typed, Qt::Key_V, Qt::ControlModifier);
        messages.msgs->shown.clear();
        // The first close is answered Cancel, so the form stays loaded with the typing kept. The
        // second close is answered Yes, so the form saves and closes. The save question is
        // therefore asked exactly twice.
        messages.msgs->answers = {ui::vbCancel, ui::vbYes};
        f.widget()->close();
        ASSERT_TRUE(f.isLoaded());
        EXPECT_EQ(editing::boxText(typed), typed40k);
        f.widget()->close();
        EXPECT_FALSE(f.isLoaded());
        EXPECT_EQ(told(), QStringList(2, editing::kSaveChanges));
        EXPECT_EQ(stored(k, k.typedColumn, key), typed40k);
        EXPECT_EQ(stored(k, k.otherColumn, key), stored40k);
    }

    // A new party, written when its last name is left: Close after more
    // typing asks too, and its first person follows the names typed.
    frmGuestDetail& g = frmGuestDetail::instance();
    g.curMode = frmGuestDetail::Mode::New;
    g.Show(ui::vbModeless);
    ASSERT_TRUE(testsupport::showActive(g.window()));
    retype(g.Text1[2], "Ana");
    retype(g.Text1[1], "Lee");
    // Leaving the last-name box writes the new party, which moves the form into edit mode with
    // curRec set.
    QTest::keyClick(g.Text1[1], Qt::Key_Tab);
    ASSERT_EQ(g.curMode, frmGuestDetail::Mode::Edit);
    retype(g.Text1[2], "Anna");
    retype(g.Text1[5], "Salem");
    messages.msgs->shown.clear();
    messages.msgs->answers = {ui::vbYes};
    // Cancel still asks about the typing done after that first write, and the Yes answer stores
    // it.
    QTest::mouseClick(g.cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(g.isLoaded());
    EXPECT_EQ(told(), QStringList{editing::kSaveChanges});
    // Both the party and its first person must hold the names as last typed, Anna and Lee.
    EXPECT_EQ(rows(QString("SELECT GUEST_FNAME, GUEST_CITY, SUBGUEST_FNAME, SUBGUEST_LNAME FROM GUEST JOIN SUBGUEST "
                           "USING (GUEST_ID) WHERE GUEST_ID = %1")
                       .arg(g.curRec)),
              "3:Anna|3:Salem|3:Anna|3:Lee\n");
}

TEST_F(EditedMeanwhile, TheFirstPersonFollowsOnlyWhatThePartysSaveStored)
{
    frmGuestDetail& g = frmGuestDetail::instance();
    g.curMode = frmGuestDetail::Mode::New;
    g.Show(ui::vbModeless);
    ASSERT_TRUE(testsupport::showActive(g.window()));
    retype(g.Text1[2], "Ann");
    retype(g.Text1[1], "Lee");
    QTest::keyClick(g.Text1[1], Qt::Key_Tab);
    ASSERT_EQ(g.curMode, frmGuestDetail::Mode::Edit);
    // Another window changes the stored first name after the first write and before the save.
    db().Execute("UPDATE GUEST SET GUEST_FNAME = 'Annie' WHERE GUEST_ID = ?", {g.curRec});
    retype(g.Text1[2], "Anna");
    retype(g.Text1[10], "ann@lee.example");
    messages.msgs->shown.clear();
    // Keeping "Annie" means the party's save did not store "Anna", so the first person keeps the
    // "Ann" written earlier. The e-mail, which the save did store, reaches the first person as
    // well.
    messages.msgs->answers = {ui::vbNo};  // keeps "Annie"
    click(g, "cmdAdd");
    EXPECT_FALSE(g.isLoaded());
    EXPECT_EQ(told().size(), 1);
    EXPECT_EQ(rows(QString("SELECT GUEST_FNAME, GUEST_EMAIL, SUBGUEST_FNAME, SUBGUEST_EMAIL FROM GUEST JOIN SUBGUEST "
                           "USING (GUEST_ID) WHERE GUEST_ID = %1")
                       .arg(g.curRec)),
              "3:Annie|3:ann@lee.example|3:Ann|3:ann@lee.example\n");
}

TEST_F(EditedMeanwhile, ALookupEntryAddedBesideABoxKeepsItsStoredTextAndOnlyADeletedOneGoes)
{
    for (const bool deleting : {false, true})
        for (const Kind& k : kKinds) {
            if (!k.lookupButton)
                continue;
            SCOPED_TRACE(std::string(k.name) + (deleting ? ", its entry deleted" : ", an entry added"));
            const qint64 key = seed(k);
            ui::FormBase& f = shown(k, key);
            // Adds "Zed" to the list. When deleting, it also selects "Aunt May" by clicking the
            // centre of its row in the viewport and then clicks Command1, before closing.
            const auto editList = [&](ui::FormBase&) {
                frmAddType& t = frmAddType::instance();
                QTest::keyClicks(t.txtItem, "Zed");
                QTest::mouseClick(t.cmdAdd, Qt::LeftButton);
                if (deleting) {
                    QListWidgetItem* entry = t.lstItems->findItems("Aunt May", Qt::MatchExactly).value(0);
                    ASSERT_TRUE(entry);
                    QTest::mouseClick(t.lstItems->viewport(), Qt::LeftButton, {},
                                      t.lstItems->visualItemRect(entry).center());
                    QTest::mouseClick(t.Command1, Qt::LeftButton);
                }
                QTest::mouseClick(t.cmdClose, Qt::LeftButton);
            };
            modal.modal->once("frmAddType", editList);  // modal beside some editors, modeless beside others
            click(f, k.lookupButton);
            if (frmAddType::instance().isLoaded())
                editList(frmAddType::instance());
            auto* list = static_cast<QComboBox*>(box(f, k.otherBox));
            EXPECT_GE(list->findText("Zed"), 0);
            const QString shownThen = list->currentText();
            // After only an addition the box still shows the record's stored entry. Once that
            // entry is deleted, it shows something else.
            EXPECT_EQ(shownThen == "Aunt May", !deleting) << shownThen.toStdString();
            click(f, k.save);
            EXPECT_FALSE(f.isLoaded());
            // The save stores whatever the box showed after the refill.
            EXPECT_EQ(stored(k, k.otherColumn, key), shownThen);
        }
    // Checked across all kinds and both passes: none of the saves or list edits may show a
    // message.
    EXPECT_TRUE(told().isEmpty()) << told().join('|').toStdString();
}

TEST_F(EditedMeanwhile, NamesThatLookLikeMarkupShowAsTyped)
{
    // Holds tags and an unclosed comment opener, which would hide text if the name were read as
    // markup.
    const QString name = "<b>Lee</b><!--";
    frmDeleteSingle& d = frmDeleteSingle::instance();
    d.delMode = records::DeleteKind::Guests;
    d.delID = addGuest(name);
    d.delString = name;
    d.Show(ui::vbModeless);
    // The label must show exactly the plain confirmation text.
    EXPECT_EQ(seen(d.lblDelete), records::deleteConfirmation(records::DeleteKind::Guests, name, d.delID));
    d.Unload();

    // A message box of the real service.
    ui::setMessageService(nullptr);
    QString shownText;
    // A zero-delay timer runs once the box's own event loop is running. It reads the label by Qt's
    // object name for it and accepts the box, so MsgBox returns.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        shownText = seen(box->findChild<QLabel*>("qt_msgbox_label"));
        box->accept();
    });
    ui::MsgBox("Delete the guest: " + name + ". Everything of the guest goes.");
    EXPECT_EQ(shownText, "Delete the guest: " + name + ". Everything of the guest goes.");
    auto scripted = std::make_unique<ui::ScriptedMessages>();
    // The pointer is taken before ownership moves into the service, so messages.msgs stays usable
    // in later tests.
    messages.msgs = scripted.get();
    ui::setMessageService(std::move(scripted));
}

TEST_F(EditedMeanwhile, ATasksDueTimeIsKeptAndAnEventEndingBeforeItsStartIsRefused)
{
    const qint64 task = addRecord("TASKS", "TASK_NAME, TASK_DUEDATE", {"Book the band", "2027-06-12 15:00:00"});
    ui::FormBase& t = shown(kKinds[3], task);
    // Only the date part is typed; the stored 15:00 must survive the save.
    retype(box(t, "dtDate"), "6/20/2027");
    click(t, "cmdSave");
    EXPECT_EQ(stored(kKinds[3], "TASK_DUEDATE", task), "2027-06-20 15:00:00");

    const qint64 event = seed(kKinds[2]);
    frmEventInfo& e = static_cast<frmEventInfo&>(shown(kKinds[2], event));
    // The event's start is 2027-08-14 18:00 from its completing statement, so an end of 8/13 23:30
    // comes before it and is refused, leaving the form open.
    retype(e.dtEndDate, "8/13/2027");
    retype(e.dtEndTime, "11:30 PM");
    click(e, "cmdSave");
    EXPECT_TRUE(e.isLoaded());
    EXPECT_EQ(told(), QStringList{frmEventInfo::kEndBeforeStart});
    // Moving the end to 8/14 puts 23:30 after the 18:00 start, and the save goes through.
    retype(e.dtEndDate, "8/14/2027");
    click(e, "cmdSave");
    EXPECT_FALSE(e.isLoaded());
    EXPECT_EQ(stored(kKinds[2], "EVENT_ENDDATE", event), "2027-08-14 23:30:00");
}

TEST_F(EditedMeanwhile, ASaveWritesTheBoxTypedAndEveryOtherColumnStaysAsStored)
{
    // Each kind of column holding what the program never writes there, in
    // an editor showing it; the user types into another box and saves.
    enum { Party, Person, Event, Task, Vendor, Quote, Budget, Expense, Attire, Female, Male, Gift, Registry };
    const struct {
        const char* what;
        int kind;
        const char* column;
        const char* value;  // as SQL
        // Set only where the case checks what a box shows: box names it and shows is the expected
        // text.
        const char *box = nullptr, *shows = nullptr;
    } cases[] = {
        {"one-line text with a line break", Party, "GUEST_ADDRESS1", "'12 Elm St' || char(10) || 'Apt 4'"},
        {"one-line text of no value", Person, "SUBGUEST_EMAIL", "NULL"},
        {"one-line text with a tab", Female, "MEASURE_FEMALE_WAIST", "'28' || char(9) || 'in'"},
        {"multi-line text with CR LF", Vendor, "VENDOR_COMMENTS", "'Call first' || char(13, 10) || 'Ask for Ann'"},
        {"date holding a text", Quote, "QUOTE_DEPOSITDUE", "'next spring'", "dtDeposit", "next spring"},
        {"date without a time part", Task, "TASK_DUEDATE", "'2027-08-14'"},
        {"time without seconds", Party, "GUEST_TRAVELARRIVETIME", "'2027-08-14 14:30'"},
        {"date-time with seconds", Event, "EVENT_STARTDATE", "'2027-08-14 10:30:45'"},
        {"date-time of no value", Event, "EVENT_ENDDATE", "NULL", "dtEndDate", ""},
        {"amount holding a text", Expense, "EXPENSE_AMTPAID", "'about 12'", "Text1(1)", "about 12"},
        {"amount of more decimals than kept", Attire, "ATTIRE_COST", "12.345678"},
        {"amount as a whole number", Registry, "REGISTRY_COST", "500"},
        {"number with a half", Vendor, "VENDOR_GROOMRATING", "2.5", "optGRNote",
         "The stored rating 2.5 is none of these; it stays unless you choose one."},
        {"yes/no as another program stores yes", Event, "EVENT_HASMUSIC", "-1"},
        {"drop-down list with leading entries", Task, "TASK_PRIORITY", "NULL", "cmbPriority", "No Priority"},
        {"drop-down list", Budget, "BUDGET_CATEGORY", "''"},
        {"measure name", Male, "MEASURE_MALE_NAME", "'Bo' || char(13, 10) || 'Lee'"},
        {"picture of another computer", Gift, "GIFT_IMAGE", "'C:\\Users\\ann\\Pictures\\cake.jpg'"},
    };
    for (const auto& c : cases) {
        const Kind& k = kKinds[c.kind];
        SCOPED_TRACE(std::string(c.what) + ", " + k.name);
        const qint64 key = seed(k);
        const QString keyColumn = db().keyColumn(k.table);
        // Stores a value the program itself never writes into that column.
        testsupport::writeAsAnotherProgram(
            db(), QString("UPDATE %1 SET %2 = %3 WHERE %4 = %5").arg(k.table, c.column, c.value, keyColumn).arg(key));
        QStringList others = db().columnNames(k.table);
        // Every column but the typed one must come through the save unchanged.
        others.removeAll(k.typedColumn);
        const QString rest =
            QString("SELECT %1 FROM %2 WHERE %3 = %4").arg(others.join(", "), k.table, keyColumn).arg(key);
        const QString before = rows(rest);
        ui::FormBase& f = shown(k, key);
        if (c.box) {
            EXPECT_EQ(editing::boxText(box(f, c.box)), c.shows);
            // Where the box is a moment box, it carries a note exactly when it shows something. So
            // "next spring" comes with a note, and a NULL end date shows nothing and has none.
            if (auto* moment = qobject_cast<ui::MomentBox*>(box(f, c.box))) {
                EXPECT_EQ(moment->note().isEmpty(), QString(c.shows).isEmpty()) << moment->note().toStdString();
            }
        }
        retype(box(f, k.typedBox), "Typed here");
        click(f, k.save);
        EXPECT_FALSE(f.isLoaded()) << told().join('|').toStdString();
        EXPECT_EQ(stored(k, k.typedColumn, key), "Typed here");
        EXPECT_EQ(rows(rest), before);
    }
}

TEST_F(EditedMeanwhile, AnAmountBeyondWhatIsStoredIsRefusedNamingItsBox)
{
    // 5,000,000,000,000,000 is more than 922,337,203,685,477.5807, the largest amount kept:
    // 9223372036854775807 ten-thousandths.
    const QString typed = "5000000000000000";
    for (const Kind& k : kKinds) {
        if (!k.amountBox)
            continue;
        SCOPED_TRACE(k.name);
        const qint64 key = seed(k);
        // A known stored amount of 500, to prove the refused save leaves it in place.
        db().Execute(QString("UPDATE %1 SET %2 = 500 WHERE %3 = ?").arg(k.table, k.amountColumn, db().keyColumn(k.table)),
                     {key});
        ui::FormBase& f = shown(k, key);
        QWidget* amount = box(f, k.amountBox);
        retype(amount, typed);
        // Left for another page where there is one: the message brings it back.
        auto* tabs = f.widget()->findChild<QTabBar*>("TabStrip1");
        if (tabs)
            testsupport::clickTab(tabs, tabs->tabText(tabs->count() - 1));
        messages.msgs->shown.clear();
        click(f, k.save);
        ASSERT_TRUE(f.isLoaded());
        EXPECT_EQ(told(), QStringList{QString("The changes could not be saved.\n\n%1: %2 is more than can be kept here. "
                                              "Please type an amount of at most $922,337,203,685,477.5807.")
                                          .arg(k.amountLabel, typed)});
        EXPECT_EQ(editing::boxText(amount), typed);
        EXPECT_TRUE(amount->isVisible() && amount->hasFocus());
        EXPECT_EQ(stored(k, k.amountColumn, key), "500");
        EXPECT_EQ(stored(k, k.typedColumn, key), "Old");
        // Unloading asks about the unsaved typing; answering No leaves the stored values as
        // checked above.
        messages.msgs->answers = {ui::vbNo};
        f.Unload();
    }
}
