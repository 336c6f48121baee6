// Holding back standard error: writes through the C library, C++ streams and the descriptor itself are
// held while the capture lives and reach the terminal again after it.
#include "frontends/sdl/stderr_capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace {

TEST(StderrCaptureTest, HoldsEveryKindOfWriteAndGivesTheTerminalBack) {
    std::string held;
    {
        frontends::StderrCapture capture;
        std::fprintf(stderr, "from C; ");
        std::cerr << "from C++; ";
        ASSERT_EQ(write(STDERR_FILENO, "from the descriptor\n", 20), 20);
        held = capture.Finish();
        EXPECT_EQ(capture.Finish(), "");  // a second call finds nothing more
    }
    EXPECT_EQ(held, "from C; from C++; from the descriptor\n");

    testing::internal::CaptureStderr();  // the terminal is back: gtest's own capture sees the next write
    std::fprintf(stderr, "after");
    std::fflush(stderr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "after");
}

}  // namespace
