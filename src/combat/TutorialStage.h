// The tutorial's staged combat, as the rules see it: one monster facing the Fighter, and the speeds and
// switches of each step. The tutorial's panel walks the player through the steps; a replay of the
// tutorial's combat stages the same steps at the same moments without the panel.
#pragma once

#include <cstdint>

class CombatManager;

namespace combat {

enum class TutorialStep { Creature = 0, HP = 1, Stamina = 2, Attack = 3, Damage = 4, Complete = 5 };
inline constexpr int kTutorialSteps = 6;

// The Fighter's speeds while the steps are staged, and the normal ones that come back at the end.
inline constexpr std::int32_t kTutorialStaminaStepSpeed = 50;
inline constexpr std::int32_t kTutorialDamageStepAttackSpeed = 2;
inline constexpr std::int32_t kNormalStaminaSpeed = 45;
inline constexpr std::int32_t kNormalAttackSpeed = 1;
// The tutorial's monster (row of the monster table) and its hit points.
inline constexpr std::int32_t kTutorialMonsterIndex = 0;
inline constexpr std::int32_t kTutorialMonsterHp = 30;

// What entering `step` changes in the combat: positions, speeds, the monster of the first step, and the
// combat's switches (in the stamina step a full gauge draws no target, in the damage step a death decides
// nothing).
void StageTutorialStep(CombatManager& manager, TutorialStep step);
// Only the switches of `step`.
void SetTutorialSwitches(CombatManager& manager, TutorialStep step);

}  // namespace combat
