#include "platform/sqlite_settings_store.h"

#include <sqlite3.h>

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

// Checks that an opened file is a store of ours (or an empty database): a readable header and, if it has any
// tables, a settings table with the two columns.
std::string Validate(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table';", -1, &st, nullptr) !=
        SQLITE_OK)
        return ErrorOf(db);
    bool any_table = false, has_settings = false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        any_table = true;
        auto name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (name && std::string(name) == "settings") has_settings = true;
    }
    std::string error = rc == SQLITE_DONE ? "" : ErrorOf(db);
    sqlite3_finalize(st);
    if (!error.empty()) return error;
    if (any_table && !has_settings) return "it holds no saved progress table";
    if (has_settings) {
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings LIMIT 1;", -1, &st, nullptr) != SQLITE_OK)
            return "its saved progress table has the wrong columns";
        sqlite3_finalize(st);
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &st, nullptr) != SQLITE_OK) return ErrorOf(db);
        std::string verdict;
        if (sqlite3_step(st) == SQLITE_ROW) {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            verdict = text ? text : "";
        } else {
            verdict = ErrorOf(db);
        }
        sqlite3_finalize(st);
        if (verdict != "ok") return "it is damaged (" + verdict + ")";
    }
    return "";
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

sqlite3* OpenFile(const std::filesystem::path& file, std::string& error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = ErrorOf(db);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_extended_result_codes(db, 1);
    return db;
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : ErrorOf(db);
    sqlite3_free(message);
    return false;
}

}  // namespace

SqliteSettingsStore::OpenResult SqliteSettingsStore::Open(const std::filesystem::path& file) {
    OpenResult result;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

    std::string error;
    sqlite3* db = nullptr;
    // A folder (or a device, a socket) at that path is not a save: it is left as it is, never moved aside.
    if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec)) {
        result.notice = "Saved progress " + file.string() + " cannot be opened (it is not a file).";
        return result;
    }
    if (std::filesystem::exists(file, ec)) {
        db = OpenFile(file, error);
        if (db) {
            error = Validate(db);
            if (!error.empty()) {
                sqlite3_close(db);
                db = nullptr;
            }
        }
        if (!db) {
            // Keep the player's file: move it (and its journal files) aside and start a new one.
            std::filesystem::path aside = AsidePath(file);
            std::filesystem::rename(file, aside, ec);
            if (ec) {
                result.notice = "Saved progress " + file.string() + " cannot be read (" + error +
                                ") and could not be moved aside (" + ec.message() + ").";
                return result;
            }
            for (const char* suffix : {"-wal", "-shm"}) {
                std::filesystem::path side = file;
                side += suffix;
                std::filesystem::path side_aside = aside;
                side_aside += suffix;
                if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, side_aside, ec);
            }
            result.set_aside = aside;
            result.notice = "Saved progress " + file.string() + " cannot be read (" + error +
                            "); it was moved to " + aside.string() + " and a new save was started.";
        }
    }
    if (!db) {
        db = OpenFile(file, error);
        if (!db) {
            result.notice = "Saved progress " + file.string() + " cannot be opened (" + error + ").";
            return result;
        }
    }
    std::string setup_error;
    if (!Exec(db, "PRAGMA journal_mode=WAL;", setup_error) ||
        !Exec(db, "PRAGMA synchronous=FULL;", setup_error) || !Exec(db, kSchema, setup_error)) {
        sqlite3_close(db);
        result.notice = "Saved progress " + file.string() + " cannot be written (" + setup_error + ").";
        return result;
    }
    std::string prepare_error = Prepare(db);
    if (!prepare_error.empty()) {
        sqlite3_close(db);
        result.notice = "Saved progress " + file.string() + " cannot be used (" + prepare_error + ").";
        return result;
    }
    result.store.reset(new SqliteSettingsStore(db, file));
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

SqliteSettingsStore::SqliteSettingsStore(sqlite3* db, std::filesystem::path file)
    : db_(db), file_(std::move(file)) {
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
    sqlite3_close(db_);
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
    sqlite3_reset(put_);
    sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(put_, 2, value);
    if (!Step(put_))
        ReportWriteError(key.c_str());
    else
        last_error_.clear();
    sqlite3_reset(put_);
}

void SqliteSettingsStore::SetString(const std::string& key, const std::string& value) {
    sqlite3_reset(put_);
    sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(put_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    if (!Step(put_))
        ReportWriteError(key.c_str());
    else
        last_error_.clear();
    sqlite3_reset(put_);
}

void SqliteSettingsStore::DeleteAll() {
    sqlite3_reset(delete_all_);
    if (!Step(delete_all_))
        ReportWriteError("(all keys)");
    else
        last_error_.clear();
    sqlite3_reset(delete_all_);
}

void SqliteSettingsStore::ReportWriteError(const char* what) {
    last_error_ = "could not save " + std::string(what) + " to " + file_.string() + ": " + ErrorOf(db_);
    std::fprintf(stderr, "%s\n", last_error_.c_str());
}

}  // namespace platform
