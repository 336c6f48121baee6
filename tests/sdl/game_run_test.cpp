// Runs of the real game on the desktop under touch scripts, with a fresh or prepared save in a temporary
// folder. Each screenshot is checked against the game itself: the same script replayed in the headless front
// end says where each screen, button, combatant and bar is at that moment and what it shows, and the
// screenshot must show those pictures there.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>

#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "combat/Fighter.h"
#include "frame/SavedProgress.h"
#include "frame/UI.h"
#include "game_replay.h"
#include "platform/sqlite_settings_store.h"
#include "presentation/CombatUI.h"
#include "presentation/CreatureUI.h"
#include "progression/LevelButton.h"
#include "progression/Map.h"
#include "progression/RewardButton.h"
#include "progression/VictoryPopup.h"
#include "scene/ScreenWidgets.h"
#include "sdl_test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::Rect;
using sdltest::AssetPicture;
using sdltest::Describe;
using sdltest::Shot;

constexpr const char* kFrameTime = "0.0166667";
constexpr std::int64_t kSeed = 3;

SDL_Color Tinted(SDL_Color c, platform::Color tint) {
    auto ch = [](Uint8 v, float t) { return static_cast<Uint8>(std::lround(v * std::clamp(t, 0.0f, 1.0f))); };
    return {ch(c.r, tint.r), ch(c.g, tint.g), ch(c.b, tint.b), c.a};
}

// Whether the screenshot shows `picture` (tinted) over `rect` at the given fractions of it. Where the picture
// is not opaque it is blended over `beneath`, the colour of what lies under it.
::testing::AssertionResult ShowsAt(const Shot& shot, float x, float y, const AssetPicture& source,
                                   const std::string& picture, float fx, float fy, platform::Color tint,
                                   int tolerance, std::optional<SDL_Color> beneath) {
    SDL_Color expected = source.At(fx, fy);
    if (expected.a != 255 && !beneath)
        return ::testing::AssertionFailure() << picture << " is not opaque at that point";
    expected = Tinted(expected, tint);
    if (beneath) {
        float a = expected.a / 255.0f;
        auto mix = [a](Uint8 over, Uint8 under) {
            return static_cast<Uint8>(std::lround(over * a + under * (1 - a)));
        };
        expected = {mix(expected.r, beneath->r), mix(expected.g, beneath->g), mix(expected.b, beneath->b),
                    255};
    }
    SDL_Color seen = shot.At(x, y);
    if (sdltest::Near(seen, expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << picture << " at (" << x << ", " << y << "): expected "
                                         << Describe(expected) << ", seen " << Describe(seen);
}

::testing::AssertionResult Shows(const Shot& shot, const Rect& rect, const std::string& picture, float fx,
                                 float fy, platform::Color tint = {1, 1, 1, 1}, int tolerance = 14,
                                 std::optional<SDL_Color> beneath = std::nullopt) {
    AssetPicture source(picture);
    if (!source.loaded()) return ::testing::AssertionFailure() << "no picture " << picture;
    return ShowsAt(shot, rect.x + fx * rect.w, rect.y + fy * rect.h, source, picture, fx, fy, tint, tolerance,
                   beneath);
}

// Where a point `d` pixels into a panel drawn `dest` long in nine parts (corners of `slice` pixels, this
// screen being the reference size) comes from in its picture `source` long, as a fraction of it.
float NineSliceSource(float d, float dest, float source, float slice) {
    float c = std::min(slice, dest / 2);
    if (d < c) return d * (slice / c) / source;
    if (d > dest - c) return (source - (dest - d) * (slice / c)) / source;
    return (slice + (d - c) * (source - 2 * slice) / (dest - 2 * c)) / source;
}

// Like Shows, for a panel picture drawn in nine parts.
::testing::AssertionResult ShowsPanel(const Shot& shot, const Rect& rect, const std::string& picture,
                                      float fx, float fy, std::optional<SDL_Color> beneath = std::nullopt) {
    AssetPicture source(picture);
    if (!source.loaded()) return ::testing::AssertionFailure() << "no picture " << picture;
    float slice = scene::widgets::SliceOf(picture);
    float sfx = NineSliceSource(fx * rect.w, rect.w, static_cast<float>(source.width()), slice);
    float sfy = NineSliceSource(fy * rect.h, rect.h, static_cast<float>(source.height()), slice);
    return ShowsAt(shot, rect.x + fx * rect.w, rect.y + fy * rect.h, source, picture, sfx, sfy, {1, 1, 1, 1},
                   14, beneath);
}

// The pixels of a small square around a reference point, for comparing two places of a screenshot.
std::vector<std::uint32_t> Patch(const Shot& shot, float cx, float cy, int half = 10) {
    std::vector<std::uint32_t> out;
    for (int dy = -half; dy < half; ++dy)
        for (int dx = -half; dx < half; ++dx) {
            SDL_Color c = shot.At(cx + static_cast<float>(dx), cy + static_cast<float>(dy));
            out.push_back((std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b);
        }
    return out;
}

// Whether two patches look alike: all but a few pixels within a small difference (places a pixel apart
// sample a picture a little differently).
bool Alike(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size()) return false;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto channel = [](std::uint32_t v, int shift) { return static_cast<int>((v >> shift) & 0xFF); };
        for (int shift : {0, 8, 16})
            if (std::abs(channel(a[i], shift) - channel(b[i], shift)) > 40) {
                ++differing;
                break;
            }
    }
    return differing * 10 < a.size();
}

Rect Centre(const Rect& r) {
    return {r.x + r.w / 2, r.y + r.h / 2, 0, 0};
}

// What the headless replay saw at one screenshot.
struct Seen {
    std::map<std::string, bool> active;  // screens and popups by name
    std::vector<Rect> levels;            // the 21 level buttons
    std::vector<bool> locked;
    Rect fighter;  // the Fighter's sprite
    struct Gauge {
        Rect bar, back;  // the hit-point bar as drawn, and its back (the bar's full length)
        std::int32_t hp = 0, hpMax = 0;
        bool monster = false;
        platform::Color tint;
    };
    std::vector<Gauge> gauges;
    std::vector<Rect> rewards;  // the active reward buttons of the victory popup
    Rect playButton, openingOk, tutorialOk, storyPanel, tutorialPanel, victoryPanel;
    bool tutorialOkShown = false;
};

class GameRunTest : public ::testing::Test {
  protected:
    using Prepare = std::function<void(platform::SettingsStore&)>;

    // Runs the desktop program and the replay on the same script; fills `seen_` by screenshot file name.
    sdltest::RunResult Play(const std::string& script, double until, const Prepare& prepare = {}) {
        if (prepare) {
            auto opened = platform::SqliteSettingsStore::Open(dir_ / "progress.db");
            prepare(*opened.store);
        }
        std::ofstream(dir_ / "script.txt") << script;
        auto run =
            sdltest::Run(GRIDFIGHTER_BIN,
                         {"--save", "progress.db", "--seed", std::to_string(kSeed), "--fixed-dt", kFrameTime,
                          "--touch-script", "script.txt", "--quit-after", std::to_string(until)},
                         {{"GRIDFIGHTER_ASSETS", GRIDFIGHTER_ASSETS_DIR}}, dir_.path(), 120);
        auto replay =
            sdltest::ReplayGame(script, kSeed, std::stof(kFrameTime), until, prepare,
                                [this](const frontends::ScriptAction& shot,
                                       frontends::HeadlessFrontend& game) { seen_[shot.text] = Look(game); });
        EXPECT_EQ(replay.error, "");
        return run;
    }

    static Seen Look(frontends::HeadlessFrontend& game) {
        Seen seen;
        auto active = [&](const char* name) { return game.FindActive(name) != nullptr; };
        for (const char* name : {"Title", "Opening", "Map", "TutorialPanel", "VictoryPopup", "DefeatPopup"})
            seen.active[name] = active(name);
        auto rect_of = [&](const char* name) {
            auto* node = game.FindActive(name);
            return node ? sdltest::RectOf(*node) : Rect{};
        };
        seen.playButton = rect_of("PlayButton");
        seen.openingOk = rect_of("OpeningOkButton");
        seen.tutorialOk = rect_of("TutorialOkButton");
        seen.tutorialOkShown = active("TutorialOkButton");
        seen.storyPanel = rect_of("StoryPanel");
        seen.tutorialPanel = rect_of("TutorialPanel");
        if (auto* popup = game.FindActive("VictoryPopup")) {
            seen.victoryPanel = sdltest::RectOf(*popup->FindChild("Panel"));
            for (auto* reward : UI::i->combat->victoryPopup->rewardButton)
                if (reward->node().active_in_hierarchy())
                    seen.rewards.push_back(sdltest::RectOf(reward->node()));
        }
        if (UI::i->map && UI::i->map->node().active_in_hierarchy()) {
            for (auto& button : UI::i->map->levelButton) {
                seen.levels.push_back(button ? sdltest::RectOf(button->node()) : Rect{});
                seen.locked.push_back(button && button->lockIcon && button->lockIcon->active_in_hierarchy());
            }
        }
        if (Fighter* fighter = CombatManager::i->fighter) {
            auto* sprite = fighter->node().GetComponent<platform::Sprite>();
            platform::Vec3 p = game.engine().camera().WorldToScreen(fighter->node().world_position());
            float w = sprite->size.x * game.engine().camera().pixels_per_unit;
            seen.fighter = {p.x - w / 2, p.y - w / 2, w, w};
        }
        for (auto* creature : CombatManager::i->creatures->GetComponentsInChildren<Creature>()) {
            CreatureUI* ui = CreatureUI::Of(*creature);
            if (!ui || !ui->hpBar || !ui->hpBar->node().active_in_hierarchy()) continue;
            Seen::Gauge gauge;
            gauge.bar = ui->hpBar->ScreenRect();
            gauge.back = sdltest::RectOf(*ui->node().FindChild("HpBarBack"));
            gauge.hp = creature->GetHp();
            gauge.hpMax = creature->GetHpMax();
            gauge.monster = creature != CombatManager::i->fighter;
            gauge.tint = ui->hpBar->color;
            seen.gauges.push_back(gauge);
        }
        return seen;
    }

    Shot ShotOf(const std::string& file) { return Shot(dir_ / file); }

    sdltest::TempDir dir_;
    std::map<std::string, Seen> seen_;
};

TEST_F(GameRunTest, AFirstLaunchGoesFromTheTitleThroughTheOpeningToTheTutorial) {
    auto run = Play(
        "at 0.5 screenshot title.png\n"
        "at 0.6 touch-name PlayButton\n"
        "at 1.0 screenshot opening.png\n"
        "at 1.1 touch-name OpeningOkButton\n"
        "at 4.5 screenshot tutorial.png\n",
        4.6);
    ASSERT_EQ(run.exit_code, 0) << run.err;

    const Seen& title = seen_["title.png"];
    ASSERT_TRUE(title.active.at("Title"));
    Shot title_shot = ShotOf("title.png");
    EXPECT_TRUE(ShowsPanel(title_shot, title.playButton, "Image/UI/Button", 0.08f, 0.5f));
    // The backdrop is wider than the screen (it reaches the edges of wider screens): its middle 960 shows.
    EXPECT_TRUE(Shows(title_shot, {-160, 0, 1280, 540}, "Image/Background/Title", 0.8f, 0.05f));
    // The name of the game in light letters over the backdrop.
    int letters = 0;
    for (float y = 350; y < 420; y += 1)
        for (float x = 60; x < 580; x += 1)
            letters += sdltest::Near(title_shot.At(x, y), {255, 247, 230, 255}, 20);
    EXPECT_GT(letters, 1500);

    const Seen& opening = seen_["opening.png"];
    ASSERT_TRUE(opening.active.at("Opening"));
    EXPECT_FALSE(opening.active.at("Title"));
    Shot opening_shot = ShotOf("opening.png");
    EXPECT_TRUE(ShowsPanel(opening_shot, opening.storyPanel, "Image/UI/Panel", 0.05f, 0.5f));
    EXPECT_TRUE(ShowsPanel(opening_shot, opening.openingOk, "Image/UI/Button", 0.08f, 0.5f));

    const Seen& tutorial = seen_["tutorial.png"];
    ASSERT_TRUE(tutorial.active.at("TutorialPanel"));
    Shot tutorial_shot = ShotOf("tutorial.png");
    // The panel is half transparent: it darkens what lies beside it on the screen.
    SDL_Color beside = tutorial_shot.At(tutorial.tutorialPanel.x - 6, tutorial.tutorialPanel.y + 40);
    EXPECT_TRUE(ShowsPanel(tutorial_shot, tutorial.tutorialPanel, "Image/UI/TextPanel", 0.03f, 0.6f, beside));
    EXPECT_TRUE(Shows(tutorial_shot, tutorial.fighter, "Image/Character/Fighter", 0.45f, 0.5f));
    if (tutorial.tutorialOkShown) {
        EXPECT_TRUE(ShowsPanel(tutorial_shot, tutorial.tutorialOk, "Image/UI/Button", 0.08f, 0.5f));
    }

    auto saved = platform::SqliteSettingsStore::Open(dir_ / "progress.db");
    EXPECT_EQ(saved.store->GetString(SavedProgress::kOpeningShowed, ""), "True");
}

TEST_F(GameRunTest, TheMapOpensLevelZeroAndLocksTheRestAndALockedLevelTakesNoTouch) {
    auto seen_before = [](platform::SettingsStore& s) { s.SetString(SavedProgress::kOpeningShowed, "True"); };
    // Where level 1 lies, from a replay that only opens the map.
    Rect level1;
    sdltest::ReplayGame("at 0.3 touch-name PlayButton\nat 0.6 screenshot map.png\n", kSeed,
                        std::stof(kFrameTime), 0.6, seen_before,
                        [&](const frontends::ScriptAction&, frontends::HeadlessFrontend&) {
                            level1 = sdltest::RectOf(UI::i->map->levelButton[1]->node());
                        });
    Rect c = Centre(level1);
    auto run = Play(
        "at 0.3 touch-name PlayButton\n"
        "at 0.6 screenshot map.png\n"
        "at 0.7 touch " +
            std::to_string(c.x) + " " + std::to_string(c.y) +
            "\n"
            "at 1.0 screenshot after-locked.png\n"
            "at 1.1 touch-name LevelButton(Clone)\n"
            "at 1.5 screenshot combat.png\n",
        1.6, seen_before);
    ASSERT_EQ(run.exit_code, 0) << run.err;

    const Seen& map = seen_["map.png"];
    ASSERT_TRUE(map.active.at("Map"));
    ASSERT_EQ(map.levels.size(), 21u);
    Shot map_shot = ShotOf("map.png");
    EXPECT_FALSE(map.locked[0]);
    EXPECT_TRUE(Shows(map_shot, map.levels[0], "Image/Map/LevelButton", 0.5f, 0.2f));
    auto lock = Patch(map_shot, Centre(map.levels[1]).x, Centre(map.levels[1]).y);
    for (std::size_t i = 1; i < 21; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        EXPECT_TRUE(map.locked[i]);
        EXPECT_TRUE(Shows(map_shot, map.levels[i], "Image/Map/LockIcon", 0.5f, 0.35f));  // the padlock's body
        EXPECT_TRUE(Alike(Patch(map_shot, Centre(map.levels[i]).x, Centre(map.levels[i]).y), lock));
    }
    EXPECT_FALSE(Alike(Patch(map_shot, Centre(map.levels[0]).x, Centre(map.levels[0]).y), lock));

    // The touch on level 1 changed nothing: the same map, no combat, nothing saved.
    const Seen& after = seen_["after-locked.png"];
    EXPECT_TRUE(after.active.at("Map"));
    Shot after_shot = ShotOf("after-locked.png");
    ASSERT_TRUE(after_shot.loaded());
    int changed = 0;
    for (float y = 0; y < 540; y += 2)
        for (float x = 0; x < 960; x += 2)
            changed += !sdltest::Near(after_shot.At(x, y), map_shot.At(x, y), 2);
    EXPECT_EQ(changed, 0);

    // Level 0 opens its combat: the map is gone and the Fighter stands on the grid.
    const Seen& combat = seen_["combat.png"];
    EXPECT_FALSE(combat.active.at("Map"));
    Shot combat_shot = ShotOf("combat.png");
    EXPECT_TRUE(Shows(combat_shot, combat.fighter, "Image/Character/Fighter", 0.45f, 0.5f));
    EXPECT_FALSE(Shows(combat_shot, map.levels[0], "Image/Map/LevelButton", 0.5f, 0.2f));
}

TEST_F(GameRunTest, ACombatDrawsItsGaugesAndEndsInTheVictoryPopup) {
    std::string script = "at 0.3 touch-name PlayButton\nat 0.6 touch-name LevelButton(Clone)\n";
    for (int tenth = 10; tenth <= 300; tenth += 5)
        script += "at " + std::to_string(tenth / 10.0) + " screenshot s" + std::to_string(tenth) + ".png\n";
    auto run = Play(script, 30.1,
                    [](platform::SettingsStore& s) { s.SetString(SavedProgress::kOpeningShowed, "True"); });
    ASSERT_EQ(run.exit_code, 0) << run.err;

    // A moment with a monster at full hit points, and a later one with that monster hit but alive.
    std::string full, hit, victory;
    int full_tenth = 0;
    for (int tenth = 10; tenth <= 300; tenth += 5) {
        std::string file = "s" + std::to_string(tenth) + ".png";
        const Seen& s = seen_[file];
        if (s.active.at("VictoryPopup")) {
            if (victory.empty()) victory = file;
            continue;
        }
        for (const auto& g : s.gauges) {
            if (!g.monster) continue;
            if (g.hp == g.hpMax && full.empty()) {
                full = file;
                full_tenth = tenth;
            }
            // A monster hit (killed, even: it stays on the grid for a while with its bar empty).
            if (!full.empty() && tenth > full_tenth && g.hp < g.hpMax && g.bar.w < g.back.w * 0.8f &&
                hit.empty())
                hit = file;
        }
    }
    ASSERT_FALSE(full.empty());
    ASSERT_FALSE(hit.empty()) << "the Fighter never hit a monster";
    ASSERT_FALSE(victory.empty()) << "level 0 was not won with seed " << kSeed;

    // At full hit points the bar covers its back; after the hit its right end shows the back instead.
    for (const auto& [file, expect_shrunk] : {std::pair{full, false}, std::pair{hit, true}}) {
        SCOPED_TRACE(file);
        const Seen& s = seen_[file];
        Shot shot = ShotOf(file);
        bool saw_shrunk = false;
        for (const auto& g : s.gauges) {
            if (!g.monster) continue;
            if (g.bar.w >= g.back.w * 0.2f) {
                EXPECT_TRUE(Shows(shot, g.back, "Image/Gauge/HpBar", 0.15f, 0.5f, g.tint, 20));
            }
            if (g.bar.w >= g.back.w - 0.5f) {
                EXPECT_TRUE(Shows(shot, g.back, "Image/Gauge/HpBar", 0.9f, 0.5f, g.tint, 20));
            } else if (g.bar.w < g.back.w * 0.8f) {
                EXPECT_FALSE(Shows(shot, g.back, "Image/Gauge/HpBar", 0.9f, 0.5f, g.tint, 20))
                    << "bar " << g.bar.w << " of " << g.back.w;
                saw_shrunk = true;
            }
        }
        EXPECT_EQ(saw_shrunk, expect_shrunk);
    }

    // The victory popup with its reward slots (or its OK button when nothing is offered).
    const Seen& won = seen_[victory];
    Shot won_shot = ShotOf(victory);
    EXPECT_TRUE(ShowsPanel(won_shot, won.victoryPanel, "Image/UI/Panel", 0.02f, 0.5f));
    EXPECT_TRUE(ShowsPanel(won_shot, won.victoryPanel, "Image/UI/Panel", 0.5f, 0.04f));
    for (const Rect& reward : won.rewards) {
        EXPECT_TRUE(ShowsPanel(won_shot, reward, "Image/UI/Slot", 0.5f, 0.03f));
        EXPECT_TRUE(ShowsPanel(won_shot, reward, "Image/UI/Slot", 0.01f, 0.5f));
    }
    auto saved = platform::SqliteSettingsStore::Open(dir_ / "progress.db");
    EXPECT_GE(saved.store->GetInt(SavedProgress::kFighterLevel, 0),
              1);  // the level-up is saved with the victory
}

TEST_F(GameRunTest, ASavedGameOpensOnItsMap) {
    auto progress = [](platform::SettingsStore& s) {
        s.SetString(SavedProgress::kOpeningShowed, "True");
        s.SetString(SavedProgress::LevelStateKey(0), SavedProgress::kCleared);
        s.SetString(SavedProgress::LevelStateKey(1), SavedProgress::kPlayable);
    };
    auto run = Play("at 0.3 touch-name PlayButton\nat 0.6 screenshot map.png\n", 0.7, progress);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Seen& map = seen_["map.png"];
    ASSERT_TRUE(map.active.at("Map"));  // the play button went straight to the map
    EXPECT_FALSE(map.locked[0]);
    EXPECT_FALSE(map.locked[1]);
    EXPECT_TRUE(map.locked[2]);
    Shot shot = ShotOf("map.png");
    EXPECT_TRUE(Shows(shot, map.levels[1], "Image/Map/LevelButton", 0.5f, 0.2f));
    EXPECT_TRUE(Shows(shot, map.levels[2], "Image/Map/LockIcon", 0.5f, 0.35f));
    // Level 0 is cleared: its leaf lies in the button's lower right corner, level 1 has none.
    auto corner = [&](int i) {
        return Patch(shot, map.levels[static_cast<std::size_t>(i)].x + 76,
                     map.levels[static_cast<std::size_t>(i)].y + 20, 6);
    };
    EXPECT_FALSE(Alike(corner(0), corner(1)));
}

TEST_F(GameRunTest, ACorruptSaveIsSetAsideAndTheGameStartsAsNew) {
    std::ofstream(dir_ / "progress.db", std::ios::binary) << std::string(10000, '\x07');
    auto run = Play("at 0.3 touch-name PlayButton\nat 0.6 screenshot opening.png\n", 0.7);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("cannot be read"), std::string::npos) << run.err;
    bool aside = false;
    for (auto& entry : fs::directory_iterator(dir_.path()))
        aside = aside || entry.path().filename().string().starts_with("progress.db.unreadable-");
    EXPECT_TRUE(aside);
    // A new player: the play button shows the opening.
    const Seen& opening = seen_["opening.png"];
    EXPECT_TRUE(opening.active.at("Opening"));
    EXPECT_TRUE(ShowsPanel(ShotOf("opening.png"), opening.openingOk, "Image/UI/Button", 0.08f, 0.5f));
}

TEST_F(GameRunTest, ABrokenTableStopsStartUpWithItsMessage) {
    fs::create_directories(dir_ / "assets");
    fs::copy_file(fs::path(GRIDFIGHTER_ASSETS_DIR) / "Monster.csv", dir_ / "assets/Monster.csv");
    std::ofstream(dir_ / "assets/Feature.csv") << "TypeName,Name,Des\nAttack,공격,때린다\n";
    auto run = sdltest::Run(GRIDFIGHTER_BIN,
                            {"--save", "progress.db", "--fixed-dt", kFrameTime, "--quit-after", "1"},
                            {{"GRIDFIGHTER_ASSETS", (dir_ / "assets").string()}}, dir_.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("gridfighter: Feature.csv: no column \"Property\""), std::string::npos) << run.err;
}

}  // namespace

TEST_F(GameRunTest, TheMenuSetsTheBattleSpeedForTheNextLaunchAndQuitsAfterAskingOnce) {
    auto progress = [](platform::SettingsStore& s) { s.SetString(SavedProgress::kOpeningShowed, "True"); };
    auto run = Play(
        "at 0.3 touch-name PlayButton\n"
        "at 0.7 touch-name MenuButton\n"
        "at 1.1 touch-name MenuSpeedButton\n"
        "at 1.5 touch-name MenuQuitButton\n"
        "at 1.9 touch-name ConfirmYesButton\n"
        "at 4 screenshot late.png\n",
        5, progress);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_FALSE(fs::exists(dir_ / "late.png")) << "the game ended when the quit was confirmed";
    auto opened = platform::SqliteSettingsStore::Open(dir_ / "progress.db");
    ASSERT_TRUE(opened.store) << opened.notice;
    EXPECT_EQ(opened.store->GetInt("option.battleSpeed", 0), 2);
}
