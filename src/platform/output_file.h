// Files a program writes on request (a screenshot): written whole with every call checked, so that a pipe
// that nobody reads is refused at once rather than waited on, and a write that does not reach its file (a
// full disk, a file size limit, /dev/full) is told instead of passing for done.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Writes `bytes` to `file` (replacing it) and returns an empty string, or returns what went wrong, naming
// the file: "\"shot.png\" could not be written whole (No space left on device)".
std::string WriteOutputFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace platform
