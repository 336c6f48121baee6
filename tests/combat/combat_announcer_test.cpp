// What a screen reader is told of a combat: the lines the announcer writes from a scripted combat, and the
// queue that decides which line goes out when.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "combat_fixture.h"
#include "presentation/Announcements.h"
#include "presentation/CombatAnnouncer.h"

namespace {

using Priority = Announcements::Priority;

struct Said {
    double at;
    std::string text;
};

// Takes lines every tenth of a second from `from` for `seconds`.
std::vector<Said> Drain(Announcements& lines, double from, double seconds) {
    std::vector<Said> out;
    for (double t = from; t <= from + seconds; t += 0.1)
        if (std::string_view line = lines.Take(t); !line.empty()) out.push_back({t, std::string(line)});
    return out;
}

std::vector<std::string> Texts(const std::vector<Said>& said) {
    std::vector<std::string> out;
    for (const Said& s : said) out.push_back(s.text);
    return out;
}

TEST(Announcements, GoOutOneAtATimeMostImportantFirst) {
    struct Case {
        const char* what;
        std::vector<std::tuple<Priority, std::uint64_t, std::string, double>> added;
        std::vector<std::string> said;
    };
    const std::vector<Case> cases = {
        {"the most important first, then in the order they came",
         {{Priority::Turn, 1, "turn", 0.0},
          {Priority::Amount, 2, "hit a", 0.0},
          {Priority::Amount, 3, "hit b", 0.0},
          {Priority::Danger, 4, "low", 0.0}},
         {"low", "hit a", "hit b"}},  // the turn waited past its life
        {"a line of the same subject takes the waiting one's place",
         {{Priority::Amount, 2, "hit 3", 0.0}, {Priority::Amount, 2, "hit 5", 0.0}},
         {"hit 5"}},
        {"the end of a combat drops what is less important",
         {{Priority::Amount, 2, "hit", 0.0},
          {Priority::Screen, 6, "map", 0.0},
          {Priority::End, 5, "victory", 0.0}},
         {"victory"}},
        {"the same words are not said twice in a row",
         {{Priority::End, 5, "defeat", 0.0}, {Priority::Screen, 6, "defeat", 0.0}},
         {"defeat"}},
    };
    for (const Case& c : cases) {
        Announcements lines;
        for (const auto& [priority, subject, text, at] : c.added) lines.Add(priority, subject, text, at);
        std::vector<Said> said = Drain(lines, 0.0, 10.0);
        EXPECT_EQ(Texts(said), c.said) << c.what;
        for (std::size_t i = 1; i < said.size(); ++i)
            EXPECT_GE(said[i].at - said[i - 1].at, Announcements::kGapSeconds - 1e-9) << c.what;
    }
}

TEST(Announcements, AFullQueueKeepsTheImportantLinesAndLongLinesAreCutWhole) {
    Announcements lines;
    for (std::uint64_t k = 0; k < Announcements::kSlots + 4; ++k)
        lines.Add(Priority::Amount, 100 + k, "hit " + std::to_string(k), 0.0);
    lines.Add(Priority::Danger, 1, "fighter low", 0.0);
    EXPECT_EQ(lines.waiting(), Announcements::kSlots);
    EXPECT_EQ(lines.Take(0.0), "fighter low");
    // Newer lines of the same importance pushed out the oldest.
    EXPECT_EQ(lines.Take(1.0), "hit 5");

    // A line past its room ends at a whole character (each Hangul syllable is three bytes).
    Announcements cut;
    std::string long_line;
    while (long_line.size() < Announcements::kLineBytes + 10) long_line += "가";
    cut.Add(Priority::End, 5, long_line, 0.0);
    std::string_view said = cut.Take(0.0);
    EXPECT_LE(said.size(), Announcements::kLineBytes);
    EXPECT_EQ(said.size() % 3, 0u);
}

TEST(FillPattern, PutsTheArgumentsInTheirPlaces) {
    char out[64];
    EXPECT_EQ(FillPattern(out, sizeof out, "{0}: {1}에게 피해 {2}", {"파이터", "들쥐 1", "7"}),
              "파이터: 들쥐 1에게 피해 7");
    EXPECT_EQ(FillPattern(out, sizeof out, "{1} {0} {9} {x}", {"a", "b"}), "b a  {x}");
    char tiny[4];
    EXPECT_EQ(FillPattern(tiny, sizeof tiny, "{0}", {"파이터"}), "파");
}

// A combat played by hand: the Fighter strikes, a monster is worn down past each third and healed back, and
// dies; the lines say so in the game's words, and go out one a second.
TEST(CombatAnnouncer, SaysWhatAScriptedCombatDoes) {
    combat_test::Game game;
    Announcements lines;
    CombatAnnouncer announcer(lines);
    announcer.Listen(game.manager().events());
    Creature& first = game.AddMonster(0, 3, 1);
    Creature& second = game.AddMonster(0, 4, 1);
    Creature& bat = game.AddMonster(1, 3, 0);
    EXPECT_EQ(announcer.NameOf(&first), "들쥐 1");
    EXPECT_EQ(announcer.NameOf(&second), "들쥐 2");
    EXPECT_EQ(announcer.NameOf(&bat), "박쥐");
    EXPECT_EQ(announcer.NameOf(&game.fighter()), "파이터");

    std::vector<std::string> said;
    double now = 0;
    auto drain = [&] {
        for (const Said& s : Drain(lines, now, 12.0)) said.push_back(s.text);
        now += 13.0;
        announcer.set_now(now);
    };
    game.Open();
    game.Act(game.fighter(), "Attack", second);
    drain();
    const std::regex hit("파이터: 들쥐 2에게 피해 [0-9]+");
    EXPECT_NE(std::find_if(said.begin(), said.end(),
                           [&](const std::string& s) { return std::regex_match(s, hit); }),
              said.end());

    said.clear();
    // 20 hit points: 13 is two thirds or less, 6 a third or less, 16 above two thirds again.
    first.TakeDamage(7);
    drain();
    first.TakeDamage(7);
    drain();
    first.Heal(10);
    drain();
    first.TakeDamage(100);
    drain();
    const std::vector<std::string> expected = {"들쥐 1 체력 3분의 2 아래", "들쥐 1 체력 3분의 1 아래",
                                               "들쥐 1: 체력 10 회복", "들쥐 1 체력 3분의 2 위로 회복",
                                               "들쥐 1 쓰러짐"};
    for (const std::string& line : expected)
        EXPECT_NE(std::find(said.begin(), said.end(), line), said.end()) << line << " was not said";

    // The Fighter's own third is said before the damage of the same moment.
    said.clear();
    const std::int32_t hp = game.fighter().GetHp();
    game.fighter().TakeDamage(hp - game.fighter().GetHpMax() / 3 + 1);
    game.manager().events().Emit({.kind = combat::CombatEvent::Kind::Step});
    drain();
    ASSERT_GE(said.size(), 1u);
    EXPECT_EQ(said.front(), "파이터 체력 3분의 1 아래");
}

// A whole combat to its end: the victory is said, and nothing of the combat after it.
TEST(CombatAnnouncer, SaysTheVictoryOfAWholeCombat) {
    combat_test::Game game;
    Announcements lines;
    CombatAnnouncer announcer(lines);
    announcer.Listen(game.manager().events());
    game.AddMonster(1, 3, 1);
    game.Open();
    bool shown = false;
    auto victory = game.manager().events().Listen([&shown](const combat::CombatEvent& e) {
        if (e.kind == combat::CombatEvent::Kind::Victory) shown = true;
    });
    std::vector<std::string> said;
    double now = 0;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            now += 1.0 / 60.0;
            announcer.set_now(now);
            if (std::string_view line = lines.Take(now); !line.empty()) said.emplace_back(line);
            return shown;
        },
        120.0f));
    for (double t = now; t < now + 10; t += 0.1)
        if (std::string_view line = lines.Take(t); !line.empty()) said.emplace_back(line);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "승리!");
    EXPECT_NE(
        std::find_if(said.begin(), said.end(), [](const std::string& s) { return s.ends_with("의 차례"); }),
        said.end());
}

}  // namespace
