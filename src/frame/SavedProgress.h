// The keys of the saved progress in the settings store, and their defaults when missing.
#pragma once

#include <string>

namespace SavedProgress {

inline constexpr const char* kFighterLevel = "fighterLevel";
inline constexpr const char* kFighterAttackDamage = "fighterAttackDamage";
inline constexpr const char* kFighterHpMaxBase = "fighterHpMaxBase";
inline constexpr const char* kFighterHp = "fighterHp";
inline constexpr const char* kOpeningShowed = "openingShowed";

// "featureLevel[" index "]": the Fighter's level of the feature in that row of the feature table; -1 when
// missing.
std::string FeatureLevelKey(int featureIndex);
// "levelState[" index "]": "locked" (never stored), "playable" or "cleared".
std::string LevelStateKey(int levelIndex);

inline constexpr int kFeatureLevelMissing = -1;
inline constexpr const char* kLocked = "locked";
inline constexpr const char* kPlayable = "playable";
inline constexpr const char* kCleared = "cleared";

}  // namespace SavedProgress
