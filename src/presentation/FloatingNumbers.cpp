#include "presentation/FloatingNumbers.h"

#include <algorithm>
#include <charconv>

#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "platform/engine.h"
#include "presentation/CreatureUI.h"

void FloatingNumbers::Build() {
    for (std::size_t i = 0; i < kPoolSize; ++i) {
        Slot& slot = slots[i];
        platform::Node& node = this->node().AddChild("FloatingNumber");
        slot.node = &node;
        slot.shadow = &node.AddComponent<platform::Text>();
        platform::Node& front = node.AddChild("Value");
        front.set_local_position({-2, 2, 0});
        slot.value = &front.AddComponent<platform::Text>();
        for (platform::Text* text : {slot.shadow, slot.value}) {
            text->font_size = kFontSize;
            text->bold = true;
            text->size = {120, 36};
            // Room for the longest number, so that setting one never grows the string.
            text->text.reserve(16);
        }
        slot.shadow->color = kShadowColour;
        node.SetActive(false);
    }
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
    // Numbers on this combatant that appeared just before stack this one over them.
    int stacked = 0;
    for (const Slot& s : slots)
        if (&s != slot && s.shown && s.creature.get() == &creature && s.age < kStackWindow) ++stacked;

    slot->creature = &creature;
    slot->kind = kind;
    slot->amount = amount;
    slot->age = 0.0f;
    slot->shown = true;
    slot->start = gauge->node().world_position() + platform::Vec3{0, kStartY + kStackStep * stacked, 0};

    char digits[16];
    char* at = digits;
    if (kind == Kind::Damage || kind == Kind::Poison) *at++ = '-';
    if (kind == Kind::Heal) *at++ = '+';
    if (kind == Kind::Absorbed) *at++ = '(';
    at = std::to_chars(at, digits + 14, amount).ptr;
    if (kind == Kind::Absorbed) *at++ = ')';
    slot->shadow->text.assign(digits, at);
    slot->value->text.assign(digits, at);
    slot->value->color = ColourOf(kind);
    slot->shadow->color = kShadowColour;
    slot->node->SetActive(true);
    Place(*slot);
    ++shownCount;
}

void FloatingNumbers::Place(Slot& slot) {
    const float t = std::clamp(slot.age / kLifetime, 0.0f, 1.0f);
    // Quick at first, slowing towards the top; a short pop as it appears; a fade over the last 40 %. With
    // calm motion the number keeps its place and size, and fades all the same.
    const bool calm = platform::Engine::Get().device().reduce_motion();
    const float rise = calm ? 0.0f : kRise * (1.0f - (1.0f - t) * (1.0f - t));
    slot.node->set_world_position(slot.start + platform::Vec3{0, rise, 0});
    const float pop = slot.age < 0.1f && !calm ? 1.3f - 3.0f * slot.age : 1.0f;
    slot.node->set_local_scale({pop, pop, 1});
    const float alpha = t < 0.6f ? 1.0f : std::max(0.0f, 1.0f - (t - 0.6f) / 0.4f);
    slot.value->color.a = alpha;
    slot.shadow->color.a = kShadowColour.a * alpha;
}

void FloatingNumbers::OnFrame() {
    const float dt = platform::Engine::Get().clock().frame_time();
    for (Slot& slot : slots) {
        if (!slot.shown) continue;
        slot.age += dt;
        if (slot.age >= kLifetime) {
            slot.shown = false;
            slot.creature.reset();
            slot.node->SetActive(false);
            continue;
        }
        Place(slot);
    }
}
