#include "presentation/CreatureMotion.h"

#include <algorithm>
#include <cmath>

#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "combat/Logic.h"
#include "platform/engine.h"

namespace {

platform::Color Mix(platform::Color a, platform::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Neighbours bob out of step with each other.
float NextPhase() {
    static std::uint32_t count = 0;
    return 1.7f * static_cast<float>(count++ % 11);
}

}  // namespace

void CreatureMotion::OnFirstFrame() {
    sprite = node().GetComponent<platform::Sprite>();
    creature = node().GetComponent<Creature>();
    if (sprite) baseColour = sprite->color;
    if (creature) lastHp = creature->GetHp();
    phase = NextPhase();
}

void CreatureMotion::OnFrame() {
    if (!sprite || !creature) return;
    const float dt = platform::Engine::Get().clock().frame_time();
    time += dt;
    // Still outside a combat (the Fighter waits under the map): nothing to show, and a still screen can be
    // left as it is by a front end that draws only what changed.
    CombatManager* manager = CombatManager::i;
    if (!manager || manager->GetState() != CombatManager::State::Playing) {
        sprite->offset = {0, 0};
        sprite->color = baseColour;
        lastHp = creature->GetHp();
        shakeLeft = 0.0f;
        return;
    }
    platform::Vec2 offset{0, 0};
    const Creature::State state = creature->GetState();
    // Calm motion: the picture stays where its creature stands; only the death's greying is left.
    const bool calm = platform::Engine::Get().device().reduce_motion();

    if (state == Creature::State::Dead) {
        const float dying = creature->GetDeadTimeMax() > 0
                                ? std::clamp(creature->GetDeadTime() / creature->GetDeadTimeMax(), 0.0f, 1.0f)
                                : 1.0f;
        sprite->color = Mix(baseColour, kDeadGrey, 0.35f + 0.65f * dying);
        // Sinks a little as it fades, no lower than its bob goes: its bars lie just below.
        if (!calm) offset.y -= kBob * dying;
    } else {
        sprite->color = baseColour;
        if (state == Creature::State::Moving)
            offset.y += kHop * std::fabs(std::sin(time * 9.0f));
        else
            offset.y += kBob * std::sin(time * 2.6f + phase);
    }

    if (creature->GetHp() < lastHp && !calm) shakeLeft = kShakeSeconds;
    lastHp = creature->GetHp();
    if (calm) {
        sprite->offset = {0, 0};
        shakeLeft = 0.0f;
        return;
    }
    if (shakeLeft > 0.0f) {
        offset.x += kShake * std::sin(shakeLeft * 75.0f) * (shakeLeft / kShakeSeconds);
        shakeLeft = std::max(0.0f, shakeLeft - dt);
    }

    // The lunge: towards the target, peaking as the cause turns into the result.
    {
        const Logic* action = manager->currentLogic.get();
        Creature* target = action ? action->target.get() : nullptr;
        if (action && action->caster.get() == creature && target && target != creature) {
            const float fromTurn = action->GetState() == Logic::State::Causing
                                       ? Logic::kPhaseTime - action->GetTime()
                                       : action->GetTime();
            const float amount = std::max(0.0f, 1.0f - fromTurn / kLungeWindow);
            const platform::Vec3 d = target->node().world_position() - creature->node().world_position();
            const float length = std::sqrt(d.x * d.x + d.y * d.y);
            if (length > 0.001f) {
                offset.x += kLunge * amount * d.x / length;
                offset.y += kLunge * amount * d.y / length;
            }
        }
    }
    // Never lower than its bob takes it: the gauge's bars lie just below the picture.
    offset.y = std::max(offset.y, -kBob);
    sprite->offset = offset;
}
