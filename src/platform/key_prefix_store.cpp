#include "platform/key_prefix_store.h"

namespace platform {

KeyPrefixStore::KeyPrefixStore(SettingsStore& base, std::string prefix,
                               bool (*keptApart)(std::string_view key))
    : base_(base), prefix_(std::move(prefix)), keptApart_(keptApart), failuresSeen_(base.failed_writes()) {}

std::string KeyPrefixStore::BaseKey(const std::string& key) const {
    return keptApart_ && keptApart_(key) ? prefix_ + key : key;
}

std::int32_t KeyPrefixStore::GetInt(const std::string& key, std::int32_t default_value) const {
    return base_.GetInt(BaseKey(key), default_value);
}

std::string KeyPrefixStore::GetString(const std::string& key, const std::string& default_value) const {
    return base_.GetString(BaseKey(key), default_value);
}

bool KeyPrefixStore::HasKey(const std::string& key) const {
    return base_.HasKey(BaseKey(key));
}

void KeyPrefixStore::SetInt(const std::string& key, std::int32_t value) {
    base_.SetInt(BaseKey(key), value);
    TakeFailures();
}

void KeyPrefixStore::SetString(const std::string& key, const std::string& value) {
    base_.SetString(BaseKey(key), value);
    TakeFailures();
}

void KeyPrefixStore::CloseBatch() {
    base_.CommitBatch();
    TakeFailures();
}

void KeyPrefixStore::TakeFailures() {
    if (base_.failed_writes() == failuresSeen_) return;
    failuresSeen_ = base_.failed_writes();
    WriteFailed(base_.last_write_error());
}

}  // namespace platform
