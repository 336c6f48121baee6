#include "platform/sqlite_settings_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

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
    enum Kind { Fine, Damaged, Unreachable } kind = Fine;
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
    return {};
}

std::filesystem::path AsidePath(const std::filesystem::path& file) {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::error_code ec;
    for (int n = 0;; ++n) {
        std::filesystem::path candidate = file;
        candidate += ".unreadable-" + std::string(stamp) + (n ? "-" + std::to_string(n) : "");
        if (!std::filesystem::exists(candidate, ec)) return candidate;
    }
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
        if (verdict.kind == Verdict::Fine)
            snapshot = ReadSnapshot(db, error);
        else
            error = verdict.error;
        sqlite3_close(db);
        if (snapshot) return snapshot;
    }
    return nullptr;
}

// The lock that keeps a second instance off a store: a lock file beside it, held while the store is open. The
// lock is a file of its own, not the store (closing any descriptor of the store would drop SQLite's own
// locks). Returns the held descriptor, -1 when no lock file can be made there (a read-only folder), or -2
// when another instance holds it.
int TakeGameLock(const std::filesystem::path& file) {
    std::filesystem::path lock = file;
    lock += ".lock";
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? -2 : -1;
    }
    return fd;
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
        result.notice = name + " cannot be opened (it is not a file).";
        return result;
    }
    auto read_only = [&](const std::string& why) {
        std::string error;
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

    int lock_fd = TakeGameLock(file);
    if (lock_fd == -2) {
        // Another instance of the program has this store open: its values are read (one that is writing
        // does not block a reader) and this one goes on without writing.
        std::string error;
        result.snapshot = ReadOnlySnapshot(file, vfs, error);
        if (!result.snapshot) result.snapshot = std::make_unique<MemorySettingsStore>();
        result.snapshot->set_writable(false);
        result.access = Access::InUse;
        result.notice = name + " " + wording.open_elsewhere + "; " + wording.without_writing + ".";
        return result;
    }
    auto give_up = [&](OpenResult&& r) {
        if (lock_fd >= 0) ::close(lock_fd);
        return std::move(r);
    };
    auto in_use = [&](const std::string& error) {
        result.snapshot = std::make_unique<MemorySettingsStore>();
        result.snapshot->set_writable(false);
        result.access = Access::InUse;
        result.notice = name + " is in use by another program (" + error + "); it is left as it is and " +
                        wording.without_writing + ".";
        return give_up(std::move(result));
    };

    int code = SQLITE_OK;
    std::string error;
    sqlite3* db = nullptr;
    if (std::filesystem::exists(file, ec)) {
        db = OpenFile(file.string(), SQLITE_OPEN_READWRITE, vfs, code, error);
        Verdict verdict;
        if (db) {
            verdict = Validate(db);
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
        }
    }
    if (!db) {
        db = OpenFile(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs, code, error);
        if (!db) {
            result.notice = name + " cannot be opened (" + error + ").";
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
        sqlite3_close(db);
        if (IsBusy(code)) return in_use(setup_error);
        if (result.set_aside.empty()) return give_up(read_only(setup_error));
        result.notice = name + " cannot be written (" + setup_error + ").";
        return give_up(std::move(result));
    }
    std::string prepare_error = Prepare(db);
    if (!prepare_error.empty()) {
        sqlite3_close(db);
        result.notice = name + " cannot be used (" + prepare_error + ").";
        return give_up(std::move(result));
    }
    result.store.reset(new SqliteSettingsStore(db, file, lock_fd));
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

SqliteSettingsStore::SqliteSettingsStore(sqlite3* db, std::filesystem::path file, int lock_fd)
    : db_(db), file_(std::move(file)), lock_fd_(lock_fd) {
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
    if (lock_fd_ >= 0) ::close(lock_fd_);
}

bool SqliteSettingsStore::Step(sqlite3_stmt* statement) const {
    int rc = sqlite3_step(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

std::int32_t SqliteSettingsStore::GetInt(const std::string& key, std::int32_t default_value) const {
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

std::string SqliteSettingsStore::GetString(const std::string& key, const std::string& default_value) const {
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

bool SqliteSettingsStore::HasKey(const std::string& key) const {
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    bool found = sqlite3_step(get_) == SQLITE_ROW;
    sqlite3_reset(get_);
    return found;
}

void SqliteSettingsStore::SetInt(const std::string& key, std::int32_t value) {
    if (in_batch() && batch_broken_) return;
    sqlite3_reset(put_);
    sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(put_, 2, value);
    Write(put_, key);
}

void SqliteSettingsStore::SetString(const std::string& key, const std::string& value) {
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

void SqliteSettingsStore::Write(sqlite3_stmt* statement, const std::string& what) {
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

void SqliteSettingsStore::ReportWriteError(const std::string& what) {
    last_error_ = "could not save " + what + " to " + file_.string() + ": " + ErrorOf(db_);
    std::fprintf(stderr, "%s\n", last_error_.c_str());
    WriteFailed(last_error_);
}

}  // namespace platform
