// The settings store kept in an embedded SQLite file.
//
// Every write outside a batch is its own committed transaction, and a batch (one game step) is one
// transaction (WAL journal, synchronous FULL), so a crash or a kill loses nothing that a write or a batch has
// returned from and never keeps half a step. A file that cannot be read as a store is moved aside under a new
// name and reported, never overwritten in place. A store that is busy (another instance of the program has it
// open, another program holds its lock) or that sits where it cannot be written is left exactly where it is:
// its values are read into memory and used, and nothing is written. The lock that keeps a second instance
// off is on the file itself, so a symbolic link or a hard link to a store in use finds it in use. An open
// that fails (a full disk) removes the files it made and says why in plain words.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "platform/settings_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteSettingsStore : public SettingsStore {
  public:
    enum class Access {
        Saving,    // `store` is the file's
        ReadOnly,  // the file cannot be written there (a read-only file or folder): `snapshot` holds it
        InUse,     // another instance has it open, or another program holds its lock: `snapshot` holds
                   // what could be read of it (nothing when the lock kept even reads out)
        Failed,    // no store at all: `notice` says why
    };
    // How a notice names the store and says what follows from each outcome; a program passes its own
    // words ("<name> <file> cannot be written (<why>); <read_only>.").
    struct Wording {
        const char* name = "Settings store";
        const char* read_only = "its values are read and nothing is written";
        const char* open_elsewhere = "is open in another instance of this program";
        const char* without_writing = "nothing is written";  // after a store that is in use
        const char* started_anew = "a new store was started";
    };
    struct OpenResult {
        std::unique_ptr<SqliteSettingsStore> store;  // the store, when it can be written
        // Its values in memory when it can only be read; writes stay in memory and it is not writable().
        std::unique_ptr<MemorySettingsStore> snapshot;
        Access access = Access::Failed;
        std::string notice;  // what the user should be told (empty when all was well)
        // What stood in the way, in a few words ("it is open in another instance of this program", "the disk
        // is full"), for a program that says it in a sentence of its own; empty when all was well.
        std::string why;
        std::filesystem::path set_aside;  // where an unreadable file was moved, if one was
        // Where a copy was kept of a file whose rows were put back in order (it was kept in use).
        std::filesystem::path kept_copy;
    };

    // Opens (or creates) the store at `file`, creating its folder when needed.
    // `vfs` names the SQLite file layer to use (tests put one that fails on purpose); null: the system's.
    // `wording`: how its notice says it (the neutral words when left out).
    static OpenResult Open(const std::filesystem::path& file, const char* vfs, const Wording& wording);
    static OpenResult Open(const std::filesystem::path& file, const char* vfs = nullptr) {
        return Open(file, vfs, Wording{});
    }

    ~SqliteSettingsStore() override;

    std::int32_t GetInt(std::string_view key, std::int32_t default_value) const override;
    std::string GetString(std::string_view key, const std::string& default_value) const override;
    bool HasKey(std::string_view key) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteAll() override;
    bool ReadString(std::string_view key, std::string& out) const override;
    // Copies the file (and its journal, when there is one) to "<file>.changed-<date>".
    std::string KeepCopyAside(std::string& error) override;

    const std::filesystem::path& file() const { return file_; }
    // The last write error (empty when the last write succeeded).
    const std::string& last_error() const { return last_error_; }

  protected:
    void OpenBatch() override;
    void CloseBatch() override;

  private:
    SqliteSettingsStore(sqlite3* db, std::filesystem::path file, int lock_fd, std::pair<dev_t, ino_t> locked);
    static std::string Prepare(sqlite3* db);
    bool Step(sqlite3_stmt* statement) const;
    // Runs one write statement (already bound), inside the open batch when there is one.
    void Write(sqlite3_stmt* statement, std::string_view what);
    void ReportWriteError(std::string_view what);

    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    // The lock on the file itself, held for as long as the store is open: one instance of the program per
    // file, whatever name or link it is reached by.
    int lock_fd_ = -1;
    std::pair<dev_t, ino_t> locked_{};
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* delete_all_ = nullptr;
    bool batch_broken_ = false;  // a write of the open batch failed: the batch is rolled back, not committed
    std::string last_error_;
};

}  // namespace platform
