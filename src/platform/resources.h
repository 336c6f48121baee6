// Resource loading by resource path: "Monster" is the table assets/Monster.csv, "locale/en" the catalogue
// assets/locale/en.po, "Image/Monster/Rat" the picture assets/Image/Monster/Rat.png, "Sound/Effect/Hit" the
// clip assets/Sound/Effect/Hit.ogg (or .wav).
//
// Resource paths come partly from the tables (picture and sound names), so a path is checked before it
// touches the file system: no absolute paths, no "..", no backslashes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ResourceKind { Text, Picture, Sound };

class Resources {
  public:
    virtual ~Resources() = default;
    // The file behind a resource path, or nothing when there is none (or the path is not a safe one).
    virtual std::optional<std::filesystem::path> Locate(std::string_view path, ResourceKind kind) const = 0;
    // The whole text of a text resource, or nothing when it is missing or unreadable.
    virtual std::optional<std::string> LoadText(std::string_view path) const;
    bool Exists(std::string_view path, ResourceKind kind) const { return Locate(path, kind).has_value(); }

    // True for a relative path of plain segments: no "..", no ".", no empty segment, no backslash, no NUL.
    static bool IsSafePath(std::string_view path);
};

// Resources as files under one folder (the game's assets/).
class FileResources : public Resources {
  public:
    explicit FileResources(std::filesystem::path root) : root_(std::move(root)) {}
    std::optional<std::filesystem::path> Locate(std::string_view path, ResourceKind kind) const override;
    const std::filesystem::path& root() const { return root_; }

    // The first of `candidates` that holds the file `probe` (a path relative to the folder), or nothing.
    static std::optional<std::filesystem::path> FindRoot(const std::vector<std::filesystem::path>& candidates,
                                                         const std::filesystem::path& probe);

  private:
    std::filesystem::path root_;
};

}  // namespace platform
