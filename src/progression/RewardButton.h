// One reward of the victory popup: a feature of the feature table with its icon and text. Choosing it gives
// the feature to the Fighter and closes the combat.
#pragma once

#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/widgets.h"

class RewardButton : public platform::Component {
  public:
    // Set in the scene.
    platform::Image* icon = nullptr;
    platform::Text* des = nullptr;

    // Shows the feature of row `value`.
    void SetIndex(std::int32_t value);
    std::int32_t GetIndex() const { return index; }

    // Bound to the button widget.
    void OnClick();
    // Makes room in the card's text for the longest reward, so that composing one allocates nothing.
    void MakeRoom();

  private:
    void UpdateText();
    // Adds "Property: v" for a feature the Fighter lacks, "Property: a->b" for one it has.
    void AppendValuePart(std::string& text) const;

    std::int32_t index = 0;
};
