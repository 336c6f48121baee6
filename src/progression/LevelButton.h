// One button of the level map. Touching it opens that level's combat; a locked level's lock icon lies on top
// of it and takes the touch instead.
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/node.h"
#include "platform/object.h"
#include "platform/widgets.h"

class LevelButton : public platform::Component {
  public:
    // The cleared mark; set in the template.
    platform::Node* leaf = nullptr;
    // The lock icon the map made for this button; shown while the level is locked.
    platform::Ref<platform::Node> lockIcon;
    // Shows the level index; set in the template.
    platform::Text* indexText = nullptr;
    // What a screen reader calls the button; set in the template.
    platform::AccessibleName* spokenName = nullptr;
    static constexpr const char* kSpokenName = "레벨 {0}";

    void SetIndex(std::int32_t value);
    std::int32_t GetIndex() const { return index; }

    // Bound to the button widget of the template.
    void OnClick();

  private:
    std::int32_t index = 0;
};
