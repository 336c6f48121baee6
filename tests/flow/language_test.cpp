// The language the player reads: the first start follows the device, the menu switches at once and keeps the
// choice, and in English no screen shows a Korean text.
#include "platform/language.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "flow/game_session.h"
#include "platform/view.h"
#include "progression/RewardButton.h"
#include "scene/ReaderFeed.h"

namespace {

// A device that says which language it is set to.
class DeviceIn : public platform::Device {
  public:
    explicit DeviceIn(std::string system) : system_(std::move(system)) {}
    std::string SystemLanguage() const override { return system_; }

  private:
    std::string system_;
};

// Builds the front end itself because flow::Session has no way to pass a device. Unlike
// Session::Touch, a bare TouchNamed is not followed by a frame here, so the tests step after it
// before they read the screen. `fresh` asks the scene to delete the saved progress at the start.
std::unique_ptr<frontends::HeadlessFrontend> Launch(std::unique_ptr<platform::SettingsStore> store,
                                                    const std::string& system, bool fresh = false) {
    frontends::HeadlessFrontend::Options options;
    options.settings = std::move(store);
    options.now_ticks = [] { return std::int64_t{20240601}; };
    options.resources = std::make_unique<flow::AssetsWithEverySound>();
    options.device = std::make_unique<DeviceIn>(system);
    auto game = std::make_unique<frontends::HeadlessFrontend>(std::move(options));
    scene::BuildGameScene(game->engine(), {.deleteAll = fresh});
    game->Step();
    return game;
}

// What the screen reads now: every drawn label.
std::vector<std::string> DrawnTexts(frontends::HeadlessFrontend& game) {
    // The texts come from the draw list, not from the nodes, so hidden screens add nothing. A
    // screen lying under another still counts: the map's labels are read while the menu is open.
    std::vector<platform::DrawItem> items;
    platform::BuildDrawList(game.engine().scene(), game.engine().camera(), items);
    std::vector<std::string> texts;
    for (const auto& item : items)
        if (item.kind == platform::DrawItem::Label) texts.push_back(*item.label);
    return texts;
}

// Compares whole labels: a text that is merely part of a longer label is not found.
bool Reads(frontends::HeadlessFrontend& game, const std::string& text) {
    auto texts = DrawnTexts(game);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Looks at lead bytes alone: "시" is EC 8B 9C and is caught at EC. Continuation bytes run from 80
// to BF, so none is mistaken for a lead byte. Adding 2 to the index, rather than taking it from
// the size, keeps texts under three bytes from wrapping the unsigned size around.
bool HasHangul(const std::string& text) {
    // Hangul syllables are U+AC00 to U+D7A3: in UTF-8, lead bytes EA to ED.
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0xEA && c <= 0xED) return true;
    }
    return false;
}

TEST(Language, TheFirstStartFollowsTheDevicesLanguage) {
    struct Case {
        const char* system;
        const char* code;
        const char* play;  // the title's button
    };
    // English is recognised with either separator, en_US or en-GB. A language the game lacks, such
    // as French, and a device that names none both fall back to Korean.
    for (const Case& c :
         {Case{"en_US.UTF-8", "en", "Start"}, Case{"en-GB", "en", "Start"}, Case{"ko_KR.UTF-8", "ko", "시작"},
          Case{"fr_FR.UTF-8", "ko", "시작"}, Case{"", "ko", "시작"}}) {
        SCOPED_TRACE(c.system);
        auto game = Launch(std::make_unique<platform::MemorySettingsStore>(), c.system);
        EXPECT_EQ(game->engine().language().code(), c.code);
        EXPECT_TRUE(Reads(*game, c.play));
        EXPECT_FALSE(game->engine().settings().HasKey(platform::Language::kSettingsKey))
            << "the device's language is only the first value until the player chooses";
    }
}

TEST(Language, ThePlayersChoiceWinsOverTheDevice) {
    for (const char* chosen : {"ko", "en"}) {
        auto store = std::make_unique<platform::MemorySettingsStore>();
        store->SetString(platform::Language::kSettingsKey, chosen);
        // The device is set to the other language each time, so the expected code can come from
        // the saved choice alone. Wrapping "ko" in std::string makes this compare the characters,
        // not two pointers.
        auto game = Launch(std::move(store), chosen == std::string("ko") ? "en_US.UTF-8" : "ko_KR.UTF-8");
        EXPECT_EQ(game->engine().language().code(), chosen);
    }
}

TEST(Language, TheMenuSwitchesAtOnceAndKeepsTheChoice) {
    auto game = Launch(flow::StrongSave(), "ko_KR.UTF-8");
    ASSERT_TRUE(game->TouchNamed("PlayButton"));
    game->Step();
    ASSERT_TRUE(game->TouchNamed("MenuButton"));
    game->RunFor(0.5f);
    EXPECT_TRUE(Reads(*game, "언어: 한국어"));
    EXPECT_TRUE(Reads(*game, "레벨을 고르세요"));

    ASSERT_TRUE(game->TouchNamed("MenuLanguageButton"));
    game->Step();
    EXPECT_TRUE(Reads(*game, "Language: English"));
    EXPECT_TRUE(Reads(*game, "Resume"));
    EXPECT_TRUE(Reads(*game, "Choose a level")) << "the map under the menu switches too";
    EXPECT_TRUE(Reads(*game, "Lv 30")) << "so do the Fighter's figures";
    // StrongSave sets no volume, so 70% is what a save without one starts with.
    EXPECT_TRUE(Reads(*game, "Music 70%")) << "texts made with a number switch too";
    EXPECT_EQ(game->engine().settings().GetString(platform::Language::kSettingsKey, ""), "en");

    // The same button is touched a second time to show that the switch works both ways and that
    // the later choice replaces the saved one.
    game->RunFor(0.5f);
    ASSERT_TRUE(game->TouchNamed("MenuLanguageButton"));
    game->Step();
    EXPECT_TRUE(Reads(*game, "언어: 한국어"));
    EXPECT_TRUE(Reads(*game, "음악 70%"));
    EXPECT_EQ(game->engine().settings().GetString(platform::Language::kSettingsKey, ""), "ko");
}

// The texts made with numbers and names when their screen opened are made again: the victory's play time and
// rewards under the menu, the records.
TEST(Language, ASwitchRetellsTheScreensUnderTheMenu) {
    // Level 0 has to be unlocked here, because the test fights it to reach the victory popup.
    auto game = Launch(flow::StrongSave({0}), "ko_KR.UTF-8");
    ASSERT_TRUE(game->TouchNamed("PlayButton"));
    game->RunFor(0.5f);
    ASSERT_TRUE(game->TouchNamed("LevelButton(Clone)"));
    ASSERT_TRUE(game->RunUntil([&] { return game->FindActive("VictoryPopup") != nullptr; }, 300));
    game->RunFor(0.5f);
    // Reads the label anew at each call, so the same lambda gives the text before and after the
    // switch.
    auto reward = [&] { return UI::i->combat->victoryPopup->rewardButton[0]->des->text; };
    // Shows that the reward's text was filled in before the switch; otherwise the check for Korean
    // below would prove little.
    EXPECT_EQ(reward().front(), '[');
    ASSERT_TRUE(game->TouchNamed("MenuButton"));
    game->RunFor(0.5f);
    ASSERT_TRUE(game->TouchNamed("MenuLanguageButton"));
    game->Step();
    EXPECT_TRUE(Reads(*game, "Play time: 0 minutes"));
    EXPECT_FALSE(HasHangul(reward())) << reward();
}

// What a screen reader is given comes in the player's language too: the screen, its buttons, the combat's
// lines.
TEST(Language, TheScreenReaderHearsEnglish) {
    // The device names no language, which alone would mean Korean, so the English comes from this
    // saved choice.
    auto store = flow::StrongSave({0});
    store->SetString(platform::Language::kSettingsKey, "en");
    auto game = Launch(std::move(store), "");
    scene::ReaderFeed feed;
    // Listening starts before the level is opened, so that the combat's lines reach the feed from
    // its beginning.
    feed.Listen(CombatManager::i->events());
    std::vector<std::string> heard;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            game->Step();
            auto& engine = game->engine();
            // The feed is updated after each frame, which is why this test steps through `frames`
            // and not RunUntil: frames run there would pass the feed by.
            auto news = feed.Update(engine.scene(), engine.camera(), engine.clock().real_time());
            if (!news.line.empty()) heard.emplace_back(news.line);
            heard.push_back(feed.outline().screen_name());
            for (const auto& b : feed.outline().buttons()) heard.push_back(b.label);
        }
    };
    frames(30);
    EXPECT_EQ(feed.outline().screen_name(), "Grid Fighter");
    ASSERT_TRUE(game->TouchNamed("PlayButton"));
    frames(30);
    ASSERT_TRUE(game->TouchNamed("LevelButton(Clone)"));
    // At most 600 rounds of 10 frames, which is 100 seconds at 1/60 s a frame. A combat still
    // going after that is caught by the search for "Victory!" at the end.
    for (int k = 0; k < 600 && !game->FindActive("VictoryPopup"); ++k) frames(10);
    frames(120);
    std::string korean;
    for (const std::string& line : heard)
        if (HasHangul(line)) korean += "  \"" + line + "\"\n";
    EXPECT_TRUE(korean.empty()) << "Korean read out in English:\n" << korean;
    // Also keeps the check above from passing merely because nothing was heard.
    EXPECT_NE(std::find(heard.begin(), heard.end(), "Victory!"), heard.end());
}

TEST(Language, AFreshStartKeepsTheChosenLanguage) {
    auto store = flow::StrongSave();
    store->SetString(platform::Language::kSettingsKey, "en");
    // With no language from the device, English can come only from a saved choice that outlived
    // the deletion.
    auto game = Launch(std::move(store), "", true);
    EXPECT_EQ(game->engine().language().code(), "en");
    EXPECT_EQ(game->engine().settings().GetString(platform::Language::kSettingsKey, ""), "en");
}

// Plays the screens a player meets in English and collects every text drawn on the way: none may be Korean.
TEST(Language, NoScreenShowsKoreanInEnglish) {
    std::set<std::string> korean;
    auto collect = [&](frontends::HeadlessFrontend& game) {
        for (const std::string& text : DrawnTexts(game))
            if (HasHangul(text)) korean.insert(text);
    };
    auto run = [&](frontends::HeadlessFrontend& game, float seconds) {
        // Looks at the screen before each quarter second and once at the end. The time is rounded
        // up to whole quarters: 0.6 makes three rounds, 0.75 seconds in all.
        for (float t = 0; t < seconds; t += 0.25f) {
            collect(game);
            game.RunFor(0.25f);
        }
        collect(game);
    };
    auto touch = [&](frontends::HeadlessFrontend& game, const std::string& name, int nth = 0) {
        // A failed assertion leaves this lambda, not the test, so the walk goes on and the Korean
        // texts found elsewhere are still reported.
        ASSERT_TRUE(game.RunUntil([&] { return game.FindActive(name, nth) != nullptr; }, 30)) << name;
        game.RunFor(0.4f);
        EXPECT_TRUE(game.TouchNamed(name, nth)) << name;
        run(game, 0.6f);
    };

    {  // The first launch: title, opening, the tutorial's steps, the map.
        auto game = Launch(std::make_unique<platform::MemorySettingsStore>(), "en_US.UTF-8");
        run(*game, 0.5f);
        touch(*game, "PlayButton");
        touch(*game, "OpeningOkButton");
        // The loop ends as soon as no such button shows, and after five steps at the latest.
        for (int step = 0; step < 5 && game->FindActive("TutorialOkButton") != nullptr; ++step) {
            touch(*game, "TutorialOkButton");
            run(*game, 2.0f);
        }
        game->RunUntil([&] { return game->FindActive("LevelButton(Clone)") != nullptr; }, 120);
        run(*game, 1);
    }
    {  // A returning player: a combat, the victory and its reward, the status, the records, the menu and its
       // questions, a defeat.
        auto store = flow::StrongSave({0, 1, 2});
        store->SetString(platform::Language::kSettingsKey, "en");
        auto game = Launch(std::move(store), "");
        touch(*game, "PlayButton");
        touch(*game, "LevelButton(Clone)");
        // Manual mode's prompt, and the pick that answers it.
        touch(*game, "ControlModeButton");
        ASSERT_TRUE(game->RunUntil([] { return CombatManager::i->AttackTargetSeeker() != nullptr; }, 20));
        run(*game, 0.5f);
        // Empty places are skipped, and the seeker is asked for again before each touch, so the
        // touches stop once a pick has been taken.
        for (auto& m : *CombatManager::i->partyCreature[1])
            if (m && CombatManager::i->AttackTargetSeeker()) game->TouchNode(m->node());
        // Touched a second time to leave manual mode, so that the combat can reach its victory
        // without further picks.
        touch(*game, "ControlModeButton");
        touch(*game, "PauseButton");
        touch(*game, "ResumeButton");
        ASSERT_TRUE(game->RunUntil([&] { return game->FindActive("VictoryPopup") != nullptr; }, 300));
        run(*game, 1);
        touch(*game, "WatchButton");
        run(*game, 2);
        touch(*game, "ReplayLeaveButton");
        // What follows a victory depends on the rewards offered, so these screens are touched only
        // if they show.
        if (game->FindActive("RewardButton0")) touch(*game, "RewardButton0");
        if (game->FindActive("VictoryOkButton")) touch(*game, "VictoryOkButton");
        run(*game, 1);
        if (game->FindActive("FeatureButton(Clone)")) touch(*game, "FeatureButton(Clone)");
        if (game->FindActive("StatusCloseButton")) touch(*game, "StatusCloseButton");
        touch(*game, "RecordsButton");
        touch(*game, "RecordsChartButton");
        touch(*game, "RecordsCloseButton");
        touch(*game, "MenuButton");
        touch(*game, "MenuSpeedButton");
        touch(*game, "MenuReduceMotionButton");
        touch(*game, "MenuQuitButton");
        // Answering no keeps the game running with the menu open, where the tutorial's button is
        // touched next.
        touch(*game, "ConfirmNoButton");
        touch(*game, "MenuTutorialButton");
        run(*game, 1);
        touch(*game, "TutorialSkipButton");
        run(*game, 1);
    }
    std::string all;
    for (const std::string& text : korean) all += "  \"" + text + "\"\n";
    EXPECT_TRUE(korean.empty()) << "Korean on an English screen:\n" << all;
}

}  // namespace
