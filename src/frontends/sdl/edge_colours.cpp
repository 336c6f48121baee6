// Needs SDL2 (surfaces) only.
#include "frontends/sdl/edge_colours.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace frontends {

// Works in three passes over a strip just inside the edge: collect each cell's pixels by channel,
// take a median over up to five cells, then blend neighbouring medians 1:2:1. Channels are treated
// separately, so a result can be a colour that no single pixel has.
std::vector<Uint32> EdgeColours(const SDL_Surface& argb, Edge edge, int cells) {
    std::vector<Uint32> out(static_cast<std::size_t>(std::max(cells, 0)), 0);
    const int w = argb.w, h = argb.h;
    // Without pixels the caller still gets `cells` entries, each 0 (fully transparent), and a
    // negative count gives an empty list.
    if (w <= 0 || h <= 0 || cells <= 0 || !argb.pixels) return out;
    const bool along = edge == Edge::Top || edge == Edge::Bottom;
    // Both distances come from the height, even for the left and right edges. A height of 540
    // gives an inset of 5 and a depth of 11, so the bottom strip is rows 524 to 534.
    const int inset = std::max(1, static_cast<int>(std::lround(h * 0.01)));
    const int depth = std::max(1, static_cast<int>(std::lround(h * 0.02)));
    int x0 = 0, y0 = 0, sw = w, sh = h;
    switch (edge) {
        case Edge::Top:
            y0 = inset, sh = depth;
            break;
        case Edge::Bottom:
            y0 = h - inset - depth, sh = depth;
            break;
        case Edge::Left:
            x0 = inset, sw = depth;
            break;
        case Edge::Right:
            x0 = w - inset - depth, sw = depth;
            break;
    }
    // A picture smaller than its inset and depth: its whole width or height.
    x0 = std::clamp(x0, 0, w - 1);
    y0 = std::clamp(y0, 0, h - 1);
    // The origin has to be clamped before this. A picture one pixel high puts the bottom strip at
    // -1, which becomes 0, and one row is left to read.
    sw = std::min(sw, w - x0);
    sh = std::min(sh, h - y0);

    const int length = along ? w : h;
    // Each cell's values, a channel at a time (the shifts of ARGB8888: alpha, red, green, blue). A cell
    // takes its share of the edge's length, and at least one pixel of it (a picture narrower than `cells`).
    constexpr std::array<int, 4> kShifts{24, 16, 8, 0};
    std::vector<std::array<std::vector<Uint8>, 4>> values(static_cast<std::size_t>(cells));
    for (int i = 0; i < cells; ++i) {
        // With 10 pixels and 4 cells the pieces are 0-2, 2-5, 5-7 and 7-10, end excluded. With 3
        // pixels and 5 cells some cells read the same pixel again, so none is empty.
        int from = std::min(length - 1, i * length / cells);
        int to = std::max(from + 1, (i + 1) * length / cells);
        auto& cell = values[static_cast<std::size_t>(i)];
        for (int k = from; k < to; ++k) {
            for (int across = 0; across < (along ? sh : sw); ++across) {
                int x = along ? k : x0 + across, y = along ? y0 + across : k;
                // The pitch counts bytes, so the row is found on a byte pointer before the pixels
                // are read as 32-bit values.
                Uint32 pixel = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb.pixels) +
                                                               y * argb.pitch)[x];
                for (std::size_t c = 0; c < 4; ++c)
                    cell[c].push_back(static_cast<Uint8>(pixel >> kShifts[c]));
            }
        }
    }
    std::vector<std::array<int, 4>> medians(static_cast<std::size_t>(cells));
    std::vector<Uint8> around;
    for (int i = 0; i < cells; ++i) {
        for (std::size_t c = 0; c < 4; ++c) {
            around.clear();
            // The window is cut off at the ends of the edge: the first cell uses itself and the
            // two after it.
            for (int j = std::max(0, i - 2); j <= std::min(cells - 1, i + 2); ++j) {
                const auto& v = values[static_cast<std::size_t>(j)][c];
                around.insert(around.end(), v.begin(), v.end());
            }
            if (around.empty()) continue;
            // For an even number of values this is the upper of the two middle ones. nth_element
            // puts just that one in its place, which is cheaper than a full sort.
            auto middle = around.begin() + static_cast<std::ptrdiff_t>(around.size() / 2);
            std::nth_element(around.begin(), middle, around.end());
            medians[static_cast<std::size_t>(i)][c] = *middle;
        }
    }
    for (int i = 0; i < cells; ++i) {
        const auto& before = medians[static_cast<std::size_t>(std::max(0, i - 1))];
        const auto& here = medians[static_cast<std::size_t>(i)];
        const auto& after = medians[static_cast<std::size_t>(std::min(cells - 1, i + 1))];
        Uint32 colour = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            // The added 2 rounds to nearest: 10, 20 and 40 give 92 / 4 = 23. The first and last
            // cell stand in for their missing neighbour, so their own value counts three times.
            auto v = static_cast<Uint32>((before[c] + 2 * here[c] + after[c] + 2) / 4);
            colour |= v << kShifts[c];
        }
        out[static_cast<std::size_t>(i)] = colour;
    }
    return out;
}

}  // namespace frontends
