/*
 * Fades a sprite by elapsed frame time and schedules its node's removal.
 */
#include "presentation/WorldEffect.h"

#include "platform/engine.h"

void WorldEffect::OnFirstFrame() {
    node().Destroy(kEffectLifetime);
}

void WorldEffect::OnFrame() {
    if (sr) sr->color.a -= kEffectFadePerSecond * platform::Engine::Get().clock().frame_time();
}
