// The settings store kept in an embedded SQLite file.
//
// Every write is its own committed transaction (WAL journal, synchronous FULL), so a crash or a kill loses
// nothing that a write has returned from. A file that cannot be read as a store is moved aside under a new
// name and reported, never overwritten in place.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/settings_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteSettingsStore : public SettingsStore {
  public:
    struct OpenResult {
        std::unique_ptr<SqliteSettingsStore> store;  // empty when no store could be opened at all
        std::string notice;               // what the player should be told (empty when all was well)
        std::filesystem::path set_aside;  // where an unreadable file was moved, if one was
    };

    // Opens (or creates) the store at `file`, creating its folder when needed.
    static OpenResult Open(const std::filesystem::path& file);

    ~SqliteSettingsStore() override;

    std::int32_t GetInt(const std::string& key, std::int32_t default_value) const override;
    std::string GetString(const std::string& key, const std::string& default_value) const override;
    bool HasKey(const std::string& key) const override;
    void SetInt(const std::string& key, std::int32_t value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteAll() override;

    const std::filesystem::path& file() const { return file_; }
    // The last write error (empty when the last write succeeded); writes have no failure path in the game.
    const std::string& last_error() const { return last_error_; }

  private:
    SqliteSettingsStore(sqlite3* db, std::filesystem::path file);
    static std::string Prepare(sqlite3* db);
    bool Step(sqlite3_stmt* statement) const;
    void ReportWriteError(const char* what);

    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* delete_all_ = nullptr;
    std::string last_error_;
};

}  // namespace platform
