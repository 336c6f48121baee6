#include "platform/settings_store.h"

namespace platform {

std::int32_t MemorySettingsStore::GetInt(const std::string& key, std::int32_t default_value) const {
    auto it = values_.find(key);
    if (it == values_.end()) return default_value;
    if (const auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
    return default_value;
}

std::string MemorySettingsStore::GetString(const std::string& key, const std::string& default_value) const {
    auto it = values_.find(key);
    if (it == values_.end()) return default_value;
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    return default_value;
}

}  // namespace platform
