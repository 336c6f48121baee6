/*
 * Hides the party mark, if set, at the button's first frame.
 */
#include "progression/CharacterButton.h"

#include "combat/Fighter.h"

void CharacterButton::OnFirstFrame() {
    if (partyMark) partyMark->node().SetActive(false);
}
