// The synchronization window: its layout, its file dialogs and its progress.

#include "support/clipping.h"
#include "support/mainwindow.h"
#include "support/twocopies.h"

#include "platform/grid/gridex.h"
#include "events/frmEventTasks.h"
#include "guests/frmGuestDetail.h"
#include "guests/frmNewSubguest.h"
#include "editing/editing.h"
#include "editing/frmAddType.h"
#include "editing/frmSynchronize.h"
#include "support/editors.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

using namespace testsupport;
using modQVDatabase::gConn;

namespace {

class SynchronizeWindow : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        w().Load();
        w().chooseFile = [this](const frmSynchronize::FileRequest& r) {
            requests.push_back(r);
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
    }
    void TearDown() override
    {
        w().chooseFile = nullptr;
        w().Unload();
        DbTest::TearDown();
    }
    frmSynchronize& w() { return frmSynchronize::instance(); }
    qint64 addGuest(const QString& name)
    {
        const qint64 key = db().reserveKey("GUEST");
        db().Execute("INSERT INTO GUEST (GUEST_ID, GUEST_PARTYNAME) VALUES (?, ?)", {key, name});
        return key;
    }
    QString staging() { return folder->file("/data/synchro.qvd"); }
    QString guestsText() { return db().scalar("SELECT group_concat(GUEST_PARTYNAME, ',') FROM GUEST").toString(); }

    QList<frmSynchronize::FileRequest> requests;
    QStringList answers;
};

TEST_F(SynchronizeWindow, ItsLayoutCutsAndCoversNothing)
{
    // The designed places, where today's font leaves them.
    EXPECT_EQ(w().cmdPrepare->pos(), QPoint(280, 24));
    EXPECT_EQ(w().ProgressBar1->size(), QSize(217, 17));
    EXPECT_EQ(w().ProgressBar1->maximum(), 100);

    w().FormBase::Show(ui::vbModeless);
    EXPECT_TRUE((w().isLoaded() && w().window()->isVisible()));
    // Nothing cut, nothing on top of another, all inside the window.
    w().lblProgress->setText("Preparing the database...");
    w().lblProgress->show();
    w().ProgressBar1->show();
    EXPECT_EQ(testsupport::clippedTexts(w().window()).join(" | ").toStdString(), "");
    // (The progress text and its bar touch by design.)
    const QList<QWidget*> controls = {w().Label1, w().cmdPrepare, w().Label3, w().Label2, w().cmdSynchronize,
                                      w().ProgressBar1, w().cmdCancel};
    EXPECT_EQ(testsupport::overlaps(controls).join(" ").toStdString(), "");
    for (QWidget* c : controls)
        EXPECT_TRUE(w().window()->rect().contains(c->geometry())) << c->objectName().toStdString();
    w().cmdCancel->click();
    EXPECT_FALSE((w().isLoaded() && w().window()->isVisible()));
}

TEST_F(SynchronizeWindow, PrepareSavesUnderTheChosenName)
{
    addGuest("Adams");
    const QString working = folder->file("/data/qvnt03.qvd");
    const QString info = "The replica of the database has been created.  Send it to the user to synchronize.";
    const struct {
        QString answer;
        QString saved;      // "" when nothing is saved
        QString message;    // expected part of the message, "" for none
    } cases[] = {
        {"", "", ""},  // cancelled: the replica waits in data/
        {folder->file("/to_ann"), folder->file("/to_ann.qvd"), info},
        {folder->file("/to_bob.qvd"), folder->file("/to_bob.qvd"), info},
        {folder->file("/data/qvnt03"), "", "cannot be saved over the working database"},
        {working, "", "cannot be saved over the working database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        const QByteArray before = guestsText().toUtf8();
        messages.msgs->shown.clear();
        requests.clear();
        answers = {c.answer};
        w().cmdPrepare->click();

        ASSERT_EQ(requests.size(), 1);
        EXPECT_TRUE(requests[0].save);
        EXPECT_EQ(requests[0].filter, "Nuptaro Data (*.qvd)|*qvd");
        EXPECT_EQ(requests[0].fileName, "synchro.qvd");
        EXPECT_TRUE(w().lblProgress->isHidden());
        EXPECT_TRUE(w().ProgressBar1->isHidden());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.msgs->shown.isEmpty());
        } else {
            ASSERT_EQ(messages.msgs->shown.size(), 1);
            EXPECT_TRUE(messages.msgs->shown[0].text.contains(c.message));
        }
        if (c.message == info) {
            EXPECT_EQ(messages.msgs->shown[0].style, ui::vbInformation);
            EXPECT_EQ(messages.msgs->shown[0].title, "Information");
        }
        EXPECT_EQ(QFileInfo::exists(staging()), c.saved.isEmpty());
        if (!c.saved.isEmpty()) {
            ado::Connection r;
            r.Open(c.saved);
            EXPECT_EQ(r.scalar("SELECT GUEST_PARTYNAME FROM GUEST").toString(), "Adams");
        }
        EXPECT_EQ(guestsText().toUtf8(), before);
    }
    // Each Prepare kept the unsaved replica of the one before.
    EXPECT_TRUE(QFileInfo::exists(folder->file("/data/OLD_synchro.qvd")));
}

}  // namespace

namespace {

// The window merging a replica of a second copy into the copy the main
// window shows.
class SynchronizeWithMain : public testsupport::MainWindowTest<testsupport::TwoCopiesTest> {
protected:
    void TearDown() override
    {
        w().chooseFile = nullptr;
        MainWindowTest::TearDown();
    }
    frmSynchronize& w() { return frmSynchronize::instance(); }
    // Chooses the replica in the window's open dialog and presses Synchronize.
    void synchronize(const QString& replica)
    {
        w().chooseFile = [replica](const frmSynchronize::FileRequest&) { return replica; };
        messages.msgs->shown.clear();
        QTest::mouseClick(w().cmdSynchronize, Qt::LeftButton);
    }
    void addVendor(const QString& name)
    {
        const qint64 key = db().reserveKey("VENDOR");
        db().Execute("INSERT INTO VENDOR (VENDOR_ID, VENDOR_NAME) VALUES (?, ?)", {key, name});
    }
    QStringList gridTexts()
    {
        QStringList out;
        for (int r = 1; r <= m().GridEX1->rowCount(); ++r)
            out << m().GridEX1->value(r, 2).toString();
        return out;
    }
};

TEST_F(SynchronizeWithMain, TheShownViewIsRefreshedAndWhatWasDoneCounted)
{
    use(B);
    addVendor("Bloom Florists");
    const QString fromB = replicaOf(B, "b.qvd");
    use(A);
    addVendor("Alder Catering");
    m().Load();
    m().ShowPanel(m().frameDataGrid);
    m().ShowVendors();
    ASSERT_EQ(gridTexts(), QStringList{"Alder Catering"});
    w().Load();

    synchronize(fromB);
    EXPECT_EQ(gridTexts(), (QStringList{"Alder Catering", "Bloom Florists"}));
    EXPECT_EQ(messages.msgs->texts(), QStringList{"Synchronization complete.\n\n1 record was added."});
    EXPECT_EQ(w().lblProgress->text(), "Successfully synchronized 1 items.");

    // The same replica again: passed over, and the message says so.
    synchronize(fromB);
    EXPECT_EQ(messages.msgs->texts(),
              QStringList{"Synchronization complete.\n\nThis replica was merged here before, so nothing was changed."});
    EXPECT_EQ(w().lblProgress->text(), "Successfully synchronized 0 items.");

    // Cancel while it runs leaves the wedding as it was.
    use(B);
    for (int i = 0; i < 50; ++i)
        addVendor(QString("Vendor %1").arg(i));
    const QString more = replicaOf(B, "more.qvd");
    use(A);
    const QString before = dump();
    QTimer::singleShot(0, w().cmdCancel, [this] { QTest::mouseClick(w().cmdCancel, Qt::LeftButton); });
    synchronize(more);
    EXPECT_EQ(messages.msgs->texts(),
              QStringList{"The synchronization was cancelled, and the working database was left as it was."});
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(w().cmdCancel->text(), "Close");
    EXPECT_TRUE(w().isLoaded());
}

// Editors open while a replica is merged: the merge waits until each is
// saved or closed, so nothing typed there lands in another record, whether
// the merge takes a new copy number or not.
TEST_F(SynchronizeWithMain, EditorsOpenAcrossAMergeAreSavedOrClosedFirst)
{
    for (const bool copiedFile : {false, true}) {
        SCOPED_TRACE(copiedFile);
        make(A, 17);
        make(B, 42);
        use(A);
        const qint64 zed = addGuest("Zed");
        const qint64 person = addRecord("SUBGUEST", "GUEST_ID, SUBGUEST_FNAME", {zed, "Zoe"});
        const qint64 task = addRecord("TASKS", "TASK_NAME", {"Book the band"});
        if (copiedFile) {  // the usual start: B is a copy of A's file
            db().Close();
            QFile::remove(B.working());
            QFile::copy(A.working(), B.working());
        }
        use(B);
        const qint64 adams = addGuest("Adams");
        addRecord("SUBGUEST", "GUEST_ID, SUBGUEST_FNAME", {adams, "Al"});
        const QString fromB = replicaOf(B, "b.qvd");
        use(A);
        m().Load();
        w().Load();

        frmGuestDetail& party = frmGuestDetail::instance();
        party.curMode = frmGuestDetail::Mode::Edit;
        party.curRec = zed;
        party.Show(ui::vbModeless);
        retype(party.Text1[7], "99999");
        frmNewSubguest& one = frmNewSubguest::instance();
        one.curMode = frmNewSubguest::Mode::Edit;
        one.guestID = zed;
        one.subguestID = person;
        one.Show(ui::vbModeless);
        retype(one.Text1[2], "555-0101");
        frmEventTasks& todo = frmEventTasks::instance();
        todo.curMode = frmEventTasks::Mode::Edit;
        todo.curTaskID = task;
        todo.Show(ui::vbModeless);
        retype(todo.txtNote, "deposit paid");
        editing::editLookupList(todo, records::Lookup::Titles, true);
        ASSERT_TRUE(frmAddType::instance().isLoaded());

        // The merge itself refuses, naming the windows.
        try {
            synchro::Synchronize(db(), fromB);
            ADD_FAILURE() << "merged with editors open";
        } catch (const synchro::Failure& f) {
            EXPECT_TRUE(f.message().contains("Please save or close them first")) << f.message().toStdString();
        }
        // The window asks first; No leaves all as it is.
        const QString before = dump();
        messages.msgs->answers = {ui::vbNo};
        synchronize(fromB);
        EXPECT_TRUE(messages.msgs->texts().value(0).startsWith("These windows are open on records of the wedding:"));
        EXPECT_EQ(dump(), before);
        EXPECT_TRUE(party.isLoaded() && one.isLoaded() && todo.isLoaded());
        // Yes: each is closed, asking to save what was typed, then the merge runs.
        messages.msgs->answers = {ui::vbYes, ui::vbYes, ui::vbYes, ui::vbYes, ui::vbYes};
        synchronize(fromB);
        EXPECT_TRUE(messages.msgs->texts().last().startsWith("Synchronization complete.")) << messages.msgs->texts().join(" | ").toStdString();
        EXPECT_FALSE(party.isLoaded() || one.isLoaded() || todo.isLoaded() || frmAddType::instance().isLoaded());
        EXPECT_EQ(rows("SELECT GUEST_PARTYNAME, GUEST_ZIP FROM GUEST ORDER BY 1"), "3:Adams|5:<null>\n3:Zed|3:99999\n");
        EXPECT_EQ(rows("SELECT SUBGUEST_FNAME, SUBGUEST_PHONE FROM SUBGUEST ORDER BY 1"), "3:Al|5:<null>\n3:Zoe|3:555-0101\n");
        EXPECT_EQ(rows("SELECT TASK_NOTES FROM TASKS"), "3:deposit paid\n");
        EXPECT_EQ(db().copyNumber() != 17, copiedFile);
        // What was saved reaches the other copy on the record it was typed on.
        merge(B, replicaOf(A, "a.qvd"));
        EXPECT_EQ(rows("SELECT GUEST_PARTYNAME, GUEST_ZIP FROM GUEST ORDER BY 1"), "3:Adams|5:<null>\n3:Zed|3:99999\n");
        m().Unload();
    }
}

}  // namespace
