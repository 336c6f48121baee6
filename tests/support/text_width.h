// About how wide a line of the game's font is, for a test that has no font to measure with: a Hangul
// syllable is nearly a letter size wide, a digit or a Latin letter a little over half, a space a third. A
// label that fits its button by this estimate, with room to spare, fits it when drawn (measured on the
// screenshots of the desktop).
#pragma once

#include <string_view>

namespace testsupport {

inline float EstimatedTextWidth(std::string_view utf8, float letterSize) {
    float width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        width += length == 3 ? 0.96f : c == ' ' ? 0.33f : 0.58f;
        i += length;
    }
    return width * letterSize;
}

}  // namespace testsupport
