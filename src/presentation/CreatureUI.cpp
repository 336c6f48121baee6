#include "presentation/CreatureUI.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "combat/Creature.h"
#include "features/SpellRegistry.h"
#include "platform/engine.h"
#include "presentation/SpellIcon.h"

void CreatureUI::SetBar(platform::Image* bar, float value, float maximum) {
    if (!bar) return;
    // A bar of an empty maximum is drawn empty, never with a NaN or infinite scale.
    float scale = maximum != 0.0f ? value / maximum : 0.0f;
    bar->node().set_local_scale({scale, 1, 1});
}

void CreatureUI::OnFirstFrame() {
    if (deadMark) deadMark->SetActive(false);
    if (hittedMark) hittedMark->SetActive(false);
    SetAttackUiActive(false);
    if (featureIcon) featureIcon->node().SetActive(false);
}

namespace {

void ShowBar(platform::Image* bar, platform::Node* back, bool shown) {
    if (bar) bar->node().SetActive(shown);
    if (back) back->SetActive(shown);
}

}  // namespace

void CreatureUI::UpdateBar() {
    const Creature* c = creature.get();
    if (!c) return;
    SetBar(staminaBar, c->GetStamina(), Creature::staminaMax);
    SetBar(attackBar, c->GetAttackTime(), c->GetAttackTimeMax());
    SetBar(hittedBar, c->GetHittedTime(), c->GetHittedTimeMax());
    SetBar(deadBar, c->GetDeadTime(), c->GetDeadTimeMax());
    // The hit-point bar's back and numbers go with the bar (the tutorial hides it for a while).
    const bool hpShown = hpBar && hpBar->node().active_self();
    if (hpBarFrame) hpBarFrame->SetActive(hpShown);
    if (hpBarBack) hpBarBack->SetActive(hpShown);
    if (hpText) hpText->node().SetActive(hpShown);
    UpdateTargetMark();
}

void CreatureUI::ShowHitRecovery(bool shown) {
    ShowBar(hittedBar, hittedBarBack, shown);
}

void CreatureUI::ShowDeath(bool shown) {
    ShowBar(deadBar, deadBarBack, shown);
}

void CreatureUI::UpdateTargetMark() {
    if (!targetMark || !targetMarkShown) return;
    // A slow pulse on the frame clock, so the frame keeps moving while combat time stands still.
    // About once a second, well under the three flashes a second that is the most anything may blink; none
    // with calm motion.
    const double t = platform::Engine::Get().clock().time_since_load();
    const bool calm = platform::Engine::Get().device().reduce_motion();
    const float pulse = calm ? 1.0f : 1.0f + 0.04f * static_cast<float>(std::sin(t * kTargetPulsePerSecond));
    targetMark->set_local_scale({pulse, pulse, 1});
}

char* CreatureUI::CompactNumber(std::int32_t value, char* out) {
    // Five digits and more read as three figures and a unit, cut (never rounded up: a bar one point short
    // of full never reads as full).
    if (value < 10000) return std::to_chars(out, out + 11, value).ptr;
    struct Unit {
        std::int64_t size;
        char name;
    };
    constexpr Unit kUnits[] = {{1000, 'k'}, {1000000, 'M'}, {1000000000, 'B'}};
    const Unit* unit = &kUnits[0];
    for (const Unit& u : kUnits)
        if (value >= u.size) unit = &u;
    const std::int64_t whole = value / unit->size;
    // The figures after the point that three figures leave room for.
    const int decimals = whole >= 100 ? 0 : whole >= 10 ? 1 : 2;
    std::int64_t scale = 1;
    for (int k = 0; k < decimals; ++k) scale *= 10;
    const std::int64_t fraction = (static_cast<std::int64_t>(value) % unit->size) * scale / unit->size;
    out = std::to_chars(out, out + 4, whole).ptr;
    if (fraction > 0) {
        *out++ = '.';
        char digits[4];
        char* end = std::to_chars(digits, digits + sizeof digits, fraction + scale).ptr;
        // The leading 1 of fraction + scale keeps the zeros after the point ("1.05M"); trailing zeros go.
        while (end > digits + 1 && end[-1] == '0') --end;
        for (char* d = digits + 1; d < end; ++d) *out++ = *d;
    }
    *out++ = unit->name;
    return out;
}

void CreatureUI::ShowTargetMark(bool shown) {
    targetMarkShown = shown;
    if (targetMark) targetMark->SetActive(shown);
    UpdateTargetMark();
}

void CreatureUI::ShowHp(std::int32_t hp, std::int32_t hpMax) {
    SetBar(hpBar, static_cast<float>(hp), static_cast<float>(hpMax));
    if (!hpText || (hp == shownHp && hpMax == shownHpMax)) return;
    shownHp = hp;
    shownHpMax = hpMax;
    // Written in place: a short text stays within the string's own buffer, so no frame allocates.
    char digits[24];
    char* end = CompactNumber(std::max(hp, 0), digits);
    *end++ = '/';
    end = CompactNumber(std::max(hpMax, 0), end);
    hpText->text.assign(digits, end);
}

void CreatureUI::SetAttackUiActive(bool value) {
    if (attackIcon) attackIcon->node().SetActive(value);
    ShowBar(attackBar, attackBarBack, value);
}

void CreatureUI::UpdatePosition() {
    if (const Creature* c = creature.get()) MoveTo(c->node().world_position());
}

void CreatureUI::MoveTo(platform::Vec3 worldPosition) {
    node().set_world_position(platform::Engine::Get().camera().WorldToScreen(worldPosition));
}

SpellIcon* CreatureUI::CreateSpellIcon(const std::string& spellName) {
    auto& engine = platform::Engine::Get();
    platform::Node& object = engine.templates().Instantiate("Prefab/CreatureUI/SpellIcon", spellIcons, false);
    if (auto* image = object.GetComponent<platform::Image>()) {
        // The row's icon written over the picture's own text (a spell cast in a frame allocates nothing).
        if (const SpellKind* kind = SpellRegistry::Find(spellName); kind && !kind->icon.empty())
            image->picture.assign(kind->icon);
        else
            image->picture = SpellRegistry::IconOf(spellName);
    }
    SpellIcon* icon = object.GetComponent<SpellIcon>();
    if (!icon) icon = &object.AddComponent<SpellIcon>();
    AddSpellIcon(icon);
    return icon;
}

SpellIcon* CreatureUI::SpellIconOf(const Spell& spell) const {
    for (auto& ref : spellIcon)
        if (SpellIcon* icon = ref.get(); icon && icon->spell.get() == &spell) return icon;
    return nullptr;
}

void CreatureUI::AddSpellIcon(SpellIcon* value) {
    spellIcon.emplace_back(value);
    ArrangeSpellIcon();
}

void CreatureUI::RemoveSpellIcon(SpellIcon* value) {
    auto it = std::find_if(spellIcon.begin(), spellIcon.end(),
                           [value](const platform::Ref<SpellIcon>& r) { return r.get() == value; });
    if (it != spellIcon.end()) spellIcon.erase(it);
    ArrangeSpellIcon();
}

void CreatureUI::ArrangeSpellIcon() {
    float slot = 0.0f;
    for (auto& ref : spellIcon) {
        if (SpellIcon* icon = ref.get())
            icon->node().set_local_position({kSpellIconX + kSpellIconStep * slot, kSpellIconY, 0});
        slot += 1.0f;
    }
}
