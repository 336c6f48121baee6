/*
 * Turns the text of an input script into a list of timed actions, or into a single error message.
 * The text is taken line by line, and NextWord eats each line from the left: the word 'at', the
 * moment, then the verb, whose branch checks whatever is left. The first bad line ends the parse
 * and drops the actions already read, so a script is never half accepted. Sorting by moment waits
 * until every line has been read.
 */
#include "frontends/sdl/touch_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace frontends {
namespace {

// Dropping '\r' as well lets scripts with Windows line ends read the same as others.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits off the next word of `rest`.
std::string_view NextWord(std::string_view& rest) {
    // Trimming first lets several blanks stand between two words. With nothing left the word comes
    // back empty, and the callers' checks refuse that as a missing word.
    rest = Trim(rest);
    auto end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    return word;
}

// The whole word must be one finite number: "1.5s" stops at the s and is refused, "+2" fails
// because from_chars takes no plus sign, and "inf" parses but fails isfinite.
bool ParseNumber(std::string_view text, double& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

}  // namespace

ParsedScript ParseTouchScript(std::string_view text, const std::string& source) {
    ParsedScript result;
    int line_number = 0;
    while (!text.empty()) {
        auto newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        // Counted before blank lines and comments are skipped, so an error names the line as an
        // editor numbers it.
        ++line_number;
        line = Trim(line);
        if (line.empty() || line.front() == '#') continue;

        auto fail = [&](const std::string& what) {
            result.actions.clear();
            result.error = source + " line " + std::to_string(line_number) + ": " + what;
            return result;
        };
        std::string_view rest = line;
        ScriptAction action;
        action.line = line_number;
        if (NextWord(rest) != "at") return fail("a line starts with 'at SECONDS'");
        std::string_view when = NextWord(rest);
        if (!ParseNumber(when, action.at) || action.at < 0)
            return fail("'" + std::string(when) + "' is not a moment in seconds");
        std::string_view verb = NextWord(rest);
        if (verb == "touch") {
            action.kind = ScriptAction::Touch;
            double x = 0, y = 0;
            // The two declarators are evaluated in order, so X is taken from the line before Y.
            std::string_view xs = NextWord(rest), ys = NextWord(rest);
            if (!ParseNumber(xs, x) || !ParseNumber(ys, y) || !Trim(rest).empty())
                return fail("touch wants two numbers, X and Y in reference pixels");
            action.point = {static_cast<float>(x), static_cast<float>(y)};
        } else if (verb == "touch-name") {
            action.kind = ScriptAction::TouchName;
            action.text = std::string(Trim(rest));  // names may hold spaces
            if (action.text.empty()) return fail("touch-name wants the name of a node");
        } else if (verb == "screenshot") {
            action.kind = ScriptAction::Screenshot;
            action.text = std::string(Trim(rest));
            if (action.text.empty()) return fail("screenshot wants a file name");
        } else if (verb == "key") {
            std::string_view key = NextWord(rest);
            bool known = key == "back" || key == "f11" || key == "up" || key == "down" || key == "left" ||
                         key == "right" || key == "enter" ||
                         (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z');
            if (!known || !Trim(rest).empty())
                return fail("key wants one of back, f11, up, down, left, right, enter, or a letter a to z");
            // The back key has a kind of its own; every other accepted key shares Key and is told
            // apart by its text.
            action.kind = key == "back" ? ScriptAction::KeyBack : ScriptAction::Key;
            action.text = std::string(key);
        } else if (verb == "pad") {
            std::string_view button = NextWord(rest);
            bool known = button == "a" || button == "b" || button == "up" || button == "down" ||
                         button == "left" || button == "right";
            if (!known || !Trim(rest).empty()) return fail("pad wants one of a, b, up, down, left, right");
            action.kind = ScriptAction::Pad;
            action.text = std::string(button);
        } else if (verb == "drop") {
            action.kind = ScriptAction::Drop;
            action.text = std::string(Trim(rest));
            if (action.text.empty()) return fail("drop wants the path of a file");
        } else {
            return fail("unknown action '" + std::string(verb) +
                        "' (use touch, touch-name, screenshot, key, pad or drop)");
        }
        result.actions.push_back(std::move(action));
    }
    // Stable, so equal moments keep their line order: lines at 2, 1 and 2 seconds run as second,
    // first, third.
    std::stable_sort(result.actions.begin(), result.actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.at < b.at; });
    return result;
}

}  // namespace frontends
