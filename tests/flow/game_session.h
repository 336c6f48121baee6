// A whole game in the headless front end, driven as a player would: touches on named buttons, frames of
// 1/60 s, and a save that outlives the session when it is a file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "combat/CombatManager.h"
#include "combat/Fighter.h"
#include "data/CSVReader.h"
#include "features/Feature.h"
#include "frame/GameFiles.h"
#include "frame/GameManager.h"
#include "frame/SavedProgress.h"
#include "frame/UI.h"
#include "frontends/headless/headless_frontend.h"
#include "platform/sqlite_settings_store.h"
#include "presentation/CombatUI.h"
#include "progression/Map.h"
#include "progression/StatusView.h"
#include "progression/VictoryPopup.h"
#include "scene/GameScene.h"
#include "tutorial/TutorialManager.h"

namespace flow {

// A generous limit for one combat, in game seconds.
inline constexpr float kCombatLimit = 600.0f;

// The game's assets, with every sound clip present (the tests hear what would be played, whether or not the
// clip files are there yet).
class AssetsWithEverySound : public platform::Resources {
  public:
    AssetsWithEverySound() : files_(game_files::AssetsRoot()) {}
    std::optional<std::filesystem::path> Locate(std::string_view path,
                                                platform::ResourceKind kind) const override {
        if (kind == platform::ResourceKind::Sound) {
            if (!IsSafePath(path)) return std::nullopt;
            return std::filesystem::path(path);
        }
        return files_.Locate(path, kind);
    }

  private:
    platform::FileResources files_;
};

class Session {
  public:
    // Launches the game on `store` (a fresh in-memory one when empty) with the start-up clock at `ticks`,
    // and runs its first frame.
    explicit Session(std::unique_ptr<platform::SettingsStore> store = nullptr,
                     std::int64_t ticks = 20240601) {
        frontends::HeadlessFrontend::Options options;
        options.settings = store ? std::move(store) : std::make_unique<platform::MemorySettingsStore>();
        options.now_ticks = [ticks] { return ticks; };
        options.resources = std::make_unique<AssetsWithEverySound>();
        frontend = std::make_unique<frontends::HeadlessFrontend>(std::move(options));
        scene::BuildGameScene(frontend->engine());
        frontend->Step();
    }

    frontends::HeadlessFrontend& fe() { return *frontend; }
    platform::SettingsStore& save() { return frontend->engine().settings(); }
    CombatManager& combat() { return *CombatManager::i; }
    Fighter& fighter() { return *CombatManager::i->fighter; }

    bool Shown(const std::string& name, int nth = 0) { return frontend->FindActive(name, nth) != nullptr; }
    // Touches the named node as a player would; whether that very node took the touch.
    bool Touch(const std::string& name, int nth = 0) {
        bool took = frontend->TouchNamed(name, nth);
        frontend->Step();
        return took;
    }
    bool RunUntil(const std::function<bool()>& done, float seconds = kCombatLimit) {
        return frontend->RunUntil(done, seconds);
    }

    // Title to map, for a save whose opening was seen.
    void PlayToMap() {
        EXPECT_TRUE(Touch("PlayButton"));
        EXPECT_TRUE(Shown("Map"));
    }
    // Opens a level from the map and plays until a popup shows; true for a victory.
    bool FightLevel(int level) {
        EXPECT_TRUE(Touch("LevelButton(Clone)", level)) << "level " << level << " could not be opened";
        bool ended = RunUntil([&] { return Shown("VictoryPopup") || Shown("DefeatPopup"); });
        EXPECT_TRUE(ended) << "level " << level << " did not end";
        return Shown("VictoryPopup");
    }

    std::string LevelState(int level) {
        return save().GetString(SavedProgress::LevelStateKey(level), SavedProgress::kLocked);
    }
    int FeatureLevel(const std::string& typeName) {
        Feature* f = fighter().GetFeature(typeName);
        return f ? f->Level() : -1;
    }

    std::unique_ptr<frontends::HeadlessFrontend> frontend;
};

// A save where the opening was seen and the Fighter is far stronger than any level, so that every level is
// won quickly; `playable` levels are unlocked.
inline std::unique_ptr<platform::MemorySettingsStore> StrongSave(const std::vector<int>& playable = {}) {
    auto store = std::make_unique<platform::MemorySettingsStore>();
    store->SetString(SavedProgress::kOpeningShowed, "True");
    store->SetInt(SavedProgress::kFighterLevel, 30);
    store->SetInt(SavedProgress::kFighterAttackDamage, 500);
    store->SetInt(SavedProgress::kFighterHpMaxBase, 5000);
    store->SetInt(SavedProgress::kFighterHp, 5000);
    for (int level : playable)
        store->SetString(SavedProgress::LevelStateKey(level), SavedProgress::kPlayable);
    return store;
}

// The row index of a feature in the feature table.
inline void LoadFeatureTable();
inline int RowOf(const std::string& typeName) {
    LoadFeatureTable();
    for (std::size_t k = 0; k < Feature::data.size(); ++k)
        if (Feature::data[k].at("TypeName").AsText() == typeName) return static_cast<int>(k);
    return -1;
}

// A temporary folder removed with the object.
struct TempDir {
    TempDir() {
        path = std::filesystem::temp_directory_path() /
               ("gridfighter-flow-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

inline std::unique_ptr<platform::SettingsStore> OpenSqlite(const std::filesystem::path& file) {
    auto opened = platform::SqliteSettingsStore::Open(file);
    EXPECT_TRUE(opened.store) << opened.notice;
    EXPECT_TRUE(opened.notice.empty()) << opened.notice;
    return std::move(opened.store);
}

}  // namespace flow

namespace flow {

// Plays with the feature table of the test fixtures (texts and values that never change with the game's
// balance) for as long as the object lives.
struct FixtureFeatureTable {
    FixtureFeatureTable() {
        Feature::ResetClass();
        std::ifstream in(std::string(GRIDFIGHTER_TEST_DATA) + "/fixtures/Feature.csv", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        Feature::data.Set(CSVReader::Parse(text.str()));
    }
    ~FixtureFeatureTable() { Feature::ResetClass(); }
};

// Reads the game's feature table now, even before any game runs (a passing engine gives its resources).
inline void LoadFeatureTable() {
    if (Feature::data.loaded()) return;
    std::unique_ptr<platform::Engine> passing;
    if (!platform::Engine::Exists()) {
        platform::EngineServices services;
        services.resources = std::make_unique<platform::FileResources>(game_files::AssetsRoot());
        passing = std::make_unique<platform::Engine>(std::move(services));
    }
    Feature::data.rows();
}

// Every row of the feature table at `level` in the save, except the rows named in `except`.
inline void SaveAllFeaturesAt(platform::SettingsStore& store, int level,
                              const std::vector<std::string>& except) {
    LoadFeatureTable();
    for (std::size_t k = 0; k < Feature::data.size(); ++k) {
        const std::string& name = Feature::data[k].at("TypeName").AsText();
        if (std::find(except.begin(), except.end(), name) != except.end()) continue;
        store.SetInt(SavedProgress::FeatureLevelKey(static_cast<int>(k)), level);
    }
}

}  // namespace flow
