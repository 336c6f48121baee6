// Spells: building by name, durations in flowing time, poison ticks, stamina rates and the icons.
#include "../combat/combat_fixture.h"
#include "presentation/CreatureUI.h"
#include "presentation/SpellIcon.h"

namespace combat_test {
namespace {

TEST(Spells, BuiltByNameWithTheirDurations) {
    Game game;
    struct Case {
        const char* name;
        float time;
        bool (*is)(Spell*);
    };
    // A name without a class of its own, such as Glow, must give exactly the base Spell, hence
    // typeid there. Its duration is zero.
    std::vector<Case> cases{
        {"Haste", 6.0f, [](Spell* s) { return dynamic_cast<SpellHaste*>(s) != nullptr; }},
        {"Slow", 6.0f, [](Spell* s) { return dynamic_cast<SpellSlow*>(s) != nullptr; }},
        {"Frenzy", 4.0f, [](Spell* s) { return dynamic_cast<SpellFrenzy*>(s) != nullptr; }},
        {"ManaShield", 3600.0f, [](Spell* s) { return dynamic_cast<SpellManaShield*>(s) != nullptr; }},
        {"Poison", 5.0f, [](Spell* s) { return dynamic_cast<SpellPoison*>(s) != nullptr; }},
        {"Glow", 0.0f, [](Spell* s) { return typeid(*s) == typeid(Spell); }},
    };
    for (const Case& c : cases) {
        Spell* s = game.manager().CreateSpell(c.name);
        EXPECT_EQ(s->node().name(), c.name);
        // Exact comparison works here because these durations are whole numbers and no frame has
        // run to count them down.
        EXPECT_EQ(s->time, c.time) << c.name;
        EXPECT_TRUE(c.is(s)) << c.name;
    }
}

class SpellsInCombat : public ::testing::Test {
  protected:
    // Unlike the fixture for single actions, this one runs no frame after opening, so the first
    // countdown belongs to the test.
    SpellsInCombat() {
        game.fighter().SetStaminaSpeed(0);
        monster = &game.AddMonster(3, 4, 1);  // 30 hit points
        monster->SetStaminaSpeed(0);
        game.Open();
    }
    // The total is set before the spell is added, so it is in place before any tick. The returned
    // reference is good only until the poison expires; a test that looks later needs a Ref.
    SpellPoison& Poison(std::int32_t total) {
        auto* p = dynamic_cast<SpellPoison*>(game.manager().CreateSpell("Poison"));
        p->TotalDamage(total);
        monster->AddSpell(p);
        return *p;
    }
    Game game;
    Creature* monster = nullptr;
};

TEST_F(SpellsInCombat, PoisonTicksFiveTimesIncludingInTheFrameOfExpiry) {
    struct Case {
        // Each tick takes a fifth of the total, rounded down: 12 gives 2 a tick and 10 in all, and
        // 4 gives 0 a tick, so nothing is lost.
        std::int32_t total, lost;
        float frameTime;
    };
    // Frame times whose single-precision sums bring the fifth tick and the expiry into one frame (at 1/60 s
    // the summed frame times make the countdown end one frame before the fifth tick falls due).
    for (const Case& c :
         std::vector<Case>{{12, 10, 1 / 30.0f}, {12, 10, 0.25f}, {12, 10, 0.1f}, {4, 0, 1 / 30.0f}}) {
        monster->SetHp(30);
        game.frontend->set_frame_time(c.frameTime);
        // The Ref turns false once the spell is destroyed, where a plain pointer would dangle.
        platform::Ref<SpellPoison> poison(&Poison(c.total));
        game.RunFor(4.9f);
        EXPECT_TRUE(poison) << "still there before its five seconds";
        EXPECT_EQ(CreatureUI::Of(*monster)->SpellIcons().size(), 1u);
        game.RunFor(1.5f);
        EXPECT_FALSE(poison);
        EXPECT_EQ(monster->GetHp(), 30 - c.lost) << "total " << c.total << " at " << c.frameTime;
        EXPECT_TRUE(CreatureUI::Of(*monster)->SpellIcons().empty());
    }
}

TEST_F(SpellsInCombat, TwoPoisonsAddUp) {
    game.frontend->set_frame_time(0.1f);
    Poison(12);
    Poison(12);
    game.RunFor(6.0f);
    // Each poison keeps its own ticks: five times 2 is 10, twice over is 20.
    EXPECT_EQ(monster->GetHp(), 30 - 20);
}

TEST_F(SpellsInCombat, ShieldTakesAPoisonTick) {
    auto* shield = dynamic_cast<SpellManaShield*>(game.manager().CreateSpell("ManaShield"));
    shield->SetHp(10);
    monster->AddSpell(shield);
    Poison(15);
    // Long enough for one tick of 15 / 5 = 3, which the shield absorbs in full: 10 becomes 7.
    game.RunFor(1.1f);
    EXPECT_EQ(shield->GetHp(), 7);
    EXPECT_EQ(monster->GetHp(), 30);
}

TEST_F(SpellsInCombat, NoCountdownWhileAnActionPlays) {
    monster->AddSpell("Haste");
    Spell* haste = monster->FirstSpell<SpellHaste>();
    game.fighter().CreateLogic(game.fighter().GetFeature("Attack"), monster);
    game.Step();
    // Without this the test could pass or fail for the wrong reason, as the countdown only has to
    // stand still while time is stopped.
    ASSERT_FALSE(game.manager().timeFlowing);
    float before = haste->time;
    game.RunFor(1.0f);
    EXPECT_EQ(haste->time, before);
}

TEST_F(SpellsInCombat, EachSpeedSpellIsFoundOnlyAsItsOwnKind) {
    for (const char* name : {"Haste", "Slow", "Frenzy"}) {
        Creature& m = game.AddMonster(0, 2, 0);
        m.AddSpell(name);
        // Joins the name of every kind that matches, so a spell also found as another kind would
        // give something like "HasteSlow" and fail.
        std::string found = std::string(m.FirstSpell<SpellHaste>() ? "Haste" : "") +
                            (m.FirstSpell<SpellSlow>() ? "Slow" : "") +
                            (m.FirstSpell<SpellFrenzy>() ? "Frenzy" : "");
        EXPECT_EQ(found, name);
        // Clears the square and lets a frame pass before the next round puts its monster there.
        m.Destroy();
        game.Step();
    }
}

TEST_F(SpellsInCombat, StaminaRateTakesTheFirstOfEachKind) {
    Fighter& f = game.fighter();
    f.SetStaminaSpeed(45);
    auto add = [&](const char* name, float ratio) {
        Spell* s = game.manager().CreateSpell(name);
        if (auto* h = dynamic_cast<SpellHaste*>(s)) h->Ratio(ratio);
        if (auto* l = dynamic_cast<SpellSlow*>(s)) l->Ratio(ratio);
        if (auto* z = dynamic_cast<SpellFrenzy*>(s)) z->Ratio(ratio);
        f.AddSpell(s);
    };
    add("Haste", 0.5f);
    add("Slow", -0.3f);
    add("Haste", 0.9f);  // younger: does not count while the first lasts
    f.EmptyStamina();
    game.Step();
    // One frame of 1/60 s: the rate is 1 + 0.5 - 0.3 = 1.2, so 0.9 stamina. Counting the younger
    // Haste as well would make the rate 2.1.
    EXPECT_NEAR(f.GetStamina(), 1.2f * 45.0f / 60.0f, 1e-4);
    add("Frenzy", 0.1f);
    // Back to zero, so the next reading is again the gain of a single frame.
    f.EmptyStamina();
    game.Step();
    EXPECT_NEAR(f.GetStamina(), 1.3f * 45.0f / 60.0f, 1e-4);
}

TEST_F(SpellsInCombat, IconsSitInOneRowAndCloseUpWhenOneGoes) {
    monster->AddSpell("Haste");
    monster->AddSpell("Haste");
    monster->AddSpell("Slow");
    auto& icons = CreatureUI::Of(*monster)->SpellIcons();
    ASSERT_EQ(icons.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        // The icons stand 30 apart from -28 on: -28, 2 and 32.
        EXPECT_EQ(icons[k]->node().local_position().x, -28.0f + 30.0f * static_cast<float>(k));
        EXPECT_EQ(icons[k]->node().local_position().y, 60.0f);
    }
    EXPECT_EQ(icons[2]->node().GetComponent<platform::Image>()->picture, "Image/FeatureIcon/Slow");
    // No frame runs before the checks, so the row must close up within this call: the second Haste
    // moves from 2 to -28 and Slow from 32 to 2.
    monster->FirstSpell<SpellHaste>()->Destroy();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0]->node().local_position().x, -28.0f);
    EXPECT_EQ(icons[1]->node().local_position().x, 2.0f);
}

TEST_F(SpellsInCombat, DeathRemovesEverySpellAndIcon) {
    monster->AddSpell("Haste");
    monster->AddSpell("Slow");
    Poison(12);
    monster->TakeDamage(100);
    game.Step();
    EXPECT_EQ(monster->SpellsNode()->child_count(), 0u);
    EXPECT_TRUE(CreatureUI::Of(*monster)->SpellIcons().empty());
    EXPECT_EQ(CreatureUI::Of(*monster)->spellIcons->child_count(), 0u);
    monster->AddSpell("Haste");
    EXPECT_EQ(monster->SpellsNode()->child_count(), 0u) << "a dead creature takes no spell by name";
}

TEST_F(SpellsInCombat, SpellWithoutDurationEndsAtItsFirstCountdown) {
    monster->AddSpell("Glow");
    // Any spell matches the base type. This shows that a zero duration is accepted at first and
    // ends only in the following frame.
    ASSERT_NE(monster->FirstSpell<Spell>(), nullptr);
    game.Step();
    EXPECT_EQ(monster->SpellsNode()->child_count(), 0u);
}

}  // namespace
}  // namespace combat_test
