#include "replay/ReplayKeeper.h"

#include "platform/engine.h"
#include "platform/settings_store.h"
#include "replay/ReplayShelf.h"

namespace replay {

ReplayKeeper* ReplayKeeper::i = nullptr;

ReplayKeeper::ReplayKeeper() {
    i = this;
    last_.inputs.reserve(64);
    last_.checkpoints.reserve(128);
    last_.fighter.features.reserve(32);
    last_.carried.reserve(15);
    ReplayShelf::MakeRoom();
}

ReplayKeeper::~ReplayKeeper() {
    if (i == this) i = nullptr;
}

void ReplayKeeper::OnCreated() {
    TakeInterfaceFrames();
}

void ReplayKeeper::OnFirstFrame() {
    // The last game was killed under a combat: it is kept as far as it reached.
    ReplayShelf(platform::Engine::Get().settings()).KeepLeftUnderWay();
}

void ReplayKeeper::OnInterfaceFrame() {
    // Once a pause, whatever paused the game: the player may not come back.
    const bool paused = platform::Engine::Get().pace().paused();
    if (paused && !keptAtPause_) KeepUnderWay();
    keptAtPause_ = paused;
}

void ReplayKeeper::Listen(CombatManager& manager) {
    recorder_.Listen(
        manager,
        [this](const Replay& replay, const CombatSummary& summary) {
            // A left combat plays no result: the popups' "다시 보기" keeps showing the last one that did.
            if (!EndsAfterInputs(replay.outcome)) {
                last_ = replay;
                has_last_ = true;
            }
            auto& store = platform::Engine::Get().settings();
            platform::SettingsBatch step(store);
            ReplayShelf(store).Keep(replay, summary);
            if (afterKeep_) afterKeep_(replay, summary);
        },
        [this] { KeepUnderWay(); });
}

void ReplayKeeper::KeepUnderWay() {
    Replay replay;
    CombatSummary summary;
    if (!recorder_.Unfinished(replay, summary)) return;
    ReplayShelf(platform::Engine::Get().settings()).KeepUnderWay(replay, summary);
}

}  // namespace replay
