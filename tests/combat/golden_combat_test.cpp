// The golden record of whole combats: the designer's `simulate` lines of every level, at a few seeds, at two
// frame times, with the Fighter as it starts and with every feature, in auto and in manual control, pinned
// as one digest a combat in golden_combats.txt. The combat rules do not change by accident: a change to
// the table must be deliberate and explained in its commit.
//
// To record the table again (after a deliberate change of the rules), run the test with
// GRIDFIGHTER_RECORD_GOLDEN=1 set, e.g.
//     GRIDFIGHTER_RECORD_GOLDEN=1 build/release/tests/gridfighter_tests --gtest_filter='GoldenCombats.*'
// and commit the rewritten tests/combat/golden_combats.txt with the reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/tool_runner.h"

namespace {

using testing_tools::RunTool;

// Every feature of the table at a level that makes it act often.
const std::vector<std::string> kAllFeatures = {
    "Haste=4",      "Slow=4",     "Frenzy=2",       "ManaShield=2", "SurvivalInstinct=2",
    "Punishment=2", "SecondWind", "DisasterEcho",   "AbsorbBlood",  "ExtraAttack=2",
    "Shift",        "Health=4",   "AttackDamage=4", "Poison=2",     "SpikeArmor=2"};

struct Combat {
    int level = 0;
    int seed = 0;
    bool slowFrames = false;  // 0.1 s frames instead of 1/60 s
    bool features = false;    // the Fighter has every feature
    bool manual = false;      // manual control with a picks file
    std::string Key() const {
        char key[96];
        std::snprintf(key, sizeof key, "level=%d seed=%d dt=%s%s%s", level, seed, slowFrames ? "0.1" : "1/60",
                      features ? " features" : "", manual ? " manual" : "");
        return key;
    }
};

std::vector<Combat> AllCombats() {
    std::vector<Combat> combats;
    for (int level = 0; level <= 20; ++level) {
        for (bool slow : {false, true}) {
            for (int seed : {1, 7, 42}) combats.push_back({level, seed, slow, false, false});
            combats.push_back({level, 3, slow, true, false});
        }
        combats.push_back({level, 5, false, true, true});
    }
    return combats;
}

// FNV-1a, 64 bits: enough to tell two logs apart, and the same on every build.
std::uint64_t Digest(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

struct Played {
    std::string line;  // "<key> | <lines> <digest>"
    std::string log;
};

Played Play(const Combat& c, const std::filesystem::path& picks) {
    std::vector<std::string> args = {"simulate", "--level", std::to_string(c.level), "--seed",
                                     std::to_string(c.seed)};
    if (c.slowFrames) args.insert(args.end(), {"--dt", "0.1"});
    if (c.features)
        for (const std::string& f : kAllFeatures) args.insert(args.end(), {"--feature", f});
    if (c.manual) args.insert(args.end(), {"--manual-picks", picks.string()});
    auto run = RunTool(args);
    std::size_t lines = 0;
    for (char ch : run.out) lines += ch == '\n';
    char digest[32];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(Digest(run.out)));
    return {
        c.Key() + " | exit=" + std::to_string(run.code) + " lines=" + std::to_string(lines) + " " + digest,
        run.out + run.err};
}

TEST(GoldenCombats, EveryCombatPlaysAsRecorded) {
    auto picks = std::filesystem::temp_directory_path() /
                 ("gridfighter_golden_picks_" + std::to_string(getpid()) + ".txt");
    std::ofstream(picks) << "Monster#2\nMonster#1\nMonster#3\n";
    std::vector<Played> played;
    for (const Combat& c : AllCombats()) played.push_back(Play(c, picks));
    std::filesystem::remove(picks);

    if (std::getenv("GRIDFIGHTER_RECORD_GOLDEN")) {
        std::ofstream out(GRIDFIGHTER_GOLDEN_TABLE);
        out << "# One line a combat: the simulate arguments | the tool's exit code, its line count and the "
               "FNV-1a\n"
               "# digest of its output. Recorded by tests/combat/golden_combat_test.cpp; do not edit by "
               "hand.\n";
        for (const Played& p : played) out << p.line << "\n";
        ASSERT_TRUE(out.good()) << "cannot write " << GRIDFIGHTER_GOLDEN_TABLE;
        GTEST_SKIP() << "recorded " << played.size() << " combats into " << GRIDFIGHTER_GOLDEN_TABLE;
    }

    std::ifstream in(GRIDFIGHTER_GOLDEN_TABLE);
    ASSERT_TRUE(in) << "cannot read " << GRIDFIGHTER_GOLDEN_TABLE;
    std::map<std::string, std::string> recorded;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        recorded[line.substr(0, line.find(" | "))] = line;
    }
    ASSERT_EQ(recorded.size(), played.size()) << "the table and the list of combats differ: record it again";
    int differing = 0;
    for (const Played& p : played) {
        std::string key = p.line.substr(0, p.line.find(" | "));
        auto it = recorded.find(key);
        if (it != recorded.end() && it->second == p.line) continue;
        ++differing;
        // The first differing log in full, the rest by name only.
        if (differing == 1)
            ADD_FAILURE() << "combat " << key << " plays differently:\n  recorded: "
                          << (it == recorded.end() ? "(none)" : it->second) << "\n  played:   " << p.line
                          << "\nits lines now:\n"
                          << p.log;
        else
            ADD_FAILURE() << "combat " << key << " plays differently";
    }
}

}  // namespace
