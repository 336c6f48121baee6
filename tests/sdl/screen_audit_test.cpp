// The screen audit on the desktop: one walker plays the game along a table of paths and, at many moments of
// every screen, draws the frame with the desktop's own painter into the software renderer (1x, 960 x 540),
// reads back where every text landed and what lies behind it, and holds the frame to the audit's checks
// (scene/ScreenAudit.h). What falls short is printed with the path, the moment and the screen, and a
// screenshot of it is kept in screen-audit/ beside the test; so is a picture of every screen the walk shows.
//
// A shortfall the game is known to have is named in its path's `known` list, with the defect: the path then
// fails when it no longer falls short that way, so that the entry goes when its defect is mended.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "frame/Daily.h"
#include "frame/SavedProgress.h"
#include "frontends/headless/headless_frontend.h"
#include "frontends/sdl/font_finder.h"
#include "frontends/sdl/letterbox.h"
#include "frontends/sdl/painter.h"
#include "frontends/sdl/text_cache.h"
#include "platform/language.h"
#include "platform/settings_store.h"
#include "scene/CrowdedField.h"
#include "scene/GameMenu.h"
#include "scene/GameScene.h"
#include "scene/ScreenAudit.h"

namespace {

namespace fs = std::filesystem;
namespace audit = scene::audit;
using frontends::HeadlessFrontend;

constexpr int kWidth = 960, kHeight = 540;
constexpr float kFrame = 1.0f / 60.0f;
// Moments of a screen: one every this many seconds of the player's time while a step plays on.
constexpr float kMomentSeconds = 0.4f;

// Draws frames with the desktop's painter into memory and reads every text back.
class Eyes {
  public:
    Eyes() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ABGR8888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (renderer_) texts_ = std::make_unique<frontends::TextCache>(renderer_);
        if (texts_) font_error_ = texts_->OpenFonts(frontends::FindHangulFont());
    }
    ~Eyes() {
        painter_.reset();
        pictures_.reset();
        texts_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool ready() const { return renderer_ && font_error_.empty(); }
    const std::string& font_error() const { return font_error_; }

    // The engine's pictures: a new game brings a new engine.
    void Watch(platform::Engine& engine) {
        painter_.reset();
        pictures_ = std::make_unique<frontends::PictureCache>(renderer_, engine.resources());
        painter_ = std::make_unique<frontends::Painter>(renderer_, *pictures_, *texts_);
        painter_->set_text_watch([this](std::size_t item, const SDL_Rect& reach, bool after) {
            if (!after) {
                Pending p;
                p.item = item;
                p.reach = reach;
                p.before = Read(reach);
                pending_.push_back(std::move(p));
            } else if (!pending_.empty()) {
                pending_.back().after = Read(reach);
            }
        });
    }

    // Draws the frame and checks it.
    std::vector<audit::Finding> Look(platform::Engine& engine) {
        platform::BuildDrawList(engine.scene(), engine.camera(), items_);
        pending_.clear();
        painter_->Draw(items_, box_);
        std::vector<audit::SeenText> seen;
        for (Pending& p : pending_) {
            std::vector<std::uint8_t> end = Read(p.reach);
            const platform::DrawItem& item = items_[p.item];
            std::optional<platform::Color> rim;
            if (item.text->outline.a > 0) rim = item.text->outline;
            audit::TextPixels px{p.reach.w, p.reach.h, p.before.data(), p.after.data(), end.data()};
            audit::TextReading r = audit::ReadText(px, item.color, rim);
            audit::SeenText t;
            t.item = p.item;
            if (r.x1 > r.x0) {
                // Window pixels (y down) of a 1x window: the reference screen itself.
                t.ink = {static_cast<float>(p.reach.x + r.x0),
                         static_cast<float>(kHeight - (p.reach.y + r.y1)), static_cast<float>(r.x1 - r.x0),
                         static_cast<float>(r.y1 - r.y0)};
            }
            t.contrast = r.contrast;
            t.covered = r.covered;
            seen.push_back(t);
        }
        painter_->EndFrame();
        return audit::Check(items_, seen, audit::Display{1.0f, false});
    }

    void Save(const fs::path& file) {
        fs::create_directories(file.parent_path());
        IMG_SavePNG(surface_, file.string().c_str());
    }

  private:
    struct Pending {
        std::size_t item = 0;
        SDL_Rect reach{};
        std::vector<std::uint8_t> before, after;
    };
    std::vector<std::uint8_t> Read(const SDL_Rect& r) {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(0, r.w) * std::max(0, r.h)) * 4);
        if (r.w <= 0 || r.h <= 0) return out;
        SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ABGR8888, out.data(), r.w * 4);
        return out;
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<frontends::TextCache> texts_;
    std::unique_ptr<frontends::PictureCache> pictures_;
    std::unique_ptr<frontends::Painter> painter_;
    std::string font_error_;
    frontends::Letterbox box_ = frontends::Letterbox::For(kWidth, kHeight);
    std::vector<platform::DrawItem> items_;
    std::vector<Pending> pending_;
};

// A step of a path. Every step but Restart ends by playing on; the moments of the screen are looked at while
// it does.
struct Step {
    enum Kind {
        Touch,    // the named node (nth of its name), as a finger would, once it shows
        Until,    // play on until the named node shows (at most `seconds`)
        Play,     // play on for `seconds`
        Restart,  // the game is closed and started again on the same save
        Crowd,    // every square of the grid taken: the Fighter and fourteen monsters
        Through,  // touch the named node whenever it shows, until the node `until` shows (at most `seconds`)
        TouchIf,  // the named node, if it shows within `seconds` (a question the game may ask)
    } kind;
    std::string name;
    float seconds = 0;
    int nth = 0;
    std::string until;
};
Step Touch(std::string name, int nth = 0) {
    return {Step::Touch, std::move(name), 0.6f, nth, ""};
}
Step Until(std::string name, float seconds = 30) {
    return {Step::Until, std::move(name), seconds, 0, ""};
}
Step Play(float seconds) {
    return {Step::Play, "", seconds, 0, ""};
}
Step Restart() {
    return {Step::Restart, "", 0, 0, ""};
}
Step Crowd() {
    return {Step::Crowd, "", 0, 0, ""};
}
Step TouchIf(std::string name) {
    return {Step::TouchIf, std::move(name), 1.0f, 0, ""};
}
Step Through(std::string name, std::string until, float seconds = 90) {
    return {Step::Through, std::move(name), seconds, 0, std::move(until)};
}

// A known shortfall: the check, and a piece of what it says, with the defect that causes it.
struct Known {
    std::string check;
    std::string says;
    std::string defect;
};

struct Path {
    std::string name;
    std::vector<Step> steps;
    // What the save holds at the start (nothing: a fresh start).
    std::function<void(platform::SettingsStore&)> save;
    std::vector<Known> known;
};

void Returning(platform::SettingsStore& s) {
    s.SetString(SavedProgress::kOpeningShowed, "True");
}

// The save as a second game finds it while the first holds it: it can be read, not written.
void SecondGame(platform::SettingsStore& s) {
    Returning(s);
    if (auto* memory = dynamic_cast<platform::MemorySettingsStore*>(&s)) memory->set_writable(false);
}

// A new Fighter with the last level open: a defeat to come.
void HardLevelOpen(platform::SettingsStore& s) {
    Returning(s);
    for (int i = 0; i < 20; ++i) s.SetString(SavedProgress::LevelStateKey(i), SavedProgress::kCleared);
    s.SetString(SavedProgress::LevelStateKey(20), SavedProgress::kPlayable);
}

// The largest values a save may hold: the Fighter at its highest level, every level cleared.
void Largest(platform::SettingsStore& s) {
    Returning(s);
    s.SetInt(SavedProgress::kFighterLevel, SavedProgress::kFighterLevelMax);
    s.SetInt(SavedProgress::kFighterAttackDamage, SavedProgress::kFighterAttackDamageMax);
    s.SetInt(SavedProgress::kFighterHpMaxBase, SavedProgress::kFighterHpMaxBaseMax);
    s.SetInt(SavedProgress::kFighterHp, SavedProgress::kFighterHpMaxBaseMax - 7);
    for (int i = 0; i < 21; ++i) s.SetString(SavedProgress::LevelStateKey(i), SavedProgress::kCleared);
}

// The day the walks are played on: 2026-12-31, noon in UTC.
constexpr std::int64_t kAuditDay = 1798718400;

// That day's daily run, whose Fighter has one hit point left: its first combat ends the run.
void DailyLastBreath(platform::SettingsStore& s) {
    Returning(s);
    s.SetString(Daily::kDateKey, Daily::DateText(Daily::DateOf(kAuditDay)));
    s.SetString(Daily::kStateKey, Daily::kPlaying);
    for (const char* key : {SavedProgress::kFighterLevel, SavedProgress::kFighterAttackDamage,
                            SavedProgress::kFighterHpMaxBase, SavedProgress::kFighterHp})
        s.SetInt(std::string(Daily::kPrefix) + key, 1);
    s.SetString(std::string(Daily::kPrefix) + std::string(SavedProgress::LevelStateKey(0)),
                SavedProgress::kPlayable);
}

// The tutorial's first steps up to the one where it is skipped (0: at once).
std::vector<Step> SkipAt(int step) {
    std::vector<Step> s{Touch("PlayButton"), Touch("OpeningOkButton"), Until("TutorialOkButton")};
    for (int i = 0; i < step; ++i) {
        s.push_back(Touch("TutorialOkButton"));
        s.push_back(Play(1.5f));
    }
    s.push_back(Touch("TutorialSkipButton"));
    s.push_back(Play(0.6f));
    s.push_back(TouchIf("ConfirmYesButton"));
    s.push_back(Until("LevelButton(Clone)"));
    s.push_back(Touch("LevelButton(Clone)"));
    s.push_back(Play(4));
    return s;
}

// A combat of the first level from the title of a returning player.
std::vector<Step> ToCombat() {
    return {Touch("PlayButton"), Until("LevelButton(Clone)"), Touch("LevelButton(Clone)"), Play(2)};
}

// The tutorial played again from the menu (answering yes when asked), skipped, and a combat of the first
// level.
std::vector<Step> Again() {
    return {Touch("MenuButton"),
            Touch("MenuTutorialButton"),
            TouchIf("ConfirmYesButton"),
            Until("TutorialOkButton", 5),
            Play(1),
            Touch("TutorialSkipButton"),
            TouchIf("ConfirmYesButton"),
            Until("LevelButton(Clone)"),
            Touch("LevelButton(Clone)"),
            Play(3)};
}

std::vector<Step> Then(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Path> Paths() {
    std::vector<Path> paths;
    paths.push_back({"fresh start",
                     {Touch("PlayButton"), Touch("OpeningOkButton"), Until("TutorialOkButton"),
                      Through("TutorialOkButton", "LevelButton(Clone)"), Touch("LevelButton(Clone)"),
                      Until("VictoryPopup|DefeatPopup", 120), Play(1),
                      Touch("RewardButton0|VictoryOkButton|DefeatButton"), Play(2)},
                     nullptr,
                     {}});
    for (int step = 0; step < 5; ++step)
        paths.push_back({"tutorial skipped at step " + std::to_string(step + 1), SkipAt(step), nullptr, {}});
    paths.push_back({"tutorial again from the map",
                     Then({Touch("PlayButton"), Until("LevelButton(Clone)")}, Again()),
                     Returning,
                     {}});
    // The tutorial's monster stays for the next level: two monsters of the first level, the Fighter and
    // one of them walking by each other, their gauges passing over one another.
    paths.push_back({"tutorial again from a combat", Then(ToCombat(), Again()), Returning, {}});
    paths.push_back({"tutorial again at once from a combat",
                     Then({Touch("PlayButton"), Until("LevelButton(Clone)"), Touch("LevelButton(Clone)")},
                          Then(Again(), {Play(4)})),
                     Returning,
                     {}});
    paths.push_back(
        {"tutorial again after a defeat",
         Then({Touch("PlayButton"), Until("LevelButton(Clone)"), Touch("LevelButton(Clone)", 20),
               Until("DefeatPopup", 90), Play(1), Touch("DefeatButton"), Until("LevelButton(Clone)")},
              Again()),
         HardLevelOpen,
         {}});
    paths.push_back({"restart in the middle of a combat",
                     Then(ToCombat(), {Restart(), Touch("PlayButton"), Until("LevelButton(Clone)"),
                                       Touch("LevelButton(Clone)"), Play(3)}),
                     Returning,
                     {}});
    paths.push_back({"manual and automatic control switched mid-turn",
                     Then(ToCombat(), {Touch("ControlModeButton"), Play(1.5f), Touch("ControlModeButton"),
                                       Play(0.7f), Touch("ControlModeButton"), Play(2)}),
                     Returning,
                     {}});
    paths.push_back({"every battle speed",
                     Then(ToCombat(), {Touch("SpeedButton"), Play(2), Touch("SpeedButton"), Play(2),
                                       Touch("SpeedButton"), Play(2)}),
                     Returning,
                     {}});
    paths.push_back({"paused in a combat",
                     Then(ToCombat(), {Touch("PauseButton"), Play(1.5f), Touch("ResumeButton"), Play(1)}),
                     Returning,
                     {}});
    paths.push_back({"the menu over a combat",
                     Then(ToCombat(), {Touch("MenuButton"), Play(1), Touch("MenuResumeButton"), Play(1)}),
                     Returning,
                     {}});
    paths.push_back(
        {"a victory watched again, then the records and their chart",
         Then(ToCombat(),
              {Until("VictoryPopup|DefeatPopup", 120), Play(1), Touch("WatchButton"), Play(2),
               Touch("ReplayStepButton"), Play(1), Touch("ReplayShareButton"), Play(1),
               Touch("ReplayLeaveButton"), Play(1), Touch("RewardButton0|VictoryOkButton|DefeatButton"),
               Play(1), TouchIf("StatusCloseButton"), Touch("RecordsButton"), Play(1),
               Touch("RecordsChartButton"), Play(1), Touch("RecordsCloseButton"), Play(1)}),
         Returning,
         {}});
    paths.push_back({"the daily run to its result, its records and back",
                     {Touch("DailyButton"), Until("DailyLeaveButton"), Play(1), Touch("LevelButton(Clone)"),
                      Until("DefeatButton", 90), Play(1), Touch("DefeatButton"), Until("DailyResult"),
                      Play(1), Touch("DailyCopyButton"), Play(1), Touch("DailyRecordsButton"), Play(1),
                      Touch("RecordsCloseButton"), Play(1), Touch("DailyResultLeaveButton"), Play(1)},
                     DailyLastBreath,
                     {}});
    paths.push_back({"a full grid of 15", {Crowd(), Play(3)}, nullptr, {}});
    paths.push_back({"a second game on the same save", Then(ToCombat(), {Play(2)}), SecondGame, {}});
    paths.push_back(
        {"the largest values of a save",
         {Touch("PlayButton"), Until("LevelButton(Clone)"), Touch("LevelButton(Clone)", 20), Play(5)},
         Largest,
         {}});
    paths.push_back({"the menu through every text size",
                     {Touch("PlayButton"), Until("LevelButton(Clone)"), Touch("MenuButton"), Play(1),
                      Touch("MenuTextSizeButton"), Play(1), Touch("MenuTextSizeButton"), Play(1),
                      Touch("MenuTextSizeButton"), Play(1), Touch("MenuResumeButton"), Play(1)},
                     Returning,
                     {}});
    // Every path once more in English, whose texts run longer, and each of the two languages at the largest
    // text size: each text must still fit its box.
    struct Variant {
        const char* name;
        const char* language;  // nullptr: the first language
        int textSize;          // 0: the first size
    };
    const Variant variants[] = {
        {" in English", "en", 0}, {" at 150 %", nullptr, 150}, {" in English at 150 %", "en", 150}};
    const std::size_t korean = paths.size();
    for (const Variant& v : variants) {
        for (std::size_t k = 0; k < korean; ++k) {
            Path other = paths[k];
            other.name += v.name;
            other.save = [save = paths[k].save, v](platform::SettingsStore& s) {
                if (v.language) s.SetString(platform::Language::kSettingsKey, v.language);
                if (v.textSize) s.SetInt(GameMenu::kTextSizeKey, v.textSize);
                if (save) save(s);
            };
            paths.push_back(std::move(other));
        }
    }
    return paths;
}

void PrintTo(const Path& path, std::ostream* os) {
    *os << path.name;
}

class ScreenAudit : public ::testing::TestWithParam<Path> {
  protected:
    static void SetUpTestSuite() {
        SDL_Init(SDL_INIT_VIDEO);
        TTF_Init();
        IMG_Init(IMG_INIT_PNG);
    }
};

std::string FileName(std::string s) {
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
}

// The screen the player is on, by what shows: for the printed moments and the pictures' names.
std::string ScreenOf(HeadlessFrontend& game) {
    for (const char* name :
         {"ConfirmPopup", "MenuResumeButton", "ResumeButton", "RecordsCloseButton", "ReplayLeaveButton",
          "VictoryPopup", "DefeatPopup", "DailyResult", "StatusView", "TutorialOkButton", "OpeningOkButton",
          "LevelButton(Clone)", "PlayButton", "SpeedButton"})
        if (game.FindActive(name)) return name;
    return "screen";
}

// The first of the names (apart by '|') that shows.
platform::Node* Showing(HeadlessFrontend& game, const std::string& names, int nth = 0) {
    std::size_t from = 0;
    while (true) {
        std::size_t bar = names.find('|', from);
        if (auto* n = game.FindActive(names.substr(from, bar == std::string::npos ? bar : bar - from), nth))
            return n;
        if (bar == std::string::npos) return nullptr;
        from = bar + 1;
    }
}

TEST_P(ScreenAudit, EveryMomentShowsWhatThePlayerMustSee) {
    const Path& path = GetParam();
    Eyes eyes;
    ASSERT_TRUE(eyes.ready()) << "no renderer or font: " << eyes.font_error() << SDL_GetError();
    auto store = std::make_unique<platform::MemorySettingsStore>();
    if (path.save) path.save(*store);
    platform::MemorySettingsStore* save = store.get();
    std::unique_ptr<HeadlessFrontend> game;
    auto start = [&](std::unique_ptr<platform::SettingsStore> s) {
        game.reset();
        HeadlessFrontend::Options options;
        options.frame_time = kFrame;
        options.settings = std::move(s);
        options.now_ticks = [] { return std::int64_t{3}; };
        // One day for every walk: the daily run plays the same combats on every run of the audit.
        options.utc_seconds = [] { return kAuditDay; };
        game = std::make_unique<HeadlessFrontend>(std::move(options));
        scene::BuildGameScene(game->engine());
        eyes.Watch(game->engine());
        game->Step();
    };
    start(std::move(store));

    const fs::path shots = fs::path("screen-audit") / FileName(path.name);
    fs::remove_all(shots);
    std::vector<std::string> failures;
    std::set<std::string> known_seen;
    std::set<std::string> screens_shot;
    int moment = 0;
    auto look = [&](const std::string& at) {
        std::string screen = ScreenOf(*game);
        auto findings = eyes.Look(game->engine());
        ++moment;
        bool failed = false;
        for (const auto& f : findings) {
            bool known = false;
            for (const Known& k : path.known)
                if (f.check == k.check && f.what.find(k.says) != std::string::npos) {
                    known = true;
                    known_seen.insert(k.defect);
                }
            if (known) continue;
            failed = true;
            failures.push_back(path.name + ", " + at + ", moment " + std::to_string(moment) + ", " + screen +
                               ": " + f.check + ": " + f.what);
        }
        std::string file = std::to_string(moment) + "-" + FileName(screen) + ".png";
        if (failed) eyes.Save(shots / ("failure-" + file));
        if (screens_shot.insert(screen).second) eyes.Save(shots / file);
    };
    auto play = [&](float seconds, const std::string& at, const std::function<bool()>& done = nullptr) {
        float next = 0, played = 0;
        while (played < seconds) {
            if (done && done()) return true;
            if (played >= next) {
                look(at);
                next += kMomentSeconds;
            }
            game->Step();
            played += kFrame;
        }
        return done ? done() : true;
    };

    look("the start");
    for (std::size_t i = 0; i < path.steps.size(); ++i) {
        const Step& step = path.steps[i];
        std::string at = "step " + std::to_string(i + 1);
        switch (step.kind) {
            case Step::Touch: {
                at += " (touch " + step.name + ")";
                ASSERT_TRUE(play(10, at, [&] { return Showing(*game, step.name, step.nth) != nullptr; }))
                    << path.name << ", " << at << ": " << step.name << " never showed";
                ASSERT_TRUE(game->TouchNode(*Showing(*game, step.name, step.nth)))
                    << path.name << ", " << at << ": not touched";
                play(step.seconds, at);
                break;
            }
            case Step::TouchIf:
                at += " (touch " + step.name + " if asked)";
                if (play(step.seconds, at, [&] { return Showing(*game, step.name) != nullptr; })) {
                    ASSERT_TRUE(game->TouchNode(*Showing(*game, step.name))) << path.name << ", " << at;
                }
                break;
            case Step::Until:
                at += " (until " + step.name + ")";
                ASSERT_TRUE(play(step.seconds, at, [&] { return Showing(*game, step.name) != nullptr; }))
                    << path.name << ", " << at << ": " << step.name << " never showed";
                look(at);
                break;
            case Step::Through: {
                at += " (" + step.name + " until " + step.until + ")";
                float left = step.seconds;
                while (!game->FindActive(step.until)) {
                    ASSERT_GT(left, 0) << path.name << ", " << at << ": " << step.until << " never showed";
                    if (platform::Node* n = game->FindActive(step.name);
                        n && !platform::InTouchGuard(*n, game->engine().clock().real_time()))
                        game->TouchNode(*n);
                    play(0.5f, at, [&] { return game->FindActive(step.until) != nullptr; });
                    left -= 0.5f;
                }
                break;
            }
            case Step::Play:
                at += " (play " + std::to_string(step.seconds) + " s)";
                play(step.seconds, at);
                break;
            case Step::Restart: {
                // The save as the closed game left it, in a new game.
                auto again = std::make_unique<platform::MemorySettingsStore>(*save);
                save = again.get();
                start(std::move(again));
                look(at + " (restarted)");
                break;
            }
            case Step::Crowd: {
                scene::CrowdTheField(1000);
                game->Step();
                break;
            }
        }
    }
    std::string all;
    for (const auto& f : failures) all += "  " + f + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " shortfalls (screenshots in " << shots.string()
                                  << "):\n"
                                  << all;
    for (const Known& k : path.known)
        EXPECT_TRUE(known_seen.contains(k.defect)) << path.name << ": the known shortfall \"" << k.defect
                                                   << "\" no longer shows: take it out of the table";
}

INSTANTIATE_TEST_SUITE_P(Paths, ScreenAudit, ::testing::ValuesIn(Paths()),
                         [](const ::testing::TestParamInfo<Path>& info) {
                             return FileName(info.param.name);
                         });

}  // namespace
