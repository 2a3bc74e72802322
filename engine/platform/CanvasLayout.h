// Where the browser's canvas goes on the page and what that means in pixels: the whole viewport
// on a portrait screen, a centred portrait column (9:16, the viewport's height) on a landscape
// one; drawn at the device pixel ratio; the screen's safe area (what env(safe-area-inset-*)
// leaves free) clipped to the canvas and turned into canvas pixels with the origin at the lower
// left, as Screen::SafeArea reports it. Plain arithmetic, so that it is tested off the browser.
#pragma once

#include "engine/math/Types.h"

#include <optional>

namespace Engine {

// Insets of the safe area from the viewport's edges, in CSS pixels.
struct SafeAreaInsets {
    double Top = 0, Right = 0, Bottom = 0, Left = 0;
};

struct CanvasLayout {
    // The canvas in the viewport, CSS pixels from the top left.
    double Left = 0, Top = 0, Width = 1, Height = 1;
    // The drawing surface in pixels (at least 1 x 1).
    int PixelWidth = 1, PixelHeight = 1;
    // Canvas pixels per CSS pixel.
    double Scale = 1;
    // None when the whole canvas is safe.
    std::optional<Rect> SafeArea;

    // A point of the viewport (CSS pixels from the top left, as touch and mouse events give it)
    // in canvas pixels with the origin at the lower left.
    Vector2 ToPixels(double clientX, double clientY) const;
};

// Portrait screens: width / height at most this (9:16) are filled whole; wider ones get a column of it.
inline constexpr double PortraitAspect = 9.0 / 16.0;

CanvasLayout LayOutCanvas(double viewportWidth, double viewportHeight, double pixelRatio, SafeAreaInsets insets);

} // namespace Engine
