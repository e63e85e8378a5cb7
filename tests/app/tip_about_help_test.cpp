// Tip of the day, the about box, help and the placeholder setup wizard.

#include "app/frmAbout.h"
#include "app/frmTip.h"
#include "app/help.h"
#include "platform/navbar/explorerbar.h"
#include "platform/ui/desktop.h"
#include "support/fixture.h"
#include "support/mainwindow.h"
#include "support/userinput.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QDir>
#include <QSysInfo>
#include <QtEndian>

#include <sqlite3.h>

using modQVDatabase::gShowTips;

namespace {

// Fixture on a test database whose TIPS table is emptied before each test, so the rows a test
// inserts are the only tips the tip window can walk; the window returned by frmTip::instance() is
// shared by every test and is unloaded after each one.
class TipTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        db().Execute("DELETE FROM TIPS");
    }
    void TearDown() override
    {
        // The window is unloaded before the database goes, so no test starts with a tip window
        // still loaded from the one before.
        frmTip::instance().Unload();
        DbTest::TearDown();
    }
    void tips(const QStringList& texts)
    {
        // Every tip starts with TIP_SHOWN 0 (not shown yet), in the order given, which is the
        // order the expected walks list them.
        for (const QString& t : texts)
            db().Execute("INSERT INTO TIPS (TIP_TEXT, TIP_SHOWN) VALUES (?, 0)", {t});
    }
    QString shownText() { return frmTip::instance().txtTip->toPlainText(); }
    // Opens the tip window, presses Next Tip `presses` times and returns what
    // it showed each time, then closes it.
    QStringList walk(int presses)
    {
        QStringList seen;
        // The handler is queued before Show because Show with vbModal runs the window's modal loop
        // and returns only once the window closes; the first text is recorded before any press, so
        // `walk(n)` returns n + 1 texts.
        modal.modal->once("frmTip", [&](ui::FormBase&) {
            frmTip& t = frmTip::instance();
            seen << shownText();
            for (int i = 0; i < presses; ++i) {
                t.cmdNext->click();
                seen << shownText();
            }
            // Closing from inside the handler ends the modal loop and lets Show return.
            t.cmdClose->click();
        });
        frmTip::instance().Show(ui::vbModal);
        EXPECT_FALSE(frmTip::instance().isLoaded());
        return seen;
    }
    ui::ScriptedModalGuard modal;
};

// The text the window shows when no unshown tip is left; the case tables use it as an expected
// entry.
const QString kDone = frmTip::kAllShown;

}  // namespace

TEST_F(TipTest, WalksTheUnshownTipsAndStartsOver)
{
    // Traced: with A, B, C and four presses the walk shows A, B, C, then kDone once all three are
    // marked, then A again; with a single tip the texts alternate A, kDone; with no tips every
    // text is kDone.
    const struct {
        QStringList tips;
        int presses;
        QStringList seen;
    } cases[] = {
        {{"A", "B", "C"}, 4, {"A", "B", "C", kDone, "A"}},
        {{"A"}, 3, {"A", kDone, "A", kDone}},
        {{}, 2, {kDone, kDone, kDone}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tips.join(",").toStdString());
        // Emptied per case so the tips and shown marks of the previous case do not carry over.
        db().Execute("DELETE FROM TIPS");
        tips(c.tips);
        EXPECT_EQ(walk(c.presses), c.seen);
    }
}

TEST_F(TipTest, TheWalkGoesOnAcrossOpeningsFromTheDatabase)
{
    // The shown marks live in the database, so each opening goes on from the first unshown tip.
    tips({"A", "B", "C"});
    EXPECT_EQ(walk(0), QStringList{"A"});
    EXPECT_EQ(walk(0), QStringList{"B"});
    // Two openings without a press have shown and marked A and B.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TIPS WHERE TIP_SHOWN = TRUE"), 2);
    EXPECT_EQ(walk(1), (QStringList{"C", kDone}));
    // Showing kDone clears every mark, so the next opening begins again at A.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TIPS WHERE TIP_SHOWN = TRUE"), 0) << "all marks cleared";
    EXPECT_EQ(walk(0), QStringList{"A"});
}

TEST_F(TipTest, AnEmptyTipKeepsTheTextAndIsStillMarked)
{
    // A NULL tip: the window keeps the text it showed last but still marks the row, so nothing is
    // left unshown afterwards.
    db().Execute("INSERT INTO TIPS (TIP_TEXT, TIP_SHOWN) VALUES ('A', 0)");
    db().Execute("INSERT INTO TIPS (TIP_TEXT, TIP_SHOWN) VALUES (NULL, 0)");
    EXPECT_EQ(walk(1), (QStringList{"A", "A"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TIPS WHERE TIP_SHOWN = FALSE"), 0);
}

TEST_F(TipTest, AMissingTableShowsTheMessageWithoutAnError)
{
    // With no TIPS table the window behaves as if every tip were shown, and no message box
    // appears.
    db().Execute("DROP TABLE TIPS");
    EXPECT_EQ(walk(0), QStringList{kDone});
    EXPECT_TRUE(messages.msgs->shown.isEmpty());
}

TEST_F(TipTest, CheckBoxFollowsAndWritesTheSetting)
{
    const struct {
        const char* setting;
        bool checked;
    } reads[] = {{"Yes", true}, {"yes", false}, {"No", false}, {"", false}};
    for (const auto& r : reads) {
        gShowTips = r.setting;
        frmTip::instance().Load();
        EXPECT_EQ(frmTip::instance().Check1->isChecked(), r.checked) << r.setting;
        frmTip::instance().Unload();
    }

    gShowTips = "Yes";
    frmTip& t = frmTip::instance();
    t.Load();
    // Each click flips gShowTips between "Yes" and "No" and writes the new value to the stored
    // setting at once, without closing the window.
    t.Check1->click();
    EXPECT_EQ(gShowTips, "No");
    EXPECT_EQ(settings::GetSetting("Nuptaro", "Tips", "ShowTips"), "No");
    EXPECT_TRUE(t.isLoaded()) << "the window stays open";
    t.Check1->click();
    EXPECT_EQ(gShowTips, "Yes");
    EXPECT_EQ(settings::GetSetting("Nuptaro", "Tips", "ShowTips"), "Yes");
}

namespace {

// Fixture that swaps the registry reader frmAbout uses for a fake one and puts the saved reader
// back afterwards, so no test reads the real registry; message boxes and programs started through
// the desktop are scripted.
class AboutTest : public ::testing::Test {
protected:
    void SetUp() override { saved = frmAbout::registry(); }
    void TearDown() override
    {
        frmAbout::registry() = saved;
        frmAbout::instance().Unload();
    }
    // A registry holding the given values: key -> (type, bytes).
    void useRegistry(std::map<QString, std::pair<int, QByteArray>> values)
    {
        // `reads` is cleared here, so each call begins a fresh count of the lookups made.
        reads.clear();
        // The fake matches on "key|value" and records every lookup in `reads`, so tests can tell
        // how many were tried; a missing pair returns false and leaves `type` and `data` as they
        // were.
        frmAbout::registry() = [this, values](qint32, const QString& key, const QString& value, int& type,
                                              QByteArray& data) {
            reads << key + "|" + value;
            auto it = values.find(key + "|" + value);
            if (it == values.end())
                return false;
            type = it->second.first;
            data = it->second.second;
            return true;
        };
    }
    frmAbout::Registry saved;
    QStringList reads;
    testsupport::ScriptedMessagesGuard messages;
    ui::ScriptedDesktopGuard desktop;
};

// The two lookups the fake answers: the PATH value of the info key, and the MSINFO value of the
// location key.
const QString kInfo = QString(frmAbout::kInfoKey) + "|PATH";
const QString kLocation = QString(frmAbout::kLocationKey) + "|MSINFO";

}  // namespace

TEST_F(AboutTest, SaysOnlyWhatIsTrueAndSystemInfoShowsTheSystem)
{
    frmAbout::registry() = frmAbout::standardRegistry();
    frmAbout& a = frmAbout::instance();
    a.Show(ui::vbModeless);
    ASSERT_TRUE(testsupport::showActive(a.window()));
    EXPECT_EQ(a.lblVersion->text(),
              QString("Version %1.%2.%3").arg(appversion::kMajor).arg(appversion::kMinor).arg(appversion::kRevision));
    // No reward nobody pays, no address that cannot receive mail.
    for (QLabel* l : {a.lblDescription, a.lblDisclaimer})
        for (const char* untrue : {"@", "$", "reward", ".example"})
            EXPECT_FALSE(l->text().contains(untrue)) << untrue;
    // With the standard registry and the scripted desktop, no tool is started here; one message is
    // shown instead, holding systemInformation(): the Qt and SQLite versions, the data folder in
    // native separators and the kernel type.
    testsupport::click(a.cmdSysInfo);
    ASSERT_EQ(messages.msgs->shown.size(), 1);
    const QString info = messages.msgs->shown[0].text;
    EXPECT_EQ(info, frmAbout::systemInformation());
    for (const QString& known : {QString(qVersion()), QString(sqlite3_libversion()),
                                 QDir::toNativeSeparators(modQVDatabase::dataFolder()), QSysInfo::kernelType()})
        EXPECT_TRUE(info.contains(known)) << known.toStdString();
    EXPECT_TRUE(desktop.desktop->started.isEmpty());
    // Enter, with the focus left on System Info, is still OK's.
    ASSERT_EQ(QApplication::focusWidget(), a.cmdSysInfo);
    // Return must reach OK even with the focus on System Info: no second message, and the window
    // unloads.
    QTest::keyClick(a.cmdSysInfo, Qt::Key_Return);
    EXPECT_EQ(messages.msgs->shown.size(), 1);
    EXPECT_FALSE(a.isLoaded());
}

TEST_F(AboutTest, SystemInformationTool)
{
    // Lookup order, traced: the info key's PATH is read first, and when it answers (one read) that
    // path is started, a trailing NUL dropped; only when it is absent is the MSINFO folder read
    // (two reads), and "/MSINFO32.EXE" there is started only if that file exists. When no tool is
    // found, or the tool fails to start, systemInformation() is shown instead.
    const struct {
        const char* what;
        std::map<QString, std::pair<int, QByteArray>> registry;
        QStringList existing;
        bool starts;
        QStringList started;
        int readsExpected;
        bool message;
    } cases[] = {
        {"first value: second not read", {{kInfo, {1, QByteArray("/opt/info/tool\0", 15)}}, {kLocation, {1, "/x"}}},
         {}, true, {"/opt/info/tool"}, 1, false},
        {"only the folder, tool present", {{kLocation, {1, "/opt/ms"}}}, {"/opt/ms/MSINFO32.EXE"}, true,
         {"/opt/ms/MSINFO32.EXE"}, 2, false},
        {"only the folder, tool missing", {{kLocation, {1, "/opt/ms"}}}, {}, true, {}, 2, true},
        {"nothing registered", {}, {}, true, {}, 2, true},
        {"the tool fails to start", {{kInfo, {1, "/opt/info/tool"}}}, {}, false, {"/opt/info/tool"}, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useRegistry(c.registry);
        desktop.desktop->started.clear();
        desktop.desktop->existing = c.existing;
        desktop.desktop->startResult = c.starts;
        messages.msgs->shown.clear();
        frmAbout::instance().StartSysInfo();
        EXPECT_EQ(desktop.desktop->started, c.started);
        EXPECT_EQ(reads.size(), c.readsExpected);
        // Without a tool, what the program knows of the system.
        EXPECT_EQ(messages.msgs->texts(), c.message ? QStringList{frmAbout::systemInformation()} : QStringList{});
    }
}

TEST_F(AboutTest, KeyValuesByType)
{
    // A DWORD of 1234 stored as four little-endian bytes, as the registry keeps type 4 values.
    QByteArray dword(4, '\0');
    qToLittleEndian<quint32>(1234, dword.data());
    // Type 1 is text, with or without its trailing NUL; type 4 is read as a number; type 3 is
    // stored as bytes.
    useRegistry({{"K|nul", {1, QByteArray("C:\\Tools\0", 9)}},
                 {"K|plain", {1, "C:\\Tools"}},
                 {"K|dword", {4, dword}},
                 {"K|binary", {3, "xyz"}}});
    const struct {
        const char* value;
        bool ok;
        const char* text;
    } cases[] = {
        {"nul", true, "C:\\Tools"},  {"plain", true, "C:\\Tools"}, {"dword", true, "1234"},
        {"binary", true, "before"}, {"missing", false, ""},
    };
    for (const auto& c : cases) {
        QString v = "before";
        EXPECT_EQ(frmAbout::instance().GetKeyValue(frmAbout::HKEY_LOCAL_MACHINE, "K", c.value, v), c.ok) << c.value;
        EXPECT_EQ(v, c.text) << c.value;
    }
}

TEST(Help, HelpFileAndContents)
{
    testsupport::ProgramFolder folder;
    testsupport::ScriptedMessagesGuard messages;
    // Only help number 1 names a file, Nuptaro.html in the program folder; 0 and 2 give an empty
    // name.
    EXPECT_EQ(HTMLHelp::GetHelpFile(1), folder.path() + "/Nuptaro.html");
    EXPECT_EQ(HTMLHelp::GetHelpFile(0), "");
    EXPECT_EQ(HTMLHelp::GetHelpFile(2), "");

    // No file in the folder: the built-in help describes the program.
    frmHelp& h = frmHelp::instance();
    // With no file in the folder, the window loads the built-in help page kBuiltInHelp.
    HTMLHelp::ShowHelpContents(1);
    ASSERT_TRUE(h.isLoaded());
    EXPECT_EQ(h.txtContents->source(), QUrl(HTMLHelp::kBuiltInHelp));
    EXPECT_TRUE(h.txtContents->toPlainText().contains("Nuptaro Help"));
    EXPECT_TRUE(h.txtContents->toPlainText().contains("navigation bar"));
    // The Task Info counts as the bar shows them.
    const QString help = h.txtContents->toPlainText().simplified();
    for (const char* count : {"Tasks Due", "Complete", "Incomplete", "Total Tasks", "day shown in the day calendar"})
        EXPECT_TRUE(help.contains(count)) << count;
    for (const char* wrong : {"overdue", "due today", "each time you enter the", "no text is cut", "program's"})
        EXPECT_FALSE(help.contains(wrong)) << wrong;
    // It names the folder the wedding is kept in here.
    EXPECT_TRUE(help.contains(QDir::toNativeSeparators(modQVDatabase::dataFolder()) + ",")) << help.toStdString();

    // A help file of the folder is shown in the open window.
    {
        // The file is closed at the end of this block, so its text is on disk before help is shown
        // again.
        QFile f(folder.file("/Nuptaro.html"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body>Local help</body></html>");
    }
    HTMLHelp::ShowHelpContents(1);
    EXPECT_TRUE(h.txtContents->toPlainText().contains("Local help"));
    EXPECT_TRUE(messages.msgs->shown.isEmpty());

    // Help number 2 has no file name, so it shows a message box instead of help.
    HTMLHelp::ShowHelpContents(2);
    EXPECT_EQ(messages.msgs->shown.size(), 1);
    h.Unload();
}

TEST(Help, PlanningPage)
{
    testsupport::ScriptedMessagesGuard messages;
    ui::ScriptedDesktopGuard desktop;
    // One message names the site before the browser is asked to open its page at /planning.asp.
    webhelp::OpenPlanningPage();
    EXPECT_EQ(messages.msgs->texts(), QStringList{QString("Now attempting to connect to at ") + webhelp::kSiteName});
    ASSERT_EQ(desktop.desktop->urls.size(), 1);
    EXPECT_EQ(desktop.desktop->urls[0].path(), "/planning.asp");

    // No browser: one more message that says where to go.
    messages.msgs->shown.clear();
    // A failed open stands for a system with no browser; a second message then gives the page's
    // address.
    desktop.desktop->urlResult = false;
    webhelp::OpenPlanningPage();
    ASSERT_EQ(messages.msgs->shown.size(), 2);
    EXPECT_TRUE(messages.msgs->shown[1].text.contains("planning.asp"));
}

namespace {

using TextsTest = testsupport::ShownMainWindowTest<>;

// The captions of the menu items, without their access keys, submenus too.
void menuCaptions(const QList<QAction*>& actions, QStringList& into)
{
    // Each caption has its '&' removed, so "&Seating" compares equal to "Seating"; submenus are
    // searched depth first.
    for (QAction* a : actions) {
        into << a->text().remove('&');
        if (a->menu())
            menuCaptions(a->menu()->actions(), into);
    }
}

}  // namespace

TEST_F(TextsTest, TipsAndHelpNameTheCommandsAsTheProgramShowsThem)
{
    frmMain& f = m();
    ASSERT_TRUE(testsupport::showActive(f.window()));
    // What the bar shows in every mode, and the menus.
    QStringList shown;
    for (const char* mode : {"CALENDARMODE", "TASKMODE", "EVENTMODE", "GUESTMODE", "RSVPMODE", "VENDORMODE",
                             "BUDGETMODE", "ATTIREMODE", "GIFTMODE"}) {
        // Each mode rebuilds the bar, so its groups are read after every switch; the menus are
        // read once, after all the modes.
        f.ExplorerBarCtlQV1_ItemClick(mode);
        const navbar::ExplorerBar* bar = f.ExplorerBarCtlQV1;
        for (int g = 0; g < bar->groupCount(); ++g)
            for (int i = 0; i < bar->groupAt(g)->itemCount(); ++i)
                shown << bar->groupAt(g)->item(i)->caption();
    }
    menuCaptions(static_cast<QMainWindow*>(f.window())->menuBar()->actions(), shown);

    // The tips of a new wedding, and the help that F1 opens.
    QString said = rows("SELECT TIP_TEXT FROM TIPS").join('\n');
    QTest::keyClick(f.window(), Qt::Key_F1);
    ASSERT_TRUE(frmHelp::instance().isLoaded());
    said += '\n' + frmHelp::instance().txtContents->toPlainText().simplified();
    frmHelp::instance().Unload();

    const char* const commands[] = {"Task Wizard", "Budget Wizard", "Planning Wizard", "Labels", "Placards",
                                    "Seating", "Invite to Events", "RSVP Status", "Import Guests Data",
                                    "Export Guest Data", "Turn into Expense", "Add Guest", "Database", "Autoadd"};
    // Every command must both be on the bar or in a menu and be named in the tips or the help, so
    // neither side can mention a command the program does not show.
    for (const char* command : commands) {
        EXPECT_TRUE(shown.contains(command)) << command << " is not on the bar or in the menus";
        EXPECT_TRUE(said.contains(command)) << command;
    }
    // Names and claims that are not true of this program.
    for (const char* untrue : {"Add Standard Tasks", "from the guest list", "seating chart", "program's",
                               "ledger", "no text is cut"})
        EXPECT_FALSE(said.contains(untrue, Qt::CaseInsensitive)) << untrue;
}
