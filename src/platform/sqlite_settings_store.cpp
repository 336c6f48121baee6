#include "platform/sqlite_settings_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

namespace platform {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;";

std::string ErrorOf(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// What a look at a file found: nothing wrong, a file that is not a store of ours (or a damaged one), or a
// file that could not be looked at (busy, not allowed, an input/output error), which says nothing about it.
struct Verdict {
    // Misplaced: readable, but a key lies out of its order, where a lookup passes it by.
    enum Kind { Fine, Damaged, Unreachable, Misplaced } kind = Fine;
    int code = SQLITE_OK;  // the SQLite result when Unreachable
    std::string error;
};

Verdict Failure(sqlite3* db, int code) {
    int primary = code & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT)
        return {Verdict::Damaged, code, ErrorOf(db)};
    return {Verdict::Unreachable, code, ErrorOf(db)};
}

bool IsBusy(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Checks that an opened file is a store of ours (or an empty database): a readable header and, if it has any
// tables, a settings table keyed by its text keys, with the two columns, that passes a quick check.
Verdict Validate(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table';", -1, &st, nullptr);
    if (rc != SQLITE_OK) return Failure(db, rc);
    bool any_table = false, has_settings = false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        any_table = true;
        auto name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (name && std::string(name) == "settings") has_settings = true;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return Failure(db, rc);
    if (any_table && !has_settings) return {Verdict::Damaged, SQLITE_OK, "it holds no settings table"};
    if (!has_settings) return {};
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings LIMIT 1;", -1, &st, nullptr) != SQLITE_OK)
        return {Verdict::Damaged, SQLITE_OK, "its settings table has the wrong columns"};
    sqlite3_finalize(st);
    // Without its key as the primary key, a write could not replace a value (and every write would fail).
    bool keyed = false;
    rc = sqlite3_prepare_v2(db, "SELECT pk FROM pragma_table_info('settings') WHERE name = 'key';", -1, &st,
                            nullptr);
    if (rc != SQLITE_OK) return Failure(db, rc);
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) keyed = sqlite3_column_int(st, 0) == 1;
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Failure(db, rc);
    if (!keyed) return {Verdict::Damaged, SQLITE_OK, "its settings table has no primary key"};
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &st, nullptr);
    if (rc != SQLITE_OK) return Failure(db, rc);
    rc = sqlite3_step(st);
    std::string verdict;
    if (rc == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        verdict = text ? text : "";
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) return Failure(db, rc);
    if (verdict != "ok") return {Verdict::Damaged, SQLITE_OK, "it is damaged (" + verdict + ")"};
    // The quick check does not look at the order of the keys. A key changed on the disk (a flipped bit) can
    // leave its row out of place, and a lookup of that key or of its neighbours then finds nothing. The rows
    // are walked as they are stored, which finds each of them whatever the order.
    rc = sqlite3_prepare_v2(db, "SELECT key FROM settings;", -1, &st, nullptr);
    if (rc != SQLITE_OK) return Failure(db, rc);
    std::string previous;
    bool first = true, ordered = true;
    while (ordered && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto key = static_cast<const char*>(sqlite3_column_blob(st, 0));
        std::string current(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        if (!first && current <= previous) ordered = false;
        previous = std::move(current);
        first = false;
    }
    sqlite3_finalize(st);
    if (ordered && rc != SQLITE_DONE) return Failure(db, rc);
    if (!ordered) return {Verdict::Misplaced, SQLITE_OK, "a key lies out of its order"};
    return {};
}

// Puts every row of the settings table back in the order of its keys, in one transaction.
bool Reorder(sqlite3* db, std::string& error) {
    const char* sql =
        "BEGIN IMMEDIATE;"
        "CREATE TEMP TABLE reordered AS SELECT key, value FROM main.settings;"
        "DELETE FROM main.settings;"
        "INSERT INTO main.settings(key, value) SELECT key, value FROM reordered"
        "  WHERE key IS NOT NULL AND value IS NOT NULL ON CONFLICT(key) DO UPDATE SET value = excluded.value;"
        "DROP TABLE reordered;"
        "COMMIT;";
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : ErrorOf(db);
    sqlite3_free(message);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    return false;
}

// "<file>.<label>-<date>", with a number after it when that name is taken.
std::filesystem::path AsidePath(const std::filesystem::path& file, const std::string& label = "unreadable") {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::error_code ec;
    for (int n = 0;; ++n) {
        std::filesystem::path candidate = file;
        candidate += "." + label + "-" + std::string(stamp) + (n ? "-" + std::to_string(n) : "");
        if (!std::filesystem::exists(candidate, ec)) return candidate;
    }
}

// Copies a store as it is now, byte for byte, to "<file>.<label>-<date>": the file holds every step up to
// the last checkpoint and its journal the steps since, so both are kept, and the copy opens as the store did.
// Returns the copy's name, or an empty string with `error` saying why.
std::string CopyAside(const std::filesystem::path& file, const std::string& label, std::string& error) {
    error.clear();
    const std::filesystem::path aside = AsidePath(file, label);
    std::error_code ec;
    std::filesystem::copy_file(file, aside, ec);
    if (ec) {
        error = "it could not be copied to " + aside.string() + " (" + ec.message() + ")";
        return "";
    }
    std::filesystem::path wal = file, wal_aside = aside;
    wal += "-wal";
    wal_aside += "-wal";
    if (std::filesystem::exists(wal, ec) && std::filesystem::file_size(wal, ec) > 0)
        std::filesystem::copy_file(wal, wal_aside, ec);
    if (ec) {
        error = "its journal could not be copied to " + wal_aside.string() + " (" + ec.message() + ")";
        return "";
    }
    return aside.string();
}

// A file name as an SQLite URI ("file:" and the path with its special characters escaped).
std::string FileUri(const std::filesystem::path& file) {
    std::string uri = "file:";
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : std::filesystem::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

sqlite3* OpenFile(const std::string& name, int flags, const char* vfs, int& code, std::string& error) {
    sqlite3* db = nullptr;
    code = sqlite3_open_v2(name.c_str(), &db, flags, vfs);
    if (code != SQLITE_OK) {
        error = ErrorOf(db);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    return db;
}

bool Exec(sqlite3* db, const char* sql, std::string& error, int* code = nullptr) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (code) *code = rc;
    if (rc == SQLITE_OK) return true;
    error = message ? message : ErrorOf(db);
    sqlite3_free(message);
    return false;
}

// Every value of a store that can only be read, copied into memory.
std::unique_ptr<MemorySettingsStore> ReadSnapshot(sqlite3* db, std::string& error) {
    auto snapshot = std::make_unique<MemorySettingsStore>();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM settings;", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        // An empty database has no table yet: nothing to read.
        if (Validate(db).kind == Verdict::Fine) return snapshot;
        error = ErrorOf(db);
        return nullptr;
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (!key) continue;
        if (sqlite3_column_type(st, 1) == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(st, 1);
            if (v >= INT32_MIN && v <= INT32_MAX) snapshot->SetInt(key, static_cast<std::int32_t>(v));
        } else if (sqlite3_column_type(st, 1) == SQLITE_TEXT) {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            snapshot->SetString(key,
                                std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, 1))));
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        error = ErrorOf(db);
        return nullptr;
    }
    snapshot->set_writable(false);
    return snapshot;
}

// Reads a store that cannot be written where it is: opened read-only, else as a file nobody changes (a
// read-only folder cannot hold the journal's shared-memory file).
std::unique_ptr<MemorySettingsStore> ReadOnlySnapshot(const std::filesystem::path& file, const char* vfs,
                                                      std::string& error) {
    for (const std::string& name : {FileUri(file), FileUri(file) + "?immutable=1"}) {
        int code = SQLITE_OK;
        sqlite3* db = OpenFile(name, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs, code, error);
        if (!db) continue;
        Verdict verdict = Validate(db);
        std::unique_ptr<MemorySettingsStore> snapshot;
        // Rows out of their order are read all the same: the snapshot walks them as they are stored.
        if (verdict.kind == Verdict::Fine || verdict.kind == Verdict::Misplaced)
            snapshot = ReadSnapshot(db, error);
        else
            error = verdict.error;
        sqlite3_close(db);
        if (snapshot) return snapshot;
    }
    return nullptr;
}

// The lock that keeps a second instance off a store follows the file, not the name it was reached by: an
// flock on the store file itself (its device and inode), so that a symbolic link, a hard link or another
// spelling of the path finds it taken. flock locks are apart from SQLite's own byte-range locks, which they
// neither block nor release.
//
// Closing any descriptor of a file drops every SQLite lock this process holds on it, so a descriptor of a
// store that this process already has open is never opened: the files held are listed here, by device and
// inode, and a second open of one of them is refused before it looks at the file.
std::mutex g_held_mutex;
std::set<std::pair<dev_t, ino_t>> g_held;

struct GameLock {
    enum Kind { Held, Unavailable, Taken } kind = Unavailable;
    int fd = -1;
    std::pair<dev_t, ino_t> id{};
};

void ReleaseGameLock(GameLock& lock) {
    if (lock.kind != GameLock::Held) return;
    {
        std::lock_guard<std::mutex> guard(g_held_mutex);
        g_held.erase(lock.id);
    }
    ::close(lock.fd);
    lock = {};
}

// Takes the lock on the file, creating an empty file when there is none (an empty file is an empty store).
// Unavailable: no file can be made or opened there (a read-only folder); Taken: another instance has it.
GameLock TakeGameLock(const std::filesystem::path& file) {
    GameLock lock;
    struct stat seen {};
    if (::stat(file.c_str(), &seen) == 0) {
        std::lock_guard<std::mutex> guard(g_held_mutex);
        if (g_held.contains({seen.st_dev, seen.st_ino})) return {GameLock::Taken};
    }
    // Not blocking: a pipe put there since the file was looked at must not wait for a writer.
    int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return lock;
    if (::fstat(fd, &seen) != 0 || !S_ISREG(seen.st_mode)) {
        ::close(fd);
        return lock;
    }
    lock.id = {seen.st_dev, seen.st_ino};
    std::lock_guard<std::mutex> guard(g_held_mutex);
    if (g_held.contains(lock.id)) {
        // Made by a link just now: this process holds it under another name. The descriptor stays open for
        // the life of the process rather than drop the locks of the store that holds it.
        return {GameLock::Taken};
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        ::close(fd);
        return {error == EWOULDBLOCK ? GameLock::Taken : GameLock::Unavailable};
    }
    g_held.insert(lock.id);
    lock.kind = GameLock::Held;
    lock.fd = fd;
    return lock;
}

// Whether the store's files, or the disk they are on, have no room for another write: SQLite often tells a
// failed write as "disk I/O error" and keeps no error number, so the limits are looked at afterwards.
bool NoRoomLeft(const std::filesystem::path& file, bool& size_limit) {
    constexpr std::uintmax_t kRoom = 64 * 1024;  // a few pages and a journal frame
    size_limit = false;
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::error_code ec;
            std::filesystem::path side = file;
            side += suffix;
            std::uintmax_t size = std::filesystem::file_size(side, ec);
            if (!ec && size + kRoom >= limit.rlim_cur) size_limit = true;
        }
        if (size_limit) return true;
    }
    std::error_code ec;
    std::filesystem::space_info space =
        std::filesystem::space(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."), ec);
    return !ec && space.available < kRoom;
}

// Says why a write or an open failed in the user's terms: a full disk or a file size limit is told as such,
// not as SQLite's "disk I/O error".
std::string Explain(sqlite3* db, int code, const std::string& message, const std::filesystem::path& file) {
    const int primary = code & 0xff;
    const int system = db ? sqlite3_system_errno(db) : 0;
    bool size_limit = false;
    const bool io_error = primary == SQLITE_IOERR || primary == SQLITE_FULL;
    if (system == EFBIG || (io_error && NoRoomLeft(file, size_limit) && size_limit))
        return "the file has reached its size limit";
    if (primary == SQLITE_FULL || system == ENOSPC || system == EDQUOT ||
        (io_error && NoRoomLeft(file, size_limit)))
        return "the disk is full";
    if (primary == SQLITE_IOERR && system != 0) return message + ": " + std::strerror(system);
    return message;
}

}  // namespace

SqliteSettingsStore::OpenResult SqliteSettingsStore::Open(const std::filesystem::path& file, const char* vfs,
                                                          const Wording& wording) {
    OpenResult result;
    const std::string name = std::string(wording.name) + " " + file.string();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

    // A folder (or a device, a socket) at that path is not a store: it is left as it is, never moved aside.
    if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec)) {
        result.why = "it is not a file";
        result.notice = name + " cannot be opened (it is not a file).";
        return result;
    }
    // What this open makes (the store, its journal files) is removed again when the open fails, so that a
    // full disk keeps no empty files; what was there before is never touched.
    std::filesystem::path wal = file, shm = file;
    wal += "-wal";
    shm += "-shm";
    bool had_file = std::filesystem::exists(file, ec);
    bool had_wal = std::filesystem::exists(wal, ec), had_shm = std::filesystem::exists(shm, ec);
    auto remove_made = [&] {
        if (!had_file) std::filesystem::remove(file, ec);
        if (!had_wal) std::filesystem::remove(wal, ec);
        if (!had_shm) std::filesystem::remove(shm, ec);
    };
    auto read_only = [&](const std::string& why) {
        std::string error;
        result.why = why;
        result.snapshot = ReadOnlySnapshot(file, vfs, error);
        if (!result.snapshot) {
            result.notice =
                name + " cannot be opened (" + why + "; reading it: " + error + "); it is left as it is.";
            return std::move(result);
        }
        result.access = Access::ReadOnly;
        result.notice = name + " cannot be written (" + why + "); " + wording.read_only + ".";
        return std::move(result);
    };

    GameLock lock = TakeGameLock(file);
    auto open_elsewhere = [&] {
        // Another instance of the program has this store open: its values are read (one that is writing
        // does not block a reader) and this one goes on without writing.
        std::string error;
        result.snapshot = ReadOnlySnapshot(file, vfs, error);
        if (!result.snapshot) result.snapshot = std::make_unique<MemorySettingsStore>();
        result.snapshot->set_writable(false);
        result.access = Access::InUse;
        result.why = std::string("it ") + wording.open_elsewhere;
        result.notice = name + " " + wording.open_elsewhere + "; " + wording.without_writing + ".";
        return std::move(result);
    };
    if (lock.kind == GameLock::Taken) return open_elsewhere();
    auto give_up = [&](OpenResult&& r) {
        ReleaseGameLock(lock);
        return std::move(r);
    };
    auto in_use = [&](const std::string& error) {
        result.snapshot = std::make_unique<MemorySettingsStore>();
        result.snapshot->set_writable(false);
        result.access = Access::InUse;
        result.why = "another program holds its lock (" + error + ")";
        result.notice = name + " is in use by another program (" + error + "); it is left as it is and " +
                        wording.without_writing + ".";
        return give_up(std::move(result));
    };

    int code = SQLITE_OK;
    std::string error;
    sqlite3* db = nullptr;
    // The lock made an empty file when there was none: an empty file is an empty store.
    if (std::filesystem::exists(file, ec)) {
        db = OpenFile(file.string(), SQLITE_OPEN_READWRITE, vfs, code, error);
        Verdict verdict;
        if (db) {
            verdict = Validate(db);
            if (verdict.kind == Verdict::Misplaced) {
                // Kept as found, then every row put back in its place; whether the rows still say what the
                // program wrote is the program's to check.
                std::string copy_error, reorder_error;
                const std::string copy = CopyAside(file, "damaged", copy_error);
                if (!copy.empty() && Reorder(db, reorder_error)) {
                    verdict = {};
                    result.kept_copy = copy;
                    result.notice =
                        name +
                        " was damaged (a key lay out of its order); a copy of it as found is kept at " +
                        copy + " and its rows were put back in order.";
                } else {
                    verdict = {Verdict::Unreachable, SQLITE_OK,
                               "a key lies out of its order and it could not be put back (" +
                                   (copy.empty() ? copy_error : reorder_error) + ")"};
                }
            }
            if (verdict.kind != Verdict::Fine) {
                sqlite3_close(db);
                db = nullptr;
            }
        } else {
            verdict = {Verdict::Unreachable, code, error};
        }
        if (verdict.kind == Verdict::Unreachable) {
            if (IsBusy(verdict.code)) return in_use(verdict.error);
            return give_up(read_only(verdict.error));
        }
        if (verdict.kind == Verdict::Damaged) {
            // Keep the file: move it (and its journal files) aside and start a new one.
            std::filesystem::path aside = AsidePath(file);
            std::filesystem::rename(file, aside, ec);
            if (ec) {
                result.why = "it cannot be read (" + verdict.error + ") and could not be moved aside (" +
                             ec.message() + ")";
                result.notice = name + " cannot be read (" + verdict.error +
                                ") and could not be moved aside (" + ec.message() + ").";
                return give_up(std::move(result));
            }
            for (const char* suffix : {"-wal", "-shm"}) {
                std::filesystem::path side = file;
                side += suffix;
                std::filesystem::path side_aside = aside;
                side_aside += suffix;
                if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, side_aside, ec);
            }
            result.set_aside = aside;
            result.notice = name + " cannot be read (" + verdict.error + "); it was moved to " +
                            aside.string() + " and " + wording.started_anew + ".";
            // The lock went with the file moved aside; the new file is locked in its turn.
            ReleaseGameLock(lock);
            lock = TakeGameLock(file);
            if (lock.kind == GameLock::Taken) return open_elsewhere();
            had_file = had_wal = had_shm = false;
        }
    }
    if (!db) {
        db = OpenFile(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs, code, error);
        if (!db) {
            result.why = error;
            result.notice = name + " cannot be opened (" + error + ").";
            remove_made();
            return give_up(std::move(result));
        }
    }
    std::string setup_error;
    if (sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close(db);
        return give_up(read_only("the file is read-only"));
    }
    if (!Exec(db, "PRAGMA journal_mode=WAL;", setup_error, &code) ||
        !Exec(db, "PRAGMA synchronous=FULL;", setup_error, &code) || !Exec(db, kSchema, setup_error, &code)) {
        const std::string why = Explain(db, code, setup_error, file);
        sqlite3_close(db);
        if (IsBusy(code)) return in_use(setup_error);
        remove_made();
        if (!had_file) {
            // Nothing was saved there yet: the game starts afresh and keeps its progress in memory.
            result.why = why;
            result.snapshot = std::make_unique<MemorySettingsStore>();
            result.snapshot->set_writable(false);
            result.access = Access::ReadOnly;
            result.notice = name + " cannot be written (" + why + "); " + wording.read_only + ".";
            return give_up(std::move(result));
        }
        if (result.set_aside.empty()) return give_up(read_only(why));
        result.why = why;
        result.notice = name + " cannot be written (" + why + ").";
        return give_up(std::move(result));
    }
    std::string prepare_error = Prepare(db);
    if (!prepare_error.empty()) {
        sqlite3_close(db);
        result.why = prepare_error;
        result.notice = name + " cannot be used (" + prepare_error + ").";
        return give_up(std::move(result));
    }
    result.store.reset(new SqliteSettingsStore(db, file, lock.fd, lock.id));
    result.access = Access::Saving;
    return result;
}

std::string SqliteSettingsStore::Prepare(sqlite3* db) {
    // Statements are prepared per instance in the constructor; here we only check they compile.
    sqlite3_stmt* st = nullptr;
    for (const char* sql : {"SELECT value FROM settings WHERE key = ?1;",
                            "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value;",
                            "DELETE FROM settings;"}) {
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return ErrorOf(db);
        sqlite3_finalize(st);
    }
    return "";
}

SqliteSettingsStore::SqliteSettingsStore(sqlite3* db, std::filesystem::path file, int lock_fd,
                                         std::pair<dev_t, ino_t> locked)
    : db_(db), file_(std::move(file)), lock_fd_(lock_fd), locked_(locked) {
    sqlite3_prepare_v2(db_, "SELECT value FROM settings WHERE key = ?1;", -1, &get_, nullptr);
    sqlite3_prepare_v2(db_,
                       "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value;",
                       -1, &put_, nullptr);
    sqlite3_prepare_v2(db_, "DELETE FROM settings;", -1, &delete_all_, nullptr);
}

SqliteSettingsStore::~SqliteSettingsStore() {
    sqlite3_finalize(get_);
    sqlite3_finalize(put_);
    sqlite3_finalize(delete_all_);
    // A batch still open here (its step never finished) is rolled back by the close.
    sqlite3_close(db_);
    GameLock lock{lock_fd_ >= 0 ? GameLock::Held : GameLock::Unavailable, lock_fd_, locked_};
    ReleaseGameLock(lock);
}

bool SqliteSettingsStore::Step(sqlite3_stmt* statement) const {
    int rc = sqlite3_step(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

std::int32_t SqliteSettingsStore::GetInt(std::string_view key, std::int32_t default_value) const {
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::int32_t value = default_value;
    if (sqlite3_step(get_) == SQLITE_ROW && sqlite3_column_type(get_, 0) == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(get_, 0);
        if (v >= INT32_MIN && v <= INT32_MAX) value = static_cast<std::int32_t>(v);
    }
    sqlite3_reset(get_);
    return value;
}

std::string SqliteSettingsStore::GetString(std::string_view key, const std::string& default_value) const {
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::string value = default_value;
    if (sqlite3_step(get_) == SQLITE_ROW && sqlite3_column_type(get_, 0) == SQLITE_TEXT) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
        value.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(get_, 0)));
    }
    sqlite3_reset(get_);
    return value;
}

bool SqliteSettingsStore::ReadString(std::string_view key, std::string& out) const {
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    bool found = false;
    out.clear();
    if (sqlite3_step(get_) == SQLITE_ROW && sqlite3_column_type(get_, 0) == SQLITE_TEXT) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
        out.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(get_, 0)));
        found = true;
    }
    sqlite3_reset(get_);
    return found;
}

bool SqliteSettingsStore::HasKey(std::string_view key) const {
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    bool found = sqlite3_step(get_) == SQLITE_ROW;
    sqlite3_reset(get_);
    return found;
}

void SqliteSettingsStore::SetInt(std::string_view key, std::int32_t value) {
    if (in_batch() && batch_broken_) return;
    sqlite3_reset(put_);
    sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(put_, 2, value);
    Write(put_, key);
}

void SqliteSettingsStore::SetString(std::string_view key, std::string_view value) {
    if (in_batch() && batch_broken_) return;
    sqlite3_reset(put_);
    sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(put_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    Write(put_, key);
}

void SqliteSettingsStore::DeleteAll() {
    if (in_batch() && batch_broken_) return;
    sqlite3_reset(delete_all_);
    Write(delete_all_, "(all keys)");
}

std::string SqliteSettingsStore::KeepCopyAside(std::string& error) {
    return CopyAside(file_, "changed", error);
}

void SqliteSettingsStore::Write(sqlite3_stmt* statement, std::string_view what) {
    if (Step(statement)) {
        if (!in_batch()) last_error_.clear();
    } else {
        ReportWriteError(what);
        // The rest of the step is not written: the batch is rolled back as a whole.
        if (in_batch()) batch_broken_ = true;
    }
    sqlite3_reset(statement);
}

void SqliteSettingsStore::OpenBatch() {
    batch_broken_ = false;
    std::string error;
    if (!Exec(db_, "BEGIN IMMEDIATE;", error)) {
        ReportWriteError("a batch of writes");
        batch_broken_ = true;
    } else {
        last_error_.clear();
    }
}

void SqliteSettingsStore::CloseBatch() {
    std::string error;
    if (!batch_broken_) {
        if (Exec(db_, "COMMIT;", error)) return;
        ReportWriteError("a batch of writes");
    }
    batch_broken_ = false;
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK;", error);
}

void SqliteSettingsStore::ReportWriteError(std::string_view what) {
    last_error_ = "could not save " + std::string(what) + " to " + file_.string() + ": " +
                  Explain(db_, sqlite3_extended_errcode(db_), ErrorOf(db_), file_);
    std::fprintf(stderr, "%s\n", last_error_.c_str());
    WriteFailed(last_error_);
}

}  // namespace platform
