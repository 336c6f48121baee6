// The words a screen reader hears during a combat, in the game's voice. "{0}", "{1}"... are the parts that
// vary (a name, a number), so that each line is one whole sentence to translate.
#pragma once

namespace reader_texts {

inline constexpr const char* kFighter = "파이터";
inline constexpr const char* kMonster = "몬스터";
// A monster with others of its kind in the combat: its name and its number among them.
inline constexpr const char* kNumbered = "{0} {1}";
inline constexpr const char* kTurn = "{0}의 차례";
// Who struck, whom, how much.
inline constexpr const char* kHit = "{0}: {1}에게 피해 {2}";
// Who struck, how many were hit, the damage of all of them.
inline constexpr const char* kHitMany = "{0}: {1}명에게 피해 합계 {2}";
// Hurt by no one's action (a spell wearing on).
inline constexpr const char* kHurt = "{0}: 피해 {1}";
inline constexpr const char* kHealed = "{0}: 체력 {1} 회복";
inline constexpr const char* kBelowTwoThirds = "{0} 체력 3분의 2 아래";
inline constexpr const char* kBelowOneThird = "{0} 체력 3분의 1 아래";
inline constexpr const char* kAboveOneThird = "{0} 체력 3분의 1 위로 회복";
inline constexpr const char* kAboveTwoThirds = "{0} 체력 3분의 2 위로 회복";
inline constexpr const char* kDied = "{0} 쓰러짐";
inline constexpr const char* kVictory = "승리!";
inline constexpr const char* kDefeat = "패배...";

}  // namespace reader_texts
