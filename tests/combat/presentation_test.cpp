// What combat shows and plays: the gauge, the effects on the frame clock, and sounds by name.
#include "combat_fixture.h"
#include "presentation/CreatureUI.h"
#include "presentation/SoundManager.h"
#include "presentation/UiEffect.h"
#include "presentation/WorldEffect.h"

namespace combat_test {
namespace {

TEST(Gauge, StartsWithMarksAndIconsHiddenAndRedrawsItsBarsEveryFrame) {
    Game game;
    Creature& m = game.AddMonster(3, 4, 1);
    game.Step();
    CreatureUI& gauge = *CreatureUI::Of(m);
    EXPECT_FALSE(gauge.deadMark->active_self());
    EXPECT_FALSE(gauge.hittedMark->active_self());
    EXPECT_FALSE(gauge.attackIcon->node().active_self());
    EXPECT_FALSE(gauge.attackBar->node().active_self());
    EXPECT_FALSE(gauge.featureIcon->node().active_self());
    EXPECT_EQ(gauge.creature, &m);
    // The combat was never opened, so the step draws these values without moving them on. Stamina
    // 25 of 100 gives a scale of 0.25, and a death time of 1 gives 0.5 because the full length is
    // two seconds.
    m.SetStamina(25);
    m.SetDeadTime(1);
    game.Step();
    EXPECT_FLOAT_EQ(gauge.staminaBar->node().local_scale().x, 0.25f);
    EXPECT_FLOAT_EQ(gauge.deadBar->node().local_scale().x, 0.5f);
    // A pivot at 0 keeps the left edge in place while the horizontal scale changes.
    EXPECT_EQ(gauge.hpBar->pivot.x, 0.0f) << "bars shrink towards their left end";
    m.SetAttackTime(0.45f);
    // The attack bar is measured against the creature's own attack length, so the test fixes both:
    // 0.45 / 1.8 = 0.25. The recovery bar has a fixed length of half a second: 0.125 / 0.5 = 0.25.
    m.SetAttackTimeMax(1.8f);
    m.SetHittedTime(0.125f);
    game.Step();
    EXPECT_FLOAT_EQ(gauge.attackBar->node().local_scale().x, 0.25f);
    EXPECT_FLOAT_EQ(gauge.hittedBar->node().local_scale().x, 0.25f);
}

TEST(Effects, TheInterfaceEffectFadesAndGoesTwoSecondsAfterItsFirstFrame) {
    Game game;
    game.fighter().SetStaminaSpeed(0);
    Creature& m = game.AddMonster(3, 1, 1);
    m.SetStaminaSpeed(0);
    game.Open();
    // This only queues the attack. The next frame starts it, and its cause puts the effect under
    // the interface's root, where it is looked up.
    game.fighter().CreateLogic(game.fighter().GetFeature("Attack"), &m);
    game.Step();
    UiEffect* effect = UI::i->node().GetComponentInChildren<UiEffect>();
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->image, nullptr);
    // The effect destroys itself, so its end is read through a Ref, which turns false then; the
    // plain pointer must not be used after that.
    platform::Ref<UiEffect> ref(effect);
    float alpha = effect->image->color.a;
    // Sixty frames of 1/60 s make one second. With the 0.9 s that follow the effect is about 1.9 s
    // old and still there; 0.2 s more takes it past two seconds.
    game.Step(60);
    EXPECT_NEAR(effect->image->color.a, alpha - 0.85f, 1e-4) << "0.85 a second on the frame clock";
    game.RunFor(0.9f);
    EXPECT_TRUE(ref);
    game.RunFor(0.2f);
    EXPECT_FALSE(ref) << "removed two seconds after its first frame";
}

TEST(Effects, FadeOnTheFrameClockAndGoAfterTwoSecondsEvenWhileTimeStandsStill) {
    Game game;
    game.fighter().SetStaminaSpeed(0);
    Creature& m = game.AddMonster(3, 1, 1);
    m.SetStaminaSpeed(0);
    game.Open();
    game.fighter().CreateLogic(game.fighter().GetFeature("Attack"), &m);
    game.Step();
    // The condition that matters here: an action is playing, so game time stands still, and
    // whatever fades from now on can only be running on the frame clock.
    ASSERT_FALSE(game.manager().timeFlowing);
    UiEffect* ui = UI::i->node().GetComponentInChildren<UiEffect>();
    ASSERT_NE(ui, nullptr) << "the cause shows an interface effect";
    // The effect appears on the caster's attack icon, not on the target.
    EXPECT_EQ(ui->node().world_position(),
              CreatureUI::Of(game.fighter())->attackIcon->node().world_position());

    // Made directly, without an action, so that its age is known to the frame.
    game.manager().ShowWorldEffect("CreatureEffect", {2, 2, 0});
    WorldEffect* effect = game.manager().effects->GetComponentInChildren<WorldEffect>();
    ASSERT_NE(effect, nullptr);
    platform::Ref<WorldEffect> ref(effect);
    EXPECT_EQ(effect->node().name(), "CreatureEffect");
    EXPECT_EQ(effect->node().parent(), game.manager().effects);
    EXPECT_EQ(effect->node().world_position(), (platform::Vec3{2, 2, 0}));
    game.Step();
    // One frame of 1/60 s takes 0.85 / 60, about 0.014, off an alpha of 1.
    EXPECT_NEAR(effect->sr->color.a, 1.0f - 0.85f / 60.0f, 1e-5) << "its first frame already fades";
    game.RunFor(1.9f);
    EXPECT_TRUE(ref);
    // Alpha passes zero after about 1.18 s and goes on falling to roughly -0.63 here, since the
    // effect leaves by its age and not by its alpha.
    EXPECT_LT(effect->sr->color.a, 0.0f) << "not clamped";
    game.RunFor(0.2f);
    EXPECT_FALSE(ref);
}

TEST(Sound, NamesWithoutAClipPlayNothingAndMissingMusicStopsTheTrack) {
    Game game;
    auto* sound = game.frontend->recorded_sound();
    // Drops what the game played while it was set up, so that the indices below count only this
    // test's calls.
    sound->Clear();
    SoundManager::PlayOneShot("Hit");
    SoundManager::PlayOneShot("Missing");
    SoundManager::PlayOneShot("");
    SoundManager::Play("Combat");
    SoundManager::Play("MissingTrack");
    auto& played = sound->played();
    // Five calls leave three records: the unknown and the empty effect names leave none, while the
    // unknown track is recorded as a stop.
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].clip_path, "Sound/Effect/Hit");
    EXPECT_EQ(played[1].clip_path, "Sound/Music/Combat");
    EXPECT_EQ(played[2].kind, platform::RecordingSoundPlayer::Played::Stop);
    EXPECT_EQ(sound->music(), "");
}

TEST(Sound, TheHealsPlayTheHealSoundAtTheirResult) {
    // A new game for each feature, so that no hit points, sounds or queued actions carry over.
    for (const char* feature : {"AbsorbBlood", "SecondWind", "SurvivalInstinct"}) {
        Game game;
        Fighter& f = game.fighter();
        f.SetStaminaSpeed(0);
        game.AddMonster(3, 4, 1).SetStaminaSpeed(0);
        f.GainFeature(feature);
        game.Open();
        // Plays out whatever the opening queued, so that the heal made next is alone in the queue.
        game.PlayQueue();
        f.CreateLogic(f.GetFeature(feature), &f);
        game.Step();  // the cause, with its own sound
        auto* sound = game.frontend->recorded_sound();
        // The cause has sounded by now; clearing here leaves only what the result plays.
        sound->Clear();
        game.PlayQueue();
        std::vector<std::string> clips;
        for (auto& p : sound->played()) clips.push_back(p.clip_path);
        // The whole list is compared, so a second sound at the result would fail as well.
        EXPECT_EQ(clips, (std::vector<std::string>{"Sound/Effect/Heal"})) << feature;
    }
}

TEST(Sound, EmptyCauseSoundCellPlaysNothingAtTheCause) {
    Game game;
    game.fighter().SetStaminaSpeed(0);
    game.fighter().GainFeature("Poison");  // its cause sound cell is empty in the test table
    game.Open();
    auto* sound = game.frontend->recorded_sound();
    sound->Clear();
    game.fighter().CreateLogic(game.fighter().GetFeature("Poison"), &game.fighter());
    game.Step();
    // The icon proves that the cause really ran. Without this check an action that never started
    // would pass as a silent one.
    EXPECT_EQ(CreatureUI::Of(game.fighter())->featureIcon->picture, "Image/FeatureIcon/Poison");
    EXPECT_TRUE(sound->played().empty());
}

}  // namespace
}  // namespace combat_test
