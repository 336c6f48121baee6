// The catalogue reader (.po files), plural rules, places, and the language the player reads.
#include "platform/catalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/language.h"
#include "platform/resources.h"

namespace {

using platform::Catalogue;
using platform::Language;
using platform::PluralRule;

// Reads a text under one fixed file name, so the problems told in these tests begin with
// "locale/xx.po:" and the line. Problems are added to the caller's list.
Catalogue Read(const std::string& text, std::vector<std::string>& problems) {
    return Catalogue::Read(text, "locale/xx.po", problems);
}

// The entry with the empty msgid carries the language and the plural rule. This rule gives form 0
// for a count of 1 and form 1 for other counts. The header takes five lines with its blank one,
// and the line numbers expected below depend on that.
constexpr const char* kHeader =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Language: en\\n\"\n"
    "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
    "\n";

TEST(Catalogue, ReadsEntriesContinuedTextsEscapesAndPlurals) {
    std::vector<std::string> problems;
    Catalogue c = Read(std::string(kHeader) +
                           "# a comment\n"
                           "#: src/scene/Screens.h\n"
                           "msgid \"시작\"\n"
                           "msgstr \"Start\"\n"
                           "\n"
                           "msgid \"\"\n"
                           "\"첫 줄\\n\"\n"
                           "\"둘째 줄\"\n"
                           "msgstr \"First line\\n\"\n"
                           "\"second \\\"line\\\"\"\n"
                           "\n"
                           "msgid \"플레이 타임: {0}분\"\n"
                           "msgid_plural \"플레이 타임: {0}분\"\n"
                           "msgstr[0] \"Play time: {0} minute\"\n"
                           "msgstr[1] \"Play time: {0} minutes\"\n",
                       problems);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(c.language(), "en");
    // The header is not counted: the three are the plain entry, the continued one and the one with
    // plurals.
    EXPECT_EQ(c.size(), 3u);
    ASSERT_TRUE(c.Find("시작"));
    EXPECT_EQ(*c.Find("시작"), "Start");
    // An empty msgid followed by quoted lines is a continued text, not a second header. The pieces
    // are joined with nothing between them, so the line break in the key comes from the \n escape
    // alone.
    ASSERT_TRUE(c.Find("첫 줄\n둘째 줄"));
    EXPECT_EQ(*c.Find("첫 줄\n둘째 줄"), "First line\nsecond \"line\"");
    // The count picks the form and the place {0} is left unfilled: 1 gives msgstr[0], while 0 and
    // 12 give msgstr[1].
    EXPECT_EQ(*c.FindCount("플레이 타임: {0}분", 1), "Play time: {0} minute");
    EXPECT_EQ(*c.FindCount("플레이 타임: {0}분", 0), "Play time: {0} minutes");
    EXPECT_EQ(*c.FindCount("플레이 타임: {0}분", 12), "Play time: {0} minutes");
    EXPECT_EQ(c.Find("없는 텍스트"), nullptr);
}

// An empty translation and one marked fuzzy are work still to be done, not mistakes. They are left
// out without a problem being told, and the finished entry after them is kept.
TEST(Catalogue, LeavesOutWhatIsNotTranslatedYet) {
    std::vector<std::string> problems;
    Catalogue c = Read(std::string(kHeader) +
                           "msgid \"비어 있음\"\n"
                           "msgstr \"\"\n"
                           "\n"
                           "#, fuzzy\n"
                           "msgid \"확인 전\"\n"
                           "msgstr \"Not checked\"\n"
                           "\n"
                           "msgid \"닫기\"\n"
                           "msgstr \"Close\"\n",
                       problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_FALSE(c.Has("비어 있음"));
    EXPECT_FALSE(c.Has("확인 전"));
    EXPECT_TRUE(c.Has("닫기"));
}

TEST(Catalogue, TellsABadLineWithItsFileAndLineAndKeepsTheRest) {
    struct Case {
        const char* entry;  // starts at line 6, after the header
        const char* told;
    };
    const Case cases[] = {
        {"msgid \"열기\"\nmsgstr \"Open\n", "locale/xx.po:7: a text must stand in double quotes"},
        {"msgid \"열기\"\nmsgstr \"Op\"en\"\n", "locale/xx.po:7: a double quote inside a text"},
        {"msgid \"열기\"\nmsgstr \"Open\\q\"\n", "locale/xx.po:7: unknown escape \\q"},
        {"msgstr \"Open\"\n", "locale/xx.po:6: msgstr without a msgid"},
        {"msgid \"열기\"\nmsgtxt \"Open\"\n", "locale/xx.po:7: \"msgtxt\" is not msgid"},
        {"msgid \"열기\"\nmsgstr[0] \"Open\"\n",
         "locale/xx.po:7: msgstr[0] in an entry with no msgid_plural"},
        {"msgid \"{0}개\"\nmsgid_plural \"{0}개\"\nmsgstr[0] \"{0} thing\"\n",
         "locale/xx.po:6: \"{0}개\" needs 2 forms"},
        {"msgid \"레벨 {0}\"\nmsgstr \"Level\"\n",
         "locale/xx.po:6: the translation of \"레벨 {0}\" must keep its places"},
        {"msgid \"열기\"\nmsgstr \"\xff\xfe\"\n", "locale/xx.po:6: the entry is not UTF-8"},
        {"msgctxt \"menu\"\nmsgid \"열기\"\nmsgstr \"Open\"\n", "locale/xx.po:6: msgctxt is not used"},
        {"\"stray\"\n", "locale/xx.po:6: a continued text with nothing before it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        std::vector<std::string> problems;
        // Each case's text ends its own line, so the added line break makes a blank line that
        // separates the bad entry from the good one after it.
        Catalogue read =
            Read(std::string(kHeader) + c.entry + "\nmsgid \"닫기\"\nmsgstr \"Close\"\n", problems);
        // Asserted, not just expected, because the next line takes the front of the list.
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems.front().find(c.told), std::string::npos) << problems.front();
        EXPECT_FALSE(read.Has("열기"));
        EXPECT_TRUE(read.Has("닫기")) << "the entry after the bad one is kept";
    }
}

TEST(Catalogue, KeepsTheFirstOfAKeyGivenTwice) {
    std::vector<std::string> problems;
    Catalogue c =
        Read(std::string(kHeader) + "msgid \"닫기\"\nmsgstr \"Close\"\n\nmsgid \"닫기\"\nmsgstr \"Shut\"\n",
             problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("locale/xx.po:9: this msgid is given twice"), std::string::npos)
        << problems[0];
    EXPECT_EQ(*c.Find("닫기"), "Close");
}

TEST(PluralRule, PicksTheFormOfEachLanguagesRule) {
    struct Case {
        const char* header;
        std::vector<std::pair<long long, int>> forms;  // count, form
    };
    // The last rule has three forms and exceptions. 21 ends in 1 and gives form 0, but 11 is
    // excluded by n%100!=11 and falls through to form 2. 22 gives form 1, while 112 ends in 2 but
    // has n%100 = 12, neither below 10 nor at least 20, so it gives form 2.
    const Case cases[] = {
        {"nplurals=1; plural=0;", {{0, 0}, {1, 0}, {5, 0}}},
        {"nplurals=2; plural=(n != 1);", {{0, 1}, {1, 0}, {2, 1}, {21, 1}}},
        {"nplurals=2; plural=(n > 1);", {{0, 0}, {1, 0}, {2, 1}}},
        {"nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : "
         "2);",
         {{1, 0}, {2, 1}, {5, 2}, {11, 2}, {21, 0}, {22, 1}, {112, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        PluralRule rule;
        // Read returns the problem as text, so an empty string means that the rule was taken.
        EXPECT_EQ(rule.Read(c.header), "");
        for (auto [n, form] : c.forms) EXPECT_EQ(rule.FormFor(n), form) << n;
    }
}

TEST(PluralRule, RefusesARuleThatDoesNotRead) {
    struct Case {
        const char* header;
        const char* told;
    };
    // A rule must do more than parse: the forms it gives must exist. With nplurals=2 the forms are
    // 0 and 1, so plural=n holds for the counts 0 and 1 and is refused at 2. Division by zero,
    // numbers that grow too large and overlong expressions are refused when the rule is read,
    // before a text needs them.
    const Case cases[] = {
        {"plural=(n != 1);", "no nplurals"},
        {"nplurals=2;", "no plural expression"},
        {"nplurals=2; plural=(n != 1;", "cannot be read"},
        {"nplurals=2; plural=n;", "gives form 2 for 2"},
        {"nplurals=2; plural=n % 0;", "cannot be read"},
        {"nplurals=x; plural=0;", "whole number"},
        {"nplurals=2; plural=(n*n*n*n*n*n*n*n > 1);", "cannot be read"},  // past what a count can be
        {"nplurals=2; plural=(n != 1) + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + "
         "0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 "
         "+ 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + "
         "0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 "
         "+ 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0;",
         "longer than 400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        PluralRule rule;
        std::string problem = rule.Read(c.header);
        EXPECT_NE(problem.find(c.told), std::string::npos) << problem;
        // A new rule has one form, and a refused header must not leave its own nplurals behind,
        // even where that part could be read.
        EXPECT_EQ(rule.forms(), 1) << "the rule stays as it was";
    }
}

// The number in a place is an index into the values, so a translation may turn their order round:
// "{1}의 {0}" shows the second value first. A place with no value, such as {2} when one is given,
// stays in the text as written.
TEST(TextPlaces, AreFilledInTheTranslationsOrder) {
    EXPECT_EQ(platform::FillPlaces("{1}의 {0}", {"체력", "파이터"}), "파이터의 체력");
    EXPECT_EQ(platform::FillPlaces("{0} of {1}", {"HP", "Fighter"}), "HP of Fighter");
    EXPECT_EQ(platform::FillPlaces("{0} / {2}", {"a"}), "a / {2}");
    // The places come back in ascending order, not as they stand in the text, so two texts that
    // use the same places in different orders give equal lists.
    EXPECT_EQ(platform::PlacesIn("{1} and {0}"), (std::vector<int>{0, 1}));
}

// Resources from texts in memory.
class TextResources : public platform::Resources {
  public:
    // Maps a resource path to its text. The paths have no extension, such as "locale/en", although
    // the problems told name the .po or .txt file.
    std::map<std::string, std::string> files;
    // Nothing here lies on disk, so a file is never located and the texts can be had through
    // LoadText only.
    std::optional<std::filesystem::path> Locate(std::string_view, platform::ResourceKind) const override {
        return std::nullopt;
    }
    // A path that was not put into the map gives nullopt, which is how the tests stand for a
    // missing file. The view is copied into a string because the map is searched by std::string.
    std::optional<std::string> LoadText(std::string_view path) const override {
        auto it = files.find(std::string(path));
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
};

TEST(Language, FollowsTheSystemLanguageWhenItIsOffered) {
    TextResources resources;
    resources.files["locale/languages"] = "# offered\nen English\nfr Français\n";
    Language language;
    language.LoadList(resources);
    // Two languages are listed but three are offered: Korean comes first without being in the
    // list.
    ASSERT_EQ(language.choices().size(), 3u);
    EXPECT_EQ(language.choices()[0].code, "ko");
    struct Case {
        const char* system;
        const char* chosen;
    };
    // Only the language part of the system's name counts, in either case of letters; the region
    // and the encoding are dropped, so "fr_CA" gives "fr". A language that is not offered, the C
    // and POSIX locales and an empty name all give Korean.
    for (const Case& c : {Case{"en_US.UTF-8", "en"}, Case{"en-GB", "en"}, Case{"EN", "en"},
                          Case{"fr_CA", "fr"}, Case{"ko_KR.UTF-8", "ko"}, Case{"de_DE", "ko"},
                          Case{"C", "ko"}, Case{"POSIX", "ko"}, Case{"", "ko"}})
        EXPECT_EQ(language.FromSystem(c.system), c.chosen) << c.system;
}

TEST(Language, ReadsTheLocaleOfMessagesAsPosixOrdersIt) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* read;
    };
    // The first of LC_ALL, LC_MESSAGES and LANG that holds something wins. A null stands for a
    // variable that is not set and "" for one that is set but empty; the second row shows that an
    // empty LC_ALL is passed over too.
    const Case cases[] = {{"en_US.UTF-8", "ko_KR", "ko_KR", "en_US.UTF-8"},
                          {"", "en_GB", "ko_KR", "en_GB"},
                          {nullptr, nullptr, "en_AU", "en_AU"},
                          {nullptr, nullptr, nullptr, ""}};
    // What the environment held, put back at the end.
    std::vector<std::pair<std::string, std::optional<std::string>>> held;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // The value is copied into a string at once, because the pointer from getenv may no longer
        // hold once the variable is changed. Keeping nullopt apart from an empty string lets an
        // unset variable be unset again.
        const char* v = std::getenv(name);
        held.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    auto put = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    for (const Case& c : cases) {
        put("LC_ALL", c.all);
        put("LC_MESSAGES", c.messages);
        put("LANG", c.lang);
        EXPECT_EQ(platform::LocaleFromEnvironment(), c.read);
    }
    // The checks above use EXPECT, which goes on after a failure, so this line is reached and
    // later tests find the environment as it was.
    for (const auto& [name, value] : held) put(name.c_str(), value ? value->c_str() : nullptr);
}

TEST(Language, ShowsTheTranslationAndKoreanForWhatItLacks) {
    TextResources resources;
    resources.files["locale/languages"] = "en English\nxx Broken\n";
    resources.files["locale/en"] =
        std::string(kHeader) + "msgid \"시작\"\nmsgstr \"Start\"\n\nmsgid \"닫기\"\nmsgstr \"Cl\"ose\"\n";
    Language language;
    language.LoadList(resources);
    const std::string start = "시작", close = "닫기", number = "42";
    // Compares addresses, not words: a text that needs no translation comes back as the very
    // string passed in. The strings are named variables so that they outlive the references
    // returned.
    EXPECT_EQ(&language.Shown(start), &start) << "Korean shows its own texts";
    // One bad entry does not make the language unusable; it is only left out and told as a
    // problem.
    EXPECT_TRUE(language.Use(resources, "en"));
    EXPECT_EQ(language.name(), "English");
    EXPECT_EQ(language.Shown(start), "Start");
    EXPECT_EQ(language.Shown(close), "닫기") << "a bad entry falls back to Korean";
    EXPECT_EQ(language.Shown(number), "42");
    ASSERT_EQ(language.problems().size(), 1u);
    EXPECT_NE(language.problems()[0].find("locale/en.po:10:"), std::string::npos) << language.problems()[0];

    // A language that cannot be used must leave the current one in place, so the code and the
    // generation are held to their earlier values after both refusals.
    const int generation = language.generation();
    EXPECT_FALSE(language.Use(resources, "xx")) << "a listed language without its file";
    EXPECT_FALSE(language.Use(resources, "de")) << "a language that is not listed";
    EXPECT_EQ(language.code(), "en");
    EXPECT_EQ(language.generation(), generation);
    // Problems add up over the calls: index 0 is still the bad entry from reading English, and
    // index 1 is the missing file.
    EXPECT_NE(language.problems()[1].find("locale/xx.po: missing"), std::string::npos)
        << language.problems()[1];
    // Korean needs no catalogue, as the resources hold none for it, so going back to it succeeds.
    EXPECT_TRUE(language.Use(resources, "ko"));
    EXPECT_EQ(language.Shown(start), "시작");
}

// The second line has a code but no name, and the third has a code that would lead out of the
// locale folder if it were put into a path. Both are told with their line and left out, which
// leaves Korean and English as the two choices.
TEST(Language, TellsABadListLine) {
    TextResources resources;
    resources.files["locale/languages"] = "en English\nen-GB\n../x Evil\n";
    Language language;
    language.LoadList(resources);
    EXPECT_EQ(language.choices().size(), 2u);
    ASSERT_EQ(language.problems().size(), 2u);
    EXPECT_NE(language.problems()[0].find("locale/languages.txt:2:"), std::string::npos);
    EXPECT_NE(language.problems()[1].find("locale/languages.txt:3:"), std::string::npos);
}

}  // namespace
