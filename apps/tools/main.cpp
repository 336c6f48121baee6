// gridfighter-tools: the designer's command-line tool (tables, paths, encounters, simulated combats).
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>

#include "command.h"
#include "data_folder.h"

#ifndef GRIDFIGHTER_VERSION
#define GRIDFIGHTER_VERSION "unknown"
#endif

namespace tools {

std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}

bool WantsHelp(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& a) { return a == "-h" || a == "--help"; });
}

}  // namespace tools

namespace {

void PrintUsage(std::ostream& out) {
    auto commands = tools::Commands();
    std::sort(commands.begin(), commands.end(), [](const tools::Command& a, const tools::Command& b) {
        return std::strcmp(a.name, b.name) < 0;
    });
    out << "usage: gridfighter-tools COMMAND [ARGS...]\n\ncommands:\n";
    for (auto& c : commands)
        out << "  " << c.name << std::string(12 - std::min<std::size_t>(11, std::strlen(c.name)), ' ')
            << c.summary << "\n";
    out << "\nRun gridfighter-tools COMMAND --help for the arguments of a command; --version prints the "
           "version.\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(std::cerr);
        return 2;
    }
    std::string name = argv[1];
    if (name == "-h" || name == "--help" || name == "help") {
        PrintUsage(std::cout);
        return 0;
    }
    if (name == "--version") {
        std::cout << "gridfighter-tools " GRIDFIGHTER_VERSION "\n";
        return 0;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    // The commands read the game's data through the engine's default assets folder, which GRIDFIGHTER_ASSETS
    // names: the installed place is handed down that way. Without data, the command that needs it says so.
    if (apps::DataFolder data = apps::FindDataFolder(apps::ThisProgramsPlaces(argv[0]));
        !data.from_environment && !data.folder.empty())
        setenv("GRIDFIGHTER_ASSETS", data.folder.c_str(), 1);
    // A file size limit (ulimit -f) would end the tool at the first write past it, without a word; ignored,
    // the write fails and is reported as a full disk is.
    std::signal(SIGXFSZ, SIG_IGN);
    for (auto& c : tools::Commands()) {
        if (name != c.name) continue;
        int code = 2;
        try {
            code = c.run(args, std::cout, std::cerr);
        } catch (const std::exception& e) {
            std::cerr << "gridfighter-tools " << name << ": " << e.what() << "\n";
            return 2;
        }
        // What was printed must have gone out: output to a full disk (or /dev/full) is an error, not done.
        errno = 0;
        std::cout.flush();
        if (!std::cout) {
            std::cerr << "gridfighter-tools " << name << ": cannot write its output"
                      << (errno ? std::string(" (") + std::strerror(errno) + ")" : std::string()) << "\n";
            return 1;
        }
        return code;
    }
    std::cerr << "gridfighter-tools: unknown command \"" << name << "\"\n";
    PrintUsage(std::cerr);
    return 2;
}
