#include "presentation/CombatUI.h"

#include <string>

#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "data/Tables.h"
#include "features/Feature.h"
#include "features/FeatureRegistry.h"
#include "features/Spell.h"
#include "frame/UI.h"
#include "platform/engine.h"
#include "presentation/CreatureUI.h"
#include "presentation/SpellIcon.h"
#include "presentation/WorldEffect.h"
#include "replay/ReplayWatch.h"

namespace {

// The path of an effect's template is composed here; its room is made at start-up, not in a frame.
std::string effectPath(64, '\0');

}  // namespace

void CombatUI::Listen(CombatManager& manager) {
    manager_ = &manager;
    // The callback captures this component by pointer, so it may run only while the component
    // lives. The subscription is held in listening_.
    listening_ = manager.events().Listen([this](const combat::CombatEvent& e) { Hear(e); });
}

void CombatUI::MakeGauge(const Creature& creature) {
    platform::Node& object =
        platform::Engine::Get().templates().Instantiate("Prefab/CreatureUI/CreatureUI", creatureUIs, true);
    object.set_local_scale({1, 1, 1});
    CreatureUI* gauge = object.GetComponent<CreatureUI>();
    gauge->creature = &creature;
    gauge->UpdatePosition();
    // A creature is made standing and alive; its hit points come with the Vitals events that follow.
    gauge->ShowHitRecovery(false);
    gauge->ShowDeath(false);
}

CreatureUI* CombatUI::GaugeOf(const Creature& creature) const {
    if (!creatureUIs) return nullptr;
    // A handful of gauges: a walk over them is cheaper than keeping a second list in step.
    for (auto& child : creatureUIs->children())
        if (auto* gauge = child->GetComponent<CreatureUI>(); gauge && gauge->creature.get() == &creature)
            return gauge;
    return nullptr;
}

void CombatUI::ShowTargetMarks(const Creature* seeker) {
    if (!creatureUIs) return;
    // Any combatant but the one waiting takes the pick (a dead monster too, while it lies on the grid). Only
    // the Fighter's party picks, and the Fighter stands in it alone, so one waits at a time.
    for (auto& child : creatureUIs->children())
        if (auto* gauge = child->GetComponent<CreatureUI>())
            gauge->ShowTargetMark(seeker && gauge->creature.get() != seeker);
}

// The combat interface holds the gauges, so it is the one that finds a creature's.
CreatureUI* CreatureUI::Of(const Creature& creature) {
    return UI::i && UI::i->combat ? UI::i->combat->GaugeOf(creature) : nullptr;
}

void CombatUI::RetellPlayTime() {
    if (playTimeText && victorySeconds >= 0) WritePlayTimeText(victorySeconds, playTimeText->text);
}

void CombatUI::Hear(const combat::CombatEvent& e) {
    // Not every event concerns a creature, and a creature may have no gauge, so the handlers must
    // accept a null gauge.
    CreatureUI* gauge = e.creature ? GaugeOf(*e.creature) : nullptr;
    if (HearGauge(e, gauge)) return;
    if (HearAction(e, gauge)) return;
    HearScreen(e);
}

bool CombatUI::HearGauge(const combat::CombatEvent& e, CreatureUI* gauge) {
    using Kind = combat::CombatEvent::Kind;
    switch (e.kind) {
        case Kind::Created:
            MakeGauge(*e.creature);
            return true;
        case Kind::Removed:
            if (gauge) gauge->node().Destroy();
            return true;
        case Kind::Vitals:
            if (gauge) gauge->ShowHp(e.hpAfter, e.hpMax);
            return true;
        case Kind::Place:
            if (gauge) gauge->MoveTo(e.at);
            return true;
        case Kind::AttackGauge:
            if (gauge) gauge->SetAttackUiActive(e.added);
            return true;
        case Kind::Hit:
            if (!gauge) return true;
            if (gauge->hittedMark) gauge->hittedMark->SetActive(e.added);
            gauge->ShowHitRecovery(e.added);
            return true;
        case Kind::Death:
            if (!gauge) return true;
            if (gauge->hittedMark) gauge->hittedMark->SetActive(false);
            if (gauge->deadMark) gauge->deadMark->SetActive(true);
            gauge->ShowHitRecovery(false);
            gauge->ShowDeath(true);
            return true;
        case Kind::Revive:
            if (!gauge) return true;
            if (gauge->deadMark) gauge->deadMark->SetActive(false);
            gauge->ShowDeath(false);
            return true;
        case Kind::Spell:
            if (!gauge) return true;
            if (e.added)
                gauge->CreateSpellIcon(std::string(e.name))->spell = e.spell;
            else if (SpellIcon* icon = gauge->SpellIconOf(*e.spell))
                icon->Destroy();
            return true;
        default:
            return false;
    }
}

bool CombatUI::HearAction(const combat::CombatEvent& e, CreatureUI* gauge) {
    using Kind = combat::CombatEvent::Kind;
    switch (e.kind) {
        case Kind::Logic:
            // The cause: the feature's icon on the caster's gauge, and the interface effect at its attack
            // icon.
            if (gauge && gauge->featureIcon && e.feature) {
                // The row's icon written over the picture's own text: a frame that starts an action
                // allocates nothing.
                if (const FeatureKind* kind = FeatureRegistry::Find(e.feature->TypeName());
                    kind && !kind->icon.empty())
                    gauge->featureIcon->picture.assign(kind->icon);
                else
                    gauge->featureIcon->picture = FeatureRegistry::IconOf(e.feature->TypeName());
                gauge->featureIcon->node().SetActive(true);
            }
            if (UI::i && gauge && gauge->attackIcon) {
                // Among the combat's own pictures: under the floating numbers and under every popup.
                platform::Node& effect = platform::Engine::Get().templates().Instantiate(
                    "Prefab/Effect/UiEffect", effects ? effects : &UI::i->node(), false);
                effect.set_world_position(gauge->attackIcon->node().world_position());
            }
            return true;
        case Kind::ActionEnd:
            if (gauge && gauge->featureIcon) gauge->featureIcon->node().SetActive(false);
            return true;
        case Kind::Effect: {
            effectPath.assign("Prefab/Effect/").append(e.name);
            platform::Node& object = platform::Engine::Get().templates().Instantiate(
                effectPath, manager_ ? manager_->effects : nullptr, false);
            object.rename(e.name);
            object.set_world_position(e.at);
            if (e.scale != 1.0f) object.set_local_scale({e.scale, e.scale, e.scale});
            return true;
        }
        default:
            return false;
    }
}

void CombatUI::HearScreen(const combat::CombatEvent& e) {
    using Kind = combat::CombatEvent::Kind;
    switch (e.kind) {
        case Kind::Select:
            if (targetText) targetText->node().SetActive(true);
            ShowTargetMarks(e.creature);
            break;
        case Kind::Picked:
            if (targetText) targetText->node().SetActive(false);
            ShowTargetMarks(nullptr);
            break;
        case Kind::Open:
            ShowTargetMarks(nullptr);
            break;
        case Kind::Victory:
            victorySeconds = platform::Engine::Get().clock().time_since_load();
            RetellPlayTime();
            break;
        case Kind::Defeat:
            // A replay being watched ends on its own screen.
            if (defeatPopup && !replay::ReplayWatch::Current()) defeatPopup->SetActive(true);
            break;
        case Kind::Closed:
            if (e.added && playTimeText) {
                playTimeText->text.clear();
                victorySeconds = -1;
            }
            ShowTargetMarks(nullptr);
            break;
        default:
            break;
    }
}
