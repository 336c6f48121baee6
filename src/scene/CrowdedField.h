// A combat with every one of the 15 squares taken: the Fighter on its start square and a monster on each of
// the fourteen others. No level arranges this many (a level has at most nine monsters); the pictures and
// audits of a crowded field set it up so, to judge its gauges.
#pragma once

namespace scene {

// Opens such a combat in the game's scene as it stands (its grid and Fighter built), every combatant with
// `hp` hit points, and hides the title.
void CrowdTheField(int hp = 1000);

}  // namespace scene
