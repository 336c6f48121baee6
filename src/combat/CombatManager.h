// The combat manager: owns a combat from its opening to its close. It holds the two party lists, the queue of
// actions, the switch that lets time flow for the combatants, the control mode and the result; it creates
// and places the combatants, runs the combat loop every frame and does the start-up restore of the Fighter.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "combat/CombatEvents.h"
#include "combat/Creature.h"
#include "encounter/Encounter.h"
#include "platform/component.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/object.h"

class Fighter;
class Logic;
class Spell;
class Square;

class CombatManager : public platform::Component {
  public:
    enum class State { None = 0, Playing = 1 };
    enum class ControlMode { Auto = 0, Manual = 1 };
    enum class Result { None = 0, Victory = 1, Defeat = 2 };
    enum class CharacterData { Xp = 0, Medium = 1, Hard = 2 };

    // The nine monster places, listed in this order before they are shuffled.
    static constexpr std::array<std::array<std::int32_t, 2>, 9> kMonsterPlaces{
        {{4, 2}, {4, 1}, {4, 0}, {3, 2}, {3, 1}, {3, 0}, {2, 2}, {2, 1}, {2, 0}}};
    // The features the Fighter gains on top of its saved ones with the game manager's featureDebugging.
    static constexpr std::array<const char*, 3> kDebugFeatures{"DisasterEcho", "AbsorbBlood", "Poison"};
    // How long a decided result waits, in flowing time, before it is shown (strictly longer than this).
    static constexpr float kResultWait = 2.0f;

    CombatManager();
    ~CombatManager() override;

    // Fields in the order of the manager's record.
    platform::Node* creatures = nullptr;  // set by the scene
    Fighter* fighter = nullptr;           // lives for the whole run
    static CombatManager* i;
    std::int32_t currentLevelIndex = 0;

  private:
    platform::Ref<Creature> attackTargetSelectingCreature;

  public:
    // The action queue in order of creation; the playing action stays at its front until it ends.
    std::vector<platform::Ref<Logic>> logic;
    platform::Ref<Logic> currentLogic;
    float timeForResult = 0.0f;

  private:
    State state = State::None;
    ControlMode controlMode = ControlMode::Auto;

  public:
    platform::Node* effects = nullptr;  // set by the scene
    // The character table: [level index][Xp, Medium, Hard].
    static constexpr const std::int32_t (&characterData)[encounter::kLevelCount][3] =
        encounter::characterData;

  private:
    std::array<float, 7> multiplier{};

  public:
    // Index 0: the Fighter's party; index 1: the monsters'. Every creature's ally and enemy are these very
    // lists.
    std::array<std::shared_ptr<PartyList>, 2> partyCreature;
    bool timeFlowing = false;
    // Switches of a staged combat (the tutorial's steps): a full stamina gauge starts a turn without drawing
    // a target; a death decides no result.
    bool turnsDrawNoTarget = false;
    bool deathsDecideNothing = false;

  private:
    Result result = Result::None;

  public:
    // --- Lifecycle ---
    void OpenCombat();
    void CheckResult();
    Result GetResult() const { return result; }
    void CloseCombat();
    void CloseCombatWithVictory();
    // Leaves a combat before its result (a replay that stops being watched): it closes and nothing more of it
    // plays.
    void LeaveCombat();
    // Stops the combat where it stands, closing nothing: a replay that was left at this moment ends here.
    void Hold();
    void CheckAttackTargetSelectingCreature();
    // The player's touch on `target` while a creature waits for its pick: it becomes the seeker's target, the
    // seeker goes on with its turn and time flows again (until the next seeker, if any, stops it). Nothing
    // happens when nobody waits or the seeker itself is touched.
    void PickTarget(Creature* target);
    Creature* AttackTargetSeeker() const { return attackTargetSelectingCreature.get(); }
    void AttackTargetSeeker(Creature* value) { attackTargetSelectingCreature = value; }
    State GetState() const { return state; }
    ControlMode GetControlMode() const { return controlMode; }
    void SetControlMode(ControlMode value);
    // Steps of the combat loop played since the combat opened (a replay stamps the player's inputs with it).
    std::uint32_t PlayedSteps() const { return playedSteps; }

    // --- Creation and arrangement ---
    Creature* CreateCreature(const std::string& name, std::int32_t partyIndex, Square* square);
    void CreateFighter();
    // Puts the Fighter as the save holds it, as start-up does: as created, then its saved features and,
    // when a level was saved, its level and values (another run's progress, read through another store).
    void RestoreFighter();
    // What a Fighter is created with.
    static constexpr std::int32_t kFighterHp = 12;
    static constexpr std::int32_t kFighterAttackDamage = 10;
    Creature* CreateMonster(std::int32_t monsterIndex, Square* square);
    // Creates the level's monsters on shuffled places and puts the Fighter on its start square with an empty
    // stamina gauge.
    void ArrangeCreature();

    // --- Encounters ---
    // The level's group of monster rows, or none; writes the search's end line to the debug log.
    std::optional<std::vector<int>> GetStartingMonsterIndex();
    std::int32_t GetAdjustedXp(const std::vector<int>& monsterIndex) const;
    float Multiplier(std::size_t count) const { return multiplier[count]; }
    template <class T>
    void Shuffle(std::vector<T>& value) {
        encounter::Shuffle(value, platform::Engine::Get().random());
    }

    // --- Events ---
    // The listeners of this combat: everything the rules tell happens goes to them (combat/CombatEvents.h).
    combat::CombatEvents& events() { return events_; }

    // --- Spells and effects ---
    // A spell that is not yet on any creature, with its duration. A spell of the table is taken from the
    // copies of its template (kSpellTemplate + its name) kept ready when there is one, so that casting it in
    // a frame allocates nothing; any other is built here.
    Spell* CreateSpell(const std::string& spellName);
    static constexpr std::string_view kSpellTemplate = "Prefab/Spell/";
    // Asks the screens for a world effect ("CreatureEffect", "AreaEffect") at a point, at a scale.
    void ShowWorldEffect(std::string_view effectName, platform::Vec3 pos, float scale = 1.0f);

  protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnFrame() override;

  private:
    void StartCombat();
    void PlayStep();
    void SetState(State value) { state = value; }
    void ShowVictory();
    void ShowDefeat();
    void ArrangeMonster();
    // Whether a monster (not the Fighter, not one going) stands on the square.
    bool HeldByAMonster(const Square& square) const;
    void DestroySample();
    // The saved features replayed onto the Fighter, and its saved level and values.
    void GainSavedFeatures();
    void RestoreSavedValues();

    combat::CombatEvents events_;
    std::uint32_t playedSteps = 0;
    // Reused every frame for the set of creatures ticked in one frame.
    std::vector<Creature*> tickBuffer;
};

// The play time shown with a victory, "플레이 타임: 3분": minutes rounded half away from zero.
std::string PlayTimeText(double secondsSinceLoad);
// The same into `text`, in its own room.
void WritePlayTimeText(double secondsSinceLoad, std::string& text);
