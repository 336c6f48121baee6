// The keys of the combats the game keeps beside the progress (replay/ReplayShelf.h): in the same store, never
// among the progress keys, all under "records.". They are here, below the progress digest, so that the
// digest covers them too: a record changed outside the game is noticed as the progress is.
#pragma once

#include "platform/settings_store.h"

namespace RecordKeys {

inline constexpr const char* kCount = "records.count";      // how many combats were ever kept
inline constexpr const char* kActions = "records.actions";  // the Fighter's actions by feature row
inline constexpr const char* kDamage = "records.damage";    // damage dealt by feature row, then the rest
inline constexpr const char* kOpen = "records.open";        // the combat under way, as far as it was kept
inline constexpr int kSlots = 50;                           // the last 50 combats
inline constexpr int kLevels = 21;

inline platform::IndexedKey Slot(int slot) {
    return {"records.replay", slot};
}
inline platform::IndexedKey Best(int level) {
    return {"records.best", level};
}
inline platform::IndexedKey Level(int level) {
    return {"records.level", level};
}

}  // namespace RecordKeys
