// Keeps every combat: records it as it is played and puts the finished replay on the shelf beside the
// progress, with the totals of the run; a combat left before its result is kept too, as left. The last
// finished one stays at hand for the popups' "다시 보기".
//
// So that a game killed under a combat loses little of it, the combat under way is kept as it stands at
// each of the player's inputs (the tutorial's steps too), whenever the game pauses (the menu, the window
// losing focus, the page hidden) and when the front end closes the game (KeepUnderWay); the next start
// finds it and keeps it as left. A kill while the combat plays on its own loses what was played since the
// last of those moments. None of this is done in a steady frame of a combat: it allocates nothing there.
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
    // Told of every combat kept, after it is on the shelf and in the same step of the store.
    void SetAfterKeep(ReplayRecorder::Finished afterKeep) { afterKeep_ = std::move(afterKeep); }
    // The combat that ended last with a result, or null before the first.
    const Replay* last() const { return has_last_ ? &last_ : nullptr; }
    // Whether a combat is being recorded (one the player would lose by leaving it).
    bool recording() const { return recorder_.recording(); }
    // Keeps the combat under way as it stands, to be found as left by the next start should this game end
    // before its result. Nothing when none is under way.
    void KeepUnderWay();

  protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnInterfaceFrame() override;

  private:
    ReplayRecorder recorder_;
    // Its room is made with the keeper, as the recorder's is: copying a finished combat allocates nothing.
    Replay last_;
    bool has_last_ = false;
    ReplayRecorder::Finished afterKeep_;
    bool keptAtPause_ = false;
};

}  // namespace replay
