// The gift editor's picture: kept in the gift pictures folder, found there
// again, and never named when it cannot be kept.

#include "money_fixture.h"

#include "money/frmGift.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/picturebox.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

namespace {

// Both messages are compared word for word with what the editor shows.
const char* const kMissing = "There was a problem finding the image file for the gift.  Please re-set the image file.";
const char* const kNotAPicture = "The select item does not appear to be an image file type.  This program accepts "
                                 ".bmp, .jpg, .gif image file types.";

class GiftEditor : public moneytest::MoneyTest {
protected:
    void SetUp() override
    {
        // No table is watched, so these tests check files, rows and messages rather than the
        // trace.
        MoneyTest::SetUp();
    }
    frmGift& open(frmGift::Mode mode, qint64 key = 0)
    {
        // Gifts keep their mode in giftMode rather than curMode, so the overload that takes the
        // mode member is used.
        return moneytest::openEditor(&frmGift::giftMode, mode, &frmGift::giftID, key);
    }
    // The folder that kept pictures are copied into; the first test expects it not to exist yet.
    QString pictures() const { return records::giftPictureFolder(); }
    // Chosen files are built here, apart from the pictures folder, so keeping one means copying
    // it.
    QString outside(const QString& rel) const { return folder->file(rel); }
    // A small picture file (a bitmap, whatever its name says) of one colour.
    QString picture(const QString& path, Qt::GlobalColor colour)
    {
        // The folders are made first, because the save itself does not create them.
        QDir().mkpath(QFileInfo(path).path());
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        // The content is always a bitmap, so the check on the name's ending and the reading of the
        // content are tested apart.
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
    static QByteArray bytes(const QString& file)
    {
        QFile f(file);
        // An empty array when the file cannot be opened, so a missing copy differs from any
        // non-empty original.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The Image page, then Find, choosing `file` ("" closes the dialog).
    void find(frmGift& f, const QString& file)
    {
        // Clicks the second tab, so Find is on the page that is shown.
        QTest::mouseClick(f.TabStrip1, Qt::LeftButton, {}, f.TabStrip1->tabRect(1).center());
        // The name is queued for the scripted file dialog; an empty name stands for a dialog
        // closed without a choice.
        dialogs.dialogs->files << file;
        click(f.cmdFind);
    }
    qint64 gift(const QString& image)
    {
        // GIFT_IMAGE is stored exactly as given, empty string included.
        return insert("INSERT INTO GIFT (GIFT_NAME, GIFT_IMAGE) VALUES ('Vase', ?)", {image});
    }
    ui::ScriptedDialogsGuard dialogs;
};

TEST_F(GiftEditor, AddsAndEditsAGiftWithItsPicture)
{
    // With the folder absent, the first save has to create it.
    ASSERT_FALSE(QDir(pictures()).exists());
    frmGift& f = open(frmGift::Mode::Add);
    EXPECT_TRUE(f.frameGeneral->isVisibleTo(f.window()));
    EXPECT_FALSE(f.frameImage->isVisibleTo(f.window()));
    type(f.Text1[0], "Toaster");
    const QString chosen = picture(outside("/elsewhere/toaster.jpg"), Qt::red);
    find(f, chosen);
    EXPECT_TRUE(f.frameImage->isVisibleTo(f.window()));
    EXPECT_TRUE(f.Image1->hasPicture());
    // The name the picture will be kept under is the chosen file's own name.
    EXPECT_EQ(f.imageName(), "toaster.jpg");
    click(f.cmdSave);
    EXPECT_FALSE(f.isLoaded());
    const qint64 key = cell("SELECT GIFT_ID FROM GIFT").toLongLong();
    const QString kept = pictures() + "/toaster.jpg";
    // GIFT_IMAGE names the copy in the pictures folder, not the path that was chosen.
    EXPECT_EQ(cell("SELECT GIFT_IMAGE FROM GIFT").toString(), kept);
    EXPECT_EQ(bytes(kept), bytes(chosen)) << "the folder is made and the picture copied";

    open(frmGift::Mode::Edit, key);
    EXPECT_TRUE(f.Image1->hasPicture());
    type(f.Text1[0], "Toaster, four slots");
    click(f.cmdSave);
    // An edit that chooses no new picture leaves the stored path as it was.
    EXPECT_EQ(cell("SELECT GIFT_IMAGE FROM GIFT").toString(), kept);

    // The next gift starts without the first one's picture.
    open(frmGift::Mode::Add);
    EXPECT_FALSE(f.Image1->hasPicture());
    type(f.Text1[0], "Napkins");
    click(f.cmdSave);
    EXPECT_EQ(cell("SELECT GIFT_IMAGE FROM GIFT WHERE GIFT_NAME = 'Napkins'"), QVariant());
    // Saving a gift with no picture stores NULL and adds no file to the folder.
    EXPECT_EQ(QDir(pictures()).entryList(QDir::Files), QStringList{"toaster.jpg"});
    EXPECT_EQ(messages.msgs->texts(), QStringList());
}

TEST_F(GiftEditor, TakesPicturesByTheirLastThreeLetters)
{
    frmGift& f = open(frmGift::Mode::Add);
    // Only the last three letters count, in any case: "cakegif" has no dot and is still taken.
    for (const char* taken : {"/p/CAKE.JPG", "/p/cake.gif", "/p/cake.Bmp", "/p/cakegif"})
        EXPECT_TRUE(f.isPicture(taken)) << taken;
    EXPECT_EQ(messages.msgs->texts(), QStringList());
    find(f, "");  // the dialog closed: nothing chosen, nothing said
    EXPECT_EQ(messages.msgs->texts(), QStringList());
    // ".jpeg" and ".png" end in other letters, so each of them gets kNotAPicture.
    find(f, picture(outside("/p/cake.jpeg"), Qt::blue));
    find(f, picture(outside("/p/cake.png"), Qt::blue));
    EXPECT_EQ(messages.msgs->texts(), QStringList({kNotAPicture, kNotAPicture}));
    QFile text(outside("/p/notes.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    // The name ends in "jpg" but the content is text, so reading it fails.
    find(f, text.fileName());
    EXPECT_EQ(messages.msgs->texts().last(),
              "The picture in this file could not be read.  Please choose another file.");
    // A named pipe, which would keep the reading waiting, and a folder.
    const QString pipe = outside("/p/pipe.jpg");
    // mkfifo is POSIX, so a named pipe can be made here; the editor names it and does not open it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    find(f, pipe);
    EXPECT_EQ(messages.msgs->texts().last(),
              "pipe.jpg cannot be shown: it is a named pipe, not a file.  Please choose another file.");
    ASSERT_TRUE(QDir().mkpath(outside("/p/album.gif")));
    find(f, outside("/p/album.gif"));
    EXPECT_EQ(messages.msgs->texts().last(), "album.gif cannot be shown: it is a folder.  Please choose another file.");
    // A GIF of 20,000 x 20,000 pixels, a kind that is not read small.
    QFile huge(outside("/p/poster.gif"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(QByteArray::fromHex("474946383961204e204e0000002c00000000204e204e80000000ffffff0202440100" "3b"));
    huge.close();
    // The editor refuses with the size message instead of showing the picture.
    find(f, huge.fileName());
    EXPECT_EQ(messages.msgs->texts().last(),
              "The picture in this file is too large to be shown: 20,000 x 20,000 pixels, more than the 268 million "
              "a picture may have.  Please choose a smaller picture.");
    // After every refusal, nothing is shown and no path is held.
    EXPECT_FALSE(f.Image1->hasPicture());
    EXPECT_TRUE(f.imagePath().isEmpty());
}

TEST_F(GiftEditor, TakesPhotosOfManyMegapixelsAsChosen)
{
    // Phone photos of 35, 48 and 108 megapixels, and one standing upright.
    const QSize sizes[] = {{6828, 5120}, {8000, 6000}, {12000, 9000}, {3000, 12000}};
    frmGift& f = open(frmGift::Mode::Add);
    type(f.Text1[0], "Photo frame");
    // The box's inner area bounds every picture shown in it.
    const QSize room = f.Image1->contentsRect().size();
    for (const QSize& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        const QString chosen = outside(QString("/camera/IMG_%1.jpg").arg(size.width()));
        {
            // A black photo; the untouched zero pages cost no memory.
            const qsizetype bytes = qsizetype(size.width()) * 3 * size.height();
            // For the largest photo this is 12000 x 3 x 9000 = 324,000,000 bytes; unique_ptr with
            // free releases it when the block ends.
            std::unique_ptr<uchar, decltype(&std::free)> black(static_cast<uchar*>(std::calloc(bytes, 1)), &std::free);
            ASSERT_TRUE(black);
            QDir().mkpath(QFileInfo(chosen).path());
            // A row stride of width x 3 matches RGB888 with no padding; quality 30 keeps the files
            // small.
            ASSERT_TRUE(QImage(black.get(), size.width(), size.height(), size.width() * 3, QImage::Format_RGB888)
                            .save(chosen, "JPG", 30));
        }
        find(f, chosen);
        EXPECT_EQ(messages.msgs->texts(), QStringList());
        ASSERT_TRUE(f.Image1->hasPicture());
        // The path held is the chosen file itself, not a scaled copy.
        EXPECT_EQ(f.imagePath(), chosen);
        // Shown whole in the box, as large as the box allows.
        const QSize shown = f.Image1->picture().size();
        // The picture fits in the box, and one side is within a pixel of it to allow for rounding;
        // the upright 3000 x 12000 photo is bounded by the height.
        EXPECT_TRUE(shown.width() <= room.width() && shown.height() <= room.height()) << shown.width();
        EXPECT_TRUE(shown.width() >= room.width() - 1 || shown.height() >= room.height() - 1) << shown.width();
    }
    // Only the last photo chosen, IMG_3000.jpg, is saved.
    click(f.cmdSave);
    // The photo kept is the file chosen, not the picture shown.
    const QString kept = cell("SELECT GIFT_IMAGE FROM GIFT").toString();
    EXPECT_EQ(QFileInfo(kept).fileName(), "IMG_3000.jpg");
    // The saved copy matches the chosen file byte for byte, so the full photo is copied and not
    // the scaled picture.
    EXPECT_EQ(bytes(kept), bytes(outside("/camera/IMG_3000.jpg")));
}

TEST_F(GiftEditor, KeepsEveryPictureAndFindsOnesNamedByAnotherCopy)
{
    // cake.jpg is already in the pictures folder, and the first gift names it.
    const QString cake = picture(pictures() + "/cake.jpg", Qt::red);
    const QByteArray cakeBytes = bytes(cake);
    // Same file name, different colour, so the bytes differ from the kept cake.jpg.
    const QString otherCake = picture(outside("/camera/cake.jpg"), Qt::green);
    const qint64 first = gift(cake);
    // Each case gives the stored path, the file chosen and the path expected after the save; the
    // two Windows paths are never found as written, so the first is found by its file name in the
    // folder and the second raises kMissing.
    const struct {
        const char* what;
        QString stored;  // GIFT_IMAGE before
        QString chosen;  // picked with Find, or none
        QString after;   // GIFT_IMAGE after the save
        bool message;    // the missing-picture message at load
    } cases[] = {
        {"the file already in the folder", cake, cake, cake, false},
        {"another picture of a taken name", "", otherCake, pictures() + "/cake (2).jpg", false},
        {"the same picture again", "", otherCake, pictures() + "/cake (2).jpg", false},
        {"a path of another copy, kept as it is", "C:\\Program Files\\Nuptaro\\data\\images\\gifts\\cake.jpg", "",
         "C:\\Program Files\\Nuptaro\\data\\images\\gifts\\cake.jpg", false},
        {"a picture that is nowhere", "C:\\Nuptaro\\data\\images\\gifts\\gone.jpg", "",
         "C:\\Nuptaro\\data\\images\\gifts\\gone.jpg", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared on every round, because the check compares the whole list of messages.
        messages.msgs->shown.clear();
        const qint64 key = gift(c.stored);
        frmGift& f = open(frmGift::Mode::Edit, key);
        EXPECT_EQ(messages.msgs->texts(), c.message ? QStringList{kMissing} : QStringList());
        // A picture is shown unless none is stored or it was missing; the other copy's path shows
        // the folder's cake.jpg.
        EXPECT_EQ(f.Image1->hasPicture(), !c.message && !c.stored.isEmpty());
        if (!c.chosen.isEmpty())
            find(f, c.chosen);
        click(f.cmdSave);
        EXPECT_EQ(cell("SELECT GIFT_IMAGE FROM GIFT WHERE GIFT_ID = ?", {key}).toString(), c.after);
        // After each round, the original cake.jpg and the first gift are both untouched.
        EXPECT_EQ(bytes(cake), cakeBytes) << "never overwritten";
        EXPECT_EQ(cell("SELECT GIFT_IMAGE FROM GIFT WHERE GIFT_ID = ?", {first}).toString(), cake);
    }
    EXPECT_EQ(bytes(pictures() + "/cake (2).jpg"), bytes(otherCake));
    // Choosing the same other picture twice gives one "cake (2).jpg", never a third file.
    EXPECT_EQ(QDir(pictures()).entryList(QDir::Files), QStringList({"cake (2).jpg", "cake.jpg"}));
}

TEST_F(GiftEditor, APictureThatCannotBeKeptIsNeverNamed)
{
    const QString chosen = picture(outside("/camera/bowl.gif"), Qt::yellow);
    // A save the database refuses leaves no copy behind.
    refuse("GIFT");
    frmGift& f = open(frmGift::Mode::Add);
    type(f.Text1[0], "Bowl");
    find(f, chosen);
    click(f.cmdSave);
    // The failed save leaves the form open and copies nothing into the folder.
    EXPECT_TRUE(f.isLoaded());
    EXPECT_FALSE(QFile::exists(pictures() + "/bowl.gif"));
    // The triggers refuse() made are dropped by name, so the next save can write.
    db().Execute("DROP TRIGGER refuse_GIFT_INSERT");
    db().Execute("DROP TRIGGER refuse_GIFT_UPDATE");

    // A copy that fails is said, and the gift is saved without the picture.
    messages.msgs->shown.clear();
    // A plain file where the folder should be makes creating the folder fail, and with it the
    // copy.
    QDir(pictures()).removeRecursively();
    QFile blocker(pictures());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The same form, still holding "Bowl" and the chosen picture, is saved again.
    click(f.cmdSave);
    EXPECT_FALSE(f.isLoaded());
    ASSERT_EQ(messages.msgs->texts().size(), 1);
    EXPECT_TRUE(messages.msgs->texts()[0].startsWith(
        "The picture could not be copied into the gift pictures folder, so the gift was saved without it."));
    // The gift is saved, but GIFT_IMAGE is NULL because no copy was kept.
    EXPECT_EQ(cell("SELECT GIFT_IMAGE FROM GIFT WHERE GIFT_NAME = 'Bowl'"), QVariant());
}

}  // namespace
