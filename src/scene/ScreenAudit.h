// The screen audit: what a frame really shows, checked the way a player sees it. A front end draws the frame
// and reads back, for every text, where its letters landed and how they stand out against the pixels drawn
// behind them; the checks here then hold the frame's draw list and those readings to one list of rules:
//
//   gauge     every combatant on the field shows its gauge with its hit-point bar, the bar below its picture
//             (while the tutorial explains the gauge part by part, its parts come one at a time)
//   inside    every text lies inside the panel or button it belongs to, clear of its frame
//   overlap   no text lies on another text
//   covered   no text is hidden by a picture drawn after it (a popup's own cover excepted)
//   contrast  every text reads at 4.5 : 1 or more against what is drawn behind it
//   popup     nothing that a popup covers is drawn on top of it
//   size      on a phone: every button 44 CSS px or more, body text 16 CSS px, a gauge's labels 12 CSS px
//
// How the front ends read a text (both the same way): the letters' box is where the pixels changed when the
// text was drawn (the box of every pixel that differs from the moment before); its contrast is the one that
// all but the least tenth of the pixels in that box, as they were just before the text was drawn, reach
// against the text's colour blended by its alpha (against its rim, blended the same way, when it has one);
// it is covered when more than a twentieth of its letters' pixels changed again by the end of the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/view.h"

namespace scene::audit {

inline constexpr float kMinContrast = 4.5f;
inline constexpr float kMinButtonCss = 44.0f;
inline constexpr float kMinBodyTextCss = 16.0f;
inline constexpr float kMinGaugeTextCss = 12.0f;
// A text is clear of its panel's or button's frame by this many reference pixels.
inline constexpr float kFrameClearance = 2.0f;
// A text that is fading in or out (below this alpha) is not yet, or no longer, there to be read.
inline constexpr float kReadableAlpha = 0.5f;

// One text of the frame as the front end drew it.
struct SeenText {
    std::size_t item = 0;  // its place in the frame's draw list
    platform::Rect ink;    // the box of its letters' pixels, reference pixels (y up); empty: nothing drawn
    float contrast = 0;
    bool covered = false;
};

struct Display {
    float css_per_reference = 1;  // CSS px of one reference pixel
    bool phone = false;           // the size rules hold
};

struct Finding {
    std::string check;  // one of the names above
    std::string what;
};

// The checks, over one drawn frame. `texts` need not hold every label of `items`.
std::vector<Finding> Check(const std::vector<platform::DrawItem>& items, const std::vector<SeenText>& texts,
                           const Display& display);

// The contrast of a text's colour (r, g, b in 0..1, alpha) over a pixel behind it, after the usual relative
// luminance; with a rim, measured against the rim drawn at the same alpha over that pixel.
float ContrastOver(const platform::Color& ink, const std::optional<platform::Color>& rim, float br, float bg,
                   float bb);

// What a front end needs to read a text from its pixels: the pixels (RGBA, 8 bits) of a box of the canvas
// before the text, right after it and at the end of the frame, all of the same size.
struct TextPixels {
    int width = 0, height = 0;
    const std::uint8_t* before = nullptr;
    const std::uint8_t* after = nullptr;
    const std::uint8_t* end = nullptr;
};
struct TextReading {
    int x0 = 0, y0 = 0, x1 = 0,
        y1 = 0;  // the letters' pixels within the box (x1, y1 past the end); empty: none
    float contrast = 0;
    bool covered = false;
};
TextReading ReadText(const TextPixels& pixels, const platform::Color& ink,
                     const std::optional<platform::Color>& rim);

// A text the page shows beside the frame's draw list: a notice a front end draws over the frame, or one of
// the page's own elements over the game. It is held to the same rules as the frame's texts (contrast, inside
// its plate, size on a phone), and it must leave every text of the frame in view (a title, a button's
// label), unless it stands on a plate over the whole screen (the game waits under it meanwhile).
struct PageText {
    std::string text;
    platform::Rect ink;  // its letters' box, reference pixels (y up)
    platform::Rect box;  // the plate or element it is read on
    float css_size = 0;  // its letters' size in CSS px
    float contrast = 0;
    bool cover = false;  // its plate covers the whole screen
};

// The checks of the page's texts over one drawn frame (and the frame's texts as read, to find those they
// cover).
std::vector<Finding> CheckPage(const std::vector<platform::DrawItem>& items,
                               const std::vector<SeenText>& texts, const std::vector<PageText>& page,
                               const Display& display);

// The contrast a text's colour reaches against the colours behind it (RGB, 8 bits, `count` of them), read as
// a frame's texts are: what all but the least tenth of them reach.
float ContrastOverColours(const platform::Color& ink, const std::uint8_t* rgb, std::size_t count);

// The findings as lines to print: "check: what".
std::string Describe(const std::vector<Finding>& findings);

}  // namespace scene::audit
