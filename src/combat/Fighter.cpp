#include "combat/Fighter.h"

#include <string>

#include "combat/Saturating.h"
#include "frame/SavedProgress.h"
#include "platform/engine.h"

void Fighter::LevelUp() {
    auto& engine = platform::Engine::Get();
    level = combat::SaturatingAdd(level, 1);
    engine.log().Write("level " + std::to_string(level));
    HpMaxBase(combat::SaturatingAdd(hpMaxBase, engine.random().Range(1, 3)));
    attackDamage = combat::SaturatingAdd(attackDamage, engine.random().Range(0, 2));
    engine.log().Write("hpMax: " + std::to_string(GetHpMax()) +
                       ", attackDamage: " + std::to_string(attackDamage));

    // The four keys are one step: a save never holds a level without the values that go with it.
    auto& save = engine.settings();
    platform::SettingsBatch step(save);
    save.SetInt(SavedProgress::kFighterLevel, level);
    save.SetInt(SavedProgress::kFighterAttackDamage, attackDamage);
    save.SetInt(SavedProgress::kFighterHpMaxBase, hpMaxBase);
    save.SetInt(SavedProgress::kFighterHp, GetHp());
}
