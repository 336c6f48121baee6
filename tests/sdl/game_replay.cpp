/*
 * Plays a parsed touch script against the game scene in a headless front end, frame by frame, on
 * an in-memory store. Inputs that are due go in before a frame and screenshot callbacks run after
 * it, so a callback sees the state that frame left. The front end is handed back inside the
 * result, which keeps the game alive for its caller. A script that does not parse returns early
 * with an error and no front end.
 */
#include "game_replay.h"

#include "scene/GameScene.h"

namespace sdltest {

Replay ReplayGame(
    const std::string& script, std::int64_t seed, float frame_time, double until,
    const std::function<void(platform::SettingsStore&)>& prepare,
    const std::function<void(const frontends::ScriptAction&, frontends::HeadlessFrontend&)>& at_shot) {
    Replay replay;
    auto parsed = frontends::ParseTouchScript(script, "script");
    if (!parsed.error.empty()) {
        replay.error = parsed.error;
        return replay;
    }
    frontends::HeadlessFrontend::Options options;
    options.frame_time = frame_time;
    auto store = std::make_unique<platform::MemorySettingsStore>();
    // The store is filled before it is moved into the options, so the scene built later starts
    // from the prepared values.
    if (prepare) prepare(*store);
    options.settings = std::move(store);
    options.now_ticks = [seed] { return seed; };
    replay.frontend = std::make_unique<frontends::HeadlessFrontend>(std::move(options));
    auto& game = *replay.frontend;
    scene::BuildGameScene(game.engine());

    // The desktop loop's order: the actions that are due before a frame (from the second frame on), the
    // frame, then the screenshots that are due.
    constexpr double kSlack = 1e-6;
    // Two cursors pass over the same list, each stepping over the kinds the other handles. Neither
    // looks past an action that is not due yet, so a later line with an earlier time waits behind
    // it.
    std::size_t next_action = 0, next_shot = 0;
    const auto& actions = parsed.actions;
    for (std::uint64_t frame = 0;; ++frame) {
        double now = game.engine().clock().real_time();
        // The slack absorbs rounding in the summed frame times: an action at 0.5 still runs when
        // the clock reads 0.4999995.
        for (; frame > 0 && next_action < actions.size() && actions[next_action].at <= now + kSlack;
             ++next_action) {
            const auto& action = actions[next_action];
            if (action.kind == frontends::ScriptAction::Touch) {
                game.TouchPoint(action.point);
            } else if (action.kind == frontends::ScriptAction::TouchName) {
                // As the desktop does: at once, without waiting out a screen's touch guard.
                platform::Node* node = game.FindActive(action.text);
                bool took =
                    node && platform::TouchNodeCentre(game.engine().scene(), game.engine().camera(), *node);
                // Only the first failed touch is recorded, and the replay plays on.
                if (!took && replay.error.empty())
                    replay.error =
                        "line " + std::to_string(action.line) + ": '" + action.text + "' not touched";
            } else if (action.kind == frontends::ScriptAction::KeyBack) {
                game.PressBack();
            }
        }
        game.Step();
        // Quitting leaves before the screenshot loop, so a shot due on this frame is not reported.
        if (game.engine().device().quit_requested()) break;
        now = game.engine().clock().real_time();
        for (; next_shot < actions.size() && actions[next_shot].at <= now + kSlack; ++next_shot)
            if (actions[next_shot].kind == frontends::ScriptAction::Screenshot && at_shot)
                at_shot(actions[next_shot], game);
        // Tested after the shots, so one timed exactly at `until` is still taken.
        if (now + kSlack >= until) break;
    }
    return replay;
}

// The touch area wins over the drawn image when a node has both. The camera comes from the current
// engine, so call this while the node's game is running.
platform::Rect RectOf(const platform::Node& node) {
    platform::Rect r;
    if (platform::TouchableRect(node, platform::Engine::Get().camera(), r)) return r;
    if (auto* image = node.GetComponent<platform::Image>()) return image->ScreenRect();
    return r;
}

}  // namespace sdltest
