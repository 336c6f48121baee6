// Small input files named on a command line (touch scripts, lists of target picks): read whole, up to a size
// limit, and only from a regular file, so that a folder, a device or a pipe given by mistake is told at once
// and never read forever or waited on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

inline constexpr std::uintmax_t kInputFileLimit = 1024 * 1024;

// Fills `text` with the file's bytes and returns an empty string, or returns what is wrong, naming the file:
// "\"picks.txt\" is a folder, not a file".
std::string ReadInputFile(const std::filesystem::path& file, std::string& text,
                          std::uintmax_t limit = kInputFileLimit);

}  // namespace platform
