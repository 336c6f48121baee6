// Reading touch scripts: the actions, their order, and the messages for bad lines.
#include "frontends/sdl/touch_script.h"

#include <gtest/gtest.h>

namespace {

using frontends::ParseTouchScript;
using frontends::ScriptAction;

// Eight lines give six actions: the # line and the empty one yield none, while leading spaces and
// a \r\n ending are accepted. The screenshot at 2 is written first but lands third, behind the
// moments 0.5 and 1.
TEST(TouchScriptTest, ReadsTheActionsInTheOrderOfTheirMoments) {
    auto parsed = ParseTouchScript(
        "# first the title\n"
        "at 2 screenshot shots/map.png\n"
        "\n"
        "  at 0.5 touch 480 270.5\r\n"
        "at 1 touch-name Square(1, 2)\n"
        "at 2 key back\n"
        "at 3 key f11\n"
        "at 3 pad a\n",
        "s.txt");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.actions.size(), 6u);
    EXPECT_EQ(parsed.actions[0].kind, ScriptAction::Touch);
    // 0.5 and 270.5 have exact binary forms, so plain equality needs no tolerance.
    EXPECT_EQ(parsed.actions[0].at, 0.5);
    EXPECT_EQ(parsed.actions[0].point.x, 480.0f);
    EXPECT_EQ(parsed.actions[0].point.y, 270.5f);
    EXPECT_EQ(parsed.actions[1].kind, ScriptAction::TouchName);
    // The node name is the rest of the line, so its inner space and comma must survive.
    EXPECT_EQ(parsed.actions[1].text, "Square(1, 2)");
    // Two actions at the same moment keep the order of their lines.
    EXPECT_EQ(parsed.actions[2].kind, ScriptAction::Screenshot);
    EXPECT_EQ(parsed.actions[2].text, "shots/map.png");
    EXPECT_EQ(parsed.actions[2].line, 2);
    // Back has a kind of its own; f11 below shares Key and is told apart by its text.
    EXPECT_EQ(parsed.actions[3].kind, ScriptAction::KeyBack);
    EXPECT_EQ(parsed.actions[4].kind, ScriptAction::Key);
    EXPECT_EQ(parsed.actions[4].text, "f11");
    EXPECT_EQ(parsed.actions[5].kind, ScriptAction::Pad);
    EXPECT_EQ(parsed.actions[5].text, "a");
}

TEST(TouchScriptTest, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The first two entries pin the file name and line prefix, the second showing that a comment
    // line is counted; the rest hold only the message.
    const Case cases[] = {
        {"touch 1 2\n", "s.txt line 1: a line starts with 'at SECONDS'"},
        {"# ok\nat soon touch 1 2\n", "s.txt line 2: 'soon' is not a moment in seconds"},
        {"at -1 touch 1 2\n", "'-1' is not a moment in seconds"},
        {"at 1 touch 1\n", "touch wants two numbers"},
        {"at 1 touch 1 2 3\n", "touch wants two numbers"},
        {"at 1 touch-name\n", "touch-name wants the name of a node"},
        {"at 1 screenshot\n", "screenshot wants a file name"},
        {"at 1 key menu\n", "key wants one of back, f11, up, down, left, right, enter, or a letter a to z"},
        {"at 1 pad x\n", "pad wants one of a, b, up, down, left, right"},
        {"at 1 swipe 1 2\n", "unknown action 'swipe'"},
    };
    for (const Case& c : cases) {
        auto parsed = ParseTouchScript(c.text, "s.txt");
        // A substring search lets the shorter entries match behind the prefix, and an empty error
        // fails because nothing is found in it.
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.text << " gave: " << parsed.error;
        EXPECT_TRUE(parsed.actions.empty());
    }
}

}  // namespace
