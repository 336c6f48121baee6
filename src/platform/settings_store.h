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
    // A key holding a value of the other kind reads as missing.
    virtual std::int32_t GetInt(const std::string& key, std::int32_t default_value) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& default_value) const = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void SetInt(const std::string& key, std::int32_t value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteAll() = 0;
};

// Kept in memory only: for tests and for a game whose save cannot be written.
class MemorySettingsStore : public SettingsStore {
  public:
    std::int32_t GetInt(const std::string& key, std::int32_t default_value) const override;
    std::string GetString(const std::string& key, const std::string& default_value) const override;
    bool HasKey(const std::string& key) const override { return values_.contains(key); }
    void SetInt(const std::string& key, std::int32_t value) override { values_[key] = value; }
    void SetString(const std::string& key, const std::string& value) override { values_[key] = value; }
    void DeleteAll() override { values_.clear(); }

    const std::map<std::string, std::variant<std::int32_t, std::string>>& values() const { return values_; }

  private:
    std::map<std::string, std::variant<std::int32_t, std::string>> values_;
};

// The file `name` in the user's data folder of an application: $XDG_DATA_HOME/<folder>/<name> (an absolute
// $XDG_DATA_HOME only), else ~/.local/share/<folder>/<name>, else ./<folder>/<name>.
std::filesystem::path UserDataFile(std::string_view folder, std::string_view name);

}  // namespace platform
