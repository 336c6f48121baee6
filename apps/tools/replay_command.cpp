// gridfighter-tools replay: plays a replay headless on the game's own scene and tables, prints its events as
// `simulate` prints them, and checks the recorded state hashes step by step.
#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "combat/CombatManager.h"
#include "combat/Fighter.h"
#include "combat_lines.h"
#include "command.h"
#include "features/Feature.h"
#include "frontends/headless/headless_frontend.h"
#include "platform/input_file.h"
#include "replay/Replay.h"
#include "replay/ReplayPlayer.h"
#include "scene/GameScene.h"

namespace {

// Reads and decodes a replay file, rebuilds the game around it and feeds the recorded inputs back
// while the combat is compared with the recording. The file's bytes go through replay::Decode to a
// ReplayPlayer, which plays them on the CombatManager, and a CombatLines listener turns the
// manager's events into output. The order matters: front end, scene, one frame, refusal check,
// listener, player start, then one frontend step at a time. Feature's class-wide state is reset
// before the scene is built and again before the returns that follow.
constexpr const char* kUsage =
    "usage: gridfighter-tools replay FILE [--any-tables] [--quiet]\n"
    "\n"
    "Plays the combat recorded in FILE (a replay the game kept or exported, or simulate --record made)\n"
    "headless, from the start it holds with the player's inputs at their steps, and prints its events as\n"
    "simulate does. The state of the combat is compared with the recording's hashes along the way and at\n"
    "the end. --any-tables plays a replay recorded with other tables too (to see where it parts);\n"
    "--quiet prints no events, only a problem.\n"
    "\n"
    "Exit code: 0 when the combat played as recorded; 1 when it did not, naming the first step whose state\n"
    "differs, or when the replay was recorded with other tables; 2 for bad arguments or a file that is not\n"
    "a whole replay.\n";

struct Args {
    std::string file;
    bool anyTables = false;
    bool quiet = false;
};

// Returns the problem as text, or nullopt when `out` holds a file name. Flags may stand before or
// after the file; a lone "-" is an unknown argument, not standard input.
std::optional<std::string> Parse(const std::vector<std::string>& args, Args& out) {
    for (const std::string& a : args) {
        if (a == "--any-tables")
            out.anyTables = true;
        else if (a == "--quiet")
            out.quiet = true;
        else if (!a.empty() && a[0] == '-')
            return "unknown argument \"" + a + "\"";
        else if (!out.file.empty())
            return "one replay file at a time (\"" + out.file + "\" and \"" + a + "\")";
        else
            out.file = a;
    }
    if (out.file.empty()) return "a replay FILE is required";
    return std::nullopt;
}

int Replay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (tools::WantsHelp(args)) {
        out << kUsage;
        return 0;
    }
    Args parsed;
    if (auto problem = Parse(args, parsed)) {
        err << "gridfighter-tools replay: " << *problem << "\n" << kUsage;
        return 2;
    }
    std::string bytes;
    if (std::string problem = platform::ReadInputFile(parsed.file, bytes, replay::kLargestReplay);
        !problem.empty()) {
        err << "gridfighter-tools replay: the replay " << problem << "\n";
        return 2;
    }
    replay::Decoded decoded = replay::Decode(bytes);
    if (!decoded.replay) {
        err << "gridfighter-tools replay: \"" << parsed.file << "\" cannot be played: " << decoded.problem
            << "\n";
        return 2;
    }
    const replay::Replay& recorded = *decoded.replay;

    frontends::HeadlessFrontend::Options options;
    // The frame time comes from the recording: its inputs are tied to step numbers, so a step must
    // last as long here as it did there.
    options.frame_time = recorded.stepSeconds;
    options.now_ticks = [] { return std::int64_t{0}; };
    frontends::HeadlessFrontend frontend(std::move(options));
    Feature::ResetClass();
    scene::BuildGameScene(frontend.engine());
    frontend.Step();

    // Asked before the listener and the player exist, so a refused replay prints no events.
    if (std::string refusal = replay::ReplayPlayer::Refusal(recorded, parsed.anyTables); !refusal.empty()) {
        err << "gridfighter-tools replay: \"" << parsed.file << "\" cannot be played: " << refusal << "\n";
        Feature::ResetClass();
        return 1;
    }

    CombatManager& manager = *CombatManager::i;
    // With --quiet the events are written into this stream, which is never printed. `lines` has to
    // run all the same, because the loop below takes its frame count from it.
    std::ostringstream none;
    tools::CombatLines lines(parsed.quiet ? static_cast<std::ostream&>(none) : out, frontend.engine(),
                             *manager.fighter);
    auto listening = manager.events().Listen([&lines](const combat::CombatEvent& e) { lines.Report(e); });
    replay::ReplayPlayer player;
    player.beforePick = [&lines](const Creature* target) {
        tools::CombatLines::Line(lines, "pick")
            .Text("creature", "Fighter")
            .Text("target", lines.Name(target))
            .End();
    };
    lines.StartClock();
    player.Start(manager, recorded);
    // A little past the recorded end, so that a combat that goes on longer is told.
    const std::uint64_t most = static_cast<std::uint64_t>(recorded.steps) + 2;
    // The combat's own end, the player's finish or the frame limit stops the loop. A recording of
    // 100 steps gets at most 102 frames, so a combat that misses its recorded end cannot run on
    // for ever.
    while (manager.GetState() == CombatManager::State::Playing && !player.finished() && lines.Frames() < most)
        frontend.Step();
    listening.reset();

    // Stays null unless the player reached the recorded end and the recording's outcome is Left or
    // Done.
    const char* left = nullptr;
    if (player.finished() && recorded.outcome == replay::Outcome::Left) left = "left";
    if (player.finished() && recorded.outcome == replay::Outcome::Done) left = "done";
    lines.End(manager, manager.fighter->GetHp(), left);
    Feature::ResetClass();
    // Tested before the unfinished case: when both hold, the step where the states part tells more
    // than the missing end.
    if (player.mismatch()) {
        err << "gridfighter-tools replay: \"" << parsed.file << "\" parts from its recording at step "
            << player.mismatch()->step << ": " << player.mismatch()->what << "\n";
        return 1;
    }
    if (!player.finished()) {
        err << "gridfighter-tools replay: \"" << parsed.file << "\" did not reach its recorded end at step "
            << recorded.steps << "\n";
        return 1;
    }
    return 0;
}

// Constructed at program start, before main searches the command list for "replay".
tools::RegisterCommand registerReplay({"replay", "plays a replay headless and checks it step by step",
                                       Replay});

}  // namespace
