#include "app/startup.h"

#include "app/frmMain.h"
#include "platform/ui/forms.h"
#include "records/modQVDatabase.h"
#include "records/upgrade.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <memory>

namespace startup {

int Main()
{
    // A file of an earlier version is brought up to date before anything
    // else; start-up's first window shows how far that is.
    std::unique_ptr<QProgressDialog> upgrading;
    modQVDatabase::setUpgradeProgress([&upgrading](int percent) {
        if (!upgrading) {
            upgrading = std::make_unique<QProgressDialog>(
                "Bringing the wedding up to date for this version of Nuptaro...", QString(), 0, 100);
            upgrading->setWindowTitle("Nuptaro");
            upgrading->setMinimumDuration(0);
            upgrading->setAutoClose(false);
        }
        upgrading->setValue(percent);
        QCoreApplication::processEvents();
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
