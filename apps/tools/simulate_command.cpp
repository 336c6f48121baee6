// gridfighter-tools simulate: plays one combat of a level headless, on the game's own scene and tables, and
// prints what happens in it as JSON lines. The random source is seeded once for the whole run, so the same
// seed and arguments give the same lines on every run and build.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "combat/CombatEvents.h"
#include "combat/CombatInvariants.h"
#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "combat/Fighter.h"
#include "combat_lines.h"
#include "command.h"
#include "features/Feature.h"
#include "frontends/headless/headless_frontend.h"
#include "grid/Square.h"
#include "platform/clock.h"
#include "platform/input_file.h"
#include "replay/Replay.h"
#include "replay/ReplayRecorder.h"
#include "scene/GameScene.h"

namespace {

// Runs one seeded combat from command-line arguments and turns what happens into output lines and
// an exit code. Simulate parses the arguments and loads the picks, then hands both to a
// Simulation, whose Run builds the game, prepares the Fighter, opens the combat and steps the
// front end until the combat ends, time runs out or an invariant breaks. CombatLines prints from
// the manager's events, while picks and broken invariants are written to it directly. Listeners
// must be in place before the creatures are arranged, and the subscription must end before the
// lines object does.
constexpr const char* kUsage =
    "usage: gridfighter-tools simulate --level N --seed S [--dt SECONDS] [--max-seconds T]\n"
    "                                  [--feature NAME[=LEVEL]]... [--manual-picks FILE] [--check]\n"
    "                                  [--speed 1|2|3] [--record FILE]\n"
    "\n"
    "Plays the combat of level index N (0 to 20) from its arrangement to its shown result, with the random\n"
    "source seeded with S (a whole number), at a fixed frame time (default 1/60 s, from 0.0001 to 5), for at "
    "most "
    "T\n"
    "seconds of frame time (default 600). Each --feature gives the Fighter a feature of the feature table\n"
    "before the combat, or raises it, to LEVEL (default 0). With --manual-picks the control mode is manual "
    "and each turn "
    "of\n"
    "the Fighter takes its target from the next line of FILE (a name such as Monster#2); when the file runs\n"
    "out, or names no creature on the field, the first living enemy is taken. --check tests the combat's\n"
    "invariants after every frame and stops at the first broken one. --speed plays at that battle speed\n"
    "(1, 2 or 3 steps of the frame time per drawn frame, as the game's speed button does); in automatic\n"
    "control the lines are the same at every speed, and the player would watch for seconds / speed.\n"
    "--record writes the combat's replay to FILE (see gridfighter-tools replay).\n"
    "\n"
    "Prints one JSON object a line, {\"t\": seconds, \"frame\": n, \"event\": ..., ...}, with the events\n"
    "arrange, turn, pick (manual mode), move, logic, result, damage, heal, spell, death, invariant and last "
    "end (result\n"
    "\"victory\", \"defeat\" or \"none\" when the time ran out). Creatures are named \"Fighter\" or\n"
    "\"Monster#k\", k counting the monsters in the order they were created. Exit code: 0 when the combat\n"
    "ended, 1 when it ran out of time or broke an invariant, 2 for bad arguments.\n";

using tools::ParseNumber;

struct Args {
    // -1 means not given; Parse refuses to return success while it is still negative.
    int level = -1;
    // Optional rather than a marker value, since every 32-bit number, 0 and negatives included, is
    // a valid seed.
    std::optional<std::int32_t> seed;
    float dt = 1.0f / 60.0f;
    double maxSeconds = 600.0;
    std::vector<std::pair<std::string, int>> features;
    std::optional<std::string> picksFile;
    std::optional<std::string> recordFile;
    bool check = false;
    int speed = 1;
};

// Returns the problem as text, or nullopt when `out` is complete. Options may come in any order;
// when a single-valued one is repeated, the last one counts.
std::optional<std::string> Parse(const std::vector<std::string>& args, Args& out) {
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        // Steps `k` onto the value, so the loop's own ++k then goes to the next option. It takes
        // whatever follows: in "--level --seed 5" the text "--seed" becomes the level's value and
        // is refused as a number.
        auto value = [&]() -> std::optional<std::string> {
            if (k + 1 >= args.size()) return std::nullopt;
            return args[++k];
        };
        // Handled before a value is fetched, because --check has none and would otherwise swallow
        // the next option.
        if (a == "--check") {
            out.check = true;
            continue;
        }
        auto v = value();
        if (!v) return a + " needs a value";
        if (a == "--level") {
            if (!ParseNumber(*v, out.level) || out.level < 0 || out.level > 20)
                return "--level must be a level index from 0 to 20, not \"" + *v + "\"";
        } else if (a == "--seed") {
            std::int32_t s = 0;
            if (!ParseNumber(*v, s)) return "--seed must be a whole number, not \"" + *v + "\"";
            out.seed = s;
        } else if (a == "--dt") {
            float dt = 0;
            // Written as !(dt >= shortest) rather than dt < shortest so that NaN, for which every
            // such comparison is false, is refused too. The limit for --max-seconds below uses the
            // same form.
            if (!ParseNumber(*v, dt) || !(dt >= static_cast<float>(platform::kShortestFrameTime)) ||
                dt > 5.0f)
                return "--dt must be a number of seconds from 0.0001 to 5, not \"" + *v + "\"";
            out.dt = dt;
        } else if (a == "--max-seconds") {
            double t = 0;
            if (!ParseNumber(*v, t) || !(t > 0.0) || t > 1e6)
                return "--max-seconds must be a number of seconds above 0, not \"" + *v + "\"";
            out.maxSeconds = t;
        } else if (a == "--feature") {
            std::string name = *v;
            int level = 0;
            // "Poison=2" gives the name "Poison" and level 2, plain "Poison" gives level 0, and
            // "=2" leaves an empty name, which is refused below. Whether the feature exists is
            // checked later, in Run, once the tables are loaded.
            if (auto eq = name.find('='); eq != std::string::npos) {
                if (!ParseNumber(name.substr(eq + 1), level) || level < 0 || level > 4)
                    return "--feature level must be from 0 to 4 in \"" + *v + "\"";
                name = name.substr(0, eq);
            }
            if (name.empty()) return "--feature needs a feature name";
            out.features.emplace_back(name, level);
        } else if (a == "--speed") {
            if (!ParseNumber(*v, out.speed) || out.speed < platform::Pace::kMinSpeed ||
                out.speed > platform::Pace::kMaxSpeed)
                return "--speed must be 1, 2 or 3, not \"" + *v + "\"";
        } else if (a == "--record") {
            if (v->empty()) return "--record needs a file name";
            out.recordFile = *v;
        } else if (a == "--manual-picks") {
            out.picksFile = *v;
        } else {
            return "unknown argument \"" + a + "\"";
        }
    }
    // Checked after the loop, since the required options may stand anywhere.
    if (out.level < 0) return "--level is required";
    if (!out.seed) return "--seed is required";
    return std::nullopt;
}

class Simulation {
  public:
    // Keeps references only, so the arguments and the stream must outlive the object.
    Simulation(const Args& args, std::ostream& out) : args_(args), out_(out) {}

    // Returns the exit code. An unknown feature name is thrown as an exception instead, which main
    // prints and turns into exit code 2.
    int Run(std::vector<std::string> picks) {
        frontends::HeadlessFrontend::Options options;
        options.frame_time = args_.dt;
        // Going through uint32 keeps the ticks non-negative: seed -1 becomes 4294967295, seed 7
        // stays 7.
        std::int32_t seed = *args_.seed;
        // The start-up seeds the random source from the clock's ticks; fixing them fixes the whole run.
        options.now_ticks = [seed] { return static_cast<std::int64_t>(static_cast<std::uint32_t>(seed)); };
        frontends::HeadlessFrontend frontend(std::move(options));
        Feature::ResetClass();
        scene::BuildGameScene(frontend.engine());
        frontend.Step();

        CombatManager& manager = *CombatManager::i;
        Fighter& fighter = *manager.fighter;
        tools::CombatLines lines(out_, frontend.engine(), fighter);
        // Lets Pick reach the local `lines`; cleared again before Run returns, as the pointer
        // would outlive its object.
        lines_ = &lines;
        // Features are gained one step at a time until the wanted level is reached. One that is
        // already at or above it is left alone, so this never lowers a feature.
        for (auto& [name, level] : args_.features) {
            if (!Feature::typeIndex.contains(name))
                throw std::runtime_error("no feature \"" + name + "\" in Feature.csv");
            // Raised to the level asked for; a feature the Fighter already has ("Attack") keeps its gains.
            while (!fighter.GetFeature(name) || fighter.GetFeature(name)->Level() < level)
                fighter.GainFeature(name);
        }
        if (args_.picksFile) manager.SetControlMode(CombatManager::ControlMode::Manual);

        // Filled by the recorder's callback, and still empty after the loop if that was never
        // called. Declared before the recorder so that it outlives the callback that refers to it.
        std::optional<replay::Replay> recorded;
        replay::ReplayRecorder recorder;
        if (args_.recordFile)
            recorder.Listen(manager, [&recorded](const replay::Replay& r, const replay::CombatSummary&) {
                recorded = r;
            });
        auto listening = manager.events().Listen([&lines](const combat::CombatEvent& e) { lines.Report(e); });
        lines.StartClock();
        // The level must be set before the arrangement, which takes no argument. Listeners and
        // clock are already running, so events sent while arranging are printed too.
        manager.currentLevelIndex = args_.level;
        manager.ArrangeCreature();
        manager.OpenCombat();
        frontend.engine().pace().set_speed(args_.speed);

        std::size_t nextPick = 0;
        bool broken = false;
        while (manager.GetState() == CombatManager::State::Playing) {
            // Looked at before the frame, so the last frame may carry the combat past the limit.
            // Breaking here leaves the state at Playing.
            if (lines.Elapsed() >= args_.maxSeconds) break;
            // The pick is made before the frame that acts on it. With one line in the file, the
            // first pick uses that line and later ones get an empty name, which leads Pick to its
            // fallback.
            if (args_.picksFile && manager.AttackTargetSeeker() == &fighter) {
                Pick(manager, fighter, nextPick < picks.size() ? picks[nextPick] : std::string());
                ++nextPick;
            }
            frontend.Step();
            if (args_.check) {
                // Every problem found in this frame is printed before the loop stops.
                for (const std::string& problem : combat::CheckInvariants(manager)) {
                    tools::CombatLines::Line(lines, "invariant").Text("problem", problem).End();
                    broken = true;
                }
                if (broken) break;
            }
        }
        // The handler refers to `lines`, so it is detached before the end line is written and
        // `lines` goes away.
        listening.reset();

        bool ended = lines.End(manager, fighter.GetHp());
        Feature::ResetClass();
        lines_ = nullptr;
        // A replay that cannot be written gives 2, whatever the result of the combat.
        if (args_.recordFile && !WriteReplay(recorded)) return 2;
        // A combat that ends in the very frame that breaks an invariant still gives 1.
        return ended && !broken ? 0 : 1;
    }

    const std::string& problem() const { return problem_; }

  private:
    bool WriteReplay(const std::optional<replay::Replay>& recorded) {
        // Checked before the file is opened, so an existing replay is not emptied when there is
        // nothing to put in its place.
        if (!recorded) {
            problem_ = "the combat did not end, so there is no replay to write to " + *args_.recordFile;
            return false;
        }
        std::ofstream file(*args_.recordFile, std::ios::binary | std::ios::trunc);
        std::string bytes = replay::Encode(*recorded);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so the test after it also sees a write that fails only then,
        // as on a full disk, along with a failed open.
        file.close();
        if (!file) {
            problem_ = "cannot write the replay to " + *args_.recordFile;
            return false;
        }
        return true;
    }

    // The player's touch: the named creature becomes the seeker's target, as the combatant's touch does.
    void Pick(CombatManager& manager, Fighter& fighter, const std::string& wanted) {
        Creature* target = nullptr;
        // The Fighter is excluded, so a line reading "Fighter" falls through to the first enemy.
        // Present drops named creatures that have left the field.
        for (auto& [creature, name] : lines_->names())
            if (name == wanted && creature != &fighter && Present(creature))
                target = const_cast<Creature*>(creature);
        // The enemy list may be null or empty; then there is no target, no pick line is printed
        // and the frame goes on without a pick.
        if (!target && fighter.GetEnemy() && !fighter.GetEnemy()->empty())
            target = fighter.GetEnemy()->front().get();
        if (!target) return;
        // Printed before PickTarget, so the pick comes ahead of any events the choice sets off.
        tools::CombatLines::Line(*lines_, "pick")
            .Text("creature", "Fighter")
            .Text("target", lines_->Name(target))
            .End();
        manager.PickTarget(target);
    }

    bool Present(const Creature* c) const {
        // `c` is compared by address and never dereferenced, so asking about a creature that is
        // gone does not touch it. One waiting for removal counts as absent.
        for (auto& child : CombatManager::i->creatures->children())
            if (child->GetComponent<Creature>() == c && !child->removal_pending()) return true;
        return false;
    }

    const Args& args_;
    std::ostream& out_;
    tools::CombatLines* lines_ = nullptr;
    // Empty unless WriteReplay failed; Simulate prints it after the run.
    std::string problem_;
};

int Simulate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (tools::WantsHelp(args)) {
        out << kUsage;
        return 0;
    }
    Args parsed;
    if (auto problem = Parse(args, parsed)) {
        err << "gridfighter-tools simulate: " << *problem << "\n" << kUsage;
        return 2;
    }
    std::vector<std::string> picks;
    if (parsed.picksFile) {
        std::string text;
        if (std::string problem = platform::ReadInputFile(*parsed.picksFile, text); !problem.empty()) {
            err << "gridfighter-tools simulate: the picks file " << problem << "\n";
            return 2;
        }
        std::istringstream in(text);
        // Trailing spaces and carriage returns are cut so that "Monster#2 \r" matches the name.
        // Blank lines are kept: each uses up one pick and selects the first enemy.
        for (std::string line; std::getline(in, line);) {
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            picks.push_back(line);
        }
    }
    Simulation simulation(parsed, out);
    int code = simulation.Run(std::move(picks));
    if (!simulation.problem().empty()) err << "gridfighter-tools simulate: " << simulation.problem() << "\n";
    return code;
}

// Constructed at program start, before main searches the command list for "simulate".
tools::RegisterCommand registerSimulate({"simulate",
                                         "plays one combat of a level headless and prints its events",
                                         Simulate});

}  // namespace
