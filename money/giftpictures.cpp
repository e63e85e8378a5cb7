/*
 * Finds and keeps gift picture files in the folder given by records::giftPictureFolder. A stored
 * value may be a full path or just a name. storedPictureFile tries it as written, then by its last
 * path part in that folder. keepPicture copies a chosen file into the folder under a free name, or
 * reuses a file already there with the same content. dropPicture removes a file only if
 * keepPicture copied it.
 */
#include "money/giftpictures.h"

#include "platform/files.h"
#include "records/cascade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace money {

namespace {

bool sameContent(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    // Sizes are compared first, so files of unequal length are never read. A file that cannot be
    // opened counts as different.
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (!fa.atEnd())
        if (fa.read(1 << 16) != fb.read(1 << 16))
            return false;
    return true;
}

bool sameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    // canonicalFilePath is empty for a missing file, so two missing files never count as the same.
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

}  // namespace

QString pictureName(const QString& stored)
{
    // Both separators count. With neither, lastIndexOf gives -1 and the whole string is the name;
    // "C:\pics\cake.jpg" gives "cake.jpg".
    const qsizetype cut = std::max(stored.lastIndexOf('\\'), stored.lastIndexOf('/'));
    return stored.mid(cut + 1);
}

QString picturePath(const QString& name)
{
    return records::giftPictureFolder() + '/' + name;
}

QString storedPictureFile(const QString& stored)
{
    if (stored.isEmpty())
        return QString();
    // A stored path to an existing file wins over the folder.
    if (QFileInfo(stored).isFile())
        return stored;
    const QString name = pictureName(stored);
    if (name.isEmpty() || !QFileInfo(picturePath(name)).isFile())
        return QString();
    return picturePath(name);
}

QString keptName(const QString& file)
{
    const QString name = pictureName(file);
    // Empty unless the file already is the folder's copy under that name.
    return !name.isEmpty() && sameFile(file, picturePath(name)) ? name : QString();
}

KeptPicture keepPicture(const QString& source, const QString& name)
{
    KeptPicture k;
    const QString folder = records::giftPictureFolder();
    if (!QDir().mkpath(folder)) {
        k.error = "The folder " + QDir::toNativeSeparators(folder) + " could not be made.";
        return k;
    }
    // A "\" in a name would cut it short when it is read back.
    QString wanted = name;
    wanted.replace('\\', '_');
    const QFileInfo parts(wanted);
    const QString stem = parts.completeBaseName();
    const QString suffix = parts.suffix().isEmpty() ? QString() : '.' + parts.suffix();
    // Tries the name itself, then "stem (2).suffix", "stem (3).suffix" and so on; cake.jpg next
    // becomes cake (2).jpg.
    for (int n = 1;; ++n) {
        k.name = n == 1 ? wanted : QString("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
        k.file = picturePath(k.name);
        if (!QFileInfo::exists(k.file))
            break;
        // A taken name holding the same file or the same bytes is reused without copying, so
        // copied stays false.
        if (sameFile(source, k.file) || sameContent(source, k.file)) {
            k.ok = true;
            return k;
        }
    }
    // Written whole, in the mode of a file made new.
    QString why;
    if (!files::copyWhole(source, k.file, &why)) {
        k.error = QDir::toNativeSeparators(k.file) + ": " + why;
        return k;
    }
    // copied is set so that dropPicture removes only a file made here.
    k.ok = k.copied = true;
    return k;
}

void dropPicture(const KeptPicture& kept)
{
    if (kept.copied)
        QFile::remove(kept.file);
}

}  // namespace money
