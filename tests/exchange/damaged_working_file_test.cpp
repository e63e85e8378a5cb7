// A working file that SQLite's quick check finds damaged is named before a
// merge: no merge runs, and the copy kept before the last merge stays.

#include "support/twocopies.h"

using namespace testsupport;

namespace {

TEST_F(TwoCopiesTest, ADamagedWorkingFileIsNamedBeforeAnyMerge)
{
    merge(A, replicaOf(B, "first.qvd"));
    const QString kept = A.path("/data/PRE_synchro.qvd");
    const QByteArray keptBefore = digest(kept);
    const QString second = replicaOf(B, "second.qvd");
    // An index page given more cells than a page holds; the file still opens.
    use(A);
    const qint64 page = db().scalar("PRAGMA page_size").toLongLong();
    const qint64 root = db().scalar("SELECT rootpage FROM sqlite_master WHERE name = 'SUBGUEST_GUEST_ID'").toLongLong();
    db().Close();
    QFile f(A.working());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek((root - 1) * page + 3) && f.write("\xff\xff", 2) == 2);
    f.close();
    const QByteArray damaged = digest(A.working());
    use(A);
    EXPECT_EQ(refusal(second), QString("The working database %1 is damaged: SQLite's check of it found \"Page %2: "
                                       "btreeInitPage() returns error code 11\".  No merge was run, so nothing was "
                                       "changed, and the copy of the wedding kept before the last merge, %3, stays "
                                       "as it was.")
                                   .arg(QDir::toNativeSeparators(A.working()))
                                   .arg(root)
                                   .arg(QDir::toNativeSeparators(kept)));
    EXPECT_EQ(digest(kept), keptBefore);
    db().Close();
    EXPECT_EQ(digest(A.working()), damaged);
}

}  // namespace
