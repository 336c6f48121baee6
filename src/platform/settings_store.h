// The settings store: whole numbers and texts under text keys, read with a default, deleted all at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    // One game step, one commit: the writes made between BeginBatch and the matching CommitBatch reach the
    // store together, so that a crash or a kill leaves the state before the step or the state after it,
    // never a part. Batches nest; only the outermost one commits. Reads inside a batch see its writes.
    // Outside a batch every write is committed on its own, as before.
    // A quiet batch (opened by a view that keeps keys of its own in this store) commits as one too, but
    // without what the program adds to its own steps.
    void BeginBatch(bool quiet = false) {
        if (batch_depth_++ > 0) return;
        quiet_ = quiet;
        failed_before_batch_ = failed_writes_;
        OpenBatch();
    }
    void CommitBatch() {
        // What the program adds to every step goes in before it commits, as part of it; a step whose writes
        // already failed is not added to.
        if (batch_depth_ == 1 && before_commit_ && !quiet_ && failed_writes_ == failed_before_batch_)
            before_commit_(*this);
        if (batch_depth_ > 0 && --batch_depth_ == 0) CloseBatch();
    }
    bool in_batch() const { return batch_depth_ > 0; }
    // Called at the end of every outermost batch, inside it (the game writes the digest of its progress
    // there); empty: nothing is.
    void SetBeforeCommit(void (*before_commit)(SettingsStore&)) { before_commit_ = before_commit; }

    // Keeps a copy of the store as it is now, byte for byte, beside it (a store found changed from outside);
    // returns where, or an empty string with `error` saying why not. A store with no file of its own keeps
    // none and says nothing.
    virtual std::string KeepCopyAside(std::string& error) {
        error.clear();
        return "";
    }

    // Whether writes reach a lasting save (false for a save opened read-only).
    virtual bool writable() const { return true; }
    // Whether the save is open in another game, which is why this one writes nothing to it.
    virtual bool held_elsewhere() const { return false; }
    // How many writes (or batches) have failed since the store was opened, and why the last one did.
    std::uint64_t failed_writes() const { return failed_writes_; }
    const std::string& last_write_error() const { return last_write_error_; }

    // A key holding a value of the other kind reads as missing.
    virtual std::int32_t GetInt(const std::string& key, std::int32_t default_value) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& default_value) const = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void SetInt(const std::string& key, std::int32_t value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteAll() = 0;

  protected:
    virtual void OpenBatch() {}
    virtual void CloseBatch() {}
    // Called by a store whose write did not reach its file.
    void WriteFailed(std::string reason) {
        ++failed_writes_;
        last_write_error_ = std::move(reason);
    }

  private:
    int batch_depth_ = 0;
    bool quiet_ = false;
    void (*before_commit_)(SettingsStore&) = nullptr;
    std::uint64_t failed_before_batch_ = 0;
    std::uint64_t failed_writes_ = 0;
    std::string last_write_error_;
};

// Holds a batch open for its lifetime: `platform::SettingsBatch step(save);` around one game step.
class SettingsBatch {
  public:
    explicit SettingsBatch(SettingsStore& store) : store_(store) { store_.BeginBatch(); }
    ~SettingsBatch() { store_.CommitBatch(); }
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;

  private:
    SettingsStore& store_;
};

// Kept in memory only: for tests and for a game whose save cannot be written.
class MemorySettingsStore : public SettingsStore {
  public:
    // A copy of a save that cannot be written keeps its writes in memory and says it is not saving.
    void set_writable(bool writable) { writable_ = writable; }
    bool writable() const override { return writable_; }
    // A copy of a save that another game has open.
    void set_held_elsewhere() {
        writable_ = false;
        held_elsewhere_ = true;
    }
    bool held_elsewhere() const override { return held_elsewhere_; }

    std::int32_t GetInt(const std::string& key, std::int32_t default_value) const override;
    std::string GetString(const std::string& key, const std::string& default_value) const override;
    bool HasKey(const std::string& key) const override { return values_.contains(key); }
    void SetInt(const std::string& key, std::int32_t value) override { values_[key] = value; }
    void SetString(const std::string& key, const std::string& value) override { values_[key] = value; }
    void DeleteAll() override { values_.clear(); }

    const std::map<std::string, std::variant<std::int32_t, std::string>>& values() const { return values_; }

  private:
    std::map<std::string, std::variant<std::int32_t, std::string>> values_;
    bool writable_ = true;
    bool held_elsewhere_ = false;
};

// The file `name` in the user's data folder of an application: $XDG_DATA_HOME/<folder>/<name> (an absolute
// $XDG_DATA_HOME only), else ~/.local/share/<folder>/<name>, else ./<folder>/<name>.
std::filesystem::path UserDataFile(std::string_view folder, std::string_view name);

}  // namespace platform
