#include "presentation/SaveNotice.h"

#include "platform/engine.h"

void SaveNotice::OnFrame() {
    auto& engine = platform::Engine::Get();
    if (!told_) {
        const auto& save = engine.settings();
        if (save.failed_writes() == 0 && save.writable()) return;
        told_ = true;
        remaining_ = kSeconds;
        if (text) text->text = save.held_elsewhere() ? kHeldElsewhereText : kText;
        if (box) box->SetActive(true);
        return;
    }
    if (remaining_ <= 0) return;
    remaining_ -= engine.clock().frame_time();
    if (remaining_ <= 0 && box) box->SetActive(false);
}
