// Watching a replay on the combat screen: the bar along its bottom with the time played and the whole, a
// timeline to touch for any moment, a step forward and the way out, beside the combat's own battle speed and
// pause buttons. Leaving shows again what the player came from (the records, a victory or defeat popup) and
// puts the player's game back as it was (replay/ReplayWatch.h).
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/widgets.h"
#include "replay/ReplayWatch.h"

class ReplayControls : public platform::Component {
  public:
    static constexpr const char* kLeave = "나가기";
    static constexpr const char* kStep = "0.5초 앞으로";
    static constexpr const char* kWatching = "다시 보기";
    static constexpr const char* kEnded = "다시 보기 끝";
    static constexpr const char* kShare = "공유";
    // Half a second of game time: a press shows a change, the timeline reaches any step.
    static constexpr float kStepSeconds = 0.5f;

    static ReplayControls* i;
    ReplayControls();
    ~ReplayControls() override;

    // Set by the scene.
    platform::Node* bar = nullptr;
    platform::Text* timeText = nullptr;
    platform::Text* stateText = nullptr;
    platform::Node* notice = nullptr;  // what sharing did, shown for a few seconds
    platform::Node* timeline = nullptr;
    static constexpr double kNoticeSeconds = 4.0;
    platform::Text* noticeText = nullptr;
    platform::Node* timelineFill = nullptr;
    float timelineWidth = 0;
    platform::Node* controlModeButton = nullptr;

    // Watches `replay` on the combat screen; `back` shows again when the player leaves. Returns why it cannot
    // be watched (in the player's words), or an empty text.
    std::string Watch(const replay::Replay& replay, platform::Node* back);
    // Opens a replay someone shared (a file's bytes, or the text of a link's fragment when `isLink`) over
    // whatever shows; one that cannot be played is told on the "기록" screen with the reason. Returns the
    // reason, empty when it is watched.
    std::string OpenShared(const std::string& data, bool isLink);
    void Leave();
    void StepForward();
    // Shares the replay being watched (a file on the desktop, a link in a browser) and says so on the bar.
    void Share();
    // A touch on the timeline at `point` (reference pixels): the combat at that moment.
    void JumpAt(platform::Vec2 point);
    bool watching() const { return watch_.watching(); }
    const replay::ReplayWatch& watch() const { return watch_; }

    // A replay's problem in the player's words.
    static std::string Reason(const std::string& problem);

  protected:
    void OnCreated() override;
    void OnInterfaceFrame() override;

  private:
    void Update();

    replay::ReplayWatch watch_;
    // What watching hid, shown again when it ends (screens live for the whole run).
    std::vector<platform::Node*> hidden_;
    platform::Node* back_ = nullptr;
    double noticeUntil_ = 0;  // on the player's time
};
