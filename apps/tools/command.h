// Subcommands of gridfighter-tools. Each lives in its own file and registers itself here.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tools {

struct Command {
    const char* name;
    const char* summary;
    // args excludes the program and the subcommand name. Returns the exit code: 0 done, 2 bad input.
    int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

std::vector<Command>& Commands();

struct RegisterCommand {
    explicit RegisterCommand(Command command) { Commands().push_back(command); }
};

// True when args asks for help (-h or --help anywhere).
bool WantsHelp(const std::vector<std::string>& args);

}  // namespace tools
