// Every kind of file the program writes, over an earlier file of its name,
// on a really full file system: a small tmpfs mounted in a private mount
// namespace, where this test program runs again. Each write is told, naming
// the file, and leaves the earlier file byte for byte and nothing beside it.

#include "support/program.h"
#include "support/twocopies.h"
#include "seating/stationery_support.h"

#include "guests/frmExportData.h"
#include "money/giftpictures.h"
#include "seating/frmLabels.h"

#include <QCoreApplication>
#include <QProcess>
#include <QPushButton>

#include <fcntl.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// Set in the program run inside the namespace to the mount point of the small file system; its
// presence also marks that run.
constexpr const char* kDisk = "NUPTARO_FULL_DISK";

TEST(FullDisk, EveryFileWrittenOnAFullDiskIsToldAndTheEarlierStays)
{
    // Skipped whenever the variable is set, so the run on the full disk does not try to start yet
    // another one.
    if (qEnvironmentVariableIsSet(kDisk))
        GTEST_SKIP() << "already on the full disk";
    QTemporaryDir mountPoint;
    QProcess inside;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kDisk, mountPoint.path());
    inside.setProcessEnvironment(env);
    inside.setProcessChannelMode(QProcess::MergedChannels);
    // Exit 77: the namespace was made but no file system may be mounted in it.
    inside.start("unshare", {"-rm", "sh", "-c", "mount -t tmpfs -o size=2m nuptaro \"$1\" || exit 77; shift; exec \"$@\"",
                             "sh", mountPoint.path(), QCoreApplication::applicationFilePath(),
                             "--gtest_filter=FullDiskInside.*"});
    if (!inside.waitForStarted())
        GTEST_SKIP() << "unshare (util-linux) is not at hand: no full disk to write on";
    // Allows up to ten minutes for the whole run on the full disk.
    inside.waitForFinished(600000);
    const QString out = QString::fromLocal8Bit(inside.readAll());
    // Exit 77 from the script, or unshare's own error, means the system cannot give the test a
    // full disk, so the test is skipped rather than failed.
    if (inside.exitCode() == 77 || out.startsWith("unshare:"))
        GTEST_SKIP() << "this system allows no private mount namespace: " << out.toStdString();
    EXPECT_EQ(inside.exitCode(), 0) << out.toStdString();
    // A zero exit alone would also follow a run that skipped everything, so the output must show
    // the one test passing.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

class FullDiskInside : public TwoCopiesOf<StationeryTest> {
protected:
    void SetUp() override
    {
        disk = qEnvironmentVariable(kDisk);
        // Empty outside the namespace run, where there is no full disk to write on.
        if (disk.isEmpty())
            GTEST_SKIP() << "runs on the full disk FullDisk.* mounts";
        TwoCopiesOf::SetUp();
    }
    // Fills the disk but `room` bytes, runs the step, and frees the disk.
    template <class F>
    static QString onFullDisk(const QString& dir, qint64 room, F&& step)
    {
        const QByteArray filler = QFile::encodeName(dir + "/filler");
        // The filler goes on the same file system as the files under test, so it takes the free
        // space they would need.
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const QByteArray block(64 * 1024, 'x');
        off_t size = 0;
        // 64 KiB blocks are written until write fails or writes nothing, so size ends as all the
        // space the filler could take.
        for (ssize_t n; (n = ::write(fd, block.constData(), block.size())) > 0;)
            size += n;
        // Shrinks the filler to leave room bytes free. For example, 30 blocks (1,966,080 bytes)
        // with room 8192 leave a 1,957,888-byte filler, and max keeps the length at 0 when room
        // exceeds what was written.
        EXPECT_EQ(::ftruncate(fd, std::max<off_t>(0, size - room)), 0);
        ::close(fd);
        QString said;
        try {
            said = step();
        } catch (const std::exception& e) {
            // A step that throws is told by its exception text, which the caller checks for the
            // file's name like any message.
            said = QString::fromStdString(e.what());
        }
        ::unlink(filler.constData());
        return said;
    }
    QString disk;
};

TEST_F(FullDiskInside, EveryKindOfFileIsToldAndTheEarlierStays)
{
    invitedParties(event("Reception"), 40);
    QDir(disk).mkpath("prog/data");
    // The template sits in prog/data as qvnt04.qvd for the qvnt03.qvd case, which expects that to
    // be the only file left there.
    QFile::copy(templatePath(), disk + "/prog/data/qvnt04.qvd");
    const QString picture = A.path("/cake.jpg");
    QFile cake(picture);
    ASSERT_TRUE(cake.open(QIODevice::WriteOnly) && cake.write(QByteArray(20000, 'j')) == 20000);
    cake.close();
    // Made from the second copy, for A to merge in the synchro and PRE_synchro cases.
    const QString fromB = replicaOf(B, "fromB.qvd");  // for A to merge
    use(A);
    synchro::Prepare(db());
    // The replica's files are links into the full disk, as to a shared folder.
    const auto linkToDisk = [&](const QString& name) {
        // The replica's own file is replaced by a symbolic link of the same name pointing at the
        // full disk, so the replica's writes land there.
        QFile::remove(A.path("/data/" + name));
        QFile::link(disk + '/' + name, A.path("/data/" + name));
    };
    // A wedding on the disk, for programs to start on.
    QDir(disk).mkpath("wed/data");
    // The copy of the wedding on the disk is what the two programs of the lock case start on.
    QFile::copy(A.working(), disk + "/wed/data/qvnt03.qvd");
    const auto told = [&] { return messages.msgs->texts().join('\n'); };
    const struct {
        const char* file;  // named in what the user is told
        bool earlier;      // written over an earlier file of the name
        qint64 room;       // bytes left free
        std::function<QString()> write;  // gives what the user is told
    } cases[] = {
        {"labels.pdf", true, 8192,
         [&] {
             recording.reset();
             // Only this case leaves free room, 8192 bytes; the scripted print dialog sends the
             // output to labels.pdf on the disk.
             dialogs.dialogs->printToPdf = disk + "/labels.pdf";
             printWith(show<frmLabels>().cmdPrint, 1);
             return told();
         }},
        {"guests.csv", true, 0,
         [&] {
             frmExportData& w = frmExportData::instance();
             w.Show(ui::vbModeless);
             pick(w.cmbWhichData, 0);
             QTest::mouseClick(w.cmdAddAll, Qt::LeftButton);
             // The scripted file dialog answers the export's save request with a file on the full
             // disk.
             dialogs.dialogs->files << disk + "/guests.csv";
             QTest::mouseClick(w.Command1, Qt::LeftButton);
             return told();
         }},
        {"saved.qvd", true, 0, [&] { return synchro::SaveReplica(db(), disk + "/saved"); }},
        {"synchro.qvd", true, 0,
         [&] {
             linkToDisk("synchro.qvd");
             return QString::number(synchro::Prepare(db()));
         }},
        {"OLD_synchro.qvd", true, 0,
         [&] {
             linkToDisk("OLD_synchro.qvd");
             QFile::copy(fromB, A.path("/data/synchro.qvd"));
             return QString::number(synchro::Prepare(db()));
         }},
        {"PRE_synchro.qvd", true, 0,
         [&] {
             linkToDisk("PRE_synchro.qvd");
             const QString before = dumpFile(A.working());
             synchro::Synchronize(db(), fromB);
             // The failed merge must leave A's working database exactly as it was.
             EXPECT_EQ(dumpFile(A.working()), before) << "the merge changed the wedding";
             return QString();
         }},
        {"settings.ini", true, 0,
         [&] {
             settings::useFile(disk + "/settings.ini");
             settings::SaveSetting("Nuptaro", "Tips", "ShowTips", "No");
             return QString();
         }},
        {"cake.jpg", false, 0,
         [&] {
             linkToDisk("images");
             // gifts is made under the linked images folder so the picture's copy goes to the full
             // disk; the folder is removed afterwards, so the listing check finds nothing new.
             QDir(disk).mkpath("images/gifts");
             const QString why = money::keepPicture(picture, "cake.jpg").error;
             QDir(disk + "/images").removeRecursively();
             return why;
         }},
        {"qvnt03.qvd", false, 0,
         [&] {
             modQVDatabase::setAppPath(disk + "/prog");
             EXPECT_FALSE(modQVDatabase::Startup());
             QFile::remove(disk + "/prog/data/qvnt03.qvd.lock");
             // A failed Startup leaves no qvnt03.qvd behind, only the template: the lock file is
             // removed first, and the check also covers hidden files.
             EXPECT_EQ(QDir(disk + "/prog/data").entryList(QDir::Files | QDir::Hidden), QStringList{"qvnt04.qvd"});
             return told();
         }},
        // Two programs started on the wedding: without its lock neither opens it.
        {"wed/data/qvnt03.qvd.lock", false, 0,
         [&] {
             QTemporaryDir home;
             // Both programs share the wedding and one home folder, and each must fail with exit
             // code 1 and a full-disk message.
             Program first(disk + "/wed", home.path()), second(disk + "/wed", home.path());
             QString said;
             for (Program* p : {&first, &second}) {
                 EXPECT_TRUE(p->p.waitForFinished(20000) && p->p.exitCode() == 1);
                 said += QString::fromUtf8(p->p.readAllStandardError());
             }
             EXPECT_EQ(said.count("(the disk is full)"), 2) << said.toStdString();
             return said;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = disk + '/' + c.file;
        // Each earlier file reads as a settings file and names its own case, so the settings write
        // meets a valid earlier file and each file's bytes differ from the others.
        const QByteArray earlier = QByteArray("[Tips]\nShowTips=Yes\n; earlier ") + c.file;
        if (c.earlier) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(earlier) == earlier.size());
        }
        // Listed before the write, so the check after it catches any file the write left beside
        // the earlier one.
        const QStringList before = QDir(disk).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        messages.msgs->shown.clear();
        const QString said = onFullDisk(disk, c.room, c.write);
        EXPECT_TRUE(said.contains(c.file)) << "told: " << said.toStdString();
        QFile f(path);
        // A file that existed must keep its earlier bytes exactly; one that did not must read as
        // nothing.
        EXPECT_EQ(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), c.earlier ? earlier : QByteArray());
        EXPECT_EQ(QDir(disk).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }
}

}  // namespace
