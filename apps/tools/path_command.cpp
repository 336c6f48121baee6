// gridfighter-tools path: runs the path search on a fresh grid with the given squares closed and prints the
// route and the number of passes as JSON.
#include <charconv>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "command.h"
#include "grid/PathManager.h"
#include "platform/engine.h"
#include "scene/GridTemplates.h"

namespace {

// The usage text goes to the output for --help and follows each error message. Its 5 x 3 grid is
// written by hand, as is the range in ParsePlace's message, while the check itself uses
// PathManager::xMax and yMax, so a change of the grid's size must reach both texts too.
constexpr const char* kUsage =
    "usage: gridfighter-tools path --from X,Y --to X,Y [--closed X,Y]...\n"
    "\n"
    "Runs the path search on a fresh 5 x 3 grid (X from 0 to 4, Y from 0 to 2) whose closed squares are\n"
    "exactly the --closed squares, in the order given (a square may be given more than once). As in a "
    "combat,\n"
    "a closed goal is still reached. Prints {\"route\": [[x,y],...] or null, \"passes\": N}, where N counts\n"
    "the passes made, the one that reached the goal included.\n";

struct Place {
    int x = 0;
    int y = 0;
};

// Succeeds only if the whole text is one number: from_chars skips no spaces and takes no plus
// sign, and ptr must reach the end. "3" passes; " 3", "+3", "3a" and a value too large for int
// fail.
bool ParseInt(const std::string& text, int& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end && begin != end;
}

// "X,Y" with X in 0..4 and Y in 0..2; otherwise a message naming the problem.
std::optional<Place> ParsePlace(const std::string& flag, const std::string& text, std::string& error) {
    // Only the first comma splits, so "1,2,3" leaves "2,3" for Y, which ParseInt refuses.
    std::size_t comma = text.find(',');
    Place p;
    if (comma == std::string::npos || !ParseInt(text.substr(0, comma), p.x) ||
        !ParseInt(text.substr(comma + 1), p.y)) {
        error = flag + " takes a square as X,Y (two whole numbers), not \"" + text + "\"";
        return std::nullopt;
    }
    // Run indexes paths.square with these values unchecked, so this range test has to stay ahead
    // of it.
    if (p.x < 0 || p.x >= PathManager::xMax || p.y < 0 || p.y >= PathManager::yMax) {
        error = flag + " " + text + " is off the grid: X runs from 0 to 4 and Y from 0 to 2";
        return std::nullopt;
    }
    return p;
}

// Reads all arguments before it builds an engine, so a bad one returns 2 without any search. A
// search that finds no route still returns 0, with null as its answer.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (tools::WantsHelp(args)) {
        out << kUsage;
        return 0;
    }
    std::optional<Place> from;
    std::optional<Place> to;
    std::vector<Place> closed;
    auto fail = [&](const std::string& message) {
        err << "gridfighter-tools path: " << message << "\n" << kUsage;
        return 2;
    };
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& flag = args[k];
        if (flag != "--from" && flag != "--to" && flag != "--closed")
            return fail("unknown argument \"" + flag + "\"");
        if (k + 1 >= args.size()) return fail(flag + " needs a square X,Y after it");
        std::string error;
        auto place = ParsePlace(flag, args[++k], error);
        if (!place) return fail(error);
        if (flag == "--closed") {
            closed.push_back(*place);
        } else {
            // --from and --to share this code through a reference to the slot to fill; a filled
            // slot means the flag came twice. --closed squares are collected instead, repeats
            // included.
            std::optional<Place>& slot = flag == "--from" ? from : to;
            if (slot) return fail(flag + " is given more than once");
            slot = place;
        }
    }
    if (!from) return fail("--from is missing");
    if (!to) return fail("--to is missing");

    platform::Engine engine;
    engine.log().set_recording(false);
    scene::GridOnlyScene grid = scene::BuildGridOnlyScene(engine);
    PathManager& paths = *grid.pathManager;
    for (Place p : closed) paths.AddEverClosedSquare(paths.square[p.x][p.y]);

    auto route = paths.FindPath(paths.square[from->x][from->y], paths.square[to->x][to->y]);

    out << "{\"route\": ";
    if (route) {
        out << "[";
        for (std::size_t k = 0; k < route->size(); ++k)
            out << (k ? "," : "") << "[" << (*route)[k]->x << "," << (*route)[k]->y << "]";
        out << "]";
    } else {
        out << "null";
    }
    // lastPassCount belongs to the latest search, so it is read after FindPath.
    out << ", \"passes\": " << paths.lastPassCount << "}\n";
    return 0;
}

tools::RegisterCommand registration({"path", "runs the path search on a grid with closed squares", Run});

}  // namespace
