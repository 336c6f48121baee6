// How well one colour reads over another, as the accessibility guidelines measure it: the relative luminance
// of each colour and the ratio (L1 + 0.05) / (L2 + 0.05) of the lighter to the darker, from 1:1 to 21:1. Text
// wants at least 4.5:1. Colours are the game's own (channels from 0 to 1, sRGB).
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/math.h"
#include "platform/view.h"

namespace testsupport {

inline constexpr float kReadableContrast = 4.5f;

inline double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

inline double RelativeLuminance(const platform::Color& c) {
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

inline double ContrastRatio(const platform::Color& a, const platform::Color& b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `over` drawn with its alpha on an opaque `under`, as a screen shows it.
inline platform::Color Over(const platform::Color& over, const platform::Color& under) {
    const float a = std::clamp(over.a, 0.0f, 1.0f);
    return {over.r * a + under.r * (1 - a), over.g * a + under.g * (1 - a), over.b * a + under.b * (1 - a),
            1};
}

// The lowest contrast a text colour has over a plate drawn on anything at all: the plate over black and over
// white are the two ends of what can lie behind it.
inline double WorstContrastOverAnything(const platform::Color& text, const platform::Color& plate) {
    const platform::Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
    return std::min(ContrastRatio(Over(text, Over(plate, black)), Over(plate, black)),
                    ContrastRatio(Over(text, Over(plate, white)), Over(plate, white)));
}

// The lowest contrast the letters of the label at `label` in a draw list have over what is drawn under them,
// at points along the middle of its letters (`characters` of them). Plain rectangles under a point are
// composed as drawn; a picture could hold any colour, so from it on both black and white are assumed.
inline double WorstContrastBehind(const std::vector<platform::DrawItem>& list, std::size_t label,
                                  std::size_t characters) {
    const platform::DrawItem& item = list[label];
    const float size = platform::LabelSize(item);
    const platform::Vec2 centre = item.rect.Centre();
    // A letter is about six tenths of the letter size wide.
    const float inkHalf = 0.3f * size * static_cast<float>(characters);
    double worst = 21.0;
    for (int k = -4; k <= 4; ++k) {
        const platform::Vec2 p{centre.x + inkHalf * static_cast<float>(k) / 4.0f, centre.y};
        platform::Color dark{0, 0, 0, 1}, light{1, 1, 1, 1};
        for (std::size_t i = 0; i < label; ++i) {
            const platform::DrawItem& under = list[i];
            if (under.kind != platform::DrawItem::Picture || !under.rect.Contains(p)) continue;
            if (under.picture && !under.picture->empty()) {
                dark = {0, 0, 0, 1};
                light = {1, 1, 1, 1};
            } else {
                dark = Over(under.color, dark);
                light = Over(under.color, light);
            }
        }
        for (const platform::Color& behind : {dark, light})
            worst = std::min(worst, ContrastRatio(Over(item.color, behind), behind));
    }
    return worst;
}

}  // namespace testsupport
