#include "presentation/FloatingNumbers.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "frame/UI.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/view.h"
#include "presentation/CombatUI.h"
#include "presentation/CreatureUI.h"

void FloatingNumbers::Build() {
    for (std::size_t i = 0; i < kPoolSize; ++i) {
        Slot& slot = slots[i];
        platform::Node& node = this->node().AddChild("FloatingNumber");
        slot.node = &node;
        slot.plate = &node.AddChild("Plate").AddComponent<platform::Image>();
        slot.plate->color = kPlateColour;
        slot.plate->size = {PlateWidth(1), kPlateHeight};
        slot.value = &node.AddChild("Value").AddComponent<platform::Text>();
        slot.value->font_size = kFontSize;
        slot.value->bold = true;
        // Wide enough for the longest number on one line.
        slot.value->size = {PlateWidth(13), kPlateHeight};
        // Room for the longest number, so that setting one never grows the string.
        slot.value->text.reserve(16);
        node.SetActive(false);
    }
}

float FloatingNumbers::PlateWidth(std::size_t characters) {
    // A bold digit is a little over half a letter size wide; the plate leaves room on both sides.
    return static_cast<float>(characters) * 0.62f * kFontSize + 16.0f;
}

platform::Rect FloatingNumbers::Sweep(platform::Vec3 start, float plateWidth) {
    const float popped = kPopScale * kPlateHeight / 2;
    const float top = std::max(popped, kRise + kPlateHeight / 2);
    const float halfWidth = kPopScale * plateWidth / 2;
    return {start.x - halfWidth, start.y - popped, 2 * halfWidth, popped + top};
}

namespace {

bool Meet(const platform::Rect& a, const platform::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool OnScreen(const platform::Rect& r) {
    return r.x >= 0 && r.y >= 0 && r.x + r.w <= platform::Camera::kScreenWidth &&
           r.y + r.h <= platform::Camera::kScreenHeight - FloatingNumbers::kScreenMargin;
}

}  // namespace

bool FloatingNumbers::MeetsAGaugesHitPoints(const platform::Rect& sweep) {
    const CombatUI* combat = UI::i ? UI::i->combat : nullptr;
    if (!combat || !combat->creatureUIs) return false;
    for (auto& child : combat->creatureUIs->children()) {
        const CreatureUI* gauge = child->GetComponent<CreatureUI>();
        if (!gauge || !child->active_self() || !gauge->hpBarFrame || !gauge->hpBarFrame->active_self())
            continue;
        if (const auto* frame = gauge->hpBarFrame->GetComponent<platform::Image>();
            frame && Meet(sweep, frame->ScreenRect()))
            return true;
    }
    return false;
}

bool FloatingNumbers::MeetsWhatIsKeptClear(const platform::Rect& sweep) const {
    for (const platform::Node* node : keptClear)
        if (node->active_in_hierarchy() && platform::AnyShownPartMeets(*node, sweep)) return true;
    return false;
}

platform::Vec3 FloatingNumbers::FreePlace(platform::Vec3 point, float plateWidth, const Slot* self) const {
    constexpr int kColumns[] = {0, -1, 1, -2, 2};
    constexpr int kRows = 4;
    const platform::Vec3 first = point + platform::Vec3{0, kStartY, 0};
    const platform::Vec3 below = point - platform::Vec3{0, kBelowY, 0};
    std::optional<platform::Vec3> onScreen;
    // Above the combatant, going up (+1); then below it, going down (-1).
    for (const auto& [from, up] : {std::pair{first, 1.0f}, std::pair{below, -1.0f}}) {
        for (int column : kColumns) {
            for (int row = 0; row < kRows; ++row) {
                const platform::Vec3 at =
                    from + platform::Vec3{static_cast<float>(column) * (kPopScale * plateWidth + 4.0f),
                                          up * static_cast<float>(row) * kStackStep, 0};
                const platform::Rect sweep = Sweep(at, plateWidth);
                if (!OnScreen(sweep) || MeetsWhatIsKeptClear(sweep)) continue;
                if (!onScreen) onScreen = at;
                bool free = !MeetsAGaugesHitPoints(sweep);
                for (const Slot& s : slots) {
                    if (&s == self || !s.shown) continue;
                    if (Meet(sweep, Sweep(s.start, s.plate->size.x))) {
                        free = false;
                        break;
                    }
                }
                if (free) return at;
            }
        }
    }
    // Every place is taken: the first one on the screen (the newest number is drawn over the older).
    return onScreen.value_or(first);
}

void FloatingNumbers::Listen(CombatManager& manager) {
    listening = manager.events().Listen([this](const combat::CombatEvent& e) { OnEvent(e); });
}

platform::Color FloatingNumbers::ColourOf(Kind kind) {
    switch (kind) {
        case Kind::Damage:
            return kDamageColour;
        case Kind::Poison:
            return kPoisonColour;
        case Kind::Absorbed:
            return kAbsorbedColour;
        case Kind::Heal:
            return kHealColour;
    }
    return kDamageColour;
}

void FloatingNumbers::OnEvent(const combat::CombatEvent& e) {
    using EventKind = combat::CombatEvent::Kind;
    if (!e.creature) return;
    if (e.kind == EventKind::Damage) {
        // Actions play while combat time stands still and poison counts down only while it flows: damage
        // with no action playing is a poison tick.
        const bool tick = CombatManager::i && !CombatManager::i->currentLogic;
        // One event can show two numbers. With amount 5 and absorbed 3, "-5" starts 24 above the
        // gauge's point and "(3)" stacks at 54. A fully absorbed hit shows only the bracketed one.
        if (e.amount > 0) Show(*e.creature, tick ? Kind::Poison : Kind::Damage, e.amount);
        if (e.absorbed > 0) Show(*e.creature, Kind::Absorbed, e.absorbed);
    } else if (e.kind == EventKind::Heal) {
        if (e.amount > 0) Show(*e.creature, Kind::Heal, e.amount);
    }
}

void FloatingNumbers::Show(const Creature& creature, Kind kind, std::int32_t amount) {
    CreatureUI* gauge = CreatureUI::Of(creature);
    if (!gauge || slots[0].node == nullptr) return;
    // A free slot, or else the oldest number gives its place.
    Slot* slot = &slots[0];
    for (Slot& s : slots) {
        if (!s.shown) {
            slot = &s;
            break;
        }
        if (s.age > slot->age) slot = &s;
    }

    char digits[16];
    char* at = digits;
    if (kind == Kind::Damage || kind == Kind::Poison) *at++ = '-';
    if (kind == Kind::Heal) *at++ = '+';
    if (kind == Kind::Absorbed) *at++ = '(';
    at = std::to_chars(at, digits + 14, amount).ptr;
    if (kind == Kind::Absorbed) *at++ = ')';
    slot->value->text.assign(digits, at);
    slot->value->color = ColourOf(kind);
    slot->plate->size.x = PlateWidth(static_cast<std::size_t>(at - digits));

    slot->shown = false;  // not in its own way while its place is chosen
    slot->start = FreePlace(gauge->node().world_position(), slot->plate->size.x, slot);
    slot->creature = &creature;
    slot->kind = kind;
    slot->amount = amount;
    slot->age = 0.0f;
    slot->shown = true;
    slot->node->SetActive(true);
    Place(*slot);
    ++shownCount;
}

void FloatingNumbers::Place(Slot& slot) {
    const float t = std::clamp(slot.age / kLifetime, 0.0f, 1.0f);
    // Quick at first, slowing towards the top; a short pop as it appears; at full strength and size all its
    // life, it goes at its end instead of fading or shrinking (such a number is one the player cannot read).
    // With calm motion the number keeps its place and size.
    const bool calm = platform::Engine::Get().device().reduce_motion();
    const float rise = calm ? 0.0f : kRise * (1.0f - (1.0f - t) * (1.0f - t));
    slot.node->set_world_position(slot.start + platform::Vec3{0, rise, 0});
    float scale = 1.0f;
    if (slot.age < 0.1f && !calm) scale = kPopScale - (kPopScale - 1.0f) * slot.age / 0.1f;
    slot.node->set_local_scale({scale, scale, 1});
}

void FloatingNumbers::OnFrame() {
    const float dt = platform::Engine::Get().clock().frame_time();
    for (Slot& slot : slots) {
        if (!slot.shown) continue;
        slot.age += dt;
        if (slot.age >= kLifetime) {
            slot.shown = false;
            // Lets go of the creature, as a free slot has no further use for it.
            slot.creature.reset();
            slot.node->SetActive(false);
            continue;
        }
        Place(slot);
    }
}
