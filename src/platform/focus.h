// A visible focus for keyboards and gamepads: the arrow keys or a d-pad move it between what can be pressed
// on the screen, Enter or the A button presses it. Front ends map their keys and buttons onto Move and Press
// and add the ring to their draw list; the model itself knows nothing of keys.
//
// What can take the focus: interface buttons that take touches and would get a touch at their centre (so
// nothing under a popup's panel or a lock icon), and world touch areas that want it (a combatant while the
// player is to pick a target). Pressing is a touch at the centre of the focused element, as a finger would
// give it.
#pragma once

#include <vector>

#include "platform/camera.h"
#include "platform/math.h"
#include "platform/node.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/view.h"

namespace platform {

enum class FocusDirection { Up, Down, Left, Right };

// The elements that can take the focus now, in drawing order, with their screen rectangles.
struct Focusable {
    Node* node;
    Rect rect;
};
void CollectFocusables(Scene& scene, const Camera& camera, std::vector<Focusable>& out);
// The same with a list of its own to work in: kept between frames, neither list allocates once grown.
void CollectFocusables(Scene& scene, const Camera& camera, std::vector<Focusable>& out,
                       std::vector<Focusable>& scratch);

class Focus {
  public:
    // Moves the focus to the nearest element in that direction (nothing happens when there is none). A
    // hidden focus first shows itself where it was, or on the first element in reading order (top row
    // first, then from the left).
    void Move(Scene& scene, const Camera& camera, FocusDirection direction);
    // Presses the focused element. A hidden focus only shows itself. Returns the node that took the touch.
    Node* Press(Scene& scene, const Camera& camera);
    // The mouse or a finger took over: the ring goes until the next key.
    void Hide() { shown_ = false; }

    bool shown() const { return shown_; }
    // The focused node while it is present (it may have stopped being focusable).
    Node* current() const { return node_.get(); }

    // Adds the ring around the focused element (four light corners on dark ones, over everything else) to a
    // draw list, when
    // the focus is shown and its element can still be pressed. Allocates nothing once the list has grown.
    void AppendRing(const Camera& camera, std::vector<DrawItem>& out) const;

    static constexpr float kRingWidth = 4;  // reference pixels
    static constexpr float kRingGap = 4;    // between the element and the ring
    static constexpr float kRingArm = 18;   // how far each corner reaches along a side
    static inline const Color kRingColor{0.45f, 0.95f, 1.0f, 1.0f};
    static inline const Color kRingShadow{0.02f, 0.08f, 0.16f, 1.0f};

  private:
    // Whether the focused node is still one of `candidates`; its index there, or -1.
    int Find(const std::vector<Focusable>& candidates) const;
    // Shows the focus: on the node it had if that can still take it, else on the one nearest its old place,
    // else on the first in reading order. Returns false when nothing on the screen can take it.
    bool Show(const std::vector<Focusable>& candidates);

    Ref<Node> node_;
    Vec2 last_centre_{-1, -1};  // where the focus was last seen; negative: never shown
    bool shown_ = false;
    std::vector<Focusable> candidates_;  // kept between calls
};

// A press that moves: the front ends begin one where a finger or the mouse button goes down, move it while
// it is held and end it when it comes up. Only a button with on_drag (a slider) follows it; the touch the
// press makes when it comes up (or goes down, on the desktop) is delivered as before.
class Drag {
  public:
    // Begins on the element a touch at `point` would reach; false when that is no slider (or none).
    bool Begin(Scene& scene, const Camera& camera, Vec2 point);
    void Move(Vec2 point);
    void End() { node_.reset(); }
    Node* current() const { return node_.get(); }

  private:
    Ref<Node> node_;
};

}  // namespace platform
