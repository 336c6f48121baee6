#include "platform/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine.h"
#include "platform/widgets.h"

namespace platform {

namespace {

void CollectIn(Node& node, bool under_canvas, const Camera& camera, std::vector<Focusable>& out) {
    if (!node.active_self()) return;
    bool interface = under_canvas || node.GetComponent<Canvas>() != nullptr;
    Rect r;
    if (interface) {
        if (auto* b = node.GetComponent<Button>(); b && b->interactable && TouchableRect(node, camera, r))
            out.push_back({&node, r});
    } else if (auto* area = node.GetComponent<TouchArea>();
               area && area->wants_focus && area->wants_focus() && TouchableRect(node, camera, r)) {
        out.push_back({&node, r});
    }
    for (auto& child : node.children()) CollectIn(*child, interface, camera, out);
}

// Reading order: the top row first (y grows upwards), then from the left.
bool ReadsBefore(const Focusable& a, const Focusable& b) {
    Vec2 ca = a.rect.Centre(), cb = b.rect.Centre();
    if (std::fabs(ca.y - cb.y) > 1) return ca.y > cb.y;
    return ca.x < cb.x;
}

float DistanceSquared(Vec2 a, Vec2 b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

}  // namespace

void CollectFocusables(Scene& scene, const Camera& camera, std::vector<Focusable>& out) {
    std::vector<Focusable> all;
    CollectFocusables(scene, camera, out, all);
}

void CollectFocusables(Scene& scene, const Camera& camera, std::vector<Focusable>& out,
                       std::vector<Focusable>& all) {
    out.clear();
    all.clear();
    CollectIn(scene.root(), false, camera, all);
    // Only what a touch at its centre would reach: a popup's panel or a lock keeps the focus off what lies
    // beneath it.
    for (const Focusable& f : all)
        if (TouchTarget(scene, camera, f.rect.Centre()) == f.node) out.push_back(f);
}

int Focus::Find(const std::vector<Focusable>& candidates) const {
    Node* node = node_.get();
    if (!node) return -1;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].node == node) return static_cast<int>(i);
    return -1;
}

bool Focus::Show(const std::vector<Focusable>& candidates) {
    if (candidates.empty()) return false;
    int index = Find(candidates);
    if (index < 0) {
        // A world object that wants the focus is what the screen asks for (a target to pick): a focus shown
        // anew goes to one of those first.
        bool world_only = std::any_of(candidates.begin(), candidates.end(),
                                      [](const Focusable& f) { return !IsInterfaceNode(*f.node); });
        auto eligible = [&](const Focusable& f) { return !world_only || !IsInterfaceNode(*f.node); };
        float best = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const Focusable& f = candidates[i];
            if (!eligible(f)) continue;
            if (last_centre_.x >= 0) {
                // Its element went (a popup closed, a monster died): the nearest to where it was.
                float d = DistanceSquared(f.rect.Centre(), last_centre_);
                if (d < best) {
                    best = d;
                    index = static_cast<int>(i);
                }
            } else if (index < 0 || ReadsBefore(f, candidates[static_cast<std::size_t>(index)])) {
                index = static_cast<int>(i);
            }
        }
    }
    const Focusable& chosen = candidates[static_cast<std::size_t>(index)];
    node_ = chosen.node;
    last_centre_ = chosen.rect.Centre();
    shown_ = true;
    return true;
}

namespace {

// The slider's step callback of a focused node, or nullptr.
const std::function<void(int)>* StepOf(Node* node) {
    auto* button = node ? node->GetComponent<Button>() : nullptr;
    return button && button->on_step ? &button->on_step : nullptr;
}

}  // namespace

void Focus::Move(Scene& scene, const Camera& camera, FocusDirection direction) {
    CollectFocusables(scene, camera, candidates_);
    bool was_shown = shown_ && Find(candidates_) >= 0;
    if (!Show(candidates_) || !was_shown) return;  // the first key only shows where the focus is
    // Left and right move a focused slider's value; up and down leave it.
    if (direction == FocusDirection::Left || direction == FocusDirection::Right) {
        if (const auto* step = StepOf(node_.get())) {
            (*step)(direction == FocusDirection::Right ? 1 : -1);
            return;
        }
    }

    Vec2 from = last_centre_;
    // The direction as a unit step on the screen (y up).
    float dx = direction == FocusDirection::Right ? 1.0f : direction == FocusDirection::Left ? -1.0f : 0.0f;
    float dy = direction == FocusDirection::Up ? 1.0f : direction == FocusDirection::Down ? -1.0f : 0.0f;
    int best = -1;
    float best_score = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        if (candidates_[i].node == node_.get()) continue;
        Vec2 c = candidates_[i].rect.Centre();
        float along = (c.x - from.x) * dx + (c.y - from.y) * dy;
        float across = std::fabs((c.x - from.x) * dy - (c.y - from.y) * dx);
        // Only what lies ahead; within 45 degrees either side first, and a step along the row or column beats
        // a nearer one off to the side.
        if (along <= 1) continue;
        float score = along + 2 * across + (across > along ? 100000.0f : 0.0f);
        if (score < best_score) {
            best_score = score;
            best = static_cast<int>(i);
        }
    }
    if (best < 0) return;  // nothing further that way: the focus stays
    node_ = candidates_[static_cast<std::size_t>(best)].node;
    last_centre_ = candidates_[static_cast<std::size_t>(best)].rect.Centre();
}

Node* Focus::Press(Scene& scene, const Camera& camera) {
    CollectFocusables(scene, camera, candidates_);
    bool was_shown = shown_ && Find(candidates_) >= 0;
    if (!Show(candidates_) || !was_shown) return nullptr;
    Node* node = node_.get();
    Rect r;
    if (!node || !TouchableRect(*node, camera, r)) return nullptr;
    // A slider is moved by the arrow keys: a touch at its centre would set it to the middle.
    if (StepOf(node)) return node;
    return TouchAt(scene, camera, r.Centre());
}

void Focus::AppendRing(const Camera& camera, std::vector<DrawItem>& out) const {
    static const std::string kPlain;  // a plain rectangle
    Node* node = node_.get();
    Rect r;
    if (!shown_ || !node || !node->active_in_hierarchy() || !TouchableRect(*node, camera, r)) return;
    if (auto* area = node->GetComponent<TouchArea>(); area && !IsInterfaceNode(*node))
        if (!area->wants_focus || !area->wants_focus()) return;
    // Four corners, each a dark bracket under a light one, a gap away from the element: neither the shape
    // nor the colour of the frames that mark the targets of a pick (four whole sides in yellow).
    const float w = kRingWidth, gap = kRingGap, arm = std::min(kRingArm, std::min(r.w, r.h) / 2 + gap);
    const float left = r.x - gap - w, right = r.x + r.w + gap, bottom = r.y - gap - w, top = r.y + r.h + gap;
    const Rect bars[] = {
        {left, bottom, arm + w, w},        {left, bottom, w, arm + w},      // lower left
        {right - arm, bottom, arm + w, w}, {right, bottom, w, arm + w},     // lower right
        {left, top, arm + w, w},           {left, top - arm, w, arm + w},   // upper left
        {right - arm, top, arm + w, w},    {right, top - arm, w, arm + w},  // upper right
    };
    for (const Color& colour : {kRingShadow, kRingColor}) {
        for (const Rect& bar : bars) {
            DrawItem item;
            item.kind = DrawItem::Picture;
            item.picture = &kPlain;
            item.rect = bar;
            if (&colour == &kRingShadow) item.rect = {bar.x - 1.5f, bar.y - 1.5f, bar.w + 3, bar.h + 3};
            item.color = colour;
            out.push_back(item);
        }
    }
}

bool Drag::Begin(Scene& scene, const Camera& camera, Vec2 point) {
    node_.reset();
    Node* node = TouchTarget(scene, camera, point);
    auto* button = node ? node->GetComponent<Button>() : nullptr;
    if (!button || !button->on_drag || !button->interactable ||
        InTouchGuard(*node, Engine::Get().clock().real_time()))
        return false;
    node_ = node;
    button->on_drag(point);
    return true;
}

void Drag::Move(Vec2 point) {
    Node* node = node_.get();
    auto* button = node && node->active_in_hierarchy() ? node->GetComponent<Button>() : nullptr;
    if (!button || !button->on_drag || !button->interactable) {
        node_.reset();
        return;
    }
    button->on_drag(point);
}

}  // namespace platform
