#include "presentation/UiEffect.h"

#include "platform/engine.h"

void UiEffect::OnFirstFrame() {
    node().Destroy(kEffectLifetime);
}

void UiEffect::OnFrame() {
    // Not clamped: below 0 the picture is simply invisible.
    if (image) image->color.a -= kEffectFadePerSecond * platform::Engine::Get().clock().frame_time();
}
