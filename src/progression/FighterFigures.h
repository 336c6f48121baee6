// The Fighter's figures outside combat: its level, hit points and attack, on the map and in the status view.
// Hit points below a third of the maximum show in warning colours, so that nobody starts a level unaware
// of it (the hit points carry over from one level to the next).
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/node.h"
#include "platform/widgets.h"

class Fighter;

class FighterFigures : public platform::Component {
  public:
    static constexpr const char* kLevelLabel = "레벨 {0}";
    static constexpr const char* kHpLabel = "체력 {0}/{1}";
    static constexpr const char* kAttackLabel = "공격력 {0}";
    // The hit points' colour at a third of the maximum or more, and below it.
    static constexpr platform::Color kNormal{1.0f, 0.97f, 0.9f, 1.0f};
    static constexpr platform::Color kWarning{1.0f, 0.75f, 0.55f, 1.0f};

    // Set by the scene.
    platform::Text* levelText = nullptr;
    platform::Text* hpText = nullptr;
    platform::Text* attackText = nullptr;
    platform::Image* band = nullptr;  // the strip behind the figures; red while hit points are low
    // Opaque: the map's trees and river must not show through the figures.
    platform::Color bandColor{0.12f, 0.09f, 0.07f, 1.0f};
    platform::Color bandWarningColor{0.62f, 0.08f, 0.05f, 1.0f};

    // Less than a third of the maximum (and a maximum above 0).
    static bool LowHp(std::int32_t hp, std::int32_t hpMax) {
        return hpMax > 0 && static_cast<std::int64_t>(hp) * 3 < hpMax;
    }
    bool Warning() const { return warning; }

    // Rewrites the texts from the Fighter now (they also follow it every frame while shown).
    void Refresh();

  protected:
    // The player's frames too: a language chosen in the menu, which pauses the game, shows at once.
    void OnCreated() override { TakeInterfaceFrames(); }
    void OnFirstFrame() override { Refresh(); }
    void OnFrame() override { Refresh(); }
    void OnInterfaceFrame() override { Refresh(); }

  private:
    // The figures last written: the texts change only when one of them does.
    std::int32_t shownLevel = -1, shownHp = -1, shownHpMax = -1, shownAttack = -1;
    int shownLanguage = -1;  // the language's generation the texts were made in
    bool warning = false;
};
