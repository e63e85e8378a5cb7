// Every kind of file the program writes, over an earlier file of its name,
// on a really full file system: a small tmpfs mounted in a private mount
// namespace, where this test program runs again. Each write is told, naming
// the file, and leaves the earlier file byte for byte and nothing beside it.

#include "support/twocopies.h"
#include "seating/stationery_support.h"

#include "guests/frmExportData.h"
#include "money/giftpictures.h"
#include "platform/files.h"
#include "seating/frmLabels.h"

#include <QCoreApplication>
#include <QPainter>
#include <QProcess>
#include <QPushButton>

#include <fcntl.h>
#include <unistd.h>

using namespace testsupport;

namespace {

constexpr const char* kDisk = "NUPTARO_FULL_DISK";

TEST(FullDisk, EveryFileWrittenOnAFullDiskIsToldAndTheEarlierStays)
{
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
    inside.waitForFinished(600000);
    const QString out = QString::fromLocal8Bit(inside.readAll());
    if (inside.exitCode() == 77 || out.startsWith("unshare:"))
        GTEST_SKIP() << "this system allows no private mount namespace: " << out.toStdString();
    EXPECT_EQ(inside.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

// Fills the disk but `room` bytes for as long as it lives.
class Filler {
public:
    Filler(const QString& dir, qint64 room) : path_(QFile::encodeName(dir + "/filler"))
    {
        const int fd = ::open(path_.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const QByteArray block(64 * 1024, 'x');
        off_t size = 0;
        for (ssize_t n; (n = ::write(fd, block.constData(), block.size())) > 0;)
            size += n;
        if (room > 0)
            EXPECT_EQ(::ftruncate(fd, std::max<off_t>(0, size - room)), 0);
        ::close(fd);
    }
    ~Filler() { ::unlink(path_.constData()); }

private:
    QByteArray path_;
};

class FullDiskInside : public TwoCopiesOf<StationeryTest> {
protected:
    void SetUp() override
    {
        disk = qEnvironmentVariable(kDisk);
        if (disk.isEmpty())
            GTEST_SKIP() << "runs on the full disk FullDisk.* mounts";
        TwoCopiesOf::SetUp();
    }
    QStringList onDisk() const
    {
        QStringList names = QDir(disk).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll("filler");
        return names;
    }
    QString told() const { return messages.msgs->texts().join('\n'); }
    // What a step throws as the user's message; "" when it goes through.
    template <class F>
    static QString failure(F&& step)
    {
        try {
            step();
        } catch (const synchro::Failure& e) {
            return e.message();
        } catch (const settings::Error& e) {
            return e.message();
        }
        return QString();
    }

    QString disk;
};

TEST_F(FullDiskInside, EveryKindOfFileIsToldAndTheEarlierStays)
{
    const qint64 ev = event("Reception");
    invitedParties(ev, 40);
    QDir(disk).mkpath("prog/data");
    QFile::copy(templatePath(), disk + "/prog/data/qvnt04.qvd");
    const QString picture = A.path("/cake.jpg");
    QFile cake(picture);
    ASSERT_TRUE(cake.open(QIODevice::WriteOnly) && cake.write(QByteArray(20000, 'j')) == 20000);
    cake.close();
    // A replica of B's, for A to merge.
    const QString fromB = replicaOf(B, "fromB.qvd");
    use(A);
    synchro::Prepare(db());
    const auto linkToDisk = [&](const QString& name) {
        QFile::remove(A.path("/data/" + name));
        ASSERT_TRUE(QFile::link(disk + '/' + name, A.path("/data/" + name)));
    };

    const struct {
        const char* what;
        const char* file;    // on the full disk, written before over an earlier file
        const char* named;   // in what the user is told
        qint64 room;         // bytes left free
        std::function<QString()> write;  // gives what the user is told
    } cases[] = {
        {"labels printed to a PDF file", "labels.pdf", "labels.pdf", 8192,
         [&] {
             recording.reset();
             dialogs.dialogs->printToPdf = disk + "/labels.pdf";
             frmLabels& l = show<frmLabels>();
             printWith(l.cmdPrint, 1);
             l.Unload();
             return told();
         }},
        {"a report printed to a PDF file", "report.pdf", "report.pdf", 0,
         [&] {
             QPrinter printer(QPrinter::HighResolution);
             printing::setPaper(printer);
             dialogs.dialogs->printAnswers << true;
             dialogs.dialogs->printToPdf = disk + "/report.pdf";
             printing::printPages(printer, [](printing::Pages& pages) {
                 return printing::paintPages(
                     pages, [](QPainter&, const QRectF&) { return 3; },
                     [](QPainter& p, const QRectF& page, int i) { p.drawText(page, QString("Page %1").arg(i)); });
             });
             return told();
         }},
        {"the guest list exported", "guests.csv", "guests.csv", 0,
         [&] {
             frmExportData& w = frmExportData::instance();
             w.Show(ui::vbModeless);
             pick(w.cmbWhichData, 0);
             QTest::mouseClick(w.cmdAddAll, Qt::LeftButton);
             dialogs.dialogs->files << disk + "/guests.csv";
             QTest::mouseClick(w.Command1, Qt::LeftButton);
             w.Unload();
             return told();
         }},
        {"a replica saved", "saved.qvd", "saved.qvd", 0, [&] { return failure([&] { synchro::SaveReplica(db(), disk + "/saved"); }); }},
        {"the replica prepared (through a link)", "synchro.qvd", "synchro.qvd", 0,
         [&] {
             linkToDisk("synchro.qvd");
             return failure([&] { synchro::Prepare(db()); });
         }},
        {"the replica before it kept once more (through a link)", "OLD_synchro.qvd", "OLD_synchro.qvd", 0,
         [&] {
             linkToDisk("OLD_synchro.qvd");
             QFile::copy(fromB, A.path("/data/synchro.qvd"));
             return failure([&] { synchro::Prepare(db()); });
         }},
        {"the wedding kept before a merge (through a link)", "PRE_synchro.qvd", "PRE_synchro.qvd", 0,
         [&] {
             linkToDisk("PRE_synchro.qvd");
             const QString before = dumpFile(A.working());
             const QString said = failure([&] { synchro::Synchronize(db(), fromB); });
             EXPECT_EQ(dumpFile(A.working()), before) << "the merge changed the wedding";
             return said;
         }},
        {"the settings", "settings.ini", "settings.ini", 0,
         [&] {
             settings::useFile(disk + "/settings.ini");
             return failure([] { settings::SaveSetting("Nuptaro", "Tips", "ShowTips", "No"); });
         }},
        {"a gift picture (a new name)", nullptr, "cake.jpg", 0,
         [&] {
             linkToDisk("images");
             QDir(disk).mkpath("images/gifts");
             const money::KeptPicture kept = money::keepPicture(picture, "cake.jpg");
             EXPECT_FALSE(kept.ok);
             QDir(disk + "/images").removeRecursively();
             return kept.error;
         }},
        {"the working database made from the template", nullptr, "qvnt03.qvd", 0,
         [&] {
             modQVDatabase::setAppPath(disk + "/prog");
             EXPECT_FALSE(modQVDatabase::Startup());
             const QStringList left = QDir(disk + "/prog/data").entryList(QDir::Files | QDir::Hidden);
             EXPECT_TRUE(left == QStringList{"qvnt04.qvd"} || left == (QStringList{"qvnt03.qvd.lock", "qvnt04.qvd"}))
                 << left.join(' ').toStdString();
             return told();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray earlier = QByteArray(c.file && QString(c.file).endsWith(".ini") ? "[Tips]\nShowTips=Yes\n; "
                                                                                          : "earlier ") + c.what;
        if (c.file) {
            QFile f(disk + '/' + c.file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(earlier) == earlier.size());
        }
        const QStringList before = onDisk();
        messages.msgs->shown.clear();
        QString said;
        {
            const Filler full(disk, c.room);
            said = c.write();
        }
        EXPECT_TRUE(said.contains(c.named)) << "told: " << said.toStdString();
        if (c.file) {
            QFile f(disk + '/' + c.file);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), earlier);
        }
        EXPECT_EQ(onDisk(), before);
    }
}

}  // namespace
