// The replica's files: a replica saved under a name that is a link lands in
// the file the link names, and a merge whose copy from before cannot be
// kept is refused before anything changes.

#include "support/twocopies.h"

#include <QFileInfo>

using namespace testsupport;

namespace {

class ReplicaFiles : public TwoCopiesTest {};

TEST_F(ReplicaFiles, ASavedReplicaGoesThroughALinkAndAMergeThatCannotKeepItsCopyChangesNothing)
{
    // The shared folder holds the other copy's last replica; the link to it
    // stays a link and the file it names takes the new one.
    use(A);
    addGuest("Ivy");
    const QString shared = B.path("/shared.qvd");
    QFile old(shared);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("last week's replica") > 0);
    old.close();
    ASSERT_TRUE(QFile::link(shared, A.path("/to-b.qvd")));
    synchro::Prepare(db());
    EXPECT_EQ(synchro::SaveReplica(db(), A.path("/to-b")), A.path("/to-b.qvd"));
    EXPECT_TRUE(QFileInfo(A.path("/to-b.qvd")).isSymLink());
    EXPECT_TRUE(dumpFile(shared).contains("Ivy"));

    // Where the copy of the wedding from before would go stands a folder.
    use(B);
    QDir(B.path("/data")).mkpath("PRE_synchro.qvd");
    const QString before = dump();
    EXPECT_EQ(refusal(shared),
              QString("A copy of the working database could not be kept as %1 (it is a folder), so nothing was "
                      "changed.")
                  .arg(QDir::toNativeSeparators(B.path("/data/PRE_synchro.qvd"))));
    EXPECT_EQ(dump(), before);
    QDir(B.path("/data/PRE_synchro.qvd")).removeRecursively();
    EXPECT_EQ(refusal(shared), QString());
    EXPECT_TRUE(QFileInfo(B.path("/data/PRE_synchro.qvd")).isFile());
}

}  // namespace
