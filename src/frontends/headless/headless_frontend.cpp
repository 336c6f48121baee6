/*
 * Wraps one engine and advances it only when a caller asks, so a run depends on calls and not on a
 * display loop. Step is the single place that ticks; RunFor, RunUntil and the wait inside
 * TouchNode all go through it and stop early once the device reports a quit. Key presses wait in
 * two flags until the next tick, while touches go straight to the scene between ticks.
 */
#include "frontends/headless/headless_frontend.h"

#include "frame/GameFiles.h"

namespace frontends {

HeadlessFrontend::HeadlessFrontend() : HeadlessFrontend(Options{}) {}

HeadlessFrontend::HeadlessFrontend(Options options) : frame_time_(options.frame_time) {
    platform::EngineServices services;
    services.settings = std::move(options.settings);
    services.device = std::move(options.device);
    services.resources = options.resources
                             ? std::move(options.resources)
                             : std::make_unique<platform::FileResources>(game_files::AssetsRoot());
    engine_ = std::make_unique<platform::Engine>(std::move(services));
    // An empty function is not passed on, so the clock keeps its own source.
    if (options.now_ticks) engine_->clock().set_now_ticks(std::move(options.now_ticks));
    if (options.utc_seconds) engine_->clock().set_utc_seconds(std::move(options.utc_seconds));
}

void HeadlessFrontend::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine_->device().set_back_key_down(back_pending_);
        engine_->device().set_menu_key_down(menu_pending_);
        // Cleared before the tick, so a press lasts one frame: after PressBack, Step(3) shows the
        // key down in the first tick only.
        back_pending_ = false;
        menu_pending_ = false;
        engine_->Tick(frame_time_);
        engine_->device().set_back_key_down(false);
        engine_->device().set_menu_key_down(false);
        if (engine_->device().quit_requested()) return;
    }
}

void HeadlessFrontend::RunFor(float seconds) {
    // The slack absorbs rounding in summed frame times: a clock at 0.49999995 with an end of 0.5
    // stops instead of running one more frame.
    double end = engine_->clock().real_time() + seconds;
    while (engine_->clock().real_time() + 1e-7 < end && !engine_->device().quit_requested()) Step();
}

bool HeadlessFrontend::RunUntil(const std::function<bool()>& done, float max_seconds) {
    double end = engine_->clock().real_time() + max_seconds;
    // Asked before the limits, so a condition met by the last frame still returns true.
    while (!done()) {
        if (engine_->clock().real_time() >= end || engine_->device().quit_requested()) return false;
        Step();
    }
    return true;
}

platform::Node* HeadlessFrontend::FindActive(const std::string& name, int nth) {
    return platform::FindActiveNode(engine_->scene(), name, nth);
}

bool HeadlessFrontend::TouchNamed(const std::string& name, int nth) {
    platform::Node* node = FindActive(name, nth);
    return node && TouchNode(*node);
}

bool HeadlessFrontend::TouchNode(platform::Node& node) {
    // A player's finger lands once the screen has shown: wait out its touch guard.
    while (platform::InTouchGuard(node, engine_->clock().real_time()) && !engine_->device().quit_requested())
        Step();
    return platform::TouchNodeCentre(engine_->scene(), engine_->camera(), node);
}

platform::Node* HeadlessFrontend::TouchPoint(platform::Vec2 point) {
    return platform::TouchAt(engine_->scene(), engine_->camera(), point);
}

platform::RecordingSoundPlayer* HeadlessFrontend::recorded_sound() {
    // Null when the engine's player is of another type.
    return dynamic_cast<platform::RecordingSoundPlayer*>(&engine_->sound());
}

}  // namespace frontends
