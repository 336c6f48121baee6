#include "combat/Creature.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "combat/CombatEvents.h"
#include "combat/CombatManager.h"
#include "combat/Fighter.h"
#include "combat/Logic.h"
#include "combat/Saturating.h"
#include "features/Feature.h"
#include "features/Features.h"
#include "features/Spell.h"
#include "frame/SavedProgress.h"
#include "grid/PathManager.h"
#include "grid/Square.h"
#include "platform/engine.h"

float Creature::staminaMax = 100.0f;

namespace {

// Walking speed in world units a second at moveRatio 1.
constexpr float kWalkSpeed = 1.7f;
// A creature has arrived when it is nearer than this to its next square.
constexpr float kArrival = 0.01f;

float FrameTime() {
    return platform::Engine::Get().clock().frame_time();
}

using Kind = combat::CombatEvent::Kind;

}  // namespace

Creature::Creature() {
    spellBuffer.reserve(8);
}

Creature::~Creature() = default;

void Creature::Init() {
    hittedTimeMax = 0.5f;
    deadTimeMax = 2.0f;
}

bool Creature::IsFighter() const {
    return CombatManager::i && static_cast<const Creature*>(CombatManager::i->fighter) == this;
}

// ---------------------------------------------------------------------------------------------------------
// Turn cycle

void Creature::UpdateCreature() {
    if (dieTesting) {
        dieTesting = false;
        Die();
    }
    UpdateState();
    // A copy of the spells: a countdown can end its spell, and a poison tick can kill and end them all.
    spellBuffer.clear();
    if (spells)
        for (auto& child : spells->children())
            if (auto* s = child->GetComponent<Spell>()) spellBuffer.push_back(s);
    for (Spell* s : spellBuffer) s->UpdateTime();
}

float Creature::StaminaMultiplier() const {
    float multiplier = 1.0f;
    if (auto* slow = FirstSpell<SpellSlow>()) multiplier += slow->Ratio();
    if (auto* haste = FirstSpell<SpellHaste>()) multiplier += haste->Ratio();
    if (auto* frenzy = FirstSpell<SpellFrenzy>()) multiplier += frenzy->Ratio();
    return multiplier;
}

void Creature::UpdateState() {
    switch (state) {
        case State::Standing:
            stamina += StaminaMultiplier() * (FrameTime() * static_cast<float>(staminaSpeed));
            if (stamina > staminaMax) {
                stamina = staminaMax;
                StartTurn();
            }
            break;
        case State::Selecting:
            break;
        case State::Moving:
            UpdateStateMoving();
            break;
        case State::Attacking:
            UpdateAttacking();
            break;
        case State::Hitted:
            hittedTime += FrameTime();
            if (hittedTime > hittedTimeMax) {
                hittedTime = 0.0f;
                combat::Emit({.kind = Kind::Hit, .creature = this, .added = false});
                if (nextSquare)
                    state = State::Moving;
                else if (attackTarget)
                    StartAttack();
                else
                    state = State::Standing;
            }
            break;
        case State::Dead:
            deadTime += FrameTime();
            if (deadTime > deadTimeMax) {
                deadTime = deadTimeMax;
                if (!IsFighter()) Destroy();
            }
            break;
    }
}

void Creature::StartTurn() {
    if (Feature* slow = GetFeature("Slow")) {
        std::int32_t roll = platform::Engine::Get().random().Roll();
        if (roll <= 30) {
            if (Creature* victim = GetRandomEnemy()) CreateLogic(slow, victim);
        }
    }
    if (Feature* haste = GetFeature("Haste")) {
        std::int32_t roll = platform::Engine::Get().random().Roll();
        if (roll <= 30 && ally && !ally->empty()) {
            auto pick = platform::Engine::Get().random().Range(0, static_cast<std::int32_t>(ally->size()));
            CreateLogic(haste, (*ally)[static_cast<std::size_t>(pick)].get());
        }
    }

    CombatManager* manager = CombatManager::i;
    if (manager->GetControlMode() == CombatManager::ControlMode::Auto) {
        attackTarget = GetRandomEnemy();
        // A full gauge without a fight (the tutorial's stamina step).
        if (manager->turnsDrawNoTarget) attackTarget.reset();
        combat::Emit({.kind = Kind::Turn, .creature = this, .other = attackTarget.get()});
        DetermineResponse();
        return;
    }

    attackTarget = GetRandomEnemy();
    combat::Emit({.kind = Kind::Turn, .creature = this, .other = attackTarget.get()});
    if (partyIndex == 0) {
        if (attackTarget) {
            state = State::Selecting;
            combat::Emit({.kind = Kind::Select, .creature = this});
        } else {
            EndTurn();
        }
        return;
    }
    DetermineResponse();
}

void Creature::DetermineResponse() {
    if (Creature* target = attackTarget.get(); target && square && target->square) {
        if (std::abs(target->square->x - square->x) <= 1 && std::abs(target->square->y - square->y) <= 1) {
            StartAttack();
            return;
        }
        if (PathManager::i) {
            auto path = PathManager::i->FindPath(square, target->square);
            if (path && path->size() >= 2) {
                SetNextSquare((*path)[1]);
                state = State::Moving;
                return;
            }
        }
    }
    EndTurn();
}

void Creature::StartAttack() {
    state = State::Attacking;
    combat::Emit({.kind = Kind::AttackGauge, .creature = this, .added = true});
}

void Creature::UpdateStateMoving() {
    if (!nextSquare) {
        // Nothing to walk to (a walk cut short between combats): the turn ends.
        EndTurn();
        return;
    }
    platform::Vec3 goal = nextSquare->node().world_position();
    SetPosition(
        platform::Vec3::MoveTowards(node().world_position(), goal, FrameTime() * kWalkSpeed * moveRatio));
    if (platform::Vec3::Distance(node().world_position(), goal) < kArrival) {
        SetSquare(nextSquare);
        DetermineResponse();
    }
}

void Creature::UpdateAttacking() {
    float multiplier = 1.0f;
    if (Feature* shift = GetFeature("Shift"))
        multiplier = 1.0f + static_cast<float>(shift->GetPropertyValue()) * 0.01f;
    attackTime += multiplier * (FrameTime() * static_cast<float>(attackSpeed));
    if (attackTime > attackTimeMax) {
        attackTime = attackTimeMax;
        if (!attackTarget) {
            EndTurn();
            return;
        }
        CreateLogic(GetFeature("Attack"), attackTarget.get());
    }
}

void Creature::EndTurn() {
    attackTarget.reset();
    stamina = 0.0f;
    attackTime = 0.0f;
    if (auto* extra = dynamic_cast<ExtraAttack*>(GetFeature("ExtraAttack"))) extra->attackCount = 0;
    combat::Emit({.kind = Kind::AttackGauge, .creature = this, .added = false});

    if (Feature* instinct = GetFeature("SurvivalInstinct")) {
        if (static_cast<float>(hp) <= static_cast<float>(hpMax) * 0.5f) CreateLogic(instinct, this);
    }
    if (auto* wind = dynamic_cast<SecondWind*>(GetFeature("SecondWind"))) {
        wind->Turn(wind->Turn() + 1);
        if (wind->Turn() % 3 == 0) CreateLogic(wind, this);
    }
    if (Feature* punishment = GetFeature("Punishment")) {
        if (enemy && !enemy->empty()) {
            std::int32_t roll = platform::Engine::Get().random().Roll();
            if (roll <= 40) {
                auto pick =
                    platform::Engine::Get().random().Range(0, static_cast<std::int32_t>(enemy->size()));
                CreateLogic(punishment, (*enemy)[static_cast<std::size_t>(pick)].get());
            }
        }
    }
    if (state != State::Dead) state = State::Standing;
}

void Creature::ReactToHit() {
    if (state == State::Dead) return;
    state = State::Hitted;
    hittedTime = 0.0f;
    combat::Emit({.kind = Kind::Hit, .creature = this, .added = true});
    ResetAttack();
}

void Creature::LeaveTurn() {
    if (state == State::Standing || state == State::Dead) return;
    attackTarget.reset();
    attackTime = 0.0f;
    hittedTime = 0.0f;
    combat::Emit({.kind = Kind::AttackGauge, .creature = this, .added = false});
    combat::Emit({.kind = Kind::Hit, .creature = this, .added = false});
    state = State::Standing;
}

void Creature::ResetAttack() {
    attackTime = 0.0f;
    combat::Emit({.kind = Kind::AttackGauge, .creature = this, .added = false});
    CombatManager* manager = CombatManager::i;
    if (!manager) return;
    // The attack that has not started yet is withdrawn; its object goes with it.
    std::erase_if(manager->logic, [this](const platform::Ref<Logic>& ref) {
        Logic* l = ref.get();
        if (!l || l->GetState() != Logic::State::None || l->caster.get() != this) return false;
        if (!dynamic_cast<Attack*>(l->feature.get())) return false;
        l->node().Destroy();
        return true;
    });
}

Creature* Creature::GetRandomEnemy() {
    gottenRandomEnemy.reset();
    if (enemy && !enemy->empty()) {
        auto pick = platform::Engine::Get().random().Range(0, static_cast<std::int32_t>(enemy->size()));
        gottenRandomEnemy = (*enemy)[static_cast<std::size_t>(pick)];
    }
    return gottenRandomEnemy.get();
}

void Creature::SetSquare(Square* value) {
    PathManager* grid = PathManager::i;
    if (grid) grid->RemoveEverClosedSquare(square);
    if (square && square->creature.get() == this) square->creature.reset();
    square = value;
    if (square) {
        if (grid) grid->AddEverClosedSquare(square);
        square->creature = this;
    }
    // One closing of the former next square goes; its mark is left as it is (it is now the held square's
    // or already cleared).
    if (grid && nextSquare) {
        auto& closed = grid->everClosedSquare;
        if (auto it = std::find(closed.begin(), closed.end(), nextSquare); it != closed.end())
            closed.erase(it);
    }
    nextSquare = nullptr;
    if (square) combat::Emit({.kind = Kind::Move, .creature = this, .square = square});
}

void Creature::SetNextSquare(Square* value) {
    nextSquare = value;
    if (PathManager::i) PathManager::i->AddEverClosedSquare(nextSquare);
}

// ---------------------------------------------------------------------------------------------------------
// Vitals

void Creature::HpMaxBase(std::int32_t value) {
    hpMaxBase = value;
    UpdateHpMax();
}

std::int32_t Creature::GetTotalAttackDamage() {
    std::int32_t total = attackDamage;
    // Every creature gains "Attack" at creation.
    if (Feature* attack = GetFeature("Attack"))
        total = combat::SaturatingAdd(total, attack->GetPropertyValue());
    if (Feature* bonus = GetFeature("AttackDamage"))
        total = combat::SaturatingAdd(total, bonus->GetPropertyValue());
    return total;
}

void Creature::TakeDamage(std::int32_t damage) {
    std::int32_t passed = damage;
    if (auto* shield = FirstSpell<SpellManaShield>()) passed = shield->TakeDamage(damage);
    hp = combat::SaturatingSub(hp, passed);
    UpdateHpBar();
    combat::Emit({.kind = Kind::Damage,
                  .creature = this,
                  .amount = passed,
                  .hpAfter = hp > 0 ? hp : 0,
                  .absorbed = damage - passed});
    if (hp > 0) return;
    hp = 0;
    UpdateHpBar();
    if (state != State::Dead) Die();
}

void Creature::Heal(std::int32_t value) {
    hp = combat::SaturatingAdd(hp, value);
    UpdateHpBar();
    if (hp > hpMax) {
        hp = hpMax;
        UpdateHpBar();
    }
    combat::Emit({.kind = Kind::Heal, .creature = this, .amount = value, .hpAfter = hp});
}

void Creature::Die() {
    ResetAttack();
    DestroyAllSpell();
    state = State::Dead;
    hp = 0;
    UpdateHpBar();
    stamina = 0.0f;
    if (ally) std::erase_if(*ally, [this](const platform::Ref<Creature>& c) { return c.get() == this; });
    combat::Emit({.kind = Kind::Death, .creature = this});

    CombatManager* manager = CombatManager::i;
    if (manager && manager->GetResult() == CombatManager::Result::None && !manager->deathsDecideNothing)
        manager->CheckResult();

    // Only the first creature of the enemy list answers a death.
    if (enemy && !enemy->empty()) {
        Creature* first = enemy->front().get();
        if (first) {
            if (Feature* echo = first->GetFeature("DisasterEcho")) first->CreateLogic(echo, this);
            if (Feature* absorb = first->GetFeature("AbsorbBlood")) first->CreateLogic(absorb, first);
        }
    }
}

void Creature::Revive() {
    state = State::Standing;
    hp = hpMax;
    UpdateHpBar();
    deadTime = 0.0f;
    combat::Emit({.kind = Kind::Revive, .creature = this});
    // Back in its party list, once: a creature revived while alive is not listed twice.
    if (ally && std::none_of(ally->begin(), ally->end(), [this](const auto& c) { return c.get() == this; }))
        ally->push_back(this);
}

void Creature::Destroy() {
    if (PathManager* grid = PathManager::i) {
        grid->RemoveEverClosedSquare(square);
        grid->RemoveEverClosedSquare(nextSquare);
    }
    if (square && square->creature.get() == this) square->creature.reset();
    if (ally) std::erase_if(*ally, [this](const platform::Ref<Creature>& c) { return c.get() == this; });
    node().Destroy();
    combat::Emit({.kind = Kind::Removed, .creature = this});
}

void Creature::DestroyAllSpell() {
    if (!spells) return;
    // Collected first: each Destroy marks a spell and its icon.
    std::vector<Spell*> all;
    for (auto& child : spells->children())
        if (auto* s = child->GetComponent<Spell>()) all.push_back(s);
    for (Spell* s : all) s->Destroy();
}

void Creature::InitHp(std::int32_t value) {
    hpMaxBase = value;
    UpdateHpMax();
    hp = hpMax;
    UpdateHpBar();
}

void Creature::SetHp(std::int32_t value) {
    hp = value;
    UpdateHpBar();
}

void Creature::SetHpMax(std::int32_t value) {
    hpMax = value;
    UpdateHpBar();
}

void Creature::UpdateHpBar() {
    combat::Emit({.kind = Kind::Vitals, .creature = this});
}

void Creature::UpdateHpMax() {
    std::int32_t health = 0;
    if (Feature* f = GetFeature("Health")) health = f->GetPropertyValue();
    hpMax = combat::SaturatingAdd(hpMaxBase, health);
    UpdateHpBar();
}

// ---------------------------------------------------------------------------------------------------------
// Actions

void Creature::CreateLogic(Feature* value, Creature* target) {
    CombatManager* manager = CombatManager::i;
    if (!manager || !value) return;
    platform::Node& object =
        platform::Engine::Get().templates().Instantiate("Prefab/Logic", &manager->node(), false);
    object.set_name(value->TypeName() + " " + node().name() + " to " + (target ? target->node().name() : ""));
    Logic* action = object.GetComponent<Logic>();
    action->feature = value;
    action->caster = this;
    action->target = target;
    manager->logic.emplace_back(action);
}

// ---------------------------------------------------------------------------------------------------------
// Creation and placing

void Creature::SetPartNodes(platform::Node* featureNode, platform::Node* spellNode) {
    features = featureNode;
    spells = spellNode;
}

void Creature::SetPartyIndex(std::int32_t value) {
    partyIndex = value;
    CombatManager* manager = CombatManager::i;
    ally = manager->partyCreature[static_cast<std::size_t>(value)];
    if (value == 0) enemy = manager->partyCreature[1];
    if (value == 1) enemy = manager->partyCreature[0];
}

void Creature::SetPosition(Square* value) {
    SetPosition(value->node().world_position());
    SetSquare(value);
}

void Creature::SetPosition(platform::Vec3 position) {
    node().set_world_position(position);
    combat::Emit({.kind = Kind::Place, .creature = this});
}

// ---------------------------------------------------------------------------------------------------------
// Features

Feature* Creature::GetFeature(std::string_view featureTypeName) {
    auto it = feature.find(featureTypeName);
    gottenFeature = it != feature.end() ? it->second.get() : nullptr;
    return gottenFeature.get();
}

void Creature::GainFeature(const std::string& featureTypeName) {
    Feature* f = GetFeature(featureTypeName);
    if (f) {
        f->Level(f->Level() + 1);
    } else {
        f = CreateFeature(featureTypeName);
        AddFeature(f);
    }
    if (IsFighter())
        platform::Engine::Get().settings().SetInt(SavedProgress::FeatureLevelKey(f->GetIndex()), f->Level());
    if (f->node().name() == "Health") UpdateHpMax();
}

Feature* Creature::CreateFeature(const std::string& featureName) {
    auto it = Feature::typeIndex.find(featureName);
    if (it == Feature::typeIndex.end())
        throw ::data::TableError("feature \"" + featureName + "\" is not a row of Feature.csv");
    // A new object of its own, attached to the creature by AddFeature.
    platform::Node& object = platform::Engine::Get().scene().CreateNode(featureName);
    Feature& built = AttachFeatureComponent(object, featureName);
    built.SetIndex(it->second);
    // After the index: ExtraAttack's setter reads the table.
    built.Level(0);
    return &built;
}

void Creature::AddFeature(Feature* value) {
    value->node().SetParent(features, false);
    feature.emplace(value->node().name(), value);
    value->SetOwner(this);
}

// ---------------------------------------------------------------------------------------------------------
// Spells

void Creature::AddSpell(Spell* spell) {
    if (!spell) return;
    spell->node().SetParent(spells, false);
    combat::Emit(
        {.kind = Kind::Spell, .creature = this, .name = spell->node().name(), .added = true, .spell = spell});
}

void Creature::AddSpell(const std::string& spellName) {
    if (state == State::Dead) return;
    AddSpell(CombatManager::i->CreateSpell(spellName));
}
