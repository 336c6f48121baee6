/*
 * Turns a resource path into a file under a root folder and reads text files whole. LoadText asks
 * the virtual Locate for the file, so a subclass decides where resources live.
 * FileResources::Locate puts the path through IsSafePath before it tries the extensions of the
 * requested kind.
 */
#include "platform/resources.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace platform {

std::optional<std::string> Resources::LoadText(std::string_view path) const {
    auto file = Locate(path, ResourceKind::Text);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    // Streaming an empty file sets failbit on out, not badbit on in, so it loads as an empty text
    // and not as nothing.
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    std::size_t start = 0;
    // The bound is <= so that a trailing slash yields one last, empty segment: for "a/" start
    // reaches 2, the size, and the path is refused.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (char c : segment)
            if (c == '\\' || c == '\0' || c == ':') return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> FileResources::Locate(std::string_view path, ResourceKind kind) const {
    if (!IsSafePath(path)) return std::nullopt;
    static constexpr std::array<const char*, 3> kText{".csv", ".txt", ".po"};
    static constexpr std::array<const char*, 3> kPicture{".png", ".bmp", nullptr};
    static constexpr std::array<const char*, 3> kSound{".ogg", ".wav", nullptr};
    const auto& extensions = kind == ResourceKind::Text      ? kText
                             : kind == ResourceKind::Picture ? kPicture
                                                             : kSound;
    std::error_code ec;
    for (const char* ext : extensions) {
        if (!ext) continue;
        // The extension is appended, not replaced, so a dot in the name stays. The first file
        // found wins: .ogg before .wav.
        std::filesystem::path candidate = root_ / (std::string(path) + ext);
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> FileResources::FindRoot(
    const std::vector<std::filesystem::path>& candidates, const std::filesystem::path& probe) {
    std::error_code ec;
    for (const std::filesystem::path& candidate : candidates)
        if (!candidate.empty() && std::filesystem::is_regular_file(candidate / probe, ec)) return candidate;
    return std::nullopt;
}

}  // namespace platform
