// A combatant's gauge on the combat interface: bars for hit points, stamina, attack, hit recovery and death,
// the hit and death marks, the attack and feature icons, and a row of spell icons. It follows its combatant
// on the screen whenever the combatant is moved, and redraws its gauges of time (stamina, attack, hit
// recovery, death) every frame. What an event tells, it takes from the event and never reads back from the
// combatant: the hit points and their numbers (Vitals), its place (Place), whether it recovers from a hit
// (Hit) or lies dead (Death, Revive), whether it can be picked as the target (Select, Picked).
//
// Everything of a gauge stays inside its combatant's own square on the screen (140 x 140 pixels around the
// combatant's point), so that with every square taken no gauge lies over a neighbour or its gauge: spell
// icons along the top, the feature icon in the top right corner, the bars along the bottom. The hit-recovery
// and death bars share the attack bar's row (a creature that is hit or dead has no attack under way) and
// show only while they run. The hit points also read as numbers on their bar ("11/12", "99.9k/100k").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/node.h"
#include "platform/object.h"
#include "platform/widgets.h"

class Creature;
class Spell;
class SpellIcon;

class CreatureUI : public platform::Component {
  public:
    // Half the side of the screen square a gauge keeps to (a grid square spans 140 pixels).
    static constexpr float kHalfCell = 70.0f;
    // Where the spell icons sit in their row's own units: one row from x = -28, 30 apart, 60 above the
    // origin. The template places and scales the row's node to fit the top of the gauge.
    static constexpr float kSpellIconX = -28.0f;
    static constexpr float kSpellIconStep = 30.0f;
    static constexpr float kSpellIconY = 60.0f;
    static constexpr double kTargetPulsePerSecond = 6.0;  // radians a second of the target frame's pulse

    // Set by the template (the widgets are on child objects of the gauge).
    platform::Node* deadMark = nullptr;
    platform::Node* hittedMark = nullptr;
    platform::Image* deadBar = nullptr;
    platform::Image* hittedBar = nullptr;
    platform::Image* attackIcon = nullptr;
    platform::Image* attackBar = nullptr;
    platform::Image* featureIcon = nullptr;
    platform::Image* hpBar = nullptr;
    // Set at creation: the gauge's creature (the creature itself knows nothing of its gauge).
    platform::Ref<const Creature> creature;
    platform::Image* staminaBar = nullptr;
    platform::Node* spellIcons = nullptr;
    // Parts of the gauge's own look, set by the template (any may be missing).
    platform::Node* hpBarFrame = nullptr;  // the hit-point bar's frame and back, shown with the bar
    platform::Node* hpBarBack = nullptr;
    platform::Text* hpText = nullptr;  // "11/12" on the hit-point bar
    platform::Node* attackBarBack = nullptr;
    platform::Node* hittedBarBack = nullptr;
    platform::Node* deadBarBack = nullptr;
    // The frame around a combatant that the player may touch as the target in manual combat; shown, and
    // pulsing, while the Fighter waits for the pick.
    platform::Node* targetMark = nullptr;

    // Shows or hides both the attack icon and the attack bar.
    void SetAttackUiActive(bool value);
    // Places the gauge at the screen point of its combatant (when the gauge is made).
    void UpdatePosition();
    // Places the gauge at the screen point of a world position: the combatant's, as its Place event says.
    void MoveTo(platform::Vec3 worldPosition);
    // The hit points as the Vitals event says them: the bar's length and the numbers on it ("11/12"; hit
    // points below 0 read as 0).
    void ShowHp(std::int32_t hp, std::int32_t hpMax);
    // The hit-recovery bar shows while a hit's reaction runs, the death bar while the combatant lies dead.
    void ShowHitRecovery(bool shown);
    void ShowDeath(bool shown);
    // The frame of a combatant the player may touch as the target (while another waits for the pick, as the
    // Select and Picked events say); it pulses while shown.
    void ShowTargetMark(bool shown);
    // The gauge of `creature` on the combat interface, or nullptr (no interface, or no gauge yet).
    static CreatureUI* Of(const Creature& creature);

    SpellIcon* CreateSpellIcon(const std::string& spellName);
    // The icon of `spell` in this gauge's row, or nullptr.
    SpellIcon* SpellIconOf(const Spell& spell) const;
    void RemoveSpellIcon(SpellIcon* value);
    const std::vector<platform::Ref<SpellIcon>>& SpellIcons() const { return spellIcon; }

    // Writes a whole number of 0 or more at `out` as the gauge shows it, at most five characters: as it is
    // below 10,000, else in three figures with a unit ("12.3k", "100k", "1.05M", "2.14B"). Returns the end.
    static char* CompactNumber(std::int32_t value, char* out);

    // Sets a bar's scale to value / maximum (0 when the maximum is 0, so a bar is never drawn with a NaN).
    static void SetBar(platform::Image* bar, float value, float maximum);

  protected:
    void OnFirstFrame() override;
    void OnFrame() override { UpdateBar(); }

  private:
    void UpdateBar();
    void AddSpellIcon(SpellIcon* value);
    void ArrangeSpellIcon();

    // Room for a few spells' icons, made with the gauge and not when the first spell comes.
    static std::vector<platform::Ref<SpellIcon>> Reserved(std::size_t count) {
        std::vector<platform::Ref<SpellIcon>> list;
        list.reserve(count);
        return list;
    }
    void UpdateTargetMark();

    std::vector<platform::Ref<SpellIcon>> spellIcon = Reserved(4);
    // The hit points last written into hpText (the text changes only when they do).
    std::int32_t shownHp = -1;
    std::int32_t shownHpMax = -1;
    bool targetMarkShown = false;
};
