// The lines `simulate` and `replay` print for a combat: one JSON object a line, {"t": seconds, "frame": n,
// "event": ..., ...}, for the events arrange, turn, move, logic, result, damage, heal, spell and death, and
// the lines the commands add themselves (pick, invariant, end). Creatures are named "Fighter" or
// "Monster#k", k counting the monsters in the order they were created.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

#include "combat/CombatEvents.h"
#include "json.h"

class Creature;
class Square;

namespace platform {
class Engine;
}

class CombatManager;

namespace tools {

class CombatLines {
  public:
    CombatLines(std::ostream& out, platform::Engine& engine, const Creature& fighter);

    // Times and frames count from here.
    void StartClock();
    double Elapsed() const;
    std::uint64_t Frames() const;

    // Prints the line of an event the tool shows; the others are passed over.
    void Report(const combat::CombatEvent& e);
    std::string Name(const Creature* c) const;
    // Prints the last line, `end`, of a combat that stopped where `manager` stands; true when it ended.
    // `left` names the end of a combat that was left before its result ("left", or "done" for the
    // tutorial's followed to its end) in place of the result the manager holds.
    bool End(const CombatManager& manager, int fighterHp, const char* left = nullptr);
    const std::map<const Creature*, std::string>& names() const { return names_; }

    // One JSON line under construction; End prints it.
    class Line {
      public:
        Line(CombatLines& lines, const char* event);
        Line& Text(const char* key, std::string_view value);
        template <class T>
        Line& Num(const char* key, T value) {
            Key(key);
            text_ += json::Number(value);
            return *this;
        }
        Line& Square(const char* key, const ::Square* s);
        void End();

      private:
        void Key(const char* key);
        CombatLines& lines_;
        std::string text_;
    };

  private:
    std::ostream& out_;
    platform::Engine& engine_;
    double start_ = 0.0;
    std::uint64_t startFrame_ = 0;
    int monsterCount_ = 0;
    std::map<const Creature*, std::string> names_;
};

}  // namespace tools
