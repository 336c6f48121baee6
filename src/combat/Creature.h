// A combatant: the Fighter or a monster. Its state machine is ticked by the combat manager while combat time
// flows (creatures have no per-frame step of their own); its features and spells hang under it as child
// objects and die with it. It knows nothing of its gauge: the combat interface makes one when it hears of the
// creature's creation and finds it by the creature (CreatureUI::Of).
//
// A referenced creature is present until its scene object is removed: a dead monster stays present, and can
// still be approached and attacked, until its two-second death timer removes it. Code holds creatures with
// platform::Ref and tests presence with it.
//
// Its operations live in three files: the turn cycle in CreatureTurn.cpp, the hit points, death, removal and
// revival in CreatureVitals.cpp, and creation, placing, actions, features and spells in Creature.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/node.h"
#include "platform/object.h"

class Feature;
class Spell;
class Square;

class Creature;
// A party list: the living creatures of one party, shared by the combat manager and by every creature of
// both parties (as `ally` of its members and `enemy` of the others).
using PartyList = std::vector<platform::Ref<Creature>>;

class Creature : public platform::Component {
  public:
    enum class State { Standing = 0, Selecting = 1, Moving = 2, Attacking = 3, Hitted = 4, Dead = 5 };
    using FeatureMap = std::map<std::string, platform::Ref<Feature>, std::less<>>;

    // The stamina gauge's length, the same for every creature.
    static float staminaMax;

    Creature();
    ~Creature() override;

    // --- Record accessors ---
    State GetState() const { return state; }
    void SetState(State value) { state = value; }
    void SetStaminaSpeed(std::int32_t value) { staminaSpeed = value; }
    std::int32_t GetStaminaSpeed() const { return staminaSpeed; }
    std::int32_t AttackSpeed() const { return attackSpeed; }
    void AttackSpeed(std::int32_t value) { attackSpeed = value; }
    std::int32_t GetPartyIndex() const { return partyIndex; }
    Creature* GetRandomEnemyResult() const { return gottenRandomEnemy.get(); }
    float GetStamina() const { return stamina; }
    float GetAttackTime() const { return attackTime; }
    float GetAttackTimeMax() const { return attackTimeMax; }
    float GetHittedTime() const { return hittedTime; }
    float GetHittedTimeMax() const { return hittedTimeMax; }
    float GetDeadTime() const { return deadTime; }
    float GetDeadTimeMax() const { return deadTimeMax; }
    float GetMoveRatio() const { return moveRatio; }
    Creature* GetAttackTarget() const { return attackTarget.get(); }
    Square* GetSquare() const { return square; }
    Square* GetNextSquare() const { return nextSquare; }
    std::int32_t GetHp() const { return hp; }
    std::int32_t GetHpMax() const { return hpMax; }
    const std::shared_ptr<PartyList>& GetAlly() const { return ally; }
    const std::shared_ptr<PartyList>& GetEnemy() const { return enemy; }
    // The creature's features by type name, and the node their objects hang under.
    const FeatureMap& GetFeatures() const { return feature; }
    platform::Node* FeaturesNode() const { return features; }
    // The node the spells on the creature hang under.
    platform::Node* SpellsNode() const { return spells; }
    // The result of the latest GetFeature (empty when it found nothing).
    Feature* GetFeatureResult() const { return gottenFeature.get(); }
    // Sets hittedTimeMax to 0.5 and deadTimeMax to 2.
    void Init();
    // Whether the creature is the combat manager's Fighter.
    bool IsFighter() const;

    // --- What its template gives it ---
    // The nodes its features and its spells hang under (children of its own object).
    void SetPartNodes(platform::Node* featureNode, platform::Node* spellNode);
    void SetMoveRatio(float value) { moveRatio = value; }
    // The test switch: the creature dies at its next tick, and the switch clears.
    void SetDieTesting(bool value) { dieTesting = value; }
    void SetAttackTimeMax(float value) { attackTimeMax = value; }

    // --- Turn cycle ---
    // One tick: the test flag, one step of the state machine, then every spell's countdown.
    void UpdateCreature();
    // Attack if the target stands on one of the eight neighbouring squares, else walk one square towards it,
    // else end the turn.
    void DetermineResponse();
    void EndTurn();
    // Empties the attack gauge and withdraws this creature's attack that has not started yet.
    void ResetAttack();
    // Moves the creature's hold to a square (releasing the former square and the reserved next one).
    void SetSquare(Square* value);
    // The current turn is against `target` from now on (the player's pick, a staged turn).
    void AimAt(Creature* target) { attackTarget = target; }
    // One more attack in this turn: the attack gauge starts again from empty, the target stays.
    void AttackAgain() { attackTime = 0.0f; }
    // The hit reaction: a living creature is interrupted (its hit recovery starts again) and loses the
    // attack it had under way. A dead one does not react.
    void ReactToHit();
    // A turn of a combat that is over ends where it stands, without the rules of a turn's end: no target,
    // empty attack gauge, no hit recovery, standing. A standing or dead creature is left as it is.
    void LeaveTurn();
    // The stamina gauge starts again from empty (a new combat's arrangement).
    void EmptyStamina() { stamina = 0.0f; }
    // Fills the stamina gauge past its top, so that the turn starts at the next tick at any stamina speed.
    void FillStamina() { stamina = staminaMax + 1.0f; }
    // Puts the gauges at given values, for a staged combat (a gauge's drawing, the rules' edges).
    void SetStamina(float value) { stamina = value; }
    void SetAttackTime(float value) { attackTime = value; }
    void SetHittedTime(float value) { hittedTime = value; }
    void SetDeadTime(float value) { deadTime = value; }

    // --- Vitals ---
    std::int32_t AttackDamage() const { return attackDamage; }
    void AttackDamage(std::int32_t value) { attackDamage = value; }
    std::int32_t HpMaxBase() const { return hpMaxBase; }
    // Stores the base and recomputes the maximum.
    void HpMaxBase(std::int32_t value);
    // Base damage + the "Attack" value + the "AttackDamage" value.
    std::int32_t GetTotalAttackDamage();
    // The oldest mana shield absorbs first; at 0 hit points the creature dies (once).
    void TakeDamage(std::int32_t damage);
    void Heal(std::int32_t value);
    void Revive();
    // Frees its squares, leaves its party list, and removes its object (features and spells with it) and
    // its gauge.
    void Destroy();
    void DestroyAllSpell();
    void InitHp(std::int32_t value);
    void SetHp(std::int32_t value);
    void SetHpMax(std::int32_t value);
    // hpMax = hpMaxBase + the "Health" value; hp is left where it is.
    void UpdateHpMax();

    // --- Actions ---
    // Queues an action of `value` (one of this creature's features) on `target`.
    void CreateLogic(Feature* value, Creature* target);

    // --- Creation and placing ---
    void SetPartyIndex(std::int32_t value);
    void SetPosition(Square* value);
    void SetPosition(platform::Vec3 position);

    // --- Features ---
    // Tells every feature of the creature of a moment (`moment(feature)`), in the feature registry's order.
    // A moment's answer may queue actions, deal damage and kill, but gains no feature.
    template <class Moment>
    void Announce(Moment&& moment) const {
        for (const auto& entry : featureOrder)
            if (Feature* f = entry.feature.get()) moment(*f);
    }
    // Looks the name up; the result (or nothing) is also kept in gottenFeature.
    Feature* GetFeature(std::string_view featureTypeName);
    // Gives the feature at level 0, or raises it by one level.
    void GainFeature(const std::string& featureTypeName);
    // A new, empty registry of features (a creature's creation).
    void ClearFeatures() {
        feature.clear();
        featureOrder.clear();
    }
    // A random creature of the enemy list (a uniform index), also kept as the latest draw; nullptr when the
    // list is empty.
    Creature* GetRandomEnemy();

    // --- Spells ---
    void AddSpell(Spell* spell);
    // Builds the spell by name and adds it, unless the creature is dead.
    void AddSpell(const std::string& spellName);
    // The first spell of that kind under `spells` in child order (the oldest still in force), or nullptr.
    template <class T>
    T* FirstSpell() const;

  private:
    void UpdateState();
    void StartTurn();
    void StartAttack();
    void UpdateStateMoving();
    void UpdateAttacking();
    void SetNextSquare(Square* value);
    void UpdateHpBar();
    void Die();
    Feature* CreateFeature(const std::string& featureName);
    void AddFeature(Feature* value);
    float StaminaMultiplier() const;

    // Fields in the order of the creature's record.
    std::int32_t partyIndex = 0;

  protected:
    std::int32_t attackDamage = 0;

  private:
    bool dieTesting = false;
    // Squares live for the whole run, so plain pointers to them cannot dangle.
    Square* square = nullptr;
    Square* nextSquare = nullptr;
    platform::Ref<Feature> gottenFeature;
    platform::Node* features = nullptr;  // a child of the creature's own object
    FeatureMap feature;
    // The same features in the order in which they hear a moment (their rows' ranks in the registry).
    struct Ranked {
        std::size_t rank;
        platform::Ref<Feature> feature;
    };
    std::vector<Ranked> featureOrder;
    std::int32_t hp = 0;
    std::int32_t hpMax = 0;

  protected:
    std::int32_t hpMaxBase = 0;

  private:
    platform::Node* spells = nullptr;  // a child of the creature's own object
    State state = State::Standing;
    float stamina = 0.0f;
    std::int32_t staminaSpeed = 0;
    float hittedTime = 0.0f;
    float hittedTimeMax = 0.0f;
    float deadTime = 0.0f;
    float deadTimeMax = 0.0f;
    std::shared_ptr<PartyList> ally;
    std::shared_ptr<PartyList> enemy;
    platform::Ref<Creature> gottenRandomEnemy;

    float moveRatio = 0.0f;
    float attackTime = 0.0f;
    float attackTimeMax = 0.0f;
    std::int32_t attackSpeed = 1;
    platform::Ref<Creature> attackTarget;
    // Reused by UpdateCreature for the copy of the spells it counts down, so a tick does not allocate.
    std::vector<Spell*> spellBuffer;
    std::vector<Spell*> endingSpells;  // DestroyAllSpell's, reused
};

// Walks the spells in child order, skipping those already ended in this frame (their objects go at the end
// of the frame, but they no longer act).
template <class T>
T* Creature::FirstSpell() const {
    if (!spells) return nullptr;
    for (auto& child : spells->children()) {
        if (child->removal_pending()) continue;
        if (auto* s = child->template GetComponent<T>()) return s;
    }
    return nullptr;
}
