// The edges of the combat rules: strict bounds of the gauges and the poison tick, the end of a turn whose
// target died or went, the walking speed, the square a creature leaves, the shuffle of the arranged group
// and the level-up gains.
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "combat_fixture.h"

namespace combat_test {
namespace {

TEST(GaugeBounds, AFullStaminaGaugeStartsTheTurnOnlyWhenStrictlyOverItsLength) {
    // Quarter-second frames at a speed of 100 fill exactly 25 a frame: the fourth frame reaches 100 exactly.
    Options options;
    // A quarter is exact in binary, so the sums carry no rounding error and the gauge can land on
    // its bound exactly.
    options.frameTime = 0.25f;
    Game game(options);
    game.AddMonster(3, 4, 1).SetStaminaSpeed(0);
    // 100 a second times 0.25 s is 25 a frame: 25, 50, 75, 100. The fifth frame makes 125, the
    // first value over the length.
    game.fighter().SetStaminaSpeed(100);
    game.Open();
    ActionLog log;
    game.Step(4);
    EXPECT_FLOAT_EQ(game.fighter().GetStamina(), Creature::staminaMax);
    EXPECT_TRUE(log.turns.empty()) << "a gauge at exactly its length has not started a turn";
    game.Step();
    EXPECT_EQ(log.turns, (std::vector<const Creature*>{&game.fighter()}));
}

TEST(GaugeBounds, APoisonTicksOnlyWhenStrictlyMoreThanASecondHasPassed) {
    Options options;
    options.frameTime = 0.25f;
    Game game(options);
    game.fighter().SetStaminaSpeed(0);
    Creature& m = game.AddMonster(3, 4, 1);  // 30 hit points
    m.SetStaminaSpeed(0);
    game.Open();
    // The spell is made and added by hand, without an action, because an action would stop time
    // and blur the count of frames.
    auto* poison = dynamic_cast<SpellPoison*>(game.manager().CreateSpell("Poison"));
    ASSERT_NE(poison, nullptr);
    // A total of 10 comes out as 2 at the tick, hence 30 to 28.
    poison->TotalDamage(10);
    m.AddSpell(poison);
    // Four frames add up to exactly 1.0 s, which is not yet more than a second; the fifth makes
    // 1.25 s and the poison ticks.
    game.Step(4);
    EXPECT_EQ(m.GetHp(), 30) << "exactly one second of poison has not ticked yet";
    game.Step();
    EXPECT_EQ(m.GetHp(), 28);
}

// Tests of how a turn ends. Every stamina speed is 0, so a turn begins only when a test calls
// StartFighterTurn and no monster acts in between.
class TurnEnds : public ::testing::Test {
  protected:
    TurnEnds() { game.fighter().SetStaminaSpeed(0); }
    Fighter& fighter() { return game.fighter(); }
    Creature& Frozen(int row, int x, int y) {
        Creature& m = game.AddMonster(row, x, y);
        m.SetStaminaSpeed(0);
        return m;
    }
    // The frame adds nothing at speed 0, so the fill itself has to put the gauge over its length.
    // One frame later the Fighter is attacking or walking, depending on the distance to its
    // target.
    void StartFighterTurn() {
        fighter().FillStamina();
        game.Step();
    }
    Game game;
};

TEST_F(TurnEnds, NoExtraAttackAgainstADeadTarget) {
    // The square beside the monster's, so that the turn goes straight to the attack without a
    // walk.
    fighter().SetPosition(game.At(3, 1));
    fighter().GainFeature("ExtraAttack");  // level 0: a chance of 100
    Creature& slime = Frozen(2, 4, 1);     // 10 hit points: one hit kills it
    game.Open();
    ActionLog log;
    StartFighterTurn();
    ASSERT_EQ(fighter().GetState(), Creature::State::Attacking);
    // The death comes in the middle of the attack's action. PlayQueue then lets that action
    // finish, and only after it is the turn over.
    ASSERT_TRUE(game.RunUntil([&] { return slime.GetState() == Creature::State::Dead; }, 5.0f));
    game.PlayQueue();
    EXPECT_EQ(fighter().GetState(), Creature::State::Standing) << "the kill ends the turn";
    EXPECT_EQ(fighter().GetAttackTime(), 0.0f);
    // Leaves time for a second attack to turn up in the log if the kill had not ended the turn.
    game.RunFor(1.0f);
    EXPECT_EQ(std::count(log.started.begin(), log.started.end(), "Attack"), 1);
}

TEST_F(TurnEnds, AFullAttackGaugeWhoseTargetIsGoneEndsTheTurn) {
    fighter().SetPosition(game.At(3, 1));
    Creature& m = Frozen(3, 4, 1);
    game.Open();
    ActionLog log;
    StartFighterTurn();
    ASSERT_EQ(fighter().GetState(), Creature::State::Attacking);
    // Removal, not death: after the next frame the Fighter's reference to its target is empty,
    // while its attack gauge is still filling.
    m.Destroy();
    game.Step();
    ASSERT_FALSE(fighter().GetAttackTarget());
    // The extra tenth takes the gauge past its length, the moment at which the missing target is
    // noticed. The turn is then spent, with stamina back at 0, and nothing is queued.
    game.RunFor(fighter().GetAttackTimeMax() + 0.1f);
    EXPECT_EQ(fighter().GetState(), Creature::State::Standing);
    EXPECT_EQ(fighter().GetStamina(), 0.0f);
    EXPECT_TRUE(game.manager().logic.empty());
    EXPECT_TRUE(log.started.empty()) << "no attack on nobody";
}

TEST_F(TurnEnds, SetSquareLeavesTheOldSquareEmpty) {
    // Kept before the move, because GetSquare answers with the new square afterwards.
    Square* from = fighter().GetSquare();
    ASSERT_EQ(from->creature.get(), &fighter());
    // Fighter and square point at each other. SetSquare has to change three links: the old
    // square's creature, the new square's creature and the Fighter's own square.
    fighter().SetSquare(game.At(2, 2));
    EXPECT_FALSE(from->creature);
    EXPECT_EQ(game.At(2, 2)->creature.get(), &fighter());
    EXPECT_EQ(fighter().GetSquare(), game.At(2, 2));
}

TEST_F(TurnEnds, ASquareTakesTheTimeThatOnePointSevenUnitsASecondGive) {
    Frozen(3, 4, 1);
    game.Open();
    Square* from = fighter().GetSquare();
    StartFighterTurn();
    ASSERT_EQ(fighter().GetState(), Creature::State::Moving);
    Square* next = fighter().GetNextSquare();
    // Neighbouring squares are 2 units apart, so a walk takes 2 / 1.7, about 1.18 s. Arrival is
    // only seen at the end of a frame, which the tolerance of one frame allows for.
    float distance = platform::Vec3::Distance(from->node().world_position(), next->node().world_position());
    double started = game.Now();
    ASSERT_TRUE(game.RunUntil([&] { return fighter().GetSquare() == next; }, 5.0f));
    double dt = game.frontend->frame_time();
    EXPECT_NEAR(game.Now() - started, distance / 1.7, dt + 1e-4);
}

TEST(Arrangement, TheChosenGroupIsShuffledOverThePlaces) {
    // The search gives groups in falling row order; the shuffle puts them on the places in any order.
    Game game;
    CombatManager& manager = game.manager();
    manager.currentLevelIndex = 8;
    bool someRise = false;
    // A shuffle may by chance leave the falling order as it was, so one arrangement proves
    // nothing. The loop stops at the first that differs.
    for (int arrangement = 0; arrangement < 20 && !someRise; ++arrangement) {
        std::vector<std::int32_t> rows;
        auto listening = manager.events().Listen([&](const combat::CombatEvent& e) {
            if (e.kind == combat::CombatEvent::Kind::Arrange) rows.push_back(e.monsterIndex);
        });
        manager.ArrangeCreature();
        // Stops the listening before the combat is closed, so rows holds this arrangement's events
        // alone.
        listening.reset();
        ASSERT_FALSE(rows.empty());
        // Equal neighbours still count as falling: 5, 5, 2 is sorted, while 5, 2, 5 has a rise and
        // shows the shuffle at work.
        someRise = !std::is_sorted(rows.begin(), rows.end(), std::greater<>());
        manager.CloseCombat();
        game.Step();
    }
    EXPECT_TRUE(someRise) << "twenty arrangements all kept the search's order";
}

TEST(LevelUp, GainsOneOrTwoHitPointsAndNoneOrOneDamage) {
    Game game;
    Fighter& f = game.fighter();
    std::set<std::int32_t> hpGains;
    std::set<std::int32_t> damageGains;
    // The sets keep each gain that occurs. Comparing them whole demands that both values of each
    // pair turn up within forty level-ups and that no other value ever does.
    for (int k = 0; k < 40; ++k) {
        std::int32_t hp = f.HpMaxBase();
        std::int32_t damage = f.AttackDamage();
        f.LevelUp();
        // The base value is compared, read anew before each level-up, so every entry is the gain
        // of a single level.
        hpGains.insert(f.HpMaxBase() - hp);
        damageGains.insert(f.AttackDamage() - damage);
    }
    EXPECT_EQ(hpGains, (std::set<std::int32_t>{1, 2}));
    EXPECT_EQ(damageGains, (std::set<std::int32_t>{0, 1}));
}

}  // namespace
}  // namespace combat_test
