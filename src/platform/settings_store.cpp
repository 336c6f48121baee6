/*
 * Keeps settings in an ordered map from text keys to a number or a text, and builds indexed keys
 * and per-user file paths. The getters check which kind the variant holds and fall back to the
 * caller's default on a mismatch, while the setters let a new kind replace the old. Lookups hand
 * the string_view to the map's transparent comparator, so a std::string key is made only on
 * insertion.
 */
#include "platform/settings_store.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace platform {

std::int32_t MemorySettingsStore::GetInt(std::string_view key, std::int32_t default_value) const {
    auto it = values_.find(key);
    if (it == values_.end()) return default_value;
    if (const auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
    return default_value;
}

std::string MemorySettingsStore::GetString(std::string_view key, const std::string& default_value) const {
    auto it = values_.find(key);
    if (it == values_.end()) return default_value;
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    return default_value;
}

void MemorySettingsStore::SetInt(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
}

void MemorySettingsStore::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else if (auto* text = std::get_if<std::string>(&it->second)) {
        text->assign(value);
    } else {
        // A number was here: assigning a std::string switches the variant's kind, so GetInt then
        // returns its default for this key.
        it->second = std::string(value);
    }
}

bool MemorySettingsStore::ReadString(std::string_view key, std::string& out) const {
    auto it = values_.find(key);
    const auto* text = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    if (!text) {
        out.clear();
        return false;
    }
    out.assign(*text);
    return true;
}

IndexedKey::IndexedKey(std::string_view name, long long index) {
    // Room for the brackets, the longest number and the closing zero.
    constexpr std::size_t kNumberRoom = 24;
    // At most 40 characters of the name stay. The longest index takes 20 with its sign, so with
    // brackets and closing zero the key fills at most 63 of the 64 bytes.
    const std::size_t kept = std::min(name.size(), kRoom - kNumberRoom);
    std::memcpy(text_, name.data(), kept);
    char* at = text_ + kept;
    *at++ = '[';
    at = std::to_chars(at, text_ + kRoom - 2, index).ptr;
    *at++ = ']';
    *at = '\0';
    size_ = static_cast<std::size_t>(at - text_);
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
    // Only the path is put together; no folder is created here.
    return base / folder / name;
}

}  // namespace platform
