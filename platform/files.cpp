#include "platform/files.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace files {

namespace {

// The process's umask, read where the system shows it; asked of the system
// only where it does not, which sets it for a moment.
mode_t userUmask()
{
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        unsigned value = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f))
            found = std::sscanf(line, "Umask: %o", &value) == 1;
        std::fclose(f);
        if (found)
            return mode_t(value);
    }
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// What a name is when it is no file of bytes; "" for a file.
QString kindOf(const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("it is a folder");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("it is a device, not a file");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("it is a named pipe, not a file");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("it is not a file");
    return QString();
}

// Why the file itself (no link) cannot be replaced by a file written whole.
QString problemOf(const QString& target)
{
    struct stat st;
    if (::stat(encoded(target).constData(), &st) != 0)
        return QString();  // a new name; its folder answers for itself
    if (const QString what = kindOf(st); !what.isEmpty())
        return what;
    // By its marks, which hold for the superuser too.
    if ((st.st_mode & 0222) == 0)
        return QStringLiteral("it is marked read-only");
    return QString();
}

bool& syncing()
{
    static bool on = true;
    return on;
}

// The file's bytes on the disk; true where syncing is off.
bool synced(int fd) { return !syncing() || ::fsync(fd) == 0; }

// A rename is only as lasting as the folder entry that records it.
void syncFolder(const QString& file)
{
    if (!syncing())
        return;
    const int fd = ::open(encoded(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

QString errorText(int error) { return qt_error_string(error); }

}  // namespace

bool takeNewFileMode(const QString& path)
{
    return ::chmod(encoded(path).constData(), 0666 & ~userUmask()) == 0;
}

QString writeTarget(const QString& path)
{
    QString p = path;
    // A loop of links ends somewhere; the write then fails there.
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo fi(p);
        if (!fi.isSymLink() || fi.symLinkTarget().isEmpty())
            break;
        p = fi.symLinkTarget();
    }
    return p;
}

QString cannotWrite(const QString& path) { return problemOf(writeTarget(path)); }

QString notAFile(const QString& path)
{
    struct stat st;
    return ::stat(encoded(path).constData(), &st) == 0 ? kindOf(st) : QString();
}

// ---------------------------------------------------------------- WholeFile

WholeFile::WholeFile(const QString& path) : path_(path) {}

WholeFile::~WholeFile() { cancel(); }

bool WholeFile::open(OpenMode)
{
    if (isOpen())
        return false;
    failed_ = false;
    written_ = 0;
    target_ = writeTarget(path_);
    if (const QString why = problemOf(target_); !why.isEmpty()) {
        setErrorString(why);
        return false;
    }
    struct stat st;
    keepMode_ = ::stat(encoded(target_).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    const QFileInfo target(target_);
    const QString stem = target.absolutePath() + "/." + target.fileName() + '.';
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = stem + QString::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 36);
        fd_ = ::open(encoded(temp_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        setErrorString(errorText(errno));
        temp_.clear();
        return false;
    }
    if (keepMode_ != 0)
        ::fchmod(fd_, keepMode_);
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 WholeFile::writeData(const char* data, qint64 len)
{
    if (failed_ || fd_ < 0)
        return -1;
    qint64 done = 0;
    while (done < len) {
        const ssize_t n = ::write(fd_, data + done, size_t(len - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing has no room left.
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
            return -1;
        }
        done += n;
    }
    written_ += done;
    return done;
}

qint64 WholeFile::copyFrom(int in, const std::function<bool()>& goOn)
{
    if (failed_ || fd_ < 0)
        return -1;
    qint64 total = 0;
    // Asked whether to go on every 16 MiB: a large file copies for seconds.
    const size_t piece = goOn ? size_t(1) << 24 : size_t(1) << 30;
    for (;;) {
        if (goOn && total > 0 && !goOn()) {
            fail(ECANCELED);
            return -1;
        }
        const ssize_t n = ::copy_file_range(in, nullptr, fd_, nullptr, piece, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && total == 0 &&
            (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF))
            return -2;
        if (n < 0) {
            fail(errno);
            return -1;
        }
        if (n == 0)
            break;
        total += n;
        written_ += n;
    }
    return total;
}

bool WholeFile::fail(int error)
{
    if (!failed_)
        setErrorString(errorText(error));
    failed_ = true;
    return false;
}

bool WholeFile::commit()
{
    if (fd_ < 0) {
        if (errorString().isEmpty() || !failed_)
            setErrorString(QStringLiteral("the file was not opened"));
        cancel();
        return false;
    }
    struct stat st;
    if (!failed_ && ::fstat(fd_, &st) != 0)
        fail(errno);
    else if (!failed_ && st.st_size != written_)
        fail(ENOSPC);
    if (!failed_ && !synced(fd_))
        fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        fail(errno);
    if (!failed_ && ::rename(encoded(temp_).constData(), encoded(target_).constData()) != 0)
        fail(errno);
    if (failed_) {
        cancel();
        return false;
    }
    temp_.clear();
    QIODevice::close();
    syncFolder(target_);
    return true;
}

void WholeFile::cancel()
{
    dropTemp();
    if (isOpen())
        QIODevice::close();
}

void WholeFile::dropTemp()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.isEmpty())
        ::unlink(encoded(temp_).constData());
    temp_.clear();
}

// ---------------------------------------------------------------- copies

bool copyWhole(const QString& from, const QString& to, QString* why, const std::function<bool()>& goOn)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        *why = in.errorString();
        return false;
    }
    WholeFile out(to);
    if (!out.open()) {
        *why = out.errorString();
        return false;
    }
    // In the kernel where it can: a wedding of a million people is copied
    // before every merge.
    qint64 copied = out.copyFrom(in.handle(), goOn);
    // Some file systems report nothing to copy for a file that has bytes.
    if (copied == 0 && in.size() > 0)
        copied = -2;
    if (copied == -1) {
        *why = out.errorString();
        return false;
    }
    QByteArray piece(copied == -2 ? 1 << 20 : 0, Qt::Uninitialized);
    while (copied == -2) {
        const qint64 n = in.read(piece.data(), piece.size());
        if (n < 0) {
            *why = in.errorString();
            return false;  // `out` drops what it wrote
        }
        if (n == 0 || out.write(piece.constData(), n) != n)
            break;
        if (goOn && !goOn()) {
            *why = errorText(ECANCELED);
            return false;
        }
    }
    if (!out.commit()) {
        *why = out.errorString();
        return false;
    }
    return true;
}

bool syncToDisk(const QString& path)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && synced(fd);
    if (fd >= 0)
        ::close(fd);
    return ok;
}

void setSyncing(bool on) { syncing() = on; }

bool putInPlace(const QString& finished, const QString& to, QString* why)
{
    const QByteArray from = encoded(finished);
    const QString target = writeTarget(to);
    if (const QString problem = problemOf(target); !problem.isEmpty()) {
        *why = problem;
        return false;
    }
    struct stat st;
    if (::stat(encoded(target).constData(), &st) == 0)
        ::chmod(from.constData(), st.st_mode & 07777);
    if (::rename(from.constData(), encoded(target).constData()) == 0) {
        syncFolder(target);
        return true;
    }
    if (errno != EXDEV) {
        *why = errorText(errno);
        return false;
    }
    // A link to another disk: the file is copied there whole.
    if (!copyWhole(finished, target, why))
        return false;
    QFile::remove(finished);
    return true;
}

}  // namespace files
