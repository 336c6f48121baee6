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
    virtual std::int32_t GetInt(std::string_view key, std::int32_t default_value) const = 0;
    virtual std::string GetString(std::string_view key, const std::string& default_value) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteAll() = 0;
    // Reads a text into `out`, whose room is kept from one read to the next (a frame that reads a save
    // allocates nothing); false, with `out` emptied, when the key is missing or holds a number.
    virtual bool ReadString(std::string_view key, std::string& out) const {
        static const std::string kMissing("\x01");
        out = GetString(key, kMissing);
        if (out != kMissing) return true;
        out.clear();
        return false;
    }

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

// A key of the form "<name>[<index>]", made in place without allocating (a frame may make many).
class IndexedKey {
  public:
    IndexedKey(std::string_view name, long long index);
    std::string_view view() const { return {text_, size_}; }
    operator std::string_view() const { return view(); }
    operator std::string() const { return std::string(view()); }
    const char* c_str() const { return text_; }
    friend bool operator==(const IndexedKey& a, std::string_view b) { return a.view() == b; }

  private:
    // A name longer than this is cut: every key of the game is far shorter.
    static constexpr std::size_t kRoom = 64;
    char text_[kRoom];
    std::size_t size_ = 0;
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

    std::int32_t GetInt(std::string_view key, std::int32_t default_value) const override;
    std::string GetString(std::string_view key, const std::string& default_value) const override;
    bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
    void SetInt(std::string_view key, std::int32_t value) override;
    // A text written over a text keeps its room: rewriting a value allocates only when it grows.
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteAll() override { values_.clear(); }
    bool ReadString(std::string_view key, std::string& out) const override;

    using Values = std::map<std::string, std::variant<std::int32_t, std::string>, std::less<>>;
    const Values& values() const { return values_; }

  private:
    Values values_;
    bool writable_ = true;
    bool held_elsewhere_ = false;
};

// The file `name` in the user's data folder of an application: $XDG_DATA_HOME/<folder>/<name> (an absolute
// $XDG_DATA_HOME only), else ~/.local/share/<folder>/<name>, else ./<folder>/<name>.
std::filesystem::path UserDataFile(std::string_view folder, std::string_view name);

}  // namespace platform
