// A combatant's gauge on the combat interface: bars for hit points, stamina, attack, hit recovery and death,
// the hit and death marks, the attack and feature icons, and a row of spell icons. It follows its combatant
// on the screen whenever the combatant is moved, and redraws its bars (all but hit points) every frame.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/node.h"
#include "platform/object.h"
#include "platform/widgets.h"

class Creature;
class SpellIcon;

class CreatureUI : public platform::Component {
  public:
    // Where the spell icons sit: one row from x = -28, 30 pixels apart, 60 pixels above the gauge's origin.
    static constexpr float kSpellIconX = -28.0f;
    static constexpr float kSpellIconStep = 30.0f;
    static constexpr float kSpellIconY = 60.0f;

    // Set by the template (the widgets are on child objects of the gauge).
    platform::Node* deadMark = nullptr;
    platform::Node* hittedMark = nullptr;
    platform::Image* deadBar = nullptr;
    platform::Image* hittedBar = nullptr;
    platform::Image* attackIcon = nullptr;
    platform::Image* attackBar = nullptr;
    platform::Image* featureIcon = nullptr;
    platform::Image* hpBar = nullptr;
    // Set at creation; the creature's `ui` points back.
    platform::Ref<Creature> creature;
    platform::Image* staminaBar = nullptr;
    platform::Node* spellIcons = nullptr;

    // Shows or hides both the attack icon and the attack bar.
    void SetAttackUiActive(bool value);
    // Places the gauge at the screen point of its combatant.
    void UpdatePosition();
    SpellIcon* CreateSpellIcon(const std::string& spellName);
    void RemoveSpellIcon(SpellIcon* value);
    const std::vector<platform::Ref<SpellIcon>>& SpellIcons() const { return spellIcon; }

    // Sets a bar's scale to value / maximum (0 when the maximum is 0, so a bar is never drawn with a NaN).
    static void SetBar(platform::Image* bar, float value, float maximum);

  protected:
    void OnFirstFrame() override;
    void OnFrame() override { UpdateBar(); }

  private:
    void UpdateBar();
    void AddSpellIcon(SpellIcon* value);
    void ArrangeSpellIcon();

    std::vector<platform::Ref<SpellIcon>> spellIcon;
};
