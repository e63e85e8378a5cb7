// The vendor editor's two ratings and its pages.

#include "money_fixture.h"

#include "editing/frmAddType.h"
#include "money/frmVendor.h"

#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <sqlite3.h>

namespace {

// Fixture for the vendor editor: opening the form by mode and key, and reading which of a rating's
// four option buttons is checked.
class VendorEditor : public moneytest::MoneyTest {
protected:
    // Opens the form through moneytest::openEditor, passing frmVendor::vendorID as the key member;
    // the default key 0 serves Add. The tests keep using the reference from an earlier call after
    // reopening, so they rely on every call yielding the same form object.
    frmVendor& open(frmVendor::Mode mode, qint64 key = 0)
    {
        return moneytest::openEditor(mode, &frmVendor::vendorID, key);
    }
    // Returns the index of the first checked button, or -1 when none is checked. An index is the
    // stored rating minus one: optGR[3] saves 4.
    static int checked(const std::array<QRadioButton*, 4>& buttons)
    {
        for (int i = 0; i < 4; ++i)
            if (buttons[i]->isChecked())
                return i;
        return -1;
    }
};

// A rating never clicked must stay NULL, not 0. A later edit of the other rating must leave the
// first one's value as it was.
TEST_F(VendorEditor, AClickedRatingIsStoredAndTheOtherLeftEmpty)
{
    frmVendor& f = open(frmVendor::Mode::Add);
    type(f.Text1[0], "Harp Trio");
    click(f.optGR[3]);
    click(f.cmdSave);
    EXPECT_EQ(cell("SELECT VENDOR_GROOMRATING FROM VENDOR").toInt(), 4);
    EXPECT_TRUE(cell("SELECT VENDOR_BRIDERATING FROM VENDOR").isNull());
    // The table holds only the row just added, so the single VENDOR_ID is its key.
    open(frmVendor::Mode::Edit, cell("SELECT VENDOR_ID FROM VENDOR").toLongLong());
    EXPECT_EQ(checked(f.optGR), 3);
    EXPECT_EQ(checked(f.optBR), -1);
    click(f.optBR[0]);
    click(f.cmdSave);
    EXPECT_EQ(cell("SELECT VENDOR_BRIDERATING FROM VENDOR").toInt(), 1);
    EXPECT_EQ(cell("SELECT VENDOR_GROOMRATING FROM VENDOR").toInt(), 4);
}

// Stored ratings 1 to 4 check buttons 0 to 3. The values 0, 5 and NULL check none. A Save with no
// click writes back exactly what was stored, so an out-of-range value is not wiped.
TEST_F(VendorEditor, StoredRatingsOneToFourCheckTheirButtonOthersNoneAndAreKept)
{
    const struct {
        QVariant stored;
        int button;
    } cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {0, -1}, {5, -1}, {QVariant(), -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // Emptying the table per case lets the key-less SELECTs below read this case's row alone.
        db().Execute("DELETE FROM VENDOR");
        const qint64 key = insert("INSERT INTO VENDOR (VENDOR_NAME, VENDOR_BRIDERATING, VENDOR_GROOMRATING) "
                                  "VALUES ('Harp Trio', ?, ?)",
                                  {c.stored, c.stored});
        frmVendor& f = open(frmVendor::Mode::Edit, key);
        EXPECT_EQ(checked(f.optBR), c.button);
        EXPECT_EQ(checked(f.optGR), c.button);
        click(f.cmdSave);
        // The expected value passes through the same read path (SELECT ?), so a NULL compares with
        // a NULL and an integer with an integer as cell() returns them.
        EXPECT_EQ(cell("SELECT VENDOR_BRIDERATING FROM VENDOR"), cell("SELECT ?", {c.stored}));
        EXPECT_EQ(cell("SELECT VENDOR_GROOMRATING FROM VENDOR"), cell("SELECT ?", {c.stored}));
    }
}

// Each tab click must show its own page and hide the other three. The run ends on tab 3, so the
// reopening proves the form goes back to General rather than keeping the last tab.
TEST_F(VendorEditor, TabsShowTheirPageAndEveryOpeningStartsOnGeneral)
{
    frmVendor& f = open(frmVendor::Mode::Add);
    QGroupBox* pages[] = {f.frameGeneral, f.frameReferences, f.frameBridesComments, f.frameGroomsComments};
    ASSERT_EQ(f.TabStrip1->count(), 4);
    for (int t : {2, 1, 3, 0, 3}) {
        // Clicking at the centre of the tab's rectangle drives the tab bar as a mouse would,
        // rather than setting its index directly.
        QTest::mouseClick(f.TabStrip1, Qt::LeftButton, {}, f.TabStrip1->tabRect(t).center());
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(pages[p]->isVisible(), p == t) << t << " " << p;
    }
    click(f.cmdCancel);
    open(frmVendor::Mode::Add);
    EXPECT_TRUE(f.frameGeneral->isVisible());
    EXPECT_FALSE(f.frameGroomsComments->isVisible());
}

// A refused Save must show one message, keep the form open with the typed text, and write neither
// vendor rows nor SYNCHRO log rows. A second Save, once the lock is gone, must succeed.
TEST_F(VendorEditor, ASaveUnderAnotherProgramsLockIsRefusedAndTheTypingKept)
{
    const qint64 key = insert("INSERT INTO VENDOR (VENDOR_NAME) VALUES ('Harp Trio')");
    // A short busy timeout makes the blocked write give up quickly instead of waiting on the other
    // connection.
    db().setBusyTimeout(50);
    const struct {
        const char* lock;  // what the other program holds the file with
        frmVendor::Mode mode;
    } cases[] = {
        {"BEGIN; SELECT count(*) FROM VENDOR", frmVendor::Mode::Edit},
        {"BEGIN IMMEDIATE", frmVendor::Mode::Edit},
        {"BEGIN EXCLUSIVE", frmVendor::Mode::Edit},
        {"BEGIN EXCLUSIVE", frmVendor::Mode::Add},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lock) + (c.mode == frmVendor::Mode::Add ? " / Add" : " / Edit"));
        // One row with the key exists for every case, so Edit opens it and Add creates a second
        // row beside it.
        frmVendor& f = open(c.mode, key);
        type(f.Text1[0], "Harfentrio Müller");
        // Snapshots of every name and of the log's row count show afterwards that the refused Save
        // left nothing behind, even partly.
        const QString before = cell("SELECT group_concat(VENDOR_NAME) FROM VENDOR").toString();
        const qlonglong logBefore = cell("SELECT count(*) FROM SYNCHRO").toLongLong();
        sqlite3* other = nullptr;
        // A second, independent SQLite connection on the same file stands in for the other
        // program.
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(db().path()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, c.lock, nullptr, nullptr, nullptr), SQLITE_OK);
        // Emptied so the size check counts only this Save's messages.
        messages.msgs->shown.clear();
        click(f.cmdSave);
        ASSERT_EQ(messages.msgs->shown.size(), 1);
        EXPECT_TRUE(messages.msgs->shown[0].text.startsWith("The changes could not be saved.\n\n"))
            << messages.msgs->shown[0].text.toStdString();
        EXPECT_TRUE(f.isLoaded());
        EXPECT_EQ(editing::boxText(f.Text1[0]), "Harfentrio Müller");
        // Ending the other connection's transaction releases its lock before the retry.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_EQ(cell("SELECT group_concat(VENDOR_NAME) FROM VENDOR").toString(), before);
        EXPECT_EQ(cell("SELECT count(*) FROM SYNCHRO").toLongLong(), logBefore);
        // Once the other program lets go, the same Save stores it.
        click(f.cmdSave);
        // A successful Save closes the form, unlike the refused one.
        EXPECT_FALSE(f.isLoaded());
        EXPECT_EQ(cell("SELECT count(*) FROM VENDOR WHERE VENDOR_NAME = 'Harfentrio Müller'").toLongLong(), 1);
        // Removes the row the Add case created and restores the name, so the next case again
        // starts from one 'Harp Trio' row.
        db().Execute("DELETE FROM VENDOR WHERE VENDOR_ID <> ?", {key});
        db().Execute("UPDATE VENDOR SET VENDOR_NAME = 'Harp Trio'");
    }
}

}  // namespace
