// A rules file that reaches up into the screens: the layer check must refuse it.
#include "frame/UI.h"
#include "presentation/CombatUI.h"
