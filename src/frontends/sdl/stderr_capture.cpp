/*
 * Points descriptor 2 at an unnamed temporary file and later points it back. A saved_ of 0 or more
 * marks a capture in progress; Finish resets it, so a second call, such as the destructor's,
 * returns an empty string.
 */
#include "frontends/sdl/stderr_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace frontends {
namespace {

// A temporary file without a name: it goes when its last descriptor is closed.
int OpenUnnamedFile() {
    std::FILE* file = std::tmpfile();
    if (!file) return -1;
    int fd = fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
    std::fclose(file);
    return fd;
}

}  // namespace

StderrCapture::StderrCapture() {
    // Text buffered before the capture goes out to the terminal here instead of landing in the
    // file.
    std::cerr.flush();
    std::fflush(stderr);
    file_ = OpenUnnamedFile();
    if (file_ < 0) return;
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ < 0 || dup2(file_, STDERR_FILENO) < 0) {
        if (saved_ >= 0) close(saved_);
        close(file_);
        saved_ = file_ = -1;
    }
}

StderrCapture::~StderrCapture() {
    Finish();
}

std::string StderrCapture::Finish() {
    if (saved_ < 0) return {};
    std::cerr.flush();
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
    std::string held;
    char buffer[4096];
    for (off_t at = 0;;) {
        // Writing left the file's offset at its end; pread uses its own position, so no rewind is
        // needed.
        ssize_t n = pread(file_, buffer, sizeof buffer, at);
        if (n <= 0) break;
        held.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    close(file_);
    file_ = -1;
    return held;
}

}  // namespace frontends
