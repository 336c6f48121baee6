// A store inside another: the keys it is told to keep apart live in the other store under a prefix of their
// own ("daily.fighterLevel" for "fighterLevel"), every other key is the other store's very key. A game plays
// a second run on it beside its first (the daily run beside the saved progress) with the same code that reads
// and writes the first, and the first's keys are never written.
//
// Its batches are the other store's batches, opened quiet: they commit as one step, but without what the
// program adds to the other store's own steps (the digest of the first run's progress).
#pragma once

#include <string>
#include <string_view>

#include "platform/settings_store.h"

namespace platform {

class KeyPrefixStore : public SettingsStore {
  public:
    // `keptApart` says which keys take the prefix. `base` must outlive the view.
    KeyPrefixStore(SettingsStore& base, std::string prefix, bool (*keptApart)(std::string_view key));

    // The key as `base` holds it (composed in a room the view keeps, valid until its next call).
    std::string_view BaseKey(std::string_view key) const;
    SettingsStore& base() { return base_; }

    std::int32_t GetInt(std::string_view key, std::int32_t default_value) const override;
    std::string GetString(std::string_view key, const std::string& default_value) const override;
    bool ReadString(std::string_view key, std::string& out) const override;
    bool HasKey(std::string_view key) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    void SetString(std::string_view key, std::string_view value) override;
    // The view cannot list the keys it keeps apart, and must not clear the other store's: it deletes
    // nothing (whoever owns the second run writes its keys back to their defaults instead).
    void DeleteAll() override {}
    bool writable() const override { return base_.writable(); }
    bool held_elsewhere() const override { return base_.held_elsewhere(); }

  protected:
    void OpenBatch() override { base_.BeginBatch(true); }
    void CloseBatch() override;

  private:
    // A write the other store could not make counts as this store's too.
    void TakeFailures();

    SettingsStore& base_;
    std::string prefix_;
    bool (*keptApart_)(std::string_view key);
    std::uint64_t failuresSeen_ = 0;
    mutable std::string key_;
};

}  // namespace platform
