#include "combat/Fighter.h"

#include <cstdio>
#include <string>

#include "combat/Saturating.h"
#include "frame/SavedProgress.h"
#include "platform/engine.h"

void Fighter::LevelUp() {
    auto& engine = platform::Engine::Get();
    level = combat::SaturatingAdd(level, 1);
    // The lines are made in place: the frame a combat is won in allocates nothing.
    char line[64];
    std::snprintf(line, sizeof line, "level %d", static_cast<int>(level));
    engine.log().Write(line);
    HpMaxBase(combat::SaturatingAdd(hpMaxBase, engine.random().Range(1, 3)));
    attackDamage = combat::SaturatingAdd(attackDamage, engine.random().Range(0, 2));
    std::snprintf(line, sizeof line, "hpMax: %d, attackDamage: %d", static_cast<int>(GetHpMax()),
                  static_cast<int>(attackDamage));
    engine.log().Write(line);

    // The four keys are one step: a save never holds a level without the values that go with it.
    auto& save = engine.settings();
    platform::SettingsBatch step(save);
    save.SetInt(SavedProgress::kFighterLevel, level);
    save.SetInt(SavedProgress::kFighterAttackDamage, attackDamage);
    save.SetInt(SavedProgress::kFighterHpMaxBase, hpMaxBase);
    save.SetInt(SavedProgress::kFighterHp, GetHp());
}
