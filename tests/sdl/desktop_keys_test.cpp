// The keys the player is told of: `--help`, the manual page and the desktop guide name the same keys, in the
// same order, as the one list the desktop keeps (frontends/sdl/desktop_keys.h).
#include "frontends/sdl/desktop_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/sdl/desktop_options.h"

namespace {

namespace fs = std::filesystem;
using frontends::kDesktopKeys;

const fs::path kSource = fs::path(GRIDFIGHTER_ASSETS_DIR).parent_path();

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> ListedKeys() {
    std::vector<std::string> keys;
    for (const auto& key : kDesktopKeys) keys.emplace_back(key.keys);
    return keys;
}

// The words of a manual page's macro line (".B Escape", ".BR P \", \" Pause") as the reader sees them: a
// one-font macro joins its words with spaces, an alternating one (.BR, .IR, ...) joins them without.
std::string RoffText(const std::string& line) {
    std::string macro = line.substr(0, line.find(' '));
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, in_word = false;
    for (std::size_t i = macro.size(); i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if (c == ' ' && !quoted) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) text += (i && macro.size() == 2 ? " " : "") + words[i];
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, "-");
    return text;
}

// The labels of the manual page's KEYS section: the line after each .TP.
std::vector<std::string> ManPageKeys(const std::string& page) {
    std::vector<std::string> keys;
    bool in_keys = false, label_next = false;
    for (const std::string& line : Lines(page)) {
        if (line.starts_with(".SH")) in_keys = line == ".SH KEYS";
        if (!in_keys) continue;
        if (label_next) keys.push_back(RoffText(line));
        label_next = line == ".TP";
    }
    return keys;
}

// The first column of the guide's table of keys, without its code marks.
std::vector<std::string> GuideKeys(const std::string& guide) {
    std::vector<std::string> keys;
    bool in_section = false;
    int row = 0;
    for (const std::string& line : Lines(guide)) {
        if (line.starts_with("## ")) in_section = line == "## Keys and mouse";
        if (!in_section || !line.starts_with("|")) {
            if (row > 0) break;
            continue;
        }
        if (row++ < 2) continue;  // the header and the line under it
        std::string cell = line.substr(1, line.find('|', 1) - 1);
        std::erase(cell, '`');
        keys.push_back(cell.substr(cell.find_first_not_of(' '),
                                   cell.find_last_not_of(' ') - cell.find_first_not_of(' ') + 1));
    }
    return keys;
}

// The keys named under "Keys:" in --help, one a line, before two spaces and what the key does.
std::vector<std::string> HelpKeys(const std::string& usage) {
    std::vector<std::string> keys;
    bool in_keys = false;
    for (const std::string& line : Lines(usage)) {
        if (line == "Keys:") {
            in_keys = true;
            continue;
        }
        if (!in_keys) continue;
        if (line.empty()) break;
        std::string entry = line.substr(line.find_first_not_of(' '));
        keys.push_back(entry.substr(0, entry.find("  ")));
    }
    return keys;
}

TEST(DesktopKeysTest, HelpManualPageAndGuideNameTheListedKeysInOrder) {
    const std::vector<std::string> listed = ListedKeys();
    EXPECT_EQ(HelpKeys(frontends::DesktopUsage()), listed);
    EXPECT_EQ(ManPageKeys(ReadFile(kSource / "packaging" / "gridfighter.6.in")), listed);
    EXPECT_EQ(GuideKeys(ReadFile(kSource / "docs" / "desktop.md")), listed);
}

TEST(DesktopKeysTest, TheReadersOfEachPlaceSeeItsMarkUp) {
    EXPECT_EQ(RoffText(".BR P \", \" Pause"), "P, Pause");
    EXPECT_EQ(RoffText(".BR \\- \" and \" ="), "- and =");
    EXPECT_EQ(RoffText(".B a gamepad's d\\-pad or left stick"), "a gamepad's d-pad or left stick");
    EXPECT_EQ(ManPageKeys(".SH KEYS\n.TP\n.B Escape\nThe menu.\n.SH FILES\n.TP\n.I x\n"),
              std::vector<std::string>{"Escape"});
    EXPECT_EQ(
        GuideKeys("## Keys and mouse\n\n| key | does |\n|---|---|\n| `[` and `]` | music |\n\nMore | x |\n"),
        std::vector<std::string>{"[ and ]"});
}

TEST(DesktopKeysTest, TheDesktopHelpSpeaksOfNoPhone) {
    const std::string usage = frontends::DesktopUsage();
    EXPECT_EQ(usage.find("phone"), std::string::npos) << usage;
    EXPECT_EQ(usage.find("back key"), std::string::npos) << usage;
}

}  // namespace
