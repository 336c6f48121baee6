/*
 * Marks the creature that acts and draws a dotted line from it to its target, at the places of
 * their gauges. Listen's callback stores who acts, on whom and their gauges when a Logic event
 * comes; OnFrame turns that state into pictures, reading the gauges' positions again each frame so
 * that the line follows them. End forgets the action and hides everything, while Hide only
 * switches the pictures off. Build must come first, since OnFrame draws nothing without a glow.
 */
#include "presentation/ActionCue.h"

#include <algorithm>
#include <cmath>

#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "platform/engine.h"
#include "presentation/CreatureUI.h"

void ActionCue::Build() {
    platform::Node& glowNode = node().AddChild("CasterGlow");
    glow = &glowNode.AddComponent<platform::Image>();
    glow->size = {124, 124};
    glow->color = kLight;
    for (std::size_t i = 0; i < kDots; ++i) {
        dots[i] = &node().AddChild("CueDot").AddComponent<platform::Image>();
        dots[i]->size = {kDotSize, kDotSize};
        dots[i]->color = kDot;
    }
    head = &node().AddChild("CueHead").AddComponent<platform::Image>();
    head->size = {kHeadSize, kHeadSize};
    head->color = kDot;
    Hide();
}

void ActionCue::Listen(CombatManager& manager) {
    listening = manager.events().Listen([this](const combat::CombatEvent& e) {
        using Kind = combat::CombatEvent::Kind;
        switch (e.kind) {
            case Kind::Logic:
                if (!e.creature) return;
                caster = e.creature;
                target = e.other;
                casterGauge = CreatureUI::Of(*e.creature);
                targetGauge = e.other ? CreatureUI::Of(*e.other) : nullptr;
                // A fresh age starts the wave at the caster's end again.
                age = 0.0f;
                break;
            case Kind::ActionEnd:
                // Only the end of the action it shows: a later action of another caster cannot have begun.
                if (e.creature == caster.get()) End();
                break;
            case Kind::Open:    // the actions of an earlier combat are swept away
            case Kind::Closed:  // a combat left while an action played
                End();
                break;
            default:
                break;
        }
    });
}

void ActionCue::End() {
    caster.reset();
    target.reset();
    casterGauge.reset();
    targetGauge.reset();
    Hide();
}

void ActionCue::Hide() {
    if (glow) glow->node().SetActive(false);
    for (auto* dot : dots)
        if (dot) dot->node().SetActive(false);
    if (head) head->node().SetActive(false);
}

void ActionCue::OnFrame() {
    const Creature* from = caster.get();
    // The cue lasts from its action's cause to its end (the events say both), or until its caster goes.
    if (!from || !glow) {
        // The glow's own active flag says whether a cue still shows, so End runs once and not on
        // every idle frame.
        if (glow && glow->node().active_self()) End();
        return;
    }
    age += platform::Engine::Get().clock().frame_time();
    const CreatureUI* fromGauge = casterGauge.get();
    if (!fromGauge) {
        Hide();
        return;
    }
    const platform::Vec3 a = fromGauge->node().world_position();
    glow->node().SetActive(true);
    glow->node().set_world_position(a);
    const bool calm = platform::Engine::Get().device().reduce_motion();
    // The sine keeps the factor between 0.6 and 1, so the alpha moves between 0.168 and 0.28.
    glow->color.a = calm ? kLight.a : kLight.a * (0.8f + 0.2f * std::sin(age * kGlowPerSecond));

    const Creature* to = target.get();
    // An action on oneself, or a target that has gone, gives no gauge here and leaves only the
    // glow.
    const CreatureUI* toGauge = to && to != from ? targetGauge.get() : nullptr;
    if (!toGauge) {
        for (auto* dot : dots) dot->node().SetActive(false);
        head->node().SetActive(false);
        return;
    }
    const platform::Vec3 b = toGauge->node().world_position();
    const platform::Vec3 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // With the points 280 apart, run is 180: the dots stand 60 to 220 from the caster, 20 apart,
    // and the head at 230, 50 short of the target.
    const float run = length - 2 * kClearance;
    // Points 100 or less apart leave no room for a line; returning here also keeps the division by
    // length away from zero.
    if (run <= 0.0f) {
        for (auto* dot : dots) dot->node().SetActive(false);
        head->node().SetActive(false);
        return;
    }
    const platform::Vec3 unit{d.x / length, d.y / length, 0};
    // A wave of light runs along the dots towards the target, over and over.
    const float wave = std::fmod(age * kWavesPerSecond, 1.0f);
    for (std::size_t i = 0; i < kDots; ++i) {
        const float along = (static_cast<float>(i) + 0.5f) / static_cast<float>(kDots);
        const platform::Vec3 at = a + unit * (kClearance + run * along);
        dots[i]->node().SetActive(true);
        dots[i]->node().set_world_position(at);
        // With the wave at 0.5, the dot at 0.5 gets alpha 1, the next one at 0.61 about 0.76, and
        // dots a quarter of the run or more away stay at 0.45.
        const float near = 1.0f - std::min(1.0f, std::fabs(along - wave) * 4.0f);
        dots[i]->color.a = calm ? kDot.a : 0.45f + 0.55f * near;
    }
    head->node().SetActive(true);
    head->node().set_world_position(a + unit * (kClearance + run));
}
