/*
 * Reads typed values from the in-memory map and builds the path of a file in the user's data
 * folder.
 */
#include "platform/settings_store.h"

#include <cstdlib>

namespace platform {

std::int32_t MemorySettingsStore::GetInt(const std::string& key, std::int32_t default_value) const {
    auto it = values_.find(key);
    if (it == values_.end()) return default_value;
    // get_if gives null when the variant holds the other type, so a stored text "5" is not
    // converted and the default is returned.
    if (const auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
    return default_value;
}

std::string MemorySettingsStore::GetString(const std::string& key, const std::string& default_value) const {
    auto it = values_.find(key);
    if (it == values_.end()) return default_value;
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    return default_value;
}

std::filesystem::path UserDataFile(std::string_view folder, std::string_view name) {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = ".";
    // Only the path is built: no folder is created, and an absolute folder or name would replace
    // what precedes it.
    return base / folder / name;
}

}  // namespace platform
