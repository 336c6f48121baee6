// The numbers that rise from the combatants: their values and colours follow the damage and heal events.
#include <cstdio>

#include "combat_fixture.h"
#include "presentation/FloatingNumbers.h"
#include "support/contrast.h"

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

TEST(FloatingNumbers, RiseStackAndGoAfterASecondAtFullStrength) {
    Game game;
    Creature& m = game.AddMonster(0, 3, 1);
    m.InitHp(500);
    game.Step();
    m.Heal(1);
    m.Heal(2);
    m.Heal(3);
    auto shown = JustShown(&m);
    ASSERT_EQ(shown.size(), 3u);
    // Numbers of one moment do not sit on each other at any moment of their lives: the first rises from
    // its place, the next ones above it (or beside it, short of the buttons along the top).
    for (std::size_t a = 0; a < shown.size(); ++a) {
        const platform::Rect ra = FloatingNumbers::Sweep(shown[a]->start, shown[a]->plate->size.x);
        for (std::size_t b = a + 1; b < shown.size(); ++b) {
            const platform::Rect rb = FloatingNumbers::Sweep(shown[b]->start, shown[b]->plate->size.x);
            EXPECT_TRUE(ra.y + ra.h <= rb.y || rb.y + rb.h <= ra.y || ra.x + ra.w <= rb.x ||
                        rb.x + rb.w <= ra.x)
                << a << " and " << b;
        }
    }

    const float startY = shown[0]->node->world_position().y;
    game.RunFor(0.5f);
    EXPECT_GT(shown[0]->node->world_position().y, startY + 8.0f) << "risen";
    game.RunFor(0.4f);
    EXPECT_EQ(shown[0]->value->color.a, 1.0f) << "never faded";
    EXPECT_GE(shown[0]->node->local_scale().x, 1.0f) << "at full size for 0.9 s";
    game.RunFor(0.25f);
    EXPECT_FALSE(shown[0]->shown);
    EXPECT_FALSE(shown[0]->node->active_self()) << "gone after its life";
}

TEST(FloatingNumbers, EveryKindReadsOnItsPlateOverAnything) {
    for (Kind kind : {Kind::Damage, Kind::Poison, Kind::Absorbed, Kind::Heal})
        EXPECT_GE(testsupport::WorstContrastOverAnything(FloatingNumbers::ColourOf(kind),
                                                         FloatingNumbers::kPlateColour),
                  testsupport::kReadableContrast)
            << static_cast<int>(kind);
}

// A hit's number on the top row, where it has the least room, followed frame by frame from its birth to its
// end: over whatever lies behind it its letters read at 4.5:1, above the burst of the hit, over every other
// picture of the combat, and at full size for at least 0.9 s.
TEST(FloatingNumbers, ReadableOverAnythingAboveTheBurstAndOverEveryPictureAllItsLife) {
    Game game;
    game.fighter().SetStaminaSpeed(0);
    Creature& m = game.AddMonster(0, 1, 2);
    m.SetStaminaSpeed(0);
    m.InitHp(500);
    // The combat's screen, as a level button leaves it.
    UI::i->title->SetActive(false);
    game.Open();
    game.Step();
    game.fighter().CreateLogic(game.fighter().GetFeature("Attack"), &m);
    ASSERT_TRUE(game.RunUntil([&] { return !JustShown(&m).empty(); }, 5.0f));
    const FloatingNumbers::Slot& number = *JustShown(&m).front();
    const std::size_t characters = number.value->text.size();

    std::vector<platform::DrawItem> list;
    double lowest = 21.0, fullSize = 0.0;
    int frames = 0;
    while (number.shown) {
        platform::BuildDrawList(game.engine().scene(), game.engine().camera(), list);
        std::size_t label = list.size();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].kind == platform::DrawItem::Label && list[i].text == number.value) label = i;
        ASSERT_LT(label, list.size()) << "frame " << frames;
        lowest = std::min(lowest, testsupport::WorstContrastBehind(list, label, characters));
        const platform::Rect at = list[label].rect;
        const float letters = platform::LabelSize(list[label]);
        for (std::size_t i = label + 1; i < list.size(); ++i) {
            const platform::DrawItem& later = list[i];
            const bool effect = later.world || (later.picture && *later.picture == "Image/Effect/UiEffect");
            EXPECT_FALSE(effect) << "a picture of the combat drawn over the number, frame " << frames;
        }
        for (auto& effect : game.manager().effects->children()) {
            if (effect->name() != "CreatureEffect" || !effect->active_self()) continue;
            auto* sprite = effect->GetComponent<platform::Sprite>();
            const float top = game.engine().camera().WorldToScreen(effect->world_position()).y +
                              sprite->size.y * game.engine().camera().pixels_per_unit / 2;
            EXPECT_GE(at.Centre().y - letters / 2, top) << "inside the burst, frame " << frames;
        }
        EXPECT_LE(at.Centre().y + letters / 2, platform::Camera::kScreenHeight) << "frame " << frames;
        if (number.node->local_scale().x >= 1.0f) fullSize += game.engine().clock().frame_time();
        game.Step();
        ++frames;
    }
    EXPECT_GE(lowest, testsupport::kReadableContrast);
    EXPECT_GE(fullSize, 0.9 - 1e-3);
    std::printf("the lowest contrast of a hit's number over its life: %.2f:1 over %d frames\n", lowest,
                frames);
}

}  // namespace
}  // namespace combat_test
