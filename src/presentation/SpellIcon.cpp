#include "presentation/SpellIcon.h"

#include "platform/node.h"
#include "presentation/CreatureUI.h"

void SpellIcon::Destroy() {
    node().Destroy();
    // The icon is still under its gauge until the end of the frame, so the gauge is found.
    if (CreatureUI* gauge = node().GetComponentInParent<CreatureUI>()) gauge->RemoveSpellIcon(this);
}
