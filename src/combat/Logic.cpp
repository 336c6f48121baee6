#include "combat/Logic.h"

#include <algorithm>
#include <string>

#include "combat/CombatEvents.h"
#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "features/Feature.h"
#include "features/Features.h"
#include "platform/engine.h"

namespace {

void EmitAction(combat::CombatEvent::Kind kind, const Logic& action) {
    combat::Emit({.kind = kind,
                  .creature = action.caster.get(),
                  .other = action.target.get(),
                  .feature = action.feature.get()});
}

}  // namespace

void Logic::SetState(State value) {
    state = value;
    if (value != State::Causing) return;

    // The screens show the cause: the feature's icon, the interface effect and the cause sound.
    EmitAction(combat::CombatEvent::Kind::Logic, *this);
}

void Logic::OnFrame() {
    // An action withdrawn or swept away by the opening of a combat does nothing more.
    if (node().removal_pending()) return;
    float frameTime = platform::Engine::Get().clock().frame_time();
    switch (state) {
        case State::None:
            break;
        case State::Causing:
            time += frameTime;
            // Strictly longer than the phase: a phase never ends at exactly 1.15 seconds.
            if (time > kPhaseTime) {
                state = State::Resulting;
                time = 0.0f;
                if (Feature* used = feature.get()) {
                    used->SetTarget(target.get());
                    EmitAction(combat::CombatEvent::Kind::Result, *this);
                    used->Result();
                }
                if (Creature* t = target.get(); t && CombatManager::i)
                    CombatManager::i->ShowWorldEffect("CreatureEffect", t->node().world_position());
            }
            break;
        case State::Resulting:
            time += frameTime;
            if (time > kPhaseTime) {
                time = 0.0f;
                EndResulting();
            }
            break;
    }
}

void Logic::EndResulting() {
    Creature* self = caster.get();
    if (self) EmitAction(combat::CombatEvent::Kind::ActionEnd, *this);
    node().Destroy();

    CombatManager* manager = CombatManager::i;
    if (!manager) return;
    manager->currentLogic.reset();
    auto it = std::find_if(manager->logic.begin(), manager->logic.end(),
                           [this](const platform::Ref<Logic>& l) { return l.get() == this; });
    if (it != manager->logic.end()) manager->logic.erase(it);
    if (manager->logic.empty()) manager->timeFlowing = true;

    if (!dynamic_cast<Attack*>(feature.get()) || !self) return;

    // The end of an attack: another one in this turn if a feature grants it ("ExtraAttack"), else the turn
    // ends.
    Creature* aimed = target.get();
    bool extra = false;
    self->Announce([aimed, &extra](Feature& f) { extra = f.OnAttackEnd(aimed) || extra; });
    if (extra)
        self->AttackAgain();
    else
        self->EndTurn();
}
