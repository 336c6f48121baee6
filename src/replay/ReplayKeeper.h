// Keeps every level's combat: records it as it is played and puts the finished replay on the shelf beside
// the progress, with the totals of the run. The last finished one stays at hand for the popups' "다시 보기".
#pragma once

#include "platform/component.h"
#include "replay/Replay.h"
#include "replay/ReplayRecorder.h"

class CombatManager;

namespace replay {

class ReplayKeeper : public platform::Component {
  public:
    static ReplayKeeper* i;
    ReplayKeeper();
    ~ReplayKeeper() override;

    void Listen(CombatManager& manager);
    // The combat that ended last, or null before the first.
    const Replay* last() const { return has_last_ ? &last_ : nullptr; }

  private:
    ReplayRecorder recorder_;
    // Its room is made with the keeper, as the recorder's is: copying a finished combat allocates nothing.
    Replay last_;
    bool has_last_ = false;
};

}  // namespace replay
