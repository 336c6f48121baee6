// An SQLite file layer for tests that fails on purpose: writes that stop after a count (a full disk or an
// input/output error), or a place that can only be read (no file can be created or written there). It wraps
// the system's layer and passes everything else through.
#pragma once

#include <sqlite3.h>

#include <cstring>

namespace testing_tools {

// Puts a layer between SQLite and the system's file layer and makes chosen calls fail. SQLite
// opens a file through Open, which lets the system open the real one and hands back a method table
// whose functions either fail or forward to it. Install has to run before a database is opened
// under kName. The switches are static, so they act at once on every file opened through the
// layer, and their values last until changed or Reset.
struct FaultyVfs {
    static constexpr const char* kName = "gridfighter-faulty";

    // Writes (to the save or its journal) that still succeed before every further one fails; -1: no limit.
    static inline int writes_left = -1;
    static inline int write_error = SQLITE_FULL;
    // Files open for reading only, and no file can be made.
    static inline bool read_only_place = false;

    // Restores the switches only; the layer stays registered. Without it a count used up by one
    // test would carry over into the next one in the same process.
    static void Reset() {
        writes_left = -1;
        write_error = SQLITE_FULL;
        read_only_place = false;
    }

    // Registers the layer once (not as the default).
    static void Install() {
        static bool installed = false;
        if (installed) return;
        installed = true;
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        // Static because SQLite keeps the pointer it is given. Copying the system's layer first
        // leaves its own functions in place for whatever is not replaced below.
        static sqlite3_vfs vfs = *real;
        vfs.zName = kName;
        // SQLite allocates this many bytes per file, so one block holds our File and the system's
        // file right behind it. If File took 16 bytes and the system's 120, SQLite would reserve
        // 136 and the real file would start at byte 16.
        vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        vfs.pAppData = real;
        vfs.xOpen = Open;
        vfs.xAccess = Access;
        sqlite3_vfs_register(&vfs, 0);
    }

  private:
    // base must stay the first member: SQLite sees only a sqlite3_file pointer, and Real casts
    // that back to File.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static sqlite3_vfs* RealVfs(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out_flags) {
        File* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        // SQLite calls xClose after a failed open unless pMethods is null, so it stays null until
        // the real open has succeeded.
        f->base.pMethods = nullptr;
        if (read_only_place) {
            int exists = 0;
            RealVfs(vfs)->xAccess(RealVfs(vfs), name, SQLITE_ACCESS_EXISTS, &exists);
            if (!exists) return SQLITE_CANTOPEN;  // nothing can be made here
            // Other flags survive: MAIN_DB | READWRITE | CREATE becomes MAIN_DB | READONLY. CREATE
            // has to go together with READWRITE, since SQLite does not allow it on a read-only
            // open.
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        int rc = RealVfs(vfs)->xOpen(RealVfs(vfs), name, f->real, flags, out_flags);
        if (rc != SQLITE_OK) return rc;
        // Built on the first successful open and shared by all files; it must outlive them, as
        // each keeps a pointer to it.
        static const sqlite3_io_methods methods = MakeMethods();
        f->base.pMethods = &methods;
        return SQLITE_OK;
    }

    static int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
        int rc = RealVfs(vfs)->xAccess(RealVfs(vfs), name, flags, out);
        // Only the question whether a file can be written is answered with no; existence checks
        // keep the system's answer, so present files are still found.
        if (rc == SQLITE_OK && read_only_place && flags == SQLITE_ACCESS_READWRITE) *out = 0;
        return rc;
    }

    static sqlite3_io_methods MakeMethods() {
        sqlite3_io_methods m{};
        // Version 3 tells SQLite that the shared-memory and xFetch functions below are there to
        // call; they forward unchecked, so the system's table must have them too.
        m.iVersion = 3;
        m.xClose = [](sqlite3_file* f) {
            sqlite3_file* real = Real(f);
            return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
        };
        m.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
            return Real(f)->pMethods->xRead(Real(f), p, n, at);
        };
        m.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
            if (read_only_place) return SQLITE_READONLY;
            // With writes_left at 2, two writes pass and leave 0, and the third returns
            // write_error. The count then stays at 0, so later writes fail as well, while -1 skips
            // both tests. Database and journal draw on the same count.
            if (writes_left == 0) return write_error;
            if (writes_left > 0) --writes_left;
            return Real(f)->pMethods->xWrite(Real(f), p, n, at);
        };
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return Real(f)->pMethods->xTruncate(Real(f), size);
        };
        m.xSync = [](sqlite3_file* f, int flags) {
            // Fails as soon as the count is 0, even if no write has been refused yet: after the
            // last allowed write, the next sync already reports an error. A full disk shows up
            // here as a failed fsync, while other errors are returned unchanged.
            if (writes_left == 0) return write_error == SQLITE_FULL ? SQLITE_IOERR_FSYNC : write_error;
            return Real(f)->pMethods->xSync(Real(f), flags);
        };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return Real(f)->pMethods->xFileSize(Real(f), size);
        };
        m.xLock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); };
        m.xUnlock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); };
        m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
        };
        m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return Real(f)->pMethods->xFileControl(Real(f), op, arg);
        };
        m.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
        };
        m.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
            return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
        };
        m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
        };
        m.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
        m.xShmUnmap = [](sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); };
        m.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
            return Real(f)->pMethods->xFetch(Real(f), at, n, out);
        };
        m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
            return Real(f)->pMethods->xUnfetch(Real(f), at, p);
        };
        return m;
    }
};

}  // namespace testing_tools
