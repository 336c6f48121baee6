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

    // Makes the text again (in the language now chosen).
    void UpdateText();

  private:
    // Writes "Property: v" for a feature the Fighter lacks, "Property: a->b" for one it has, into value_.
    void WriteValuePart();

    // The value part and its numbers, in rooms made once.
    std::string value_, number_, next_, property_;

    std::int32_t index = 0;
};
