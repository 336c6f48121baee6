// The hashes a replay keeps: of the tables the rules read, and of a combat's state at a step. Both hash the
// exact bits of every number, so two builds that play a step differently (a float rounded otherwise) differ
// at the first step where it shows.
#pragma once

#include <cstdint>

class CombatManager;

namespace platform {
class Random;
}

namespace replay {

// The monster and feature tables, row by row, cell by cell, in their columns' order.
std::uint64_t TablesHash();

// The random source, the combat's switches and queue, and every creature's position, gauges, hit points and
// spells, in child order. The hash at a combat's end leaves the random source out (`random` null): what the
// screens draw from it for the result (the victory's rewards) is none of the combat's, and a watched
// replay offers no rewards; the Fighter's level-up, drawn before, is in its values.
std::uint32_t CombatStateHash(const CombatManager& manager, const platform::Random* random);

}  // namespace replay
