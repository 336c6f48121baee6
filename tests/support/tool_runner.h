// Runs the designer's tool as a separate program (no shell) and collects its output, errors and exit code.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

namespace testing_tools {

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// The lines of a tool's output, without their line breaks.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::string Drain(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

// `file_size_limit` (bytes, when above 0) caps the size of every file the tool writes, as a full disk would.
inline Outcome RunTool(std::vector<std::string> args, long file_size_limit = 0) {
    args.insert(args.begin(), GRIDFIGHTER_TOOLS_BIN);
    int out[2];
    int err[2];
    if (pipe(out) != 0) return {};
    if (pipe(err) != 0) {
        close(out[0]);
        close(out[1]);
        return {};
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        close(out[1]);
        close(err[1]);
        if (file_size_limit > 0) {
            signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of ending the program
            rlimit limit{static_cast<rlim_t>(file_size_limit), static_cast<rlim_t>(file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    Outcome outcome;
    // Error output stays far below a pipe's buffer, so reading the output to its end first cannot block.
    outcome.out = Drain(out[0]);
    outcome.err = Drain(err[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    outcome.code = pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

}  // namespace testing_tools
