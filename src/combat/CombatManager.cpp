#include "combat/CombatManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "combat/CombatEvents.h"
#include "combat/Fighter.h"
#include "combat/Logic.h"
#include "data/Monster.h"
#include "data/TableError.h"
#include "features/Feature.h"
#include "features/Features.h"
#include "features/Spell.h"
#include "features/SpellRegistry.h"
#include "frame/GameManager.h"
#include "frame/SavedProgress.h"
#include "grid/PathManager.h"
#include "grid/Square.h"
#include "platform/engine.h"

CombatManager* CombatManager::i = nullptr;

namespace {

// A spell's template path is composed here; its room is made at start-up, not in a frame.
std::string spellPath(64, '\0');

// The highest level whose value column ("0", "1", ...) the feature row holds as a whole number; -1 when it
// has none.
std::int32_t HighestTableLevel(const TableRow& row) {
    std::int32_t level = -1;
    for (;;) {
        auto cell = row.find(std::to_string(level + 1));
        if (cell == row.end() || !cell->second.IsInt()) return level;
        ++level;
    }
}

// A saved value brought back into the range a Fighter can have; a value outside it is told on the terminal
// (the debug log carries the game's own developer lines only).
std::int32_t SavedInRange(const char* key, std::int32_t value, std::int32_t lowest, std::int32_t highest) {
    if (value >= lowest && value <= highest) return value;
    std::int32_t kept = value < lowest ? lowest : highest;
    std::fprintf(stderr, "gridfighter: saved %s = %d is out of range [%d, %d]; restored at %d\n", key, value,
                 lowest, highest, kept);
    return kept;
}

std::int32_t IntCell(const TableRow& row, std::size_t rowIndex, const char* column) {
    auto it = row.find(column);
    if (it == row.end())
        throw ::data::TableError("Monster.csv row " + std::to_string(rowIndex) + " has no \"" + column +
                                 "\" cell");
    return it->second.AsInt();
}

}  // namespace

CombatManager::CombatManager() {
    tickBuffer.reserve(8);
    logic.reserve(32);  // a busy turn's end queues a handful: room made now, not in a frame
}

CombatManager::~CombatManager() {
    if (i == this) i = nullptr;
}

void CombatManager::OnCreated() {
    i = this;
    for (std::size_t k = 0; k < multiplier.size(); ++k) multiplier[k] = encounter::kMultiplier[k];
}

void CombatManager::OnFirstFrame() {
    DestroySample();
    Feature::InitClass();
    if (PathManager::i) PathManager::i->InitSquare();
    partyCreature[0] = std::make_shared<PartyList>();
    partyCreature[1] = std::make_shared<PartyList>();
    CreateFighter();
    RestoreSavedValues();
}

void CombatManager::RestoreSavedValues() {
    // A Fighter saved at an earlier victory gets back its level and values.
    auto& save = platform::Engine::Get().settings();
    std::int32_t savedLevel = save.GetInt(SavedProgress::kFighterLevel, 0);
    if (savedLevel >= 1) {
        fighter->Level(
            SavedInRange(SavedProgress::kFighterLevel, savedLevel, 1, SavedProgress::kFighterLevelMax));
        fighter->AttackDamage(SavedInRange(SavedProgress::kFighterAttackDamage,
                                           save.GetInt(SavedProgress::kFighterAttackDamage, 0), 0,
                                           SavedProgress::kFighterAttackDamageMax));
        fighter->HpMaxBase(SavedInRange(SavedProgress::kFighterHpMaxBase,
                                        save.GetInt(SavedProgress::kFighterHpMaxBase, 0), 1,
                                        SavedProgress::kFighterHpMaxBaseMax));
        fighter->SetHp(SavedInRange(SavedProgress::kFighterHp, save.GetInt(SavedProgress::kFighterHp, 0), 0,
                                    std::max(0, fighter->GetHpMax())));
    }
}

void CombatManager::OnFrame() {
    if (state != State::Playing) return;
    events_.Emit({.kind = combat::CombatEvent::Kind::StepStart});
    // A replay that ends here holds the combat.
    if (state != State::Playing) return;
    ++playedSteps;
    PlayStep();
    events_.Emit({.kind = combat::CombatEvent::Kind::Step, .amount = static_cast<std::int32_t>(playedSteps)});
}

void CombatManager::PlayStep() {
    CheckAttackTargetSelectingCreature();

    if (!attackTargetSelectingCreature && !currentLogic) {
        // Actions removed with their objects leave empty references behind; they never play.
        while (!logic.empty() && !logic.front()) logic.erase(logic.begin());
        if (!logic.empty()) {
            currentLogic = logic.front();
            timeFlowing = false;
            currentLogic->SetState(Logic::State::Causing);
        }
    }

    if (!timeFlowing) return;

    // The set of creatures is taken once: a tick can remove a creature (a dead monster's timer runs out).
    tickBuffer.clear();
    if (creatures)
        for (auto& child : creatures->children()) {
            if (child->removal_pending() || !child->active_self()) continue;
            if (auto* c = child->GetComponent<Creature>()) tickBuffer.push_back(c);
        }
    for (Creature* c : tickBuffer) c->UpdateCreature();

    if (result == Result::None) return;
    timeForResult += platform::Engine::Get().clock().frame_time();
    // Strictly longer than the wait: a sum of exactly 2 seconds does not end it.
    if (timeForResult > kResultWait) {
        timeForResult = 0.0f;
        SetState(State::None);
        if (result == Result::Defeat)
            ShowDefeat();
        else if (result == Result::Victory)
            ShowVictory();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Lifecycle

void CombatManager::OpenCombat() {
    playedSteps = 0;
    timeFlowing = true;
    result = Result::None;
    for (auto& ref : logic)
        if (Logic* l = ref.get()) l->node().Destroy();
    logic.clear();
    // The actions and effects the last combat used are built again now, not in the frames of this one.
    platform::Engine::Get().templates().Refill();
    events_.Emit({.kind = combat::CombatEvent::Kind::Open});
    StartCombat();
}

void CombatManager::StartCombat() {
    SetState(State::Playing);
    if (!creatures) return;
    // A copy of the creatures in child order: queuing an action adds no creature, but keeps the walk plain.
    std::vector<Creature*> all;
    for (auto& child : creatures->children()) {
        if (child->removal_pending()) continue;
        if (auto* c = child->GetComponent<Creature>()) all.push_back(c);
    }
    // Every creature's features hear that the combat starts (a per-combat count starts again, a shield is
    // raised).
    for (Creature* c : all) c->Announce([](Feature& f) { f.OnCombatStart(); });
}

void CombatManager::CheckResult() {
    if (partyCreature[1] && partyCreature[1]->empty())
        result = Result::Victory;
    else if (partyCreature[0] && partyCreature[0]->empty())
        result = Result::Defeat;
}

void CombatManager::ShowVictory() {
    if (fighter) fighter->LevelUp();
    events_.Emit({.kind = combat::CombatEvent::Kind::Victory});
}

void CombatManager::ShowDefeat() {
    events_.Emit({.kind = combat::CombatEvent::Kind::Defeat});
}

void CombatManager::CloseCombat() {
    events_.Emit({.kind = combat::CombatEvent::Kind::Closing});
    if (creatures) {
        // A copy: each Destroy takes a creature out of its party list.
        std::vector<Creature*> monsters;
        for (auto& child : creatures->children()) {
            if (child->removal_pending()) continue;
            if (auto* c = child->GetComponent<Creature>(); c && c != fighter) monsters.push_back(c);
        }
        for (Creature* c : monsters) c->Destroy();
    }
    if (fighter) fighter->DestroyAllSpell();
}

void CombatManager::CloseCombatWithVictory() {
    // The level cleared and the next unlocked are one step (with the reward, when a reward button calls
    // this).
    platform::SettingsBatch step(platform::Engine::Get().settings());
    CloseCombat();
    events_.Emit({.kind = combat::CombatEvent::Kind::Closed, .added = true});
}

void CombatManager::LeaveCombat() {
    CloseCombat();
    SetState(State::None);
    attackTargetSelectingCreature.reset();
}

void CombatManager::Hold() {
    SetState(State::None);
}

void CombatManager::CheckAttackTargetSelectingCreature() {
    attackTargetSelectingCreature.reset();
    if (!creatures) return;
    for (auto& child : creatures->children()) {
        if (child->removal_pending()) continue;
        auto* c = child->GetComponent<Creature>();
        if (c && c->GetState() == Creature::State::Selecting) {
            attackTargetSelectingCreature = c;
            timeFlowing = false;
            return;
        }
    }
}

void CombatManager::PickTarget(Creature* target) {
    Creature* seeker = attackTargetSelectingCreature.get();
    if (!seeker || !target || target == seeker) return;
    seeker->AimAt(target);
    seeker->DetermineResponse();
    events_.Emit({.kind = combat::CombatEvent::Kind::Picked, .creature = seeker, .other = target});
    timeFlowing = true;
    // Another creature may be waiting too; it becomes the seeker and stops time again.
    CheckAttackTargetSelectingCreature();
}

void CombatManager::SetControlMode(ControlMode value) {
    if (value == controlMode) return;
    controlMode = value;
    events_.Emit(
        {.kind = combat::CombatEvent::Kind::ControlMode, .amount = static_cast<std::int32_t>(value)});
}

std::string PlayTimeText(double secondsSinceLoad) {
    std::string text;
    WritePlayTimeText(secondsSinceLoad, text);
    return text;
}

void WritePlayTimeText(double secondsSinceLoad, std::string& text) {
    // Whole minutes, rounded half away from zero.
    auto minutes = static_cast<long long>(std::round(secondsSinceLoad / 60.0));
    platform::FormatCountInto(text, "플레이 타임: {0}분", minutes);
}

// ---------------------------------------------------------------------------------------------------------
// Creation and arrangement

Creature* CombatManager::CreateCreature(const std::string& name, std::int32_t partyIndex, Square* square) {
    auto& engine = platform::Engine::Get();
    platform::Node& object = engine.templates().Instantiate("Prefab/" + name, creatures, true);
    std::string bare = object.name();
    for (auto at = bare.find("(Clone)"); at != std::string::npos; at = bare.find("(Clone)"))
        bare.erase(at, 7);
    object.set_name(bare);

    Creature* creature = object.GetComponent<Creature>();
    if (!creature)
        throw std::logic_error("object template \"Prefab/" + name + "\" has no Creature component");
    creature->Init();
    creature->ClearFeatures();

    partyCreature[static_cast<std::size_t>(partyIndex)]->emplace_back(creature);
    creature->SetPartyIndex(partyIndex);
    creature->SetPosition(square);
    events_.Emit({.kind = combat::CombatEvent::Kind::Created, .creature = creature});
    return creature;
}

void CombatManager::CreateFighter() {
    Square* start = PathManager::i ? PathManager::i->square[0][1] : nullptr;
    Creature* created = CreateCreature("Fighter", 0, start);
    created->InitHp(kFighterHp);
    created->AttackDamage(kFighterAttackDamage);
    created->SetAttackTimeMax(1.4f);
    created->SetStaminaSpeed(45);
    fighter = dynamic_cast<Fighter*>(created);
    if (!fighter) throw std::logic_error("object template \"Prefab/Fighter\" has no Fighter component");
    GainSavedFeatures();
}

void CombatManager::RestoreFighter() {
    if (!fighter) return;
    // Its features go (their objects at the end of the frame) and it stands as it was created.
    if (platform::Node* features = fighter->FeaturesNode())
        for (const auto& child : features->children())
            if (!child->removal_pending()) child->Destroy();
    fighter->ClearFeatures();
    fighter->Level(0);
    fighter->InitHp(kFighterHp);
    fighter->AttackDamage(kFighterAttackDamage);
    if (fighter->GetState() == Creature::State::Dead) fighter->Revive();
    fighter->SetHp(fighter->GetHpMax());
    GainSavedFeatures();
    RestoreSavedValues();
}

void CombatManager::GainSavedFeatures() {
    // The saved feature levels are replayed: n + 1 gains end at level n, each writing the key again (in one
    // commit).
    auto& save = platform::Engine::Get().settings();
    platform::SettingsBatch step(save);
    const Table& rows = Feature::data.rows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        std::int32_t n = save.GetInt(SavedProgress::FeatureLevelKey(static_cast<int>(row)),
                                     SavedProgress::kFeatureLevelMissing);
        // Only -1 is written for a missing feature; any other negative number reads as missing too.
        if (n < 0) continue;
        const std::string& typeName = rows[row].at("TypeName").AsText();
        // A save can only hold levels that the table has values for; a damaged one (a level past the last
        // value column, or a huge number) is brought back to the highest level the table knows, so the game
        // neither stops at the first use of the feature nor spends forever replaying gains.
        std::int32_t highest = HighestTableLevel(rows[row]);
        if (highest < 0) continue;
        if (n > highest) {
            // Told on the terminal, not in the debug log, which carries the game's own developer lines only.
            std::fprintf(stderr,
                         "gridfighter: saved %s = %d is past the feature table's levels; restored at %d\n",
                         SavedProgress::FeatureLevelKey(static_cast<int>(row)).c_str(), n, highest);
            n = highest;
        }
        for (std::int32_t gain = 0; gain <= n; ++gain) fighter->GainFeature(typeName);
    }
    auto attack = Feature::typeIndex.find(Attack::kTypeName);
    if (attack == Feature::typeIndex.end())
        throw ::data::TableError("Feature.csv has no \"Attack\" row (every creature gains it)");
    if (save.GetInt(SavedProgress::FeatureLevelKey(attack->second), SavedProgress::kFeatureLevelMissing) < 0)
        fighter->GainFeature(Attack::kTypeName);

    if (GameManager::i && GameManager::i->featureDebugging)
        for (const char* name : kDebugFeatures) fighter->GainFeature(name);
}

Creature* CombatManager::CreateMonster(std::int32_t monsterIndex, Square* square) {
    Creature* monster = CreateCreature("Monster", 1, square);
    const TableRow& row = Monster::data[static_cast<std::size_t>(monsterIndex)];
    auto index = static_cast<std::size_t>(monsterIndex);
    monster->InitHp(IntCell(row, index, "HP"));
    monster->AttackDamage(IntCell(row, index, "AttackDamage"));
    monster->SetAttackTimeMax(1.8f);
    monster->SetStaminaSpeed(30);
    monster->GainFeature(Attack::kTypeName);
    if (auto* sprite = monster->node().GetComponent<platform::Sprite>()) {
        auto typeName = row.find("TypeName");
        if (typeName == row.end())
            throw ::data::TableError("Monster.csv row " + std::to_string(index) +
                                     " has no \"TypeName\" cell");
        sprite->picture = "Image/Monster/" + typeName->second.AsText();
    }
    events_.Emit({.kind = combat::CombatEvent::Kind::Arrange,
                  .creature = monster,
                  .square = square,
                  .monsterIndex = monsterIndex});
    return monster;
}

void CombatManager::ArrangeCreature() {
    events_.Emit({.kind = combat::CombatEvent::Kind::Arranging});
    ArrangeMonster();
    if (!fighter) return;
    // A Fighter left walking, attacking or recovering by the last combat starts this one standing: its walk
    // and its attack belonged to a combat that is over, and the walking step needs a next square.
    fighter->LeaveTurn();
    fighter->SetPosition(PathManager::i->square[0][1]);
    fighter->EmptyStamina();
}

void CombatManager::ArrangeMonster() {
    std::vector<Square*> places;
    places.reserve(kMonsterPlaces.size());
    for (auto [x, y] : kMonsterPlaces) places.push_back(PathManager::i->square[x][y]);
    Shuffle(places);

    std::optional<std::vector<int>> group = GetStartingMonsterIndex();
    if (currentLevelIndex == 20) {
        // The last level is fought against its one monster, whatever the search found.
        group = std::vector<int>{14};
    } else if (!group || group->empty()) {
        platform::Engine::Get().log().Write("no matching monster");
        CreateMonster(0, places[0]);
        return;
    }
    Shuffle(*group);
    // A monster left from the tutorial's combat keeps its square: a new one takes the next free place
    // rather than stand on it, hidden under it (the draws are the same either way).
    std::size_t place = 0;
    for (std::size_t k = 0; k < group->size(); ++k) {
        while (place < places.size() && HeldByAMonster(*places[place])) ++place;
        if (place == places.size()) break;
        CreateMonster((*group)[k], places[place++]);
    }
}

bool CombatManager::HeldByAMonster(const Square& square) const {
    const Creature* c = square.creature.get();
    return c && c != fighter && !c->node().removal_pending();
}

void CombatManager::DestroySample() {
    if (PathManager::i) {
        for (Square* s : PathManager::i->node().GetComponentsInChildren<Square>()) s->node().Destroy();
    }
    if (creatures) {
        for (Creature* c : creatures->GetComponentsInChildren<Creature>()) c->Destroy();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Encounters

std::optional<std::vector<int>> CombatManager::GetStartingMonsterIndex() {
    auto& engine = platform::Engine::Get();
    std::vector<std::int32_t> xp = encounter::XpColumn(Monster::data.rows());
    encounter::SearchResult found =
        encounter::GetStartingMonsterIndex(currentLevelIndex, xp, engine.random());
    if (found.logLine) engine.log().Write(*found.logLine);
    return found.chosen;
}

std::int32_t CombatManager::GetAdjustedXp(const std::vector<int>& monsterIndex) const {
    return encounter::GetAdjustedXp(monsterIndex, encounter::XpColumn(Monster::data.rows()));
}

// ---------------------------------------------------------------------------------------------------------
// Spells and effects

Spell* CombatManager::CreateSpell(const std::string& spellName) {
    // A name without a row is a plain spell of no duration, which ends at its first countdown.
    const SpellKind* kind = SpellRegistry::Find(spellName);
    auto& templates = platform::Engine::Get().templates();
    std::string& path = spellPath;
    path.assign(kSpellTemplate).append(spellName);
    Spell* spell = nullptr;
    if (kind && templates.Has(path)) {
        platform::Node& object = templates.Instantiate(path);
        object.rename(spellName);  // the spell's object is named after it, as its icon and events read it
        spell = object.GetComponent<Spell>();
    }
    if (!spell) {
        platform::Node& object = platform::Engine::Get().scene().CreateNode(spellName);
        spell = kind ? &kind->attach(object) : &object.AddComponent<Spell>();
    }
    spell->time = kind ? kind->duration : 0.0f;
    return spell;
}

void CombatManager::ShowWorldEffect(std::string_view effectName, platform::Vec3 pos, float scale) {
    events_.Emit({.kind = combat::CombatEvent::Kind::Effect, .name = effectName, .at = pos, .scale = scale});
}
