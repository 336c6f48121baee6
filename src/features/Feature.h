// A feature: one skill of a creature (the basic attack, a passive bonus, or an active effect). Everything a
// feature does at a level is driven by one whole number, the value in the feature table's column named by
// the level ("0", "1", ...). A feature lives on a scene object of its own under its creature's `features`
// node, named after its type name.
//
// What a feature does, it says in its own class: the creature and the combat manager tell all of a creature's
// features of the moments below (a combat's start, a turn's start and end, an attack, a hit, a kill, a
// death), in the order of the feature registry (FeatureRegistry.h), and each feature answers the moments it
// cares about, most of them by queuing an action of its own (`owner->CreateLogic(this, target)`), whose
// effect is its Result. A passive feature is a plain Feature: what its value adds to is named by its row in
// the registry, and the moments below do that for it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "data/Tables.h"
#include "features/FeatureRegistry.h"
#include "platform/component.h"
#include "platform/object.h"

class Creature;

class Feature : public platform::Component {
  public:
    // The rows of the feature table ("Feature"), read on first use. A row's position is a feature's index
    // and the number in its saved key "featureLevel[" index "]".
    static ::data::LazyTable data;
    // Type name to row position; empty until InitClass runs.
    static std::map<std::string, std::int32_t, std::less<>> typeIndex;

    // Fills typeIndex from the rows, first row first. It adds and never overwrites.
    static void InitClass();
    // Forgets the rows and the index, so the next use reads the table again (tests and the designer's tool,
    // which run many scenes over different tables in one process).
    static void ResetClass();

    ~Feature() override = default;

    // The value at the current level: the integer cell of this feature's row under the column named by the
    // level in decimal. A missing column or a cell of another kind throws data::TableError.
    std::int32_t GetPropertyValue() const;

    virtual std::int32_t Level() const { return level; }
    virtual void Level(std::int32_t value) { level = value; }
    // The effect of one action of this feature on `target`. Passive features do nothing here.
    virtual void Result() {}

    // --- Moments ---
    // A combat opens with the owner on the field.
    virtual void OnCombatStart() {}
    // The owner's turn starts, before it draws its target.
    virtual void OnTurnStart() {}
    // The owner's turn ends.
    virtual void OnTurnEnd() {}
    // The owner's attack gauge is full, against `target`.
    virtual void OnAttackReady(Creature& target);
    // The owner's attack action against `target` (null once removed) has ended; true when the owner attacks
    // once more in this turn.
    virtual bool OnAttackEnd(Creature* target);
    // An attack of `attacker` hit the owner, after its damage (the owner may lie dead).
    virtual void OnHitBy(Creature& attacker);
    // The owner's attack hit `target`, who still lives after it.
    virtual void OnWound(Creature& target);
    // The owner's attack hit `victim`, who lies dead after it (killed by it, or dead already).
    virtual void OnKill(Creature& victim);
    // A creature of the other party died, and the owner is the first creature of that one's enemy list.
    virtual void OnEnemyDeath(Creature& dead);
    // The feature was gained or went up a level.
    virtual void OnGained();

    // --- What its value adds to the owner's figures (0 unless its row says so) ---
    std::int32_t HpMaxBonus() const;
    std::int32_t AttackDamageBonus() const;
    // In hundredths of the attack gauge's rate.
    float AttackRateBonus() const;
    // What the value adds to, from the feature's row (set when it is built).
    FeatureKind::Adds Adds() const { return adds; }
    void SetAdds(FeatureKind::Adds value) { adds = value; }

    void SetIndex(std::int32_t value) { index = value; }
    std::int32_t GetIndex() const { return index; }
    void SetOwner(Creature* value);
    void SetTarget(Creature* value);
    Creature* GetOwner() const { return owner.get(); }
    Creature* GetTarget() const { return target.get(); }

    // The type name: the name of the feature's scene object.
    const std::string& TypeName() const;
    // The row of this feature in the table.
    const TableRow& Row() const { return data[static_cast<std::size_t>(index)]; }

  protected:
    std::int32_t index = 0;

  public:
    std::int32_t level = 0;

  protected:
    platform::Ref<Creature> owner;
    platform::Ref<Creature> target;

  private:
    FeatureKind::Adds adds = FeatureKind::Adds::Nothing;
};
