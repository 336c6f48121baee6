// Small builders for the interface nodes of the screens and their templates: a picture, a label, a button
// with its picture and label. Positions are local, in reference pixels.
#pragma once

#include <functional>
#include <string>

#include "platform/node.h"
#include "platform/widgets.h"

namespace scene::widgets {

inline constexpr platform::Vec3 kScreenCentre{480, 270, 0};
// Dark brown for texts on the parchment pictures, light for texts on dark pictures.
inline constexpr platform::Color kInk{0.24f, 0.16f, 0.09f, 1.0f};
inline constexpr platform::Color kLight{1.0f, 0.97f, 0.9f, 1.0f};
inline constexpr platform::Color kDim{0.0f, 0.0f, 0.0f, 0.55f};

inline platform::Node& Child(platform::Node& parent, const std::string& name, platform::Vec3 position = {}) {
    platform::Node& node = parent.AddChild(name);
    node.set_local_position(position);
    return node;
}

// The corner size of the pictures that are stretched to many sizes (panels, buttons, cards): they are drawn
// in nine parts, so their borders stay sharp at any size. 0 for every other picture.
inline float SliceOf(const std::string& picture) {
    if (picture == "Image/UI/Panel") return 40;
    if (picture == "Image/UI/TextPanel") return 28;
    if (picture == "Image/UI/Slot") return 22;
    if (picture == "Image/UI/Button") return 30;
    if (picture == "Image/UI/SmallButton") return 21;
    return 0;
}

inline platform::Image& AddImage(platform::Node& node, const std::string& picture, platform::Vec2 size,
                                 bool blocksTouches = false, platform::Color color = {1, 1, 1, 1}) {
    auto& image = node.AddComponent<platform::Image>();
    image.picture = picture;
    image.size = size;
    image.blocks_touches = blocksTouches;
    image.color = color;
    image.slice = SliceOf(picture);
    return image;
}

// Texts of this size and larger are titles: they keep their size whatever the player's text size.
inline constexpr int kTitleTextSize = 30;

// A label; a body text (smaller than a title) grows with the player's text size.
inline platform::Text& AddText(platform::Node& node, const std::string& text, int fontSize,
                               platform::Vec2 size, platform::TextAlign align = platform::TextAlign::Center,
                               platform::Color color = {1, 1, 1, 1}) {
    auto& label = node.AddComponent<platform::Text>();
    label.text = text;
    label.font_size = fontSize;
    label.size = size;
    label.align = align;
    label.color = color;
    label.grows_with_text_size = fontSize < kTitleTextSize;
    return label;
}

// Backdrops are wider than the reference screen: on screens wider than 16:9 (up to 21.3:9) they reach the
// edges, while the layout and its touches stay within the 960 x 540 in the middle.
inline constexpr platform::Vec2 kBackdropSize{1280, 540};

// A touch-blocking picture filling the whole screen (a screen's backdrop or a popup's dimming), centred on a
// screen node.
inline platform::Node& Backdrop(platform::Node& screen, const std::string& picture,
                                platform::Color color = {1, 1, 1, 1}) {
    platform::Node& node = Child(screen, "Backdrop");
    // The backdrop pictures have no see-through pixel: what lies beneath a screen is not drawn.
    AddImage(node, picture, kBackdropSize, true, color).opaque = !picture.empty();
    return node;
}

struct LabelledButton {
    platform::Node* node = nullptr;
    platform::Button* button = nullptr;
    platform::Text* label = nullptr;
};

// A button with a picture and, when `label` is not empty, a centred label on a child named "Label".
inline LabelledButton AddButton(platform::Node& parent, const std::string& name, platform::Vec3 position,
                                platform::Vec2 size, const std::string& picture, const std::string& label,
                                int fontSize = 24) {
    LabelledButton made;
    platform::Node& node = Child(parent, name, position);
    AddImage(node, picture, size);
    made.node = &node;
    made.button = &node.AddComponent<platform::Button>();
    made.button->size = size;
    platform::Node& text = Child(node, "Label");
    made.label = &AddText(text, label, fontSize, size);
    // A button's label grows with the player's text size, whatever its size.
    made.label->grows_with_text_size = true;
    return made;
}

}  // namespace scene::widgets
