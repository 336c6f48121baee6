// The gauges of a crowded field: with every square taken and every part of every gauge showing, no gauge
// lies over another combatant's picture or over another gauge.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "combat_fixture.h"
#include "platform/focus.h"
#include "platform/view.h"
#include "presentation/ClickHandler.h"
#include "presentation/CreatureMotion.h"
#include "presentation/CreatureUI.h"
#include "presentation/SpellIcon.h"

namespace combat_test {
namespace {

using platform::Rect;

// Checks where the creatures' gauges and the square marks are drawn, when their parts show, and
// which events change them. A test builds its own Game, puts creatures on squares and then reads
// the scene nodes reached through CreatureUI::Of or UI::i. Grow walks such a node tree into one
// bounding box, which Overlap compares with other boxes and Describe prints when a check fails. A
// change usually reaches the nodes only with the next game.Step(), so the place of each Step
// before the checks matters. Rectangles start at their lower left corner, with y growing upwards.
bool Overlap(const Rect& a, const Rect& b) {
    // Touching edges do not count: the squares tile the screen exactly.
    return a.x < b.x + b.w - 0.01f && b.x < a.x + a.w - 0.01f && a.y < b.y + b.h - 0.01f &&
           b.y < a.y + a.h - 0.01f;
}

// The box of everything a gauge draws: every image and text at or under it that is shown.
void Grow(const platform::Node& node, Rect& box, bool& any) {
    // A hidden node ends the walk for its whole subtree, so a child that is itself active under a
    // hidden parent adds nothing to the box.
    if (!node.active_self()) return;
    // Only images and non-empty texts have an extent here; other components are passed over, but
    // the node's children are still visited below.
    for (auto& c : node.components()) {
        Rect r;
        if (auto* image = dynamic_cast<const platform::Image*>(c.get()))
            r = image->ScreenRect();
        else if (auto* text = dynamic_cast<const platform::Text*>(c.get()); text && !text->text.empty())
            r = text->ScreenRect();
        else
            continue;
        // The first part found replaces the box instead of joining it, so the caller's initial
        // rectangle never stretches the result. If `any` is still false at the end, nothing was
        // shown and the box means nothing.
        if (!any) {
            box = r;
            any = true;
            continue;
        }
        // The right and top edges are taken before x and y move, since the width and height still
        // count from the old corner. A box at x 10 of width 20 joined with a part at x 5 of width
        // 10 has its right edge at 30 and becomes x 5, width 25; moving x first would lose 5 of
        // it.
        float right = std::max(box.x + box.w, r.x + r.w), top = std::max(box.y + box.h, r.y + r.h);
        box.x = std::min(box.x, r.x);
        box.y = std::min(box.y, r.y);
        box.w = right - box.x;
        box.h = top - box.y;
    }
    // The same box and flag go down the recursion, so the result covers the whole subtree and not
    // just one level.
    for (auto& child : node.children()) Grow(*child, box, any);
}

std::string Describe(const Rect& r) {
    std::ostringstream out;
    out << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
    return out.str();
}

TEST(GaugeLayout, NoGaugeCoversAnotherCombatantOrItsGaugeOnAFullGrid) {
    Game game;
    // The Fighter stands on square (0, 1), which the loops leave out: 14 monsters and the Fighter
    // fill the 5 by 3 grid.
    std::vector<Creature*> all{&game.fighter()};
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 3; ++y)
            if (x != 0 || y != 1) all.push_back(&game.AddMonster(0, x, y));
    // The frame runs before the parts are forced on, and none runs between that and the measuring,
    // so no update can hide a part again or move a gauge.
    game.Step();
    // Every part at once, which no combat shows: attack and feature icons, the hit and death marks and
    // bars, and five spells each.
    for (Creature* c : all) {
        CreatureUI& gauge = *CreatureUI::Of(*c);
        gauge.SetAttackUiActive(true);
        gauge.featureIcon->node().SetActive(true);
        gauge.hittedMark->SetActive(true);
        gauge.deadMark->SetActive(true);
        for (const char* spell : {"Haste", "Slow", "Frenzy", "ManaShield", "Poison"})
            gauge.CreateSpellIcon(spell);
        gauge.hittedBar->node().SetActive(true);
        gauge.hittedBarBack->SetActive(true);
        gauge.deadBar->node().SetActive(true);
        gauge.deadBarBack->SetActive(true);
        gauge.targetMark->SetActive(true);
    }

    const auto& camera = game.engine().camera();
    std::vector<Rect> body, box;
    for (Creature* c : all) {
        auto* sprite = c->node().GetComponent<platform::Sprite>();
        ASSERT_NE(sprite, nullptr);
        platform::Vec3 p = camera.WorldToScreen(c->node().world_position());
        float w = sprite->size.x * camera.pixels_per_unit, h = sprite->size.y * camera.pixels_per_unit;
        // The creature's position is the sprite's pivot point, not its corner, so the pivot's
        // share of the size is taken off. With a pivot of 0.5 and a width of 80 the left edge lies
        // 40 pixels left of the point.
        body.push_back({p.x - w * sprite->pivot.x, p.y - h * sprite->pivot.y, w, h});
        Rect r;
        bool any = false;
        Grow(CreatureUI::Of(*c)->node(), r, any);
        // Without this a gauge that draws nothing would be compared by an empty box and could pass
        // every check below.
        ASSERT_TRUE(any);
        box.push_back(r);
    }
    // Both orders of each pair are needed: whether gauge a covers picture b says nothing about
    // gauge b and picture a. A gauge is not compared with its own creature's picture.
    for (std::size_t a = 0; a < all.size(); ++a) {
        for (std::size_t b = 0; b < all.size(); ++b) {
            if (a == b) continue;
            SCOPED_TRACE("gauge on square (" + std::to_string(all[a]->GetSquare()->x) + ", " +
                         std::to_string(all[a]->GetSquare()->y) + ") " + Describe(box[a]) +
                         " against square (" + std::to_string(all[b]->GetSquare()->x) + ", " +
                         std::to_string(all[b]->GetSquare()->y) + ")");
            EXPECT_FALSE(Overlap(box[a], body[b])) << "covers the combatant " << Describe(body[b]);
            EXPECT_FALSE(Overlap(box[a], box[b])) << "covers its gauge " << Describe(box[b]);
        }
    }
}

TEST(GaugeLayout, ANewGaugeShowsNoMarkBeforeItsFirstFrame) {
    // A combat drawn before it steps (a replay opened paused at its start) shows its gauges at rest.
    Game game;
    Creature& monster = game.AddMonster(0, 3, 1);
    CreatureUI& gauge = *CreatureUI::Of(monster);
    // The node pointers are taken once and used for both rounds of checks, before and after the
    // first frame; the names only serve the failure messages.
    const std::pair<const char*, const platform::Node*> parts[] = {
        {"attack badge", &gauge.attackIcon->node()},
        {"attack bar", &gauge.attackBar->node()},
        {"attack bar's back", gauge.attackBarBack},
        {"hit mark", gauge.hittedMark},
        {"death mark", gauge.deadMark},
        {"feature icon", &gauge.featureIcon->node()},
    };
    for (const auto& [name, node] : parts) {
        // A missing part has to stop the test here, because the next line dereferences it.
        ASSERT_NE(node, nullptr) << name;
        EXPECT_FALSE(node->active_self()) << "the " << name << " shows before anything happens";
    }
    // The first update must not switch a part on either while nothing has happened to the monster.
    game.Step();
    for (const auto& [name, node] : parts) EXPECT_FALSE(node->active_self()) << name;
}

TEST(GaugeLayout, TheHitPointBarLiesBelowItsCombatantsPictureOnEverySquare) {
    Game game;
    std::vector<Creature*> all{&game.fighter()};
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 3; ++y)
            if (x != 0 || y != 1) all.push_back(&game.AddMonster(0, x, y));
    game.Step();
    const auto& camera = game.engine().camera();
    // The picture's lowest place at rest: its bob down.
    const float bob = CreatureMotion::kBob * camera.pixels_per_unit;
    for (Creature* c : all) {
        SCOPED_TRACE("square (" + std::to_string(c->GetSquare()->x) + ", " +
                     std::to_string(c->GetSquare()->y) + ")");
        auto* sprite = c->node().GetComponent<platform::Sprite>();
        const float point = camera.WorldToScreen(c->node().world_position()).y;
        // The lower edge is the pivot point less the share of the height below it, less the bob,
        // so the bar has to stay clear even at the lowest point of the movement.
        const float pictureBottom = point - sprite->size.y * camera.pixels_per_unit * sprite->pivot.y - bob;
        CreatureUI& gauge = *CreatureUI::Of(*c);
        // Grow looks at the flags of the node it is given and of those below it, never at the
        // parents, so a bar hidden by a parent would be measured as if it showed.
        ASSERT_TRUE(gauge.hpBar->node().active_in_hierarchy());
        // Frame, bar and text are measured one by one so that a failure names the part that
        // reaches too high.
        for (platform::Node* part : {gauge.hpBarFrame, &gauge.hpBar->node(), &gauge.hpText->node()}) {
            Rect r;
            bool any = false;
            Grow(*part, r, any);
            ASSERT_TRUE(any) << part->name();
            // The part's upper edge may touch the picture's lower edge but not pass it.
            EXPECT_LE(r.y + r.h, pictureBottom) << part->name() << " " << Describe(r) << " over the picture";
        }
    }
}

TEST(GaugeLayout, HitPointsOfAnySizeFitTheirBarInFiveCharactersASide) {
    // Values up to 9999 stay whole; larger ones keep at most three digits, cut and not rounded,
    // with trailing zeros dropped. 99992 is 99.992 thousand and gives "99.9k", where rounding
    // would give 100k; 2000012 gives "2M" and 1050000 keeps its inner zero as "1.05M".
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0"},
        {12, "12"},
        {9999, "9999"},
        {10000, "10k"},
        {12345, "12.3k"},
        {99992, "99.9k"},
        {99999, "99.9k"},
        {100000, "100k"},
        {123456, "123k"},
        {999999, "999k"},
        {1000000, "1M"},
        {1050000, "1.05M"},
        {1500000, "1.5M"},
        {2000012, "2M"},
        {12345678, "12.3M"},
        {999999999, "999M"},
        {1000000000, "1B"},
        {2147483647, "2.14B"},
    };
    for (auto [value, text] : cases) {
        char out[16];
        char* end = CreatureUI::CompactNumber(value, out);
        // The text is built from the range up to the returned end, so the check does not count on
        // a terminating zero in the buffer.
        EXPECT_EQ(std::string(out, end), text) << value;
        EXPECT_LE(end - out, 5) << value;
    }
    Game game;
    Fighter& f = game.fighter();
    f.InitHp(100000);
    // Each side is shortened by itself. Because digits are cut, a creature 8 points short of
    // 100000 still reads as less than full.
    f.SetHp(99992);
    game.Step();
    EXPECT_EQ(CreatureUI::Of(f)->hpText->text, "99.9k/100k");
}

TEST(GaugeLayout, HitRecoveryAndDeathBarsShowOnlyWhileTheyRun) {
    Game game;
    Creature& m = game.AddMonster(0, 3, 1);
    m.InitHp(100);
    game.Step();
    CreatureUI& gauge = *CreatureUI::Of(m);
    auto shown = [](platform::Image* bar) { return bar->node().active_self(); };
    EXPECT_FALSE(shown(gauge.hittedBar));
    EXPECT_FALSE(gauge.hittedBarBack->active_self());
    EXPECT_FALSE(shown(gauge.deadBar));

    // With no stamina gained neither creature takes a turn of its own, so the attack below is the
    // only cause of a hit recovery.
    game.fighter().SetStaminaSpeed(0);
    m.SetStaminaSpeed(0);
    game.Open();
    // The hit recovery starts with the attack's result and runs once time flows again.
    game.Act(game.fighter(), "Attack", m);
    ASSERT_EQ(m.GetState(), Creature::State::Hitted);
    game.Step();
    EXPECT_TRUE(shown(gauge.hittedBar));
    EXPECT_TRUE(gauge.hittedBarBack->active_self());
    // The recovery lasts half a second, so 0.6 s is past its end.
    game.RunFor(0.6f);
    EXPECT_FALSE(shown(gauge.hittedBar)) << "recovered";

    // Far more than the 100 hit points, so the monster dies at once; the death bar must then show
    // alone, without a new hit recovery bar.
    m.TakeDamage(1000);
    game.Step();
    EXPECT_TRUE(shown(gauge.deadBar));
    EXPECT_TRUE(gauge.deadBarBack->active_self());
    EXPECT_FALSE(shown(gauge.hittedBar));
}

TEST(GaugeLayout, HitPointsReadAsNumbersOnTheirBarAndFollowItsShowing) {
    Game game;
    Fighter& f = game.fighter();
    f.InitHp(12);
    game.Step();
    CreatureUI& gauge = *CreatureUI::Of(f);
    ASSERT_NE(gauge.hpText, nullptr);
    EXPECT_EQ(gauge.hpText->text, "12/12");
    f.SetHp(11);
    game.Step();
    EXPECT_EQ(gauge.hpText->text, "11/12");
    // Hidden with the bar (the tutorial hides it for a while), back with it.
    gauge.hpBar->node().SetActive(false);
    game.Step();
    EXPECT_FALSE(gauge.hpText->node().active_self());
    EXPECT_FALSE(gauge.hpBarBack->active_self());
    gauge.hpBar->node().SetActive(true);
    game.Step();
    EXPECT_TRUE(gauge.hpText->node().active_self());
}

// The numbers and the bar are what the Vitals event says, at once and with no frame between; the gauge
// never reads the hit points back (an event that says other values than the creature's shows them).
TEST(GaugeLayout, TheHitPointNumbersFollowTheVitalsEvent) {
    Game game;
    Creature& m = game.AddMonster(0, 4, 1);
    game.Step();
    CreatureUI& gauge = *CreatureUI::Of(m);
    ASSERT_NE(gauge.hpText, nullptr);
    EXPECT_EQ(gauge.hpText->text, "20/20");
    // No Step follows: the text and the bar's scale have to change within this call. 17 of 20 is a
    // scale of 0.85.
    m.TakeDamage(3);
    EXPECT_EQ(gauge.hpText->text, "17/20") << "the damage's own Vitals event, before any frame";
    EXPECT_FLOAT_EQ(gauge.hpBar->node().local_scale().x, 17.0f / 20.0f);

    struct Case {
        std::int32_t hp, hpMax;
        const char* text;
        float bar;
    };
    // The second case goes below zero: the text stops at 0, while the bar's scale keeps the plain
    // ratio, -4 / 20 = -0.2.
    for (const Case& c : std::vector<Case>{{7, 30, "7/30", 7.0f / 30.0f}, {-4, 20, "0/20", -4.0f / 20.0f}}) {
        // The event is emitted directly, leaving the creature's own hit points untouched, so the
        // gauge can only have the new values from the event.
        game.manager().events().Emit(
            {.kind = combat::CombatEvent::Kind::Vitals, .creature = &m, .hpAfter = c.hp, .hpMax = c.hpMax});
        game.Step();
        EXPECT_EQ(gauge.hpText->text, c.text) << "kept through the frame: nothing reads the creature's 17";
        EXPECT_FLOAT_EQ(gauge.hpBar->node().local_scale().x, c.bar);
    }
    EXPECT_EQ(m.GetHp(), 17);
}

// The gauge goes where the Place event says its creature stands.
TEST(GaugeLayout, TheGaugeFollowsThePlaceEvent) {
    Game game;
    Creature& m = game.AddMonster(0, 4, 1);
    game.Step();
    CreatureUI& gauge = *CreatureUI::Of(m);
    const platform::Vec3 at{3.0f, 1.0f, 0.0f};
    game.manager().events().Emit({.kind = combat::CombatEvent::Kind::Place, .creature = &m, .at = at});
    game.Step();
    // The event carries a point of the world, while the gauge's node is placed in screen
    // coordinates, so the point goes through the camera before the comparison.
    const platform::Vec3 expected = game.engine().camera().WorldToScreen(at);
    EXPECT_FLOAT_EQ(gauge.node().world_position().x, expected.x);
    EXPECT_FLOAT_EQ(gauge.node().world_position().y, expected.y);
    EXPECT_NE(m.node().world_position().x, at.x) << "the creature itself stayed where it was";
}

TEST(GaugeLayout, TheTargetsThatCanBeTouchedAreFramedWhileTheFighterWaitsForThePick) {
    Game game;
    Fighter& f = game.fighter();
    // All stamina speeds are zero, so the Fighter's turn comes only when FillStamina below asks
    // for it and no monster acts in between.
    f.SetStaminaSpeed(0);
    Creature& near = game.AddMonster(0, 1, 1);
    Creature& far = game.AddMonster(0, 4, 2);
    near.SetStaminaSpeed(0);
    far.SetStaminaSpeed(0);
    game.Open();
    game.manager().SetControlMode(CombatManager::ControlMode::Manual);
    game.Step();
    auto framed = [](Creature& c) { return CreatureUI::Of(c)->targetMark->active_self(); };
    EXPECT_FALSE(framed(near)) << "no frame before a pick is asked for";

    f.FillStamina();
    // In manual control the Fighter's turn waits for a pick, and the manager then names it as the
    // seeker. The Step after this lets the gauges show the frames.
    ASSERT_TRUE(game.RunUntil([&] { return game.manager().AttackTargetSeeker() == &f; }, 1.0f));
    game.Step();
    EXPECT_TRUE(framed(near));
    // This monster stands four columns from the Fighter's starting square, so a frame does not
    // depend on being next to it.
    EXPECT_TRUE(framed(far));
    EXPECT_FALSE(framed(f)) << "touching the Fighter itself does nothing";

    // One pick ends the waiting, so the frames go from all the targets, the picked one included.
    far.node().GetComponent<ClickHandler>()->OnPointerClick();
    game.Step();
    EXPECT_FALSE(framed(near));
    EXPECT_FALSE(framed(far));
}

TEST(GaugeLayout, TheFocusRingOnATargetLooksLikeNoneOfTheTargetFrames) {
    Game game;
    Fighter& f = game.fighter();
    f.SetStaminaSpeed(0);
    Creature& m = game.AddMonster(0, 2, 1);
    m.SetStaminaSpeed(0);
    UI::i->title->SetActive(false);  // the combat's screen, as a level button leaves it
    game.Open();
    game.manager().SetControlMode(CombatManager::ControlMode::Manual);
    f.FillStamina();
    ASSERT_TRUE(game.RunUntil([&] { return game.manager().AttackTargetSeeker() == &f; }, 1.0f));
    game.Step();
    platform::Focus focus;
    focus.Move(game.engine().scene(), game.engine().camera(), platform::FocusDirection::Right);
    ASSERT_EQ(focus.current(), &m.node()) << "the focus goes to the target to pick";
    std::vector<platform::DrawItem> ring;
    focus.AppendRing(game.engine().camera(), ring);
    ASSERT_FALSE(ring.empty());

    CreatureUI& gauge = *CreatureUI::Of(m);
    ASSERT_TRUE(gauge.targetMark->active_self());
    // Each child of the target mark is one side of the frame, and every piece of the ring is
    // compared with every side.
    for (auto& side : gauge.targetMark->children()) {
        const auto* image = side->GetComponent<platform::Image>();
        const platform::Rect frame = image->ScreenRect();
        const float longest = std::max(frame.w, frame.h);
        for (const auto& item : ring) {
            const platform::Color& a = item.color;
            const platform::Color& b = image->color;
            // The distance is the sum of the differences in red, green and blue, with alpha left
            // out. White against (1, 0.8, 0.7) gives 0.5 and would fail as too alike.
            EXPECT_GT(std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b), 0.6f)
                << "a colour of the ring is the frame's";
            // The shapes must differ too: even the longer edge of a ring piece stays under half
            // the side's length, so colour is not the only thing telling them apart.
            EXPECT_LT(std::max(item.rect.w, item.rect.h), longest / 2)
                << "a side of the ring is a whole side";
        }
    }
}

// The frames follow the Select and Picked events alone: told that a creature waits, every other gauge is
// framed, whether or not the combat has a seeker; told of the pick (or of a new combat), none is.
TEST(GaugeLayout, TheTargetFramesFollowTheSelectAndPickedEvents) {
    using Kind = combat::CombatEvent::Kind;
    // The combat is never opened and no control mode is set, so the rules have no seeker and the
    // emitted events are the only source of the frames.
    Game game;
    Creature& a = game.AddMonster(0, 3, 1);
    Creature& b = game.AddMonster(0, 4, 2);
    game.Step();
    auto framed = [](Creature& c) { return CreatureUI::Of(c)->targetMark->active_self(); };
    auto& events = game.manager().events();
    struct Case {
        Kind kind;
        bool fighter, a, b;
    };
    // The cases run on the same gauges in this order. Select is repeated so that Open has frames
    // to clear; straight after Picked its case would pass without doing anything.
    for (const Case& c : std::vector<Case>{{Kind::Select, false, true, true},
                                           {Kind::Picked, false, false, false},
                                           {Kind::Select, false, true, true},
                                           {Kind::Open, false, false, false}}) {
        // `other` names only the first monster, yet Select must frame both: the frames go by who
        // waits, not by this field.
        events.Emit({.kind = c.kind, .creature = &game.fighter(), .other = &a});
        game.Step();
        EXPECT_EQ(game.manager().AttackTargetSeeker(), nullptr) << "nobody waits in the rules";
        EXPECT_EQ(framed(game.fighter()), c.fighter);
        EXPECT_EQ(framed(a), c.a);
        EXPECT_EQ(framed(b), c.b);
    }
}

}  // namespace
}  // namespace combat_test

namespace combat_test {
namespace {

// The marks of the reserved squares, as texts of the interface.
std::vector<const platform::Text*> Marks() {
    std::vector<const platform::Text*> out;
    for (auto& child : UI::i->combat->squareTexts->children())
        if (auto* t = child->GetComponent<platform::Text>()) out.push_back(t);
    return out;
}

// A full grid at rest, every part of every gauge showing: every square is reserved and every mark shows,
// in a corner that no part of any gauge reaches.
TEST(SquareMarks, EveryMarkOfAFullGridAtRestShowsClearOfEveryGauge) {
    Game game;
    std::vector<Creature*> all{&game.fighter()};
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 3; ++y)
            if (x != 0 || y != 1) all.push_back(&game.AddMonster(0, x, y));
    // Here the parts are shown before the Step, because that frame decides which marks show and
    // must meet the gauges at this extent.
    for (Creature* c : all) {
        CreatureUI& gauge = *CreatureUI::Of(*c);
        gauge.SetAttackUiActive(true);
        gauge.featureIcon->node().SetActive(true);
        gauge.hittedMark->SetActive(true);
        for (const char* spell : {"Haste", "Slow", "Frenzy", "ManaShield", "Poison"})
            gauge.CreateSpellIcon(spell);
        gauge.targetMark->SetActive(true);
    }
    game.Step();
    // One mark for each square of the 5 by 3 grid; a shorter list would let the loop below pass
    // with squares unchecked.
    ASSERT_EQ(Marks().size(), 15u);
    for (const platform::Text* mark : Marks()) {
        EXPECT_EQ(mark->text, "C");
        EXPECT_GE(mark->color.a, 0.9f) << "shown at " << Describe(mark->ScreenRect());
        // Each mark is held against all the gauges, its own square's included, and part by part,
        // since a gauge's bounding box could cover a corner that none of its parts reaches.
        for (auto& gauge : UI::i->combat->creatureUIs->children())
            EXPECT_FALSE(platform::AnyShownPartMeets(*gauge, mark->ScreenRect()))
                << "a gauge reaches the mark at " << Describe(mark->ScreenRect());
    }
}

// A walk from square to square, frame by frame: a mark that shows has nothing of the combat drawn over it;
// the one of the square walked to gives way to the walker's gauge on the way and shows again on arrival.
TEST(SquareMarks, AMarkGivesWayToAGaugeWalkingOverItAndShowsAgainOnArrival) {
    Game game;
    // Only the Fighter gets a turn, through FillStamina below. The monster waits at the far end of
    // the same row, so the walk leads over (1, 1).
    game.fighter().SetStaminaSpeed(0);
    game.AddMonster(0, 4, 1).SetStaminaSpeed(0);
    UI::i->title->SetActive(false);
    game.Open();
    game.Step();
    game.fighter().FillStamina();
    const platform::Text* next = game.At(1, 1)->squareText;
    bool hidden = false;
    std::vector<platform::DrawItem> list;
    // The frame limit keeps a walk that never arrives from looping forever; the arrival is
    // asserted after the loop.
    for (int frame = 0; frame < 240 && game.fighter().GetSquare() != game.At(1, 1); ++frame) {
        game.Step();
        // The text is checked along with the alpha, so only a mark that has something to show
        // counts as having given way.
        if (next->color.a == 0.0f && next->text == "C") hidden = true;
        platform::BuildDrawList(game.engine().scene(), game.engine().camera(), list);
        // Later items of the draw list are drawn over earlier ones, so for each visible mark only
        // the items after it are searched. Items flagged as world are left out of the comparison.
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].kind != platform::DrawItem::Label ||
                list[i].node->parent() != UI::i->combat->squareTexts || list[i].color.a < 0.5f)
                continue;
            for (std::size_t j = i + 1; j < list.size(); ++j)
                EXPECT_FALSE(Overlap(list[j].rect, list[i].rect) && !list[j].world)
                    << "frame " << frame << ": the mark at " << Describe(list[i].rect) << " lies under "
                    << list[j].node->name();
        }
    }
    ASSERT_EQ(game.fighter().GetSquare(), game.At(1, 1)) << "arrived";
    // Without this the test could pass on a walk in which no mark ever had to hide.
    EXPECT_TRUE(hidden) << "the walker's gauge passed over the mark";
    // The marks are settled once a frame, so the one on the reached square gets a frame at rest
    // before it is read.
    game.Step();
    EXPECT_EQ(next->text, "C");
    EXPECT_GE(next->color.a, 0.9f);
}

}  // namespace
}  // namespace combat_test
