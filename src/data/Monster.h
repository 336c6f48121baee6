// The monster table. A monster has no state or behaviour of its own (a placed monster is a Creature); this
// class only owns the table's rows, the "Monster" resource, read on first use. A row's position is the
// monster's index: row 0 is the monster fought when no encounter fits and the tutorial's monster, row 14
// the single monster of the last level.
//
// Columns the game reads: "TypeName" (text, the picture "Image/Monster/" + name), "HP", "AttackDamage"
// and "XP" (whole numbers). data::CheckMonsterTable checks them.
#pragma once

#include "data/Tables.h"

class Monster {
  public:
    Monster() = delete;

    static ::data::LazyTable data;
};
