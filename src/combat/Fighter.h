// The Fighter: the player's hero, the one creature that lives for the whole run. It adds a level, which is
// a count of victories.
#pragma once

#include <cstdint>

#include "combat/Creature.h"

class Fighter : public Creature {
  public:
    virtual std::int32_t Level() const { return level; }
    virtual void Level(std::int32_t value) { level = value; }
    // One level more with small random gains of the base maximum (1 or 2) and attack damage (0 or 1); the
    // four fighter keys of the save are written.
    void LevelUp();

  private:
    std::int32_t level = 0;
};
