// Files written whole: through a link to the file it names (also one not
// there yet), never over a folder, a device or a file marked read-only, and
// a file replaced keeps its mode.

#include "platform/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

TEST(WholeFile, WritesThroughLinksAndNeverOverWhatIsNoFile)
{
    QTemporaryDir dir;
    const auto at = [&](const QString& name) { return name.startsWith('/') ? name : dir.filePath(name); };
    QFile shared(at("shared.pdf"));
    ASSERT_TRUE(shared.open(QIODevice::WriteOnly) && shared.write("earlier") == 7);
    shared.close();
    shared.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QFile::link(at("shared.pdf"), at("link.pdf"));
    QFile::link("sub/later.pdf", at("dangling.pdf"));
    QDir(dir.path()).mkpath("sub");
    QDir(dir.path()).mkpath("folder.pdf");
    QFile::copy(at("shared.pdf"), at("locked.pdf"));
    QFile::setPermissions(at("locked.pdf"), QFile::ReadOwner);
    const struct {
        QString name;
        QString lands;    // where the bytes land
        const char* why;  // why nothing is written
    } cases[] = {
        {"link.pdf", "shared.pdf", ""},       {"dangling.pdf", "sub/later.pdf", ""},
        {"folder.pdf", "", "it is a folder"}, {"locked.pdf", "", "it is marked read-only"},
        {"/dev/null", "", "it is a device, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        files::WholeFile f(at(c.name));
        ASSERT_EQ(f.open(), c.lands.size() > 0);
        if (c.lands.isEmpty()) {
            EXPECT_EQ(f.errorString(), c.why);
            continue;
        }
        f.write("written");
        ASSERT_TRUE(f.commit()) << f.errorString().toStdString();
        QFile written(at(c.lands));
        EXPECT_TRUE(written.open(QIODevice::ReadOnly) && written.readAll() == "written");
        EXPECT_TRUE(QFileInfo(at(c.name)).isSymLink());
    }
    EXPECT_EQ(QFile::permissions(at("shared.pdf")) & (QFile::ReadGroup | QFile::ReadOther), QFile::ReadGroup);
    EXPECT_EQ(QFile(at("locked.pdf")).size(), 7);
}
