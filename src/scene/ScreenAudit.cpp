#include "scene/ScreenAudit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "presentation/CreatureUI.h"

namespace scene::audit {

namespace {

using platform::DrawItem;
using platform::Node;
using platform::Rect;

float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float Luminance(float r, float g, float b) {
    return 0.2126f * Linear(r) + 0.7152f * Linear(g) + 0.0722f * Linear(b);
}
float Ratio(float a, float b) {
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

bool Within(const Node* node, const Node* ancestor) {
    for (const Node* n = node; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}

// The combatant whose gauge draws `node`, or nullptr (not a gauge's, or a gauge whose combatant is gone).
const Creature* GaugeOwner(const Node* node) {
    for (const Node* n = node; n; n = n->parent())
        if (const auto* ui = n->GetComponent<CreatureUI>()) return ui->creature.get();
    return nullptr;
}

// Two combatants on the field, one of them walking past the other: their gauges go with them and pass over
// one another for a moment, as their pictures do. A gauge left behind by a combatant that is gone has no
// owner and stays a fault.
bool WalkingBy(const Node* covered, const Node* over) {
    const Creature* a = GaugeOwner(covered);
    const Creature* b = GaugeOwner(over);
    if (!a || !b || a == b) return false;
    return a->GetState() == Creature::State::Moving || b->GetState() == Creature::State::Moving;
}

bool Intersect(const Rect& a, const Rect& b, float margin = 0) {
    return a.x + margin < b.x + b.w && b.x + margin < a.x + a.w && a.y + margin < b.y + b.h &&
           b.y + margin < a.y + a.h;
}

bool Empty(const Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

std::string Where(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f, %.0f x %.0f)", r.x, r.y, r.w, r.h);
    return buf;
}

std::string Name(const DrawItem& item) {
    if (item.kind == DrawItem::Label) return "\"" + *item.label + "\"";
    std::string what = item.picture && !item.picture->empty() ? *item.picture : "a plain rectangle";
    return item.node ? what + " of " + item.node->name() : what;
}

// A screen or popup drawn over what came before it: a cover that takes every touch over the whole reference
// screen (a popup's dimming, a screen's backdrop), or a node the game names a popup or its menu. Its area is
// the whole screen when it has a cover, else the box of what it draws.
struct Popup {
    const Node* root = nullptr;
    std::size_t first = 0;
    Rect area;
};

bool CoversScreen(const DrawItem& item) {
    if (item.kind != DrawItem::Picture || item.world || !item.node) return false;
    auto* image = item.node->GetComponent<platform::Image>();
    return image && image->blocks_touches && item.rect.x <= 0 && item.rect.y <= 0 &&
           item.rect.x + item.rect.w >= 960 && item.rect.y + item.rect.h >= 540;
}

bool NamedPopup(const Node& node) {
    const std::string& n = node.name();
    return n == "GameMenu" || n.ends_with("Popup") || n.ends_with("Banner") || n == "TutorialPanel";
}

std::vector<Popup> FindPopups(const std::vector<DrawItem>& items) {
    std::vector<Popup> popups;
    auto add = [&](const Node* root, std::size_t first, bool whole) {
        for (auto& p : popups)
            if (p.root == root) return;
        Popup p{root, first, whole ? Rect{0, 0, 960, 540} : Rect{}};
        if (!whole) {
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (std::size_t i = first; i < items.size(); ++i) {
                if (!Within(items[i].node, root) || items[i].kind != DrawItem::Picture) continue;
                x0 = std::min(x0, items[i].rect.x);
                y0 = std::min(y0, items[i].rect.y);
                x1 = std::max(x1, items[i].rect.x + items[i].rect.w);
                y1 = std::max(y1, items[i].rect.y + items[i].rect.h);
            }
            if (x1 <= x0) return;
            p.area = {x0, y0, x1 - x0, y1 - y0};
        }
        popups.push_back(p);
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (item.world || !item.node) continue;
        if (CoversScreen(item) && item.node->parent()) {
            // A screen's own backdrop under the whole interface is no popup: only a cover over something.
            if (i > 0 && item.color.a > 0) add(item.node->parent(), i, true);
            continue;
        }
        for (const Node* n = item.node; n; n = n->parent())
            if (NamedPopup(*n)) {
                add(n, i, false);
                break;
            }
    }
    return popups;
}

// The panel or button a label belongs to: the nearest node from the label up that draws a panel (a picture
// in nine parts) or is a button.
const DrawItem* ContainerOf(const DrawItem& label, const std::vector<DrawItem>& items,
                            const std::multimap<const Node*, std::size_t>& by_node) {
    for (const Node* n = label.node; n; n = n->parent()) {
        bool button = n->GetComponent<platform::Button>() != nullptr;
        auto [from, to] = by_node.equal_range(n);
        for (auto it = from; it != to; ++it) {
            const DrawItem& c = items[it->second];
            if (c.kind == DrawItem::Picture && !c.world && (c.slice > 0 || button)) return &c;
        }
        if (NamedPopup(*n)) break;
    }
    return nullptr;
}

// A label of a combatant's gauge or of the grid (the hit-point numbers, a reserved square's mark): held to
// the smaller size of a gauge's labels.
bool GaugeLabel(const DrawItem& label) {
    for (const Node* n = label.node; n; n = n->parent())
        if (n->GetComponent<CreatureUI>() || n->name() == "SquareTexts") return true;
    return false;
}

void CheckGauges(const std::vector<DrawItem>& items, std::vector<Finding>& out) {
    if (!CombatManager::i) return;
    // The tutorial's staged steps bring the gauges in one part at a time, each with its explanation.
    for (const DrawItem& item : items)
        for (const Node* n = item.node; n; n = n->parent())
            if (n->name() == "TutorialPanel") return;
    for (const auto& party : CombatManager::i->partyCreature) {
        if (!party) continue;
        for (const auto& ref : *party) {
            const Creature* c = ref.get();
            if (!c || c->GetHp() <= 0 || !c->node().active_in_hierarchy()) continue;
            // On the field as the player sees it: its picture is drawn this frame.
            const DrawItem* picture = nullptr;
            for (const DrawItem& item : items)
                if (item.world && item.kind == DrawItem::Picture && Within(item.node, &c->node()) &&
                    (!picture || item.rect.w * item.rect.h > picture->rect.w * picture->rect.h))
                    picture = &item;
            if (!picture) continue;
            std::string who = c->node().name() + " at " + Where(picture->rect);
            const CreatureUI* ui = CreatureUI::Of(*c);
            if (!ui || !ui->node().active_in_hierarchy()) {
                out.push_back({"gauge", who + " shows no gauge"});
                continue;
            }
            const DrawItem* bar = nullptr;
            for (const DrawItem& item : items)
                if (ui->hpBar && item.node == &ui->hpBar->node() && item.kind == DrawItem::Picture)
                    bar = &item;
            if (!bar) {
                out.push_back({"gauge", who + " shows no hit-point bar"});
                continue;
            }
            // The bar below the picture: its frame (or the bar) tops out at the picture's foot.
            Rect barBox = bar->rect;
            if (ui->hpBarFrame)
                for (const DrawItem& item : items)
                    if (item.node == ui->hpBarFrame && item.kind == DrawItem::Picture) barBox = item.rect;
            if (barBox.y + barBox.h > picture->rect.y + 2.0f)
                out.push_back(
                    {"gauge", who + ": its hit-point bar " + Where(barBox) + " lies over its picture"});
        }
    }
}

}  // namespace

float ContrastOver(const platform::Color& ink, const std::optional<platform::Color>& rim, float br, float bg,
                   float bb) {
    float a = std::clamp(ink.a, 0.0f, 1.0f);
    if (rim) {
        // The rim drawn at the text's alpha over the pixel, the letters over the rim.
        float ra = a * std::clamp(rim->a, 0.0f, 1.0f);
        br = rim->r * ra + br * (1 - ra);
        bg = rim->g * ra + bg * (1 - ra);
        bb = rim->b * ra + bb * (1 - ra);
    }
    float letters = Luminance(ink.r * a + br * (1 - a), ink.g * a + bg * (1 - a), ink.b * a + bb * (1 - a));
    return Ratio(letters, Luminance(br, bg, bb));
}

TextReading ReadText(const TextPixels& px, const platform::Color& ink,
                     const std::optional<platform::Color>& rim) {
    TextReading r;
    if (px.width <= 0 || px.height <= 0 || !px.before || !px.after) return r;
    auto apart = [](const std::uint8_t* a, const std::uint8_t* b) {
        return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
    };
    int x0 = px.width, y0 = px.height, x1 = 0, y1 = 0, letters = 0, changed_later = 0;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) {
            std::size_t k = (static_cast<std::size_t>(y) * px.width + x) * 4;
            if (apart(px.before + k, px.after + k) <= 8) continue;
            ++letters;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x + 1);
            y1 = std::max(y1, y + 1);
            if (px.end && apart(px.after + k, px.end + k) > 24) ++changed_later;
        }
    if (!letters) return r;
    r.x0 = x0;
    r.y0 = y0;
    r.x1 = x1;
    r.y1 = y1;
    r.covered = changed_later > std::max(2, letters / 20);
    std::vector<float> ratios;
    ratios.reserve(static_cast<std::size_t>((x1 - x0) * (y1 - y0)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* b = px.before + (static_cast<std::size_t>(y) * px.width + x) * 4;
            ratios.push_back(ContrastOver(ink, rim, b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f));
        }
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 10),
                     ratios.end());
    r.contrast = ratios[ratios.size() / 10];
    return r;
}

std::vector<Finding> Check(const std::vector<DrawItem>& items, const std::vector<SeenText>& texts,
                           const Display& display) {
    std::vector<Finding> out;
    std::multimap<const Node*, std::size_t> by_node;
    for (std::size_t i = 0; i < items.size(); ++i) by_node.emplace(items[i].node, i);
    std::vector<Popup> popups = FindPopups(items);
    auto in_popup_after = [&](std::size_t later, std::size_t text) {
        for (const Popup& p : popups)
            if (p.first > text && later >= p.first && Within(items[later].node, p.root)) return true;
        return false;
    };

    CheckGauges(items, out);

    // The texts that show: drawn, not fading, not hidden under a popup drawn after them.
    std::vector<const SeenText*> shown;
    for (const SeenText& t : texts) {
        if (t.item >= items.size() || Empty(t.ink)) continue;
        const DrawItem& item = items[t.item];
        if (item.kind != DrawItem::Label || item.color.a < kReadableAlpha) continue;
        if (t.covered) {
            // Hidden on purpose: under a popup drawn after it, or under a part of its own button or panel (a
            // locked level's lock over its number), or wholly under an icon that takes the touches there.
            const DrawItem* own = ContainerOf(item, items, by_node);
            bool under_popup = false;
            std::string over;
            for (std::size_t j = t.item + 1; j < items.size(); ++j) {
                if (!Intersect(items[j].rect, t.ink) || items[j].color.a <= 0.02f) continue;
                if (in_popup_after(j, t.item)) {
                    under_popup = true;
                    break;
                }
                if (own && Within(items[j].node, own->node)) continue;
                if (WalkingBy(item.node, items[j].node)) continue;
                // An icon that takes the touches there and hides all of the text stands in its place.
                const auto* icon = items[j].node ? items[j].node->GetComponent<platform::Image>() : nullptr;
                const Rect& c = items[j].rect;
                if (icon && icon->blocks_touches && c.x <= t.ink.x && c.y <= t.ink.y &&
                    c.x + c.w >= t.ink.x + t.ink.w && c.y + c.h >= t.ink.y + t.ink.h)
                    continue;
                if (over.empty()) over = Name(items[j]);
            }
            if (!under_popup && !over.empty())
                out.push_back({"covered", Name(item) + " at " + Where(t.ink) + " is hidden under " + over});
            continue;
        }
        shown.push_back(&t);
    }

    for (const SeenText* t : shown) {
        const DrawItem& item = items[t->item];
        if (t->contrast < kMinContrast) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.2f", t->contrast);
            out.push_back(
                {"contrast", Name(item) + " at " + Where(t->ink) + " has a contrast of " + buf + " : 1"});
        }
        if (const DrawItem* box = ContainerOf(item, items, by_node)) {
            const Rect& b = box->rect;
            float m = kFrameClearance;
            if (t->ink.x < b.x + m || t->ink.y < b.y + m || t->ink.x + t->ink.w > b.x + b.w - m ||
                t->ink.y + t->ink.h > b.y + b.h - m)
                out.push_back({"inside", Name(item) + " at " + Where(t->ink) + " runs out of " + Name(*box) +
                                             " " + Where(b)});
        }
        if (display.phone) {
            float css = platform::LabelSize(item) * display.css_per_reference;
            bool gauge = GaugeLabel(item);
            float least = gauge ? kMinGaugeTextCss : kMinBodyTextCss;
            if (css < least - 0.05f) {
                char buf[64];
                std::snprintf(buf, sizeof buf, " is %.1f CSS px (at least %.0f)", css, least);
                out.push_back({"size", Name(item) + buf});
            }
        }
    }
    for (std::size_t a = 0; a < shown.size(); ++a)
        for (std::size_t b = a + 1; b < shown.size(); ++b)
            if (Intersect(shown[a]->ink, shown[b]->ink, 1.0f))
                out.push_back({"overlap", Name(items[shown[a]->item]) + " at " + Where(shown[a]->ink) +
                                              " lies on " + Name(items[shown[b]->item]) + " at " +
                                              Where(shown[b]->ink)});

    for (const Popup& p : popups) {
        for (std::size_t j = p.first + 1; j < items.size(); ++j) {
            const DrawItem& item = items[j];
            if (Within(item.node, p.root) || item.color.a <= 0.02f || !Intersect(item.rect, p.area)) continue;
            // A notice stands over every screen and popup on purpose (what covers a text is told as covered).
            bool notice = false;
            for (const Node* n = item.node; n && !notice; n = n->parent())
                notice = n->name().find("Notice") != std::string::npos;
            if (notice) continue;
            bool later_popup = false;
            for (const Popup& q : popups)
                if (q.first > p.first && j >= q.first && Within(item.node, q.root)) later_popup = true;
            if (later_popup) continue;
            out.push_back(
                {"popup", Name(item) + " at " + Where(item.rect) + " is drawn over " + p.root->name()});
        }
    }

    if (display.phone) {
        for (const DrawItem& item : items) {
            if (item.kind != DrawItem::Picture || item.world || !item.node) continue;
            auto* button = item.node->GetComponent<platform::Button>();
            if (!button || !button->interactable) continue;
            float w = item.rect.w * display.css_per_reference, h = item.rect.h * display.css_per_reference;
            if (w < kMinButtonCss - 0.05f || h < kMinButtonCss - 0.05f) {
                char buf[64];
                std::snprintf(buf, sizeof buf, " is %.1f x %.1f CSS px", w, h);
                out.push_back({"size", "the button " + item.node->name() + buf});
            }
        }
    }
    return out;
}

float ContrastOverColours(const platform::Color& ink, const std::uint8_t* rgb, std::size_t count) {
    if (!rgb || count == 0) return 0;
    std::vector<float> ratios;
    ratios.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* b = rgb + i * 3;
        ratios.push_back(ContrastOver(ink, std::nullopt, b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f));
    }
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 10),
                     ratios.end());
    return ratios[ratios.size() / 10];
}

std::vector<Finding> CheckPage(const std::vector<DrawItem>& items, const std::vector<SeenText>& texts,
                               const std::vector<PageText>& page, const Display& display) {
    std::vector<Finding> out;
    for (const PageText& p : page) {
        if (Empty(p.ink)) continue;
        const std::string name = "the page's \"" + p.text + "\" at " + Where(p.ink);
        if (p.contrast < kMinContrast) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.2f", p.contrast);
            out.push_back({"contrast", name + " has a contrast of " + buf + " : 1"});
        }
        const Rect& b = p.box;
        const float m = kFrameClearance;
        if (!Empty(b) && (p.ink.x < b.x + m || p.ink.y < b.y + m || p.ink.x + p.ink.w > b.x + b.w - m ||
                          p.ink.y + p.ink.h > b.y + b.h - m))
            out.push_back({"inside", name + " runs out of its plate " + Where(b)});
        if (display.phone && p.css_size < kMinBodyTextCss - 0.05f) {
            char buf[64];
            std::snprintf(buf, sizeof buf, " is %.1f CSS px (at least %.0f)", p.css_size, kMinBodyTextCss);
            out.push_back({"size", name + buf});
        }
        if (p.cover) continue;
        const Rect& plate = Empty(b) ? p.ink : b;
        for (const SeenText& t : texts) {
            if (t.item >= items.size() || Empty(t.ink)) continue;
            const DrawItem& item = items[t.item];
            // A text hidden already (under the screen drawn over it) is no longer there to be covered.
            if (item.kind != DrawItem::Label || item.color.a < kReadableAlpha || t.covered) continue;
            if (Intersect(plate, t.ink))
                out.push_back({"covered", Name(item) + " at " + Where(t.ink) + " is hidden under " + name});
        }
    }
    return out;
}

std::string Describe(const std::vector<Finding>& findings) {
    std::string s;
    for (const Finding& f : findings) s += f.check + ": " + f.what + "\n";
    return s;
}

}  // namespace scene::audit
