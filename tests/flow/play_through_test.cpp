// The whole game as a first-time player meets it, on a save file: title, opening, tutorial, the first levels
// with their rewards and status views, a defeat and its retry, then a relaunch on the same file.
#include <gtest/gtest.h>

#include <map>

#include "game_session.h"
#include "progression/LevelButton.h"

namespace {

using flow::Session;

struct Snapshot {
    int level = 0, attackDamage = 0, hpMaxBase = 0, hp = 0, hpMax = 0;
    std::map<std::string, int> features;
    std::vector<std::string> levelStates;
};

Snapshot Take(Session& game) {
    Snapshot s;
    Fighter& f = game.fighter();
    s.level = f.Level();
    s.attackDamage = f.AttackDamage();
    s.hpMaxBase = f.HpMaxBase();
    s.hp = f.GetHp();
    s.hpMax = f.GetHpMax();
    for (auto& [name, feature] : f.GetFeatures())
        if (feature) s.features[name] = feature->Level();
    for (int level = 0; level < Map::kLevelCount; ++level) s.levelStates.push_back(game.LevelState(level));
    return s;
}

TEST(PlayThroughTest, AFirstLaunchPlaysToTheMapAndOnAndARelaunchRestoresIt) {
    flow::TempDir dir;
    const auto file = dir.path / "progress.db";
    Snapshot atLastVictory;
    int victories = 0, defeats = 0;
    {
        Session game(flow::OpenSqlite(file), 777);
        ASSERT_TRUE(game.Touch("PlayButton"));
        ASSERT_TRUE(game.Touch("OpeningOkButton"));
        for (int step = 0; step < 5; ++step) {
            ASSERT_TRUE(game.RunUntil([&] { return game.Shown("TutorialOkButton"); }, 30)) << "step " << step;
            ASSERT_TRUE(game.Touch("TutorialOkButton"));
        }
        ASSERT_TRUE(game.Shown("Map"));

        // Levels in order; a lost level is tried again after the defeat's way back.
        int level = 0;
        for (int attempt = 0; level < 4 && attempt < 12; ++attempt) {
            if (game.FightLevel(level)) {
                ++victories;
                EXPECT_EQ(game.fighter().Level(), victories);
                ASSERT_TRUE(game.Touch("RewardButton0"));
                ASSERT_TRUE(game.Shown("StatusView"));
                // One button per feature, the reward's included.
                const int features = static_cast<int>(game.fighter().GetFeatures().size());
                EXPECT_TRUE(game.Shown("FeatureButton(Clone)", features - 1));
                EXPECT_FALSE(game.Shown("FeatureButton(Clone)", features));
                atLastVictory = Take(game);
                ASSERT_TRUE(game.Touch("StatusCloseButton"));
                EXPECT_EQ(game.LevelState(level), "cleared");
                EXPECT_EQ(game.LevelState(level + 1), "playable");
                ++level;
            } else {
                ++defeats;
                ASSERT_TRUE(game.Touch("DefeatButton"));
                ASSERT_TRUE(game.Shown("Map"));
            }
        }
        ASSERT_GE(victories, 1);
    }

    Session again(flow::OpenSqlite(file), 778);
    EXPECT_TRUE(GameManager::i->openingShowed);
    ASSERT_TRUE(again.Touch("PlayButton"));
    EXPECT_TRUE(again.Shown("Map"));
    EXPECT_FALSE(again.Shown("Opening"));
    Snapshot restored = Take(again);
    EXPECT_EQ(restored.level, atLastVictory.level);
    EXPECT_EQ(restored.attackDamage, atLastVictory.attackDamage);
    EXPECT_EQ(restored.hpMaxBase, atLastVictory.hpMaxBase);
    EXPECT_EQ(restored.hpMax, atLastVictory.hpMax);
    EXPECT_EQ(restored.features, atLastVictory.features);
    EXPECT_EQ(restored.levelStates, atLastVictory.levelStates);
    // The hit points are those saved at the level-up, before the reward (a "Health" reward raises the
    // maximum only).
    EXPECT_EQ(restored.hp, atLastVictory.hp);
    EXPECT_EQ(again.save().GetInt(SavedProgress::kFighterHp, -1), restored.hp);
    for (int level = 0; level < Map::kLevelCount; ++level) {
        const bool locked = UI::i->map->levelButton[static_cast<std::size_t>(level)]->lockIcon->active_self();
        EXPECT_EQ(locked, restored.levelStates[static_cast<std::size_t>(level)] == "locked") << level;
    }
    RecordProperty("victories", victories);
    RecordProperty("defeats", defeats);
}

}  // namespace
