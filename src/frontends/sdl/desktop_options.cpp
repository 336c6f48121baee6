/*
 * Turns the command line's words into options for a run, or into a text and an exit code when the
 * run should not start. One pass over the arguments splits each into a flag and an optional value,
 * matches it against the plain switches, then --help and --version, then the flags that take a
 * value. The small parsers at the top turn values into numbers and accept a text only as a whole.
 * The first mistake ends the pass with code 2 and a message, while a clean pass leaves the exit
 * code as it was set up.
 */
#include "frontends/sdl/desktop_options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>

#include "frontends/sdl/desktop_keys.h"
#include "platform/clock.h"

#ifndef GRIDFIGHTER_VERSION
// Has to be a string literal when the build defines it, because the --version text is joined to it
// by placing the two literals side by side.
#define GRIDFIGHTER_VERSION "unknown"
#endif

namespace frontends {
namespace {

// The check on `end` refuses trailing characters, so "12x" fails instead of reading as 12. A minus
// sign is accepted, but a leading plus or space is not, and a number too large for 64 bits fails
// through `ec`.
bool ParseInt64(std::string_view text, std::int64_t& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseSeconds(std::string_view text, double& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars also reads "inf" and "nan". A NaN would slip through the callers' range checks,
    // since comparing it with < or > is false, so it has to be stopped here.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// Splits at the first lowercase 'x': "1280x720" gives 1280 and 720, while "1280x720x2" fails
// because "720x2" is not a number. `w` and `h` are written only once both halves are good, so a
// refused size leaves them alone.
bool ParseSize(std::string_view text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    std::int64_t a = 0, b = 0;
    if (!ParseInt64(text.substr(0, x), a) || !ParseInt64(text.substr(x + 1), b)) return false;
    // Checked while still 64 bits wide, so that the casts to int below cannot lose anything.
    if (a < 1 || b < 1 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

}  // namespace

// The key lines come from kDesktopKeys, but the flag lines are written by hand, so a new flag in
// ParseDesktopArgs needs its line here too.
std::string DesktopUsage() {
    std::string usage =
        "Usage: gridfighter [FLAGS]\n"
        "\n"
        "  --save FILE           keep the saved progress in FILE (default: the user's data folder)\n"
        "  --fresh               clear the saved progress and start as on a first launch\n"
        "  --windowed            open in a window (the default)\n"
        "  --fullscreen          open full screen (F11 switches while playing)\n"
        "  --size WxH            window size in pixels (default 960x540)\n"
        "  --seed S              start-up seed instead of the clock (a whole number)\n"
        "  --fixed-dt SECONDS    every frame lasts SECONDS of game time (for repeatable runs)\n"
        "  --quit-after SECONDS  quit after SECONDS of game time\n"
        "  --screenshot FILE     save the frame shown at --quit-after as a PNG\n"
        "  --touch-script FILE   play scripted input: lines 'at SECONDS touch X Y',\n"
        "                        'at SECONDS touch-name NAME', 'at SECONDS screenshot FILE',\n"
        "                        'at SECONDS key KEY', 'at SECONDS pad BUTTON', 'at SECONDS drop FILE'\n"
        "                        (X and Y in 960x540 pixels, y up)\n"
        "  --replay FILE         watch the replay in FILE (one the game exported) once the game has started;\n"
        "                        a replay file dropped on the window is watched too (once the combat being\n"
        "                        fought is over)\n"
        "  --verbose             print the game's debug lines and the sound libraries' own\n"
        "  --stats               print start-up time, CPU time per frame and peak memory at exit\n"
        "  --stats-after SECONDS count CPU time per frame only after SECONDS of game time\n"
        "  --help                show this help\n"
        "  --version             show the version\n"
        "\n"
        "Keys:\n";
    for (const DesktopKey& key : kDesktopKeys) {
        std::string keys(key.keys);
        // Pads the keys to 46 characters so the descriptions line up: "Escape" has 6 and gets 40
        // spaces. The sizes are unsigned, so the test keeps the subtraction from wrapping on a
        // longer entry, which gets two spaces instead.
        usage += "  " + keys + std::string(keys.size() < 46 ? 46 - keys.size() : 2, ' ') +
                 std::string(key.does) + "\n";
    }
    usage +=
        "\n"
        "Environment: GRIDFIGHTER_ASSETS (the assets folder), GRIDFIGHTER_FONT (a font file with Hangul),\n"
        "SDL_RENDER_DRIVER, SDL_VIDEODRIVER and SDL_AUDIODRIVER as usual with SDL.\n";
    return usage;
}

// Takes the arguments without the program's name, since any word that is not a flag or a flag's
// value is an error. When a flag is repeated, the last one wins.
ParsedArgs ParseDesktopArgs(const std::vector<std::string>& args) {
    ParsedArgs result;
    DesktopOptions& o = result.options;
    // Returns a copy of `result`, which still holds the options read before the mistake, so
    // callers should look at the exit code first.
    auto fail = [&](const std::string& message) {
        result.exit_code = 2;
        result.output = "gridfighter: " + message + " (see --help)\n";
        return result;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string> inline_value;
        if (arg.starts_with("--")) {
            // Only the first '=' splits, so "--save=a=b" gives the value "a=b".
            if (auto eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                inline_value = std::string(arg.substr(eq + 1));
            }
        } else {
            return fail("unexpected argument '" + std::string(arg) + "'");
        }

        // Flags without a value.
        using Switch = std::function<void()>;
        // --windowed and --fullscreen write the same field, so the later of the two decides.
        const std::pair<std::string_view, Switch> switches[] = {
            {"--fresh", [&] { o.fresh = true; }},           {"--windowed", [&] { o.fullscreen = false; }},
            {"--fullscreen", [&] { o.fullscreen = true; }}, {"--verbose", [&] { o.verbose = true; }},
            {"--stats", [&] { o.stats = true; }},
        };
        bool handled = false;
        for (auto& [flag, apply] : switches) {
            if (name != flag) continue;
            if (inline_value) return fail(std::string(flag) + " takes no value");
            apply();
            handled = true;
        }
        if (handled) continue;
        // Answers at once: arguments after it are not looked at, but a mistake before it has
        // already been reported instead.
        if (name == "--help" || name == "--version") {
            if (inline_value) return fail(std::string(name) + " takes no value");
            result.exit_code = 0;
            result.output = name == "--help" ? DesktopUsage() : "gridfighter " GRIDFIGHTER_VERSION "\n";
            return result;
        }

        // Flags with a value.
        static constexpr std::string_view kValued[] = {"--save",         "--seed",        "--size",
                                                       "--fixed-dt",     "--quit-after",  "--screenshot",
                                                       "--touch-script", "--stats-after", "--replay"};
        bool valued = false;
        for (auto flag : kValued) valued = valued || name == flag;
        // Comes before the value is fetched, so a misspelt flag at the end of the line is called
        // unknown rather than told it needs a value.
        if (!valued) return fail("unknown flag '" + std::string(name) + "'");
        std::string value;
        if (inline_value) {
            value = *inline_value;
        } else if (i + 1 < args.size()) {
            // Moves `i` on so the loop does not read the value as a flag. The next word is taken
            // whatever it looks like, which lets "--seed -5" work but also makes "--save --fresh"
            // name a file "--fresh".
            value = args[++i];
        } else {
            return fail(std::string(name) + " needs a value");
        }
        // Catches both "--save=" and an empty word given as the next argument.
        if (value.empty()) return fail(std::string(name) + " needs a value");

        if (name == "--save") {
            o.save = value;
        } else if (name == "--screenshot") {
            o.screenshot = value;
        } else if (name == "--touch-script") {
            o.touch_script = value;
        } else if (name == "--replay") {
            o.replay = value;
        } else if (name == "--seed") {
            std::int64_t seed = 0;
            if (!ParseInt64(value, seed)) return fail("--seed wants a whole number, not '" + value + "'");
            o.seed = seed;
        } else if (name == "--size") {
            if (!ParseSize(value, o.width, o.height))
                return fail("--size wants WIDTHxHEIGHT between 1 and 16384, like 1280x720, not '" + value +
                            "'");
        } else if (name == "--fixed-dt") {
            double dt = 0;
            // The lower limit is the clock's constant, but the message spells the range out, so
            // the two have to be changed together.
            if (!ParseSeconds(value, dt) || dt < platform::kShortestFrameTime || dt > 1)
                return fail("--fixed-dt wants seconds from 0.0001 to 1, like 0.0166667, not '" + value + "'");
            o.fixed_dt = static_cast<float>(dt);
        } else if (name == "--stats-after") {
            double seconds = 0;
            if (!ParseSeconds(value, seconds) || seconds < 0)
                return fail("--stats-after wants seconds (0 or more), not '" + value + "'");
            o.stats_after = seconds;
            // Asking when to start counting also turns the statistics on, so --stats is not needed
            // beside it.
            o.stats = true;
        } else if (name == "--quit-after") {
            double seconds = 0;
            if (!ParseSeconds(value, seconds) || seconds < 0)
                return fail("--quit-after wants seconds (0 or more), not '" + value + "'");
            o.quit_after = seconds;
        }
    }
    // Waits until every argument has been read, so the two flags may come in either order.
    if (o.screenshot && !o.quit_after)
        return fail("--screenshot needs --quit-after SECONDS, the moment of the shot");
    return result;
}

}  // namespace frontends
