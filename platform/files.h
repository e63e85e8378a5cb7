#pragma once
// Files the program writes. None is taken on trust: a file is written under
// a temporary name beside the one it replaces, every byte handed over is
// counted, the file is synced and closed with each error checked, and only
// then renamed into place; anything short of that leaves an earlier file of
// the name as it was and says why. A name that is a link is written
// through, to the file it names; only a regular file or a new name is
// written, never a folder, a device or a pipe. A new file takes the mode of
// a file made new, as the user's umask allows it; a file replaced keeps its
// own.

#include <QIODevice>
#include <QString>

#include <functional>

namespace files {

// Read and write for whom the umask leaves them; false when it cannot be set.
bool takeNewFileMode(const QString& path);

// The file a write to `path` lands in: through links, the file they name
// (which may not be there yet); `path` itself when it is no link.
QString writeTarget(const QString& path);

// Why no file can be written whole at `path` ("it is a folder", "it is
// marked read-only"...); "" when one can.
QString cannotWrite(const QString& path);

// What `path` is when it is no file of bytes, through links ("it is a
// folder", "it is a named pipe, not a file"...); "" for a file or a name
// that is not there.
QString notAFile(const QString& path);

class WholeFile : public QIODevice {
public:
    explicit WholeFile(const QString& path);
    ~WholeFile() override;  // a file not committed is dropped

    // Opens the temporary file; false, with errorString(), when the file
    // cannot be written there.
    bool open() { return open(QIODevice::WriteOnly); }
    bool open(OpenMode mode) override;
    // Puts the file in place once every byte is on the disk; false, with
    // errorString(), when anything failed (the earlier file then stays).
    bool commit();
    // Drops what was written; the earlier file stays.
    void cancel();
    // Copies what is left of the open file `in` without passing its bytes
    // through the program, where the system can; -1 after a failure, -2
    // when it cannot copy that way (nothing is written then).
    qint64 copyFrom(int in, const std::function<bool()>& goOn = {});
    // A write failed: commit() will too.
    bool failed() const { return failed_; }
    QString path() const { return path_; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override;

private:
    bool fail(int error);
    void dropTemp();

    QString path_, target_, temp_;
    int fd_ = -1;
    qint64 written_ = 0;
    unsigned keepMode_ = 0;  // of the file replaced; 0 for a new one
    bool failed_ = false;
};

// Copies a file whole to `to`; false, with the reason in `why`, when not.
bool copyWhole(const QString& from, const QString& to, QString* why, const std::function<bool()>& goOn = {});
// Puts a file finished and synced beside `to` (a database SQLite committed,
// which syncs it) in its place: renamed over it, through a link over the
// file it names. False, with the reason, when not; the finished file is
// then left as it is.
bool putInPlace(const QString& finished, const QString& to, QString* why);
// Puts a file's bytes on the disk; false when that failed.
bool syncToDisk(const QString& path);

// For tests that leave flushing to the system, as SQLite's "synchronous =
// OFF" does: nothing is synced from then on.
void setSyncing(bool on);

}  // namespace files
