// The game's icon, drawn by code: a dark rounded tile, the arena's glowing ring seen from above
// at a slant, and the boss's silhouette of stacked blocks standing in it with an ember for a heart.
// The desktop entry and the package use it; nothing here is for the game's own screens.
#pragma once

#include "engine/render/Image.h"

namespace Tovarin::Quellbrand::Tools {

// A square RGBA image of `size` pixels (16 to 512), anti-aliased, transparent outside the tile.
// The same size always gives the same pixels.
Engine::Image DrawGameIcon(int size);

} // namespace Tovarin::Quellbrand::Tools
