// A whole game scene driven headless, on the combat test tables (tests/combat/fixtures) or the game's own,
// with an in-memory save, a fixed start-up seed and sounds that "exist" unless their name says "Missing".
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "combat/CombatEvents.h"
#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "combat/Fighter.h"
#include "combat/Logic.h"
#include "data/Monster.h"
#include "features/Feature.h"
#include "features/Features.h"
#include "features/Spell.h"
#include "frame/GameManager.h"
#include "frame/UI.h"
#include "frontends/headless/headless_frontend.h"
#include "grid/PathManager.h"
#include "grid/Square.h"
#include "presentation/CombatUI.h"
#include "scene/GameScene.h"
#include "tutorial/TutorialManager.h"

namespace combat_test {

inline std::filesystem::path FixtureDir() {
    return std::filesystem::path(GRIDFIGHTER_TEST_DATA).parent_path() / "combat" / "fixtures";
}
inline std::filesystem::path GameAssetsDir() {
    return GRIDFIGHTER_ASSETS_DIR;
}

// Tables from a folder; every sound clip exists except those whose name holds "Missing" or is empty.
class TestResources : public platform::Resources {
  public:
    explicit TestResources(std::filesystem::path tables) : files_(std::move(tables)) {}
    std::optional<std::filesystem::path> Locate(std::string_view path,
                                                platform::ResourceKind kind) const override {
        if (kind != platform::ResourceKind::Sound) return files_.Locate(path, kind);
        if (!IsSafePath(path) || path.find("Missing") != std::string_view::npos) return std::nullopt;
        return std::filesystem::path(path);
    }

  private:
    platform::FileResources files_;
};

struct Options {
    std::filesystem::path tables = FixtureDir();
    float frameTime = 1.0f / 60.0f;
    std::int32_t seed = 7;
    bool featureDebugging = false;
    // Keys put in the save before the scene starts.
    std::function<void(platform::SettingsStore&)> save;
};

// Builds the scene and runs its first frame (the start-up: grid, party lists, the Fighter).
class Game {
  public:
    explicit Game(const Options& options = {}) {
        Feature::ResetClass();
        ::Monster::data.Reset();
        frontends::HeadlessFrontend::Options o;
        o.frame_time = options.frameTime;
        auto store = std::make_unique<platform::MemorySettingsStore>();
        if (options.save) options.save(*store);
        settings = store.get();
        o.settings = std::move(store);
        o.resources = std::make_unique<TestResources>(options.tables);
        std::int32_t seed = options.seed;
        o.now_ticks = [seed] { return static_cast<std::int64_t>(static_cast<std::uint32_t>(seed)); };
        frontend = std::make_unique<frontends::HeadlessFrontend>(std::move(o));
        scene::GameSceneOptions sceneOptions;
        sceneOptions.featureDebugging = options.featureDebugging;
        scene::BuildGameScene(frontend->engine(), sceneOptions);
        frontend->Step();
    }
    ~Game() {
        frontend.reset();
        Feature::ResetClass();
        ::Monster::data.Reset();
    }

    platform::Engine& engine() { return frontend->engine(); }
    CombatManager& manager() { return *CombatManager::i; }
    Fighter& fighter() { return *CombatManager::i->fighter; }
    Square* At(int x, int y) { return PathManager::i->square[x][y]; }
    void Step(int frames = 1) { frontend->Step(frames); }
    void RunFor(float seconds) { frontend->RunFor(seconds); }
    bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
        return frontend->RunUntil(done, maxSeconds);
    }
    double Now() { return engine().clock().time_since_load(); }

    // A monster of a table row on a square, created the way the arrangement does.
    Creature& AddMonster(int row, int x, int y) { return *manager().CreateMonster(row, At(x, y)); }
    // Starts a combat with what stands on the field, as a level button does after the arrangement.
    void Open() { manager().OpenCombat(); }
    // Plays every queued action to its end (time flows again afterwards).
    void PlayQueue(float maxSeconds = 60.0f) {
        RunUntil([this] { return manager().logic.empty() && !manager().currentLogic; }, maxSeconds);
    }
    // Queues and plays one action right away.
    void Act(Creature& caster, const std::string& featureName, Creature& target) {
        caster.CreateLogic(caster.GetFeature(featureName), &target);
        PlayQueue();
    }

    std::unique_ptr<frontends::HeadlessFrontend> frontend;
    platform::MemorySettingsStore* settings = nullptr;
};

// The names of the actions that began their cause, in order: "Attack Fighter to Monster".
class ActionLog {
  public:
    ActionLog() {
        listening = CombatManager::i->events().Listen([this](const combat::CombatEvent& e) {
            if (e.kind == combat::CombatEvent::Kind::Logic && e.feature && e.creature)
                started.push_back(e.feature->TypeName());
            if (e.kind == combat::CombatEvent::Kind::Turn) turns.push_back(e.creature);
            if (e.kind == combat::CombatEvent::Kind::Death) deaths.push_back(e.creature);
            events.push_back(e.kind);
        });
    }
    std::vector<std::string> started;
    std::vector<const Creature*> turns;
    std::vector<const Creature*> deaths;
    std::vector<combat::CombatEvent::Kind> events;
    combat::CombatEvents::Subscription listening;
};

}  // namespace combat_test
