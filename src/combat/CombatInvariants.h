// Checks of what must hold between frames of a combat, for tests, the designer's tool and the soak runs:
// hit points within 0 and the maximum, gauges within their lengths, each living creature in exactly its own
// party list, dead creatures in none, and at most one action playing (the current one).
#pragma once

#include <string>
#include <vector>

class CombatManager;

namespace combat {

// Every problem found, one line each; none when all holds.
std::vector<std::string> CheckInvariants(const CombatManager& manager);

}  // namespace combat
