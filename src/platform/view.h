// What a front end needs from the scene: the list of things to draw this frame, and where a touch lands.
//
// Drawing order: world sprites through the camera (by `order`, then hierarchy order), then the interface
// layer in hierarchy order. Touches go to the topmost interface element under the point (buttons, and images
// that block touches); when none is hit, to the topmost world touch area.
#pragma once

#include <cstddef>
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
    float slice = 0;  // Picture: corner size of a nine-part panel (see Image::slice), 0 for a whole picture
    bool world = false;
    bool opaque = false;         // Picture: covers its whole rectangle (Image::opaque at full alpha)
    const Node* node = nullptr;  // the node whose widget it is
    // Label: what it reads, the widget's text in the player's language (valid until the language changes).
    const std::string* label = nullptr;
};

// Touches on an interface element in the first moments after it, or a screen or popup it sits on, was shown
// are ignored: a quick second tap meant for the screen before lands on nothing. Counted on the player's
// time, so a menu opened in a paused game guards its buttons too.
inline constexpr double kTouchGuardSeconds = 0.3;

// Whether the node or one of its ancestors was shown less than kTouchGuardSeconds ago.
bool InTouchGuard(const Node& node, double now);

// Fills `out` (cleared first; keep it between frames so that no frame allocates). What an opaque picture
// drawn later covers wholly is left out.
void BuildDrawList(Scene& scene, const Camera& camera, std::vector<DrawItem>& out);

// The letter size a label is drawn at: the node's scale stretches the text box, the letters grow with its
// height.
float LabelSize(const DrawItem& item);

// Where an item may paint, in reference pixels: its rectangle, and for a label one letter size more above and
// below and a little to the sides (letters reach out of their box by a little).
Rect PaintExtent(const DrawItem& item);

// What changed on screen since the last frame that was drawn, so that a front end draws only when something
// did, and then only where. It keeps a copy of the last list (texts and picture paths too), reusing its
// buffers: a steady frame allocates nothing.
class ScreenChanges {
  public:
    ScreenChanges();

    // Compares `list` with the one of the last call and remembers it. Returns whether anything differs.
    bool Update(const std::vector<DrawItem>& list);

    // After an Update that found changes: the regions to draw again (the old and the new place of every item
    // that differs, merged into a few rectangles), or the whole screen.
    bool whole_screen() const { return whole_screen_; }
    const std::vector<Rect>& regions() const { return regions_; }

    // The next Update reports the whole screen as changed (a new window size, a picture that came in).
    void Invalidate() { valid_ = false; }

    // After an Update that found changes: the position in the list of the first item that differs (the
    // list's length when items only went away at its end). Everything before it is as the frame before showed
    // it, so a front end that keeps a picture of that part (the backdrop and the squares under the moving
    // combatants) can start a region from it.
    std::size_t first_change() const { return first_change_; }

    // A front end that draws every item on whole pixels of its canvas compares on that grid: `scale` canvas
    // pixels per reference pixel, the reference screen's top left corner at (left, top) pixels, y going down.
    // An item's corner and size are rounded on their own (see Snap); a move or a growth of less than half a
    // pixel is then no change. Without a grid, places are compared as they are. A new grid redraws all.
    void SetPixelGrid(double scale, double left, double top);

    // Where a rectangle of reference pixels lands on the grid: corner and size each rounded to the nearest
    // whole pixel (halves up), computed in doubles in this order, as the front end's drawing does.
    struct PixelBox {
        double x = 0, y = 0, w = 0, h = 0;
        bool operator==(const PixelBox&) const = default;
    };
    static PixelBox Snap(const Rect& r, double scale, double left, double top);

    // Merged regions beyond this many become one; a changed area over this share of the screen draws it all.
    static constexpr std::size_t kMaxRegions = 8;
    static constexpr float kWholeScreenShare = 0.6f;
    // How far ahead the comparison looks for where the lists meet again after items came or went.
    static constexpr std::size_t kLookAhead = 16;

  private:
    struct Entry {
        DrawItem::Kind kind = DrawItem::Picture;
        bool world = false;
        Rect rect;
        Color color;
        float slice = 0;
        int font_size = 0;
        TextAlign align = TextAlign::Center;
        bool bold = false;
        Rect extent;
        std::string content;  // picture path or text
    };
    bool Same(const Entry& e, const DrawItem& item) const;
    bool SamePlace(const Entry& e, const DrawItem& item) const;
    static void Remember(Entry& e, const DrawItem& item);
    void AddRegion(Rect r);

    std::vector<Entry> entries_;  // never shrinks, so that the strings keep their buffers
    std::size_t count_ = 0;
    bool valid_ = false;
    bool whole_screen_ = true;
    std::size_t first_change_ = 0;
    bool grid_ = false;
    double grid_scale_ = 1, grid_left_ = 0, grid_top_ = 0;
    std::vector<Rect> regions_;
};

// The node a touch at that point would go to, without delivering it (nullptr when none would take it).
Node* TouchTarget(Scene& scene, const Camera& camera, Vec2 point);

// The mouse is at a point in reference pixels (or nowhere, when it left the window): the topmost button
// under it shows hovered, every other button not. The desktop calls it when the mouse moves.
void HoverAt(Scene& scene, const Camera& camera, const Vec2* point);

// Delivers a touch at a point in reference pixels. Returns the node that took it (nullptr when none did); a
// button in its touch guard takes the touch and does nothing.
Node* TouchAt(Scene& scene, const Camera& camera, Vec2 point);

// The screen rectangle of a node that can be touched (its button, blocking image or world touch area), if
// any.
bool TouchableRect(const Node& node, const Camera& camera, Rect& out);

// Whether the node hangs under the interface root.
bool IsInterfaceNode(const Node& node);

// Whether an interface picture or text shown at or under `node` (the node's own flag and those below it
// set; a picture at all but no alpha and an empty text do not count) meets `r`, in reference pixels.
// Allocates nothing.
bool AnyShownPartMeets(const Node& node, const Rect& r);

// The nth active node of that name (counting from 0) in hierarchy order, or nullptr. Only nodes whose own
// flag and every ancestor's flag are set are found.
Node* FindActiveNode(Scene& scene, const std::string& name, int nth = 0);

// Touches the centre of a node that can take a touch, as a player would: whatever lies on top of it at that
// point takes the touch. Returns whether the node itself took it.
bool TouchNodeCentre(Scene& scene, const Camera& camera, Node& node);

}  // namespace platform
