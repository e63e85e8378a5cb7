#include "records/modQVDatabase.h"
#include "records/modSynchro.h"

#include "platform/files.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "platform/ui/regional.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QSysInfo>
#include <QScopeGuard>
#include <QRandomGenerator>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/random.h>
#include <unistd.h>
#include <QStandardPaths>

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace modQVDatabase {

ado::Connection gConn;
QString gShowTips;
QString gShowWizard;
bool gDataFileFound = false;

namespace {

OnOpened& onOpened()
{
    static OnOpened step;
    return step;
}

QString& oneFolder()
{
    static QString f;
    return f;
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

fs::path fsPath(const QString& p) { return fs::path(QFile::encodeName(p).toStdString()); }

QString errorText(const std::error_code& ec) { return QString::fromLocal8Bit(ec.message().c_str()); }

// Whether the file's permission bits let anyone write it. The owner's
// access alone is not enough: the superuser may write any file, yet a file
// the user marked read-only must not be changed under their hands.
bool markedWritable(const QString& path)
{
    const QFileInfo fi(path);
    const auto any = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return fi.isWritable() && (fi.permissions() & any);
}

// Said where no file can be written beside the data file.
QString readOnlyFolder(const QString& folder)
{
    return QString("The folder %1 of the data file is read-only.  Nuptaro needs to write beside the data file: make "
                   "the folder writable and start again.")
        .arg(native(folder));
}

// The tables a database is missing of those the program needs.
QStringList missingTables(ado::Connection& c)
{
    QStringList missing;
    for (const QString& t : requiredTables())
        if (!c.tableExists(t))
            missing << t;
    return missing;
}

QString missingText(const QStringList& missing)
{
    if (missing.size() == requiredTables().size())
        return QStringLiteral("it has none of the planner's tables");
    if (missing.size() > 5)
        return QString("it lacks %1 of the planner's %2 tables (%3, ...)")
            .arg(missing.size())
            .arg(requiredTables().size())
            .arg(missing.mid(0, 5).join(", "));
    return QString("it lacks the table%1 %2").arg(missing.size() > 1 ? "s" : "", missing.join(", "));
}

void removeEntry(const fs::path& p, const fs::file_status& st)
{
    std::error_code ec;
    if (fs::is_directory(st)) {
        // A read-only folder cannot have its entries removed until it may be written.
        fs::permissions(p, fs::perms::owner_all, fs::perm_options::add, ec);
        for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code sec;
            const fs::file_status s = it->symlink_status(sec);
            if (sec)
                throw ado::Error(75, QString("Path/File access error: cannot delete %1: %2")
                                         .arg(native(QString::fromStdString(it->path().string())), errorText(sec)));
            removeEntry(it->path(), s);
        }
        if (ec)
            throw ado::Error(75, QString("Path/File access error: cannot delete %1: %2")
                                     .arg(native(QString::fromStdString(p.string())), errorText(ec)));
    }
    // A link, a file or an emptied folder: removed itself, never what a link names.
    if (!fs::remove(p, ec) && ec)
        throw ado::Error(75, QString("Path/File access error: cannot delete %1: %2")
                                 .arg(native(QString::fromStdString(p.string())), errorText(ec)));
}

}  // namespace

// ---------------------------------------------------------------- folders

QString programFolder()
{
    if (!oneFolder().isEmpty())
        return oneFolder();
    if (!QCoreApplication::instance())
        return QString();
    const QString exeDir = QCoreApplication::applicationDirPath();
    // Installed: bin/nuptaro with its files in share/nuptaro. In the build
    // tree the template lies beside the executable.
    if (QFileInfo::exists(exeDir + kTemplateFile))
        return exeDir;
#ifdef NUPTARO_FILES_FROM_BIN
    const QString installed = QDir::cleanPath(exeDir + "/" NUPTARO_FILES_FROM_BIN);
#else
    const QString installed = QDir::cleanPath(exeDir + "/../share/nuptaro");
#endif
    if (QFileInfo(installed).isDir())
        return installed;
    return exeDir;
}

QString dataFolder()
{
    if (!oneFolder().isEmpty())
        return oneFolder();
    // The AppDataLocation of the application "Nuptaro", whatever name the
    // running application object carries.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + '/' + kAppName;
}

void useFolder(const QString& f)
{
    oneFolder() = f.isEmpty() ? QString() : QDir::cleanPath(QDir(f).absolutePath());
}

QString programFile(const QString& relative) { return programFolder() + relative; }
QString dataFile(const QString& relative) { return dataFolder() + relative; }

QString folderArgument(const QStringList& args)
{
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--folder") && i + 1 < args.size())
            return args[i + 1];
        if (args[i].startsWith(QLatin1String("--folder=")))
            return args[i].mid(9);
    }
    return QString();
}

const QStringList& requiredTables()
{
    static const QStringList names = {
        "EVENT", "EVENT_FOOD", "EVENT_DECORATION", "EVENT_MUSIC", "EVENT_PLAYSCRIPT", "TASKS", "APPOINTMENT",
        "OUR_WEDDING", "GUEST", "SUBGUEST", "INVITE", "TABLES", "SEATING", "VENDOR", "QUOTE", "BUDGET", "EXPENSES",
        "ATTIRE", "MEASURE_FEMALE", "MEASURE_MALE", "GIFT", "REGISTRY", "TITLES", "GUESTTYPE", "ASSIGNEE",
        "RSVP_STATUS", "VENDORTYPE", "GIFTSTORE", "GIFT_CATEGORY", "PRIORITY", "BUDGETCATEGORY", "STDEVENT",
        "ATTIRE_TYPE", "STDTASK", "STDBUDGET", "TIPS", "LABELS", "SYNCHRO"};
    return names;
}

void removeFolderInside(const QString& parent, const QString& name)
{
    std::error_code ec;
    const fs::path p = fsPath(parent) / fsPath(name);
    const fs::file_status st = fs::symlink_status(p, ec);
    if (ec || !fs::exists(st))
        return;
    if (fs::is_symlink(st)) {
        removeEntry(p, st);
        return;
    }
    if (!fs::is_directory(st))
        return;
    removeEntry(p, st);
}

// ---------------------------------------------------------------- start-up

void LocateDataFile()
{
    const QString working = dataFile(kWorkingFile);
    if (QFileInfo::exists(working)) {
        gDataFileFound = true;
        return;
    }
    // Earlier builds kept the wedding beside the program (data/qvnt03.qvd in
    // its folder). The first start of this one carries it on from there
    // rather than starting an empty wedding, and leaves that file as it was.
    const QString earlier = programFile(kWorkingFile);
    const bool carryOn = QFileInfo(programFolder()) != QFileInfo(dataFolder()) && QFileInfo(earlier).isFile();
    const QString templ = programFile(kTemplateFile);
    const QString source = carryOn ? earlier : templ;
    if (!carryOn && !QFileInfo(templ).isFile())
        throw ado::Error(53, QString("File not found: %1").arg(native(templ)));
    if (!carryOn && QFileInfo(templ).size() == 0)
        throw ado::Error(75, QString("The template database %1 is empty; it is not a database.  You may need to "
                                     "re-install.")
                                 .arg(native(templ)));
    const auto unusable = [&](const QString& why) {
        return carryOn ? QString("The data file %1, which an earlier version of Nuptaro kept, cannot be used: %2.")
                             .arg(native(earlier), why)
                       : QString("The template database %1 cannot be used: %2.  You may need to re-install.")
                             .arg(native(templ), why);
    };
    const QString folder = QFileInfo(working).path();
    if (!QDir().mkpath(folder))
        throw ado::Error(76, QString("Path not found: %1 could not be created").arg(native(folder)));
    // Copy through a temporary name so a failed copy never leaves half a
    // database, and check the copy before it takes the working name.
    const QString temp = working + ".part";
    QFile::remove(temp);
    // It holds names, addresses and phones: as private as the user's umask
    // makes new files, whatever the mode of the file copied.
    QString why;
    if (!files::copyWhole(source, temp, &why))
        throw ado::Error(75, QString("Path/File access error: cannot copy %1 to %2: %3")
                                 .arg(native(source), native(temp), why));
    try {
        ado::Connection c;
        try {
            c.Open(temp);
        } catch (const ado::Error& e) {
            // Named as the file copied, not as the temporary copy that failed.
            const bool notDatabase = (e.number() & 0xff) == 26 || (e.number() & 0xff) == 11;
            throw ado::Error(e.number(), unusable(notDatabase ? QString("it is not a database") : e.description()));
        }
        const QStringList missing = missingTables(c);
        if (!missing.isEmpty())
            throw ado::Error(75, unusable(missingText(missing)));
        // A new working database gets its own copy number, which keeps its
        // keys apart from those of any other copy it exchanges replicas with;
        // a wedding carried on keeps the one its keys and replicas carry.
        if (!carryOn)
            c.setCopyNumber(drawCopyNumber());
        c.Close();
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    if (!files::putInPlace(temp, working, &why)) {
        QFile::remove(temp);
        throw ado::Error(75, QString("Path/File access error: cannot create %1: %2").arg(native(working), why));
    }
    if (QFileInfo::exists(working))
        gDataFileFound = true;
    removeFolderInside(programFolder(), QString(kOldFolder).mid(1));
}

int drawCopyNumber()
{
    // From the kernel's own generator: on some processors the hardware
    // generator that Qt's system generator prefers repeats itself, and two
    // copies would then meet on one number far more often than they should.
    static_assert(ado::Connection::kMaxCopyNumber == 0x7FFFFFFF);
    for (;;) {
        quint32 v = 0;
        if (getrandom(&v, sizeof v, 0) != ssize_t(sizeof v)) {
            QFile urandom("/dev/urandom");
            if (!urandom.open(QIODevice::ReadOnly) || urandom.read(reinterpret_cast<char*>(&v), sizeof v) != sizeof v)
                v = QRandomGenerator::system()->generate() ^ quint32(QDateTime::currentMSecsSinceEpoch());
        }
        v &= 0x7FFFFFFF;
        if (v != 0)
            return int(v);
    }
}

void OpenConnection()
{
    const QString path = dataFile(kWorkingFile);
    const QFileInfo fi(path);
    if (!fi.isFile())
        throw ado::Error(53, QString("File not found: %1").arg(native(path)));
    if (fi.size() == 0)
        throw ado::Error(75, QString("The data file %1 is empty; it is not a Nuptaro database.").arg(native(path)));
    if (!markedWritable(path))
        throw ado::Error(75, QString("The data file %1 is read-only.  Nuptaro keeps your changes in it: make it "
                                     "writable and start again.")
                                 .arg(native(path)));
    // Beside the file a link names, where SQLite keeps its journal; by the
    // folder's marks, which hold for the superuser too.
    const QString folder = QFileInfo(fi.canonicalFilePath()).path();
    if (!markedWritable(folder))
        throw ado::Error(75, readOnlyFolder(folder));
    gConn.Open(path);
    try {
        if (gConn.isReadOnly())
            throw ado::Error(75, QString("The data file %1 can only be read.  Nuptaro keeps your changes in it: make "
                                         "it writable and start again.")
                                     .arg(native(path)));
        const QStringList missing = missingTables(gConn);
        if (!missing.isEmpty())
            throw ado::Error(75, QString("The data file %1 is not a Nuptaro database: %2.")
                                     .arg(native(path), missingText(missing)));
        // A file of an earlier build gains what this one adds; the write
        // rules of the connection then cover the new tables too.
        const auto objects = [] { return gConn.scalar("SELECT count(*) FROM sqlite_master").toLongLong(); };
        const qlonglong before = objects();
        UpgradeDatabase(gConn);
        if (objects() != before)
            gConn.Open(path);
        modSynchro::logWrites(gConn);
    } catch (const ado::Error& e) {
        gConn.Close();
        if (ado::isBusy(e))
            throw ado::Error(e.number(), ado::inUseElsewhere(native(path)));
        throw;
    } catch (...) {
        gConn.Close();
        throw;
    }
}

bool workingFileIsWhole(ado::Connection& c, const QString& keptCopy, QString* why)
{
    // A few of what it finds say enough; the check reads every page.
    QStringList found;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(c.handle(), "PRAGMA main.quick_check(5)", -1, &st, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(st);
        if (rc != SQLITE_ROW)
            break;
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        for (const QString& line : text.split('\n', Qt::SkipEmptyParts))
            if (line != QLatin1String("ok") && !line.startsWith(QLatin1String("*** in database")))
                found << line;
    }
    const QString error = QString::fromUtf8(sqlite3_errmsg(c.handle()));
    sqlite3_finalize(st);
    if (rc == SQLITE_DONE && found.isEmpty())
        return true;
    const QString file = native(c.path());
    const QString nothing =
        QFileInfo(keptCopy).isFile()
            ? QString("  No merge was run, so nothing was changed, and the copy of the wedding kept before the last "
                      "merge, %1, stays as it was.")
                  .arg(native(keptCopy))
            : QStringLiteral("  No merge was run, so nothing was changed.");
    const int primary = rc & 0xff;
    if (rc != SQLITE_DONE && primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB) {
        *why = (primary == SQLITE_BUSY || primary == SQLITE_LOCKED
                    ? ado::inUseElsewhere(file)
                    : QString("The working database %1 could not be checked (%2).").arg(file, error)) +
               nothing;
        return false;
    }
    *why = QString("The working database %1 is damaged: SQLite's check of it found \"%2\".")
               .arg(file, found.isEmpty() ? error : found.join("\"; \""));
    *why += nothing;
    return false;
}

void LoadSettings()
{
    using settings::GetSetting;
    using settings::SaveSetting;
    // Only preferences are at stake: a damaged file is kept aside, and
    // start-up goes on with the usual settings.
    if (const settings::SetAside moved = settings::setAsideDamaged(kAppName); !moved.to.isEmpty())
        ui::MsgBox(QString("The settings file %1 is damaged: it cannot be read as a settings file.  It was moved to "
                           "%2, and Nuptaro starts with the usual settings.")
                       .arg(native(moved.from), native(moved.to)),
                   ui::vbExclamation | ui::vbOKOnly, "Nuptaro");
    if (GetSetting(kAppName, "Directory", "Install").isEmpty())
        SaveSetting(kAppName, "Directory", "Install", programFolder());
    gShowTips = GetSetting(kAppName, "Tips", "ShowTips");
    if (gShowTips.isEmpty()) {
        SaveSetting(kAppName, "Tips", "ShowTips", "Yes");
        gShowTips = "Yes";
    }
    gShowWizard = GetSetting(kAppName, "Wizard", "ShowWizard");
    if (gShowWizard.isEmpty()) {
        SaveSetting(kAppName, "Wizard", "ShowWizard", "Yes");
        gShowWizard = "Yes";
    }
}

namespace {

// A lock file holds a few short lines; what is longer is no lock of ours
// and is never read whole.
constexpr qint64 kMostLockBytes = 4096;
// The byte of the working file a running program keeps locked: apart from
// the bytes SQLite locks (from 0x40000000 on) and within the 31 bits the
// locks of every network file system reach.
constexpr off_t kRunByte = 0x7FFF0000;

// What this program holds for its run: the lock file, open, locked and
// naming it; and one byte of the working file, locked.
struct Held {
    int lock = -1;
    QByteArray lockPath;
    int working = -1;
};

Held& held()
{
    static Held h;
    return h;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

QByteArray readLock(int fd)
{
    QByteArray bytes(kMostLockBytes, Qt::Uninitialized);
    const ssize_t n = ::pread(fd, bytes.data(), size_t(bytes.size()), 0);
    bytes.truncate(std::max<ssize_t>(n, 0));
    return bytes;
}

// The computer a lock's text names (its third line, as QLockFile and this
// program write it); "" when it names none that can be read (empty, as a
// power cut leaves it) or names this one.
QString otherComputerIn(const QByteArray& bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    bool pid = false;
    lines.value(0).trimmed().toLongLong(&pid);
    const bool whole = bytes.size() < kMostLockBytes;
    const QString host = pid && (lines.size() > 3 || (lines.size() == 3 && whole))
                             ? QString::fromUtf8(lines[2]).trimmed()
                             : QString();
    return host == QSysInfo::machineHostName() ? QString() : host;
}

// Whether the lock's text names a program of this computer, other than this
// one, that runs.
bool runsHere(const QByteArray& text)
{
    const QList<QByteArray> lines = text.split('\n');
    bool number = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&number);
    return number && pid > 0 && pid != QCoreApplication::applicationPid() && lines.size() >= 3 &&
           QString::fromUtf8(lines[2]).trimmed() == QSysInfo::machineHostName() &&
           (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// What lies at the lock's name when it is no regular file, as the user
// would name it; "" for a file.
QString notAFile(const QString& path, const struct stat& st)
{
    if (S_ISLNK(st.st_mode))
        return QString("is a link (to %1)").arg(native(QFileInfo(path).symLinkTarget()));
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("is a folder");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("is a named pipe");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("is a socket");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("is a device");
    return QString();
}

// Why a file cannot be made or written in `folder`, as the user would say it.
QString causeOf(int error, const QString& folder)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("the disk is full");
    case EDQUOT:
        return QStringLiteral("your disk quota is used up");
    case EROFS:
        return QStringLiteral("the file system is read-only");
    case EACCES:
    case EPERM:
        return QString("Nuptaro may not write in the folder %1").arg(native(folder));
    case ENOENT:
        return QString("the folder %1 cannot be made").arg(native(folder));
    default:
        return qt_error_string(error);
    }
}

bool critical(const QString& message)
{
    ui::MsgBox(message, ui::vbCritical | ui::vbOKOnly, "Nuptaro");
    return false;
}

bool alreadyOpen(const QString& file, const QString& computer)
{
    ui::MsgBox(QString("Nuptaro is already open with this wedding (the data file %1%2).  Use the Nuptaro window that "
                       "is open, or close it and start Nuptaro again.")
                   .arg(file, computer.isEmpty() ? QString() : " on the computer " + computer),
               ui::vbExclamation | ui::vbOKOnly, "Nuptaro");
    return false;
}

// One program per working file however it is reached: a second hard link
// to it has a lock file of its own, so the running program also keeps one
// byte of the file itself locked. The lock belongs to this open file (not
// to the process, as SQLite's are), so nothing SQLite opens and closes on
// the file lets go of it; and the kernel drops it when the program ends, so
// it is never left behind.
bool holdWorkingFile()
{
    const QString path = dataFile(kWorkingFile);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return true;  // opening the connection says what is wrong with the file
    }
    struct flock byte {};
    byte.l_type = F_WRLCK;
    byte.l_whence = SEEK_SET;
    byte.l_start = kRunByte;
    byte.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &byte) == 0) {
        held().working = fd;
        return true;
    }
    const int error = errno;
    ::close(fd);
    // A file system without such locks: the lock file alone keeps the wedding.
    if (error != EAGAIN && error != EACCES)
        return true;
    return alreadyOpen(native(QFileInfo(path).canonicalFilePath()), QString());
}

}  // namespace

// The lock lies beside the working file itself: through a link, beside the
// file the link names, so two programs reaching one file by two paths meet.
QString lockFile()
{
    const QFileInfo working(dataFile(kWorkingFile));
    const QString real = working.exists() ? working.canonicalFilePath() : QString();
    return real.isEmpty() ? dataFile(kLockFile) : real + ".lock";
}

// Every program judges the lock file only while it holds the file's flock,
// and holds it for its whole run; so a lock it can lock is held by no
// program of this computer, and taking it over (writing this program's
// lines into that very file, still locked) is one step no other start can
// come between. The flock is let go while the user is asked about another
// computer's lock; the lock is then taken only if it is still the one asked
// about, else what holds it now is judged afresh.
bool LockDataFolder()
{
    ReleaseDataFolder();
    const QString path = lockFile();
    const QByteArray name = QFile::encodeName(path);
    const QString folder = QFileInfo(path).path();
    const QString file = native(folder + '/' + QFileInfo(path).completeBaseName());
    QDir().mkpath(folder);
    // A folder marked read-only is never written, a lock left there
    // included (the superuser could).
    if (QFileInfo(folder).isDir() && !markedWritable(folder))
        return critical(readOnlyFolder(folder));
    const auto cannotLock = [&](int error) {
        return critical(QString("The wedding's data file %1 is not opened: Nuptaro cannot write its lock file %2 "
                                "(%3), which keeps a second Nuptaro from opening the same wedding.  When that is "
                                "put right, start Nuptaro again.")
                            .arg(file, native(path), causeOf(error, folder)));
    };
    struct Asked {
        struct stat st {};
        QByteArray text;
    };
    std::optional<Asked> asked;  // the other computer's lock the user let go
    for (int look = 0; look < 100; ++look) {
        struct stat st;
        if (::lstat(name.constData(), &st) == 0) {
            if (const QString what = notAFile(path, st); !what.isEmpty())
                return critical(QString("The lock file %1 of the wedding's data file %2 %3, not a lock file of "
                                        "Nuptaro, so Nuptaro cannot tell whether another program uses the wedding.  "
                                        "Remove it or move it elsewhere, and start Nuptaro again.")
                                    .arg(native(path), file, what));
        }
        // Never through a link, never waiting on a pipe made meanwhile.
        constexpr int how = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | how, 0666);
        const bool writable = fd >= 0;
        if (fd < 0 && errno == EACCES) {  // a lock marked read-only: judged, and removed if free
            fd = ::open(name.constData(), O_RDONLY | how);
            if (fd < 0 && errno == ENOENT)
                errno = EACCES;  // none there: the folder may not be written
        }
        if (fd < 0) {
            if (errno == ELOOP || errno == ENXIO || errno == EISDIR)
                continue;  // something else was put there meanwhile: named at the next look
            return cannotLock(errno);
        }
        const auto closed = qScopeGuard([&fd] {
            if (fd >= 0)
                ::close(fd);
        });
        struct stat mine;
        if (::fstat(fd, &mine) != 0 || !S_ISREG(mine.st_mode))
            continue;
        const auto lock = [fd] { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; };
        bool locked = lock();
        // A program starting this moment holds it only for as long as it
        // takes to write its lines, or to find that it cannot.
        for (int wait = 0; !locked && errno == EWOULDBLOCK && wait < 10; ++wait) {
            ::usleep(25000);
            locked = lock();
        }
        const bool noLocks = !locked && (errno == ENOLCK || errno == EOPNOTSUPP);
        if (!locked && !noLocks && errno != EWOULDBLOCK)
            return cannotLock(errno);
        // The file locked may have been removed meanwhile (its program ended).
        if (::lstat(name.constData(), &st) != 0 || !sameFile(st, mine))
            continue;
        const QByteArray text = readLock(fd);
        const QString computer = otherComputerIn(text);
        // A file system that keeps no such locks: the best that can be known
        // is whether the program the lock names runs here.
        if (noLocks)
            locked = !runsHere(text);
        // Held by a program that runs, here or, in a network folder, on the
        // computer it names.
        if (!locked)
            return alreadyOpen(file, computer);
        const bool letGo = asked && sameFile(asked->st, mine) && asked->text == text &&
                           asked->st.st_mtim.tv_sec == mine.st_mtim.tv_sec &&
                           asked->st.st_mtim.tv_nsec == mine.st_mtim.tv_nsec;
        if (!computer.isEmpty() && !letGo) {
            ::close(fd);
            fd = -1;
            const QString since = regional::momentText(
                ado::convert::wallClock(QDateTime::fromSecsSinceEpoch(mine.st_mtim.tv_sec)));
            const QString question =
                QString("The wedding's data file %1 is marked as open in Nuptaro on the computer %2 since %3 (by the "
                        "lock file %4).  Two programs working on one wedding would undo each other's changes.\n\n"
                        "If Nuptaro does not use this wedding on %2 (the data folder was restored from a backup, or "
                        "brought from that computer), it can be opened here.  Open the wedding here?")
                    .arg(file, computer, since, native(path));
            if (ui::MsgBox(question, ui::vbYesNo | ui::vbExclamation, "Nuptaro") != ui::vbYes)
                return false;
            asked = Asked{mine, text};
            continue;
        }
        // Free: empty (as a power cut leaves it), of a program that ended,
        // or the other computer's the user let go. Taken over in place.
        if (!writable) {
            if (::unlink(name.constData()) != 0)
                return cannotLock(errno);
            continue;
        }
        const QByteArray ours = QByteArray::number(QCoreApplication::applicationPid()) + "\nnuptaro\n" +
                                QSysInfo::machineHostName().toUtf8() + '\n';
        errno = ENOSPC;  // a short write sets none
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, ours.constData(), size_t(ours.size()), 0) != ours.size() ||
            ::fdatasync(fd) != 0) {
            const int error = errno;
            ::unlink(name.constData());
            return cannotLock(error);
        }
        held().lock = fd;
        held().lockPath = name;
        fd = -1;
        return true;
    }
    return alreadyOpen(file, QString());
}

void ReleaseDataFolder()
{
    Held& h = held();
    // Closing it also ends the locks SQLite's connection holds on the file
    // (they are the process's): only let go with no transaction open.
    if (h.working >= 0)
        ::close(h.working);
    h.working = -1;
    if (h.lock < 0)
        return;
    // Removed while still locked: a start that opened it meanwhile finds it
    // gone once it has the lock, and makes its own.
    struct stat mine, st;
    if (::fstat(h.lock, &mine) == 0 && ::lstat(h.lockPath.constData(), &st) == 0 && sameFile(mine, st))
        ::unlink(h.lockPath.constData());
    ::close(h.lock);
    h.lock = -1;
}

void setOnOpened(OnOpened step) { onOpened() = std::move(step); }

bool Startup()
{
    gDataFileFound = false;
    // Two programs on one wedding would refuse each other's saves and
    // change rows under each other's open windows.
    if (!LockDataFolder())
        return false;
    const auto refuse = [](const QString& message) {
        gConn.Close();
        ReleaseDataFolder();
        ui::MsgBox(message, ui::vbCritical | ui::vbOKOnly, "Nuptaro");
        return false;
    };
    try {
        LocateDataFile();
        if (!gDataFileFound)
            return refuse("There appears to be a problem with the installation.  You may need to re-install.  "
                          "No data file was located.");
        if (!holdWorkingFile()) {
            ReleaseDataFolder();
            return false;
        }
        OpenConnection();
        if (onOpened())
            onOpened()(gConn);
        LoadSettings();
    } catch (const ado::Error& e) {
        return refuse(QString("Run-time error '%1':\n\n%2").arg(e.number()).arg(e.description()));
    } catch (const std::exception& e) {
        return refuse(QString("Run-time error:\n\n%1").arg(QString::fromUtf8(e.what())));
    }
    return true;
}

}  // namespace modQVDatabase
