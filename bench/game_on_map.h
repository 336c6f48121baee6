// What the whole-game benchmarks share: a game on its map with every level open, its sounds going nowhere.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "frontends/headless/headless_frontend.h"

namespace bench {

// The Fighter the game starts with: of a mid-campaign strength unless told otherwise.
struct FighterStrength {
    int level = 12;
    int attackDamage = 18;
    int hp = 60;
};

// A game on its map with every level open. `now_ticks` is the clock's reading at start-up, which seeds the
// random source. The save is kept in memory, or, given `save_file`, in a store of the game's own kind in
// that file.
std::unique_ptr<frontends::HeadlessFrontend> GameOnMap(std::int64_t now_ticks,
                                                       const std::filesystem::path& save_file = {},
                                                       FighterStrength fighter = {});

// The victory or the defeat popup is showing: the combat is over.
bool PopupShown();

}  // namespace bench
