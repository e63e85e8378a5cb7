// The preview window: the report handed to it from the main window's grid,
// its header, and the return to the window that opened it.

#include "support/datamode.h"
#include "support/fixture.h"
#include "support/pdf.h"
#include "platform/ui/dialogs.h"
#include "views/frmPreview.h"
#include "views/report.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPageSize>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <sys/resource.h>

namespace {

// Stands in for the event editor.
class FakeEventInfo : public ui::Form<FakeEventInfo, QWidget> {
public:
    // A form named frmEventInfoStandIn, used as the window a preview hides and then hands back.
    FakeEventInfo() : Form("frmEventInfoStandIn") {}
};

// Each test gets a main window holding one grid bound to two expense rows; the preview is unloaded
// in TearDown before the window and its grid are destroyed.
class PreviewTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The main window gets a fixed geometry, so the tests can compare the preview's placement
        // with it.
        main = std::make_unique<QMainWindow>();
        main->setObjectName("frmMainUnderTest");
        // The grid is made a child of the main window, so resetting main also deletes the grid;
        // the fixture keeps only a raw pointer to it.
        grid = new grid::GridEX(main.get());
        main->setCentralWidget(grid);
        main->setGeometry(100, 80, 600, 500);
        db().Execute("INSERT INTO EXPENSES (EXPENSE_TEXT, EXPENSE_EVENT, EXPENSE_AMTPAID) VALUES "
                     "('Flowers', 'Wedding', 100.25), ('Cake', 'Wedding', 20.5)");
        auto rs = ado::Recordset::create();
        // The aliases give the columns the names Item and Amt Paid; a keyset cursor with
        // optimistic locking is used so the rows can be requeried and edited.
        rs->Open("SELECT EXPENSE_ID, EXPENSE_TEXT AS [Item], EXPENSE_AMTPAID AS [Amt Paid] FROM EXPENSES", db(),
                 ado::adOpenKeyset, ado::adLockOptimistic);
        grid->bind(rs);
        main->show();
    }
    void TearDown() override
    {
        // The preview goes first, while the grid it shows is still alive.
        frmPreview::instance().Unload();
        main.reset();
        DbTest::TearDown();
    }
    QWidget* preview() { return frmPreview::instance().widget(); }
    // Expenses named the text and a number, from 1 to n, shown by the grid.
    void addExpenses(int n, const QString& text)
    {
        // A recursive query makes the numbers 1 to n, and each row gets the bound text joined to
        // its number, with that number as the amount paid; for n = 3 and "Lantern " that gives
        // Lantern 1 to Lantern 3, paid 1 to 3.
        db().Execute(QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                             "INSERT INTO EXPENSES (EXPENSE_TEXT, EXPENSE_EVENT, EXPENSE_AMTPAID) "
                             "SELECT ? || i, 'Wedding', i FROM n")
                         .arg(n),
                     {text});
        // A requery alone is not enough here: the recordset is bound again so the grid shows the
        // new rows.
        grid->recordset()->Requery();
        grid->bind(grid->recordset());
    }

    std::unique_ptr<QMainWindow> main;
    grid::GridEX* grid = nullptr;
};

}  // namespace

TEST_F(PreviewTest, ReportShowsPreviewInPlaceOfTheMainWindowWithItsHeader)
{
    // Each case holds a data-mode name, the page header expected for it, and the cards-across
    // value expected after the report; Month expects no header and 0 cards.
    struct Case {
        const char* mode;
        const char* header;
        int cardsAcross;
    } cases[] = {
        {"Expenses", "Expense Report for Our Wedding", 0},
        {"Addresses", "Guest-Address Report for Our Wedding", 3},
        {"Quotes", "Quote Report for Our Wedding", 1},
        {"Month", "", 0},
    };
    for (const Case& c : cases) {
        // Cards across is reset before each case, so the value read afterwards comes from that
        // mode's report alone.
        grid->setCardsAcross(0);
        // The size is captured to show that preparing the report does not resize the grid on
        // screen.
        const QSize gridSize = grid->size();
        report::PrintGridReport(*grid, *main, testsupport::dataModeNamed(c.mode));
        frmPreview& f = frmPreview::instance();
        ASSERT_TRUE(f.isLoaded());
        EXPECT_TRUE(preview()->isVisible());
        EXPECT_FALSE(main->isVisible());
        EXPECT_EQ(preview()->windowTitle(), "Print Preview");
        EXPECT_EQ(preview()->geometry(), main->geometry());
        EXPECT_EQ(f.returnTo, main.get());
        EXPECT_EQ(grid->pageHeader(), c.header);
        EXPECT_EQ(grid->cardsAcross(), c.cardsAcross);
        EXPECT_EQ(grid->size(), gridSize) << c.mode;   // the grid on screen keeps its size
        const grid::ReportModel m = grid->reportModel();
        // Both side margins must be 1152 twips, which is 0.8 inch at 1440 twips to the inch.
        EXPECT_EQ(m.leftMarginTwips, 1152);
        EXPECT_EQ(m.rightMarginTwips, 1152);
        EXPECT_EQ(f.gridPreview->source(), grid);
        // The preview surface shows this grid and fills the preview window from its top-left
        // corner.
        EXPECT_EQ(f.gridPreview->geometry(), QRect(QPoint(0, 0), preview()->size()));
        // Escape closes it, as its Close button does.
        ASSERT_TRUE(QTest::qWaitForWindowActive(preview()));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : preview(), Qt::Key_Escape);
        // Escape unloads the preview and shows the main window again, so the next case starts from
        // the same state.
        EXPECT_FALSE(f.isLoaded());
        EXPECT_TRUE(main->isVisible());
    }
}

TEST_F(PreviewTest, ClosingBringsTheMainWindowBackNormalOrMaximised)
{
    report::PrintGridReport(*grid, *main, views::DataMode::Expenses);
    // The preview is moved after it opens, so the main window has to come back at the preview's
    // last place and not at its own.
    preview()->setGeometry(150, 120, 640, 420);
    const QRect placed = preview()->geometry();
    frmPreview::instance().gridPreview->closeButton()->click();
    EXPECT_FALSE(frmPreview::instance().isLoaded());
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->isMaximized());
    EXPECT_EQ(main->geometry(), placed);

    report::PrintGridReport(*grid, *main, views::DataMode::Expenses);
    // A maximised preview brings the main window back maximised.
    preview()->setWindowState(Qt::WindowMaximized);
    ASSERT_TRUE(frmPreview::instance().Unload());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->windowState() & Qt::WindowMaximized);

    // And back to normal again from a normal preview.
    report::PrintGridReport(*grid, *main, views::DataMode::Expenses);
    preview()->setWindowState(Qt::WindowNoState);
    // A normal preview again gives a normal main window at the preview's geometry, undoing the
    // earlier maximised state.
    preview()->setGeometry(10, 20, 500, 400);
    ASSERT_TRUE(frmPreview::instance().Unload());
    EXPECT_FALSE(main->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(main->geometry(), QRect(10, 20, 500, 400));
}

TEST_F(PreviewTest, ClosingAPreviewOfTheEventEditorShowsTheEditorAndLeavesTheMainWindow)
{
    FakeEventInfo& editor = FakeEventInfo::instance();
    editor.Show();
    const QRect mainPlace = main->geometry();
    using report::ComesBack;
    // AsItWas must bring the editor back at its own geometry, and InPreviewsPlace at the preview's
    // last geometry.
    for (const ComesBack back : {ComesBack::AsItWas, ComesBack::InPreviewsPlace}) {
        editor.widget()->setGeometry(150, 150, 600, 450);
        // Margins are set to 720 and ShowGridPreview is given 720 as well, with its own header, in
        // place of the main window's report setup.
        grid->setPageMargins(720, 720);
        // The preview opens at the editor's geometry and hides the editor.
        report::ShowGridPreview(*grid, *editor.widget(), 720, "Menu for Wedding", back);
        EXPECT_FALSE(editor.widget()->isVisible());
        EXPECT_EQ(preview()->geometry(), QRect(150, 150, 600, 450));
        preview()->setGeometry(40, 30, 300, 300);
        const QRect placed = preview()->geometry();
        // The main window is hidden before the preview closes, to show that closing the preview
        // does not show it.
        main->hide();
        ASSERT_TRUE(frmPreview::instance().Unload());
        EXPECT_TRUE(editor.widget()->isVisible());
        EXPECT_EQ(editor.widget()->geometry(), back == ComesBack::AsItWas ? QRect(150, 150, 600, 450) : placed);
        EXPECT_FALSE(main->isVisible());   // the main window is left as it was
        EXPECT_EQ(main->geometry(), mainPlace);
        // The main window is shown again for the next pass.
        main->show();
    }
    // An editor closed behind its preview is not brought back.
    report::ShowGridPreview(*grid, *editor.widget(), 720, "Menu for Wedding", ComesBack::AsItWas);
    // The editor is unloaded while its preview is open; closing the preview must not load it
    // again.
    editor.Unload();
    ASSERT_TRUE(frmPreview::instance().Unload());
    EXPECT_FALSE(editor.isLoaded());
}

TEST_F(PreviewTest, MinimisedPreviewKeepsTheSurfaceSize)
{
    report::PrintGridReport(*grid, *main, views::DataMode::Expenses);
    frmPreview& f = frmPreview::instance();
    const QSize before = f.gridPreview->size();
    preview()->setWindowState(Qt::WindowMinimized);
    preview()->resize(200, 100);
    // Form_Resize is called by hand after each resize; while the preview is minimised it leaves
    // the surface at its size, and once restored it fits the surface to 640 by 480.
    f.Form_Resize();
    EXPECT_EQ(f.gridPreview->size(), before);
    preview()->setWindowState(Qt::WindowNoState);
    preview()->resize(640, 480);
    f.Form_Resize();
    EXPECT_EQ(f.gridPreview->geometry(), QRect(0, 0, 640, 480));
}

TEST_F(PreviewTest, PrintAndPageSetupGoThroughTheDialogService)
{
    // The guard scripts the dialog service: printAnswers holds the answers given to the print
    // dialog, and printToPdf names the file a confirmed print goes to.
    ui::ScriptedDialogsGuard dialogs;
    QTemporaryDir dir;
    report::PrintGridReport(*grid, *main, views::DataMode::Expenses);
    frmPreview& f = frmPreview::instance();
    EXPECT_GE(f.gridPreview->pageCount(), 1);

    // A refused print dialog makes print return false, with one request counted.
    dialogs.dialogs->printAnswers = {false};
    EXPECT_FALSE(f.gridPreview->print());
    EXPECT_EQ(dialogs.dialogs->printRequests, 1);

    dialogs.dialogs->printAnswers = {true};
    dialogs.dialogs->printToPdf = dir.filePath("printed.pdf");
    EXPECT_TRUE(f.gridPreview->print());
    QFile out(dir.filePath("printed.pdf"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // A confirmed print writes a file that starts with %PDF, the signature of a PDF file.
    EXPECT_TRUE(out.read(4) == "%PDF");

    // Print options are turned off first, so the setup button is seen to turn them back on.
    grid->setPrintOptions(false);
    dialogs.dialogs->printAnswers = {false};
    // Page setup is counted as a print request, 3 in all after the two prints, and the preview
    // stays loaded even though its dialog is refused.
    f.gridPreview->setupButton()->click();
    EXPECT_EQ(dialogs.dialogs->printRequests, 3);
    EXPECT_TRUE(grid->printOptions());   // the main grid's print settings are switched on
    EXPECT_TRUE(f.isLoaded());
}

TEST_F(PreviewTest, PrintedOnOtherPaperThePagesAreLaidOutForItAndShown)
{
    // Enough rows that Letter, A4 and Legal take different numbers of pages.
    addExpenses(600, QString::fromUtf8("Crème brûlée for table "));
    ui::ScriptedDialogsGuard dialogs;
    QTemporaryDir dir;
    report::PrintGridReport(*grid, *main, views::DataMode::Expenses);
    report::GridPreview* surface = frmPreview::instance().gridPreview;
    // This count comes from the paper the preview opened with; the last case prints on Letter and
    // expects the same count back.
    const int letterPages = surface->pageCount();
    struct Case {
        QPageSize::PageSizeId paper;
        const char* points;   // as pdfinfo reads the page size
    } cases[] = {
        {QPageSize::A4, "595 x 842 pts"},
        {QPageSize::Legal, "612 x 1008 pts"},
        {QPageSize::Letter, "612 x 792 pts"},
    };
    QSet<int> counts;
    for (const Case& c : cases) {
        // Changing the printer's page size lays the pages out again, so pageCount read after print
        // gives the count for the new paper.
        surface->printer().setPageSize(QPageSize(c.paper));
        // Each file is named after the page-size enum value, so each case writes a file of its
        // own.
        const QString file = dir.filePath(QString("paper%1.pdf").arg(int(c.paper)));
        dialogs.dialogs->printAnswers = {true};
        dialogs.dialogs->printToPdf = file;
        ASSERT_TRUE(surface->print());
        const QString info = testsupport::pdfInfo(file);
        // pdfInfo gives a null string when the tool cannot be run.
        if (info.isNull())
            GTEST_SKIP() << "poppler's pdfinfo is not at hand";
        // The printed file must have exactly as many pages as the preview reports for this paper.
        EXPECT_TRUE(info.contains(QString("Pages:           %1\n").arg(surface->pageCount()))) << info.toStdString();
        EXPECT_TRUE(info.contains(c.points)) << info.toStdString();
        const QString text = testsupport::pdfText(file);
        // The last generated row must be in the text, so no row is lost at a page break.
        EXPECT_TRUE(text.contains("table 600")) << text.right(600).toStdString();
        counts << surface->pageCount();
    }
    // The three papers must give three different page counts.
    EXPECT_EQ(counts.size(), 3);
    EXPECT_EQ(surface->pageCount(), letterPages);
}

// Printed to a file, a report takes the paper of the user's region: Letter
// in the Americas that use it, A4 in Brazil, Spain and Germany; the paper's
// own setting (LC_PAPER) before the region's, either way.
TEST_F(PreviewTest, PrintedToAFileAReportTakesTheRegionsPaper)
{
    ui::ScriptedDialogsGuard dialogs;
    QTemporaryDir dir;
    const struct {
        const char* locale;
        const char* paper;    // LC_PAPER
        const char* points;   // as pdfinfo reads the page size
    } cases[] = {{"en_US", "", "612 x 792 pts"},          {"en_CA", "", "612 x 792 pts"},
                 {"es_MX", "", "612 x 792 pts"},          {"pt_BR", "", "595 x 842 pts"},
                 {"es_ES", "", "595 x 842 pts"},          {"de_DE", "", "595 x 842 pts"},
                 {"en_US", "de_DE.UTF-8", "595 x 842 pts"}, {"de_DE", "en_US.UTF-8", "612 x 792 pts"},
                 {"de_DE", "C", "595 x 842 pts"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.paper);
        // The locale and LC_PAPER are set before the preview is loaded again, so each print starts
        // from a fresh preview under the new setting; an empty LC_PAPER leaves the choice to the
        // locale.
        QLocale::setDefault(QLocale(c.locale));
        qputenv("LC_PAPER", c.paper);
        frmPreview::instance().Unload();
        report::PrintGridReport(*grid, *main, views::DataMode::Expenses);
        const QString file = dir.filePath(QString(c.locale) + c.paper + ".pdf");
        dialogs.dialogs->printAnswers = {true};
        dialogs.dialogs->printToPdf = file;
        EXPECT_TRUE(frmPreview::instance().gridPreview->print());
        const QString info = testsupport::pdfInfo(file);
        // The loop is left with break rather than a skip, so the environment and locale are still
        // reset below.
        if (info.isNull())
            break;  // poppler's pdfinfo is not at hand
        EXPECT_TRUE(info.contains(c.points)) << info.toStdString();
    }
    // LC_PAPER is cleared and the default locale is set back to English for the United States, so
    // tests that run later do not pick up the last case's settings.
    qunsetenv("LC_PAPER");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// A print to a file is written whole or not at all: Cancel pressed in its
// progress, a folder that cannot be written and a full disk (a file-size
// limit, in a child process) leave no file but the one there before, and a
// failure is told, naming the file.
TEST_F(PreviewTest, APrintToAFileIsWrittenWholeOrNotAtAll)
{
    addExpenses(600, "Lantern ");
    ui::ScriptedDialogsGuard dialogs;
    QTemporaryDir dir;
    QFile earlier(dir.filePath("report.pdf"));
    // The earlier file holds known contents, which every failing print below must leave untouched.
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) && earlier.write("printed before") > 0);
    earlier.close();
    report::PrintGridReport(*grid, *main, views::DataMode::Expenses);
    report::GridPreview* surface = frmPreview::instance().gridPreview;
    // More than 3 pages are needed, so cancelling at page 2 and cancelling at the last page are
    // different cases.
    ASSERT_GT(surface->pageCount(), 3);
    // Each print clears the shown messages and scripts one confirmed print to the given file, to
    // be cancelled at the given step; the cases that are not cancelled pass 0.
    const auto printTo = [&](const QString& file, int cancelAt) {
        messages.msgs->shown.clear();
        dialogs.dialogs->printAnswers = {true};
        dialogs.dialogs->printToPdf = file;
        dialogs.dialogs->cancelAtSteps = {cancelAt};
        return surface->print();
    };
    // Hidden files are listed too, so a dot-named leftover beside the target would fail the check.
    const auto left = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };
    // Builds a pattern anchored at the start of the message, with the file's native path escaped
    // so any special characters in it match literally.
    const auto notWritten = [](const QString& file) {
        return QString("^The print could not be written to the file %1")
            .arg(QRegularExpression::escape(QDir::toNativeSeparators(file)));
    };
    const struct {
        const char* what;
        QString file;
        int cancelAt;
        QString says;   // a pattern; none for a print cancelled
    } cases[] = {
        {"cancelled at its second page", earlier.fileName(), 2, QString()},
        {"cancelled while its last page is drawn", earlier.fileName(), surface->pageCount(), QString()},
        {"a folder not there", dir.filePath("gone/report.pdf"), 0, notWritten(dir.filePath("gone/report.pdf"))},
        // Never put in place of a device, also by the superuser.
        {"a device", "/dev/null", 0, notWritten("/dev/null") + ": it is a device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(printTo(c.file, c.cancelAt));
        // A cancelled print shows no message; any other failure shows exactly one, matching its
        // pattern.
        ASSERT_EQ(messages.msgs->texts().size(), c.says.isEmpty() ? 0 : 1);
        if (!c.says.isEmpty()) {
            EXPECT_TRUE(QRegularExpression(c.says).match(messages.msgs->texts()[0]).hasMatch());
        }
        // After every case only report.pdf is left, still holding its earlier contents.
        EXPECT_EQ(left(), QStringList{"report.pdf"});
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), "printed before");
        earlier.close();
    }
    EXPECT_EQ(dialogs.dialogs->progressRequests.last().label, "Printing report.pdf...");
    // The progress is labelled with the file's name and runs to the page count.
    EXPECT_EQ(dialogs.dialogs->progressRequests.last().maximum, surface->pageCount());

    // A disk that fills while the report prints: writes past 8 KB fail.
    const auto printOnAFullDisk = [&] {
        // In the child process, any file may grow to at most 8192 bytes; SIGXFSZ is ignored, so a
        // write past the limit fails with an error instead of ending the process.
        const rlimit limit{8192, 8192};
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool printed = printTo(dir.filePath("full.pdf"), 0);
        // The messages are written to stderr so EXPECT_EXIT can match them; _Exit returns 0 only
        // when the print failed and only report.pdf is left.
        std::fprintf(stderr, "%s\n", qPrintable(messages.msgs->texts().join('\n')));
        std::fflush(stderr);
        std::_Exit(!printed && left() == QStringList{"report.pdf"} ? 0 : 1);
    };
    // The threadsafe style runs the death test in a fresh run of the test binary, so the child
    // sets up its own fixture and preview.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern must find the failure message naming full.pdf with the system's text for a file
    // that is too large.
    EXPECT_EXIT(printOnAFullDisk(), ::testing::ExitedWithCode(0),
                "The print could not be written to the file .*full\\.pdf: File too large");
}

TEST_F(PreviewTest, ThePagesFollowTheGridWhileThePreviewIsOpen)
{
    // The pages read the grid's rows as they are shown and printed: what
    // changes in the grid meanwhile (an editor saved, a cell typed over, the
    // grid gone) is what is printed, on as many pages as it takes.
    enum Pages { More, Same, One };
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* printed;   // a text printed afterwards
        const char* gone;      // one printed no more
        Pages pages;
    } cases[] = {
        {"rows added and bound again",
         [this] { addExpenses(150, "Lantern "); },
         "Lantern 150", "", More},
        {"a cell typed over", [this] { grid->editCell(1, 2, "Peonies"); }, "Peonies", "Flowers", Same},
        {"the grid gone",
         [this] {
             // This case comes last because the loop uses *grid when it starts a case; the pointer
             // is cleared once the grid is deleted.
             delete grid;
             grid = nullptr;
         },
         "", "Peonies", One},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        report::PrintGridReport(*grid, *main, views::DataMode::Expenses);
        report::GridPreview* surface = frmPreview::instance().gridPreview;
        const int before = surface->pageCount();
        c.change();
        // Pending events are handled before the page count is read, so the preview has taken in
        // the grid's change.
        QCoreApplication::processEvents();
        const int after = surface->pageCount();
        EXPECT_TRUE(c.pages == More ? after > before : c.pages == Same ? after == before : after == 1)
            << before << " pages, then " << after;
        // The guard is made inside the loop, so each case starts with a fresh script.
        ui::ScriptedDialogsGuard dialogs;
        // The file is named after the case's expected page change, so each case writes a file of
        // its own.
        const QString file = dir.filePath(QString("%1.pdf").arg(int(c.pages)));
        dialogs.dialogs->printAnswers = {true};
        dialogs.dialogs->printToPdf = file;
        ASSERT_TRUE(surface->print());
        const QString text = testsupport::pdfText(file);
        if (text.isNull())
            GTEST_SKIP() << "poppler's pdftotext is not at hand";
        EXPECT_TRUE(text.contains(c.printed)) << text.left(400).toStdString();
        // An empty gone text skips the check for a text that must no longer be printed.
        if (*c.gone) {
            EXPECT_FALSE(text.contains(c.gone)) << text.left(400).toStdString();
        }
        // The preview is unloaded, so the next case's report opens a new one.
        frmPreview::instance().Unload();
    }
}
