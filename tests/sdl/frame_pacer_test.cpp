#include "frontends/sdl/frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using frontends::FramePacer;

// Frames that take `work` seconds each, with the pacer's waits: how many begin in one second.
int FramesInOneSecond(FramePacer& pacer, double work, double present_waits_until_period = 0) {
    double now = 0;
    int frames = 0;
    while (now < 1.0) {
        ++frames;
        now += work;
        // A display with vsync: presenting returns at the next refresh.
        if (present_waits_until_period > 0)
            now = std::ceil(now / present_waits_until_period) * present_waits_until_period;
        now += pacer.WaitAfter(now);
    }
    return frames;
}

TEST(FramePacerTest, KeepsTheDisplaysRateWhateverTheFramesCost) {
    struct Case {
        double rate;
        double work;
        double vsync;  // 0: presenting does not wait
        int low, high;
    };
    const Case cases[] = {
        {0, 0.0001, 0, 59, 61},  // no vsync, unknown refresh: 60 a second instead of thousands
        {60, 0.002, 0, 59, 61},        {144, 0.001, 0, 143, 145},
        {60, 0.001, 1.0 / 60, 59, 61},  // vsync already paces: nothing is added
        {60, 0.030, 0, 33, 34},         // slow frames run as they come, without hurrying afterwards
        {7, 0.001, 0, 59, 61},          // a refresh rate nobody has means 60
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << ", work " << c.work << ", vsync " << c.vsync);
        FramePacer pacer;
        pacer.SetRate(c.rate);
        int frames = FramesInOneSecond(pacer, c.work, c.vsync);
        EXPECT_GE(frames, c.low);
        EXPECT_LE(frames, c.high);
    }
}

TEST(FramePacerTest, AStallDoesNotMakeTheNextFramesRush) {
    FramePacer pacer;
    pacer.SetRate(60);
    EXPECT_NEAR(pacer.WaitAfter(0.0), 1.0 / 60, 1e-9);
    // A frame that took half a second: the next one starts at once, the one after a period later.
    EXPECT_EQ(pacer.WaitAfter(0.5), 0.0);
    EXPECT_NEAR(pacer.WaitAfter(0.501), 1.0 / 60 - 0.001, 1e-9);
}

}  // namespace
