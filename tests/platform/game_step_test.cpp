// The fixed game step of the front ends that draw at the display's pace: the steps follow the time measured,
// a frame that comes a little early or late still runs its one step, and a pause banks no time.
#include <gtest/gtest.h>

#include "platform/engine.h"

namespace {

// Game steps run (and the time they made) for a run of drawn frames.
struct Played {
    int steps = 0;
    double gameTime = 0;
};

Played Frames(platform::Engine& engine, const std::vector<float>& frames) {
    double before = engine.clock().time_since_load();
    std::uint64_t first = engine.scene().frame_count();
    for (float f : frames) engine.Tick(f);
    return {static_cast<int>(engine.scene().frame_count() - first),
            engine.clock().time_since_load() - before};
}

TEST(GameStep, StepsFollowTheMeasuredTimeInStepsOfOneLength) {
    constexpr float step = platform::Engine::kDisplayGameStep;
    struct Case {
        const char* display;
        std::vector<float> frames;
        int steps;
    };
    std::vector<float> jittery, slow, fast;
    for (int k = 0; k < 60; ++k) jittery.push_back(step + (k % 2 ? 0.003f : -0.003f));
    for (int k = 0; k < 30; ++k) slow.push_back(2 * step);
    for (int k = 0; k < 120; ++k) fast.push_back(step / 2);
    const Case cases[] = {{"60 Hz with jitter", jittery, 60}, {"30 Hz", slow, 60}, {"120 Hz", fast, 60}};
    for (const Case& c : cases) {
        platform::Engine engine;
        engine.set_game_step(step);
        Played run = Frames(engine, c.frames);
        EXPECT_EQ(run.steps, c.steps) << c.display;
        EXPECT_NEAR(run.gameTime, c.steps * static_cast<double>(step), 1e-4) << c.display;
        if (c.frames == jittery) {
            // Not one frame without its step, nor with two.
            platform::Engine again;
            again.set_game_step(step);
            for (float f : c.frames) EXPECT_EQ(Frames(again, {f}).steps, 1);
        }
    }
}

TEST(GameStep, APauseBanksNoTimeAndASpeedMultipliesTheSteps) {
    constexpr float step = platform::Engine::kDisplayGameStep;
    platform::Engine engine;
    engine.set_game_step(step);
    engine.pace().Pause(platform::Pace::Reason::Player);
    EXPECT_EQ(Frames(engine, std::vector<float>(30, step)).steps, 0);
    engine.pace().Release(platform::Pace::Reason::Player);
    EXPECT_EQ(Frames(engine, {step}).steps, 1);
    engine.pace().set_speed(3);
    EXPECT_EQ(Frames(engine, {step, step}).steps, 6);
    // A stall is not raced through: a quarter of a second at most.
    engine.pace().set_speed(1);
    EXPECT_EQ(Frames(engine, {2.0f}).steps, 15);
    // Without a fixed step each frame is one step of its own time.
    platform::Engine plain;
    Played run = Frames(plain, {0.03f, 0.01f});
    EXPECT_EQ(run.steps, 2);
    EXPECT_NEAR(run.gameTime, 0.04, 1e-6);
}

}  // namespace
