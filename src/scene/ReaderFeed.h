// What a front end hands a screen reader, frame by frame: the screen as an outline (its name, description
// and buttons, read again every kReadingSeconds and at once after a press through it) and the lines to say
// (the combat's news, another screen showing), at most one per Announcements::kGapSeconds. The page's own
// buttons press through it as a touch at their centre would.
#pragma once

#include <string_view>

#include "platform/camera.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "presentation/Announcements.h"
#include "presentation/CombatAnnouncer.h"
#include "scene/ScreenOutline.h"

namespace combat {
class CombatEvents;
}

namespace scene {

class ReaderFeed {
  public:
    ReaderFeed() { outline_.set_announcer(&announcer_); }
    ReaderFeed(const ReaderFeed&) = delete;
    ReaderFeed& operator=(const ReaderFeed&) = delete;

    // Follows the combat of these events.
    void Listen(combat::CombatEvents& events) { announcer_.Listen(events); }

    struct News {
        bool outline_changed = false;
        std::string_view line;  // empty: nothing to say now
    };
    // After the frame's game step, with the player's real time in seconds.
    News Update(platform::Scene& scene, const platform::Camera& camera, double now);

    // A press of a mirrored button: a touch at its centre, as a finger would give it. False when it is no
    // longer one of the screen's buttons that take a press.
    bool Press(platform::Scene& scene, const platform::Camera& camera, platform::ObjectId id);
    // A mirrored slider moved one step (-1 or +1). False when it is no longer there.
    bool Step(platform::ObjectId id, int direction);

    const ScreenOutline& outline() const { return outline_; }
    Announcements& announcements() { return announcements_; }

    static constexpr double kReadingSeconds = 0.1;

  private:
    Announcements announcements_;
    CombatAnnouncer announcer_{announcements_};
    ScreenOutline outline_;
    double next_reading_ = -1;
    bool read_once_ = false;
    platform::ObjectId said_screen_;
};

}  // namespace scene
