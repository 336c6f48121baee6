// gridfighter-tools campaign: plays the levels of the map in order, headless, on the game's own scene, by
// touching its buttons as a player would (the map's level buttons, a reward or OK, the status view's close,
// the defeat popup's button), and prints one JSON line per combat and a summary line. The balance work runs
// it over many seeds, so a seed gives the same lines on every run and build.
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "combat/CombatManager.h"
#include "combat/Fighter.h"
#include "command.h"
#include "features/Feature.h"
#include "frame/SavedProgress.h"
#include "frame/UI.h"
#include "frontends/headless/headless_frontend.h"
#include "json.h"
#include "platform/sqlite_settings_store.h"
#include "presentation/CombatUI.h"
#include "progression/Map.h"
#include "progression/RewardButton.h"
#include "progression/VictoryPopup.h"
#include "scene/GameScene.h"

namespace {

constexpr const char* kUsage =
    "usage: gridfighter-tools campaign --seed S [--policy random|first] [--max-attempts K] [--save FILE]\n"
    "                                  [--dt SECONDS]\n"
    "\n"
    "Plays the map's levels in order, from the first one not yet cleared, in automatic combat, on a fresh\n"
    "save (or on the save FILE, which it then updates; the opening and the tutorial are skipped). After\n"
    "each victory it picks a reward: \"random\" (the default) draws uniformly among the offered ones with a\n"
    "generator of its own seeded with S, so the game's random sequence stays the game's; \"first\" takes "
    "the\n"
    "first. A lost level is tried again, up to K attempts (default 5); a level lost K times ends the\n"
    "campaign. A combat that has not ended after 600 seconds of game time counts as a defeat with\n"
    "\"timeout\": true. S seeds the game (a whole number); SECONDS is the frame time (default 1/60, above 0\n"
    "and at most 5).\n"
    "\n"
    "Prints one JSON object a line for each combat:\n"
    "  {\"level\": L, \"attempt\": A, \"result\": \"victory\"|\"defeat\", \"seconds\": T, \"fighterLevel\": "
    "N,\n"
    "   \"hp\": H, \"hpMax\": M, \"features\": {\"Attack\": 1, ...}, \"reward\": \"Health\"|null}\n"
    "(the Fighter as it stands after the reward, or at the moment of the defeat), then\n"
    "  {\"summary\": true, \"cleared\": n, \"levels\": 21, \"attempts\": [per level played], \"seconds\": "
    "T}\n"
    "Exit code: 0 when the campaign ran, 1 when the game could not be driven, 2 for bad arguments.\n";

// Game seconds one combat may take before it is given up.
constexpr float kCombatLimit = 600.0f;

using tools::ParseNumber;

struct Args {
    std::optional<std::int32_t> seed;
    bool randomPolicy = true;
    int maxAttempts = 5;
    std::optional<std::filesystem::path> save;
    float dt = 1.0f / 60.0f;
};

std::optional<std::string> Parse(const std::vector<std::string>& args, Args& out) {
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (k + 1 >= args.size())
            return a == "--seed" || a == "--policy" || a == "--max-attempts" || a == "--save" || a == "--dt"
                       ? std::optional<std::string>(a + " needs a value")
                       : "unknown argument \"" + a + "\"";
        const std::string& v = args[++k];
        if (a == "--seed") {
            std::int32_t s = 0;
            if (!ParseNumber(v, s))
                return "--seed must be a whole number from -2147483648 to 2147483647, not \"" + v + "\"";
            out.seed = s;
        } else if (a == "--policy") {
            if (v != "random" && v != "first") return "--policy must be random or first, not \"" + v + "\"";
            out.randomPolicy = v == "random";
        } else if (a == "--max-attempts") {
            if (!ParseNumber(v, out.maxAttempts) || out.maxAttempts < 1 || out.maxAttempts > 1000)
                return "--max-attempts must be a whole number from 1 to 1000, not \"" + v + "\"";
        } else if (a == "--save") {
            if (v.empty()) return "--save needs a file name";
            out.save = v;
        } else if (a == "--dt") {
            float dt = 0;
            if (!ParseNumber(v, dt) || !(dt > 0.0f) || dt > 5.0f)
                return "--dt must be a number of seconds above 0 and at most 5, not \"" + v + "\"";
            out.dt = dt;
        } else {
            return "unknown argument \"" + a + "\"";
        }
    }
    if (!out.seed) return "--seed is required";
    return std::nullopt;
}

// A uniform whole number below n from a std::mt19937, by rejection, so that it is the same on every
// standard library (std::uniform_int_distribution is not).
std::uint32_t Below(std::mt19937& generator, std::uint32_t n) {
    const std::uint32_t limit = 0xFFFFFFFFu - 0xFFFFFFFFu % n;
    for (;;) {
        auto v = static_cast<std::uint32_t>(generator());
        if (v < limit) return v % n;
    }
}

class Campaign {
  public:
    Campaign(const Args& args, std::ostream& out, std::ostream& err)
        : args_(args), out_(out), err_(err), rewardDraws_(static_cast<std::uint32_t>(*args.seed)) {}

    int Run() {
        frontends::HeadlessFrontend::Options options;
        options.frame_time = args_.dt;
        if (args_.save) {
            auto opened = platform::SqliteSettingsStore::Open(*args_.save);
            if (!opened.notice.empty()) err_ << "gridfighter-tools campaign: " << opened.notice << "\n";
            if (!opened.store) return 1;
            options.settings = std::move(opened.store);
        }
        // The campaign starts from the map: the opening (and with it the tutorial) counts as seen.
        if (!options.settings) options.settings = std::make_unique<platform::MemorySettingsStore>();
        options.settings->SetString(SavedProgress::kOpeningShowed, "True");
        const std::int32_t seed = *args_.seed;
        // The start-up seeds the game's random source from the clock's ticks; fixing them fixes the run.
        options.now_ticks = [seed] { return static_cast<std::int64_t>(static_cast<std::uint32_t>(seed)); };
        frontend_ = std::make_unique<frontends::HeadlessFrontend>(std::move(options));
        // Tables are class-wide; a campaign reads the game's own afresh.
        Feature::ResetClass();
        scene::BuildGameScene(frontend_->engine());
        frontend_->Step();

        if (!Touch("PlayButton") || !Shown("Map"))
            return Fail("the title's play button did not open the map");

        std::vector<int> attempts;
        double total = 0;
        int level = FirstUnclearedLevel();
        for (; level < Map::kLevelCount; ++level) {
            int attempt = 0;
            bool won = false;
            while (!won && attempt < args_.maxAttempts) {
                ++attempt;
                auto outcome = Fight(level, attempt);
                if (!outcome) return 1;
                total += outcome->seconds;
                won = outcome->victory;
            }
            attempts.push_back(attempt);
            if (!won) break;
        }

        std::string line = "{\"summary\": true, \"cleared\": " + tools::json::Number(ClearedLevels()) +
                           ", \"levels\": " + tools::json::Number(Map::kLevelCount) + ", \"attempts\": [";
        for (std::size_t k = 0; k < attempts.size(); ++k)
            line += (k ? ", " : "") + tools::json::Number(attempts[k]);
        line += "], \"seconds\": " + tools::json::Number(total) + "}\n";
        out_ << line;
        frontend_.reset();
        Feature::ResetClass();
        return 0;
    }

  private:
    struct Outcome {
        bool victory = false;
        double seconds = 0;
    };

    // One attempt at a level, from the level button's touch to the map again.
    std::optional<Outcome> Fight(int level, int attempt) {
        auto& engine = frontend_->engine();
        const double start = engine.clock().time_since_load();
        if (!Touch("LevelButton(Clone)", level)) {
            Fail("level " + std::to_string(level) + " could not be opened (still locked?)");
            return std::nullopt;
        }
        platform::Node* victoryPopup = &UI::i->combat->victoryPopup->node();
        platform::Node* defeatPopup = UI::i->combat->defeatPopup;
        const bool ended = frontend_->RunUntil(
            [victoryPopup, defeatPopup] { return victoryPopup->active_self() || defeatPopup->active_self(); },
            kCombatLimit);
        Outcome outcome;
        outcome.seconds = engine.clock().time_since_load() - start;
        outcome.victory = ended && victoryPopup->active_self();

        std::optional<std::string> reward;
        if (outcome.victory) {
            reward = ChooseReward();
            if (!reward) return std::nullopt;
        }
        Report(level, attempt, outcome, ended, reward);

        if (outcome.victory) {
            // The status view opens after every level but the last; the last shows the ending (once a run).
            if (Shown("StatusView") && !Touch("StatusCloseButton")) {
                Fail("the status view did not close");
                return std::nullopt;
            }
        } else if (ended) {
            if (!Touch("DefeatButton") || !Shown("Map")) {
                Fail("the defeat popup's button did not lead back to the map");
                return std::nullopt;
            }
        } else {
            GiveUp();
        }
        return outcome;
    }

    // Touches a reward by the policy, or OK when none is offered; the reward's type name, "" for none.
    std::optional<std::string> ChooseReward() {
        VictoryPopup& popup = *UI::i->combat->victoryPopup;
        std::vector<int> offered;
        for (std::size_t k = 0; k < popup.rewardButton.size(); ++k)
            if (popup.rewardButton[k]->node().active_self()) offered.push_back(static_cast<int>(k));
        if (offered.empty()) {
            if (!Touch("VictoryOkButton")) {
                Fail("the victory popup offered nothing and had no OK button");
                return std::nullopt;
            }
            return std::string();
        }
        const std::size_t pick =
            args_.randomPolicy ? Below(rewardDraws_, static_cast<std::uint32_t>(offered.size())) : 0;
        const int k = offered[pick];
        const int row = popup.rewardButton[static_cast<std::size_t>(k)]->GetIndex();
        std::string name = Feature::data[static_cast<std::size_t>(row)].at("TypeName").AsText();
        if (!Touch("RewardButton" + std::to_string(k))) {
            Fail("reward button " + std::to_string(k) + " did not take the touch");
            return std::nullopt;
        }
        return name;
    }

    // A combat past its time limit: closed as the defeat button would, the Fighter standing again if it fell.
    void GiveUp() {
        CombatManager& manager = *CombatManager::i;
        manager.CloseCombat();
        UI::i->map->node().SetActive(true);
        if (manager.fighter->GetState() == Creature::State::Dead) manager.fighter->Revive();
        frontend_->Step();
    }

    void Report(int level, int attempt, const Outcome& outcome, bool ended,
                const std::optional<std::string>& reward) {
        using tools::json::Number;
        Fighter& fighter = *CombatManager::i->fighter;
        std::string line = "{\"level\": " + Number(level) + ", \"attempt\": " + Number(attempt) +
                           ", \"result\": " + (outcome.victory ? "\"victory\"" : "\"defeat\"");
        if (!ended) line += ", \"timeout\": true";
        line += ", \"seconds\": " + Number(outcome.seconds) +
                ", \"fighterLevel\": " + Number(fighter.Level()) + ", \"hp\": " + Number(fighter.hp) +
                ", \"hpMax\": " + Number(fighter.hpMax) + ", \"features\": {";
        // In the order the Fighter gained them.
        bool first = true;
        for (Feature* f : fighter.features->GetComponentsInChildren<Feature>(true)) {
            line += first ? "" : ", ";
            first = false;
            tools::json::AppendString(line, f->node().name());
            line += ": " + Number(f->Level());
        }
        line += "}, \"reward\": ";
        if (reward && !reward->empty())
            tools::json::AppendString(line, *reward);
        else
            line += "null";
        line += "}\n";
        out_ << line;
    }

    int FirstUnclearedLevel() {
        auto& save = frontend_->engine().settings();
        for (int level = 0; level < Map::kLevelCount; ++level)
            if (save.GetString(SavedProgress::LevelStateKey(level), SavedProgress::kLocked) !=
                SavedProgress::kCleared)
                return level;
        return Map::kLevelCount;
    }

    int ClearedLevels() {
        auto& save = frontend_->engine().settings();
        int cleared = 0;
        for (int level = 0; level < Map::kLevelCount; ++level)
            cleared += save.GetString(SavedProgress::LevelStateKey(level), "") == SavedProgress::kCleared;
        return cleared;
    }

    bool Shown(const std::string& name) { return frontend_->FindActive(name) != nullptr; }
    bool Touch(const std::string& name, int nth = 0) {
        const bool took = frontend_->TouchNamed(name, nth);
        frontend_->Step();
        return took;
    }
    int Fail(const std::string& message) {
        err_ << "gridfighter-tools campaign: " << message << "\n";
        return 1;
    }

    const Args& args_;
    std::ostream& out_;
    std::ostream& err_;
    std::mt19937 rewardDraws_;
    std::unique_ptr<frontends::HeadlessFrontend> frontend_;
};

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
    return Campaign(parsed, out, err).Run();
}

const tools::RegisterCommand kRegister({"campaign",
                                        "plays the levels in order by touching the game's buttons", Run});

}  // namespace
