// The victory popup: after every won combat it offers three feature rewards, each a feature the Fighter does
// not have yet or has at level 3 or below; with fewer than three such features it offers nothing and shows
// only its title and an OK button.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/widgets.h"

class RewardButton;

class VictoryPopup : public platform::Component {
  public:
    // A feature at this level or below can still be offered (so rewards raise a feature to level 4 at most).
    static constexpr int kOfferedLevelLimit = 3;

    // Set in the scene: the reward buttons in display order (three), the title and the OK button.
    std::vector<RewardButton*> rewardButton;
    platform::Text* titleText = nullptr;
    platform::Button* okButton = nullptr;

    // Chooses the offered features, or empties the popup. Called when the victory is shown, after the
    // level-up; it allocates nothing once the popup has made its room.
    void ComposeReward();
    // Makes the room the rewards are composed in (the candidates, the cards' texts): called once the scene
    // has set the fields above, so that the frame a combat is won in allocates nothing.
    void MakeRoom();

    // The rows of the feature table that can be offered to the Fighter now, in row order.
    static std::vector<int> Candidates();
    // The same into `rows` (emptied first), whose room is the caller's.
    static void CandidatesInto(std::vector<int>& rows);

  private:
    void Empty();
    std::vector<int> candidates_;
};
