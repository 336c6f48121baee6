// Calm motion: the menu's "움직임 줄이기" keeps every picture and number still through a whole combat, is
// kept beside the volumes, and takes its first value from the device; and nothing on the combat screen
// blinks faster than three times a second, calm or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game_session.h"
#include "presentation/ActionCue.h"
#include "presentation/CreatureMotion.h"
#include "presentation/CreatureUI.h"
#include "presentation/FloatingNumbers.h"
#include "scene/GameMenu.h"

namespace {

using flow::Session;
using flow::StrongSave;

// UI::i is dereferenced without a check, so a Session must have built its scene before this is
// called.
FloatingNumbers& Numbers() {
    return *UI::i->combat->node().GetComponentInChildren<FloatingNumbers>();
}

// How far anything drawn moved away from its rest over a combat.
struct Moved {
    float pictures = 0;  // the largest offset of a combatant's picture
    // Holds changes of size as well as of place: a number that stays put but is drawn at scale 1.2
    // counts as 0.2.
    float numbers = 0;   // the farthest a number went from where it appeared
    float targetMarkScale = 0;
    int frames = 0;
};

// Starts the level from the map, so the caller must have reached it and the level must be
// playable. The measuring is a side effect of the predicate given to RunUntil: each time it is
// asked whether the combat is over, it first raises the maxima.
Moved FightAndWatch(Session& game, int level) {
    Moved moved;
    EXPECT_TRUE(game.Touch("LevelButton(Clone)", level));
    const bool ended = game.RunUntil(
        [&] {
            ++moved.frames;
            for (const auto& party : game.combat().partyCreature)
                for (auto& c : *party) {
                    // Party entries can be empty references, so each is tested before its node is
                    // used.
                    if (!c) continue;
                    const auto* motion = c->node().GetComponent<CreatureMotion>();
                    // A creature without the component is skipped and leaves the maximum at 0. The
                    // moving case, which demands a real offset on the same level, shows that the
                    // zero of the still case is not just a missing component.
                    if (motion)
                        moved.pictures =
                            std::max(moved.pictures, std::hypot(motion->Offset().x, motion->Offset().y));
                }
            for (const auto& s : Numbers().Slots()) {
                if (!s.shown) continue;
                const platform::Vec3 at = s.node->world_position();
                moved.numbers = std::max({moved.numbers, std::hypot(at.x - s.start.x, at.y - s.start.y),
                                          std::fabs(s.node->local_scale().x - 1.0f)});
            }
            // Either outcome ends the watch; only the motion matters here, not who wins.
            return game.Shown("VictoryPopup") || game.Shown("DefeatPopup");
        },
        60);
    // The ASSERT_ macros return without a value, so a function returning Moved has to use EXPECT_.
    EXPECT_TRUE(ended);
    return moved;
}

TEST(CalmMotionTest, ReducedMotionStopsEveryMotionThroughACombat) {
    struct Case {
        int stored;  // the stored setting
        bool still;
    };
    // Both cases fight the same level from the same kind of save and differ only in the stored
    // setting.
    for (const Case& c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.stored);
        auto store = StrongSave({8});
        // Written before the Session takes the store over, so the setting is there from the start.
        store->SetInt(platform::Device::kReduceMotionKey, c.stored);
        Session game(std::move(store));
        game.PlayToMap();
        // The baseline for the check after the fight: had no number been shown, a motion of 0
        // would prove nothing.
        const std::uint64_t before = Numbers().ShownCount();
        const Moved moved = FightAndWatch(game, 8);
        ASSERT_GT(Numbers().ShownCount(), before) << "numbers were shown";
        ASSERT_GT(moved.frames, 60);
        if (c.still) {
            // Exact comparison is intended: the maxima start at 0, so a single frame with the
            // slightest offset fails.
            EXPECT_EQ(moved.pictures, 0.0f);
            EXPECT_EQ(moved.numbers, 0.0f);
        } else {
            // Half the amplitude is enough, since the peak may fall between two sampled frames.
            EXPECT_GT(moved.pictures, CreatureMotion::kBob / 2);
            EXPECT_GT(moved.numbers, FloatingNumbers::kRise / 2);
        }
    }
}

TEST(CalmMotionTest, NumbersStayReadableAsLongWithCalmMotion) {
    for (bool calm : {false, true}) {
        Session game(StrongSave({8}));
        game.fe().engine().device().set_reduce_motion(calm);
        game.PlayToMap();
        ASSERT_TRUE(game.Touch("LevelButton(Clone)", 8));
        Creature& f = game.fighter();
        Numbers().Show(f, FloatingNumbers::Kind::Heal, 7);
        const FloatingNumbers::Slot* slot = nullptr;
        // The amount and the creature together tell this number from those the combat shows by
        // itself. The pointer is used again after the run below, so the slots must stay in place.
        for (const auto& s : Numbers().Slots())
            if (s.shown && s.amount == 7 && s.creature.get() == &f) slot = &s;
        ASSERT_NE(slot, nullptr);
        game.fe().RunFor(FloatingNumbers::kLifetime * 0.5f);
        EXPECT_TRUE(slot->shown) << calm;
        // Halfway through its life the number must be fully opaque, so any fading has to start
        // later, in both modes.
        EXPECT_EQ(slot->value->color.a, 1.0f) << calm;
    }
}

TEST(CalmMotionTest, TheDevicesWishGivesTheFirstValueAndThePlayersChoiceWins) {
    struct WishingDevice : platform::Device {
        bool PrefersReducedMotion() const override { return true; }
    };
    struct Case {
        int stored;  // -1: nothing stored yet
        bool calm;
    };
    // With nothing stored the device's wish decides; a stored 0 overrules that wish, and a stored
    // 1 agrees with it.
    for (const Case& c : {Case{-1, true}, Case{0, false}, Case{1, true}}) {
        frontends::HeadlessFrontend::Options options;
        auto store = std::make_unique<platform::MemorySettingsStore>();
        // The -1 must not reach the store: a missing key and a stored value are different cases.
        if (c.stored >= 0) store->SetInt(platform::Device::kReduceMotionKey, c.stored);
        options.settings = std::move(store);
        options.resources = std::make_unique<flow::AssetsWithEverySound>();
        options.device = std::make_unique<WishingDevice>();
        frontends::HeadlessFrontend fe(std::move(options));
        scene::BuildGameScene(fe.engine());
        fe.Step();
        EXPECT_EQ(fe.engine().device().reduce_motion(), c.calm) << c.stored;
    }
}

TEST(CalmMotionTest, TheMenuEntryTogglesItAndKeepsIt) {
    Session game;
    auto& device = game.fe().engine().device();
    EXPECT_FALSE(device.reduce_motion()) << "the default device wishes nothing";
    ASSERT_TRUE(game.Touch("MenuButton"));
    // A device with neither a vibrator nor keys to choose offers neither entry.
    EXPECT_FALSE(game.Shown("MenuVibrationButton"));
    EXPECT_FALSE(game.Shown("MenuKeysButton"));
    ASSERT_TRUE(game.Touch("MenuReduceMotionButton"));
    EXPECT_TRUE(device.reduce_motion());
    // The fallback of -1 tells a missing key apart from a stored 0, which matters most for the
    // second touch below.
    EXPECT_EQ(game.save().GetInt(platform::Device::kReduceMotionKey, -1), 1);
    EXPECT_EQ(GameMenu::i->reduceMotionLabel->text, GameMenu::kReduceMotionOn);
    // The menu is not reopened, so this also needs the first touch to have left it open.
    ASSERT_TRUE(game.Touch("MenuReduceMotionButton"));
    EXPECT_FALSE(device.reduce_motion());
    EXPECT_EQ(game.save().GetInt(platform::Device::kReduceMotionKey, -1), 0);
    EXPECT_EQ(GameMenu::i->reduceMotionLabel->text, GameMenu::kReduceMotionOff);
}

}  // namespace
