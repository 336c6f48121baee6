// Widgets: the interface layer's image, text and button, the world sprite, and the touch area of world
// objects.
//
// Nodes under a node with a Canvas are interface nodes, laid out in reference pixels (960 x 540, origin
// bottom left, y up). Every other node lives in world units and is drawn through the camera. Sizes are given
// at scale 1; the node's world scale stretches them around the pivot, which is how bars shrink towards one
// end.
#pragma once

#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace platform {

enum class TextAlign { Left, Center, Right };

// Marks the interface root.
class Canvas : public Component {};

class Image : public Component {
  public:
    std::string picture;  // resource path of the picture; empty draws a plain rectangle of `color`
    Color color{1, 1, 1, 1};
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    bool blocks_touches = false;  // a panel or an icon that takes the touches aimed at what lies beneath
    // A panel's corner size: when above 0, the picture is drawn in nine parts so that it stretches without
    // blurring its border: the corners keep `slice` reference pixels (the same number of pixels of the 1x
    // picture), the edges stretch along their length and the middle both ways.
    float slice = 0;
    // The picture covers all of its rectangle (a backdrop with no see-through pixel, drawn at full alpha):
    // whatever lies wholly beneath it is left out of the drawing, so a screen over a combat that goes on
    // under it (the map after the tutorial) stands still.
    bool opaque = false;

    Rect ScreenRect() const;
};

class Text : public Component {
  public:
    std::string text;
    int font_size = 24;
    Color color{1, 1, 1, 1};
    Vec2 size{200, 40};
    Vec2 pivot{0.5f, 0.5f};
    TextAlign align = TextAlign::Center;
    bool bold = false;
    // A rim around the letters (alpha 0: none), for a text over a picture of both light and dark parts, such
    // as numbers on a bar: the letters stand out against their rim wherever they lie.
    Color outline{0, 0, 0, 0};

    Rect ScreenRect() const;
};

class Button : public Component {
  public:
    std::function<void()> on_click;
    // Called instead of on_click when set, with the touched point in reference pixels (a slider's track).
    std::function<void(Vec2)> on_click_at;
    // A slider's: called while a press that began on it moves (see Drag), with the point in reference
    // pixels; and called with -1 or +1 for the left and right keys while it has the keyboard's focus, which
    // then stays on it (Enter does nothing to it).
    std::function<void(Vec2)> on_drag;
    std::function<void(int)> on_step;
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    bool interactable = true;
    // What the pointer does to it, for its look: when it last took a touch (the player's time, in seconds;
    // negative when never), and whether the mouse is over it (the desktop only).
    double pressed_at = -1.0;
    bool hovered = false;
    // How long a touched button shows pressed.
    static constexpr double kPressedSeconds = 0.18;

    Rect ScreenRect() const;
    void Click() { Click(ScreenRect().Centre()); }
    void Click(Vec2 point) {
        if (on_click_at)
            on_click_at(point);
        else if (on_click)
            on_click();
    }
};

class Sprite : public Component {
  public:
    std::string picture;
    Color color{1, 1, 1, 1};
    Vec2 size{1.6f, 1.6f};  // world units
    Vec2 pivot{0.5f, 0.5f};
    int order = 0;  // higher draws later, over lower
    // Drawn this far from the node, in world units: motion that is only shown (a bob, a shake, a lunge)
    // while the node itself stays where it is.
    Vec2 offset{0, 0};
};

// Takes touches on a world object, over the area of `size` world units centred on the node.
class TouchArea : public Component {
  public:
    Vec2 size{1.6f, 1.6f};
    std::function<void()> on_touch;
    // Whether the keyboard's or gamepad's focus may stop on it now; never when unset (a world object is
    // only worth the focus while touching it does something).
    std::function<bool()> wants_focus;
};

class Node;

// What a screen reader calls a button or a world touch area: its own words, or the text of another node
// (a slider's label beside it), read each time it is asked. A button without one is called by the texts it
// holds.
class AccessibleName : public Component {
  public:
    // The words, or a pattern whose "{0}" is `arg` ("레벨 {0}" and "3").
    std::string text;
    std::string arg;
    Ref<Node> labelled_by;  // when present and holding a Text, its text is the name
};

// Marks a screen or a popup for a screen reader: the one shown last in hierarchy order is the screen the
// player is on, said by `name` when it shows. `summary`, when set, says what the screen shows (instead of the
// texts it holds); it writes into a string it is given, so that asking allocates nothing once that string
// has grown.
class AccessibleScreen : public Component {
  public:
    std::string name;
    std::function<void(std::string&)> summary;
    // Its buttons stand in columns (a menu of two): the keyboard goes down each column in turn rather than
    // along the rows.
    bool columns = false;
};

// The screen rectangle of a widget of `size` and `pivot` on `node` (interface space).
Rect WidgetRect(const Node& node, Vec2 size, Vec2 pivot);

}  // namespace platform
