#include "replay/ReplayKeeper.h"

#include "platform/engine.h"
#include "replay/ReplayShelf.h"

namespace replay {

ReplayKeeper* ReplayKeeper::i = nullptr;

ReplayKeeper::ReplayKeeper() {
    i = this;
    last_.inputs.reserve(64);
    last_.checkpoints.reserve(128);
    last_.fighter.features.reserve(32);
    ReplayShelf::MakeRoom();
}

ReplayKeeper::~ReplayKeeper() {
    if (i == this) i = nullptr;
}

void ReplayKeeper::Listen(CombatManager& manager) {
    recorder_.Listen(manager, [this](const Replay& replay, const CombatSummary& summary) {
        last_ = replay;
        has_last_ = true;
        ReplayShelf(platform::Engine::Get().settings()).Keep(replay, summary);
    });
}

}  // namespace replay
