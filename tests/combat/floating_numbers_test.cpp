// The numbers that rise from the combatants: their values and colours follow the damage and heal events.
#include "combat_fixture.h"
#include "presentation/FloatingNumbers.h"

namespace combat_test {
namespace {

using Kind = FloatingNumbers::Kind;

// Looked up on every call, because each test builds its own scene and a kept reference would
// dangle. It needs a living `Game`.
FloatingNumbers& Numbers() {
    return *UI::i->combat->node().GetComponentInChildren<FloatingNumbers>();
}

// The numbers shown in the current frame (those that have not aged yet) over a combatant.
std::vector<const FloatingNumbers::Slot*> JustShown(const Creature* c) {
    // The pointers lead into the component's own slots, so they stay tied to it, and a slot's
    // values change as frames pass.
    std::vector<const FloatingNumbers::Slot*> out;
    for (const auto& s : Numbers().Slots())
        if (s.shown && s.age == 0.0f && s.creature.get() == c) out.push_back(&s);
    return out;
}

TEST(FloatingNumbers, EachKindShowsItsValueInItsColour) {
    Game game;
    // Without stamina neither side takes turns, so the events come from the steps below alone.
    game.fighter().SetStaminaSpeed(0);
    Creature& m = game.AddMonster(0, 1, 1);
    m.SetStaminaSpeed(0);
    m.InitHp(500);
    game.Open();
    game.Step();

    // An attack, damage with no action playing (a poison tick), a heal, and an attack half taken by a shield.
    game.fighter().CreateLogic(game.fighter().GetFeature("Attack"), &m);
    const std::int32_t attack = game.fighter().GetTotalAttackDamage();
    std::vector<std::pair<std::string, Kind>> seen;
    bool recording = true;
    // Listeners hear an event in the order they began. This one joins after start-up and counts on
    // the numbers being up already when it looks.
    auto listening = game.manager().events().Listen([&](const combat::CombatEvent& e) {
        if (!recording || e.creature != &m) return;
        if (e.kind != combat::CombatEvent::Kind::Damage && e.kind != combat::CombatEvent::Kind::Heal) return;
        for (const auto* s : JustShown(&m)) seen.emplace_back(s->value->text, s->kind);
    });
    game.PlayQueue();
    // A frame between the events ages the numbers already shown past 0; otherwise `JustShown`
    // would return them again with the next event and `seen` would hold repeats.
    game.Step();
    m.TakeDamage(3);
    game.Step();
    m.Heal(5);
    game.Step();
    m.AddSpell("ManaShield");
    // Half the attack, so the hit splits in two: an attack of 11 gives 5 absorbed and 6 taken.
    const std::int32_t shield = attack / 2;
    // A shield of 0 would absorb nothing, and the last expected number would not appear.
    ASSERT_GT(shield, 0);
    m.FirstSpell<SpellManaShield>()->SetHp(shield);
    game.fighter().CreateLogic(game.fighter().GetFeature("Attack"), &m);
    game.PlayQueue();
    recording = false;

    const std::vector<std::pair<std::string, Kind>> expected{
        {"-" + std::to_string(attack), Kind::Damage},
        {"-3", Kind::Poison},
        {"+5", Kind::Heal},
        {"-" + std::to_string(attack - shield), Kind::Damage},
        {"(" + std::to_string(shield) + ")", Kind::Absorbed},
    };
    // The hit through the shield shows both its parts; the order within one event does not matter.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(seen[i], expected[i]) << i;
    EXPECT_TRUE(std::is_permutation(seen.begin() + 3, seen.end(), expected.begin() + 3));
    for (const auto& s : Numbers().Slots()) {
        if (!s.shown) continue;
        EXPECT_EQ(s.value->color.r, FloatingNumbers::ColourOf(s.kind).r);
    }
}

TEST(FloatingNumbers, MatchTheDamageAndHealEventsOfAWholeCombat) {
    Game game;
    Fighter& f = game.fighter();
    for (const char* name : {"Poison", "ManaShield", "SecondWind", "AbsorbBlood", "SpikeArmor"})
        f.GainFeature(name);
    // Four monsters, so that several numbers can fall into the same frame.
    for (auto [x, y] : {std::pair{3, 0}, {3, 2}, {4, 1}, {2, 1}}) game.AddMonster(3, x, y);
    f.InitHp(400);
    std::uint64_t expectedShown = 0, events = 0;
    int mismatches = 0;
    auto listening = game.manager().events().Listen([&](const combat::CombatEvent& e) {
        std::vector<std::pair<Kind, std::int32_t>> want;
        if (e.kind == combat::CombatEvent::Kind::Damage) {
            if (e.amount > 0)
                want.emplace_back(game.manager().currentLogic ? Kind::Damage : Kind::Poison, e.amount);
            // Not an `else`: one hit can be partly taken and partly absorbed and then wants two
            // numbers, while a fully absorbed one wants just this.
            if (e.absorbed > 0) want.emplace_back(Kind::Absorbed, e.absorbed);
        } else if (e.kind == combat::CombatEvent::Kind::Heal) {
            if (e.amount > 0) want.emplace_back(Kind::Heal, e.amount);
        } else {
            return;
        }
        ++events;
        expectedShown += want.size();
        std::vector<std::pair<Kind, std::int32_t>> got;
        for (const auto* s : JustShown(e.creature)) got.emplace_back(s->kind, s->amount);
        // Numbers shown earlier in the same frame on the same combatant are there too: each wanted one must
        // be.
        for (const auto& w : want)
            if (std::find(got.begin(), got.end(), w) == got.end()) ++mismatches;
    });
    // Taken before the combat opens, so the comparison at the end covers the numbers of this
    // combat alone.
    const std::uint64_t before = Numbers().ShownCount();
    game.Open();
    ASSERT_TRUE(
        game.RunUntil([&] { return game.manager().GetResult() != CombatManager::Result::None; }, 300.0f));
    // Guards against an empty pass: with hardly any events the two checks below would prove
    // little.
    EXPECT_GT(events, 10u);
    EXPECT_EQ(mismatches, 0);
    // The listener finds numbers that are missing; this total also finds ones too many, and a
    // wanted number that was matched by an equal one from earlier in the frame.
    EXPECT_EQ(Numbers().ShownCount() - before, expectedShown);
}

TEST(FloatingNumbers, RiseFadeAndGoWithinASecondAndStackWhenTheyComeTogether) {
    Game game;
    Creature& m = game.AddMonster(0, 3, 1);
    m.InitHp(500);
    game.Step();
    // No frame runs between the three heals, so all three numbers have age 0 and have to share the
    // space above the monster.
    m.Heal(1);
    m.Heal(2);
    m.Heal(3);
    auto shown = JustShown(&m);
    ASSERT_EQ(shown.size(), 3u);
    std::vector<float> heights;
    for (const auto* s : shown) heights.push_back(s->node->world_position().y);
    // Sorted because the order of the slots need not be the order of the heights.
    std::sort(heights.begin(), heights.end());
    for (std::size_t i = 1; i < heights.size(); ++i)
        EXPECT_GE(heights[i] - heights[i - 1], 26.0f) << "numbers of one moment do not sit on each other";

    // The same slot is followed through time: risen at 0.5 s, fading at 0.8 s and gone at 0.95 s.
    const float startY = shown[0]->node->world_position().y;
    game.RunFor(0.5f);
    EXPECT_GT(shown[0]->node->world_position().y, startY + 20.0f) << "risen";
    game.RunFor(0.3f);
    EXPECT_LT(shown[0]->value->color.a, 0.5f) << "fading";
    game.RunFor(0.15f);
    EXPECT_FALSE(shown[0]->shown);
    EXPECT_FALSE(shown[0]->node->active_self()) << "gone in under a second";
}

}  // namespace
}  // namespace combat_test
