// Needs SDL2 (window, renderer, events, timing), SDL2_ttf and SDL2_image (started here), and the pieces of
// this front end: fonts, text and picture caches, the painter, sound, the touch script.
#include "frontends/sdl/desktop_app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "frame/GameFiles.h"
#include "frame/SaveFileWording.h"
#include "frontends/sdl/font_finder.h"
#include "frontends/sdl/frame_pacer.h"
#include "frontends/sdl/letterbox.h"
#include "frontends/sdl/painter.h"
#include "frontends/sdl/sdl_device.h"
#include "frontends/sdl/sdl_sound.h"
#include "frontends/sdl/text_cache.h"
#include "frontends/sdl/touch_script.h"
#include "platform/focus.h"
#include "platform/input_file.h"
#include "platform/language.h"
#include "platform/output_file.h"
#include "platform/sqlite_settings_store.h"
#include "platform/view.h"
#include "progression/ReplayControls.h"
#include "replay/Replay.h"
#include "replay/ReplayKeeper.h"
#include "replay/ReplayPlayer.h"

namespace frontends {
namespace {

constexpr float kFirstFrameTime = 1.0f / 60.0f;
constexpr float kLongestFrame = 0.25f;  // a stall (a dragged window, a breakpoint) counts as a quarter second
constexpr double kMomentSlack = 1e-6;   // frame times add up in floats; a moment is reached within this
constexpr float kNoticeSeconds = 6.0f;
constexpr float kVolumeSeconds = 1.5f;

double MonotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Set when DesktopMain starts, so that the start-up figure covers everything after the program was loaded.
double g_program_start = 0;

struct Banner {
    std::string text;
    float remaining = 0;
    void Show(std::string line, float seconds) {
        text = std::move(line);
        remaining = seconds;
    }
    // Fades out over its last half second.
    float alpha() const { return remaining <= 0 ? 0.0f : std::min(1.0f, remaining / 0.5f); }
};

class DesktopApp {
  public:
    DesktopApp(const DesktopOptions& options, const DesktopGame& game) : options_(options), game_(game) {}
    ~DesktopApp();
    int Run();

  private:
    int Fail(int code, const std::string& message) {
        std::cerr << "gridfighter: " << message << "\n";
        return code;
    }
    bool LoadScript(std::string& error);
    // Reads and checks the replay of --replay; it is watched after the first frame.
    bool LoadReplay(std::string& error);
    void OpenReplay();
    // A replay file dropped on the window: read and checked as --replay's, and opened at once, or when the
    // combat being fought is over (opening it now would lose that combat); a bad one is refused with the
    // reason, on the terminal and over the game.
    void DropReplay(const std::string& file);
    void OpenDroppedReplay();
    // Empty when the player chose to quit rather than play a save that another game has open.
    std::unique_ptr<platform::SettingsStore> OpenSave(const platform::Resources& resources);
    bool AskToPlayWithoutSaving(const platform::Language& language);
    bool OpenWindow(std::string& error);
    void SetWindowIcon(const platform::Resources& resources);
    void UpdateFrameRate();  // the pace of the display the window is on
    void HandleEvents();
    void HandleKey(const SDL_KeyboardEvent& key);
    void HandleControllerButton(Uint8 button);
    void Do(KeyAction action);
    void HandleControllerAxis(const SDL_ControllerAxisEvent& motion);
    void PressKey(SDL_Keycode key);           // a key as if pressed on the keyboard
    void TouchWindowPoint(float x, float y);  // output pixels
    // A slider follows a held mouse button or finger (output pixels).
    void DragWindowPoint(float x, float y, bool begin);
    // A mouse event's window point in output pixels (they differ from window units on high-DPI).
    platform::Vec2 MouseToOutput(int x, int y) const;
    void HoverWindowPoint(int x, int y);  // window units, as the mouse reports them
    void RunScriptActions(double now);
    void TakeDueScreenshots(double now);
    void Draw(float frame_time);
    bool ScreenshotDue(double now, bool last) const;
    float NextFrameTime();
    void PrintStats() const;

    const DesktopOptions& options_;
    const DesktopGame& game_;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    FramePacer pacer_;
    bool sdl_started_ = false;
    std::unique_ptr<platform::Engine> engine_;
    SdlSoundPlayer* sound_ = nullptr;  // owned by the engine
    SdlDevice* device_ = nullptr;      // owned by the engine
    std::unique_ptr<TextCache> texts_;
    std::unique_ptr<PictureCache> pictures_;
    std::unique_ptr<Painter> painter_;
    FontFiles fonts_;
    AudioLevels levels_;
    Letterbox box_;
    std::vector<platform::DrawItem> draw_list_;  // kept between frames so that no frame allocates
    platform::Focus focus_;  // the keyboard's and gamepad's focus between buttons and combatants
    platform::Drag drag_;    // the slider a held mouse button or finger moves
    std::vector<SDL_GameController*> controllers_;
    int stick_x_ = 0, stick_y_ = 0;    // where the left stick points (-1, 0, 1), so that one push moves once
    platform::ScreenChanges changes_;  // what differs from the frame the window shows
    bool keeps_pixels_ = false;  // the renderer keeps the last frame's pixels (software): parts can be drawn
    bool must_redraw_ = true;    // the window lost what it showed (uncovered, resized, a new surface)
    bool banner_shown_ = false;  // a banner was drawn last frame: the frame without it is drawn whole
    int last_output_w_ = 0, last_output_h_ = 0;
    std::uint64_t frames_drawn_ = 0;

    std::vector<ScriptAction> script_;
    std::string replay_bytes_;
    std::string dropped_bytes_;    // a dropped replay waiting for the combat under way to end
    std::size_t next_action_ = 0;  // actions before it have run
    std::size_t next_shot_ = 0;    // screenshot actions before it have been taken
    bool script_failed_ = false;

    Banner notice_;  // about the save, shown for a few seconds after start
    Banner volume_;  // after a volume key
    bool back_pending_ = false;
    bool menu_pending_ = false;
    bool closing_ = false;
    std::uint64_t frames_ = 0;
    Uint64 last_counter_ = 0;

    double first_present_ = -1;  // seconds after the program started
    bool counting_started_ = false;
    double cpu_at_count_start_ = 0;
    double wall_at_count_start_ = 0;
    std::uint64_t frames_at_count_start_ = 0;
};

DesktopApp::~DesktopApp() {
    // The scene and the sound player go first: they hold textures, clips and the audio device.
    painter_.reset();
    pictures_.reset();
    texts_.reset();
    engine_.reset();
    for (SDL_GameController* controller : controllers_) SDL_GameControllerClose(controller);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdl_started_) {
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
}

bool DesktopApp::LoadReplay(std::string& error) {
    if (!options_.replay) return true;
    std::string bytes;
    if (std::string problem = platform::ReadInputFile(*options_.replay, bytes, replay::kLargestReplay);
        !problem.empty()) {
        error = "the replay " + problem;
        return false;
    }
    replay::Decoded decoded = replay::Decode(bytes);
    if (!decoded.replay) {
        error = "the replay \"" + options_.replay->string() + "\" cannot be played: " + decoded.problem;
        return false;
    }
    replay_bytes_ = std::move(bytes);
    return true;
}

void DesktopApp::OpenReplay() {
    if (replay_bytes_.empty() || !ReplayControls::i) return;
    replay::Decoded decoded = replay::Decode(replay_bytes_);
    // Told on the terminal too, in its full words; the game shows the reason on its "기록" screen.
    if (std::string refusal = replay::ReplayPlayer::Refusal(*decoded.replay); !refusal.empty())
        std::cerr << "gridfighter: the replay \"" << options_.replay->string()
                  << "\" cannot be played: " << refusal << "\n";
    ReplayControls::i->OpenShared(replay_bytes_, false);
    replay_bytes_.clear();
}

namespace {

constexpr float kDropNoticeSeconds = 4.0f;
constexpr const char* kDropWaits = "전투가 끝나면 받은 기록을 엽니다";

// Whether the player is fighting a combat (the tutorial's too) that watching a replay would take away.
bool CombatBeingFought() {
    return replay::ReplayKeeper::i && replay::ReplayKeeper::i->recording();
}

}  // namespace

void DesktopApp::DropReplay(const std::string& file) {
    std::string bytes;
    std::string problem = platform::ReadInputFile(file, bytes, replay::kLargestReplay);
    std::string reason;
    if (!problem.empty()) {
        std::cerr << "gridfighter: the replay " << problem << "\n";
        reason = ReplayControls::Reason(problem);
    } else if (replay::Decoded decoded = replay::Decode(bytes); !decoded.replay) {
        std::cerr << "gridfighter: the replay \"" << file << "\" cannot be played: " << decoded.problem
                  << "\n";
        reason = ReplayControls::Reason(decoded.problem);
    } else if (std::string refusal = replay::ReplayPlayer::Refusal(*decoded.replay); !refusal.empty()) {
        std::cerr << "gridfighter: the replay \"" << file << "\" cannot be played: " << refusal << "\n";
        reason = ReplayControls::Reason(refusal);
    }
    if (!reason.empty()) {
        // Told over whatever shows: a combat under way goes on.
        notice_.Show(platform::Format("받은 기록을 열 수 없습니다: {0}", reason), kDropNoticeSeconds);
        return;
    }
    dropped_bytes_ = std::move(bytes);
    if (CombatBeingFought()) notice_.Show(platform::Tr(kDropWaits), kDropNoticeSeconds);
    OpenDroppedReplay();
}

void DesktopApp::OpenDroppedReplay() {
    if (dropped_bytes_.empty() || !ReplayControls::i || CombatBeingFought()) return;
    ReplayControls::i->OpenShared(dropped_bytes_, false);
    dropped_bytes_.clear();
}

bool DesktopApp::LoadScript(std::string& error) {
    if (!options_.touch_script) return true;
    std::string text;
    if (std::string problem = platform::ReadInputFile(*options_.touch_script, text); !problem.empty()) {
        error = "the touch script " + problem;
        return false;
    }
    ParsedScript parsed = ParseTouchScript(text, options_.touch_script->string());
    if (!parsed.error.empty()) {
        error = "touch script " + parsed.error;
        return false;
    }
    script_ = std::move(parsed.actions);
    return true;
}

std::unique_ptr<platform::SettingsStore> DesktopApp::OpenSave(const platform::Resources& resources) {
    using Access = platform::SqliteSettingsStore::Access;
    std::filesystem::path file = options_.save ? *options_.save : game_files::DefaultSavePath();
    auto opened = platform::SqliteSettingsStore::Open(file, nullptr, SavedProgress::kSaveFileWording);
    // What is said before the game runs is said in the language it will run in: the player's choice in
    // the save when it can be read, else the locale's.
    platform::Language language;
    language.LoadList(resources);
    const platform::SettingsStore* readable =
        opened.store ? static_cast<platform::SettingsStore*>(opened.store.get()) : opened.snapshot.get();
    language.Use(resources, readable && readable->HasKey(platform::Language::kSettingsKey)
                                ? readable->GetString(platform::Language::kSettingsKey, "")
                                : language.FromSystem(platform::LocaleFromEnvironment()));

    std::string notice = opened.notice;
    std::string summary;  // the banner's first line, in the game's language
    std::unique_ptr<platform::SettingsStore> store;
    switch (opened.access) {
        case Access::Saving:
            store = std::move(opened.store);
            if (!opened.set_aside.empty())
                summary = "저장 파일을 읽을 수 없어 따로 옮겨 두고 새로 시작합니다.";
            else if (!opened.kept_copy.empty())
                summary = "저장 파일이 손상되어 바로잡았습니다. 원래 파일은 따로 보관했습니다.";
            break;
        case Access::ReadOnly:
            // The progress shows and plays; nothing is written (the game's own notice says so too).
            store = std::move(opened.snapshot);
            summary = "저장 파일에 쓸 수 없어 이번 게임의 진행은 저장되지 않습니다.";
            break;
        case Access::InUse:
            std::cerr << "gridfighter: " << notice << "\n";
            if (!AskToPlayWithoutSaving(language)) return nullptr;
            notice.clear();
            // The game's own notice tells the player why, from the first frame.
            opened.snapshot->set_held_elsewhere();
            store = std::move(opened.snapshot);
            break;
        case Access::Failed:
            notice += " Progress will not be saved in this session.";
            summary = "저장 파일을 열 수 없어 이번 게임의 진행은 저장되지 않습니다.";
            store = std::make_unique<platform::MemorySettingsStore>();
            break;
    }
    if (!notice.empty()) std::cerr << "gridfighter: " << notice << "\n";
    if (!summary.empty()) summary = language.Translate(summary);
    if (!summary.empty() || !notice.empty())
        notice_.Show(summary.empty()  ? notice
                     : notice.empty() ? summary
                                      : summary + "\n" + notice,
                     kNoticeSeconds);
    return store;
}

// A second game on a save that another game has open: the player chooses between playing without saving and
// quitting. Scripted runs (and a machine without a display for the question) play without saving.
bool DesktopApp::AskToPlayWithoutSaving(const platform::Language& language) {
    if (options_.touch_script || options_.quit_after) return true;
    const std::string play = language.Translate("저장하지 않고 플레이"), quit = language.Translate("종료");
    const std::string question =
        language.Translate("이 저장 파일은 다른 게임에서 열려 있습니다.\n저장하지 않고 플레이할까요?");
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, play.c_str()},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, quit.c_str()},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_WARNING;
    box.title = "gridfighter";
    box.message = question.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    int chosen = 1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) return true;
    return chosen == 1;
}

// The drivers that draw into memory only: they are used when asked for (tests, screenshots in a build
// machine), never in place of a display that is missing.
bool IsHeadlessDriver(const char* driver) {
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

std::string NoDisplayMessage() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string why;
    if ((!x || !*x) && (!wayland || !*wayland))
        why = "DISPLAY and WAYLAND_DISPLAY are not set";
    else
        why = std::string("the display ") + ((x && *x) ? std::string("DISPLAY=") + x : std::string()) +
              ((x && *x) && (wayland && *wayland) ? " or " : "") +
              ((wayland && *wayland) ? std::string("WAYLAND_DISPLAY=") + wayland : std::string()) +
              " does not answer";
    return "no display to open the window on (" + why +
           "); to run without a display on purpose, set SDL_VIDEODRIVER=dummy";
}

bool DesktopApp::OpenWindow(std::string& error) {
    // Touches arrive as finger events only; without this hint SDL would also send each as a mouse click.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The software renderer draws into the window's own surface, which SDL would otherwise keep in an OpenGL
    // texture and draw again with OpenGL every frame: under X without a GPU that doubled the cost of a frame
    // and loaded a whole GL driver (about 90 MB). Plain X images are what a software renderer wants.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The window's class, which a desktop shell matches with the menu entry to group the window with its
    // launcher and show its icon: X11's WM_CLASS and Wayland's app id, unless the player set them.
    if (!game_.window_class.empty()) {
        setenv("SDL_VIDEO_X11_WMCLASS", game_.window_class.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", game_.window_class.c_str(), 0);
    }
    SDL_SetHint(SDL_HINT_APP_NAME, "gridfighter");
    // Whether the player (or a test) asked for a driver: SDL falls back to its offscreen driver when no
    // display answers, which would show nothing and never end.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    bool driver_asked = asked && *asked;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = driver_asked ? std::string("cannot open a window: ") + SDL_GetError() : NoDisplayMessage();
        return false;
    }
    sdl_started_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsHeadlessDriver(driver)) {
        if (!driver_asked) {
            error = NoDisplayMessage();
            return false;
        }
        // Drawing into memory is the software renderer's job. The offscreen driver's OpenGL surface is never
        // shown, and presenting it never flushes the GL driver, which then keeps every frame it was given
        // (close to a gigabyte after a second).
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    // Gamepads are welcome but not needed: without the subsystem the keyboard and mouse still work.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::cerr << "gridfighter: no gamepads (" << SDL_GetError() << ")\n";
    if (TTF_Init() != 0) {
        error = std::string("cannot start the text renderer: ") + TTF_GetError();
        return false;
    }
    IMG_Init(IMG_INIT_PNG);

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("gridfighter", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                               options_.height, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 160, 90);
    // SDL_RENDER_DRIVER, when set, picks the driver; vsync when the driver has it (the loop keeps its own
    // pace as well: FramePacer).
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    UpdateFrameRate();
    SDL_RendererInfo info{};
    keeps_pixels_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    return true;
}

void DesktopApp::SetWindowIcon(const platform::Resources& resources) {
    if (game_.window_icon.empty()) return;
    auto file = resources.Locate(game_.window_icon, platform::ResourceKind::Picture);
    SDL_Surface* icon = file ? IMG_Load(file->c_str()) : nullptr;
    if (!icon) {
        // The window still opens, with the desktop's default icon.
        std::cerr << "gridfighter: the window's icon "
                  << (file ? file->string() + " cannot be read: " + IMG_GetError()
                           : game_.window_icon + ".png is not in the assets")
                  << "\n";
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void DesktopApp::UpdateFrameRate() {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window_);
    double rate = 0;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) rate = mode.refresh_rate;
    pacer_.SetRate(rate);
}

int DesktopApp::Run() {
    // Initialization: what the game needs, checked before any window opens.
    std::string error;
    if (!LoadScript(error)) return Fail(2, error);
    if (!LoadReplay(error)) return Fail(2, error);

    std::filesystem::path assets = game_.assets.empty() ? game_files::AssetsRoot() : game_.assets;
    auto resources = std::make_unique<platform::FileResources>(assets);
    for (const auto& table : game_.required_texts) {
        if (resources->Exists(table, platform::ResourceKind::Text)) continue;
        const char* env = std::getenv("GRIDFIGHTER_ASSETS");
        if (env && *env)
            return Fail(1, "assets folder " + assets.string() + " (from GRIDFIGHTER_ASSETS) has no table " +
                               table + ".csv: set GRIDFIGHTER_ASSETS to the game's assets folder");
        if (!game_.assets_missing.empty()) return Fail(1, game_.assets_missing);
        return Fail(1, "assets folder not found: set GRIDFIGHTER_ASSETS or run from the source tree");
    }
    fonts_ = FindHangulFont();
    if (!fonts_.error.empty()) return Fail(1, fonts_.error);

    std::unique_ptr<platform::SettingsStore> store = OpenSave(*resources);
    if (!store) return Fail(1, "the save is open in another game; quitting as asked");
    levels_ = AudioLevels::Load(*store);

    if (!OpenWindow(error)) return Fail(1, error);
    SetWindowIcon(*resources);
    texts_ = std::make_unique<TextCache>(renderer_);
    if (std::string font_error = texts_->OpenFonts(fonts_); !font_error.empty()) return Fail(1, font_error);

    const platform::Resources& resource_ref = *resources;
    auto sound = std::make_unique<SdlSoundPlayer>(resource_ref);
    if (options_.verbose) std::cerr << sound->library_output();
    if (!sound->available())
        std::cerr << "gridfighter: no sound (" << sound->error() << "); the game plays silently\n";
    sound->SetLevels(levels_);
    sound_ = sound.get();

    platform::EngineServices services;
    services.resources = std::move(resources);
    services.settings = std::move(store);
    services.sound = std::move(sound);
    auto device = std::make_unique<SdlDevice>();
    device->set_window(window_, options_.fullscreen, options_.width, options_.height);
    device_ = device.get();
    services.device = std::move(device);
    engine_ = std::make_unique<platform::Engine>(std::move(services));
    for (const std::string& line : device_->keys().Load(engine_->settings()))
        std::cerr << "gridfighter: " << line << "\n";
    // The game runs fixed steps whatever the display's rate (a fixed frame time of the flags is one step a
    // frame), so a combat is replayed step by step.
    if (!options_.fixed_dt) engine_->set_game_step(platform::Engine::kDisplayGameStep);
    if (options_.seed) {
        std::int64_t seed = *options_.seed;
        engine_->clock().set_now_ticks([seed] { return seed; });
    }
    engine_->log().set_recording(false);  // a long session would otherwise keep every line
    if (options_.verbose) engine_->log().set_sink([](std::string_view line) { std::cerr << line << "\n"; });

    pictures_ = std::make_unique<PictureCache>(renderer_, engine_->resources());
    painter_ = std::make_unique<Painter>(renderer_, *pictures_, *texts_);

    try {
        game_.build(*engine_, options_.fresh);
        engine_->scene().Load();
        // A catalogue line that does not read shows its Korean; the translator learns where it is.
        for (const std::string& line : engine_->language().problems())
            std::cerr << "gridfighter: " << line << "\n";

        // Main loop: input, one frame of the game, drawing.
        last_counter_ = SDL_GetPerformanceCounter();
        bool fresh_levels_restored = !options_.fresh;
        while (!closing_) {
            HandleEvents();
            if (closing_) break;
            if (frames_ > 0) RunScriptActions(engine_->clock().real_time());
            float frame_time = NextFrameTime();
            auto& device = engine_->device();
            device.set_back_key_down(back_pending_);
            device.set_menu_key_down(menu_pending_);
            back_pending_ = false;
            menu_pending_ = false;
            engine_->Tick(frame_time);
            if (frames_ == 0) OpenReplay();
            OpenDroppedReplay();
            device.set_back_key_down(false);
            device.set_menu_key_down(false);
            ++frames_;
            if (device.quit_requested()) break;  // the back key and the menu's quit end the game at once
            if (!fresh_levels_restored) {
                // A fresh start clears the whole store in the first frame; the player's volumes are not
                // progress.
                sound_->levels().Save(engine_->settings());
                device_->keys().Save(engine_->settings());  // nor are the keys chosen
                fresh_levels_restored = true;
            }
            Draw(frame_time);
        }
        // The window closed or the game quit under a combat: it is kept as far as it went, and the next
        // start keeps it as left.
        if (replay::ReplayKeeper::i) replay::ReplayKeeper::i->KeepUnderWay();
    } catch (const std::exception& e) {
        return Fail(1, e.what());
    }

    if (options_.stats) PrintStats();
    return script_failed_ ? 3 : 0;
}

float DesktopApp::NextFrameTime() {
    Uint64 now = SDL_GetPerformanceCounter();
    double measured =
        static_cast<double>(now - last_counter_) / static_cast<double>(SDL_GetPerformanceFrequency());
    last_counter_ = now;
    if (options_.fixed_dt) return *options_.fixed_dt;
    if (frames_ == 0 || measured <= 0) return kFirstFrameTime;
    return static_cast<float>(std::min(measured, static_cast<double>(kLongestFrame)));
}

void DesktopApp::HandleEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                closing_ = true;
                break;
            case SDL_DROPFILE:
                if (event.drop.file) {
                    DropReplay(event.drop.file);
                    SDL_free(event.drop.file);
                }
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) UpdateFrameRate();
                // The mouse left the window: no button stays hovered.
                if (event.window.event == SDL_WINDOWEVENT_LEAVE)
                    platform::HoverAt(engine_->scene(), engine_->camera(), nullptr);
                // Another window took the keyboard: the game stops and waits for the player to go on.
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    engine_->pace().Pause(platform::Pace::Reason::Focus);
                // Whatever else happened to the window (uncovered, resized, shown again), it is drawn anew.
                must_redraw_ = true;
                break;
            case SDL_KEYDOWN: {
                // A held focus key keeps moving the focus; other keys act once (and a key being chosen is
                // taken once).
                const std::optional<KeyAction> action = device_->keys().ActionOfKey(event.key.keysym.sym);
                const bool moves = device_->waiting_for_key() < 0 && action &&
                                   (*action == KeyAction::FocusUp || *action == KeyAction::FocusDown ||
                                    *action == KeyAction::FocusLeft || *action == KeyAction::FocusRight);
                if (!event.key.repeat || moves) HandleKey(event.key);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which))
                    controllers_.push_back(controller);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
                    SDL_Joystick* stick = SDL_GameControllerGetJoystick(*it);
                    if (stick && SDL_JoystickInstanceID(stick) == event.cdevice.which) {
                        SDL_GameControllerClose(*it);
                        controllers_.erase(it);
                        break;
                    }
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
                HandleControllerButton(event.cbutton.button);
                break;
            case SDL_CONTROLLERAXISMOTION:
                HandleControllerAxis(event.caxis);
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which != SDL_TOUCH_MOUSEID) {
                    HoverWindowPoint(event.motion.x, event.motion.y);
                    if (event.motion.state & SDL_BUTTON_LMASK) {
                        platform::Vec2 at = MouseToOutput(event.motion.x, event.motion.y);
                        DragWindowPoint(at.x, at.y, false);
                    }
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                    focus_.Hide();  // the mouse took over
                    platform::Vec2 at = MouseToOutput(event.button.x, event.button.y);
                    TouchWindowPoint(at.x, at.y);
                    DragWindowPoint(at.x, at.y, true);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
                    drag_.End();
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION: {
                const bool down = event.type == SDL_FINGERDOWN;
                int ow = 1, oh = 1;
                SDL_GetRendererOutputSize(renderer_, &ow, &oh);
                const float x = event.tfinger.x * static_cast<float>(ow),
                            y = event.tfinger.y * static_cast<float>(oh);
                if (down) {
                    focus_.Hide();
                    TouchWindowPoint(x, y);
                }
                DragWindowPoint(x, y, down);
                break;
            }
            case SDL_FINGERUP:
                drag_.End();
                break;
            default:
                break;
        }
    }
}

void DesktopApp::HandleKey(const SDL_KeyboardEvent& key) {
    // A phone's back key keeps the game's meaning (it quits); Escape opens and closes the menu.
    if (key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
        back_pending_ = true;
        return;
    }
    // The menu's key screen waits for the key of an action: this is it.
    if (device_->waiting_for_key() >= 0) {
        device_->TakeKey(key.keysym.sym);
        return;
    }
    if (const std::optional<KeyAction> action = device_->keys().ActionOfKey(key.keysym.sym)) Do(*action);
}

// What the player's keys and buttons do, whichever they are.
void DesktopApp::Do(KeyAction action) {
    switch (action) {
        case KeyAction::FocusUp:
            focus_.Move(engine_->scene(), engine_->camera(), platform::FocusDirection::Up);
            return;
        case KeyAction::FocusDown:
            focus_.Move(engine_->scene(), engine_->camera(), platform::FocusDirection::Down);
            return;
        case KeyAction::FocusLeft:
            focus_.Move(engine_->scene(), engine_->camera(), platform::FocusDirection::Left);
            return;
        case KeyAction::FocusRight:
            focus_.Move(engine_->scene(), engine_->camera(), platform::FocusDirection::Right);
            return;
        case KeyAction::Press:
            focus_.Press(engine_->scene(), engine_->camera());
            return;
        case KeyAction::Menu:
            menu_pending_ = true;
            return;
        case KeyAction::Fullscreen:
            engine_->device().ToggleFullscreen();
            must_redraw_ = true;
            return;
        case KeyAction::Pause:
            engine_->pace().TogglePause();
            return;
        case KeyAction::Speed:
            engine_->pace().set_speed(engine_->pace().NextSpeed());
            return;
        case KeyAction::Mute:
        case KeyAction::MusicDown:
        case KeyAction::MusicUp:
        case KeyAction::EffectsDown:
        case KeyAction::EffectsUp:
            break;
    }
    // The menu's sliders may have moved the volumes since the last key. The volume steps are told by the
    // action's first default key.
    levels_ = sound_->levels();
    if (levels_.ApplyKey(KeyBindings::Default(action).keys.front())) {
        levels_.Save(engine_->settings());
        sound_->SetLevels(levels_);
        volume_.Show(levels_.Describe(), kVolumeSeconds);
    }
}

void DesktopApp::PressKey(SDL_Keycode key) {
    SDL_KeyboardEvent event{};
    event.type = SDL_KEYDOWN;
    event.state = SDL_PRESSED;
    event.keysym.sym = key;
    event.keysym.scancode = SDL_GetScancodeFromKey(key);
    HandleKey(event);
}

// A gamepad button does the action the player gave it (by default the d-pad moves the focus like the arrow
// keys, A presses like Enter, B and Start open the menu like Escape); while the key screen waits, it is the
// one chosen.
void DesktopApp::HandleControllerButton(Uint8 button) {
    const auto pad = static_cast<SDL_GameControllerButton>(button);
    if (device_->waiting_for_key() >= 0) {
        device_->TakePad(pad);
        return;
    }
    if (const std::optional<KeyAction> action = device_->keys().ActionOfPad(pad)) Do(*action);
}

// The left stick pushed well over to one side moves the focus once, like a d-pad press; it must come back
// towards the middle before it moves it again.
void DesktopApp::HandleControllerAxis(const SDL_ControllerAxisEvent& motion) {
    constexpr int kPushed = 20000, kReleased = 8000;
    int* state = motion.axis == SDL_CONTROLLER_AXIS_LEFTX   ? &stick_x_
                 : motion.axis == SDL_CONTROLLER_AXIS_LEFTY ? &stick_y_
                                                            : nullptr;
    if (!state) return;
    int value = motion.value;
    if (std::abs(value) < kReleased) {
        *state = 0;
        return;
    }
    int side = value > 0 ? 1 : -1;
    if (std::abs(value) < kPushed || *state == side) return;
    *state = side;
    if (state == &stick_x_)
        Do(side > 0 ? KeyAction::FocusRight : KeyAction::FocusLeft);
    else
        Do(side > 0 ? KeyAction::FocusDown : KeyAction::FocusUp);  // the stick's y grows downwards
}

void DesktopApp::TouchWindowPoint(float x, float y) {
    platform::Vec2 reference;
    if (!box_.ToReference({x, y}, reference)) return;  // on a black bar
    platform::TouchAt(engine_->scene(), engine_->camera(), reference);
}

platform::Vec2 DesktopApp::MouseToOutput(int x, int y) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    return {static_cast<float>(x) * static_cast<float>(ow) / static_cast<float>(ww),
            static_cast<float>(y) * static_cast<float>(oh) / static_cast<float>(wh)};
}

void DesktopApp::DragWindowPoint(float x, float y, bool begin) {
    platform::Vec2 reference;
    // Past the picture's edge (on a black bar) the slider keeps its end.
    if (!box_.ToReference({x, y}, reference)) {
        if (begin) return;
        reference.x = std::clamp(reference.x, 0.0f, platform::Camera::kScreenWidth);
        reference.y = std::clamp(reference.y, 0.0f, platform::Camera::kScreenHeight);
    }
    if (begin)
        drag_.Begin(engine_->scene(), engine_->camera(), reference);
    else
        drag_.Move(reference);
}

void DesktopApp::HoverWindowPoint(int x, int y) {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    platform::Vec2 reference;
    const bool on =
        box_.ToReference({static_cast<float>(x) * static_cast<float>(ow) / static_cast<float>(ww),
                          static_cast<float>(y) * static_cast<float>(oh) / static_cast<float>(wh)},
                         reference);
    platform::HoverAt(engine_->scene(), engine_->camera(), on ? &reference : nullptr);
}

void DesktopApp::RunScriptActions(double now) {
    for (; next_action_ < script_.size() && script_[next_action_].at <= now + kMomentSlack; ++next_action_) {
        const ScriptAction& action = script_[next_action_];
        auto& scene = engine_->scene();
        switch (action.kind) {
            case ScriptAction::Touch:
                platform::TouchAt(scene, engine_->camera(), action.point);
                break;
            case ScriptAction::TouchName: {
                platform::Node* node = platform::FindActiveNode(scene, action.text);
                if (!node) {
                    std::cerr << "gridfighter: touch script line " << action.line
                              << ": no active node named '" << action.text << "' at " << now << " s\n";
                    script_failed_ = true;
                } else if (!platform::TouchNodeCentre(scene, engine_->camera(), *node)) {
                    std::cerr
                        << "gridfighter: touch script line " << action.line << ": '" << action.text
                        << "' did not take the touch at its centre (it cannot be touched or lies beneath "
                           "something)\n";
                    script_failed_ = true;
                }
                break;
            }
            case ScriptAction::KeyBack:
                back_pending_ = true;
                break;
            case ScriptAction::Key: {
                const std::string& key = action.text;
                PressKey(key.size() == 1  ? static_cast<SDL_Keycode>(key[0])  // a letter's key is the letter
                         : key == "f11"   ? SDLK_F11
                         : key == "up"    ? SDLK_UP
                         : key == "down"  ? SDLK_DOWN
                         : key == "left"  ? SDLK_LEFT
                         : key == "right" ? SDLK_RIGHT
                                          : SDLK_RETURN);
                break;
            }
            case ScriptAction::Pad: {
                const std::string& b = action.text;
                HandleControllerButton(b == "a"      ? SDL_CONTROLLER_BUTTON_A
                                       : b == "b"    ? SDL_CONTROLLER_BUTTON_B
                                       : b == "up"   ? SDL_CONTROLLER_BUTTON_DPAD_UP
                                       : b == "down" ? SDL_CONTROLLER_BUTTON_DPAD_DOWN
                                       : b == "left" ? SDL_CONTROLLER_BUTTON_DPAD_LEFT
                                                     : SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
                break;
            }
            case ScriptAction::Drop: {
                // As the window system drops it: through SDL's queue, taken at the next frame's events.
                SDL_Event drop{};
                drop.type = SDL_DROPFILE;
                drop.drop.file = SDL_strdup(action.text.c_str());
                drop.drop.windowID = SDL_GetWindowID(window_);
                if (SDL_PushEvent(&drop) != 1) SDL_free(drop.drop.file);
                break;
            }
            case ScriptAction::Screenshot:
                break;  // taken once the frame has been drawn
        }
    }
}

void DesktopApp::TakeDueScreenshots(double now) {
    for (; next_shot_ < script_.size() && script_[next_shot_].at <= now + kMomentSlack; ++next_shot_) {
        const ScriptAction& action = script_[next_shot_];
        if (action.kind != ScriptAction::Screenshot) continue;
        if (std::string error = SaveScreenshot(renderer_, action.text); !error.empty()) {
            std::cerr << "gridfighter: touch script line " << action.line << ": " << error << "\n";
            script_failed_ = true;
        }
    }
}

bool DesktopApp::ScreenshotDue(double now, bool last) const {
    if (last && options_.screenshot) return true;
    for (std::size_t i = next_shot_; i < script_.size() && script_[i].at <= now + kMomentSlack; ++i)
        if (script_[i].kind == ScriptAction::Screenshot) return true;
    return false;
}

void DesktopApp::Draw(float frame_time) {
    int ow = 1, oh = 1;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    if (ow != last_output_w_ || oh != last_output_h_) {
        last_output_w_ = ow;
        last_output_h_ = oh;
        changes_.Invalidate();
    }
    box_ = Letterbox::For(ow, oh);
    platform::BuildDrawList(engine_->scene(), engine_->camera(), draw_list_);
    focus_.AppendRing(engine_->camera(), draw_list_);

    double now = engine_->clock().real_time();
    bool last = options_.quit_after && now + kMomentSlack >= *options_.quit_after;
    bool banners = notice_.remaining > 0 || volume_.remaining > 0;
    // A still screen is not drawn again: the window keeps showing it. With the software renderer the window
    // keeps its pixels between frames, so only the places that changed are drawn again; other renderers
    // leave the next frame's buffer undefined and draw it whole. A banner over the screen, or a screenshot
    // to take, draws the whole frame.
    bool shot = ScreenshotDue(now, last);
    bool changed = changes_.Update(draw_list_);
    bool drawn = changed || banners || banner_shown_ || shot || must_redraw_;
    bool whole =
        must_redraw_ || banners || banner_shown_ || shot || !keeps_pixels_ || changes_.whole_screen();
    banner_shown_ = banners;
    if (drawn) {
        if (whole)
            painter_->Draw(draw_list_, box_);
        else
            painter_->DrawRegions(draw_list_, box_, changes_.regions(), changes_.first_change());
        must_redraw_ = false;
        for (Banner* banner : {&notice_, &volume_}) {
            if (banner->remaining <= 0) continue;
            painter_->DrawBanner(banner->text, box_, banner->alpha());
            banner->remaining -= frame_time;
        }
    }

    TakeDueScreenshots(now);
    if (last && options_.screenshot) {
        if (std::string error = SaveScreenshot(renderer_, options_.screenshot->string()); !error.empty()) {
            std::cerr << "gridfighter: " << error << "\n";
            script_failed_ = true;
        }
    }
    if (drawn) {
        SDL_RenderPresent(renderer_);
        ++frames_drawn_;
    }
    if (first_present_ < 0) first_present_ = MonotonicSeconds() - g_program_start;
    if (!counting_started_ && now + kMomentSlack >= options_.stats_after) {
        // Frames are counted from here: the figures leave out start-up (and, with --stats-after, the menus).
        counting_started_ = true;
        cpu_at_count_start_ = ProcessCpuSeconds();
        wall_at_count_start_ = MonotonicSeconds();
        frames_at_count_start_ = frames_;
    }
    if (drawn) painter_->EndFrame();
    if (last) {
        closing_ = true;
        return;
    }
    if (!options_.fixed_dt) {
        double wait = pacer_.WaitAfter(MonotonicSeconds());
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
}

void DesktopApp::PrintStats() const {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::uint64_t frames = counting_started_ ? frames_ - frames_at_count_start_ : 0;
    double cpu = counting_started_ ? ProcessCpuSeconds() - cpu_at_count_start_ : 0;
    double wall = counting_started_ ? MonotonicSeconds() - wall_at_count_start_ : 0;
    std::cerr << "gridfighter: stats: first frame presented " << first_present_ * 1000.0
              << " ms after start; " << frames << " frames counted, CPU "
              << (frames ? cpu * 1000.0 / static_cast<double>(frames) : 0.0) << " ms per frame; peak memory "
              << static_cast<double>(usage.ru_maxrss) / 1024.0 << " MB; frames a second "
              << (wall > 0 ? static_cast<double>(frames) / wall : 0.0) << "; CPU share "
              << (wall > 0 ? cpu * 100.0 / wall : 0.0) << " % of one core\n";
}

}  // namespace

namespace {

// The picture is made as PNG bytes in memory; the file is then written with every call checked.
bool PngBytes(SDL_Surface* surface, std::string& png) {
    SDL_RWops* out = SDL_AllocRW();
    if (!out) return false;
    out->hidden.unknown.data1 = &png;
    out->size = [](SDL_RWops* rw) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
    };
    out->seek = [](SDL_RWops* rw, Sint64 offset, int whence) -> Sint64 {
        // Only the end can be told: the picture is written front to back.
        auto* bytes = static_cast<std::string*>(rw->hidden.unknown.data1);
        if (offset != 0 || (whence != RW_SEEK_CUR && whence != RW_SEEK_END)) return -1;
        return static_cast<Sint64>(bytes->size());
    };
    out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    out->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(rw->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        return count;
    };
    out->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    return IMG_SavePNG_RW(surface, out, 1) == 0;
}

}  // namespace

std::string SaveScreenshot(SDL_Renderer* renderer, const std::string& file) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0)
        return std::string("cannot take a screenshot: ") + SDL_GetError();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return std::string("cannot take a screenshot: ") + SDL_GetError();
    std::string error;
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) !=
        0)
        error = std::string("cannot take a screenshot: ") + SDL_GetError();
    else if (std::string png; !PngBytes(surface, png))
        error = "cannot save the screenshot " + file + ": " + IMG_GetError();
    else if (std::string problem = platform::WriteOutputFile(file, png); !problem.empty())
        error = "cannot save the screenshot: " + problem;
    SDL_FreeSurface(surface);
    return error;
}

int RunDesktop(const DesktopOptions& options, const DesktopGame& game) {
    if (g_program_start == 0) g_program_start = MonotonicSeconds();
    DesktopApp app(options, game);
    return app.Run();
}

int DesktopMain(int argc, char** argv, const DesktopGame& game) {
    g_program_start = MonotonicSeconds();
    // A file size limit (ulimit -f) would end the game at the first write past it; ignored, the write fails
    // instead, and the save reports it as it does a full disk (the step is rolled back, the game plays on).
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    ParsedArgs parsed = ParseDesktopArgs(args);
    if (parsed.exit_code >= 0) {
        (parsed.exit_code == 0 ? std::cout : std::cerr) << parsed.output;
        return parsed.exit_code;
    }
    return RunDesktop(parsed.options, game);
}

}  // namespace frontends
