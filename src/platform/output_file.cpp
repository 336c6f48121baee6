#include "platform/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

std::string WriteOutputFile(const std::filesystem::path& file, std::string_view bytes) {
    const std::string name = "\"" + file.string() + "\"";
    // Opened without waiting: a pipe with no reader fails here at once instead of blocking the program.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        if (errno == ENXIO) return name + " is a pipe that nobody reads";
        return name + " cannot be written (" + std::strerror(errno) + ")";
    }
    // A pipe that has a reader is then written as a pipe is, waiting for the reader.
    if (int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string why = n < 0 ? std::strerror(errno) : "nothing was taken";
            ::close(fd);
            return name + " could not be written whole (" + why + ")";
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) return name + " could not be written whole (" + std::strerror(errno) + ")";
    return "";
}

}  // namespace platform
