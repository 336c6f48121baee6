// gridfighter-tools campaign: plays the levels of the map in order, headless, on the game's own scene, by
// touching its buttons as a player would (the map's level buttons, a reward or OK, the status view's close,
// the defeat popup's button), and prints one JSON line per combat and a summary line. The balance work runs
// it over many seeds, so a seed gives the same lines on every run and build.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "command.h"
#include "frame/SaveFileWording.h"
#include "frontends/headless/campaign.h"
#include "json.h"
#include "platform/clock.h"
#include "platform/sqlite_settings_store.h"
#include "progression/Map.h"

namespace {

constexpr const char* kUsage =
    "usage: gridfighter-tools campaign --seed S [--policy random|first|random-or-none] [--max-attempts K]\n"
    "                                  [--save FILE] [--dt SECONDS]\n"
    "\n"
    "Plays the map's levels in order, from the first one not yet cleared, in automatic combat, on a fresh\n"
    "save (or on the save FILE, which it then updates; the opening and the tutorial are skipped). After\n"
    "each victory it picks a reward: \"random\" (the default) draws uniformly among the offered ones with a\n"
    "generator of its own seeded with S, so the game's random sequence stays the game's; \"first\" takes "
    "the\n"
    "first; \"random-or-none\" is \"random\" but takes no reward at all after one victory in four (drawn\n"
    "alike), which the balance measurements compare with taking one. A lost level is tried again, up to K\n"
    "attempts (default 5); a level lost K times ends the campaign. A combat that has not ended after 600\n"
    "seconds of game time counts as a defeat with \"timeout\": true. S seeds the game (a whole number);\n"
    "SECONDS is the frame time (default 1/60, from 0.0001 to 5).\n"
    "\n"
    "Prints one JSON object a line for each combat:\n"
    "  {\"level\": L, \"attempt\": A, \"result\": \"victory\"|\"defeat\", \"seconds\": T, \"fighterLevel\": "
    "N,\n"
    "   \"hp\": H, \"hpMax\": M, \"features\": {\"Attack\": 1, ...}, \"reward\": \"Health\"|null}\n"
    "(the Fighter as it stands after the reward, or at the moment of the defeat), then\n"
    "  {\"summary\": true, \"cleared\": n, \"levels\": 21, \"attempts\": [per level played], \"seconds\": "
    "T}\n"
    "Exit code: 0 when the campaign ran, 1 when the game could not be driven or FILE could not be saved to\n"
    "(\"the campaign cannot save to FILE: it is open in another game\", \"...: the disk is full\"; a game\n"
    "reaching the same file through a symbolic or a hard link holds it too) or a write to it failed,\n"
    "2 for bad arguments.\n";

using tools::ParseNumber;

// What the command line asked for. The seed is optional so that 0 stays a usable seed and a
// missing one can still be noticed.
struct Args {
    std::optional<std::int32_t> seed;
    frontends::CampaignOptions::Policy policy = frontends::CampaignOptions::Policy::Random;
    int maxAttempts = 5;
    std::optional<std::filesystem::path> save;
    float dt = 1.0f / 60.0f;
};

// Reads the arguments as pairs of flag and value, in any order; a flag given twice keeps its last
// value. Returns nothing on success, else the problem to print. On a problem `out` may be partly
// filled, so the caller must not use it.
std::optional<std::string> Parse(const std::vector<std::string>& args, Args& out) {
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        // Each flag takes a value, so a last word standing alone is an error either way; only the
        // message differs. With "--seed 7 --policy" the loop comes here with k = 2 of 3 arguments
        // and answers "--policy needs a value".
        if (k + 1 >= args.size())
            return a == "--seed" || a == "--policy" || a == "--max-attempts" || a == "--save" || a == "--dt"
                       ? std::optional<std::string>(a + " needs a value")
                       : "unknown argument \"" + a + "\"";
        // The next word is the value whatever it looks like, so "--save --dt" names a file called
        // --dt. Moving k here makes the loop's own step land on the next flag.
        const std::string& v = args[++k];
        if (a == "--seed") {
            std::int32_t s = 0;
            if (!ParseNumber(v, s))
                return "--seed must be a whole number from -2147483648 to 2147483647, not \"" + v + "\"";
            out.seed = s;
        } else if (a == "--policy") {
            using Policy = frontends::CampaignOptions::Policy;
            if (v == "random")
                out.policy = Policy::Random;
            else if (v == "first")
                out.policy = Policy::First;
            else if (v == "random-or-none")
                out.policy = Policy::RandomOrNone;
            else
                return "--policy must be random or first (or random-or-none), not \"" + v + "\"";
        } else if (a == "--max-attempts") {
            // ParseNumber writes straight into the option, so a number out of range is already
            // stored when the check refuses it; the returned problem keeps it from being used.
            if (!ParseNumber(v, out.maxAttempts) || out.maxAttempts < 1 || out.maxAttempts > 1000)
                return "--max-attempts must be a whole number from 1 to 1000, not \"" + v + "\"";
        } else if (a == "--save") {
            if (v.empty()) return "--save needs a file name";
            out.save = v;
        } else if (a == "--dt") {
            float dt = 0;
            // The test is written as !(dt >= limit) because "nan" parses as a number and compares
            // false with everything; dt < limit would let it through. The limit is rounded to
            // float just as dt is, so typing exactly the limit is accepted.
            if (!ParseNumber(v, dt) || !(dt >= static_cast<float>(platform::kShortestFrameTime)) || dt > 5.0f)
                return "--dt must be a number of seconds from 0.0001 to 5, not \"" + v + "\"";
            out.dt = dt;
        } else {
            return "unknown argument \"" + a + "\"";
        }
    }
    // Checked after the loop, since the seed may come anywhere among the arguments.
    if (!out.seed) return "--seed is required";
    return std::nullopt;
}

// One combat as a complete JSON line, newline included. The text is put together by hand in a
// fixed key order; names go through AppendString, so a quote or a control character in them cannot
// break the line.
std::string Line(const frontends::CampaignCombat& combat) {
    using tools::json::Number;
    std::string line = "{\"level\": " + Number(combat.level) + ", \"attempt\": " + Number(combat.attempt) +
                       ", \"result\": " + (combat.victory ? "\"victory\"" : "\"defeat\"");
    // The key is present only for a combat that timed out; readers must take its absence as false.
    if (combat.timeout) line += ", \"timeout\": true";
    line += ", \"seconds\": " + Number(combat.seconds) +
            ", \"fighterLevel\": " + Number(combat.fighterLevel) + ", \"hp\": " + Number(combat.hp) +
            ", \"hpMax\": " + Number(combat.hpMax) + ", \"features\": {";
    // In the order the Fighter gained them.
    bool first = true;
    // The separator goes before each entry but the first, so no features give {} and two give
    // {"Attack": 1, "Health": 2}.
    for (const auto& [name, level] : combat.features) {
        line += first ? "" : ", ";
        first = false;
        tools::json::AppendString(line, name);
        line += ": " + Number(level);
    }
    line += "}, \"reward\": ";
    // No reward is a bare null, which a reader can tell from a reward name in quotes.
    if (combat.reward)
        tools::json::AppendString(line, *combat.reward);
    else
        line += "null";
    line += "}\n";
    return line;
}

int Play(const Args& args, std::ostream& out, std::ostream& err) {
    frontends::CampaignOptions options;
    options.seed = *args.seed;
    options.policy = args.policy;
    options.maxAttempts = args.maxAttempts;
    options.frameTime = args.dt;
    if (args.save) {
        auto opened =
            platform::SqliteSettingsStore::Open(*args.save, nullptr, SavedProgress::kSaveFileWording);
        // A campaign on a save is played to be saved: a save that can only be read (or is open in another
        // game) is left alone, and the tool says so in its own words.
        if (!opened.store) {
            err << "gridfighter-tools campaign: the campaign cannot save to " << args.save->string() << ": "
                << opened.why << "\n";
            return 1;
        }
        // A save that could not be read was moved aside and a new one started: the campaign plays on it.
        if (!opened.notice.empty()) err << "gridfighter-tools campaign: " << opened.notice << "\n";
        options.settings = std::move(opened.store);
    }
    const frontends::CampaignResult result =
        frontends::PlayCampaign(std::move(options), [&out](const frontends::CampaignCombat& c) {
            // Each line goes out at once: a line printed is a step already saved.
            out << Line(c) << std::flush;
        });
    if (!result.ok()) {
        err << "gridfighter-tools campaign: " << result.error << "\n";
        return 1;
    }
    using tools::json::Number;
    std::string line = "{\"summary\": true, \"cleared\": " + Number(result.cleared) +
                       ", \"levels\": " + Number(Map::kLevelCount) + ", \"attempts\": [";
    for (std::size_t k = 0; k < result.attempts.size(); ++k)
        line += (k ? ", " : "") + Number(result.attempts[k]);
    line += "], \"seconds\": " + Number(result.seconds) + "}\n";
    out << line;
    // Every combat was played, but what the save holds is not what the lines say.
    if (result.failedWrites > 0) {
        err << "gridfighter-tools campaign: progress was not saved (" << result.failedWrites
            << " failed writes; the last: " << result.lastWriteError << ")\n";
        return 1;
    }
    return 0;
}

// Help is looked for before parsing, so it wins over a bad or missing argument and exits with 0.
// Bad arguments print the problem and the usage to `err` and exit with 2 before a save is opened.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (tools::WantsHelp(args)) {
        out << kUsage;
        return 0;
    }
    Args parsed;
    if (auto problem = Parse(args, parsed)) {
        err << "gridfighter-tools campaign: " << *problem << "\n" << kUsage;
        return 2;
    }
    return Play(parsed, out, err);
}

// Constructing this object during static initialization puts the command in the list, so no
// central table needs editing. If this file goes into a static library, the linker may drop it
// because nothing refers to it, and the command disappears with it.
const tools::RegisterCommand kRegister({"campaign",
                                        "plays the levels in order by touching the game's buttons", Run});

}  // namespace
