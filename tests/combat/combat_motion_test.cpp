// Who acts on whom, and creatures that move: the cue of a playing action, and the drawn-only motion of the
// combatants' pictures.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "combat_fixture.h"
#include "presentation/ActionCue.h"
#include "presentation/CreatureMotion.h"
#include "presentation/CreatureUI.h"

namespace combat_test {
namespace {

ActionCue& Cue() {
    return *UI::i->combat->node().GetComponentInChildren<ActionCue>();
}

float Distance(platform::Vec3 a, platform::Vec3 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

class Motion : public ::testing::Test {
  protected:
    Motion() {
        game.fighter().SetStaminaSpeed(0);
        monster = &game.AddMonster(0, 3, 1);
        monster->SetStaminaSpeed(0);
        monster->InitHp(500);
        game.Open();
        game.Step();
    }
    Game game;
    Creature* monster = nullptr;
};

TEST_F(Motion, APlayingActionLightsItsCasterAndRunsDotsToItsTarget) {
    Fighter& f = game.fighter();
    f.CreateLogic(f.GetFeature("Attack"), monster);
    game.Step(10);
    ActionCue& cue = Cue();
    EXPECT_EQ(cue.Caster(), &f);
    EXPECT_EQ(cue.Target(), monster);
    const platform::Vec3 from = CreatureUI::Of(f)->node().world_position(),
                         to = CreatureUI::Of(*monster)->node().world_position();
    EXPECT_TRUE(cue.glow->node().active_self());
    EXPECT_EQ(cue.glow->node().world_position(), from);
    // The dots lie on the way from the caster to the target, in order, clear of both.
    float last = 0.0f;
    for (auto* dot : cue.dots) {
        ASSERT_TRUE(dot->node().active_self());
        const platform::Vec3 p = dot->node().world_position();
        EXPECT_NEAR(Distance(from, p) + Distance(p, to), Distance(from, to), 0.01f);
        EXPECT_GT(Distance(from, p), last);
        last = Distance(from, p);
    }
    EXPECT_NEAR(Distance(cue.head->node().world_position(), to), ActionCue::kClearance, 0.01f);

    game.PlayQueue();
    game.Step();
    EXPECT_EQ(cue.Caster(), nullptr) << "gone with its action";
    EXPECT_FALSE(cue.glow->node().active_self());
    EXPECT_FALSE(cue.head->node().active_self());
}

TEST_F(Motion, AnActionOnItselfLightsTheCasterOnly) {
    Fighter& f = game.fighter();
    f.GainFeature("SecondWind");
    f.CreateLogic(f.GetFeature("SecondWind"), &f);
    game.Step(5);
    EXPECT_EQ(Cue().Caster(), &f);
    EXPECT_TRUE(Cue().glow->node().active_self());
    EXPECT_FALSE(Cue().head->node().active_self());
    for (auto* dot : Cue().dots) EXPECT_FALSE(dot->node().active_self());
}

// The cue follows the events of an action, from its cause to its end, and asks the combat nothing: told of
// a cause with no action queued, it shows; told of the end of another caster's action, it stays; told of its
// own caster's end, it goes.
TEST_F(Motion, TheCueFollowsTheEventsOfAnAction) {
    using Kind = combat::CombatEvent::Kind;
    Fighter& f = game.fighter();
    auto& events = game.manager().events();
    events.Emit({.kind = Kind::Logic, .creature = &f, .other = monster, .feature = f.GetFeature("Attack")});
    game.Step(3);
    EXPECT_EQ(Cue().Caster(), &f);
    EXPECT_TRUE(Cue().head->node().active_self());
    events.Emit({.kind = Kind::ActionEnd, .creature = monster});
    game.Step();
    EXPECT_EQ(Cue().Caster(), &f) << "another caster's end";
    events.Emit({.kind = Kind::ActionEnd, .creature = &f});
    EXPECT_EQ(Cue().Caster(), nullptr);
    EXPECT_FALSE(Cue().glow->node().active_self());
    events.Emit({.kind = Kind::Logic, .creature = &f, .other = monster, .feature = f.GetFeature("Attack")});
    game.Step();
    events.Emit({.kind = Kind::Open});
    EXPECT_EQ(Cue().Caster(), nullptr) << "a new combat sweeps the actions away";
}

TEST_F(Motion, PicturesMoveWhileTheCreaturesStayWhereTheRulesPutThem) {
    Fighter& f = game.fighter();
    auto* sprite = monster->node().GetComponent<platform::Sprite>();
    auto* motion = monster->node().GetComponent<CreatureMotion>();
    ASSERT_NE(motion, nullptr);
    const platform::Vec3 at = monster->node().world_position();

    // At rest: a bob up and down.
    float low = 1, high = -1;
    for (int i = 0; i < 90; ++i) {
        game.Step();
        low = std::min(low, sprite->offset.y);
        high = std::max(high, sprite->offset.y);
    }
    EXPECT_GT(high - low, CreatureMotion::kBob);
    EXPECT_LE(high - low, 2 * CreatureMotion::kBob + 1e-4f);

    // Hit: a shake sideways; the attacker lunges towards it as its cause turns into its result.
    f.CreateLogic(f.GetFeature("Attack"), monster);
    float shake = 0, lunge = 0;
    while (game.manager().logic.size() || game.manager().currentLogic) {
        game.Step();
        shake = std::max(shake, std::fabs(sprite->offset.x));
        lunge = std::max(lunge, f.node().GetComponent<platform::Sprite>()->offset.x);
        ASSERT_LT(game.Now(), 10.0);
    }
    EXPECT_GT(shake, 0.5f * CreatureMotion::kShake);
    EXPECT_GT(lunge, 0.5f * CreatureMotion::kLunge) << "towards the monster, on its right";

    // Dead: the picture greys and fades over the death time.
    monster->TakeDamage(10000);
    game.Step();
    const float early = sprite->color.a;
    game.RunFor(1.5f);
    EXPECT_LT(sprite->color.a, early);
    EXPECT_LT(sprite->color.r, 0.8f);
    EXPECT_EQ(monster->node().world_position(), at) << "only the drawing moved";
    EXPECT_EQ(monster->GetSquare(), game.At(3, 1));
}

// How often a sampled brightness or size blinks: the times a second it rises through the middle of its
// range (none for a steady one).
float BlinksPerSecond(const std::vector<float>& samples, float seconds) {
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    if (*high - *low < 1e-4f) return 0.0f;
    const float middle = (*low + *high) / 2;
    int rises = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) rises += samples[i - 1] < middle && samples[i] >= middle;
    return static_cast<float>(rises) / seconds;
}

// Everything on the combat screen that blinks or pulses, sampled frame by frame: slower than three times a
// second, and steady with calm motion.
TEST_F(Motion, NothingBlinksFasterThanThreeTimesASecondAndCalmMotionHoldsItSteady) {
    Fighter& f = game.fighter();
    // A cue that stays until its action's end is told, and the frame of a monster that may be picked.
    game.manager().events().Emit({.kind = combat::CombatEvent::Kind::Logic,
                                  .creature = &f,
                                  .other = monster,
                                  .feature = f.GetFeature("Attack")});
    CreatureUI::Of(*monster)->ShowTargetMark(true);
    game.Step();
    const std::pair<const char*, std::function<float()>> signals[] = {
        {"caster's glow", [] { return Cue().glow->color.a; }},
        {"first dot", [] { return Cue().dots.front()->color.a; }},
        {"middle dot", [] { return Cue().dots[ActionCue::kDots / 2]->color.a; }},
        {"target frame", [this] { return CreatureUI::Of(*monster)->targetMark->local_scale().x; }},
    };
    constexpr float kSeconds = 4.0f;
    const int frames = static_cast<int>(kSeconds * 60);
    for (bool calm : {false, true}) {
        game.engine().device().set_reduce_motion(calm);
        std::vector<std::vector<float>> samples(std::size(signals));
        for (int i = 0; i < frames; ++i) {
            game.Step();
            for (std::size_t k = 0; k < std::size(signals); ++k) samples[k].push_back(signals[k].second());
        }
        for (std::size_t k = 0; k < std::size(signals); ++k) {
            const float blinks = BlinksPerSecond(samples[k], kSeconds);
            EXPECT_LE(blinks, 3.0f) << signals[k].first;
            if (calm)
                EXPECT_EQ(blinks, 0.0f) << signals[k].first << " with calm motion";
            else
                EXPECT_GT(blinks, 0.2f) << signals[k].first << " does pulse";
        }
    }
}

}  // namespace
}  // namespace combat_test
