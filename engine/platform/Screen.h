// The screen as the game sees it: its size in pixels, the safe area that notches and rounded
// corners leave free, its pixel density, and the frame rate the game asks for. The platform back
// end (or the headless runner) keeps these current; game code only reads them, and sets the
// target frame rate.
#pragma once

#include "engine/math/Types.h"

#include <optional>

namespace Engine {

class Screen {
public:
    static constexpr int DefaultWidth = 540;
    static constexpr int DefaultHeight = 960;
    static constexpr float DefaultDpi = 96.0f;

    // Pixels of the drawing surface (the window's, the offscreen frame's, or the headless size).
    static int Width();
    static int Height();
    // A pixel rectangle with the origin at the lower left: the whole screen unless a notch is
    // simulated, and always inside the screen.
    static Rect SafeArea();
    static float Dpi();
    // Frames per second the game asks for; -1 (the default) plays at the display's rate.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // For back ends and tests. Sizes below 1 pixel count as 1.
    static void SetResolution(int width, int height);
    // A simulated safe area (a notch); none restores the whole screen.
    static void SetSafeAreaOverride(std::optional<Rect> area);
    static void SetDpi(float dpi);
    // Everything back to the defaults (540 x 960, no notch, 96 dpi, the display's rate).
    static void Reset();
};

} // namespace Engine
