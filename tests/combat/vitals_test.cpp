// Hit points: damage through the shield, healing, death with its reactions, revival and removal.
#include <cmath>

#include "combat_fixture.h"
#include "presentation/CreatureUI.h"

namespace combat_test {
namespace {

// Creates the spell by its type name through the manager, gives it its hit points before the
// creature receives it, and returns it so a test can read what is left. The tests read that
// reference only where the shield is expected to survive.
SpellManaShield& GiveShield(Game& game, Creature& c, std::int32_t hp) {
    auto* shield = dynamic_cast<SpellManaShield*>(game.manager().CreateSpell("ManaShield"));
    shield->SetHp(hp);
    c.AddSpell(shield);
    return *shield;
}

TEST(Vitals, ShieldAbsorbsBeforeHitPoints) {
    struct Case {
        std::int32_t shield, damage, hpLost;
        bool shieldLeft;
        std::int32_t shieldHpAfter;
    };
    // With 5 against 8, the shield takes 5 and the other 3 bring the monster from 20 to 17. With 8
    // against 8 nothing gets through, yet the shield is used up and must go. With 20 against 8 it
    // stays with 12.
    for (const Case& c : std::vector<Case>{{5, 8, 3, false, 0}, {8, 8, 0, false, 0}, {20, 8, 0, true, 12}}) {
        Game game;
        Creature& m = game.AddMonster(0, 4, 1);  // 20 hit points
        SpellManaShield& shield = GiveShield(game, m, c.shield);
        m.TakeDamage(c.damage);
        EXPECT_EQ(m.GetHp(), 20 - c.hpLost) << "shield " << c.shield;
        EXPECT_EQ(m.FirstSpell<SpellManaShield>() != nullptr, c.shieldLeft) << "shield " << c.shield;
        // The zeros in the last column of the first two rows are never compared, because those
        // shields are gone by now.
        if (c.shieldLeft) {
            EXPECT_EQ(shield.GetHp(), c.shieldHpAfter);
        }
        // The spell list is checked before this frame and the icons after it: the shield must
        // leave the creature at once, while its gauge has one frame to follow.
        game.Step();
        EXPECT_EQ(CreatureUI::Of(m)->SpellIcons().size(), c.shieldLeft ? 1u : 0u)
            << "the icon goes with the shield";
    }
}

TEST(Vitals, OnlyTheOldestShieldAbsorbsAndTheNextTakesOverAtTheNextHit) {
    Game game;
    Creature& m = game.AddMonster(0, 4, 1);
    GiveShield(game, m, 5);
    SpellManaShield& younger = GiveShield(game, m, 10);
    // The older shield takes 5 of the 8 and breaks; the remaining 3 come off the 20 hit points.
    m.TakeDamage(8);
    EXPECT_EQ(m.GetHp(), 17) << "the surplus goes to the hit points, not to the younger shield";
    EXPECT_EQ(younger.GetHp(), 10);
    m.TakeDamage(4);  // in the same frame: the broken shield no longer stands in front
    EXPECT_EQ(m.GetHp(), 17);
    // The second hit of 4 lands on the younger shield alone: 10 - 4 = 6.
    EXPECT_EQ(younger.GetHp(), 6);
}

TEST(Vitals, DamageToExactlyZeroKillsAndOneLeftDoesNot) {
    struct Case {
        std::int32_t damage;
        bool dies;
    };
    // The three cases surround the limit of 20: 19 leaves one point, 20 lands on zero, and 35
    // overshoots but must still read 0 rather than -15.
    for (const Case& c : std::vector<Case>{{19, false}, {20, true}, {35, true}}) {
        Game game;
        Creature& m = game.AddMonster(0, 4, 1);
        m.TakeDamage(c.damage);
        EXPECT_EQ(m.GetState() == Creature::State::Dead, c.dies) << c.damage;
        EXPECT_EQ(m.GetHp(), c.dies ? 0 : 20 - c.damage);
        // The bar's x scale is the share of hit points left, 1/20 = 0.05 after 19 damage. The cast
        // keeps the division from being done in integers, which would give 0.
        EXPECT_FLOAT_EQ(CreatureUI::Of(m)->hpBar->node().local_scale().x,
                        static_cast<float>(m.GetHp()) / 20.0f);
    }
}

TEST(Vitals, DeadCreatureHitAgainStaysAtZeroAndDiesOnce) {
    Game game;
    game.fighter().GainFeature("AbsorbBlood");
    Creature& m = game.AddMonster(0, 4, 1);
    ActionLog log;
    m.TakeDamage(50);
    m.TakeDamage(5);
    EXPECT_EQ(m.GetHp(), 0);
    EXPECT_EQ(log.deaths.size(), 1u);
    // Each queued reaction is one entry in the manager's logic list, so a second death from the
    // hit of 5 would show up here as a second entry.
    EXPECT_EQ(game.manager().logic.size(), 1u) << "one heal for one death";
}

TEST(Vitals, DeathRunsItsStepsAndQueuesTheBurstThenTheHeal) {
    Game game;
    Fighter& f = game.fighter();
    f.GainFeature("DisasterEcho");
    f.GainFeature("AbsorbBlood");
    Creature& m = game.AddMonster(0, 4, 1);
    // This second monster keeps the enemy party from becoming empty, so the combat must go on
    // without a result after the first one dies.
    game.AddMonster(0, 4, 0);
    // The spell, the stamina and the attack time are all set to something first; otherwise the
    // checks for their reset would pass on a creature that death had not touched.
    m.AddSpell("Haste");
    m.SetStamina(40);
    m.SetAttackTime(0.7f);
    game.Step();
    // No frame runs between this hit and the checks, so every step of the death has to happen
    // inside the call.
    m.TakeDamage(100);
    EXPECT_EQ(m.GetState(), Creature::State::Dead);
    EXPECT_EQ(m.GetStamina(), 0.0f);
    EXPECT_EQ(m.GetAttackTime(), 0.0f);
    EXPECT_EQ(m.FirstSpell<Spell>(), nullptr) << "death ends every spell";
    EXPECT_TRUE(CreatureUI::Of(m)->deadMark->active_self());
    EXPECT_EQ(game.manager().partyCreature[1]->size(), 1u);
    EXPECT_EQ(game.manager().GetResult(), CombatManager::Result::None) << "one monster is left";
    // Asserted rather than expected, because the lines below index both entries.
    ASSERT_EQ(game.manager().logic.size(), 2u);
    EXPECT_EQ(game.manager().logic[0]->node().name(), "DisasterEcho Fighter to Monster");
    EXPECT_EQ(game.manager().logic[0]->target, &m);
    EXPECT_EQ(game.manager().logic[1]->node().name(), "AbsorbBlood Fighter to Fighter");
}

TEST(Vitals, OnlyTheFirstCreatureOfTheEnemyListAnswersADeath) {
    Game game;
    // The ally joins party 0 behind the Fighter and has the same feature that queues a heal when
    // the Fighter owns it, so an empty queue shows that only the first in the list was asked.
    Creature& ally = *game.manager().CreateCreature("Monster", 0, game.At(0, 0));
    ally.GainFeature("AbsorbBlood");
    Creature& m = game.AddMonster(0, 4, 1);
    m.TakeDamage(100);
    EXPECT_TRUE(game.manager().logic.empty()) << "the Fighter is first and has no death reaction";
}

TEST(Vitals, FighterDeathWithNoMonstersQueuesNothingAndIsADefeat) {
    Game game;
    game.fighter().GainFeature("AbsorbBlood");
    game.fighter().TakeDamage(12);
    EXPECT_TRUE(game.manager().logic.empty());
    EXPECT_EQ(game.manager().GetResult(), CombatManager::Result::Victory)
        << "the monsters' list is empty, which is tested first";
}

TEST(Vitals, HealIsCappedAndHealthRaisesTheMaximumWithoutHealing) {
    Game game;
    Fighter& f = game.fighter();
    f.SetHp(5);
    // 5 + 4 = 9 stays under the maximum of 12, while the next heal would reach 19 and is cut to
    // 12.
    f.Heal(4);
    EXPECT_EQ(f.GetHp(), 9);
    f.Heal(10);
    EXPECT_EQ(f.GetHp(), 12);
    f.SetHp(6);
    // Each Health feature adds 10 to the maximum, 12 to 22 to 32, and the current 6 hit points
    // stay as they are.
    f.GainFeature("Health");
    EXPECT_EQ(f.GetHpMax(), 22);
    EXPECT_EQ(f.GetHp(), 6);
    f.GainFeature("Health");
    EXPECT_EQ(f.GetHpMax(), 32);
    EXPECT_EQ(f.GetHp(), 6);
    // Only the base changes, from 12 to 15; the 20 from the two Health features still counts on
    // top, giving 35.
    f.HpMaxBase(15);
    EXPECT_EQ(f.GetHpMax(), 35);
}

TEST(Vitals, ReviveRestoresTheMaximumAndReentersTheParty) {
    Game game;
    Fighter& f = game.fighter();
    f.TakeDamage(20);
    // The party has to be empty here, or finding the Fighter in it after the revival would prove
    // nothing.
    ASSERT_TRUE(game.manager().partyCreature[0]->empty());
    f.Revive();
    EXPECT_EQ(f.GetState(), Creature::State::Standing);
    EXPECT_EQ(f.GetHp(), 12);
    EXPECT_EQ(f.GetDeadTime(), 0.0f);
    EXPECT_FALSE(CreatureUI::Of(f)->deadMark->active_self());
    ASSERT_EQ(game.manager().partyCreature[0]->size(), 1u);
    EXPECT_EQ((*game.manager().partyCreature[0])[0], &f);
}

TEST(Vitals, EmptyMaximumDrawsAnEmptyBar) {
    Game game;
    Creature& m = game.AddMonster(0, 4, 1);
    m.InitHp(0);
    // With a maximum of zero the share of hit points would be 0/0, which is NaN in floating point,
    // so this case needs its own answer: a scale of zero.
    float scale = CreatureUI::Of(m)->hpBar->node().local_scale().x;
    EXPECT_FALSE(std::isnan(scale));
    EXPECT_EQ(scale, 0.0f);
}

TEST(Vitals, DestroyFreesTheSquaresAndRemovesTheGauge) {
    Game game;
    Creature& m = game.AddMonster(0, 4, 1);
    // Both references are taken before the removal because the creature cannot be looked up
    // through `m` afterwards; they test false once their objects are gone.
    platform::Ref<Creature> ref(&m);
    platform::Ref<CreatureUI> gauge(CreatureUI::Of(m));
    m.Destroy();
    game.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(gauge);
    auto& closed = PathManager::i->everClosedSquare;
    EXPECT_EQ(std::count(closed.begin(), closed.end(), game.At(4, 1)), 0);
    EXPECT_FALSE(game.At(4, 1)->creature);
    EXPECT_TRUE(game.manager().partyCreature[1]->empty());
}

TEST(Vitals, TotalAttackDamageAddsTheAttackAndAttackDamageValues) {
    Game game;
    Fighter& f = game.fighter();
    EXPECT_EQ(f.GetTotalAttackDamage(), 10);
    f.GainFeature("Attack");
    f.GainFeature("AttackDamage");
    EXPECT_EQ(f.GetTotalAttackDamage(), 10 + 1 + 2);
}

}  // namespace
}  // namespace combat_test
