// gridfighter-tools encounters: runs the encounter search of one level, or of every level, on a monster
// table and prints the candidates, the passes, the end line and the drawn group as JSON.
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "command.h"
#include "data/CSVReader.h"
#include "data/TableChecks.h"
#include "data/TableError.h"
#include "encounter/Encounter.h"
#include "frame/GameFiles.h"
#include "json.h"
#include "platform/clock.h"
#include "platform/input_file.h"
#include "platform/random.h"
#include "platform/resources.h"

namespace {

constexpr const char* kUsage =
    "usage: gridfighter-tools encounters (--level N | --all-levels) [--monsters FILE] [--seed S]\n"
    "\n"
    "Runs the encounter search of level index N (0 to 20) on the monster table FILE (default: the game's\n"
    "Monster.csv; only its \"XP\" column is read; a regular file of at most 8 MiB) and prints\n"
    "  {\"candidates\": [[row,...],...], \"passes\": P, \"log\": \"<line>\" or null, \"chosen\": [row,...] "
    "or null}\n"
    "where P counts the passes made and \"log\" is the end line the game writes to its debug log (none when\n"
    "the search stopped at its pass limit). With --all-levels, one such object per line, with its "
    "\"level\",\n"
    "for the levels 0 to 20, drawing one after another from one random source.\n"
    "S seeds the random source (a whole number from -2147483648 to 2147483647); without it the seed comes\n"
    "from the clock, as in the game.\n";

using tools::ParseNumber;

// Row indexes without spaces, such as [3,3,7]; an empty group gives [].
std::string Group(const std::vector<int>& group) {
    std::string out = "[";
    for (std::size_t k = 0; k < group.size(); ++k) out += (k ? "," : "") + tools::json::Number(group[k]);
    return out + "]";
}

// `level` is given only when several results are printed, to tell the lines apart; a single search
// leaves the key out. A missing end line or chosen group is printed as null, so those keys are
// present in every object.
std::string ResultJson(std::optional<int> level, const encounter::SearchResult& r) {
    std::string out = "{";
    if (level) out += "\"level\": " + tools::json::Number(*level) + ", ";
    out += "\"candidates\": [";
    for (std::size_t k = 0; k < r.candidates.size(); ++k) out += (k ? "," : "") + Group(r.candidates[k]);
    out += "], \"passes\": " + tools::json::Number(r.passes) + ", \"log\": ";
    out += r.logLine ? tools::json::String(*r.logLine) : "null";
    out += ", \"chosen\": " + (r.chosen ? Group(*r.chosen) : std::string("null")) + "}\n";
    return out;
}

// The "XP" column of a table file, or a message naming the file and the problem.
std::optional<std::vector<std::int32_t>> ReadXp(const std::filesystem::path& file, std::string& error) {
    // `error` is filled on each path that returns nothing, and the caller prints it as it stands.
    const std::string name = "\"" + file.generic_string() + "\"";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        error = "no monster table " + name;
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = name + " is not a file";
        return std::nullopt;
    }
    std::string text;
    if (std::string problem = platform::ReadInputFile(file, text, tools::kTableFileLimit); !problem.empty()) {
        error = problem;
        return std::nullopt;
    }
    // Filled by the same parse as the rows and passed on with them, so the two have to stay
    // together: changing the rows in between would put them out of step.
    std::vector<int> lines;
    Table rows = CSVReader::Parse(text, &lines);
    // Stops here because the search has to have a row to choose from.
    if (rows.empty()) {
        error = name + " has no monster rows (the search needs at least one)";
        return std::nullopt;
    }
    // Only a table error becomes a message; any other exception passes through to the caller.
    try {
        return encounter::XpColumn(rows, file.filename().generic_string(), lines);
    } catch (const data::TableError& e) {
        error = name + " cannot be searched:\n" + e.what();
        return std::nullopt;
    }
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (tools::WantsHelp(args)) {
        out << kUsage;
        return 0;
    }
    // Returns the exit code for bad input, so that `return fail(...)` both reports the problem and
    // ends the command.
    auto fail = [&](const std::string& message) {
        err << "gridfighter-tools encounters: " << message << "\n";
        return 2;
    };
    std::optional<int> level;
    bool allLevels = false;
    std::optional<std::filesystem::path> monsters;
    std::optional<std::int32_t> seed;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& flag = args[k];
        // Handled before the value check because it takes no value; as the last argument it would
        // otherwise be refused for lacking one.
        if (flag == "--all-levels") {
            allLevels = true;
            continue;
        }
        // Checked before the value is looked for, so an unknown flag at the end is reported as
        // unknown and not as missing its value.
        if (flag != "--level" && flag != "--monsters" && flag != "--seed")
            return fail("unknown argument \"" + flag + "\"\n" + kUsage);
        if (k + 1 >= args.size()) return fail(flag + " needs a value after it");
        // Stepping k here consumes the value, so it is not read as a flag on the next turn:
        // "--monsters --seed" names a file called --seed. When a flag is repeated, the last value
        // stays.
        const std::string& value = args[++k];
        if (flag == "--level") {
            int n = 0;
            // The whole text has to be a number, so "7x" is refused as well as "-1" and "21".
            if (!ParseNumber(value, n) || n < 0 || n >= encounter::kLevelCount)
                return fail("--level takes a level index from 0 to 20, not \"" + value + "\"");
            level = n;
        } else if (flag == "--seed") {
            std::int32_t s = 0;
            if (!ParseNumber(value, s))
                return fail("--seed takes a whole number from -2147483648 to 2147483647, not \"" + value +
                            "\"");
            seed = s;
        } else {
            if (value.empty()) return fail("--monsters needs a file name");
            monsters = value;
        }
    }
    // Together with the next check this leaves exactly one of the two forms, which is why `*level`
    // can be read without a test further down.
    if (level && allLevels) return fail("give either --level N or --all-levels, not both");
    if (!level && !allLevels) return fail("--level N or --all-levels is missing\n" + std::string(kUsage));

    const std::filesystem::path file = monsters ? *monsters : game_files::AssetsRoot() / "Monster.csv";
    std::string error;
    auto xp = ReadXp(file, error);
    if (!xp) return fail(error);

    // One source serves the whole run, and it is seeded once, after the table has been read.
    platform::Random random;
    // As the game seeds at start-up: the local date and time in ticks, low 32 bits.
    random.Seed(
        seed ? *seed
             : static_cast<std::int32_t>(static_cast<std::uint32_t>(platform::Clock::SystemLocalTicks())));
    if (allLevels) {
        // The order of the levels is part of the result: each search goes on from where the one
        // before left the random source. So level 5 here can draw another group than "--level 5"
        // does with the same seed.
        for (int l = 0; l < encounter::kLevelCount; ++l)
            out << ResultJson(l, encounter::GetStartingMonsterIndex(l, *xp, random));
    } else {
        out << ResultJson(std::nullopt, encounter::GetStartingMonsterIndex(*level, *xp, random));
    }
    return 0;
}

// Run is reached only through this entry, under the name a user types as the subcommand.
const tools::RegisterCommand kRegister({"encounters",
                                        "runs the encounter search of a level on a monster table", Run});

}  // namespace
