#pragma once
// The program's start: the data store (records/modQVDatabase.h) opened,
// then the main window shown.

#include <QElapsedTimer>

#include <memory>

class QProgressDialog;

namespace startup {

// Start-up, then the main window; returns the program's exit code.
int Main();

// Hands the lower floors what they need of the floors above them: the data
// layer the words of its refusals, the store the exchange's steps in
// opening and upgrading the wedding and which windows hold records as they
// load and unload. Main does it first; so do the tests and benchmarks,
// which start otherwise.
void wireFloors();

// The window start-up shows while a file of an earlier build is brought up
// to date (records/upgrade.h), told how far the upgrade is in thousandths:
// at the first word it is shown and painted before the work goes on, and
// it paints its bar again as more comes, a few times a second.
class UpgradeWindow {
public:
    UpgradeWindow();
    ~UpgradeWindow();
    void progress(int permille);
    // Null until the first word.
    QProgressDialog* dialog() const { return dialog_.get(); }

private:
    std::unique_ptr<QProgressDialog> dialog_;
    QElapsedTimer painted_;
};

}  // namespace startup
