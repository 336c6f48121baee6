// The status view: the Fighter's features as a grid of icon buttons, eight to a row; touching one shows the
// feature's name, level, description and current value in the description panel.
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/node.h"
#include "platform/widgets.h"

class StatusView : public platform::Component {
  public:
    static constexpr int kColumns = 8;

    // Set in the scene.
    platform::Text* desText = nullptr;
    platform::Node* featureButtons = nullptr;

    // Shows the view and rebuilds its buttons from the Fighter's features.
    void Open();

    // Local position under featureButtons of the k-th feature's button.
    static platform::Vec3 ButtonPosition(int k);

    // The description panel tells of the feature of table row `index` at `level`.
    void Describe(int index, int level);
    // Makes the description again (in the language now chosen).
    void Retell();

  private:
    void ShowFeatureButton();

    int describedIndex = -1;  // none yet: the panel shows its hint
    int describedLevel = 0;
};
