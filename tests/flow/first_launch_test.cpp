// The first launch as a player meets it: the title, the opening, the five tutorial steps and the map.
#include <gtest/gtest.h>

#include "game_session.h"
#include "grid/PathManager.h"
#include "grid/Square.h"
#include "presentation/ControlModeButton.h"
#include "presentation/CreatureUI.h"
#include "tutorial/TutorialUI.h"

namespace {

using flow::Session;
using State = TutorialManager::State;

TEST(FlowOfScreensTest, TheSceneStartsOnTheTitleWithEverythingElseHidden) {
    // With no store given, the session begins on an empty save and has already run its first
    // frame.
    Session game;
    EXPECT_TRUE(game.Shown("Title"));
    EXPECT_TRUE(game.Shown("PlayButton"));
    for (const char* hidden : {"Map", "Opening", "Ending", "StatusView", "VictoryPopup", "DefeatPopup",
                               "TutorialPanel", "TargetText"})
        EXPECT_FALSE(game.Shown(hidden)) << hidden;
    // The managers and the screens the game reaches through the interface root are all there.
    ASSERT_NE(UI::i, nullptr);
    EXPECT_NE(UI::i->map, nullptr);
    EXPECT_NE(UI::i->statusView, nullptr);
    EXPECT_NE(UI::i->partyView, nullptr);
    EXPECT_NE(UI::i->combat->victoryPopup, nullptr);
    EXPECT_NE(UI::i->combat->controlModeButton, nullptr);
    // Automatic is the starting mode, and the label says so before any combat has begun.
    EXPECT_EQ(UI::i->combat->controlModeButton->modeText->text, "자동 전투중");
}

TEST(FlowOfScreensTest, TheFightersCharacterButtonSurvivesThePartyViewsClearing) {
    Session game;
    game.fe().Step(2);
    // The sample is gone, the Fighter's own button stays.
    EXPECT_FALSE(game.Shown("CharacterButton"));
    EXPECT_TRUE(game.Shown("CharacterButton(Clone)"));
    // Index 1 asks for a second clone, so this and the line above together mean exactly one
    // button.
    EXPECT_FALSE(game.Shown("CharacterButton(Clone)", 1));
    EXPECT_FALSE(game.Shown("StatusButton"));
    EXPECT_FALSE(game.Shown("InOutButton"));
    EXPECT_FALSE(game.Shown("PartyMark"));
}

TEST(FlowOfScreensTest, TheFirstPlayShowsTheOpeningAndStoresThatItWasSeen) {
    Session game;
    // The key must be missing beforehand, or the check at the end would prove nothing.
    EXPECT_FALSE(game.save().HasKey(SavedProgress::kOpeningShowed));
    EXPECT_TRUE(game.Touch("PlayButton"));
    EXPECT_FALSE(game.Shown("Title"));
    EXPECT_TRUE(game.Shown("Opening"));
    EXPECT_FALSE(game.Shown("Map"));
    EXPECT_TRUE(GameManager::i->openingShowed);
    // The mark is saved as soon as the opening appears, not at its OK button, so a player who
    // leaves during the opening counts as having seen it.
    EXPECT_EQ(game.save().GetString(SavedProgress::kOpeningShowed, ""), "True");
}

TEST(FlowOfScreensTest, ALaterPlayGoesStraightToTheMap) {
    auto store = std::make_unique<platform::MemorySettingsStore>();
    // This one stored text is all that separates a later play from the first.
    store->SetString(SavedProgress::kOpeningShowed, "True");
    Session game(std::move(store));
    EXPECT_TRUE(game.Touch("PlayButton"));
    EXPECT_TRUE(game.Shown("Map"));
    EXPECT_FALSE(game.Shown("Opening"));
}

// The tutorial from the opening's OK, step by step, with the delays of its OK button.
class TutorialTest : public ::testing::Test {
  protected:
    // Takes each test to the first tutorial step, State::Creature. If a touch fails here, the test
    // body does not run.
    void SetUp() override {
        ASSERT_TRUE(game.Touch("PlayButton"));
        ASSERT_TRUE(game.Touch("OpeningOkButton"));
    }
    TutorialManager& tutorial() { return *TutorialManager::i; }
    // The first monster, or null once the party is empty. The pointer does not follow the
    // monster's death; a test that outlives it must hold a platform::Ref.
    Creature* monster() {
        auto& list = *game.combat().partyCreature[1];
        return list.empty() ? nullptr : list.front().get();
    }
    // Runs until the OK button shows; the seconds that took.
    float WaitForOk() {
        // Measures game time from this call, not from the start of the step. If the button does
        // not appear within 30 seconds the expectation fails, but the elapsed time is still
        // returned.
        double start = game.fe().engine().clock().time_since_load();
        EXPECT_TRUE(game.RunUntil([&] { return game.Shown("TutorialOkButton"); }, 30));
        return static_cast<float>(game.fe().engine().clock().time_since_load() - start);
    }
    // A failed assertion leaves only this helper, not the calling test, so the tests check the
    // tutorial's state after their calls.
    void NextStep() {
        WaitForOk();
        ASSERT_TRUE(game.Touch("TutorialOkButton"));
    }

    // A member, so each test plays its own freshly launched game, built before SetUp touches
    // anything.
    Session game;
};

TEST_F(TutorialTest, TheOpeningsOkStagesTheFighterAndOneMonster) {
    EXPECT_FALSE(game.Shown("Opening"));
    EXPECT_TRUE(game.Shown("TutorialPanel"));
    EXPECT_EQ(tutorial().GetState(), State::Creature);
    EXPECT_EQ(tutorial().ui->tutorialText->text, "여기, 당신과 몬스터가 있습니다");
    EXPECT_EQ(game.combat().GetState(), CombatManager::State::Playing);
    ASSERT_EQ(game.combat().partyCreature[1]->size(), 1u);
    Creature* m = monster();
    // The two stand two squares apart, farther than the distance of 1 the attack step asks for, so
    // the Fighter has to move later on.
    EXPECT_EQ(m->GetSquare(), PathManager::i->square[3][1]);
    EXPECT_EQ(game.fighter().GetSquare(), PathManager::i->square[1][1]);
    EXPECT_EQ(m->GetHpMax(), 30);
    EXPECT_EQ(m->GetHp(), 30);
    // With both stamina speeds at 0 no gauge fills, so neither side takes a turn while the player
    // reads.
    EXPECT_EQ(m->GetStaminaSpeed(), 0);
    EXPECT_EQ(game.fighter().GetStaminaSpeed(), 0);
    EXPECT_EQ(game.fighter().AttackSpeed(), 0);
    EXPECT_FALSE(CreatureUI::Of(game.fighter())->hpBar->node().active_self());
    EXPECT_FALSE(CreatureUI::Of(*m)->hpBar->node().active_self());
    // The staging hides the squares, the reservation marks and the control-mode switch.
    EXPECT_FALSE(GameManager::i->ClosedSquareShowing());
    EXPECT_FALSE(PathManager::i->square[0][0]->node().active_self());
    EXPECT_FALSE(game.Shown("ControlModeButton"));
}

TEST_F(TutorialTest, EachStepsOkButtonWaitsForItsDelay) {
    struct Step {
        State state;
        const char* sentence;
        float delay;
    };
    const Step steps[] = {
        {State::Creature, "여기, 당신과 몬스터가 있습니다", 2},
        {State::HP, "아래의 막대는 HP(생명) 입니다", 2},
        {State::Stamina, "얇은 막대는 당신의 기력입니다", 6},
        {State::Attack, "기력을 모두 채우면 공격을 시작합니다", 4},
        {State::Damage, "공격을 완료하면 피해를 입힙니다", 15},
    };
    // Each pass ends with the touch that starts the next step, so the steps must be listed in the
    // order they are played.
    for (const Step& step : steps) {
        EXPECT_EQ(tutorial().GetState(), step.state);
        EXPECT_EQ(tutorial().ui->tutorialText->text, step.sentence);
        EXPECT_EQ(tutorial().OkButtonTime(step.state), static_cast<int>(step.delay));
        // Not touchable a little before the delay is over; shown right after it.
        game.fe().RunFor(step.delay - 0.1f);
        EXPECT_FALSE(game.Shown("TutorialOkButton")) << step.sentence;
        // A refused touch still runs one frame of 1/60 s. For a delay of 2 that makes about 1.92
        // s, still short of the button's time.
        EXPECT_FALSE(game.Touch("TutorialOkButton"));
        EXPECT_EQ(tutorial().GetState(), step.state);
        // About a tenth of a second is left at this point; 0.3 allows for the rounding to whole
        // frames.
        EXPECT_LT(WaitForOk(), 0.3f) << step.sentence;
        ASSERT_TRUE(game.Touch("TutorialOkButton"));
    }
    // The fifth OK leads to no further sentence: the state becomes Complete and the text is
    // emptied.
    EXPECT_EQ(tutorial().GetState(), State::Complete);
    EXPECT_EQ(tutorial().ui->tutorialText->text, "");
}

TEST_F(TutorialTest, TheHpStepShowsBothHitPointBars) {
    NextStep();
    EXPECT_EQ(tutorial().GetState(), State::HP);
    EXPECT_TRUE(CreatureUI::Of(game.fighter())->hpBar->node().active_self());
    EXPECT_TRUE(CreatureUI::Of(*monster())->hpBar->node().active_self());
}

TEST_F(TutorialTest, InTheStaminaStepTheFighterNeverAttacks) {
    NextStep();
    NextStep();
    ASSERT_EQ(tutorial().GetState(), State::Stamina);
    EXPECT_EQ(game.fighter().GetStaminaSpeed(), 50);
    // Far longer than the step needs: full gauges start turns that draw no target.
    float highest = 0;
    // 60 * 20 frames are 20 seconds. The state is checked after each frame, because a short attack
    // or move would be missed by a single look at the end.
    for (int k = 0; k < 60 * 20; ++k) {
        game.fe().Step();
        highest = std::max(highest, game.fighter().GetStamina());
        ASSERT_NE(game.fighter().GetState(), Creature::State::Attacking);
        ASSERT_NE(game.fighter().GetState(), Creature::State::Moving);
    }
    // Shows that the gauge really did fill, so the missing attacks are not due to missing stamina.
    // The peak is kept because the gauge may be low again when the loop ends.
    EXPECT_GT(highest, 90.0f);
    EXPECT_EQ(monster()->GetHp(), 30);
    EXPECT_EQ(game.fighter().GetSquare(), PathManager::i->square[1][1]);
}

TEST_F(TutorialTest, TheAttackStepWaitsNextToTheMonsterWithAnEmptyAttackGauge) {
    // Three OKs pass the Creature, HP and Stamina steps.
    for (int k = 0; k < 3; ++k) NextStep();
    ASSERT_EQ(tutorial().GetState(), State::Attack);
    ASSERT_TRUE(game.RunUntil([&] { return game.fighter().GetState() == Creature::State::Attacking; }, 20));
    // Ten seconds in the attacking state without the attack time leaving exactly 0: the Fighter is
    // ready, but no blow can land in this step.
    game.fe().RunFor(10);
    EXPECT_EQ(game.fighter().GetState(), Creature::State::Attacking);
    EXPECT_EQ(game.fighter().GetAttackTime(), 0.0f);
    EXPECT_TRUE(CreatureUI::Of(game.fighter())->attackIcon->node().active_self());
    Square* at = game.fighter().GetSquare();
    Square* target = monster()->GetSquare();
    // The larger of the two coordinate differences is the distance, so a diagonal neighbour counts
    // as next to the monster. At the staging this value was 2.
    EXPECT_LE(std::max(std::abs(at->x - target->x), std::abs(at->y - target->y)), 1);
    EXPECT_EQ(monster()->GetHp(), 30);
}

TEST_F(TutorialTest, TheDamageStepHurtsTheMonsterAndItsDeathEndsNoCombat) {
    for (int k = 0; k < 4; ++k) NextStep();
    ASSERT_EQ(tutorial().GetState(), State::Damage);
    EXPECT_EQ(game.fighter().AttackSpeed(), 2);
    EXPECT_FALSE(game.Shown("TutorialOkButton"));
    // The monster dies during this test, so it is held by a reference that turns empty then, not
    // by the bare pointer.
    platform::Ref<Creature> staged = monster();
    ASSERT_TRUE(game.RunUntil([&] { return !staged || staged->GetHp() < 30; }, 10));
    // Thirty hit points against ten and more a blow: the monster falls within the step.
    ASSERT_TRUE(game.RunUntil([&] { return !staged; }, 14));
    // The only monster is gone, which in a level would bring a victory; in the tutorial there is
    // no result and the combat keeps playing.
    EXPECT_EQ(game.combat().GetResult(), CombatManager::Result::None);
    EXPECT_EQ(game.combat().GetState(), CombatManager::State::Playing);
    EXPECT_FALSE(game.Shown("VictoryPopup"));
}

TEST_F(TutorialTest, CompletingItGivesBackSpeedsSquaresMarksAndShowsTheMap) {
    for (int k = 0; k < 5; ++k) NextStep();
    game.fe().Step();
    EXPECT_EQ(tutorial().GetState(), State::Complete);
    EXPECT_TRUE(game.Shown("Map"));
    EXPECT_FALSE(game.Shown("TutorialPanel"));
    EXPECT_TRUE(game.Shown("ControlModeButton"));
    EXPECT_TRUE(GameManager::i->ClosedSquareShowing());
    EXPECT_TRUE(PathManager::i->square[0][0]->node().active_self());
    // The usual values replace those of the steps: 45 instead of the tutorial's 50 for stamina,
    // and 1 instead of 2 for attacking.
    EXPECT_EQ(game.fighter().GetStaminaSpeed(), 45);
    EXPECT_EQ(game.fighter().AttackSpeed(), 1);
    // The tutorial's combat is left open under the map.
    EXPECT_EQ(game.combat().GetState(), CombatManager::State::Playing);
    // And the first level is open.
    EXPECT_EQ(game.LevelState(0), "playable");
}

}  // namespace
