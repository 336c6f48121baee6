// The colours along a picture's edges, for filling the window beyond a screen's backdrop when the window's
// shape differs from the picture's: each side of the window takes the colours of the picture's edge next
// to it, stretched over the band.
#pragma once

#include <SDL.h>

#include <vector>

namespace frontends {

enum class Edge { Top, Bottom, Left, Right };

// `cells` colours (ARGB8888) along one edge of an ARGB8888 surface, from left to right (top, bottom) or from
// top to bottom (left, right). They come from a strip a little inside the edge, past the outline some
// pictures have at their border (1 % of the picture's height in, 2 % deep); each is the median of its own
// piece of the strip and two pieces on either side, so that a cloud or a stone less than half as wide as
// those five pieces leaves no streak, and the colours are softened once more between neighbours.
std::vector<Uint32> EdgeColours(const SDL_Surface& argb, Edge edge, int cells);

}  // namespace frontends
