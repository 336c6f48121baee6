// The features that act on their own at a turn's start ("Slow", "Haste") and end ("SurvivalInstinct",
// "Punishment"): their rolls at the edge of their chances, whom they land on, and their order.
#include <string>
#include <vector>

#include "../combat/combat_fixture.h"

namespace combat_test {
namespace {

// A seed of the random source whose next roll is `roll`.
std::int32_t SeedRolling(std::int32_t roll) {
    for (std::int32_t seed = 0;; ++seed) {
        platform::Random random;
        random.Seed(seed);
        if (random.Roll() == roll) return seed;
    }
}

struct Queued {
    std::string feature;
    const Creature* caster;
    const Creature* target;
    friend bool operator==(const Queued&, const Queued&) = default;
};

void PrintTo(const Queued& q, std::ostream* os) {
    *os << q.feature << " by " << q.caster << " on " << q.target;
}

std::vector<Queued> Queue(CombatManager& manager) {
    std::vector<Queued> queued;
    for (auto& ref : manager.logic)
        if (Logic* l = ref.get())
            queued.push_back({l->feature->TypeName(), l->caster.get(), l->target.get()});
    return queued;
}

// The Fighter and one monster, both frozen, in a combat that has begun: the turn ends are called directly.
class TurnFeatures : public ::testing::Test {
  protected:
    TurnFeatures() {
        fighter().SetStaminaSpeed(0);
        monster = &game.AddMonster(3, 4, 1);
        monster->SetStaminaSpeed(0);
        game.Open();
        game.PlayQueue();
    }
    Fighter& fighter() { return game.fighter(); }
    Game game;
    Creature* monster = nullptr;
};

TEST(TurnStartFeatures, SlowAndHasteAreCastAtTurnStartOnARollOfAtMostThirty) {
    struct Case {
        const char* feature;
        std::int32_t roll;
        bool cast;
    };
    for (const Case& c : std::vector<Case>{{"Slow", 1, true},
                                           {"Slow", 30, true},
                                           {"Slow", 31, false},
                                           {"Haste", 30, true},
                                           {"Haste", 31, false},
                                           {"Haste", 100, false}}) {
        // Each case on a fresh field, with only one of the two features.
        Game game;
        Fighter& fighter = game.fighter();
        fighter.SetStaminaSpeed(0);
        Creature& m = game.AddMonster(3, 4, 1);
        m.SetStaminaSpeed(0);
        fighter.GainFeature(c.feature);
        game.Open();
        game.PlayQueue();
        fighter.FillStamina();
        game.engine().random().Seed(SeedRolling(c.roll));
        game.Step();
        // "Slow" lands on the enemy, "Haste" on a creature of the caster's own party (here: itself).
        const Creature* on = std::string(c.feature) == "Slow" ? &m : static_cast<Creature*>(&fighter);
        std::vector<Queued> expected;
        if (c.cast) expected.push_back({c.feature, &fighter, on});
        EXPECT_EQ(Queue(game.manager()), expected) << c.feature << " at roll " << c.roll;
    }
}

TEST_F(TurnFeatures, PunishmentStrikesAnEnemyOnARollOfAtMostForty) {
    fighter().GainFeature("Punishment");
    struct Case {
        std::int32_t roll;
        bool cast;
    };
    for (const Case& c : std::vector<Case>{{1, true}, {40, true}, {41, false}, {100, false}}) {
        game.manager().logic.clear();
        game.engine().random().Seed(SeedRolling(c.roll));
        fighter().EndTurn();
        std::vector<Queued> expected;
        if (c.cast) expected.push_back({"Punishment", &fighter(), monster});
        EXPECT_EQ(Queue(game.manager()), expected) << "roll " << c.roll;
    }
}

TEST_F(TurnFeatures, SurvivalInstinctAtExactlyHalfAndBeforePunishment) {
    fighter().GainFeature("SurvivalInstinct");
    fighter().GainFeature("Punishment");
    fighter().InitHp(14);
    struct Case {
        std::int32_t hp;
        std::vector<std::string> queued;
    };
    for (const Case& c : std::vector<Case>{{7, {"SurvivalInstinct", "Punishment"}}, {8, {"Punishment"}}}) {
        game.manager().logic.clear();
        fighter().SetHp(c.hp);
        game.engine().random().Seed(SeedRolling(1));
        fighter().EndTurn();
        std::vector<std::string> names;
        for (const Queued& q : Queue(game.manager())) names.push_back(q.feature);
        EXPECT_EQ(names, c.queued) << c.hp << " of 14 hit points";
    }
}

// Features hear a moment in the registry's order, not in the order the creature gained them: gained the
// other way round, "Slow" still comes before "Haste" at a turn's start and "SurvivalInstinct" before
// "Punishment" at its end.
TEST_F(TurnFeatures, FeaturesActInTheirOwnOrderWhateverTheOrderTheyWereGainedIn) {
    for (const char* name : {"Punishment", "SurvivalInstinct", "Haste", "Slow"}) fighter().GainFeature(name);
    fighter().InitHp(14);
    fighter().SetHp(7);
    // A seed whose draws let both spells of a turn's start through: Slow's roll, its enemy, Haste's roll.
    std::int32_t seed = 0;
    for (;; ++seed) {
        platform::Random random;
        random.Seed(seed);
        if (random.Roll() > 30) continue;
        (void)random.Range(0, 1);
        if (random.Roll() <= 30) break;
    }
    game.manager().logic.clear();
    game.engine().random().Seed(seed);
    fighter().FillStamina();
    fighter().SetStaminaSpeed(1);
    game.Step();
    std::vector<Queued> start = Queue(game.manager());
    ASSERT_EQ(start.size(), 2u);
    EXPECT_EQ(start[0], (Queued{"Slow", &fighter(), monster}));
    EXPECT_EQ(start[1], (Queued{"Haste", &fighter(), &fighter()}));

    game.manager().logic.clear();
    game.engine().random().Seed(SeedRolling(1));
    fighter().EndTurn();
    std::vector<std::string> names;
    for (const Queued& q : Queue(game.manager())) names.push_back(q.feature);
    EXPECT_EQ(names, (std::vector<std::string>{"SurvivalInstinct", "Punishment"}));
}

}  // namespace
}  // namespace combat_test
