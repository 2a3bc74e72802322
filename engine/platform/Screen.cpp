/*
 * Holds the screen's size, density, safe area and target frame rate in one state shared by the
 * whole process. Setters replace unusable values before storing them, so the getters can return
 * what is stored; only SafeArea computes its answer on each call.
 */
#include "engine/platform/Screen.h"

#include <algorithm>

namespace Engine {

namespace {
struct ScreenState {
    int Width = Screen::DefaultWidth;
    int Height = Screen::DefaultHeight;
    std::optional<Rect> SafeArea;
    float Dpi = Screen::DefaultDpi;
    int TargetFrameRate = -1;
};

// Created with the defaults on first use, so it does not depend on the initialisation order of
// other statics.
ScreenState& State() {
    static ScreenState state;
    return state;
}
} // namespace

int Screen::Width() { return State().Width; }
int Screen::Height() { return State().Height; }
float Screen::Dpi() { return State().Dpi; }
int Screen::TargetFrameRate() { return State().TargetFrameRate; }

void Screen::SetTargetFrameRate(int framesPerSecond) {
    // Zero and negative rates all become -1.
    State().TargetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1;
}

Rect Screen::SafeArea() {
    const ScreenState& s = State();
    const Rect full{0, 0, static_cast<float>(s.Width), static_cast<float>(s.Height)};
    if (!s.SafeArea)
        return full;
    // A window made smaller than the simulated notch's rectangle still gets a safe area inside it.
    float x0 = std::clamp(s.SafeArea->x, 0.0f, full.width);
    float y0 = std::clamp(s.SafeArea->y, 0.0f, full.height);
    // Clamping from x0 keeps the width from going negative: on a 540 wide screen, x = 500 with
    // width 100 ends at 540, leaving 40.
    float x1 = std::clamp(s.SafeArea->x + s.SafeArea->width, x0, full.width);
    float y1 = std::clamp(s.SafeArea->y + s.SafeArea->height, y0, full.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

void Screen::SetResolution(int width, int height) {
    State().Width = std::max(1, width);
    State().Height = std::max(1, height);
}

void Screen::SetSafeAreaOverride(std::optional<Rect> area) { State().SafeArea = area; }

void Screen::SetDpi(float dpi) { State().Dpi = dpi > 0 ? dpi : DefaultDpi; }

void Screen::Reset() { State() = ScreenState{}; }

} // namespace Engine
