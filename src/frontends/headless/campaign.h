// A campaign: the map's levels played in order, headless, on the game's own scene, by touching its buttons as
// a player would (the map's level buttons, a reward or OK, the status view's close, the defeat popup's
// button). The designer's tool prints it and the balance test measures it, so a seed gives the same campaign
// on every run and build.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/settings_store.h"

namespace frontends {

struct CampaignOptions {
    enum class Policy {
        Random,        // a uniform pick among the offered rewards
        First,         // the first offered reward
        RandomOrNone,  // like Random, but one victory in four takes no reward at all (for measuring rewards)
    };

    std::int32_t seed =
        0;  // seeds the game; the reward picks draw from a generator of their own seeded alike
    Policy policy = Policy::Random;
    int maxAttempts = 5;  // a level lost this many times ends the campaign
    float frameTime = 1.0f / 60.0f;
    std::unique_ptr<platform::SettingsStore> settings;  // a save to go on from; empty: a fresh save in memory
};

// One attempt at a level.
struct CampaignCombat {
    int level = 0;
    int attempt = 0;  // from 1
    bool victory = false;
    bool timeout = false;  // not ended within the time limit; counts as a defeat
    double seconds = 0;    // game time from the level button's touch to the popup
    // The Fighter after the reward, or at the moment of the defeat.
    int fighterLevel = 0;
    int hp = 0;
    int hpMax = 0;
    std::vector<std::pair<std::string, int>> features;  // type name and level, in the order gained
    std::optional<std::string> reward;                  // the feature taken; empty when none was
};

struct CampaignResult {
    std::vector<CampaignCombat> combats;
    int cleared = 0;                 // levels cleared in the save at the end
    std::vector<int> attempts;       // attempts made, per level played
    double seconds = 0;              // game time of all combats
    std::string error;               // why the game could not be driven; empty when the campaign ran
    std::uint64_t failedWrites = 0;  // writes (or game steps) that did not reach the save
    std::string lastWriteError;      // why the last of them failed
    bool ok() const { return error.empty(); }
};

// Game seconds one combat may take before it is given up.
inline constexpr float kCampaignCombatLimit = 600.0f;

// Plays the campaign. `onCombat` (when given) sees each combat as soon as it has been reported; when the game
// cannot be driven, the result carries the reason and the combats played so far. The opening and the tutorial
// count as seen.
CampaignResult PlayCampaign(CampaignOptions options,
                            const std::function<void(const CampaignCombat&)>& onCombat = {});

}  // namespace frontends
