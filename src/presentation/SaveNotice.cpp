/*
 * Each frame either counts down the notice on screen or picks the next one due, a changed save
 * before a failing one, so neither cuts the other short.
 */
#include "presentation/SaveNotice.h"

#include "frame/GameManager.h"
#include "platform/engine.h"

void SaveNotice::OnFrame() {
    auto& engine = platform::Engine::Get();
    if (remaining_ > 0) {
        remaining_ -= engine.clock().frame_time();
        if (remaining_ <= 0 && box) box->SetActive(false);
        return;
    }
    if (!toldChanged_ && GameManager::i && GameManager::i->progressChanged) {
        toldChanged_ = true;
        Show(kChangedText);
        return;
    }
    if (told_) return;
    const auto& save = engine.settings();
    // told_ stays false here, so a write that fails later in the run still raises the notice.
    if (save.failed_writes() == 0 && save.writable()) return;
    told_ = true;
    Show(save.held_elsewhere() ? kHeldElsewhereText : kText);
}

void SaveNotice::Show(const char* words) {
    remaining_ = kSeconds;
    if (text) text->text = words;
    if (box) box->SetActive(true);
}
