// A rules file that reaches up into the screens by every spelling of an include: the layer check must refuse
// each of them.
#include <presentation/CombatUI.h>
#include "../presentation/CombatUI.h"
#include "combat/../presentation/CombatUI.h"
#include <vector>
