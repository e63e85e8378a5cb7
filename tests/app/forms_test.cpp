// The window mechanism: shared instances, variables that outlive the window,
// fresh controls at each load, modeless raise, modal through the service,
// and the common dialogs.

#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "platform/ado/ado.h"
#include "records/holds.h"
#include "support/fixture.h"
#include "support/gui.h"
#include "support/userinput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

class frmProbe : public ui::Form<frmProbe, QDialog> {
public:
    // Registers curMode and curRec as the variables a second Show of the open window puts back:
    // the tests below show them returning to their values from the opening, or from the last
    // keepVariables call, while a closed window takes whatever the opener wrote.
    frmProbe() : Form("frmProbe") { keepWhileOpen(curMode, curRec); }

    // Public variables, as an opener writes them.
    enum class Mode { None, New, Edit };
    Mode curMode = Mode::None;
    long curRec = 0;

    // Counted by Form_Load and Form_Unload and zeroed by reset, so each test sees only its own
    // loads and unloads.
    int loads = 0, unloads = 0;
    // Read by Form_QueryUnload; while true, an Unload or a close box keeps the window loaded.
    bool refuseUnload = false;
    // Stays -1 until a Form_Load runs after reset, so a test can tell which record number the
    // window actually opened with.
    long loadedRec = -1;
    // Rebuilt by createControls at every load and nulled by releaseControls at unload, so it
    // points at a live button only while the window is loaded.
    QPushButton* cmdOK = nullptr;

    void Form_Load() override
    {
        ++loads;
        // Copies the opener's record at load time; later writes to curRec do not change it.
        loadedRec = curRec;
    }
    // The int argument is ignored; setting cancel to true is what keeps the window loaded.
    void Form_QueryUnload(bool& cancel, int) override { cancel = refuseUnload; }
    void Form_Unload(bool&) override { ++unloads; }

    void reset()
    {
        // Cleared before Unload, otherwise a test that left refusal on would keep the shared
        // window loaded into the next test.
        refuseUnload = false;
        Unload();
        curMode = Mode::None;
        curRec = 0;
        loads = unloads = 0;
        loadedRec = -1;
    }

protected:
    void createControls() override
    {
        // Parented to the window, so the button is deleted along with it at unload and the next
        // load makes a new one.
        cmdOK = new QPushButton("OK", window());
        // The window is the connection's context, so the click handler goes away with the window
        // and never reaches a released form.
        QObject::connect(cmdOK, &QPushButton::clicked, window(), [this] { Unload(); });
    }
    // Nulling here is what lets a test check cmdOK against nullptr right after Unload, before the
    // deferred deletion runs.
    void releaseControls() override { cmdOK = nullptr; }
};

// A window that shows records but never writes them.
class frmLooker : public ui::Form<frmLooker, QDialog> {
public:
    frmLooker() : Form("frmLooker") {}
    // Reporting false keeps this window out of the captions the data layer lists, even while it is
    // shown.
    bool holdsRecords() const override { return false; }
};

using testsupport::flushDeletes;

class FormsTest : public ::testing::Test {
protected:
    // The form is one shared instance that outlives each test, so it is unloaded and its variables
    // cleared on both sides of every test.
    void SetUp() override { frmProbe::instance().reset(); }
    void TearDown() override
    {
        frmProbe::instance().reset();
        // Runs the deletions the unload left pending, so no window from this test survives into
        // the next.
        flushDeletes();
    }
    // Replaces the modal loop with a scripted one that records each window's name in shown and
    // runs any action registered for it, so vbModal never blocks the test.
    ui::ScriptedModalGuard modal;
    // Collects shown messages instead of displaying them, for checks on their text.
    testsupport::ScriptedMessagesGuard messages;
};

}  // namespace

TEST_F(FormsTest, OneInstanceWhoseVariablesOutliveItsControls)
{
    frmProbe& f = frmProbe::instance();
    EXPECT_EQ(&f, &frmProbe::instance());
    EXPECT_FALSE(f.isLoaded());

    f.curMode = frmProbe::Mode::Edit;
    f.curRec = 42;
    f.Load();
    ASSERT_TRUE(f.isLoaded());
    EXPECT_EQ(f.loadedRec, 42);
    // QPointer becomes null once the object is deleted, which is how the test sees the old button
    // and window go.
    QPointer<QPushButton> first = f.cmdOK;
    QPointer<QWidget> firstWindow = f.widget();
    ASSERT_TRUE(first);

    EXPECT_TRUE(f.Unload());
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(f.cmdOK, nullptr);
    EXPECT_EQ(f.widget(), nullptr);
    EXPECT_EQ(f.unloads, 1);
    // The window's deletion is deferred, so the null checks below only hold after the pending
    // deletions have run.
    flushDeletes();
    EXPECT_TRUE(first.isNull()) << "controls are released at unload";
    EXPECT_TRUE(firstWindow.isNull());
    // The variables stay.
    EXPECT_EQ(f.curMode, frmProbe::Mode::Edit);
    EXPECT_EQ(f.curRec, 42);

    f.Load();
    ASSERT_NE(f.cmdOK, nullptr);
    // A reload builds new controls rather than reusing the released ones.
    EXPECT_NE(f.cmdOK, first.data());
    EXPECT_EQ(f.loads, 2);
    // Load of a loaded window runs nothing again.
    f.Load();
    EXPECT_EQ(f.loads, 2);
}

TEST_F(FormsTest, ShowingAnOpenWindowRaisesItAndKeepsItsRecord)
{
    frmProbe& f = frmProbe::instance();
    // Opened one way, asked for again either way.
    const struct {
        int first, again;
    } cases[] = {{ui::vbModeless, ui::vbModeless}, {ui::vbModeless, ui::vbModal}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.again);
        f.reset();
        // Emptied so the check below sees only modal loops started in this case.
        modal.modal->shown.clear();
        f.curMode = frmProbe::Mode::Edit;
        f.curRec = 7;
        f.Show(c.first);
        ASSERT_TRUE(f.isLoaded());
        QPointer<QWidget> w = f.widget();
        EXPECT_TRUE(w->isVisible());

        // A second opener writes another record and shows it again.
        f.curMode = frmProbe::Mode::New;
        f.curRec = 9;
        f.Show(c.again, nullptr);
        EXPECT_EQ(f.loads, 1);
        // Restored to the values from the first opening: Edit and 7 rather than the New and 9 just
        // written.
        EXPECT_EQ(f.curMode, frmProbe::Mode::Edit);
        EXPECT_EQ(f.curRec, 7);
        EXPECT_TRUE(modal.modal->shown.isEmpty()) << "no modal loop over an open window";
        EXPECT_EQ(f.widget(), w.data());
        EXPECT_TRUE(w->isVisible());
        // Even when asked for as modal, the already open modeless window stays modeless.
        EXPECT_FALSE(f.isModal());

        // Once closed, the next opening takes the opener's values.
        f.Unload();
        f.curRec = 9;
        f.Show(ui::vbModeless);
        EXPECT_EQ(f.loadedRec, 9);
    }
}

TEST_F(FormsTest, AWindowThatMovesToAnotherRecordKeepsThatOne)
{
    frmProbe& f = frmProbe::instance();
    f.curMode = frmProbe::Mode::New;
    f.Show(ui::vbModeless);
    // Saved as record 12, it now edits it.
    f.curMode = frmProbe::Mode::Edit;
    f.curRec = 12;
    // Makes the current Edit and 12 the values the open window keeps, so the opener's New and 0
    // written next are put back to them by Show.
    f.keepVariables();
    f.curMode = frmProbe::Mode::New;
    f.curRec = 0;
    f.Show(ui::vbModal);
    EXPECT_EQ(f.curMode, frmProbe::Mode::Edit);
    EXPECT_EQ(f.curRec, 12);
}

TEST_F(FormsTest, CallsIntoAClosedWindowAreSkipped)
{
    frmProbe& f = frmProbe::instance();
    int calls = 0;
    // The callback runs only on a loaded window, and the result reports whether it ran.
    EXPECT_FALSE(ui::ifLoaded(f, [&](frmProbe&) { ++calls; }));
    EXPECT_EQ(calls, 0);
    f.Load();
    EXPECT_TRUE(ui::ifLoaded(f, [&](frmProbe& w) { w.cmdOK->setText("x"); ++calls; }));
    EXPECT_EQ(calls, 1);
    // Unload of a window that is not loaded does nothing.
    f.Unload();
    // Unload of a window that is not loaded still returns true and runs no Form_Unload, so unloads
    // stays 1.
    EXPECT_TRUE(f.Unload());
    EXPECT_EQ(f.unloads, 1);
}

TEST_F(FormsTest, ScriptedModalNeverBlocks)
{
    frmProbe& f = frmProbe::instance();
    struct Case {
        const char* what;
        std::function<void(ui::FormBase&)> action;
        bool refuse;
        bool loadedAfter;
        bool visibleAfter;
    };
    // Each case gives the scripted action, whether the window refuses to unload, and the loaded
    // and visible state expected once Show(vbModal) returns. A refused unload leaves the window
    // loaded but hidden.
    const Case cases[] = {
        {"no action: unloaded when the modal loop ends", nullptr, false, false, false},
        {"a button that unloads", [](ui::FormBase&) { frmProbe::instance().cmdOK->click(); }, false, false, false},
        {"the window hides itself: stays loaded", [](ui::FormBase& w) { w.Hide(); }, false, true, false},
        {"refuses to unload: hidden, loop ends", nullptr, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.reset();
        modal.modal->shown.clear();
        f.refuseUnload = c.refuse;
        if (c.action)
            modal.modal->once("frmProbe", c.action);
        f.Show(ui::vbModal);
        EXPECT_EQ(modal.modal->shown, QStringList{"frmProbe"});
        EXPECT_EQ(f.isLoaded(), c.loadedAfter);
        if (f.isLoaded()) {
            EXPECT_EQ(f.widget()->isVisible(), c.visibleAfter);
        }
        // Whatever ends the loop, the window is no longer modal afterwards.
        EXPECT_FALSE(f.isModal());
    }
}

TEST_F(FormsTest, ModalActionSeesTheWindowAsModalAndLoaded)
{
    frmProbe& f = frmProbe::instance();
    bool sawModal = false, sawLoaded = false;
    // The action runs inside the loop, so what it sees is the window's state during the modal
    // show.
    modal.modal->on("frmProbe", [&](ui::FormBase& w) {
        sawModal = w.isModal();
        sawLoaded = w.isLoaded() && w.widget()->isVisible();
    });
    f.Show(ui::vbModal);
    EXPECT_TRUE(sawModal);
    EXPECT_TRUE(sawLoaded);
}

TEST_F(FormsTest, CloseBoxAsksTheWindowAndMayBeRefused)
{
    frmProbe& f = frmProbe::instance();
    f.Show(ui::vbModeless);
    f.refuseUnload = true;
    // close() goes through Form_QueryUnload, and its refusal makes close return false with no
    // unload run.
    EXPECT_FALSE(f.widget()->close());
    EXPECT_TRUE(f.isLoaded());
    EXPECT_EQ(f.unloads, 0);
    f.refuseUnload = false;
    QPointer<QWidget> w = f.widget();
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(f.unloads, 1);
    flushDeletes();
    EXPECT_TRUE(w.isNull());
}

TEST_F(FormsTest, UnloadAllClosesEveryWindowButTheOneKept)
{
    frmProbe& f = frmProbe::instance();
    f.Show(ui::vbModeless);
    EXPECT_TRUE(ui::FormBase::unloadAll());
    EXPECT_FALSE(f.isLoaded());
    f.Show(ui::vbModeless);
    // The window passed in is the one unloadAll keeps loaded while it closes the rest.
    EXPECT_TRUE(ui::FormBase::unloadAll(&f));
    EXPECT_TRUE(f.isLoaded());
}

// The data layer hears which windows hold records (a merge waits for them):
// from the load, named by the caption they have when asked, until they are
// gone, by an unload or with the widget of their owner.
TEST_F(FormsTest, AWindowHoldsRecordsFromItsLoadUntilItIsGone)
{
    using records::holds::captions;
    frmProbe& f = frmProbe::instance();
    // A window that holds no records adds nothing to the list, even while shown.
    frmLooker::instance().Show(ui::vbModeless);
    EXPECT_EQ(captions(), QStringList{});
    f.Show(ui::vbModeless);
    EXPECT_EQ(captions(), QStringList{"frmProbe"});
    f.window()->setWindowTitle("Vendor");
    // With a title set, the caption is the quoted title rather than the form's name.
    EXPECT_EQ(captions(), QStringList{"\"Vendor\""});
    f.Unload();
    EXPECT_EQ(captions(), QStringList{});

    auto* owner = new QWidget;
    f.Load();
    // Made a top-level child of owner, so deleting owner deletes the window; the form then counts
    // as unloaded and drops out of the list.
    f.window()->setParent(owner, Qt::Window);
    delete owner;
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(captions(), QStringList{});
    f.Load();
    EXPECT_EQ(captions(), QStringList{"frmProbe"});
    // The fixture resets only frmProbe, so the other shared window is closed here.
    frmLooker::instance().Unload();
}

TEST_F(FormsTest, GuardShowsOneMessageAndGoesOn)
{
    EXPECT_TRUE(ui::guarded([] {}));
    // A thrown ado::Error or std::exception makes guarded return false after one message; a call
    // that does not throw returns true and shows nothing.
    EXPECT_FALSE(ui::guarded([] { throw ado::Error(3021, "Either BOF or EOF is True."); }));
    EXPECT_FALSE(ui::guarded([] { throw std::runtime_error("boom"); }));
    ASSERT_EQ(messages.msgs->shown.size(), 2);
    // The message for the ado::Error carries both its number and its description.
    EXPECT_TRUE(messages.msgs->shown[0].text.contains("3021"));
    EXPECT_TRUE(messages.msgs->shown[0].text.contains("Either BOF or EOF is True."));
    EXPECT_TRUE(messages.msgs->shown[1].text.contains("boom"));
}

// A window taller than its screen scrolls only down: no bar across, also
// where the bar is wider than the style's measure; fitted again, it stays.
TEST_F(FormsTest, AWindowLargerThanItsScreenScrollsOnlyWhereItIsTooLong)
{
    // Makes the vertical bar 24 pixels wide, which the width check below relies on. The
    // application-wide sheet is cleared again at the end of the test.
    qApp->setStyleSheet("QScrollBar:vertical { width: 24px; }");
    frmProbe::instance().Load();
    QWidget* w = frmProbe::instance().widget();
    // Twice the usable screen height, so the window cannot fit and must scroll.
    w->setFixedSize(300, w->screen()->availableGeometry().height() * 2);
    ASSERT_TRUE(testsupport::showActive(w));
    ui::fitToScreen(w);
    // fitToScreen wraps the contents in a scroll area named screenFit.
    auto* area = w->findChild<QScrollArea*>("screenFit");
    ASSERT_TRUE(area && area->verticalScrollBar()->isVisible());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    // The window widens by exactly the stylesheet's bar width, 24 pixels, so its contents need no
    // horizontal bar.
    EXPECT_EQ(w->width(), 300 + 24);
    qApp->setStyleSheet(QString());
}

TEST(Dialogs, FiltersAndDefaultExtensions)
{
    const struct {
        const char* in;
        const char* out;
    } filters[] = {
        {"CSV Files (*.csv)|*.csv", "CSV Files (*.csv)"},
        {"Replica (*.qvd)|*.qvd|All Files (*.*)|*.*", "Replica (*.qvd);;All Files (*.*)"},
        {"Pictures|*.jpg;*.bmp", "Pictures (*.jpg *.bmp)"},
        {"Text (*.txt)", "Text (*.txt)"},
    };
    for (const auto& f : filters)
        EXPECT_EQ(ui::qtFilter(f.in), f.out) << f.in;

    const struct {
        const char* file;
        const char* ext;
        const char* out;
    } names[] = {
        {"/tmp/guests", "csv", "/tmp/guests.csv"},
        {"/tmp/guests", ".csv", "/tmp/guests.csv"},
        {"/tmp/guests.txt", "csv", "/tmp/guests.txt"},
        {"/tmp/my.folder/guests", "csv", "/tmp/my.folder/guests.csv"},
        {"", "csv", ""},
        {"/tmp/guests", "", "/tmp/guests"},
    };
    for (const auto& n : names)
        EXPECT_EQ(ui::withDefaultExtension(n.file, n.ext), n.out) << n.file;
}

TEST(Dialogs, ScriptedAnswersAndCancel)
{
    ui::ScriptedDialogsGuard g;
    // Each queued name answers one file dialog; once the queue is empty, a dialog gets an empty
    // name, as a cancel would.
    g.dialogs->files << "/tmp/out";
    EXPECT_EQ(ui::dialogs().fileDialog({true, "Export", "CSV Files (*.csv)|*.csv", "csv", {}, {}}, nullptr),
              "/tmp/out.csv");
    EXPECT_EQ(ui::GetOpenFile("Import", "CSV Files (*.csv)|*.csv"), "") << "cancel gives an empty name";
    // Both requests are recorded, the cancelled one included, in the order they were made.
    ASSERT_EQ(g.dialogs->fileRequests.size(), 2);
    EXPECT_TRUE(g.dialogs->fileRequests[0].save);
    EXPECT_EQ(g.dialogs->fileRequests[1].title, "Import");
}

namespace {

QProgressDialog* shownProgress()
{
    // Returns the first visible progress dialog among the top-level windows, or null when none is
    // shown.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

}  // namespace

TEST(Dialogs, ProgressShowsForALongTaskOnlyAndCancels)
{
    const ui::ProgressRequest r{"Import Records", "Importing the records...", 1000};
    // A task done at once never shows its bar.
    {
        const std::unique_ptr<ui::Progress> p = ui::dialogs().progress(r, nullptr);
        // true means the task was not cancelled; reaching the maximum at once leaves the bar
        // unshown.
        EXPECT_TRUE(p->setValue(1000));
        EXPECT_EQ(shownProgress(), nullptr);
    }
    // One that has gone on for a while with most of it still to do shows
    // it; Cancel there stops the task, and the bar closes with it.
    std::unique_ptr<ui::Progress> p = ui::dialogs().progress(r, nullptr);
    // After 120 ms, a value of 1 out of 1000 is a long task with most of it still to do, so the
    // bar appears.
    QTest::qWait(120);
    EXPECT_TRUE(p->setValue(1));
    QProgressDialog* d = shownProgress();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Import Records");
    EXPECT_EQ(d->labelText(), "Importing the records...");
    // Wide enough for a window frame to show the title whole, bold, beside
    // its icon, three buttons and margins (as xfwm4 or Metacity draw them:
    // five title-bar heights).
    QFont title = d->font();
    title.setBold(true);
    // The frame allowance is five title-bar heights from the dialog's own style.
    const int frame = 5 * d->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, d);
    EXPECT_GE(d->width() - frame, QFontMetrics(title).horizontalAdvance(d->windowTitle())) << d->width();
    auto* cancel = d->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    QTest::mouseClick(cancel, Qt::LeftButton);
    // After Cancel, setValue returns false, which is how the task learns to stop.
    EXPECT_FALSE(p->setValue(2));
    // Destroying the progress object closes its dialog.
    p.reset();
    EXPECT_EQ(shownProgress(), nullptr);
}
