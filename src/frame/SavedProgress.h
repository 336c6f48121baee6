// The keys of the saved progress in the settings store, and their defaults when missing.
#pragma once

#include <string>

#include "platform/settings_store.h"

namespace SavedProgress {

inline constexpr const char* kFighterLevel = "fighterLevel";
inline constexpr const char* kFighterAttackDamage = "fighterAttackDamage";
inline constexpr const char* kFighterHpMaxBase = "fighterHpMaxBase";
inline constexpr const char* kFighterHp = "fighterHp";
inline constexpr const char* kOpeningShowed = "openingShowed";
// The digest of all the keys above as they were last written (frame/ProgressDigest.h): 16 hexadecimal digits.
inline constexpr const char* kProgressDigest = "progressDigest";

// "featureLevel[" index "]": the Fighter's level of the feature in that row of the feature table; -1 when
// missing.
inline platform::IndexedKey FeatureLevelKey(int featureIndex) {
    return {"featureLevel", featureIndex};
}
// "levelState[" index "]": "locked" (never stored), "playable" or "cleared".
inline platform::IndexedKey LevelStateKey(int levelIndex) {
    return {"levelState", levelIndex};
}

inline constexpr int kFeatureLevelMissing = -1;
// Levels whose state is saved: levelState[0] to levelState[20].
inline constexpr int kLevelStates = 21;

// What a restored Fighter may hold: no more than a million victories could give (each adds one level, at most
// 2 base hit points and 1 attack damage to the 12 and 10 a Fighter starts with), a base of at least 1 and no
// negative damage; the hit points lie between 0 and the maximum. A hand-edited save past these ends is
// brought back to them when it loads, so no sum in combat can pass the range of a whole number.
inline constexpr int kFighterLevelMax = 1'000'000;
inline constexpr int kFighterAttackDamageMax = 10 + kFighterLevelMax;
inline constexpr int kFighterHpMaxBaseMax = 12 + 2 * kFighterLevelMax;
inline constexpr const char* kLocked = "locked";
inline constexpr const char* kPlayable = "playable";
inline constexpr const char* kCleared = "cleared";

}  // namespace SavedProgress
