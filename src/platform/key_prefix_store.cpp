/*
 * Forwards reads and writes to the base store once BaseKey has settled which key they use there.
 * Writes and batch commits then call TakeFailures, which compares the base's failure count with
 * the last one seen and passes a new failure on.
 */
#include "platform/key_prefix_store.h"

namespace platform {

KeyPrefixStore::KeyPrefixStore(SettingsStore& base, std::string prefix,
                               bool (*keptApart)(std::string_view key))
    : base_(base), prefix_(std::move(prefix)), keptApart_(keptApart), failuresSeen_(base.failed_writes()) {
    // Room for the longest key the game writes with its prefix: no read or write of a step allocates.
    key_.reserve(prefix_.size() + 64);
}

std::string_view KeyPrefixStore::BaseKey(std::string_view key) const {
    if (!keptApart_ || !keptApart_(key)) return key;
    // assign keeps the reserved room but overwrites the key composed before, so `key` must not be
    // a view that an earlier call returned.
    key_.assign(prefix_);
    key_.append(key);
    return key_;
}

std::int32_t KeyPrefixStore::GetInt(std::string_view key, std::int32_t default_value) const {
    return base_.GetInt(BaseKey(key), default_value);
}

std::string KeyPrefixStore::GetString(std::string_view key, const std::string& default_value) const {
    return base_.GetString(BaseKey(key), default_value);
}

bool KeyPrefixStore::ReadString(std::string_view key, std::string& out) const {
    return base_.ReadString(BaseKey(key), out);
}

bool KeyPrefixStore::HasKey(std::string_view key) const {
    return base_.HasKey(BaseKey(key));
}

void KeyPrefixStore::SetInt(std::string_view key, std::int32_t value) {
    base_.SetInt(BaseKey(key), value);
    TakeFailures();
}

void KeyPrefixStore::SetString(std::string_view key, std::string_view value) {
    base_.SetString(BaseKey(key), value);
    TakeFailures();
}

void KeyPrefixStore::CloseBatch() {
    base_.CommitBatch();
    TakeFailures();
}

void KeyPrefixStore::TakeFailures() {
    // A count that went from 2 to 5 gives one WriteFailed, with the latest error. Failures from
    // before the view was made are already in failuresSeen_.
    if (base_.failed_writes() == failuresSeen_) return;
    failuresSeen_ = base_.failed_writes();
    WriteFailed(base_.last_write_error());
}

}  // namespace platform
