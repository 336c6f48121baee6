#include "platform/view.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace platform {

namespace {

// The rectangle of w x h placed so that `pivot` (0..1 on each axis) sits at `anchor`; a negative scale
// mirrors it, which still covers the same pixels.
Rect PlaceRect(Vec3 anchor, float w, float h, Vec2 pivot) {
    Rect r{anchor.x - pivot.x * w, anchor.y - pivot.y * h, w, h};
    // With x = 20, w = -10 and pivot 0.5 the rectangle starts at 25 and runs left; this turns it
    // into x = 15, w = 10. The cover test and the region arithmetic below need sizes that are not
    // negative.
    if (r.w < 0) {
        r.x += r.w;
        r.w = -r.w;
    }
    if (r.h < 0) {
        r.y += r.h;
        r.h = -r.h;
    }
    return r;
}

}  // namespace

Rect WidgetRect(const Node& node, Vec2 size, Vec2 pivot) {
    Vec3 s = node.world_scale();
    return PlaceRect(node.world_position(), size.x * s.x, size.y * s.y, pivot);
}

Rect Image::ScreenRect() const {
    return WidgetRect(node(), size, pivot);
}
Rect Text::ScreenRect() const {
    return WidgetRect(node(), size, pivot);
}
Rect Button::ScreenRect() const {
    return WidgetRect(node(), size, pivot);
}

bool IsInterfaceNode(const Node& node) {
    return node.GetComponentInParent<Canvas>() != nullptr;
}

bool AnyShownPartMeets(const Node& node, const Rect& r) {
    if (!node.active_self()) return false;
    auto meet = [&r](const Rect& a) {
        return a.x < r.x + r.w && r.x < a.x + a.w && a.y < r.y + r.h && r.y < a.y + a.h;
    };
    for (auto& c : node.components()) {
        if (auto* image = ComponentAs<const Image>(c.get())) {
            if (image->color.a > 0.02f && meet(image->ScreenRect())) return true;
        } else if (auto* text = ComponentAs<const Text>(c.get())) {
            if (!text->text.empty() && meet(text->ScreenRect())) return true;
        }
    }
    for (auto& child : node.children())
        if (AnyShownPartMeets(*child, r)) return true;
    return false;
}

namespace {

Rect WorldRect(const Node& node, const Camera& camera, Vec2 size, Vec2 pivot) {
    Vec3 s = node.world_scale();
    // World sizes are in units and take the camera's pixels_per_unit; WidgetRect has no such
    // factor, as a canvas node's world position is used directly as its screen position.
    return PlaceRect(camera.WorldToScreen(node.world_position()), size.x * s.x * camera.pixels_per_unit,
                     size.y * s.y * camera.pixels_per_unit, pivot);
}

struct WorldSprite {
    const Sprite* sprite;
    int order;
    // Place in the depth-first walk. It settles ties in order, so the sort has one possible result
    // although std::sort is not stable.
    std::size_t sequence;
};

void CollectWorld(const Node& node, const Camera& camera, std::vector<WorldSprite>& sprites,
                  std::size_t& seq) {
    if (!node.active_self()) return;
    if (node.GetComponent<Canvas>()) return;
    for (auto& c : node.components())
        if (auto* s = ComponentAs<const Sprite>(c.get())) sprites.push_back({s, s->order, seq++});
    for (auto& child : node.children()) CollectWorld(*child, camera, sprites, seq);
}

// A button's own pictures show it pressed (darker) for a moment after it took a touch, and hovered (a little
// darker) while the mouse is over it. A dark label of a pressed button darkens further with it, so that it
// keeps its contrast on the darker picture (a light label stands out more on it as it is).
constexpr float kPressedShade = 0.72f;
constexpr float kHoverShade = 0.88f;
constexpr float kPressedInkShade = 0.5f;

bool DarkInk(const Color& c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b < 0.5f;
}

void CollectInterface(const Node& node, bool under_canvas, std::vector<DrawItem>& out, double now,
                      bool in_pressed = false) {
    if (!node.active_self()) return;
    bool interface = under_canvas || node.GetComponent<Canvas>() != nullptr;
    if (interface) {
        const Button* button = node.GetComponent<Button>();
        if (button && !button->interactable) button = nullptr;
        const bool pressed =
            button && button->pressed_at >= 0 && now - button->pressed_at < Button::kPressedSeconds;
        in_pressed = in_pressed || pressed;
        const float shade = pressed ? kPressedShade : button && button->hovered ? kHoverShade : 1.0f;
        for (auto& c : node.components()) {
            if (auto* image = ComponentAs<const Image>(c.get())) {
                DrawItem item;
                item.kind = DrawItem::Picture;
                item.picture = &image->picture;
                item.rect = image->ScreenRect();
                item.color = image->color;
                item.slice = image->slice;
                item.opaque = image->opaque && image->color.a >= 1.0f;
                item.node = &node;
                item.color.r *= shade;
                item.color.g *= shade;
                item.color.b *= shade;
                out.push_back(item);
            } else if (auto* text = ComponentAs<const Text>(c.get())) {
                if (text->text.empty()) continue;
                DrawItem item;
                item.kind = DrawItem::Label;
                item.text = text;
                item.label = &CurrentLanguage().Shown(text->text);
                item.rect = text->ScreenRect();
                item.color = text->color;
                if (in_pressed && DarkInk(item.color)) {
                    item.color.r *= kPressedInkShade;
                    item.color.g *= kPressedInkShade;
                    item.color.b *= kPressedInkShade;
                }
                item.node = &node;
                out.push_back(item);
            }
        }
    }
    for (auto& child : node.children()) CollectInterface(*child, interface, out, now, in_pressed);
}

// Interface elements that take touches, in drawing order (the last one is on top).
void CollectTouchables(Node& node, bool under_canvas, std::vector<Node*>& out) {
    if (!node.active_self()) return;
    bool interface = under_canvas || node.GetComponent<Canvas>() != nullptr;
    if (interface) {
        bool takes = false;
        if (auto* b = node.GetComponent<Button>(); b && b->interactable) takes = true;
        if (auto* img = node.GetComponent<Image>(); img && img->blocks_touches) takes = true;
        // A node goes in once even when both its button and its image qualify. A disabled button
        // without a blocking image is left out, so touches pass to what lies beneath.
        if (takes) out.push_back(&node);
    }
    for (auto& child : node.children()) CollectTouchables(*child, interface, out);
}

// World areas in hierarchy order. Sprite order plays no part: of two overlapping areas the later
// one in the tree is asked first, whatever is drawn on top.
void CollectTouchAreas(Node& node, std::vector<Node*>& out) {
    if (!node.active_self()) return;
    if (node.GetComponent<Canvas>()) return;
    if (node.GetComponent<TouchArea>()) out.push_back(&node);
    for (auto& child : node.children()) CollectTouchAreas(*child, out);
}

bool Contains(const Rect& outer, const Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
           outer.y + outer.h >= inner.y + inner.h;
}

// Drops the items that an opaque picture later in the list covers wholly (the few opaque ones are looked
// for first; most frames have none or one, a screen's backdrop).
void LeaveOutCovered(std::vector<DrawItem>& list) {
    // Limits the work to four tests per item. Opaque pictures further back are then not used as
    // covers, which costs some drawing but changes nothing on screen.
    constexpr std::size_t kMaxCovers = 4;
    std::size_t covers[kMaxCovers];
    std::size_t count = 0;
    for (std::size_t i = list.size(); i-- > 0 && count < kMaxCovers;)
        if (list[i].opaque) covers[count++] = i;  // from the last one back
    if (count == 0) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The painted extent, not the layout box: a label's letters can reach past its box and
        // would still show beside a cover that hides only the box.
        const Rect extent = PaintExtent(list[i]);
        bool covered = false;
        // The indices in covers fall, so the loop stops at the first one that is not in front of
        // item i. With covers 7 and 3, item 5 is tested against 7 only, and item 3 is never tested
        // against itself.
        for (std::size_t c = 0; c < count && covers[c] > i && !covered; ++c)
            covered = Contains(list[covers[c]].rect, extent);
        // Survivors slide down in place. kept never passes i and the covers tested lie beyond i,
        // so no cover is overwritten while it is still needed.
        if (!covered) list[kept++] = list[i];
    }
    list.resize(kept);
}

}  // namespace

void BuildDrawList(Scene& scene, const Camera& camera, std::vector<DrawItem>& out) {
    out.clear();
    static thread_local std::vector<WorldSprite> sprites;
    sprites.clear();
    std::size_t seq = 0;
    CollectWorld(scene.root(), camera, sprites, seq);
    // By order, then hierarchy order. (std::stable_sort would allocate a buffer every frame.)
    std::sort(sprites.begin(), sprites.end(), [](const WorldSprite& a, const WorldSprite& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    for (auto& ws : sprites) {
        DrawItem item;
        item.kind = DrawItem::Picture;
        item.picture = &ws.sprite->picture;
        item.rect = WorldRect(ws.sprite->node(), camera, ws.sprite->size, ws.sprite->pivot);
        item.rect.x += ws.sprite->offset.x * camera.pixels_per_unit;
        item.rect.y += ws.sprite->offset.y * camera.pixels_per_unit;
        item.color = ws.sprite->color;
        item.world = true;
        item.node = &ws.sprite->node();
        out.push_back(item);
    }
    CollectInterface(scene.root(), false, out, Engine::Get().clock().real_time());
    LeaveOutCovered(out);
}

// The button is asked first, so its size decides on a node that also has a blocking image. A
// disabled button gives a rectangle too; callers check interactable themselves. On false, out is
// left as it was.
bool TouchableRect(const Node& node, const Camera& camera, Rect& out) {
    if (auto* b = node.GetComponent<Button>()) {
        out = b->ScreenRect();
        return true;
    }
    if (auto* img = node.GetComponent<Image>(); img && img->blocks_touches) {
        out = img->ScreenRect();
        return true;
    }
    if (auto* area = node.GetComponent<TouchArea>()) {
        out = WorldRect(node, camera, area->size, {0.5f, 0.5f});
        return true;
    }
    return false;
}

// A node is guarded when it or any ancestor was shown too recently, so showing a panel also guards
// the buttons inside it.
bool InTouchGuard(const Node& node, double now) {
    // A touch exactly at the end of the guard counts (frame times add up in floats).
    for (const Node* n = &node; n; n = n->parent())
        if (now - n->shown_at() < kTouchGuardSeconds - 1e-3) return true;
    return false;
}

Node* TouchTarget(Scene& scene, const Camera& camera, Vec2 point) {
    // The same search as TouchAt's: the topmost interface element, else the topmost world touch area. It
    // calls nothing back, so its lists can be kept between calls (a screen reader asks every few frames).
    static thread_local std::vector<Node*> touchables;
    static thread_local std::vector<Node*> areas;
    // Room for a full screen of buttons and a full grid, made once.
    if (touchables.capacity() < 256) touchables.reserve(256);
    if (areas.capacity() < 64) areas.reserve(64);
    touchables.clear();
    CollectTouchables(scene.root(), false, touchables);
    for (auto it = touchables.rbegin(); it != touchables.rend(); ++it) {
        Rect r;
        if (TouchableRect(**it, camera, r) && r.Contains(point)) return *it;
    }
    areas.clear();
    CollectTouchAreas(scene.root(), areas);
    for (auto it = areas.rbegin(); it != areas.rend(); ++it) {
        auto* area = (*it)->GetComponent<TouchArea>();
        if (WorldRect(**it, camera, area->size, {0.5f, 0.5f}).Contains(point)) return *it;
    }
    return nullptr;
}

Node* TouchAt(Scene& scene, const Camera& camera, Vec2 point) {
    const double now = Engine::Get().clock().real_time();
    std::vector<Node*> touchables;
    CollectTouchables(scene.root(), false, touchables);
    for (auto it = touchables.rbegin(); it != touchables.rend(); ++it) {
        Node* node = *it;
        Rect r;
        if (!TouchableRect(*node, camera, r) || !r.Contains(point)) continue;
        // A guarded element still takes the touch without acting on it. Going on with the search
        // would let the touch fall through to whatever lies beneath.
        if (InTouchGuard(*node, now)) return node;
        if (auto* b = node->GetComponent<Button>(); b && b->interactable) {
            b->pressed_at = now;
            // The last use of the button: neither b nor node is dereferenced after the click.
            b->Click(point);
        }
        return node;  // a blocking image takes the touch and nothing happens beneath it
    }
    std::vector<Node*> areas;
    CollectTouchAreas(scene.root(), areas);
    for (auto it = areas.rbegin(); it != areas.rend(); ++it) {
        Node* node = *it;
        auto* area = node->GetComponent<TouchArea>();
        Rect r = WorldRect(*node, camera, area->size, {0.5f, 0.5f});
        if (!r.Contains(point)) continue;
        // An area without a handler takes the touch all the same, so areas beneath it are not
        // asked.
        if (area->on_touch) area->on_touch();
        return node;
    }
    return nullptr;
}

// A null point means the mouse is over nothing, which clears the hover of each button collected.
void HoverAt(Scene& scene, const Camera& camera, const Vec2* point) {
    static thread_local std::vector<Node*> touchables;
    touchables.clear();
    CollectTouchables(scene.root(), false, touchables);
    bool found = false;
    // The walk goes on after a hit, because the buttons further down must have their flag cleared
    // or one the mouse has left would stay dark.
    for (auto it = touchables.rbegin(); it != touchables.rend(); ++it) {
        auto* b = (*it)->GetComponent<Button>();
        Rect r;
        // Only the topmost element under the point counts: a panel over a button hides it from the mouse.
        const bool over = !found && point && TouchableRect(**it, camera, r) && r.Contains(*point);
        if (over) found = true;
        if (b) b->hovered = over && b->interactable;
    }
}

namespace {
// Depth first, with nth shared by the whole recursion and counted down at each match: for nth = 2
// the first two matches lower it to 0 and the third is returned. A match that is passed over still
// has its children searched.
void FindActiveIn(Node& node, const std::string& name, int& nth, Node*& found) {
    if (found || !node.active_self()) return;
    if (node.name() == name) {
        if (nth == 0) {
            found = &node;
            return;
        }
        --nth;
    }
    for (auto& child : node.children()) FindActiveIn(*child, name, nth, found);
}
}  // namespace

Node* FindActiveNode(Scene& scene, const std::string& name, int nth) {
    Node* found = nullptr;
    FindActiveIn(scene.root(), name, nth, found);
    return found;
}

// Sends a real touch, so when something else covers the centre that element gets it and the result
// is false. True means the node took the touch, not that a click ran: it may be guarded or only
// blocking.
bool TouchNodeCentre(Scene& scene, const Camera& camera, Node& node) {
    Rect r;
    if (!node.active_in_hierarchy() || !TouchableRect(node, camera, r)) return false;
    Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    return TouchAt(scene, camera, centre) == &node;
}

}  // namespace platform

namespace platform {

float LabelSize(const DrawItem& item) {
    float size = static_cast<float>(item.text->font_size);
    // Scales the font by drawn height over authored height: font 20 in a box 40 high drawn 80 high
    // gives 40. A box height of zero keeps the plain font size and avoids the division.
    if (item.text->size.y != 0) size *= std::fabs(item.rect.h / item.text->size.y);
    return size;
}

Rect PaintExtent(const DrawItem& item) {
    Rect r = item.rect;
    if (item.kind != DrawItem::Label) return r;
    float size = LabelSize(item);
    // A quarter of the letter size at each side and a full one above and below. At size 20 the box
    // 100, 50, 200 x 30 becomes 95, 30, 210 x 70.
    return {r.x - size * 0.25f, r.y - size, r.w + size * 0.5f, r.h + 2 * size};
}

namespace {

Rect Union(const Rect& a, const Rect& b) {
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Regions closer than this (reference pixels) are drawn as one: the bars of one gauge, a creature and its
// shadow. One region more costs more than the few pixels between them.
constexpr float kJoinGap = 6.0f;

// Both axes must be within the gap. Spans 0..10 and 15..20 are near (15 <= 16), while 0..10 and
// 17..20 are not.
bool Near(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.w + kJoinGap && b.x <= a.x + a.w + kJoinGap && a.y <= b.y + b.h + kJoinGap &&
           b.y <= a.y + a.h + kJoinGap;
}

float Area(const Rect& r) {
    return r.w * r.h;
}

const std::string& Content(const DrawItem& item) {
    return item.kind == DrawItem::Label ? *item.label : *item.picture;
}

}  // namespace

ScreenChanges::ScreenChanges() {
    // AddRegion never holds more than kMaxRegions, so its push_back does not reallocate.
    regions_.reserve(kMaxRegions + 1);
}

// Vertical positions are flipped, as y counts up from the bottom here and down from the top in
// pixels. Halves round up: with scale 1.5 and left 10, x = 3 gives 15.0 and x = 3.2 gives 15.3,
// both pixel 15, so that move counts as none.
ScreenChanges::PixelBox ScreenChanges::Snap(const Rect& r, double scale, double left, double top) {
    const double x = r.x, y = r.y, w = r.w, h = r.h;
    return {std::floor(left + x * scale + 0.5),
            std::floor(top + (double{Camera::kScreenHeight} - y - h) * scale + 0.5),
            std::floor(w * scale + 0.5), std::floor(h * scale + 0.5)};
}

void ScreenChanges::SetPixelGrid(double scale, double left, double top) {
    if (grid_ && scale == grid_scale_ && left == grid_left_ && top == grid_top_) return;
    grid_ = true;
    grid_scale_ = scale;
    grid_left_ = left;
    grid_top_ = top;
    // Comparisons made on the old grid say nothing about the new pixels, so the next Update asks
    // for the whole screen.
    valid_ = false;
}

bool ScreenChanges::SamePlace(const Entry& e, const DrawItem& item) const {
    const Rect& a = e.rect;
    const Rect& b = item.rect;
    // Without a grid the slightest movement counts as a change.
    if (!grid_) return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    PixelBox pa = Snap(a, grid_scale_, grid_left_, grid_top_);
    PixelBox pb = Snap(b, grid_scale_, grid_left_, grid_top_);
    // A label's letters are laid out in its box as it is: only its corner goes on the grid.
    if (item.kind == DrawItem::Label) return pa.x == pb.x && pa.y == pb.y && a.w == b.w && a.h == b.h;
    return pa == pb;
}

bool ScreenChanges::Same(const Entry& e, const DrawItem& item) const {
    if (e.kind != item.kind || e.world != item.world || !(e.color == item.color) || e.slice != item.slice)
        return false;
    if (!SamePlace(e, item)) return false;
    // Remember fills these three fields for labels only; on a picture's entry they may be left
    // from an earlier label, so they must not be compared there.
    if (item.kind == DrawItem::Label &&
        (e.font_size != item.text->font_size || e.align != item.text->align || e.bold != item.text->bold))
        return false;
    return e.content == Content(item);
}

// Copies the values out of the component, as the item's pointers would show a text edited in place
// as equal to itself.
void ScreenChanges::Remember(Entry& e, const DrawItem& item) {
    e.kind = item.kind;
    e.world = item.world;
    e.rect = item.rect;
    e.color = item.color;
    e.slice = item.slice;
    if (item.kind == DrawItem::Label) {
        e.font_size = item.text->font_size;
        e.align = item.text->align;
        e.bold = item.text->bold;
    }
    // Stored now because the old place must be repainted once the item moves or goes, when its
    // component may no longer exist.
    e.extent = PaintExtent(item);
    e.content.assign(Content(item));  // keeps the buffer when it is big enough
}

void ScreenChanges::AddRegion(Rect r) {
    // An empty rectangle paints nothing, yet it could still be near a region and enlarge it.
    if (r.w <= 0 || r.h <= 0) return;
    // Regions that touch or nearly do become one, and so do the regions that union touches in turn.
    for (std::size_t i = 0; i < regions_.size();) {
        if (Near(regions_[i], r)) {
            r = Union(r, regions_[i]);
            regions_[i] = regions_.back();
            regions_.pop_back();
            // The grown rectangle may now be near regions already passed, so the scan starts over.
            // It ends because each merge removes one region.
            i = 0;
        } else {
            ++i;
        }
    }
    if (regions_.size() < kMaxRegions) {
        regions_.push_back(r);
        return;
    }
    // Too many apart: the new one joins the region that grows least by it.
    std::size_t best = 0;
    // Negative until the first region has been tried.
    float growth = -1;
    for (std::size_t i = 0; i < regions_.size(); ++i) {
        float g = Area(Union(regions_[i], r)) - Area(regions_[i]);
        if (growth < 0 || g < growth) {
            growth = g;
            best = i;
        }
    }
    r = Union(regions_[best], r);
    regions_[best] = regions_.back();
    regions_.pop_back();
    // The union may be near other regions, so it goes through the merge again. One slot was just
    // freed, so this call ends in a plain push and goes no deeper.
    AddRegion(r);
}

bool ScreenChanges::Update(const std::vector<DrawItem>& list) {
    regions_.clear();
    bool changed = !valid_ || list.size() != count_;
    whole_screen_ = !valid_;
    std::size_t common = std::min(list.size(), count_);
    first_change_ = valid_ ? common : 0;
    if (valid_) {
        // The two lists are walked side by side. Where they part, an item that came (or went) shifts every
        // later one by a place; a look a few items ahead finds where they meet again, so that only what came
        // or went is drawn again, not everything after it. Items matched keep their order, so a pixel that
        // no region reaches shows the same items, in the same order, as before.
        std::size_t i = 0, j = 0;  // in the old list, in the new one
        while (i < count_ || j < list.size()) {
            if (i < count_ && j < list.size() && Same(entries_[i], list[j])) {
                ++i;
                ++j;
                continue;
            }
            first_change_ = std::min(first_change_, j);
            changed = true;
            std::size_t came = 0, went = 0;
            for (std::size_t k = 1; k <= kLookAhead && !came && !went; ++k) {
                if (i < count_ && j + k < list.size() && Same(entries_[i], list[j + k]))
                    came = k;
                else if (j < list.size() && i + k < count_ && Same(entries_[i + k], list[j]))
                    went = k;
            }
            if (came) {
                for (; came > 0; --came, ++j) AddRegion(PaintExtent(list[j]));
            } else if (went) {
                for (; went > 0; --went, ++i) AddRegion(entries_[i].extent);
            } else {
                // Changed in its place, or left over at the end of one list.
                if (i < count_) AddRegion(entries_[i++].extent);
                if (j < list.size()) AddRegion(PaintExtent(list[j++]));
            }
        }
    }
    if (entries_.size() < list.size()) entries_.resize(list.size());
    if (changed)
        for (std::size_t i = 0; i < list.size(); ++i)
            if (i >= common || !valid_ || !Same(entries_[i], list[i])) Remember(entries_[i], list[i]);
    count_ = list.size();
    valid_ = true;
    float area = 0;
    for (const Rect& r : regions_) area += Area(r);
    if (area > kWholeScreenShare * Camera::kScreenWidth * Camera::kScreenHeight) whole_screen_ = true;
    if (whole_screen_) regions_.clear();
    return changed;
}

}  // namespace platform
