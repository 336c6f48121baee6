// What the whole-game benchmarks share: a game on its map with every level open, its sounds going nowhere.
#pragma once

#include <cstdint>
#include <memory>

#include "frontends/headless/headless_frontend.h"

namespace bench {

// A game on its map with every level open and a Fighter of a mid-campaign strength. `now_ticks` is the
// clock's reading at start-up, which seeds the random source.
std::unique_ptr<frontends::HeadlessFrontend> GameOnMap(std::int64_t now_ticks);

// The victory or the defeat popup is showing: the combat is over.
bool PopupShown();

}  // namespace bench
