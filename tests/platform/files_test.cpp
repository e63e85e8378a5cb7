// Files written whole: through a link to the file it names, never over a
// folder, a device or a file marked read-only, in the mode of the file
// replaced or, new, of the umask; a file not committed leaves nothing.

#include "platform/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

unsigned modeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST(WholeFile, WritesThroughLinksAndNeverOverWhatIsNoFile)
{
    QTemporaryDir dir;
    const auto at = [&](const QString& name) { return dir.filePath(name); };
    const auto make = [&](const QString& name, const QByteArray& bytes, unsigned mode) {
        QFile f(at(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        ::chmod(QFile::encodeName(at(name)).constData(), mode);
    };
    const mode_t umask = ::umask(077);
    make("shared.pdf", "earlier", 0640);
    QFile::link(at("shared.pdf"), at("link.pdf"));
    QFile::link("sub/later.pdf", at("dangling.pdf"));
    QDir(dir.path()).mkpath("sub");
    QDir(dir.path()).mkpath("folder.pdf");
    make("locked.pdf", "kept", 0444);
    const struct {
        QString name;
        QString lands;      // where the bytes land, "" when refused
        unsigned mode;      // of the file written
        const char* why;    // why it was refused
    } cases[] = {
        {"new.pdf", "new.pdf", 0600, ""},
        {"shared.pdf", "shared.pdf", 0640, ""},
        {"link.pdf", "shared.pdf", 0640, ""},
        {"dangling.pdf", "sub/later.pdf", 0600, ""},
        {"folder.pdf", "", 0, "it is a folder"},
        {"locked.pdf", "", 0, "it is marked read-only"},
        {"/dev/null", "", 0, "it is a device, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = c.name.startsWith('/') ? c.name : at(c.name);
        files::WholeFile f(path);
        ASSERT_EQ(f.open(), !c.lands.isEmpty()) << f.errorString().toStdString();
        if (c.lands.isEmpty()) {
            EXPECT_EQ(f.errorString(), c.why);
            continue;
        }
        EXPECT_EQ(f.write("written"), 7);
        ASSERT_TRUE(f.commit()) << f.errorString().toStdString();
        EXPECT_EQ(contentOf(at(c.lands)), "written");
        EXPECT_EQ(modeOf(at(c.lands)), c.mode);
    }
    ::umask(umask);
    EXPECT_TRUE(QFileInfo(at("link.pdf")).isSymLink());
    EXPECT_TRUE(QFileInfo(at("dangling.pdf")).isSymLink());
    EXPECT_EQ(contentOf(at("locked.pdf")), "kept");
    EXPECT_TRUE(QFileInfo("/dev/null").exists() && !QFileInfo("/dev/null").isFile());

    // Dropped unfinished, cancelled or not, the earlier file stays and
    // nothing is left beside it.
    for (bool cancel : {true, false}) {
        files::WholeFile f(at("shared.pdf"));
        ASSERT_TRUE(f.open());
        f.write("half");
        if (cancel)
            f.cancel();
    }
    EXPECT_EQ(contentOf(at("shared.pdf")), "written");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"dangling.pdf", "folder.pdf", "link.pdf", "locked.pdf", "new.pdf", "shared.pdf", "sub"}));
}

}  // namespace
