// Whole combats played headless from the arrangement to the shown result, at several frame times.
#include "combat/CombatInvariants.h"
#include "combat_fixture.h"

namespace combat_test {
namespace {

// Plays frames until the result is shown, checking the combat's invariants after every frame.
bool PlayToTheEnd(Game& game, float maxSeconds) {
    // A broken invariant ends the run just as the shown result does, so the test stops at the
    // first bad frame instead of repeating the same failures until the time limit. The failure is
    // already recorded by then.
    return game.RunUntil(
        [&] {
            auto problems = combat::CheckInvariants(game.manager());
            for (auto& p : problems) ADD_FAILURE() << p;
            return !problems.empty() || game.manager().GetState() == CombatManager::State::None;
        },
        maxSeconds);
}

// The parameter is the frame time in seconds; each test copies it into the options before the game
// is built.
class WholeCombat : public ::testing::TestWithParam<float> {};

TEST_P(WholeCombat, StrongFighterWinsAndLevelsUp) {
    Options options;
    options.frameTime = GetParam();
    Game game(options);
    game.fighter().InitHp(500);
    game.manager().currentLevelIndex = 1;
    game.manager().ArrangeCreature();
    game.Open();
    ASSERT_TRUE(PlayToTheEnd(game, 600.0f));
    EXPECT_EQ(game.manager().GetResult(), CombatManager::Result::Victory);
    EXPECT_EQ(game.fighter().Level(), 1);
    // The fallback of 0 makes this check fail if the new level was never stored.
    EXPECT_EQ(game.settings->GetInt("fighterLevel", 0), 1);
    EXPECT_TRUE(game.manager().partyCreature[1]->empty());
}

TEST_P(WholeCombat, WeakFighterLosesAndMonstersStay) {
    Options options;
    options.frameTime = GetParam();
    Game game(options);
    game.fighter().InitHp(1);
    game.manager().currentLevelIndex = 1;
    game.manager().ArrangeCreature();
    // Counted after the arrangement and before the first frame, so a monster lost at any time in
    // the combat would show at the end.
    std::size_t monsters = game.manager().partyCreature[1]->size();
    game.Open();
    ASSERT_TRUE(PlayToTheEnd(game, 600.0f));
    EXPECT_EQ(game.manager().GetResult(), CombatManager::Result::Defeat);
    EXPECT_EQ(game.fighter().GetState(), Creature::State::Dead);
    EXPECT_TRUE(UI::i->combat->defeatPopup->active_self());
    EXPECT_EQ(game.manager().partyCreature[1]->size(), monsters)
        << "a defeat keeps the monsters on the field";
    EXPECT_EQ(game.fighter().Level(), 0);
}

// The range is wide: one frame of 2.5 seconds covers as much time as 600 frames of 1/240 second.
INSTANTIATE_TEST_SUITE_P(FrameTimes, WholeCombat,
                         ::testing::Values(1.0f / 240.0f, 1.0f / 60.0f, 0.1f, 0.5f, 2.5f));

}  // namespace
}  // namespace combat_test
