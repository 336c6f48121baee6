#include "frontends/web/web_frontend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "combat/CombatManager.h"
#include "combat/Fighter.h"
#include "frame/Daily.h"
#include "platform/json_text.h"
#include "progression/ReplayControls.h"
#include "replay/Replay.h"
#include "replay/ReplayKeeper.h"
#include "replay/ReplayWatch.h"
#include "scene/CrowdedField.h"
#include "scene/ScreenAudit.h"

// clang-format off
EM_JS(void, gf_init, (), { GFWeb.init(); });
EM_JS(void, gf_begin_frame, (int from_cache), { GFWeb.beginFrame(from_cache); });
EM_JS(void, gf_end_frame, (), { GFWeb.endFrame(); });
EM_JS(void, gf_page_language, (const char* code), {
    if (typeof window.gfPageLanguage === 'function') window.gfPageLanguage(UTF8ToString(code));
});
EM_JS(void, gf_begin_region, (float x, float y, float w, float h, int from_cache), {
    GFWeb.beginRegion(x, y, w, h, from_cache);
});
EM_JS(void, gf_end_region, (), { GFWeb.endRegion(); });
EM_JS(int, gf_cache_allowed, (), { return GFWeb.cacheAllowed(); });
EM_JS(void, gf_begin_cache, (), { GFWeb.beginCache(); });
EM_JS(void, gf_end_cache, (), { GFWeb.endCache(); });
EM_JS(void, gf_drop_cache, (), { GFWeb.dropCache(); });
EM_JS(void, gf_pixel_grid, (double* out), { GFWeb.pixelGrid(out); });
EM_JS(int, gf_take_redraw, (), { return GFWeb.takeRedraw(); });
EM_JS(void, gf_vibrate, (int kind), { GFWeb.vibrate(kind); });
EM_JS(int, gf_page_hidden, (), { return GFWeb.pageHidden() ? 1 : 0; });
EM_JS(void, gf_register_picture, (int id, const char* path), { GFWeb.registerPicture(id, UTF8ToString(path)); });
EM_JS(void, gf_draw_image, (int id, float x, float y, float w, float h, float r, float g, float b, float a,
                            float slice), {
    GFWeb.drawImage(id, x, y, w, h, r, g, b, a, slice);
});
EM_JS(void, gf_draw_rect, (float x, float y, float w, float h, float r, float g, float b, float a), {
    GFWeb.drawRect(x, y, w, h, r, g, b, a);
});
EM_JS(void, gf_draw_text, (const char* text, float x, float y, float w, float h, float size, float base, int align,
                           int bold, float r, float g, float b, float a, float orim, float ogrim, float obrim,
                           float oarim), {
    var t = UTF8ToString(text);
    var fitted = GFWeb.fitTextSize(t, base, size, bold, w, h);
    GFWeb.drawText(t, x, y, w, h, fitted, align, bold, r, g, b, a, orim, ogrim, obrim, oarim, fitted > base);
});
EM_JS(void, gf_draw_notice, (const char* text, int slot, float alpha), {
    GFWeb.drawNotice(UTF8ToString(text), slot, alpha);
});
EM_JS(int, gf_take_tap, (float* xy), { return GFWeb.takeTap(xy); });
// 0 when no press moved since the last frame, else 1 (went down), 2 (moved) or 3 (came up) and its point.
EM_JS(int, gf_take_drag, (float* xy), { return GFWeb.takeDrag(xy); });
EM_JS(int, gf_take_back, (), { return GFWeb.takeBack(); });
EM_JS(int, gf_take_hidden, (), { return GFWeb.takeHidden(); });
EM_JS(int, gf_is_upright, (), { return GFWeb.isUpright(); });
EM_JS(void, gf_console_warn, (const char* line), { console.warn(UTF8ToString(line)); });
EM_JS(void, gf_warm_sounds, (const char* dir), { GFWeb.warmSounds(UTF8ToString(dir)); });
EM_JS(void, gf_warm_pictures, (const char* dir), { GFWeb.warmPictures(UTF8ToString(dir)); });
EM_JS(int, gf_picture_settled, (int id), { return GFWeb.pictureSettled(id); });
EM_JS(double, gf_first_frame_at, (), { return GFWeb.firstFrameAt; });
EM_JS(char*, gf_take_replay_fragment, (), {
    if (!GFWeb.replayFragmentPending && GFWeb.watchingReplayLinks) return 0;
    var text = GFWeb.takeReplayFragment();
    return text === null ? 0 : GFWeb.newString(text);
});
EM_JS(void, gf_stopped, (const char* what), { GFWeb.stopped(UTF8ToString(what)); });
EM_JS(int, gf_audit_wanted, (), { return GFWeb.audit ? 1 : 0; });
EM_JS(void, gf_audit_before, (int item, float x, float y, float w, float h), { GFWeb.auditBefore(item, x, y, w, h); });
EM_JS(void, gf_audit_after, (), { GFWeb.auditAfter(); });
EM_JS(void, gf_audit_read, (), { GFWeb.auditRead(); });
EM_JS(void, gf_audit_page, (), { GFWeb.auditPage(); });
EM_JS(void, gf_audit_done, (const char* json, float css, int phone), {
    GFWeb.auditDone(UTF8ToString(json), css, phone);
});
EM_JS(int, gf_audit_phone, (), { return GFWeb.audit && GFWeb.audit.phone ? 1 : 0; });
EM_JS(double, gf_audit_css_per_reference, (), { return GFWeb.layout.scale / GFWeb.layout.dpr; });
// Whether the page asked for a held clock (window.gfHeldClock = { seed: n }), and its seed.
EM_JS(int, gf_held_clock, (double* seed), {
    var held = window.gfHeldClock;
    if (!held) return 0;
    HEAPF64[seed >> 3] = Number(held.seed) || 0;
    GFWeb.held = true;
    return 1;
});
EM_JS(void, gf_reader_screen, (const char* json), { GFWeb.readerScreen(UTF8ToString(json)); });
EM_JS(void, gf_reader_say, (const char* text, int size), { GFWeb.readerSay(UTF8ToString(text, size)); });
// clang-format on

namespace frontends::web {

namespace {

// What the player reads when a second tab on the same save is told why it saves nothing (as soon as the
// browser says so), and when the back key asks to quit: a page cannot close its own tab, so the game says how
// to leave instead.
constexpr const char* kHeldElsewhereNotice = "다른 곳에서 열려 있어 저장되지 않습니다";
constexpr const char* kQuitNotice = "게임을 종료하려면 탭을 닫으세요";

using platform::AppendJsonString;

void AppendNumber(std::string& out, double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    out += buf;
}

void AppendRect(std::string& out, const platform::Rect& r) {
    out += '[';
    AppendNumber(out, r.x);
    out += ',';
    AppendNumber(out, r.y);
    out += ',';
    AppendNumber(out, r.w);
    out += ',';
    AppendNumber(out, r.h);
    out += ']';
}

void SnapshotNode(platform::Node& node, const platform::Camera& camera, double now, std::string& out,
                  bool& first) {
    if (!node.active_self()) return;
    if (!first) out += ',';
    first = false;
    out += "{\"name\":";
    AppendJsonString(out, node.name());
    if (node.parent()) {
        out += ",\"parent\":";
        AppendJsonString(out, node.parent()->name());
    }
    if (auto* text = node.GetComponent<platform::Text>()) {
        out += ",\"text\":";
        AppendJsonString(out, platform::CurrentLanguage().Shown(text->text));
    }
    if (auto* image = node.GetComponent<platform::Image>()) {
        out += ",\"picture\":";
        AppendJsonString(out, image->picture);
        out += ",\"alpha\":";
        AppendNumber(out, image->color.a);
        out += ",\"box\":";
        AppendRect(out, image->ScreenRect());
    } else if (auto* sprite = node.GetComponent<platform::Sprite>()) {
        out += ",\"picture\":";
        AppendJsonString(out, sprite->picture);
        out += ",\"alpha\":";
        AppendNumber(out, sprite->color.a);
    }
    if (auto* button = node.GetComponent<platform::Button>()) {
        out += ",\"button\":";
        out += button->interactable ? "true" : "false";
    }
    platform::Rect r;
    if (platform::TouchableRect(node, camera, r)) {
        out += ",\"rect\":";
        AppendRect(out, r);
        // Shown too recently to take a touch yet.
        if (platform::IsInterfaceNode(node) && platform::InTouchGuard(node, now)) out += ",\"guarded\":true";
    }
    out += ",\"scale\":[";
    AppendNumber(out, node.local_scale().x);
    out += ',';
    AppendNumber(out, node.local_scale().y);
    out += "]}";
    for (auto& child : node.children()) SnapshotNode(*child, camera, now, out, first);
}

}  // namespace

WebFrontend* WebFrontend::current_ = nullptr;

WebFrontend::WebFrontend() {
    gf_init();
    platform::EngineServices services;
    services.resources = std::make_unique<WebResources>(kAssetsRoot);
    auto settings = std::make_unique<WebSettingsStore>();
    settings_ = settings.get();
    services.settings = std::move(settings);
    services.sound = std::make_unique<WebSoundPlayer>(*services.resources);
    services.device = std::make_unique<WebDevice>();
    engine_ = std::make_unique<platform::Engine>(std::move(services));
    // Fixed game steps whatever the display's rate, so a combat is replayed step by step on any device.
    engine_->set_game_step(platform::Engine::kDisplayGameStep);
    // The debug log is for developers: it goes to the browser's console and is not kept.
    engine_->log().set_recording(false);
    engine_->log().set_sink(
        [](std::string_view line) { std::printf("%.*s\n", int(line.size()), line.data()); });
    settings_->set_on_write_failed([this] {
        // A tab that was told another one saves is not told again at every write.
        if (save_notice_text_ != kHeldElsewhereNotice) save_notice_ = kNoticeSeconds;
    });
    if (!settings_->saving()) save_notice_ = kNoticeSeconds;
    if (double seed = 0; gf_held_clock(&seed)) {
        held_ = true;
        const auto ticks = static_cast<std::int64_t>(seed);
        engine_->clock().set_now_ticks([ticks] { return ticks; });
    }
    gf_warm_sounds((std::string(kAssetsRoot) + "/Sound").c_str());
    current_ = this;
}

void WebFrontend::Run() {
    engine_->scene().Load();
    // A catalogue line that does not read shows its Korean; the console says where it is.
    for (const std::string& line : engine_->language().problems())
        std::cerr << "gridfighter: " << line << "\n";
    // A short vibration where the phone has one (unless the menu turned it off): the Fighter is hit.
    if (CombatManager::i)
        haptics_ = CombatManager::i->events().Listen([this](const combat::CombatEvent& e) {
            if (e.kind == combat::CombatEvent::Kind::Damage && e.amount > 0 && CombatManager::i &&
                e.creature == CombatManager::i->fighter && VibrationOn())
                gf_vibrate(0);
        });
    if (CombatManager::i) reader_.Listen(CombatManager::i->events());
    // 0: one frame per animation frame of the browser; 1: never return from here.
    emscripten_set_main_loop(&WebFrontend::FrameThunk, 0, 1);
    __builtin_unreachable();
}

void WebFrontend::FrameThunk() {
    if (!current_) return;
    try {
        current_->Frame();
    } catch (const std::exception& e) {
        // A fault of the game: stop here with the reason in the console rather than run on half updated.
        emscripten_cancel_main_loop();
        gf_stopped(e.what());
    }
}

int WebFrontend::Step(int frames) {
    if (!held_ || waiting_for_pictures_ || drawn_frames_ == 0) return 0;
    int ran = 0;
    try {
        for (; ran < frames; ++ran) RunFrame(platform::Engine::kDisplayGameStep, emscripten_get_now());
    } catch (const std::exception& e) {
        emscripten_cancel_main_loop();
        held_ = false;
        gf_stopped(e.what());
    }
    return ran;
}

void WebFrontend::DrawNow() {
    if (held_ && !waiting_for_pictures_) Draw();
}

void WebFrontend::Frame() {
    double start = emscripten_get_now();
    // The game's first frame waits (at most two seconds) for the pictures it shows to be decoded, so that it
    // appears whole and the game's clock starts with what the player sees.
    if (waiting_for_pictures_) {
        if (loading_since_ms_ < 0) loading_since_ms_ = start;
        if (!FirstPicturesReady()) {
            if (start - loading_since_ms_ < 2000.0) return;
            first_wait_gave_up_ = true;
        }
        waiting_for_pictures_ = false;
        gf_warm_pictures((std::string(kAssetsRoot) + "/Image").c_str());
    }
    // Under a held clock the test runs the frames after the first one.
    if (held_ && drawn_frames_ > 0) return;
    // A hidden page pauses the game (it waits for the player when the page comes back), and the frames some
    // browsers still give a hidden tab, one every few seconds, do nothing at all: no time, no drawing.
    if (gf_page_hidden()) {
        engine_->pace().Pause(platform::Pace::Reason::Hidden);
        last_frame_ms_ = -1.0;
        return;
    }
    // Coming back from a long pause must not make the game jump by minutes.
    float frame_time = 1.0f / 60.0f;
    if (last_frame_ms_ >= 0)
        frame_time = static_cast<float>(std::clamp((start - last_frame_ms_) / 1000.0, 0.0, 0.25));
    if (last_frame_ms_ >= 0)
        interval_ms_[stat_count_ % kStatFrames] = static_cast<float>(start - last_frame_ms_);
    last_frame_ms_ = start;
    RunFrame(frame_time, start);
}

void WebFrontend::RunFrame(float frame_time, double start) {
    TakeInput();
    engine_->Tick(frame_time);
    // The page's own texts (and the next visit's loading line) follow the game's language.
    if (engine_->language().generation() != page_language_) {
        page_language_ = engine_->language().generation();
        gf_page_language(engine_->language().code().c_str());
    }
    // A replay in the address is watched once the game has had its first frame, and whenever a link to one
    // is followed while the game runs.
    if (ReplayControls::i) {
        if (char* text = gf_take_replay_fragment()) {
            ReplayControls::i->OpenShared(text, true);
            std::free(text);
        }
    }
    // And a victory.
    bool victory = CombatManager::i && CombatManager::i->GetResult() == CombatManager::Result::Victory;
    if (victory && !victory_seen_ && VibrationOn()) gf_vibrate(1);
    victory_seen_ = victory;
    // A page cannot close its tab: the menu's quit says how to leave instead, as the back key does.
    if (engine_->device().quit_requested()) {
        engine_->device().ClearQuitRequest();
        quit_notice_ = kNoticeSeconds;
    }
    if (!held_elsewhere_told_ && settings_->held_elsewhere()) {
        held_elsewhere_told_ = true;
        save_notice_text_ = kHeldElsewhereNotice;
        save_notice_ = kNoticeSeconds;
    }
    save_notice_ = std::max(0.0f, save_notice_ - frame_time);
    quit_notice_ = std::max(0.0f, quit_notice_ - frame_time);
    // The page's screen reader layer follows the screen, and hears the combat's news.
    auto news = reader_.Update(engine_->scene(), engine_->camera(), engine_->clock().real_time());
    if (news.outline_changed) gf_reader_screen(reader_.outline().json().c_str());
    if (!news.line.empty()) gf_reader_say(news.line.data(), static_cast<int>(news.line.size()));
    Draw();

    work_ms_[stat_count_ % kStatFrames] = static_cast<float>(emscripten_get_now() - start);
    ++stat_count_;
}

bool WebFrontend::VibrationOn() {
    return engine_->settings().GetInt(platform::Device::kVibrationKey, 1) != 0;
}

void WebFrontend::TakeInput() {
    // The back key (Escape) cannot close a browser tab: instead of quitting, the game says how to leave.
    if (gf_take_back() > 0) quit_notice_ = kNoticeSeconds;
    // A page sent to the background pauses the game, which waits for the player when it comes back.
    if (gf_take_hidden()) engine_->pace().Pause(platform::Pace::Reason::Hidden);
    // A phone held upright stands still under the rotate hint, and goes on when it is turned back.
    if (gf_is_upright())
        engine_->pace().Pause(platform::Pace::Reason::Orientation);
    else
        engine_->pace().Release(platform::Pace::Reason::Orientation);
    float xy[2];
    // A slider follows a press as it moves; the touch itself is delivered where the press comes up.
    for (int kind; (kind = gf_take_drag(xy)) != 0;) {
        if (kind == kDragBegin)
            drag_.Begin(engine_->scene(), engine_->camera(), {xy[0], xy[1]});
        else if (kind == kDragMove)
            drag_.Move({xy[0], xy[1]});
        else
            drag_.End();
    }
    while (gf_take_tap(xy)) platform::TouchAt(engine_->scene(), engine_->camera(), {xy[0], xy[1]});
    for (std::size_t i = 0; i < reader_ask_count_; ++i) {
        const ReaderAsk& ask = reader_asks_[i];
        if (ask.step == 0)
            reader_.Press(engine_->scene(), engine_->camera(), ask.id);
        else
            reader_.Step(ask.id, ask.step);
    }
    reader_ask_count_ = 0;
}

void WebFrontend::ReaderPress(platform::ObjectId id, int step) {
    // More than a frame's worth of presses is a key held down: the rest wait for the next key.
    if (reader_ask_count_ < reader_asks_.size()) reader_asks_[reader_ask_count_++] = {id, step};
}

bool WebFrontend::FirstPicturesReady() {
    platform::BuildDrawList(engine_->scene(), engine_->camera(), draw_list_);
    for (const platform::DrawItem& item : draw_list_) {
        if (item.kind != platform::DrawItem::Picture || item.picture->empty()) continue;
        if (int id = PictureId(*item.picture); id >= 0 && !gf_picture_settled(id)) return false;
    }
    return true;
}

int WebFrontend::PictureId(const std::string& path) {
    auto it = picture_ids_.find(path);
    if (it != picture_ids_.end()) return it->second;
    int id = -1;
    if (auto file = engine_->resources().Locate(path, platform::ResourceKind::Picture)) {
        id = next_picture_id_++;
        gf_register_picture(id, file->c_str());
    } else {
        gf_console_warn(("gridfighter: no picture at \"" + path + "\" (looked for " + kAssetsRoot + "/" +
                         path + ".png and .bmp); it is not drawn")
                            .c_str());
    }
    picture_ids_.emplace(path, id);
    return id;
}

namespace {

bool Meets(const platform::Rect& a, const platform::Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

}  // namespace

void WebFrontend::DrawItem(const platform::DrawItem& item) {
    const platform::Rect& r = item.rect;
    const platform::Color& c = item.color;
    if (item.kind == platform::DrawItem::Picture) {
        if (item.picture->empty()) {
            gf_draw_rect(r.x, r.y, r.w, r.h, c.r, c.g, c.b, c.a);
        } else if (int id = PictureId(*item.picture); id >= 0) {
            gf_draw_image(id, r.x, r.y, r.w, r.h, c.r, c.g, c.b, c.a, item.slice);
        }
    } else {
        const platform::Text& text = *item.text;
        int align = text.align == platform::TextAlign::Left    ? 0
                    : text.align == platform::TextAlign::Right ? 2
                                                               : 1;
        const platform::Color& o = text.outline;
        gf_draw_text(item.label->c_str(), r.x, r.y, r.w, r.h, platform::LabelSize(item),
                     platform::LabelBaseSize(item), align, text.bold ? 1 : 0, c.r, c.g, c.b, c.a, o.r, o.g,
                     o.b, o.a);
    }
}

// A frame is drawn only when something on screen changed, and then only where: a still screen (the map, a
// popup waiting for a touch) costs the canvas nothing, and a combat paints again only under what moves, from
// a picture of what stands still under it.
void WebFrontend::Draw() {
    platform::BuildDrawList(engine_->scene(), engine_->camera(), draw_list_);
    // A new canvas size, a picture that has come in or a notice fading: everything again.
    bool notices = save_notice_ > 0 || quit_notice_ > 0;
    if (gf_take_redraw() || notices || notices_shown_) changes_.Invalidate();
    notices_shown_ = notices;
    // Every item lands on whole canvas pixels: what moved less than half a pixel is drawn where it was.
    double grid[3];
    gf_pixel_grid(grid);
    changes_.SetPixelGrid(grid[0], grid[1], grid[2]);
    if (!changes_.Update(draw_list_)) return;
    ++drawn_frames_;
    KeepStillPart();
    const std::size_t from = still_items_;
    const int from_cache = from > 0 ? 1 : 0;
    if (!changes_.whole_screen()) {
        for (const platform::Rect& region : changes_.regions()) {
            gf_begin_region(region.x, region.y, region.w, region.h, from_cache);
            for (std::size_t i = from; i < draw_list_.size(); ++i)
                if (Meets(platform::PaintExtent(draw_list_[i]), region)) DrawItem(draw_list_[i]);
            gf_end_region();
        }
        return;
    }
    gf_begin_frame(from_cache);
    // The screen audit (a test view) reads every text around its drawing in a whole frame of its own.
    const bool audit = gf_audit_wanted() && from == 0;
    for (std::size_t i = from; i < draw_list_.size(); ++i) {
        const platform::DrawItem& item = draw_list_[i];
        if (!audit || item.kind != platform::DrawItem::Label) {
            DrawItem(item);
            continue;
        }
        platform::Rect reach = platform::PaintExtent(item);
        gf_audit_before(static_cast<int>(i), reach.x, reach.y, reach.w, reach.h);
        DrawItem(item);
        gf_audit_after();
    }
    // The frame's texts are read as the frame's own items leave them, before the notices go over them.
    if (audit) ReadAuditTexts(grid[0], grid[1], grid[2]);
    int slot = 0;
    auto fade = [](float left) { return std::min(1.0f, left / 0.5f); };
    if (save_notice_ > 0) gf_draw_notice(save_notice_text_, slot++, fade(save_notice_));
    if (quit_notice_ > 0) gf_draw_notice(kQuitNotice, slot++, fade(quit_notice_));
    if (audit) Audit();
    gf_end_frame();
}

void WebFrontend::ReadAuditTexts(double scale, double left, double top) {
    audit_texts_.clear();
    audit_page_.clear();
    audit_grid_[0] = scale;
    audit_grid_[1] = left;
    audit_grid_[2] = top;
    gf_audit_read();  // hands every text's pixels to AuditText
}

void WebFrontend::Audit() {
    gf_audit_page();  // hands the notices and the page's texts to AuditPageText
    scene::audit::Display display;
    // CSS px per reference pixel: the canvas's pixels per reference pixel over its pixels per CSS px.
    display.css_per_reference = static_cast<float>(gf_audit_css_per_reference());
    display.phone = gf_audit_phone() != 0;
    auto findings = scene::audit::Check(draw_list_, audit_texts_, display);
    for (auto& f : scene::audit::CheckPage(draw_list_, audit_texts_, audit_page_, display))
        findings.push_back(std::move(f));
    audit_json_ = "[";
    for (std::size_t i = 0; i < findings.size(); ++i) {
        if (i) audit_json_ += ',';
        audit_json_ += "{\"check\":";
        AppendJsonString(audit_json_, findings[i].check);
        audit_json_ += ",\"what\":";
        AppendJsonString(audit_json_, findings[i].what);
        audit_json_ += '}';
    }
    audit_json_ += ']';
    gf_audit_done(audit_json_.c_str(), display.css_per_reference, display.phone ? 1 : 0);
}

void WebFrontend::AuditText(int item, int x, int y, int w, int h, const std::uint8_t* before,
                            const std::uint8_t* after, const std::uint8_t* end) {
    if (item < 0 || static_cast<std::size_t>(item) >= draw_list_.size()) return;
    const platform::DrawItem& label = draw_list_[static_cast<std::size_t>(item)];
    if (label.kind != platform::DrawItem::Label) return;
    std::optional<platform::Color> rim;
    if (label.text->outline.a > 0) rim = label.text->outline;
    scene::audit::TextReading r = scene::audit::ReadText({w, h, before, after, end}, label.color, rim);
    scene::audit::SeenText seen;
    seen.item = static_cast<std::size_t>(item);
    const double scale = audit_grid_[0], left = audit_grid_[1], top = audit_grid_[2];
    if (r.x1 > r.x0 && scale > 0) {
        // Canvas pixels (y down) back to reference pixels (y up).
        double x0 = (x + r.x0 - left) / scale, x1 = (x + r.x1 - left) / scale;
        double y0 = (y + r.y0 - top) / scale, y1 = (y + r.y1 - top) / scale;
        seen.ink = {static_cast<float>(x0), static_cast<float>(540.0 - y1), static_cast<float>(x1 - x0),
                    static_cast<float>(y1 - y0)};
    }
    seen.contrast = r.contrast;
    seen.covered = r.covered;
    audit_texts_.push_back(seen);
}

void WebFrontend::AuditPageText(const char* text, const float* boxes, float css, const float* ink,
                                const std::uint8_t* rgb, int count, bool cover) {
    scene::audit::PageText t;
    t.text = text ? text : "";
    t.ink = {boxes[0], boxes[1], boxes[2], boxes[3]};
    t.box = {boxes[4], boxes[5], boxes[6], boxes[7]};
    t.css_size = css;
    t.contrast = scene::audit::ContrastOverColours({ink[0], ink[1], ink[2], ink[3]}, rgb,
                                                   static_cast<std::size_t>(std::max(0, count)));
    t.cover = cover;
    audit_page_.push_back(std::move(t));
}

// The first items of the list that have stood still for a while (the backdrop and the squares of a combat)
// are drawn once into a picture that every region starts from. Which ones: those before the earliest item
// that changed in any of the last kStillFrames drawn frames, so that a combatant that only moves now and
// then is not taken in and thrown out again. A change among them, or a whole new screen, lets it go.
void WebFrontend::KeepStillPart() {
    const std::size_t first = changes_.first_change();
    const bool allowed = gf_cache_allowed() != 0;
    if (still_items_ > 0 && (first < still_items_ || !allowed)) {
        still_items_ = 0;
        still_watched_ = 0;
        gf_drop_cache();
    }
    if (still_items_ > 0) return;
    if (still_watched_ == 0 || first < still_first_) still_first_ = first;
    ++still_watched_;
    // Nothing before it stood still (a new screen draws from its first item): watch again.
    if (still_first_ == 0) still_watched_ = 0;
    if (still_watched_ < kStillFrames || !allowed) return;
    gf_begin_cache();
    for (std::size_t i = 0; i < still_first_; ++i) DrawItem(draw_list_[i]);
    gf_end_cache();
    still_items_ = still_first_;
    still_watched_ = 0;
}

const std::string& WebFrontend::Snapshot() {
    snapshot_.clear();
    snapshot_ += "{\"frame\":";
    snapshot_ += std::to_string(engine_->scene().frame_count());
    snapshot_ += ",\"time\":";
    AppendNumber(snapshot_, engine_->clock().time_since_load());
    snapshot_ += ",\"realTime\":";
    AppendNumber(snapshot_, engine_->clock().real_time());
    snapshot_ += ",\"paused\":";
    snapshot_ += engine_->pace().paused() ? "true" : "false";
    snapshot_ += ",\"speed\":";
    snapshot_ += std::to_string(engine_->pace().speed());
    snapshot_ += ",\"saving\":";
    snapshot_ += settings_->saving() ? "true" : "false";
    snapshot_ += ",\"saved\":";
    snapshot_ += settings_->saved() ? "true" : "false";
    snapshot_ += ",\"savePending\":" + std::to_string(settings_->pending());
    snapshot_ += ",\"notices\":[";
    bool first_notice = true;
    for (auto [left, text] :
         {std::pair{save_notice_, save_notice_text_}, std::pair{quit_notice_, kQuitNotice}}) {
        if (left <= 0) continue;
        if (!first_notice) snapshot_ += ',';
        first_notice = false;
        AppendJsonString(snapshot_, text);
    }
    snapshot_ += "],\"opened\":[";
    const auto& opened = engine_->device().opened_urls();
    for (std::size_t i = 0; i < opened.size(); ++i) {
        if (i) snapshot_ += ',';
        AppendJsonString(snapshot_, opened[i]);
    }
    snapshot_ += "],\"nodes\":[";
    bool first = true;
    for (auto& child : engine_->scene().root().children())
        SnapshotNode(*child, engine_->camera(), engine_->clock().real_time(), snapshot_, first);
    snapshot_ += "]}";
    return snapshot_;
}

const std::string& WebFrontend::Stats() {
    std::size_t n = std::min(stat_count_, kStatFrames);
    double work_sum = 0, work_max = 0, interval_sum = 0, interval_max = 0;
    std::vector<float> sorted(work_ms_.begin(), work_ms_.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        work_sum += work_ms_[i];
        work_max = std::max<double>(work_max, work_ms_[i]);
        interval_sum += interval_ms_[i];
        interval_max = std::max<double>(interval_max, interval_ms_[i]);
    }
    std::sort(sorted.begin(), sorted.end());
    stats_.clear();
    stats_ += "{\"frames\":" + std::to_string(stat_count_) + ",\"window\":" + std::to_string(n);
    stats_ += ",\"workMeanMs\":";
    AppendNumber(stats_, n ? work_sum / static_cast<double>(n) : 0);
    stats_ += ",\"workP95Ms\":";
    AppendNumber(stats_, n ? sorted[std::min(n - 1, n * 95 / 100)] : 0);
    stats_ += ",\"workMaxMs\":";
    AppendNumber(stats_, work_max);
    stats_ += ",\"intervalMeanMs\":";
    AppendNumber(stats_, n ? interval_sum / static_cast<double>(n) : 0);
    stats_ += ",\"intervalMaxMs\":";
    AppendNumber(stats_, interval_max);
    stats_ += ",\"drawn\":" + std::to_string(drawn_frames_);
    stats_ += ",\"firstFrameAtMs\":";
    AppendNumber(stats_, gf_first_frame_at());
    stats_ += ",\"firstWaitGaveUp\":";
    stats_ += first_wait_gave_up_ ? "true" : "false";
    stats_ += '}';
    return stats_;
}

}  // namespace frontends::web

// Test hooks: read-only views of the running game for the browser tests.
extern "C" {
EMSCRIPTEN_KEEPALIVE const char* gf_snapshot() {
    auto* f = frontends::web::WebFrontend::current();
    return f ? f->Snapshot().c_str() : "{}";
}
// The screen audit: one text's pixels around its drawing (see WebFrontend::Audit).
EMSCRIPTEN_KEEPALIVE void gf_audit_text(int item, int x, int y, int w, int h, const std::uint8_t* before,
                                        const std::uint8_t* after, const std::uint8_t* end) {
    if (auto* f = frontends::web::WebFrontend::current()) f->AuditText(item, x, y, w, h, before, after, end);
}
// The held clock (see WebFrontend::held): runs that many frames of 1/60 s, or draws the screen as it stands.
EMSCRIPTEN_KEEPALIVE int gf_step(int frames) {
    auto* f = frontends::web::WebFrontend::current();
    return f ? f->Step(frames) : 0;
}
EMSCRIPTEN_KEEPALIVE void gf_draw_now() {
    if (auto* f = frontends::web::WebFrontend::current()) f->DrawNow();
}
// Under a held clock only: a combat with every square of the grid taken, for the audit of a crowded field.
EMSCRIPTEN_KEEPALIVE int gf_crowd() {
    auto* f = frontends::web::WebFrontend::current();
    if (!f || !f->held()) return 0;
    scene::CrowdTheField(1000);
    return 1;
}
// The screen audit: one text of the page beside the draw list (see WebFrontend::AuditPageText).
EMSCRIPTEN_KEEPALIVE void gf_audit_page_text(const char* text, const float* boxes, float css,
                                             const float* ink, const std::uint8_t* rgb, int count,
                                             int cover) {
    if (auto* f = frontends::web::WebFrontend::current())
        f->AuditPageText(text, boxes, css, ink, rgb, count, cover != 0);
}
// The page's mirror of a button was pressed (step 0) or its slider stepped (-1, +1). The id is the one the
// outline gave; one that is not a button of the screen any more is refused there.
EMSCRIPTEN_KEEPALIVE void gf_reader_press(unsigned index, unsigned generation, int step) {
    if (auto* f = frontends::web::WebFrontend::current()) f->ReaderPress({index, generation}, step);
}
EMSCRIPTEN_KEEPALIVE const char* gf_stats() {
    auto* f = frontends::web::WebFrontend::current();
    return f ? f->Stats().c_str() : "{}";
}
// The daily run's day and seed at a moment (seconds since 1970 in UTC), as this build computes them:
// {"date": "2026-12-31", "seed": n, "level0": n}.
EMSCRIPTEN_KEEPALIVE const char* gf_daily(double utcSeconds) {
    static std::string answer;
    const Daily::Date date = Daily::DateOf(static_cast<std::int64_t>(utcSeconds));
    const std::int32_t seed = Daily::DaySeed(date);
    answer = "{\"date\":\"" + Daily::DateText(date) + "\",\"seed\":" + std::to_string(seed) +
             ",\"level0\":" + std::to_string(Daily::LevelSeed(seed, 0)) + "}";
    return answer.c_str();
}
// Plays a replay (as the text of a link) in the running game to its end and leaves it, as the desktop's
// checks do: {"steps": n, "problem": "..." or ""}.
// The page is being hidden or left (the tab closed, the phone locked, another app in front): the combat
// under way is kept as far as it went, so that a tab the browser then kills loses none of it.
EMSCRIPTEN_KEEPALIVE void gf_keep_combat() {
    if (replay::ReplayKeeper::i) replay::ReplayKeeper::i->KeepUnderWay();
}

EMSCRIPTEN_KEEPALIVE const char* gf_check_replay(const char* link) {
    static std::string answer;
    std::string problem;
    std::uint32_t steps = 0;
    auto bytes = replay::FromLinkText(link ? link : "");
    if (!bytes) {
        problem = "it is not the text of a replay";
    } else if (replay::Decoded decoded = replay::Decode(*bytes); !decoded.replay) {
        problem = decoded.problem;
    } else {
        replay::WatchCheck check = replay::CheckInGame(*decoded.replay);
        steps = check.steps;
        problem = check.problem;
    }
    answer = "{\"steps\":" + std::to_string(steps) + ",\"problem\":";
    frontends::web::AppendJsonString(answer, problem);
    answer += '}';
    return answer.c_str();
}
}
