// The replay's bytes: what is written reads back the same, and a file or link that is not a whole replay of
// a format this game knows is refused with what is wrong with it.
#include <gtest/gtest.h>

#include <string>

#include "replay/Replay.h"

namespace {

replay::Replay Sample() {
    replay::Replay r;
    r.build = "0.1.0 desktop";
    r.tablesHash = 0x0123456789abcdefull;
    r.seed = -123456;
    r.stepSeconds = 1.0f / 60.0f;
    r.level = 20;
    r.manual = true;
    r.randomState = 0xfedcba9876543210ull;
    r.fighter = {7, 16, 26, 30, {{0, 2}, {5, 0}, {11, 4}}};
    r.inputs = {{0, replay::Input::Kind::ControlMode, 1},
                {400, replay::Input::Kind::Pick, 3},
                {90000, replay::Input::Kind::Pick, 1}};
    r.checkpoints = {{300, 0xdeadbeef}, {600, 1}, {90210, 0x80000000}};
    r.steps = 90210;
    r.outcome = replay::Outcome::Defeat;
    return r;
}

// The tutorial's combat and one left with a monster from before read back too; a replay of the first
// format (before those) still reads, as the first format.
TEST(ReplayFormat, TheTutorialsAndLeftCombatsReadBackAndTheFirstFormatStillReads) {
    replay::Replay tutorial = Sample();
    tutorial.tutorial = true;
    tutorial.inputs = {{0, replay::Input::Kind::Tutorial, 0}, {120, replay::Input::Kind::Tutorial, 5}};
    tutorial.outcome = replay::Outcome::Done;
    replay::Replay left = Sample();
    left.carried = {{0, 3, 1, 30, 20}};
    left.outcome = replay::Outcome::Left;
    for (const replay::Replay& r : {tutorial, left}) {
        replay::Decoded back = replay::Decode(replay::Encode(r));
        ASSERT_TRUE(back.replay) << back.problem;
        EXPECT_EQ(*back.replay, r);
    }
    replay::Replay first = Sample();
    first.version = 1;
    replay::Decoded back = replay::Decode(replay::Encode(first));
    ASSERT_TRUE(back.replay) << back.problem;
    EXPECT_EQ(*back.replay, first);
    // The first format holds no tutorial step and no left result: such bytes are damaged.
    first.outcome = replay::Outcome::Left;
    EXPECT_FALSE(replay::Decode(replay::Encode(first)).replay);
}

TEST(ReplayFormat, WhatIsWrittenReadsBackTheSameAndStaysSmall) {
    std::string bytes = replay::Encode(Sample());
    replay::Decoded back = replay::Decode(bytes);
    ASSERT_TRUE(back.replay) << back.problem;
    EXPECT_EQ(*back.replay, Sample());
    EXPECT_EQ(bytes.substr(0, 4), "GFRP");
    EXPECT_LT(bytes.size(), 120u);

    auto link = replay::ToLinkText(bytes);
    EXPECT_EQ(link.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_EQ(replay::FromLinkText(link), bytes);
    EXPECT_EQ(replay::FromLinkText("abc$def"), std::nullopt);
}

TEST(ReplayFormat, ADamagedOrForeignReplayIsRefusedWithItsReason) {
    const std::string whole = replay::Encode(Sample());
    std::string flipped = whole;
    flipped[20] = static_cast<char>(flipped[20] ^ 0x10);
    replay::Replay newer = Sample();
    newer.version = replay::kFormatVersion + 1;
    const std::string newerProblem = "newer game (replay format " + std::to_string(newer.version);
    struct Case {
        const char* what;
        std::string bytes;
        std::string problem;
    };
    const Case cases[] = {
        {"empty", "", "not a replay"},
        {"another file", "\x89PNG\r\n\x1a\n", "not a replay"},
        {"only the mark", "GFRP", "cut short"},
        {"cut in the middle", whole.substr(0, whole.size() / 2), "damaged"},
        {"a byte changed", flipped, "damaged"},
        {"a newer format", replay::Encode(newer), newerProblem},
        {"too large", "GFRP" + std::string(replay::kLargestReplay, 'x'), "too large"},
    };
    for (const Case& c : cases) {
        replay::Decoded d = replay::Decode(c.bytes);
        EXPECT_FALSE(d.replay) << c.what;
        EXPECT_NE(d.problem.find(c.problem), std::string::npos) << c.what << ": " << d.problem;
    }
}

}  // namespace
