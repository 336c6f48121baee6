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
#include "command.h"
#include "features/Feature.h"
#include "frontends/headless/headless_frontend.h"
#include "grid/Square.h"
#include "json.h"
#include "platform/clock.h"
#include "platform/input_file.h"
#include "scene/GameScene.h"

namespace {

// The limits and defaults named here are written by hand and repeat those in Args and Parse, so
// the two must change together.
constexpr const char* kUsage =
    "usage: gridfighter-tools simulate --level N --seed S [--dt SECONDS] [--max-seconds T]\n"
    "                                  [--feature NAME[=LEVEL]]... [--manual-picks FILE] [--check]\n"
    "                                  [--speed 1|2|3]\n"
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
    "\n"
    "Prints one JSON object a line, {\"t\": seconds, \"frame\": n, \"event\": ..., ...}, with the events\n"
    "arrange, turn, pick (manual mode), move, logic, result, damage, heal, spell, death, invariant and last "
    "end (result\n"
    "\"victory\", \"defeat\" or \"none\" when the time ran out). Creatures are named \"Fighter\" or\n"
    "\"Monster#k\", k counting the monsters in the order they were created. Exit code: 0 when the combat\n"
    "ended, 1 when it ran out of time or broke an invariant, 2 for bad arguments.\n";

using tools::ParseNumber;

// The defaults are the values used when a flag is absent. Level -1 cannot be typed, since Parse
// refuses negative levels, and so marks a missing --level.
struct Args {
    int level = -1;
    // Optional because every 32-bit value, 0 and negatives included, is a valid seed, which leaves
    // no number free to mean "missing".
    std::optional<std::int32_t> seed;
    float dt = 1.0f / 60.0f;
    double maxSeconds = 600.0;
    std::vector<std::pair<std::string, int>> features;
    std::optional<std::string> picksFile;
    bool check = false;
    int speed = 1;
};

// Returns the message for the first problem, or nullopt when all is well. It fills the result as
// it goes, so after a failure the fields may be half set or out of range, and the caller must not
// use them.
std::optional<std::string> Parse(const std::vector<std::string>& args, Args& out) {
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        // Moves the loop's own k onto the value, so that the loop's next ++k steps past it to the
        // next flag.
        auto value = [&]() -> std::optional<std::string> {
            if (k + 1 >= args.size()) return std::nullopt;
            return args[++k];
        };
        // Handled before value() is called, because --check takes no value and would otherwise
        // swallow the argument after it.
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
            // Written as !(dt >= limit) so that NaN, for which every comparison is false, is
            // refused as well. The limit is cast to float because dt was rounded to float: without
            // the cast, the shortest allowed time could round to just below the limit and be
            // refused.
            if (!ParseNumber(*v, dt) || !(dt >= static_cast<float>(platform::kShortestFrameTime)) ||
                dt > 5.0f)
                return "--dt must be a number of seconds from 0.0001 to 5, not \"" + *v + "\"";
            out.dt = dt;
        } else if (a == "--max-seconds") {
            double t = 0;
            // The negated test refuses NaN along with zero and negatives, and the upper limit
            // refuses infinity.
            if (!ParseNumber(*v, t) || !(t > 0.0) || t > 1e6)
                return "--max-seconds must be a number of seconds above 0, not \"" + *v + "\"";
            out.maxSeconds = t;
        } else if (a == "--feature") {
            std::string name = *v;
            int level = 0;
            // "Poison=2" is split into the name "Poison" and level 2; without "=" the whole value
            // is the name and the level stays 0. The level is read first, since the name is then
            // cut short in place.
            if (auto eq = name.find('='); eq != std::string::npos) {
                if (!ParseNumber(name.substr(eq + 1), level) || level < 0 || level > 4)
                    return "--feature level must be from 0 to 4 in \"" + *v + "\"";
                name = name.substr(0, eq);
            }
            // Catches an empty value as well as one like "=2". Whether the name exists can be told
            // only once the game is built, so Simulation::Run checks that.
            if (name.empty()) return "--feature needs a feature name";
            out.features.emplace_back(name, level);
        } else if (a == "--speed") {
            if (!ParseNumber(*v, out.speed) || out.speed < platform::Pace::kMinSpeed ||
                out.speed > platform::Pace::kMaxSpeed)
                return "--speed must be 1, 2 or 3, not \"" + *v + "\"";
        } else if (a == "--manual-picks") {
            out.picksFile = *v;
        } else {
            return "unknown argument \"" + a + "\"";
        }
    }
    // The required flags are checked after the loop, so they may come in any order.
    if (out.level < 0) return "--level is required";
    if (!out.seed) return "--seed is required";
    return std::nullopt;
}

// Plays one combat and turns its events into lines: Run drives the frames, the combat manager's
// events reach Report, and Line stamps each line with time and frame counted from the combat's
// start. An object serves for one Run, since names_ and monsterCount_ are not cleared. It keeps
// references to the arguments and the output stream, which must outlive it.
class Simulation {
  public:
    Simulation(const Args& args, std::ostream& out) : args_(args), out_(out) {}

    // Builds the game, prepares the Fighter, starts listening, arranges and opens the combat, then
    // steps until it ends, time runs out or a checked invariant breaks. Returns 0 only for a
    // combat that ended with no invariant broken, otherwise 1.
    int Run(std::vector<std::string> picks) {
        frontends::HeadlessFrontend::Options options;
        options.frame_time = args_.dt;
        // The cast through uint32_t below keeps the ticks from being negative: seed -1 becomes
        // 4294967295.
        std::int32_t seed = *args_.seed;
        // The start-up seeds the random source from the clock's ticks; fixing them fixes the whole run.
        options.now_ticks = [seed] { return static_cast<std::int64_t>(static_cast<std::uint32_t>(seed)); };
        // The front end is local to Run and owns the engine, so engine_ must not be used after Run
        // returns.
        frontends::HeadlessFrontend frontend(std::move(options));
        Feature::ResetClass();
        scene::BuildGameScene(frontend.engine());
        frontend.Step();

        CombatManager& manager = *CombatManager::i;
        Fighter& fighter = *manager.fighter;
        names_[&fighter] = "Fighter";
        // A repeated feature can only rise: "Poison=1" then "Poison=3" raises it twice, while
        // "Poison=3" then "Poison=1" leaves it alone the second time.
        for (auto& [name, level] : args_.features) {
            // The loop below ends only once the Fighter has the feature, so an unknown name must
            // be refused first. The exception is caught in main, which prints it and returns 2.
            if (!Feature::typeIndex.contains(name))
                throw std::runtime_error("no feature \"" + name + "\" in Feature.csv");
            // Raised to the level asked for; a feature the Fighter already has ("Attack") keeps its gains.
            while (!fighter.GetFeature(name) || fighter.GetFeature(name)->Level() < level)
                fighter.GainFeature(name);
        }
        // Depends on the flag and not on the lines read, so an empty file still gives manual
        // control, with the first enemy taken each time.
        if (args_.picksFile) manager.SetControlMode(CombatManager::ControlMode::Manual);

        // Must come before ArrangeCreature, since Report gives the monsters their names when it
        // hears of their arrangement.
        auto listening = manager.events().Listen([this](const combat::CombatEvent& e) { Report(e); });
        // Taken after the start-up step, so that step does not count in "t" or "frame". Until
        // engine_ is set, Elapsed and Frames return 0.
        start_ = frontend.engine().clock().time_since_load();
        startFrame_ = frontend.engine().scene().frame_count();
        engine_ = &frontend.engine();
        manager.currentLevelIndex = args_.level;
        manager.ArrangeCreature();
        manager.OpenCombat();
        frontend.engine().pace().set_speed(args_.speed);

        std::size_t nextPick = 0;
        bool broken = false;
        while (manager.GetState() == CombatManager::State::Playing) {
            // Tested before a step, so the last step may pass the limit: if each step adds 5
            // seconds and the limit is 12, the combat stops at 15.
            if (Elapsed() >= args_.maxSeconds) break;
            // The pick is made before the step, while the Fighter is the one seeking a target.
            // Each pick uses up one line, even if its name is not found. Past the end of the file
            // an empty name is passed, which matches no creature and so leads to the first enemy.
            if (args_.picksFile && manager.AttackTargetSeeker() == &fighter) {
                Pick(manager, fighter, nextPick < picks.size() ? picks[nextPick] : std::string());
                ++nextPick;
            }
            frontend.Step();
            // Every problem found in the frame gets its line before the combat is stopped, so one
            // frame can print several.
            if (args_.check) {
                for (const std::string& problem : combat::CheckInvariants(manager)) {
                    Line("invariant").Text("problem", problem).End();
                    broken = true;
                }
                if (broken) break;
            }
        }
        // Nothing more is reported from here on, which keeps "end" the last line.
        listening.reset();

        // A combat stopped by the time limit is still Playing, so its result is "none". If an
        // invariant breaks in the very frame that ends the combat, the line says "victory" or
        // "defeat" but the return value is still 1.
        bool ended = manager.GetState() == CombatManager::State::None;
        const char* result = !ended                                                  ? "none"
                             : manager.GetResult() == CombatManager::Result::Victory ? "victory"
                                                                                     : "defeat";
        Line("end")
            .Text("result", result)
            .Num("seconds", Elapsed())
            .Num("frames", Frames())
            .Num("hp", fighter.GetHp())
            .End();
        Feature::ResetClass();
        return ended && !broken ? 0 : 1;
    }

  private:
    // The player's touch: the named creature becomes the seeker's target, as the combatant's touch does.
    void Pick(CombatManager& manager, Fighter& fighter, const std::string& wanted) {
        // Looks for the wanted name among the creatures now on the field, then falls back to the
        // front of the Fighter's enemy list. With no enemy either, it prints and picks nothing.
        // The name "Fighter" is never taken as a target.
        Creature* target = nullptr;
        // names_ keeps its entries after a creature has gone, so a key may point to a destroyed
        // one. Present has to confirm the creature before the pointer is followed.
        for (auto& [creature, name] : names_)
            if (name == wanted && creature != &fighter && Present(creature))
                target = const_cast<Creature*>(creature);
        if (!target && fighter.GetEnemy() && !fighter.GetEnemy()->empty())
            target = fighter.GetEnemy()->front().get();
        if (!target) return;
        // Printed before PickTarget, so that the line precedes any event the pick itself causes.
        Line("pick").Text("creature", "Fighter").Text("target", Name(target)).End();
        manager.PickTarget(target);
    }

    // Compares addresses only and never follows c, which makes it usable for a creature that no
    // longer exists. A creature waiting for removal counts as gone.
    bool Present(const Creature* c) const {
        for (auto& child : CombatManager::i->creatures->children())
            if (child->GetComponent<Creature>() == c && !child->removal_pending()) return true;
        return false;
    }

    double Elapsed() const { return engine_ ? engine_->clock().time_since_load() - start_ : 0.0; }
    std::uint64_t Frames() const { return engine_ ? engine_->scene().frame_count() - startFrame_ : 0; }

    // No creature gives an empty name, so a turn without a target prints "target": "". A creature
    // not in names_ is asked for its node's name, so it must still exist.
    std::string Name(const Creature* c) {
        if (!c) return "";
        auto it = names_.find(c);
        if (it != names_.end()) return it->second;
        return c->node().name();
    }

    // One JSON line under construction.
    struct LineBuilder {
        // Each call appends a comma, a key and a value, and returns the builder for chaining. The
        // leading comma is right even for the first call because Line has already put "t" and
        // "frame" in the object. Nothing is written until End closes the object, so a chain
        // without End prints nothing.
        Simulation& sim;
        std::string text;
        LineBuilder& Text(const char* key, std::string_view value) {
            text += ", ";
            tools::json::AppendString(text, key);
            text += ": ";
            tools::json::AppendString(text, value);
            return *this;
        }
        template <class T>
        LineBuilder& Num(const char* key, T value) {
            text += ", ";
            tools::json::AppendString(text, key);
            text += ": " + tools::json::Number(value);
            return *this;
        }
        // The type is written ::Square because this method's name hides it here. A square at x 3,
        // y 1 gives [3, 1], and a null pointer gives null.
        LineBuilder& Square(const char* key, const ::Square* s) {
            text += ", ";
            tools::json::AppendString(text, key);
            text += s ? ": [" + std::to_string(s->x) + ", " + std::to_string(s->y) + "]" : ": null";
            return *this;
        }
        void End() { sim.out_ << text << "}\n"; }
    };

    LineBuilder Line(const char* event) {
        // Times to the microsecond, so that the lines do not depend on how a build prints a float.
        char t[32];
        // After one frame of 1/60 s this gives "0.016667". Even the largest --max-seconds,
        // 1000000, takes 14 characters here, well within the buffer.
        std::snprintf(t, sizeof t, "%.6f", Elapsed());
        LineBuilder line{*this, std::string("{\"t\": ") + t + ", \"frame\": " + std::to_string(Frames())};
        line.Text("event", event);
        return line;
    }

    // Runs inside the combat's own calls, as each event is raised, so the lines stand in the order
    // of the events.
    void Report(const combat::CombatEvent& e) {
        using Kind = combat::CombatEvent::Kind;
        switch (e.kind) {
            case Kind::Arrange:
                // Counting starts at Monster#1. Assigning through [] replaces an old entry, so a
                // monster created at the address of a destroyed one gets its own new name.
                names_[e.creature] = "Monster#" + std::to_string(++monsterCount_);
                Line("arrange")
                    .Text("creature", Name(e.creature))
                    .Num("row", e.monsterIndex)
                    .Square("square", e.square)
                    .End();
                break;
            case Kind::Turn:
                Line("turn").Text("creature", Name(e.creature)).Text("target", Name(e.other)).End();
                break;
            case Kind::Move:
                // A monster's first square is reported by its arrangement.
                if (!names_.contains(e.creature)) break;
                Line("move").Text("creature", Name(e.creature)).Square("square", e.square).End();
                break;
            // Both kinds carry the same fields and differ only in the event's name. An event
            // without a feature prints an empty one.
            case Kind::Logic:
            case Kind::Result:
                Line(e.kind == Kind::Logic ? "logic" : "result")
                    .Text("feature", e.feature ? e.feature->TypeName() : "")
                    .Text("caster", Name(e.creature))
                    .Text("target", Name(e.other))
                    .End();
                break;
            case Kind::Damage:
                Line("damage")
                    .Text("creature", Name(e.creature))
                    .Num("amount", e.amount)
                    .Num("hp", e.hpAfter)
                    .Num("absorbed", e.absorbed)
                    .End();
                break;
            case Kind::Heal:
                Line("heal")
                    .Text("creature", Name(e.creature))
                    .Num("amount", e.amount)
                    .Num("hp", e.hpAfter)
                    .End();
                break;
            case Kind::Spell:
                Line("spell")
                    .Text("creature", Name(e.creature))
                    .Text("name", e.name)
                    .Text("change", e.added ? "added" : "ended")
                    .End();
                break;
            case Kind::Death:
                Line("death").Text("creature", Name(e.creature)).End();
                break;
            default:  // what only the screens follow
                break;
        }
    }

    const Args& args_;
    std::ostream& out_;
    platform::Engine* engine_ = nullptr;
    double start_ = 0.0;
    std::uint64_t startFrame_ = 0;
    int monsterCount_ = 0;
    // Ordered by address, which can differ from run to run. The output does not depend on it,
    // since Pick looks for a name and no two entries share one.
    std::map<const Creature*, std::string> names_;
};

// Returns 2 for bad arguments or an unreadable picks file, before any game is built; otherwise the
// exit code is that of Simulation::Run.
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
        // ReadInputFile returns the problem as text, so an empty string means success.
        if (std::string problem = platform::ReadInputFile(*parsed.picksFile, text); !problem.empty()) {
            err << "gridfighter-tools simulate: the picks file " << problem << "\n";
            return 2;
        }
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            // Empty lines are kept, because each line stands for one pick: an empty one takes the
            // first enemy and the lines after it keep their turns.
            picks.push_back(line);
        }
    }
    Simulation simulation(parsed, out);
    return simulation.Run(std::move(picks));
}

tools::RegisterCommand registerSimulate({"simulate",
                                         "plays one combat of a level headless and prints its events",
                                         Simulate});

}  // namespace
