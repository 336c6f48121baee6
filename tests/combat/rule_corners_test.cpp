// Corners of the combat rules that a one-character slip would pass unnoticed: a roll exactly at a chance,
// gauges that reach their length exactly, a death in a creature's own turn, the member a party-wide spell
// lands on, counts that belong to one combat, an action swept away as a combat opens, and the lowest saved
// level.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "combat_fixture.h"
#include "frame/SavedProgress.h"

namespace combat_test {
namespace {

// A seed of the random source whose next draws pass `wanted`.
std::int32_t SeedWhere(const std::function<bool(platform::Random&)>& wanted) {
    for (std::int32_t seed = 0;; ++seed) {
        platform::Random random;
        random.Seed(seed);
        if (wanted(random)) return seed;
    }
}

std::vector<std::string> QueuedNames(CombatManager& manager) {
    std::vector<std::string> names;
    for (auto& ref : manager.logic)
        if (Logic* l = ref.get(); l && l->feature) names.push_back(l->feature->TypeName());
    return names;
}

long Count(const std::vector<std::string>& names, const std::string& name) {
    return std::count(names.begin(), names.end(), name);
}

TEST(RuleCorners, AnExtraAttackHappensOnARollEqualToItsChance) {
    // Level 2 of the test table's "ExtraAttack" is a chance of 50.
    struct Case {
        std::int32_t roll;
        int attacks;
    };
    for (const Case& c : {Case{50, 2}, Case{51, 1}}) {
        Game game;
        Fighter& fighter = game.fighter();
        fighter.SetStaminaSpeed(0);
        fighter.SetPosition(game.At(3, 1));
        for (int k = 0; k < 3; ++k) fighter.GainFeature("ExtraAttack");
        ASSERT_EQ(dynamic_cast<ExtraAttack*>(fighter.GetFeature("ExtraAttack"))->Chance(), 50);
        Creature& wolf = game.AddMonster(3, 4, 1);  // 30 hit points: one hit leaves it alive
        wolf.SetStaminaSpeed(0);
        game.Open();
        game.PlayQueue();
        ActionLog log;
        fighter.FillStamina();
        game.Step();
        ASSERT_EQ(fighter.GetState(), Creature::State::Attacking);
        // The first attack's result, then the roll at its end.
        ASSERT_TRUE(game.RunUntil([&] { return !log.started.empty(); }, 5.0f));
        game.engine().random().Seed(SeedWhere([&](platform::Random& r) { return r.Roll() == c.roll; }));
        game.PlayQueue();
        game.RunFor(fighter.GetAttackTimeMax() + 0.5f);
        game.PlayQueue();
        EXPECT_EQ(Count(log.started, "Attack"), c.attacks) << "roll " << c.roll;
    }
}

// The three timers of a creature that end only when strictly past their length, at frame times whose sums
// land on that length exactly.
TEST(RuleCorners, TheAttackHitAndCorpseTimersEndOnlyWhenStrictlyPastTheirLength) {
    enum class Timer { Attack, Hit, Corpse };
    struct Case {
        Timer timer;
        float frameTime;
        int framesToLength;  // frames whose times add up to the timer's length exactly
        const char* name;
    };
    const Case cases[] = {
        {Timer::Attack, 0.25f, 4, "attack gauge of 1 s at 0.25 s"},
        {Timer::Attack, 0.1f, 5, "attack gauge of 0.5 s at 0.1 s"},
        {Timer::Hit, 0.25f, 2, "hit recovery at 0.25 s"},
        {Timer::Hit, 0.1f, 5, "hit recovery at 0.1 s"},
        {Timer::Corpse, 0.25f, 8, "corpse timer at 0.25 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        options.frameTime = c.frameTime;
        Game game(options);
        Fighter& fighter = game.fighter();
        fighter.SetStaminaSpeed(0);
        fighter.SetPosition(game.At(3, 1));
        Creature& near = game.AddMonster(3, 4, 1);
        near.SetStaminaSpeed(0);
        // Next to the Fighter too, so that either is attacked at once, and the combat goes on when `near`
        // dies.
        game.AddMonster(3, 4, 2).SetStaminaSpeed(0);
        game.Open();
        game.PlayQueue();
        platform::Ref<Creature> nearRef(&near);
        std::function<bool()> ended;
        switch (c.timer) {
            case Timer::Attack:
                fighter.SetAttackTimeMax(c.frameTime * static_cast<float>(c.framesToLength));
                fighter.FillStamina();
                game.Step();
                ASSERT_EQ(fighter.GetState(), Creature::State::Attacking);
                ended = [&] { return !game.manager().logic.empty(); };
                break;
            case Timer::Hit:
                fighter.ReactToHit();
                ASSERT_EQ(fighter.GetState(), Creature::State::Hitted);
                ended = [&] { return fighter.GetState() != Creature::State::Hitted; };
                break;
            case Timer::Corpse:
                near.TakeDamage(near.GetHp());
                ASSERT_EQ(near.GetState(), Creature::State::Dead);
                ended = [&] { return !nearRef; };
                break;
        }
        game.Step(c.framesToLength);
        EXPECT_FALSE(ended()) << "a timer at exactly its length has not ended";
        game.Step();
        EXPECT_TRUE(ended()) << "one frame more ends it";
    }
}

TEST(RuleCorners, ACreatureKilledInItsOwnTurnStaysDeadThroughTheTurnEndAndIsRemoved) {
    Game game;
    Fighter& fighter = game.fighter();
    fighter.SetStaminaSpeed(0);
    fighter.SetPosition(game.At(3, 1));
    fighter.GainFeature("SpikeArmor");  // returns 3 damage to whoever hits it
    Creature& attacker = game.AddMonster(3, 4, 1);
    attacker.InitHp(3);
    attacker.SetStaminaSpeed(0);
    game.AddMonster(3, 0, 0).SetStaminaSpeed(0);  // keeps the combat going
    game.Open();
    game.PlayQueue();
    platform::Ref<Creature> ref(&attacker);
    ActionLog log;
    attacker.FillStamina();
    game.Step();
    ASSERT_EQ(attacker.GetState(), Creature::State::Attacking);
    ASSERT_TRUE(game.RunUntil([&] { return !log.started.empty(); }, 5.0f));
    game.PlayQueue();  // the attack's end ends the attacker's turn
    ASSERT_TRUE(ref);
    EXPECT_EQ(attacker.GetState(), Creature::State::Dead) << "the turn's end left the dead attacker standing";
    EXPECT_EQ(log.deaths, (std::vector<const Creature*>{&attacker}));
    EXPECT_TRUE(game.RunUntil([&] { return !ref; }, 2.5f)) << "the corpse is removed after its two seconds";
}

TEST(RuleCorners, HasteOnAPartyOfTwoLandsOnTheMemberItsRollPicks) {
    for (std::int32_t pick : {0, 1}) {
        SCOPED_TRACE(pick);
        Game game;
        game.fighter().SetStaminaSpeed(0);
        Creature& caster = game.AddMonster(3, 4, 1);
        Creature& other = game.AddMonster(3, 4, 2);
        caster.SetStaminaSpeed(0);
        other.SetStaminaSpeed(0);
        caster.GainFeature("Haste");
        game.Open();
        game.PlayQueue();
        ASSERT_EQ(caster.GetAlly()->size(), 2u);
        const Creature* expected = (*caster.GetAlly())[static_cast<std::size_t>(pick)].get();
        caster.FillStamina();
        // The turn start's first roll casts (at most 30), the next draw picks the member.
        game.engine().random().Seed(
            SeedWhere([&](platform::Random& r) { return r.Roll() <= 30 && r.Range(0, 2) == pick; }));
        game.Step();
        ASSERT_FALSE(game.manager().logic.empty());
        Logic* haste = game.manager().logic.front().get();
        ASSERT_EQ(haste->feature->TypeName(), "Haste");
        EXPECT_EQ(haste->target.get(), expected);
    }
}

TEST(RuleCorners, SecondWindCountsTheTurnsOfEachCombatAfresh) {
    Game game;
    Fighter& fighter = game.fighter();
    fighter.SetStaminaSpeed(0);
    fighter.GainFeature("SecondWind");
    game.AddMonster(3, 4, 1).SetStaminaSpeed(0);
    game.Open();
    game.PlayQueue();
    fighter.EndTurn();
    fighter.EndTurn();  // two turns of three in the first combat
    EXPECT_EQ(Count(QueuedNames(game.manager()), "SecondWind"), 0);
    game.manager().CloseCombat();
    game.Step();
    game.AddMonster(3, 4, 1).SetStaminaSpeed(0);
    game.Open();
    game.PlayQueue();
    fighter.EndTurn();
    EXPECT_EQ(Count(QueuedNames(game.manager()), "SecondWind"), 0) << "the first turn of a new combat";
    fighter.EndTurn();
    fighter.EndTurn();
    EXPECT_EQ(Count(QueuedNames(game.manager()), "SecondWind"), 1) << "its third turn";
}

TEST(RuleCorners, AnActionSweptAwayAsACombatOpensDoesNothingInTheNewOne) {
    Game game;
    Fighter& fighter = game.fighter();
    fighter.SetStaminaSpeed(0);
    Creature& monster = game.AddMonster(3, 4, 1);
    monster.SetStaminaSpeed(0);
    game.Open();
    game.PlayQueue();
    const std::int32_t hp = monster.GetHp();
    fighter.CreateLogic(fighter.GetFeature("Attack"), &monster);
    platform::Ref<Logic> action = game.manager().logic.front();
    // Up to the last frame of its cause: the next one would hit.
    const float dt = game.frontend->frame_time();
    ASSERT_TRUE(game.RunUntil(
        [&] {
            return action->GetState() == Logic::State::Causing && action->GetTime() + dt > Logic::kPhaseTime;
        },
        5.0f));
    ActionLog log;
    game.Open();  // a new combat sweeps the queue away; the action goes at the end of the next frame
    game.Step();
    EXPECT_FALSE(action);
    EXPECT_EQ(monster.GetHp(), hp);
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), combat::CombatEvent::Kind::Result), 0);
}

TEST(RuleCorners, AFighterSavedAtLevelOneIsRestoredAtLevelOne) {
    struct Case {
        std::int32_t savedLevel;
        std::int32_t level;  // the Fighter's level after the start
        bool restored;       // the saved damage and hit points were taken
    };
    for (const Case& c : {Case{0, 0, false}, Case{1, 1, true}, Case{2, 2, true}}) {
        SCOPED_TRACE(c.savedLevel);
        Options options;
        options.save = [&c](platform::SettingsStore& s) {
            s.SetInt(SavedProgress::kFighterLevel, c.savedLevel);
            s.SetInt(SavedProgress::kFighterAttackDamage, 13);
            s.SetInt(SavedProgress::kFighterHpMaxBase, 19);
            s.SetInt(SavedProgress::kFighterHp, 7);
        };
        Game game(options);
        Fighter& f = game.fighter();
        EXPECT_EQ(f.Level(), c.level);
        EXPECT_EQ(f.AttackDamage() == 13, c.restored);
        EXPECT_EQ(f.HpMaxBase() == 19, c.restored);
        EXPECT_EQ(f.GetHp() == 7, c.restored);
    }
}

}  // namespace
}  // namespace combat_test
