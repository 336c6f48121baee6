#include "platform/input_file.h"

#include <fstream>
#include <system_error>

namespace platform {

std::string ReadInputFile(const std::filesystem::path& file, std::string& text, std::uintmax_t limit) {
    const std::string name = "\"" + file.string() + "\"";
    std::error_code ec;
    // Looked at before opening: opening a pipe would wait for a writer.
    auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) return name + " does not exist";
    if (std::filesystem::is_directory(status)) return name + " is a folder, not a file";
    if (!std::filesystem::is_regular_file(status))
        return name + " is not a regular file (a device or a pipe?)";
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return name + " cannot be read (" + ec.message() + ")";
    if (size > limit)
        return name + " is too large (" + std::to_string(size) + " bytes; at most " + std::to_string(limit) +
               ")";
    std::ifstream in(file, std::ios::binary);
    if (!in) return name + " cannot be read";
    // Read up to one byte past the limit, in case the file grew since it was measured.
    text.assign(static_cast<std::size_t>(limit) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return name + " cannot be read";
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > limit) return name + " is too large (more than " + std::to_string(limit) + " bytes)";
    return "";
}

}  // namespace platform
