#include "app/startup.h"

#include "app/frmMain.h"
#include "exchange/synchro.h"
#include "platform/ado/ado.h"
#include "platform/ui/forms.h"
#include "records/holds.h"
#include "records/modQVDatabase.h"
#include "records/store.h"
#include "records/upgrade.h"

#include <QApplication>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <optional>

namespace startup {

UpgradeWindow::UpgradeWindow() = default;
UpgradeWindow::~UpgradeWindow() = default;

void UpgradeWindow::progress(int permille)
{
    // Only the window's own events: no click or key reaches a window while
    // the data store is in the middle of a statement.
    constexpr auto kOwnEvents = QEventLoop::ExcludeUserInputEvents;
    if (!dialog_) {
        dialog_ = std::make_unique<QProgressDialog>("Bringing the wedding up to date for this version of Nuptaro...",
                                                    QString(), 0, 1000);
        dialog_->setWindowTitle("Nuptaro");
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setValue(permille);
        dialog_->show();
        // The window system shows a window a moment after it is asked to;
        // the work waits for that, so the window never stands there black.
        QElapsedTimer waited;
        waited.start();
        while (!(dialog_->windowHandle() && dialog_->windowHandle()->isExposed()) && waited.elapsed() < 1000) {
            QCoreApplication::processEvents(kOwnEvents);
            QThread::msleep(5);
        }
        dialog_->repaint();
        QCoreApplication::processEvents(kOwnEvents);
        painted_.start();
        return;
    }
    dialog_->setValue(permille);
    if (painted_.elapsed() < 40 && permille < dialog_->maximum())
        return;
    QCoreApplication::processEvents(kOwnEvents);
    painted_.restart();
}

void wireFloors()
{
    // The data layer's refusal of a table whose keys are spent, in the
    // program's words.
    ado::setKeysFullText(records::keysFullText);
    // The exchange's part in opening the wedding and in bringing a file of
    // an earlier build up to date.
    modQVDatabase::setOnOpened(synchro::settleBeforeMergeCopy);
    modQVDatabase::setEarlierFileSteps({
        .versions = synchro::versionsOfEarlierFile,
        .marks = synchro::marksOfEarlierBuild,
        .origins = synchro::originsOfEarlierFile,
        .lines = synchro::linesOfEarlierFile,
    });
    // A window holds records while it is open when it says so, the main
    // window never: a merge waits for the others.
    ui::FormBase::watchLoads([](ui::FormBase& form, bool loaded) {
        if (!loaded) {
            records::holds::release(&form);
            return;
        }
        if (!form.holdsRecords() || &form == ui::mainForm())
            return;
        records::holds::hold(&form, [&form] {
            const QString title = form.widget() ? form.widget()->windowTitle() : QString();
            return title.isEmpty() ? form.name() : '"' + title + '"';
        });
    });
}

int Main()
{
    wireFloors();
    // A file of an earlier version is brought up to date before anything
    // else; start-up's first window shows how far that is.
    std::optional<UpgradeWindow> upgrading;
    modQVDatabase::setUpgradeProgress([&upgrading](int permille) {
        if (!upgrading)
            upgrading.emplace();
        upgrading->progress(permille);
    });
    const bool started = modQVDatabase::Startup();
    modQVDatabase::setUpgradeProgress({});
    upgrading.reset();
    if (!started)
        return 1;
    frmMain& main = frmMain::instance();
    main.Show(ui::vbModeless);
    // The start-up dialogs come with the first activation; where the desktop
    // never activates the window, they come once the loop runs.
    QTimer::singleShot(0, [&main] {
        if (main.isLoaded() && !main.StartupDialogsShown)
            ui::guarded([&main] { main.Form_Activate(); });
    });
    const int code = QApplication::exec();
    modQVDatabase::ReleaseDataFolder();
    return code;
}

}  // namespace startup
