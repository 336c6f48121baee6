/*
 * Mirrors the current screen for a screen reader and sends the reader's actions back into the
 * scene. Update refreshes the outline at intervals, queues the name of a newly shown screen and
 * takes at most one line to say. Press and Step look the id up in the outline last read, so they
 * find nothing before the first Update.
 */
#include "scene/ReaderFeed.h"

#include "platform/view.h"
#include "platform/widgets.h"

namespace scene {

namespace {

// Tells the line of another screen apart from the combat's lines.
constexpr std::uint64_t kScreenSubject = 6;

}  // namespace

ReaderFeed::News ReaderFeed::Update(platform::Scene& scene, const platform::Camera& camera, double now) {
    News news;
    announcer_.set_now(now);
    // Only the outline waits for the interval. After a reading at 5.0 the next comes from 5.1 on,
    // while a call at 5.05 still takes a line below.
    if (!read_once_ || now >= next_reading_) {
        // The outline's Update stands first so that it runs whatever the flag says; the flag makes
        // the first reading count as a change.
        news.outline_changed = outline_.Update(scene, camera) || !read_once_;
        read_once_ = true;
        next_reading_ = now + kReadingSeconds;
        if (outline_.screen() != said_screen_) {
            said_screen_ = outline_.screen();
            announcements_.Add(Announcements::Priority::Screen, kScreenSubject, outline_.screen_name(), now);
        }
    }
    news.line = announcements_.Take(now);
    return news;
}

bool ReaderFeed::Press(platform::Scene& scene, const platform::Camera& camera, platform::ObjectId id) {
    const ScreenOutline::Button* button = outline_.Pressable(id);
    platform::Node* node = button ? button->node.get() : nullptr;
    platform::Rect r;
    // The rectangle is worked out now and not taken from the outline, since the node may have
    // moved or gone since the last reading.
    if (!node || !platform::TouchableRect(*node, camera, r)) return false;
    // Read again at once: the press may have opened another screen.
    next_reading_ = -1;
    return platform::TouchAt(scene, camera, r.Centre()) != nullptr;
}

bool ReaderFeed::Step(platform::ObjectId id, int direction) {
    const ScreenOutline::Button* button = outline_.Pressable(id);
    platform::Node* node = button ? button->node.get() : nullptr;
    auto* widget = node ? node->GetComponent<platform::Button>() : nullptr;
    if (!widget || !widget->on_step || direction == 0) return false;
    // Any size of step is cut to one: a direction of 5 gives 1.
    widget->on_step(direction > 0 ? 1 : -1);
    next_reading_ = -1;
    return true;
}

}  // namespace scene
