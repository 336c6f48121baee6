// The web front end: runs the game's one scene in the browser, one frame per animation frame.
//
// Needs from the browser (web_runtime.js, through EM_JS): a 2D canvas letterboxed to the viewport, pictures
// decoded from the packaged assets, fillText with a Hangul font, pointer and key events, Web Audio and the
// browser's storage. Touches and the back key are taken before each frame; the draw list is drawn after it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "combat/CombatEvents.h"
#include "frontends/web/web_services.h"
#include "platform/engine.h"
#include "platform/focus.h"
#include "platform/view.h"
#include "scene/ReaderFeed.h"
#include "scene/ScreenAudit.h"

namespace frontends::web {

// Where the packaged assets sit in the module's file system.
inline constexpr const char* kAssetsRoot = "/assets";

class WebFrontend {
  public:
    WebFrontend();
    WebFrontend(const WebFrontend&) = delete;
    WebFrontend& operator=(const WebFrontend&) = delete;

    platform::Engine& engine() { return *engine_; }
    WebSettingsStore& settings() { return *settings_; }

    // Loads the built scene and runs frames until the page goes away; never returns.
    [[noreturn]] void Run();

    // Read-only views for the browser tests: the active nodes (names, texts, pictures, touch rectangles) and
    // the frame-time figures, as JSON.
    const std::string& Snapshot();
    const std::string& Stats();
    // The screen audit's reading of one text of the frame being audited: the box of canvas pixels (x, y, w,
    // h) its letters may reach, as it was before the text, right after it and at the end of the frame (RGBA).
    void AuditText(int item, int x, int y, int w, int h, const std::uint8_t* before,
                   const std::uint8_t* after, const std::uint8_t* end);

    // A held clock, for the browser tests: from its first frame the game no longer follows the browser's
    // animation frames; it runs only the frames the test asks for (Step), each of one fixed 1/60 s, so that
    // a path plays the same moments on every run. Asked for by the page before the game starts (see
    // gf_held_clock); `seed` then stands for the local time the game seeds its random source with.
    bool held() const { return held_; }
    // Runs `frames` frames of 1/60 s (input, game steps, drawing) and returns how many ran: none before the
    // first frame or when the clock is not held.
    int Step(int frames);
    // Draws the screen as it stands, without a step (the audit's frame under a held clock).
    void DrawNow();

    // The screen audit's reading of a text the page shows beside the draw list (a notice, a page element):
    // its letters' box and its plate (reference pixels, y up: x, y, w, h each), its size in CSS px, its
    // colour and the `count` colours behind its letters (RGB).
    void AuditPageText(const char* text, const float* boxes, float css, const float* ink,
                       const std::uint8_t* rgb, int count, bool cover);

    static WebFrontend* current() { return current_; }

    // A page button that mirrors one of the screen's (see scene::ReaderFeed) was pressed from the keyboard or
    // a screen reader (`step` 0), or a mirrored slider stepped (-1 or +1): done before the next frame's step,
    // as a touch is.
    void ReaderPress(platform::ObjectId id, int step);

    // Seconds that the notices stay on screen.
    static constexpr float kNoticeSeconds = 4.0f;

  private:
    static void FrameThunk();
    void Frame();
    // One frame of `frame_time` seconds from its input to its drawing; `start` is when its work began.
    void RunFrame(float frame_time, double start);
    void TakeInput();
    bool VibrationOn();
    void Draw();
    void KeepStillPart();
    void DrawItem(const platform::DrawItem& item);
    int PictureId(const std::string& path);
    bool FirstPicturesReady();

    static WebFrontend* current_;

    std::unique_ptr<platform::Engine> engine_;
    WebSettingsStore* settings_ = nullptr;  // owned by the engine
    std::vector<platform::DrawItem> draw_list_;
    platform::ScreenChanges changes_;
    // The slider a held finger or mouse button moves, and the kinds of gf_take_drag.
    platform::Drag drag_;
    static constexpr int kDragBegin = 1, kDragMove = 2;
    combat::CombatEvents::Subscription haptics_;
    // What the page's screen reader layer is given, and the presses it sent since the last frame.
    scene::ReaderFeed reader_;
    struct ReaderAsk {
        platform::ObjectId id;
        int step = 0;
    };
    std::array<ReaderAsk, 8> reader_asks_{};
    std::size_t reader_ask_count_ = 0;
    bool victory_seen_ = false;
    bool notices_shown_ = false;
    int page_language_ = -1;  // the language's generation the page was told
    // The still part of the screen kept as a picture: how many items of the list it holds (0: none), and
    // while there is none, the earliest change seen in the frames watched.
    static constexpr std::size_t kStillFrames = 12;
    std::size_t still_items_ = 0;
    std::size_t still_first_ = 0;
    std::size_t still_watched_ = 0;
    std::size_t drawn_frames_ = 0;
    std::unordered_map<std::string, int> picture_ids_;
    int next_picture_id_ = 0;
    double last_frame_ms_ = -1.0;
    bool waiting_for_pictures_ = true;
    bool held_ = false;
    double loading_since_ms_ = -1.0;
    // The first frame went out without some of its pictures because they took too long.
    bool first_wait_gave_up_ = false;
    float save_notice_ = 0.0f;
    // What the save notice says: that progress cannot be written, or why another tab's game saves it.
    const char* save_notice_text_ = "진행 상황을 저장할 수 없습니다";
    bool held_elsewhere_told_ = false;
    float quit_notice_ = 0.0f;

    // The last frames' work and intervals in milliseconds, for the figures.
    static constexpr std::size_t kStatFrames = 240;
    std::array<float, kStatFrames> work_ms_{};
    std::array<float, kStatFrames> interval_ms_{};
    std::size_t stat_count_ = 0;
    std::string snapshot_;
    // The frame being audited (see Audit): its grid of canvas pixels, the texts read, the findings as JSON.
    void ReadAuditTexts(double scale, double left, double top);
    void Audit();
    double audit_grid_[3] = {1, 0, 0};
    std::vector<scene::audit::SeenText> audit_texts_;
    std::vector<scene::audit::PageText> audit_page_;
    std::string audit_json_;
    std::string stats_;
};

}  // namespace frontends::web
