// The victory popup's rewards: what is offered, how an offer reads, and what choosing or confirming does.
#include <gtest/gtest.h>

#include <set>

#include "game_session.h"
#include "progression/RewardButton.h"

namespace {

using flow::Session;
using flow::StrongSave;

// Checks the offers at three points: the text a button builds for a feature row, the set of rows
// that may be offered, and what a touch changes in the fighter and the save. Saved feature levels
// steer it all, since they decide both the values shown and which rows are candidates. The popup
// is reached through the global UI::i, so a Session must exist before it is asked for.
VictoryPopup& Popup() {
    return *UI::i->combat->victoryPopup;
}

TEST(RewardTextTest, AnOfferReadsNameDescriptionAndTheValueItGives) {
    // Declared before the session, so it is in place when the session starts and, as locals go in
    // reverse order, outlives it.
    flow::FixtureFeatureTable table;
    auto store = std::make_unique<platform::MemorySettingsStore>();
    store->SetInt(SavedProgress::FeatureLevelKey(flow::RowOf("Health")), 3);
    Session game(std::move(store));
    struct Case {
        const char* typeName;
        const char* text;
    };
    const Case cases[] = {
        // Owned at level 0: from the level-0 value to the level-1 value.
        {"Attack", "[공격]\n가까운 적에게 피해를 줍니다.\n\n피해 비율: 100->110"},
        // Owned at level 3: its level-3 and level-4 values.
        {"Health", "[체력]\n최대 체력이 늘어납니다.\n\n체력: 40->50"},
        // Not owned: the value of a newly gained feature.
        {"Haste", "[가속]\n턴 시작에 기력이 빨리 찹니다.\n\n확률(%): 20"},
        // A "Property" cell that reads as a number is shown as its text.
        {"Poison", "[독]\n공격에 독을 묻힙니다.\n\n2: 3"},
    };
    // One button serves all the cases in turn, so SetIndex has to replace the text and picture
    // completely each time.
    RewardButton& button = *Popup().rewardButton[0];
    for (const Case& c : cases) {
        button.SetIndex(flow::RowOf(c.typeName));
        EXPECT_EQ(button.des->text, c.text);
        EXPECT_EQ(button.icon->picture, std::string("Image/FeatureIcon/") + c.typeName);
    }
}

TEST(RewardOfferTest, AFirstVictoryOffersThreeDifferentFeaturesOfTheWholeTable) {
    auto store = std::make_unique<platform::MemorySettingsStore>();
    store->SetString(SavedProgress::kOpeningShowed, "True");
    Session game(std::move(store));
    game.PlayToMap();
    // Every row is a candidate, "Attack" included.
    EXPECT_EQ(VictoryPopup::Candidates().size(), Feature::data.size());
    ASSERT_TRUE(game.FightLevel(0));
    std::set<int> offered;
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(game.Shown("RewardButton" + std::to_string(k)));
        // A set drops repeats, so a row offered twice would leave fewer than three entries.
        offered.insert(Popup().rewardButton[static_cast<std::size_t>(k)]->GetIndex());
    }
    EXPECT_EQ(offered.size(), 3u);
    EXPECT_FALSE(game.Shown("VictoryOkButton"));
    EXPECT_EQ(Popup().titleText->text, "승리! 보상을 하나 고르세요");
}

TEST(RewardOfferTest, ChoosingARewardGivesAndSavesTheFeatureAndClosesTheCombat) {
    Session game(StrongSave());
    game.PlayToMap();
    ASSERT_TRUE(game.FightLevel(0));
    // Row, name and level are read before the touch, because choosing closes the popup and raises
    // the level.
    const int row = Popup().rewardButton[1]->GetIndex();
    const std::string name = Feature::data[static_cast<std::size_t>(row)].at("TypeName").AsText();
    const int before = game.FeatureLevel(name);
    ASSERT_TRUE(game.Touch("RewardButton1"));
    EXPECT_EQ(game.FeatureLevel(name), before + 1);
    // The gain must be in the save as well as in the fighter. The fallback -1 can never equal
    // before + 1 for a level of 0 or more, so a missing key fails.
    EXPECT_EQ(game.save().GetInt(SavedProgress::FeatureLevelKey(row), -1), before + 1);
    EXPECT_FALSE(game.Shown("VictoryPopup"));
    EXPECT_EQ(UI::i->combat->playTimeText->text, "");
}

TEST(RewardOfferTest, FeaturesAtLevelFourAreNeverOfferedAndLevelThreeStillIs) {
    // The row count is needed for the cases below, before any session exists.
    flow::LoadFeatureTable();
    const std::size_t rows = Feature::data.size();
    struct Case {
        std::vector<std::string> below;  // rows left out of the save
        int levelOfOthers;               // the saved level of every other row
        std::size_t candidates;
    };
    const Case cases[] = {
        {{"Health", "Haste", "Slow"}, 4, 3},  // exactly three: all three are offered
        {{"Health", "Haste"}, 4, 2},          // two: nothing is offered
        {{}, 4, 0},
        {{"Attack", "Health"}, 3, rows},  // level 3 can still go up
    };
    for (const Case& c : cases) {
        auto store = StrongSave();
        flow::SaveAllFeaturesAt(*store, c.levelOfOthers, c.below);
        Session game(std::move(store));
        game.PlayToMap();
        EXPECT_EQ(VictoryPopup::Candidates().size(), c.candidates);
        ASSERT_TRUE(game.FightLevel(0));
        // Below three candidates nothing is offered at all: with two left, the player gets the
        // plain title and the OK button, not two rewards.
        if (c.candidates < 3) {
            EXPECT_EQ(Popup().titleText->text, "승리!");
            for (int k = 0; k < 3; ++k) EXPECT_FALSE(game.Shown("RewardButton" + std::to_string(k)));
            EXPECT_TRUE(game.Shown("VictoryOkButton"));
            continue;
        }
        std::set<std::string> shown;
        for (auto* button : Popup().rewardButton) {
            EXPECT_TRUE(button->node().active_self());
            shown.insert(Feature::data[static_cast<std::size_t>(button->GetIndex())].at("TypeName").AsText());
        }
        EXPECT_EQ(shown.size(), 3u);
        if (c.candidates == 3) {
            // With exactly three candidates there is no choice to make, so the offer must be the
            // very rows left out of the save.
            EXPECT_EQ(shown, (std::set<std::string>(c.below.begin(), c.below.end())));
        }
        EXPECT_FALSE(game.Shown("VictoryOkButton"));
    }
}

TEST(RewardOfferTest, WithNothingToOfferOkClosesTheCombatWithoutAGainAndThePopupStaysEmpty) {
    auto store = StrongSave({1});
    flow::SaveAllFeaturesAt(*store, 4, {});
    Session game(std::move(store));
    game.PlayToMap();
    ASSERT_TRUE(game.FightLevel(0));
    auto& saved = dynamic_cast<platform::MemorySettingsStore&>(game.save());
    auto before = saved.values();
    ASSERT_TRUE(game.Touch("VictoryOkButton"));
    EXPECT_FALSE(game.Shown("VictoryPopup"));
    EXPECT_TRUE(game.Shown("Map"));
    EXPECT_EQ(game.LevelState(0), "cleared");
    // Only the level states changed (and with them the digest of the progress).
    for (auto& [key, value] : saved.values()) {
        if (key.rfind("levelState[", 0) == 0 || key == SavedProgress::kProgressDigest) continue;
        EXPECT_TRUE(before.contains(key) && before.at(key) == value) << key;
    }
    ASSERT_TRUE(game.Touch("StatusCloseButton"));
    ASSERT_TRUE(game.FightLevel(1));
    EXPECT_EQ(Popup().titleText->text, "승리!");
    EXPECT_TRUE(game.Shown("VictoryOkButton"));
}

}  // namespace
