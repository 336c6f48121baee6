// The feature registry and the effect of every feature, through the action pipeline.
#include <algorithm>

#include "../combat/combat_fixture.h"
#include "frame/SavedProgress.h"
#include "presentation/CreatureUI.h"

namespace combat_test {
namespace {

// Every name is gained on the same fighter, so the features pile up and each lookup has to pick
// the right one out of all those gained before it.
TEST(FeatureRegistry, EachNameGetsItsClassAndOthersArePassive) {
    Game game;
    Fighter& f = game.fighter();
    struct Case {
        const char* name;
        bool (*is)(Feature*);
    };
    // The named classes are tested with dynamic_cast, which would also accept a subclass. The last
    // two entries compare typeid instead: a dynamic_cast to Feature succeeds for every feature and
    // would prove nothing, while typeid holds only for the plain base class.
    std::vector<Case> cases{
        {"AbsorbBlood", [](Feature* x) { return dynamic_cast<AbsorbBlood*>(x) != nullptr; }},
        {"DisasterEcho", [](Feature* x) { return dynamic_cast<DisasterEcho*>(x) != nullptr; }},
        {"ExtraAttack", [](Feature* x) { return dynamic_cast<ExtraAttack*>(x) != nullptr; }},
        {"Frenzy", [](Feature* x) { return dynamic_cast<Frenzy*>(x) != nullptr; }},
        {"Haste", [](Feature* x) { return dynamic_cast<Haste*>(x) != nullptr; }},
        {"ManaShield", [](Feature* x) { return dynamic_cast<ManaShield*>(x) != nullptr; }},
        {"Punishment", [](Feature* x) { return dynamic_cast<Punishment*>(x) != nullptr; }},
        {"SecondWind", [](Feature* x) { return dynamic_cast<SecondWind*>(x) != nullptr; }},
        {"Slow", [](Feature* x) { return dynamic_cast<Slow*>(x) != nullptr; }},
        {"SurvivalInstinct", [](Feature* x) { return dynamic_cast<SurvivalInstinct*>(x) != nullptr; }},
        {"SpikeArmor", [](Feature* x) { return typeid(*x) == typeid(Feature); }},
        {"Shift", [](Feature* x) { return typeid(*x) == typeid(Feature); }},
    };
    for (const Case& c : cases) {
        f.GainFeature(c.name);
        Feature* got = f.GetFeature(c.name);
        // Ends the test on a missing feature, because the typeid checks in the table dereference
        // the pointer they are given.
        ASSERT_NE(got, nullptr) << c.name;
        EXPECT_TRUE(c.is(got)) << c.name;
        EXPECT_EQ(got->node().name(), c.name);
        EXPECT_EQ(got->GetOwner(), &f);
        // at() throws for a name the registry lacks, where operator[] on a map would quietly add
        // it and change the size checked below.
        EXPECT_EQ(got->GetIndex(), Feature::typeIndex.at(c.name));
        EXPECT_EQ(got->node().parent(), f.FeaturesNode());
    }
    // Attack is not gained in this test: the fighter owns it from the start.
    EXPECT_TRUE(dynamic_cast<Attack*>(f.GetFeature("Attack")));
    // The total covers more names than the table above tries, so adding or removing a registered
    // feature means changing this number too.
    EXPECT_EQ(Feature::typeIndex.size(), 16u);
    EXPECT_EQ(f.GetFeature("Nothing"), nullptr);
    // Reads what the lookup just above left behind, so no other GetFeature call may come between
    // the two.
    EXPECT_FALSE(f.GetFeatureResult()) << "a failed lookup clears the last result";
}

TEST(FeatureRegistry, LevelsRiseByOneAndTheFighterSavesThem) {
    Game game;
    Fighter& f = game.fighter();
    f.GainFeature("ExtraAttack");
    auto* extra = dynamic_cast<ExtraAttack*>(f.GetFeature("ExtraAttack"));
    EXPECT_EQ(extra->Chance(), 100);
    // Gaining an owned feature again raises the level of the same object, here from 0 to 1,
    // instead of adding a second one. That is why the pointer fetched earlier is still the one to
    // check.
    f.GainFeature("ExtraAttack");
    EXPECT_EQ(extra->Level(), 1);
    EXPECT_EQ(extra->Chance(), 0) << "the setter caches the value at the new level";
    // The fallback of -1 cannot be mistaken for a stored level, so a key that was never written
    // fails the check.
    EXPECT_EQ(game.settings->GetInt(SavedProgress::FeatureLevelKey(3), -1), 1);
    game.Step();
    EXPECT_EQ(extra->attackCountMax, 2);
    EXPECT_EQ(extra->GetPropertyValue(), 0);
    // An unknown name is answered differently by the two calls: GetFeature returns null,
    // GainFeature throws.
    EXPECT_THROW(game.AddMonster(0, 4, 1).GainFeature("Nonexistent"), std::exception);
}

// A combat with two frozen combatants side by side, for playing single actions.
class FeatureResults : public ::testing::Test {
  protected:
    // Both speeds go to zero before the combat opens, so no stamina builds up in the frame that
    // Step runs and hit points change only through what a test plays itself.
    FeatureResults() {
        fighter().SetStaminaSpeed(0);
        monster = &game.AddMonster(3, 1, 1);  // 30 hit points, 3 damage
        monster->SetStaminaSpeed(0);
        game.Open();
        game.Step();
    }
    Fighter& fighter() { return game.fighter(); }
    Game game;
    Creature* monster = nullptr;
    ActionLog log;
};

TEST_F(FeatureResults, AttackHitsAndInterrupts) {
    // Puts the monster in the middle of its own attack, so the interruption shows: the state must
    // change and the running attack time must drop from 1 to 0.
    monster->SetState(Creature::State::Attacking);
    monster->SetAttackTime(1.0f);
    game.Act(fighter(), "Attack", *monster);
    EXPECT_EQ(monster->GetHp(), 20);
    EXPECT_EQ(monster->GetState(), Creature::State::Hitted);
    EXPECT_EQ(monster->GetAttackTime(), 0.0f);
    auto& played = game.frontend->recorded_sound()->played();
    EXPECT_TRUE(
        std::any_of(played.begin(), played.end(), [](auto& p) { return p.clip_path == "Sound/Effect/Hit"; }));
    EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](auto& p) {
        return p.clip_path == "Sound/Effect/Swing";
    })) << "the cause sound of the Attack row";
}

TEST_F(FeatureResults, SpikesPoisonAndFrenzyAroundTheHit) {
    monster->GainFeature("SpikeArmor");
    fighter().GainFeature("Poison");
    fighter().GainFeature("Frenzy");
    game.Act(fighter(), "Attack", *monster);
    // The fighter starts with 12 hit points and loses 3 for each attack on the spikes: 9 now, 6
    // after the second one.
    EXPECT_EQ(fighter().GetHp(), 12 - 3) << "spikes return their value";
    auto* poison = monster->FirstSpell<SpellPoison>();
    ASSERT_NE(poison, nullptr) << "a survivor keeps the poison";
    EXPECT_EQ(poison->TotalDamage(), 12);
    EXPECT_EQ(std::count(log.started.begin(), log.started.end(), "Frenzy"), 0);

    // The first hit took 10 of 30, and a second would still leave 10. Setting 5 makes the next hit
    // a kill.
    monster->SetHp(5);
    game.Act(fighter(), "Attack", *monster);
    EXPECT_EQ(monster->GetState(), Creature::State::Dead);
    EXPECT_EQ(fighter().GetHp(), 12 - 6) << "spikes also answer the killing hit";
    EXPECT_EQ(log.started.back(), "Frenzy") << "a kill sets off Frenzy";
    EXPECT_NE(fighter().FirstSpell<SpellFrenzy>(), nullptr);
    EXPECT_FLOAT_EQ(fighter().FirstSpell<SpellFrenzy>()->Ratio(), 0.5f);
    // The first hit did leave a poison on the monster, so this also shows that dying removes a
    // spell that was already there.
    EXPECT_EQ(monster->FirstSpell<SpellPoison>(), nullptr) << "no poison is left on a kill";
}

TEST_F(FeatureResults, AttackOnACorpseStillReturnsSpikesAndSetsOffFrenzy) {
    monster->GainFeature("SpikeArmor");
    fighter().GainFeature("Frenzy");
    // Kills the monster outside the action pipeline, so the log compared below holds only what the
    // attack itself starts.
    monster->TakeDamage(100);
    game.Act(fighter(), "Attack", *monster);
    EXPECT_EQ(monster->GetState(), Creature::State::Dead) << "no hit reaction on a corpse";
    EXPECT_EQ(monster->GetHp(), 0);
    EXPECT_EQ(fighter().GetHp(), 9);
    // Comparing the whole list fixes the order too: Frenzy follows the attack although the target
    // was dead before it began.
    EXPECT_EQ(log.started, (std::vector<std::string>{"Attack", "Frenzy"}));
}

TEST_F(FeatureResults, HealsShieldAndSpellsFromTheirValues) {
    fighter().SetHp(3);
    fighter().GainFeature("AbsorbBlood");
    game.Act(fighter(), "AbsorbBlood", fighter());
    EXPECT_EQ(fighter().GetHp(), 8);
    fighter().GainFeature("SecondWind");
    game.Act(fighter(), "SecondWind", fighter());
    // Going from 8 to 12 needs a heal of at least 4. The fighter began at 12, so this does not
    // tell a larger heal that was capped from an exact one.
    EXPECT_EQ(fighter().GetHp(), 12);
    fighter().GainFeature("ManaShield");
    game.Act(fighter(), "ManaShield", fighter());
    ASSERT_NE(fighter().FirstSpell<SpellManaShield>(), nullptr);
    EXPECT_EQ(fighter().FirstSpell<SpellManaShield>()->GetHp(), 5);
    fighter().GainFeature("Slow");
    game.Act(fighter(), "Slow", *monster);
    // A slowing ratio is stored as a negative number, so it can simply be added to the hastening
    // ones.
    EXPECT_FLOAT_EQ(monster->FirstSpell<SpellSlow>()->Ratio(), -0.3f);
    fighter().GainFeature("Haste");
    game.Act(fighter(), "Haste", fighter());
    EXPECT_FLOAT_EQ(fighter().FirstSpell<SpellHaste>()->Ratio(), 0.2f);
    fighter().GainFeature("Punishment");
    game.Act(fighter(), "Punishment", *monster);
    EXPECT_EQ(monster->GetHp(), 27);
}

TEST_F(FeatureResults, HealForACreatureThatDiedMeanwhileDoesNotReviveIt) {
    monster->GainFeature("AbsorbBlood");
    // Queues the heal while the monster still lives. It dies before PlayQueue runs the action, so
    // the heal meets a corpse.
    monster->CreateLogic(monster->GetFeature("AbsorbBlood"), monster);
    monster->TakeDamage(100);
    game.PlayQueue();
    // The heal still counts up from 0 to 5, so hit points above zero do not mean a creature is
    // alive; the state decides that.
    EXPECT_EQ(monster->GetHp(), 5);
    EXPECT_EQ(monster->GetState(), Creature::State::Dead);
}

TEST(Burst, CatchesTheEightNeighboursOnlyAndChainsThroughPackedMonsters) {
    Game game;
    game.fighter().SetStaminaSpeed(0);
    game.fighter().GainFeature("DisasterEcho");  // 10 damage
    // Slimes of 10 hit points in a row, and a wolf of 30 two squares from the first.
    Creature& first = game.AddMonster(2, 2, 1);
    Creature& second = game.AddMonster(2, 3, 2);
    Creature& third = game.AddMonster(2, 4, 1);
    Creature& far = game.AddMonster(3, 4, 0);
    for (auto* c : {&first, &second, &third, &far}) c->SetStaminaSpeed(0);
    game.Open();
    ActionLog log;
    // Only the first slime is hurt directly. Its burst deals 10 and kills the second, whose burst
    // kills the third, whose burst reaches the wolf. The wolf survives with 20, so the chain ends
    // after three bursts.
    first.TakeDamage(100);
    game.PlayQueue();
    EXPECT_EQ(log.started, (std::vector<std::string>{"DisasterEcho", "DisasterEcho", "DisasterEcho"}));
    EXPECT_EQ(second.GetState(), Creature::State::Dead);
    EXPECT_EQ(third.GetState(), Creature::State::Dead);
    EXPECT_EQ(far.GetHp(), 30 - 10) << "caught only by the third burst, next to it";
    EXPECT_EQ(far.GetState(), Creature::State::Standing);
    std::size_t areas = 0;
    for (auto& child : game.manager().effects->children())
        if (child->name() == "AreaEffect") {
            ++areas;
            EXPECT_EQ(child->local_scale(), (platform::Vec3{1.5f, 1.5f, 1.5f}));
        }
    EXPECT_EQ(areas, 1u) << "earlier bursts faded and went after their two seconds";
}

TEST(TurnEndFeatures, InstinctAtHalfSecondWindEveryThirdAndPunishmentWithoutEnemiesDrawsNothing) {
    Game game;
    Fighter& f = game.fighter();
    f.GainFeature("SurvivalInstinct");
    // An odd maximum puts half between two whole numbers, 7.5: 7 is low enough for the instinct
    // and 8 is not.
    f.InitHp(15);
    struct Case {
        std::int32_t hp;
        bool queued;
    };
    for (const Case& c : std::vector<Case>{{7, true}, {8, false}}) {
        game.manager().logic.clear();
        f.SetHp(c.hp);
        f.EndTurn();
        EXPECT_EQ(game.manager().logic.size(), c.queued ? 1u : 0u) << c.hp;
    }

    game.manager().logic.clear();
    // Full hit points keep SurvivalInstinct quiet, so whatever joins the queue in the loop comes
    // from SecondWind.
    f.SetHp(15);
    f.GainFeature("SecondWind");
    std::vector<int> queuedAt;
    // The queue is not emptied between turns, so a turn counts when the queue has grown. The two
    // turn ends before SecondWind was gained do not count towards its three.
    for (int turn = 1; turn <= 9; ++turn) {
        std::size_t before = game.manager().logic.size();
        f.EndTurn();
        if (game.manager().logic.size() > before) queuedAt.push_back(turn);
    }
    EXPECT_EQ(queuedAt, (std::vector<int>{3, 6, 9}));

    f.GainFeature("Punishment");
    // A roll would move the random source on, so an unchanged state shows that none was drawn.
    // This is the tenth turn end since SecondWind was gained, so that feature is not due either.
    std::uint64_t state = game.engine().random().state();
    f.EndTurn();
    EXPECT_EQ(game.engine().random().state(), state) << "no monster: no roll";
}

}  // namespace
}  // namespace combat_test
