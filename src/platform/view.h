// What a front end needs from the scene: the list of things to draw this frame, and where a touch lands.
//
// Drawing order: world sprites through the camera (by `order`, then hierarchy order), then the interface
// layer in hierarchy order. Touches go to the topmost interface element under the point (buttons, and images
// that block touches); when none is hit, to the topmost world touch area.
#pragma once

#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/math.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace platform {

struct DrawItem {
    enum Kind { Picture, Label } kind = Picture;
    const std::string* picture = nullptr;  // Picture: resource path; empty means a plain rectangle
    const Text* text = nullptr;            // Label: the text widget
    Rect rect;                             // reference pixels, origin bottom left, y up
    Color color;
    bool world = false;
};

// Touches on an interface element in the first moments after it, or a screen or popup it sits on, was shown
// are ignored: a quick second tap meant for the screen before lands on nothing. Counted on the player's
// time, so a menu opened in a paused game guards its buttons too.
inline constexpr double kTouchGuardSeconds = 0.3;

// Whether the node or one of its ancestors was shown less than kTouchGuardSeconds ago.
bool InTouchGuard(const Node& node, double now);

// Fills `out` (cleared first; keep it between frames so that no frame allocates).
void BuildDrawList(Scene& scene, const Camera& camera, std::vector<DrawItem>& out);

// Delivers a touch at a point in reference pixels. Returns the node that took it (nullptr when none did); a
// button in its touch guard takes the touch and does nothing.
Node* TouchAt(Scene& scene, const Camera& camera, Vec2 point);

// The screen rectangle of a node that can be touched (its button, blocking image or world touch area), if
// any.
bool TouchableRect(const Node& node, const Camera& camera, Rect& out);

// Whether the node hangs under the interface root.
bool IsInterfaceNode(const Node& node);

// The nth active node of that name (counting from 0) in hierarchy order, or nullptr. Only nodes whose own
// flag and every ancestor's flag are set are found.
Node* FindActiveNode(Scene& scene, const std::string& name, int nth = 0);

// Touches the centre of a node that can take a touch, as a player would: whatever lies on top of it at that
// point takes the touch. Returns whether the node itself took it.
bool TouchNodeCentre(Scene& scene, const Camera& camera, Node& node);

}  // namespace platform
