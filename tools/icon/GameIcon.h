// The game's icon, drawn by code: a dark rounded tile, the arena's glowing ring seen from above
// at a slant, and the boss's silhouette of stacked blocks standing in it with an ember for a heart.
// The desktop entry and the package use it; nothing here is for the game's own screens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tovarin::Quellbrand::Tools {

struct IconPixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Straight-alpha RGBA pixels, rows from the bottom up (At(x, 0) is the bottom row).
struct IconImage {
    int Size = 0;
    std::vector<IconPixel> Pixels;
    IconPixel At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Size + x]; }
};

// A square image of `size` pixels (16 to 512), anti-aliased, transparent outside the tile.
// The same size always gives the same pixels.
IconImage DrawGameIcon(int size);

} // namespace Tovarin::Quellbrand::Tools
