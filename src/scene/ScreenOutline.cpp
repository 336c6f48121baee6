/*
 * Turns the live scene into a flat reading of one screen: a name, a description and an ordered
 * list of buttons, kept also as JSON. Update drives it all: it finds the screen, has Describe
 * write the name and description, gathers and sorts what can be pressed, labels each entry, and
 * rebuilds the JSON when something differs. New values go first into the `next_` members and are
 * swapped into the published ones only after a comparison, which is how changes are noticed.
 * Swapping also hands the old strings' storage to the following reading.
 */
#include "scene/ScreenOutline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "combat/Creature.h"
#include "platform/json_text.h"
#include "platform/language.h"
#include "platform/view.h"
#include "platform/widgets.h"
#include "presentation/Announcements.h"
#include "presentation/CombatAnnouncer.h"
#include "presentation/ReaderTexts.h"
#include "scene/Screens.h"

namespace scene {

namespace {

// A text as one line: its line breaks as spaces, without spaces at either end.
void AppendOneLine(std::string& out, std::string_view text) {
    std::size_t from = text.find_first_not_of(" \n\t");
    // Blank text leaves `out` untouched, which Label and Describe rely on when they test for empty
    // to choose a fallback.
    if (from == std::string_view::npos) return;
    std::size_t to = text.find_last_not_of(" \n\t");
    // Runs of spaces and breaks read as one space.
    for (char c : text.substr(from, to - from + 1)) {
        if (c == '\n' || c == '\t') c = ' ';
        // Looks at the end of `out`, so a run collapses as it is copied: "Deal\n  5" becomes "Deal
        // 5".
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
}

// The separator goes in only between two parts that both have content, so blank labels leave no
// stray ", " behind.
void AppendPart(std::string& out, std::string_view text, std::string_view separator) {
    if (text.find_first_not_of(" \n\t") == std::string_view::npos) return;
    if (!out.empty()) out += separator;
    AppendOneLine(out, text);
}

// The texts of a node and its shown descendants, in hierarchy order; those of buttons only when `in_buttons`.
void AppendTexts(const platform::Node& node, std::string& out, std::string_view separator, bool in_buttons,
                 bool top = true) {
    if (!node.active_self()) return;
    // The starting node is exempt, so a walk begun on a button still reads that button's own text.
    if (!top && !in_buttons && node.GetComponent<platform::Button>()) return;
    if (auto* text = node.GetComponent<platform::Text>())
        AppendPart(out, platform::CurrentLanguage().Shown(text->text), separator);
    for (auto& child : node.children()) AppendTexts(*child, out, separator, in_buttons, false);
}

// Depth first, a node before its children, so the earliest bold text in the hierarchy wins.
// Buttons are skipped with all they hold, since a bold caption is no title. The text comes back
// untranslated; Describe passes it through Shown.
const platform::Text* FirstBoldText(const platform::Node& node) {
    if (!node.active_self() || node.GetComponent<platform::Button>()) return nullptr;
    if (auto* text = node.GetComponent<platform::Text>();
        text && text->bold && text->text.find_first_not_of(" \n\t") != std::string::npos)
        return text;
    for (auto& child : node.children())
        if (auto* found = FirstBoldText(*child)) return found;
    return nullptr;
}

// A picture that takes the touches over the whole reference screen: a screen's backdrop or a popup's dimming.
bool HoldsBackdrop(const platform::Node& node) {
    for (auto& child : node.children()) {
        if (!child->active_self()) continue;
        auto* image = child->GetComponent<platform::Image>();
        if (!image || !image->blocks_touches) continue;
        platform::Rect r = image->ScreenRect();
        // Half a pixel of slack absorbs rounding in the rectangle. A backdrop 1280 wide centred on
        // x 480 spans -160 to 1120 and so covers 0 to 960.
        if (r.x <= 0.5f && r.y <= 0.5f && r.x + r.w >= 959.5f && r.y + r.h >= 539.5f) return true;
    }
    return false;
}

// The last shown screen in hierarchy order under the interface root.
void FindScreen(platform::Node& node, bool under_canvas, platform::Node*& found) {
    if (!node.active_self()) return;
    bool interface = under_canvas || node.GetComponent<platform::Canvas>() != nullptr;
    // Each match overwrites the one before and the walk goes on into the children, so a popup
    // nested in a screen replaces it. Nodes outside a Canvas never qualify.
    if (interface && (node.GetComponent<platform::AccessibleScreen>() || HoldsBackdrop(node))) found = &node;
    for (auto& child : node.children()) FindScreen(*child, interface, found);
}

// Whether `node` hangs under `ancestor` (or is it).
bool Under(const platform::Node* node, const platform::Node* ancestor) {
    // With a null `ancestor` the loop runs out and gives false, so without a screen Update puts
    // the interface's buttons in the last part.
    for (; node; node = node->parent())
        if (node == ancestor) return true;
    return false;
}

// The screen's buttons that take no press now, in hierarchy order.
void CollectIdle(platform::Node& node, std::vector<platform::Focusable>& out) {
    if (!node.active_self()) return;
    if (auto* b = node.GetComponent<platform::Button>(); b && !b->interactable)
        out.push_back({&node, b->ScreenRect()});
    for (auto& child : node.children()) CollectIdle(*child, out);
}

bool ReadsBefore(const platform::Focusable& a, const platform::Focusable& b) {
    platform::Vec2 ca = a.rect.Centre(), cb = b.rect.Centre();
    // Rectangles have y up, so the larger y is higher and comes first. Centres at most one pixel
    // apart count as one row: y 100.4 and 100.0 are ordered by x instead.
    if (std::fabs(ca.y - cb.y) > 1) return ca.y > cb.y;
    return ca.x < cb.x;
}

// Down the columns, the left one first.
bool ReadsBeforeInColumns(const platform::Focusable& a, const platform::Focusable& b) {
    platform::Vec2 ca = a.rect.Centre(), cb = b.rect.Centre();
    if (std::fabs(ca.x - cb.x) > 1) return ca.x < cb.x;
    return ca.y > cb.y;
}

// Movement below a whole pixel then causes no reported change: x 100.1 and 100.4 both become 100.
platform::Rect Rounded(const platform::Rect& r) {
    return {std::round(r.x), std::round(r.y), std::round(r.w), std::round(r.h)};
}

// The node reference is left out because the id already identifies it. A field added to the JSON
// must be compared here too, or its changes go unnoticed.
bool Same(const ScreenOutline::Button& a, const ScreenOutline::Button& b) {
    return a.id == b.id && a.rect.x == b.rect.x && a.rect.y == b.rect.y && a.rect.w == b.rect.w &&
           a.rect.h == b.rect.h && a.enabled == b.enabled && a.slider == b.slider && a.label == b.label;
}

using platform::AppendJsonString;

void AppendNumber(std::string& out, double v) {
    char buf[32];
    // Whole numbers print without a decimal point, 480 as "480"; from a million up, %g would
    // switch to an exponent.
    std::snprintf(buf, sizeof buf, "%g", v);
    out += buf;
}

}  // namespace

// Room for what most screens need, made once: reading a screen then allocates nothing, the first time a
// popup shows in a combat included.
ScreenOutline::ScreenOutline() {
    constexpr std::size_t kButtons = 40, kLabel = 256, kText = 4096;
    focusables_.reserve(kButtons);
    scratch_.reserve(kButtons);
    for (auto* list : {&buttons_, &next_}) {
        // Resized, not just reserved, because the label strings must exist before they can be
        // given room. `button_count_` stays 0, so these blank entries are not published.
        list->resize(kButtons);
        for (Button& b : *list) b.label.reserve(kLabel);
    }
    for (std::string* text : {&name_, &next_name_}) text->reserve(kLabel);
    for (std::string* text : {&description_, &next_description_, &piece_}) text->reserve(kText);
    json_.reserve(4 * kText);
}

// Tries sources in order and stops at the first that yields text: the node named by `labelled_by`,
// the AccessibleName's own pattern, the combatant's name and hit points, the texts below the node,
// and last the node's name.
void ScreenOutline::Label(platform::Node& node, std::string& out) {
    out.clear();
    if (auto* name = node.GetComponent<platform::AccessibleName>()) {
        // A volume slider is named this way: its track holds no text, and the label beside it also
        // carries the current value.
        if (platform::Node* other = name->labelled_by.get())
            if (auto* text = other->GetComponent<platform::Text>())
                AppendOneLine(out, platform::CurrentLanguage().Shown(text->text));
        if (out.empty() && !name->text.empty()) {
            std::array<char, Announcements::kLineBytes> line;
            AppendOneLine(out, FillPattern(line.data(), line.size(),
                                           platform::CurrentLanguage().View(name->text), {name->arg}));
        }
        if (!out.empty()) return;
    }
    if (auto* creature = node.GetComponent<Creature>()) {
        std::array<char, 16> hp, hpMax;
        std::array<char, Announcements::kLineBytes> line;
        std::string_view who =
            announcer_ ? announcer_->NameOf(creature)
                       : platform::CurrentLanguage().View(creature->IsFighter() ? reader_texts::kFighter
                                                                                : reader_texts::kMonster);
        // Hit points below zero read as 0, so a combatant at -3 of 20 is given as 0 of 20.
        out += FillPattern(
            line.data(), line.size(), platform::CurrentLanguage().View(texts::kCombatantLabel),
            {who, NumberText(hp, std::max(creature->GetHp(), 0)), NumberText(hpMax, creature->GetHpMax())});
        return;
    }
    AppendTexts(node, out, " ", true);
    // Nothing to call it by: its name in the scene at least, which a test of every screen looks for.
    if (out.empty()) out += node.name();
}

// Writes only `next_name_`, `next_description_` and `piece_`; Update decides whether they replace
// the published texts. The name must be settled first, because the description starts with it and
// the title is cut by it.
void ScreenOutline::Describe(platform::Node& screen) {
    next_name_.clear();
    if (auto* marked = screen.GetComponent<platform::AccessibleScreen>())
        AppendOneLine(next_name_, platform::CurrentLanguage().View(marked->name));
    if (next_name_.empty())
        if (const platform::Text* title = FirstBoldText(screen))
            AppendOneLine(next_name_, platform::CurrentLanguage().Shown(title->text));
    if (next_name_.empty()) next_name_ += screen.name();
    next_description_.clear();
    next_description_ += next_name_;
    piece_.clear();
    auto* marked = screen.GetComponent<platform::AccessibleScreen>();
    // A summary replaces the walk over the texts entirely. If it writes nothing, as the combat's
    // does without a Fighter, the description is just the name.
    if (marked && marked->summary)
        marked->summary(piece_);
    else
        AppendTexts(screen, piece_, ", ", false);
    // The screen's title is its name already.
    if (piece_.compare(0, next_name_.size(), next_name_) == 0) {
        // With the name "Defeat" and the texts "Defeat, Try again", the cut removes the name and
        // the ", " after it, giving "Defeat. Try again" in the end.
        std::size_t skip = next_name_.size();
        while (skip < piece_.size() && (piece_[skip] == ',' || piece_[skip] == ' ')) ++skip;
        piece_.erase(0, skip);
    }
    if (!piece_.empty()) {
        next_description_ += ". ";
        next_description_ += piece_;
    }
}

bool ScreenOutline::Update(platform::Scene& scene, const platform::Camera& camera) {
    platform::Node* screen = nullptr;
    FindScreen(scene.root(), false, screen);
    bool changed = false;
    platform::ObjectId screen_id = screen ? screen->id() : platform::ObjectId{};
    // Compared by id as well as by text, so moving between two screens that read alike still
    // counts as a change.
    if (screen_id != screen_id_) changed = true;
    screen_id_ = screen_id;
    if (screen) {
        Describe(*screen);
    } else {
        // Leaving the last screen thus empties the published texts through the same comparison
        // below.
        next_name_.clear();
        next_description_.clear();
    }
    if (next_name_ != name_ || next_description_ != description_) {
        changed = true;
        name_.swap(next_name_);
        description_.swap(next_description_);
    }

    platform::CollectFocusables(scene, camera, focusables_, scratch_);
    // The call above was lent this list as working room, so it is emptied before it collects the
    // idle buttons.
    scratch_.clear();
    if (screen) CollectIdle(*screen, scratch_);
    // The combatants to pick, then the screen's own buttons, then the rest; each in reading order (the
    // screen's own down its columns when it has them).
    auto* marked = screen ? screen->GetComponent<platform::AccessibleScreen>() : nullptr;
    const bool columns = marked && marked->columns;
    auto part = [screen](const platform::Focusable& f) {
        // Combatants stand in the world, not in the interface, which puts them in part 0.
        if (!platform::IsInterfaceNode(*f.node)) return 0;
        return Under(f.node, screen) ? 1 : 2;
    };
    // Merged before sorting, so a button that is disabled keeps its place in the order instead of
    // moving to the end.
    focusables_.insert(focusables_.end(), scratch_.begin(), scratch_.end());
    // (std::sort, which needs no room of its own: two at the same place go by their ids.)
    std::sort(focusables_.begin(), focusables_.end(),
              [&](const platform::Focusable& a, const platform::Focusable& b) {
                  int pa = part(a), pb = part(b);
                  if (pa != pb) return pa < pb;
                  const auto before = pa == 1 && columns ? ReadsBeforeInColumns : ReadsBefore;
                  if (before(a, b)) return true;
                  if (before(b, a)) return false;
                  return a.node->id().index < b.node->id().index;
              });
    // Grows only. Entries past the current count may hold old data, so readers must go by the
    // count and not by the list's size.
    if (next_.size() < focusables_.size()) next_.resize(focusables_.size());
    for (std::size_t i = 0; i < focusables_.size(); ++i) {
        platform::Node& node = *focusables_[i].node;
        Button& b = next_[i];
        b.node = &node;
        b.id = node.id();
        b.rect = Rounded(focusables_[i].rect);
        auto* button = node.GetComponent<platform::Button>();
        // A combatant without a Button component counts as enabled; it is listed because it can be
        // picked.
        b.enabled = !button || button->interactable;
        b.slider = button && button->on_step;
        Label(node, b.label);
    }
    const std::size_t count = focusables_.size();
    // The count is checked first, which also keeps the loop within `buttons_`: that list is never
    // shorter than `button_count_`.
    bool same = count == button_count_;
    for (std::size_t i = 0; same && i < count; ++i) same = Same(next_[i], buttons_[i]);
    if (!same) {
        changed = true;
        // The lists trade places, so that both keep their texts' room.
        if (buttons_.size() < count) buttons_.resize(count);
        for (std::size_t i = 0; i < count; ++i) std::swap(buttons_[i], next_[i]);
        button_count_ = count;
    }
    // Must follow the swaps, since the JSON is made from the published members. Until a first
    // change is seen, `json()` is an empty string.
    if (changed) MakeJson();
    return changed;
}

// Answers from the last reading, not the live scene, so `enabled` is as old as the last Update.
// The pointer leads into `buttons_`, whose entries the next Update may swap or move; use it before
// then.
const ScreenOutline::Button* ScreenOutline::Pressable(platform::ObjectId id) const {
    for (const Button& b : buttons())
        if (b.id == id && b.enabled && b.node) return &b;
    return nullptr;
}

void ScreenOutline::MakeJson() {
    json_.clear();
    json_ += "{\"screen\":";
    AppendJsonString(json_, name_);
    json_ += ",\"description\":";
    AppendJsonString(json_, description_);
    json_ += ",\"buttons\":[";
    for (std::size_t i = 0; i < button_count_; ++i) {
        const Button& b = buttons_[i];
        if (i) json_ += ',';
        char id[32];
        // Quoted as text because a number would merge different ids: 7.1 and 7.10 are equal as
        // numbers, but index 7 with generation 1 is not index 7 with generation 10.
        std::snprintf(id, sizeof id, "\"%u.%u\"", b.id.index, b.id.generation);
        json_ += "{\"id\":";
        json_ += id;
        json_ += ",\"label\":";
        AppendJsonString(json_, b.label);
        json_ += ",\"rect\":[";
        AppendNumber(json_, b.rect.x);
        json_ += ',';
        AppendNumber(json_, b.rect.y);
        json_ += ',';
        AppendNumber(json_, b.rect.w);
        json_ += ',';
        AppendNumber(json_, b.rect.h);
        json_ += "],\"enabled\":";
        json_ += b.enabled ? "true" : "false";
        json_ += ",\"slider\":";
        json_ += b.slider ? "true" : "false";
        json_ += '}';
    }
    json_ += "]}";
}

}  // namespace scene
