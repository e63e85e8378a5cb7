#pragma once
// A disk that reports an error as a transaction's journal is removed, after
// removing it (the commit went through) or without (it did not): SQLite's
// own file layer under a thin one of ours, made the default for the files
// opened while it is in place.

#include <sqlite3.h>

#include <cstring>

namespace testsupport {

class FaultyJournalDisk {
public:
    enum class Fault { None, AfterRemoving, InsteadOfRemoving };

    FaultyJournalDisk()
    {
        real() = sqlite3_vfs_find(nullptr);
        vfs_ = *real();
        vfs_.zName = "nuptaro-faulty-journal";
        vfs_.xDelete = &remove;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyJournalDisk()
    {
        sqlite3_vfs_register(real(), 1);
        sqlite3_vfs_unregister(&vfs_);
    }
    // The next removal of a journal fails so.
    void arm(Fault f) { fault() = f; }
    bool fired() const { return fault() == Fault::None; }

private:
    static sqlite3_vfs*& real()
    {
        static sqlite3_vfs* v = nullptr;
        return v;
    }
    static Fault& fault()
    {
        static Fault f = Fault::None;
        return f;
    }
    static int remove(sqlite3_vfs*, const char* path, int syncDir)
    {
        const bool journal = std::strlen(path) > 8 && std::strcmp(path + std::strlen(path) - 8, "-journal") == 0;
        const Fault f = journal ? fault() : Fault::None;
        if (f == Fault::InsteadOfRemoving) {
            fault() = Fault::None;
            return SQLITE_IOERR_DELETE;
        }
        const int rc = real()->xDelete(real(), path, syncDir);
        if (f == Fault::AfterRemoving) {
            fault() = Fault::None;
            return SQLITE_IOERR_DIR_FSYNC;
        }
        return rc;
    }
    sqlite3_vfs vfs_{};
};

}  // namespace testsupport
