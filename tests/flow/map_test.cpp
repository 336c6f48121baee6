// The level map: its first build from the saved states, what a touch opens, and what a victory changes.
#include <gtest/gtest.h>

#include "game_session.h"
#include "progression/LevelButton.h"
#include "support/contrast.h"

namespace {

using flow::Session;
using flow::StrongSave;

// Needs a running session, since it goes through the interface root, and a level from 0 to
// Map::kLevelCount - 1, since the index is not checked. The button belongs to the map.
LevelButton& Button(int level) {
    return *UI::i->map->levelButton[static_cast<std::size_t>(level)];
}
// Reads what the map displays, not what is saved. LevelState reads the save, so a test can hold
// the two against each other.
bool Locked(int level) {
    return Button(level).lockIcon->active_self();
}
bool Leaf(int level) {
    return Button(level).leaf->active_self();
}

TEST(MapTest, TheTitleReadsOnPaperWhateverTheMapDrawsBehindIt) {
    auto store = std::make_unique<platform::MemorySettingsStore>();
    store->SetString(SavedProgress::kOpeningShowed, "True");
    Session game(std::move(store));
    game.PlayToMap();
    std::vector<platform::DrawItem> list;
    platform::BuildDrawList(game.fe().engine().scene(), game.fe().engine().camera(), list);
    const platform::Text* title = game.fe().FindActive("MapTitle")->GetComponent<platform::Text>();
    std::size_t at = list.size();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].text == title) at = i;
    ASSERT_LT(at, list.size());
    // Seven letters; the map's picture (a mountain, trees) must not be what lies under them.
    EXPECT_GE(testsupport::WorstContrastBehind(list, at, 7), testsupport::kReadableContrast);
}

TEST(MapTest, TheFirstBuildLaysOutTwentyOneLabelledButtonsAndOpensOnlyTheFirstLevel) {
    auto store = std::make_unique<platform::MemorySettingsStore>();
    store->SetString(SavedProgress::kOpeningShowed, "True");
    // The store is moved into the session on the next line; this pointer still reaches it for as
    // long as the game lives.
    auto* raw = store.get();
    Session game(std::move(store));
    game.PlayToMap();
    // The sample button is gone; the real ones stand in three rows of seven.
    EXPECT_FALSE(game.Shown("LevelButton"));
    for (int level = 0; level < Map::kLevelCount; ++level) {
        LevelButton& b = Button(level);
        EXPECT_EQ(b.GetIndex(), level);
        EXPECT_EQ(b.indexText->text, std::to_string(level));
        // Level 9 is in row 1, column 2, so its button stands at x = -351 + 240 = -111 and y = 148
        // - 120 = 28.
        const int r = level / 7, c = level % 7;
        EXPECT_EQ(b.node().local_position(), (platform::Vec3{-351.0f + 120 * c, 148.0f - 120 * r, 0}));
        // Comparing local positions works because the button and its lock are placed in the same
        // coordinates.
        EXPECT_EQ(b.lockIcon->local_position(), b.node().local_position());
        EXPECT_EQ(b.node().parent(), UI::i->map->levelButtons);
        // The lock lies on top of its button.
        EXPECT_GT(b.lockIcon->sibling_index(), b.node().sibling_index());
        EXPECT_EQ(Locked(level), level != 0) << level;
        EXPECT_FALSE(Leaf(level));
    }
    // Only the first level's state was written.
    int levelKeys = 0;
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    for (auto& [key, value] : raw->values())
        if (key.rfind("levelState[", 0) == 0) ++levelKeys;
    // The other twenty levels have no entry at all; a missing state reads as locked.
    EXPECT_EQ(levelKeys, 1);
    EXPECT_EQ(game.LevelState(0), "playable");
}

TEST(MapTest, StoredStatesShowAsTheyAreAndAnyOtherTextReadsAsLocked) {
    struct Case {
        const char* level0;  // stored text for level 0; nullptr: none
        const char* level3;
        bool locked0, leaf0, locked3, leaf3;
        const char* after0;  // level 0's stored text after the build
    };
    const Case cases[] = {
        {nullptr, nullptr, false, false, true, false, "playable"},
        {"playable", "cleared", false, false, false, true, "playable"},
        {"cleared", "playable", false, true, false, false, "cleared"},
        // A text that is none of the three words is read as "locked": the first level opens all the same.
        {"Cleared", "CLEARED", false, false, true, false, "playable"},
        {"plaxable",
         "clea\xf2"
         "ed",
         false, false, true, false, "playable"},
        {"locked", "locked", false, false, true, false, "playable"},
    };
    for (const Case& c : cases) {
        auto store = std::make_unique<platform::MemorySettingsStore>();
        store->SetString(SavedProgress::kOpeningShowed, "True");
        if (c.level0) store->SetString(SavedProgress::LevelStateKey(0), c.level0);
        if (c.level3) store->SetString(SavedProgress::LevelStateKey(3), c.level3);
        Session game(std::move(store));
        game.PlayToMap();
        SCOPED_TRACE(c.level0 ? c.level0 : "(none)");
        EXPECT_EQ(Locked(0), c.locked0);
        EXPECT_EQ(Leaf(0), c.leaf0);
        EXPECT_EQ(Locked(3), c.locked3);
        EXPECT_EQ(Leaf(3), c.leaf3);
        EXPECT_EQ(game.LevelState(0), c.after0);
    }
}

// A damaged state ("plaxable") is told on the terminal once and stops nothing: a victory on the level before
// it opens it again.
TEST(MapTest, AnUnknownStateIsToldOnceAndAVictoryBeforeItOpensItAgain) {
    auto store = StrongSave({0});
    store->SetString(SavedProgress::LevelStateKey(1), "plaxable");
    Session game(std::move(store));
    ::testing::internal::CaptureStderr();
    game.PlayToMap();
    ASSERT_TRUE(game.FightLevel(0));
    ASSERT_TRUE(game.Touch("RewardButton0"));
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string line =
        "gridfighter: saved levelState[1] = \"plaxable\" is not a level state; read as \"locked\"\n";
    EXPECT_NE(said.find(line), std::string::npos) << said;
    EXPECT_EQ(said.find(line), said.rfind(line)) << "told once";
    EXPECT_EQ(game.LevelState(1), SavedProgress::kPlayable);
    EXPECT_FALSE(Locked(1));
    ASSERT_TRUE(game.Touch("StatusCloseButton"));
    EXPECT_TRUE(game.FightLevel(1)) << "the campaign goes on";
}

TEST(MapTest, ALockedLevelTakesNoTouchAndAPlayableOneOpensItsCombat) {
    Session game(StrongSave());
    game.PlayToMap();
    // False means that the button itself did not take the touch. The map stays and no combat has
    // been set up.
    EXPECT_FALSE(game.Touch("LevelButton(Clone)", 1));
    EXPECT_TRUE(game.Shown("Map"));
    EXPECT_EQ(game.combat().GetState(), CombatManager::State::None);

    EXPECT_TRUE(game.Touch("LevelButton(Clone)", 0));
    EXPECT_FALSE(game.Shown("Map"));
    EXPECT_EQ(game.combat().currentLevelIndex, 0);
    EXPECT_EQ(game.combat().GetState(), CombatManager::State::Playing);
    EXPECT_FALSE(game.combat().partyCreature[1]->empty());
}

TEST(MapTest, AVictoryClearsTheLevelUnlocksTheNextAndOpensTheStatusView) {
    Session game(StrongSave());
    game.PlayToMap();
    ASSERT_TRUE(game.FightLevel(0));
    // The choice of a reward is what clears the level, opens the next one and puts away the
    // combat.
    ASSERT_TRUE(game.Touch("RewardButton0"));
    EXPECT_TRUE(game.Shown("Map"));
    EXPECT_TRUE(game.Shown("StatusView"));
    EXPECT_FALSE(game.Shown("VictoryPopup"));
    EXPECT_EQ(game.LevelState(0), "cleared");
    EXPECT_EQ(game.LevelState(1), "playable");
    EXPECT_TRUE(Leaf(0));
    EXPECT_FALSE(Locked(1));
    EXPECT_TRUE(game.combat().partyCreature[1]->empty());
}

TEST(MapTest, VictoriesOnTheLastLevelsUnlockShowTheStatusViewOrTheEndingOncePerRun) {
    auto store = StrongSave({5, 19, 20});
    // Level 6 is cleared in advance, so the victory on level 5 could wrongly set it back to
    // playable.
    store->SetString(SavedProgress::LevelStateKey(6), "cleared");
    Session game(std::move(store));
    game.PlayToMap();

    // Level 5 while level 6 is already cleared: level 6 stays cleared.
    ASSERT_TRUE(game.FightLevel(5));
    ASSERT_TRUE(game.Touch("RewardButton1"));
    EXPECT_EQ(game.LevelState(5), "cleared");
    EXPECT_EQ(game.LevelState(6), "cleared");
    EXPECT_TRUE(Leaf(6));
    EXPECT_TRUE(game.Touch("StatusCloseButton"));

    // Level 19 unlocks level 20 and opens the status view.
    game.save().SetString(SavedProgress::LevelStateKey(20), "locked");
    // Level 20 was saved as playable for the last part and has just been set back to locked, so
    // that this victory has something to unlock.
    ASSERT_TRUE(game.FightLevel(19));
    ASSERT_TRUE(game.Touch("RewardButton2"));
    EXPECT_EQ(game.LevelState(20), "playable");
    EXPECT_TRUE(game.Shown("StatusView"));
    EXPECT_TRUE(game.Touch("StatusCloseButton"));

    // The last level holds one monster, row 14; its first victory shows the ending instead of the map.
    EXPECT_TRUE(game.Touch("LevelButton(Clone)", 20));
    EXPECT_EQ(game.combat().partyCreature[1]->size(), 1u);
    // The level is opened and played out by hand instead of through FightLevel, because its
    // monsters have to be counted in between.
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("VictoryPopup"); }));
    ASSERT_TRUE(game.Touch("RewardButton0"));
    EXPECT_TRUE(game.Shown("Ending"));
    EXPECT_FALSE(game.Shown("Map"));
    EXPECT_FALSE(game.Shown("StatusView"));
    EXPECT_EQ(game.LevelState(20), "cleared");
    // This flag is set from here on, and the second victory below runs under it.
    EXPECT_TRUE(GameManager::i->endingShowed);

    // A second victory there in the same run leaves the map showing and opens nothing.
    UI::i->ending->SetActive(false);
    // The screens are switched by hand to get from the ending back to the map within the same run.
    UI::i->map->node().SetActive(true);
    game.fe().Step();
    ASSERT_TRUE(game.FightLevel(20));
    ASSERT_TRUE(game.Touch("RewardButton0"));
    EXPECT_TRUE(game.Shown("Map"));
    EXPECT_FALSE(game.Shown("Ending"));
    EXPECT_FALSE(game.Shown("StatusView"));
}

TEST(MapTest, TheEndingShowsAgainAfterARelaunch) {
    flow::TempDir dir;
    // The progress has to outlive a session, so it goes into a file. The folder is declared
    // outside the loop and is removed only after both sessions have ended.
    const auto file = dir.path / "progress.db";
    for (int run = 0; run < 2; ++run) {
        auto store = flow::OpenSqlite(file);
        // Only the first run fills the save; the second starts from what the first left behind,
        // with level 20 already cleared.
        if (run == 0) {
            store->SetString(SavedProgress::kOpeningShowed, "True");
            store->SetString(SavedProgress::LevelStateKey(20), "playable");
            auto strong = StrongSave();
            // Copies just the numbers of the strong save, the Fighter's level, attack and hit
            // points. The two texts needed are written above.
            for (auto& [key, value] : strong->values())
                if (auto* n = std::get_if<std::int32_t>(&value)) store->SetInt(key, *n);
        }
        Session game(std::move(store));
        game.PlayToMap();
        ASSERT_TRUE(game.FightLevel(20)) << "run " << run;
        ASSERT_TRUE(game.Touch("RewardButton0"));
        // Seeing the ending again in run 1 shows that its flag lasts for one run and is not taken
        // from the save.
        EXPECT_TRUE(game.Shown("Ending")) << "run " << run;
    }
}

}  // namespace
