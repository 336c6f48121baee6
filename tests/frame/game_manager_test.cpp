// The game manager's start-up work and the back key.
#include <gtest/gtest.h>

#include "frame/GameManager.h"
#include "frame/SavedProgress.h"
#include "frontends/headless/headless_frontend.h"

namespace {

// Starts a scene holding only a GameManager and checks what start-up reads, clears and seeds, and
// what the back key does. Start() prepares a memory store, hands it to a headless frontend, adds
// the manager, sets its flag, loads the scene and steps one frame, in that order. The Launch it
// returns owns the frontend; the manager pointer leads into that frontend's scene and is good only
// while the frontend lives.
struct Launch {
    std::unique_ptr<frontends::HeadlessFrontend> frontend;
    GameManager* manager = nullptr;
};

// Starts a scene holding only the game manager, on a store prepared by `prepare`.
Launch Start(bool deleteAll, const std::function<void(platform::SettingsStore&)>& prepare,
             std::int64_t ticks = 0) {
    frontends::HeadlessFrontend::Options options;
    auto store = std::make_unique<platform::MemorySettingsStore>();
    prepare(*store);
    options.settings = std::move(store);
    // Captures the number by value, because the clock is still called after Start() has returned
    // its frontend.
    options.now_ticks = [ticks] { return ticks; };
    Launch launch;
    launch.frontend = std::make_unique<frontends::HeadlessFrontend>(std::move(options));
    auto& node = launch.frontend->engine().scene().CreateNode("GameManager");
    launch.manager = &node.AddComponent<GameManager>();
    // Has to come before Load(), so that the start-up work finds the flag already set.
    launch.manager->deleteAll = deleteAll;
    launch.frontend->engine().scene().Load();
    launch.frontend->Step();
    return launch;
}

TEST(GameManagerTest, PublishesItselfAndStartsWithTheMarksShowing) {
    auto launch = Start(false, [](auto&) {});
    EXPECT_EQ(GameManager::i, launch.manager);
    EXPECT_TRUE(launch.manager->ClosedSquareShowing());
    EXPECT_TRUE(launch.frontend->engine().device().screen_awake());
}

TEST(GameManagerTest, ReadsWhetherTheOpeningWasSeen) {
    struct Case {
        const char* stored;  // nullptr: no key
        bool expected;
    };
    // Letter case is ignored, while a missing key and an unknown word such as "yes" both count as
    // not seen.
    for (const Case& c : {Case{nullptr, false}, Case{"True", true}, Case{"true", true}, Case{"TRUE", true},
                          Case{"False", false}, Case{"fAlSe", false}, Case{"yes", false}}) {
        auto launch = Start(false, [&](platform::SettingsStore& s) {
            if (c.stored) s.SetString(SavedProgress::kOpeningShowed, c.stored);
        });
        EXPECT_EQ(launch.manager->openingShowed, c.expected) << (c.stored ? c.stored : "(missing)");
    }
}

TEST(GameManagerTest, DeleteAllClearsTheSaveBeforeAnythingIsRead) {
    auto launch = Start(true, [](platform::SettingsStore& s) {
        s.SetString(SavedProgress::kOpeningShowed, "True");
        s.SetInt(SavedProgress::kFighterLevel, 4);
    });
    // The store held "True", so a manager that read first and deleted afterwards would fail here.
    EXPECT_FALSE(launch.manager->openingShowed);
    EXPECT_FALSE(launch.frontend->engine().settings().HasKey(SavedProgress::kFighterLevel));
}

TEST(GameManagerTest, SeedsTheRandomSourceWithTheLowBitsOfTheLocalTicks) {
    const std::int64_t ticks = 639000000000000123LL;
    auto launch = Start(
        false, [](auto&) {}, ticks);
    platform::Random expected;
    // The cast to 32 unsigned bits drops the upper half of the ticks; the second cast keeps those
    // bits but may make the seed negative.
    expected.Seed(static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks)));
    // The first draws agree only if nothing drew from the source during start-up.
    EXPECT_EQ(launch.frontend->engine().random().Next(), expected.Next());
}

TEST(GameManagerTest, TheBackKeyQuitsAtOnceWithoutWriting) {
    auto launch = Start(false, [](auto&) {});
    auto& store = dynamic_cast<platform::MemorySettingsStore&>(launch.frontend->engine().settings());
    // A copy, taken after start-up, so that only writes made from here on can make a difference.
    auto before = store.values();
    // Frames alone must not quit; that ties the later request to the key.
    launch.frontend->Step(3);
    EXPECT_FALSE(launch.frontend->engine().device().quit_requested());
    launch.frontend->PressBack();
    launch.frontend->Step();
    EXPECT_TRUE(launch.frontend->engine().device().quit_requested());
    EXPECT_EQ(store.values(), before);
}

}  // namespace
