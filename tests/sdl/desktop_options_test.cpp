// The desktop program's flags: the good ones and what they set, the bad ones and their messages.
#include "frontends/sdl/desktop_options.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using frontends::DesktopOptions;
using frontends::ParseDesktopArgs;

// Each row gives a command line and a check on the options that come out of it. A check looks just
// at the fields its flags concern, except in the first row, which pins down the defaults.
TEST(DesktopOptionsTest, GoodFlagsSetTheirOptions) {
    struct Case {
        std::vector<std::string> args;
        std::function<bool(const DesktopOptions&)> holds;
    };
    // A value may follow its flag as the next argument or after an equals sign. The large seed
    // does not fit in 32 bits, and 0.0001 is the smallest step allowed. Optional fields are tested
    // before they are dereferenced, so a flag that was ignored fails its row instead of reading an
    // empty optional. Note that --stats-after turns the statistics on by itself, while plain
    // --stats leaves the delay at 0.
    const Case cases[] = {
        {{},
         [](auto& o) { return !o.save && !o.fresh && !o.fullscreen && o.width == 960 && o.height == 540; }},
        {{"--save", "my save.db"}, [](auto& o) { return o.save && o.save->string() == "my save.db"; }},
        {{"--save=p.db"}, [](auto& o) { return o.save && o.save->string() == "p.db"; }},
        {{"--fresh"}, [](auto& o) { return o.fresh; }},
        {{"--seed", "12345"}, [](auto& o) { return o.seed == 12345; }},
        {{"--seed=-7"}, [](auto& o) { return o.seed == -7; }},
        {{"--seed", "638400000000000000"}, [](auto& o) { return o.seed == 638400000000000000LL; }},
        {{"--fullscreen"}, [](auto& o) { return o.fullscreen; }},
        {{"--fullscreen", "--windowed"}, [](auto& o) { return !o.fullscreen; }},  // the last one counts
        {{"--size", "1280x720"}, [](auto& o) { return o.width == 1280 && o.height == 720; }},
        {{"--fixed-dt", "0.02"}, [](auto& o) { return o.fixed_dt && *o.fixed_dt == 0.02f; }},
        {{"--fixed-dt", "0.0001"}, [](auto& o) { return o.fixed_dt && *o.fixed_dt == 0.0001f; }},
        {{"--quit-after", "0"}, [](auto& o) { return o.quit_after == 0.0; }},
        {{"--quit-after", "2.5", "--screenshot", "a.png"},
         [](auto& o) { return o.quit_after == 2.5 && o.screenshot && o.screenshot->string() == "a.png"; }},
        {{"--touch-script", "s.txt"},
         [](auto& o) { return o.touch_script && o.touch_script->string() == "s.txt"; }},
        {{"--verbose", "--stats"}, [](auto& o) { return o.verbose && o.stats && o.stats_after == 0; }},
        {{"--stats-after", "3"}, [](auto& o) { return o.stats && o.stats_after == 3; }},
    };
    for (const Case& c : cases) {
        std::string joined;
        // A failed check says no more than false, so the trace carries the whole command line to
        // tell which row it was.
        for (auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        auto parsed = ParseDesktopArgs(c.args);
        // An exit code of -1 means there is no reason to exit and the program can go on; 0 and 2
        // are real exit codes.
        EXPECT_EQ(parsed.exit_code, -1) << parsed.output;
        EXPECT_TRUE(c.holds(parsed.options));
    }
}

TEST(DesktopOptionsTest, BadFlagsExitWithTwoAndSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        // A part of the message that must appear somewhere in the output, so a row need not spell
        // out the full text.
        const char* message;
    };
    // Several rows sit at the edge of a range or of a number type. The seed of twenty nines is
    // more than 64 bits can hold, and 0.00009 is just under the smallest step. Comparisons with
    // nan are false, so a test for "too small or too large" alone would let it in, and 1e-50 turns
    // into 0 as a float. The last row has a good flag that is wrong only because its partner is
    // absent.
    const Case cases[] = {
        {{"--bogus"}, "unknown flag '--bogus'"},
        {{"-x"}, "unexpected argument '-x'"},
        {{"level3"}, "unexpected argument 'level3'"},
        {{"--save"}, "--save needs a value"},
        {{"--save="}, "--save needs a value"},
        {{"--seed", "abc"}, "--seed wants a whole number, not 'abc'"},
        {{"--seed", "12.5"}, "--seed wants a whole number"},
        {{"--seed", "99999999999999999999"}, "--seed wants a whole number"},
        {{"--size", "1280"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "0x540"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "-5x540"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "20000x540"}, "--size wants WIDTHxHEIGHT"},
        {{"--fixed-dt", "0"}, "--fixed-dt wants seconds from 0.0001 to 1"},
        {{"--fixed-dt", "nan"}, "--fixed-dt wants seconds from 0.0001 to 1"},
        {{"--fixed-dt", "2"}, "--fixed-dt wants seconds from 0.0001 to 1"},
        {{"--fixed-dt", "1e-9"}, "--fixed-dt wants seconds from 0.0001 to 1"},
        {{"--fixed-dt", "1e-50"}, "--fixed-dt wants seconds from 0.0001 to 1"},
        {{"--fixed-dt", "0.00009"}, "--fixed-dt wants seconds from 0.0001 to 1"},
        {{"--fixed-dt", "inf"}, "--fixed-dt wants seconds from 0.0001 to 1"},
        {{"--quit-after", "-1"}, "--quit-after wants seconds"},
        {{"--quit-after", "soon"}, "--quit-after wants seconds"},
        {{"--stats-after", "-2"}, "--stats-after wants seconds"},
        {{"--fresh=yes"}, "--fresh takes no value"},
        {{"--screenshot", "a.png"}, "--screenshot needs --quit-after"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto parsed = ParseDesktopArgs(c.args);
        EXPECT_EQ(parsed.exit_code, 2);
        EXPECT_NE(parsed.output.find(c.message), std::string::npos) << parsed.output;
        // A backward search from position 0 can match nowhere but at the start, so a result of 0
        // means that the output begins with the program's name.
        EXPECT_EQ(parsed.output.rfind("gridfighter: ", 0), 0u) << parsed.output;
    }
}

TEST(DesktopOptionsTest, HelpAndVersionPrintAndExitWithZero) {
    auto help = ParseDesktopArgs({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.output.find("--touch-script FILE"), std::string::npos);
    // The --fresh in front shows that --version need not come first. The bad flag behind it would
    // give exit code 2 if reading went on.
    auto version = ParseDesktopArgs({"--fresh", "--version", "--bogus"});  // stops at --version
    EXPECT_EQ(version.exit_code, 0);
    // The macro has to be a string literal, because it is joined to its neighbours by placing them
    // side by side. The comparison is exact, line end included.
    EXPECT_EQ(version.output, "gridfighter " GRIDFIGHTER_VERSION "\n");
}

}  // namespace
