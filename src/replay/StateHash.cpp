/*
 * Feeds the tables or a combat's state through one running hash, value after value. The result
 * depends on the order, width and number of the values fed, so adding, dropping or moving a field
 * changes the hashes and replays that keep older ones no longer agree. TablesHash returns all 64
 * bits, CombatStateHash a 32-bit fold.
 */
#include "replay/StateHash.h"

#include <cstring>
#include <string>

#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "data/Monster.h"
#include "features/Feature.h"
#include "features/Spell.h"
#include "grid/Square.h"
#include "platform/random.h"
#include "replay/Replay.h"

namespace replay {

namespace {

// FNV-1a, 64 bits, fed whole numbers byte by byte (little end first) so every build agrees.
class Hasher {
  public:
    void Byte(unsigned char b) {
        h_ ^= b;
        h_ *= 1099511628211ull;
    }
    // Shifting rather than copying memory keeps the byte order the same on every machine: 0x0102
    // in two bytes feeds 0x02, then 0x01.
    void Bits(std::uint64_t v, int bytes) {
        for (int k = 0; k < bytes; ++k) Byte(static_cast<unsigned char>(v >> (8 * k)));
    }
    void Int(std::int64_t v) { Bits(static_cast<std::uint64_t>(v), 8); }
    void Float(float v) { Bits(FloatBits(v), 4); }
    // The length goes first, so that "ab" then "c" does not feed the same bytes as "a" then "bc".
    void Text(const std::string& text) {
        Int(static_cast<std::int64_t>(text.size()));
        for (unsigned char c : text) Byte(c);
    }
    std::uint64_t value() const { return h_; }
    // The upper half is mixed into the lower, so that both halves count in the 32 bits kept.
    std::uint32_t folded() const { return static_cast<std::uint32_t>(h_ ^ (h_ >> 32)); }

  private:
    std::uint64_t h_ = 1469598103934665603ull;
};

void HashTable(Hasher& h, const Table& rows) {
    h.Int(static_cast<std::int64_t>(rows.size()));
    for (const TableRow& row : rows) {
        h.Int(static_cast<std::int64_t>(row.size()));
        for (const auto& [column, cell] : row) {
            h.Text(column);
            // The kind keeps equal-looking cells apart, such as the number 1 and the text "1".
            h.Byte(static_cast<unsigned char>(cell.kind()));
            if (cell.IsInt())
                h.Int(cell.AsInt());
            else if (cell.IsFloat())
                h.Float(cell.AsFloat());
            else
                h.Text(cell.AsText());
        }
    }
}

}  // namespace

std::uint64_t TablesHash() {
    Hasher h;
    HashTable(h, Monster::data.rows());
    HashTable(h, Feature::data.rows());
    return h.value();
}

std::uint32_t CombatStateHash(const CombatManager& manager, const platform::Random* random) {
    Hasher h;
    if (random) h.Bits(random->state(), 8);
    h.Byte(manager.timeFlowing ? 1 : 0);
    h.Byte(static_cast<unsigned char>(manager.GetResult()));
    h.Byte(static_cast<unsigned char>(manager.GetControlMode()));
    h.Float(manager.timeForResult);
    // Only the queue's length is hashed, not what waits in it.
    h.Int(static_cast<std::int64_t>(manager.logic.size()));
    // Without a creatures node the hash covers just the values fed so far.
    if (!manager.creatures) return h.folded();
    for (const auto& child : manager.creatures->children()) {
        // A child awaiting removal is still in the list but no longer counts, so the hash does not
        // depend on when it is actually taken out.
        if (child->removal_pending()) continue;
        const Creature* c = child->GetComponent<Creature>();
        if (!c) continue;
        h.Int(c->GetPartyIndex());
        h.Byte(static_cast<unsigned char>(c->GetState()));
        h.Int(c->GetHp());
        h.Int(c->GetHpMax());
        h.Int(c->AttackDamage());
        h.Float(c->GetStamina());
        h.Float(c->GetAttackTime());
        h.Float(c->GetHittedTime());
        h.Float(c->GetDeadTime());
        platform::Vec3 at = c->node().world_position();
        h.Float(at.x);
        h.Float(at.y);
        const Square* square = c->GetSquare();
        // The grid's indices start at 0, so -1 cannot be mistaken for a real square.
        h.Int(square ? square->x : -1);
        h.Int(square ? square->y : -1);
        if (const platform::Node* spells = c->SpellsNode())
            for (const auto& s : spells->children()) {
                // Spells awaiting removal are passed over, as creatures are.
                if (s->removal_pending()) continue;
                if (const Spell* spell = s->GetComponent<Spell>()) {
                    h.Text(s->name());
                    h.Float(spell->time);
                }
            }
    }
    return h.folded();
}

}  // namespace replay
