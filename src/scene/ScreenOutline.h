// The screen as a screen reader sees it: which screen or popup the player is on, a description of what it
// shows, and what can be pressed there, each with its name, its place (reference pixels, y up) and whether
// it takes a press now. A front end that has page elements of its own (the browser's buttons over the
// canvas) mirrors it.
//
// Found from the scene alone, for any screen: the screen is the last shown node marked AccessibleScreen, or
// that holds a backdrop (a touch-blocking picture over the whole screen), in hierarchy order; what can be
// pressed is what the keyboard's focus can reach (platform/focus.h), plus the screen's buttons that take no
// press now. A button is called by its AccessibleName, else by the texts it holds; a combatant by its name
// and hit points. Reading it again allocates nothing once its lists and texts have grown.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/camera.h"
#include "platform/focus.h"
#include "platform/node.h"
#include "platform/object.h"
#include "platform/scene.h"

class CombatAnnouncer;

namespace scene {

class ScreenOutline {
  public:
    struct Button {
        platform::Ref<platform::Node> node;
        platform::ObjectId id;
        platform::Rect rect;  // rounded to whole reference pixels
        bool enabled = true;
        bool slider = false;  // steps left and right instead of taking a press
        std::string label;
    };

    ScreenOutline();

    // Combatants are called as the announcer calls them (and by their kind without one).
    void set_announcer(CombatAnnouncer* announcer) { announcer_ = announcer; }

    // Reads the scene as it is now. True when the screen, its description or its buttons differ from the
    // last reading.
    bool Update(platform::Scene& scene, const platform::Camera& camera);

    // The node of the screen the player is on (none before the first reading), its name and description.
    platform::ObjectId screen() const { return screen_id_; }
    const std::string& screen_name() const { return name_; }
    const std::string& description() const { return description_; }
    // In the order a keyboard goes through them: the combatants to pick first, then the screen's own
    // buttons, then the rest (the menu's corner button), each part in reading order.
    std::span<const Button> buttons() const { return {buttons_.data(), button_count_}; }
    // The button of that id while it is one of the screen's and takes a press; nullptr otherwise.
    const Button* Pressable(platform::ObjectId id) const;

    // The reading as JSON: {"screen": name, "description": text, "buttons": [{"id": "index.generation",
    // "label": text, "rect": [x, y, w, h], "enabled": bool, "slider": bool}, ...]}. Made again by Update
    // when something changed.
    const std::string& json() const { return json_; }

  private:
    void Label(platform::Node& node, std::string& out);
    void Describe(platform::Node& screen);
    void MakeJson();

    CombatAnnouncer* announcer_ = nullptr;
    std::vector<platform::Focusable> focusables_, scratch_;
    // Neither list shrinks, so that the buttons' names keep their room.
    std::vector<Button> buttons_, next_;
    std::size_t button_count_ = 0;
    platform::ObjectId screen_id_;
    std::string name_, next_name_;
    std::string description_, next_description_;
    std::string json_;
    std::string piece_;
};

}  // namespace scene
