/*
 * Turns combat events, and the state a combat stopped in, into JSON lines on the stream given at
 * construction. Report chooses the fields for an event and builds them through a Line, whose
 * constructor stamps time and frame and whose End closes the object and writes it. The names map
 * is the state they share: the constructor enters the Fighter and each Arrange event adds a
 * monster, so an arrangement has to be reported before the events that should show that monster's
 * name. StartClock sets the zero of the stamps; until it is called they count from the engine's
 * own zero.
 */
#include "combat_lines.h"

#include <cstdio>

#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "features/Feature.h"
#include "grid/Square.h"
#include "platform/engine.h"

namespace tools {

CombatLines::CombatLines(std::ostream& out, platform::Engine& engine, const Creature& fighter)
    : out_(out), engine_(engine) {
    names_[&fighter] = "Fighter";
}

void CombatLines::StartClock() {
    start_ = engine_.clock().time_since_load();
    startFrame_ = engine_.scene().frame_count();
}

double CombatLines::Elapsed() const {
    return engine_.clock().time_since_load() - start_;
}
std::uint64_t CombatLines::Frames() const {
    return engine_.scene().frame_count() - startFrame_;
}

// Null gives an empty text, so a turn without a target still prints "target": "". A creature that
// was never entered falls back to its node's name and is not added to the map.
std::string CombatLines::Name(const Creature* c) const {
    if (!c) return "";
    auto it = names_.find(c);
    if (it != names_.end()) return it->second;
    return c->node().name();
}

CombatLines::Line::Line(CombatLines& lines, const char* event) : lines_(lines) {
    // Times to the microsecond, so that the lines do not depend on how a build prints a float.
    char t[32];
    std::snprintf(t, sizeof t, "%.6f", lines.Elapsed());
    // The object stays open here. Having fields in it already is what lets Key put a comma before
    // every later one: {"t": 1.500000, "frame": 90, "event": "move".
    text_ = std::string("{\"t\": ") + t + ", \"frame\": " + std::to_string(lines.Frames());
    Text("event", event);
}

void CombatLines::Line::Key(const char* key) {
    text_ += ", ";
    json::AppendString(text_, key);
    text_ += ": ";
}

CombatLines::Line& CombatLines::Line::Text(const char* key, std::string_view value) {
    Key(key);
    json::AppendString(text_, value);
    return *this;
}

CombatLines::Line& CombatLines::Line::Square(const char* key, const ::Square* s) {
    Key(key);
    text_ += s ? "[" + std::to_string(s->x) + ", " + std::to_string(s->y) + "]" : "null";
    return *this;
}

// Nothing reaches the stream before this call, so a chain that leaves it out prints no line.
void CombatLines::Line::End() {
    lines_.out_ << text_ << "}\n";
}

void CombatLines::Report(const combat::CombatEvent& e) {
    using Kind = combat::CombatEvent::Kind;
    switch (e.kind) {
        case Kind::Arrange:
            // Assigning replaces the name of an earlier creature that had the same address. The
            // count goes up first, so the first monster is Monster#1.
            names_[e.creature] = "Monster#" + std::to_string(++monsterCount_);
            Line(*this, "arrange")
                .Text("creature", Name(e.creature))
                .Num("row", e.monsterIndex)
                .Square("square", e.square)
                .End();
            break;
        case Kind::Turn:
            Line(*this, "turn").Text("creature", Name(e.creature)).Text("target", Name(e.other)).End();
            break;
        case Kind::Move:
            // A monster's first square is reported by its arrangement.
            if (!names_.contains(e.creature)) break;
            Line(*this, "move").Text("creature", Name(e.creature)).Square("square", e.square).End();
            break;
        case Kind::Logic:
        case Kind::Result:
            Line(*this, e.kind == Kind::Logic ? "logic" : "result")
                .Text("feature", e.feature ? e.feature->TypeName() : "")
                .Text("caster", Name(e.creature))
                .Text("target", Name(e.other))
                .End();
            break;
        case Kind::Damage:
            Line(*this, "damage")
                .Text("creature", Name(e.creature))
                .Num("amount", e.amount)
                .Num("hp", e.hpAfter)
                .Num("absorbed", e.absorbed)
                .End();
            break;
        case Kind::Heal:
            Line(*this, "heal")
                .Text("creature", Name(e.creature))
                .Num("amount", e.amount)
                .Num("hp", e.hpAfter)
                .End();
            break;
        case Kind::Spell:
            Line(*this, "spell")
                .Text("creature", Name(e.creature))
                .Text("name", e.name)
                .Text("change", e.added ? "added" : "ended")
                .End();
            break;
        case Kind::Death:
            Line(*this, "death").Text("creature", Name(e.creature)).End();
            break;
        default:  // what only the screens follow
            break;
    }
}

bool CombatLines::End(const CombatManager& manager, int fighterHp, const char* left) {
    // The return value follows the manager's state alone: a combat left while still running prints
    // `left` as its result and returns false.
    const bool ended = manager.GetState() == CombatManager::State::None;
    // The order decides: `left` wins over everything, a running combat gives "none", and the
    // manager's result is read only once the combat has ended. Any result but Victory then prints
    // as "defeat".
    const char* result = left                                                    ? left
                         : !ended                                                ? "none"
                         : manager.GetResult() == CombatManager::Result::Victory ? "victory"
                                                                                 : "defeat";
    Line(*this, "end")
        .Text("result", result)
        .Num("seconds", Elapsed())
        .Num("frames", Frames())
        .Num("hp", fighterHp)
        .End();
    return ended;
}

}  // namespace tools
