// Subcommands of gridfighter-tools. Each lives in its own file and registers itself here.
#pragma once

#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tools {

struct Command {
    const char* name;
    const char* summary;
    // args excludes the program and the subcommand name. Returns the exit code: 0 done, 2 bad input. Output
    // that could not be written makes the program end with 1 whatever the command returned.
    int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

std::vector<Command>& Commands();

struct RegisterCommand {
    explicit RegisterCommand(Command command) { Commands().push_back(command); }
};

// Reads the whole of `text` as a number of T (no sign for unsigned, no spaces, nothing left over).
template <class T>
bool ParseNumber(const std::string& text, T& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end && begin != end;
}

// The largest table file the tool reads (the game's own are a few kilobytes): a larger one is refused with
// its size rather than read for minutes into gigabytes of memory.
inline constexpr std::uintmax_t kTableFileLimit = 8 * 1024 * 1024;

// True when args asks for help (-h or --help anywhere).
bool WantsHelp(const std::vector<std::string>& args);

}  // namespace tools
