#include "engine/platform/CanvasLayout.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Vector2 CanvasLayout::ToPixels(double clientX, double clientY) const {
    return {static_cast<float>((clientX - Left) * Scale), static_cast<float>(PixelHeight - (clientY - Top) * Scale)};
}

CanvasLayout LayOutCanvas(double viewportWidth, double viewportHeight, double pixelRatio, SafeAreaInsets insets) {
    CanvasLayout l;
    const double vw = std::max(viewportWidth, 1.0);
    const double vh = std::max(viewportHeight, 1.0);
    const double ratio = pixelRatio > 0 ? pixelRatio : 1.0;
    // A landscape screen (or one wider than the game's shape) shows the game in a portrait column.
    l.Width = vw > vh ? std::min(vw, std::round(vh * PortraitAspect)) : vw;
    l.Height = vh;
    l.Left = std::floor((vw - l.Width) / 2);
    l.Top = 0;
    l.PixelWidth = std::max(1, static_cast<int>(std::lround(l.Width * ratio)));
    l.PixelHeight = std::max(1, static_cast<int>(std::lround(l.Height * ratio)));
    l.Scale = l.PixelWidth / l.Width;

    const double left = std::max(insets.Left, l.Left);
    const double top = std::max(insets.Top, l.Top);
    const double right = std::min(vw - insets.Right, l.Left + l.Width);
    const double bottom = std::min(vh - insets.Bottom, l.Top + l.Height);
    const bool isWhole = left <= l.Left && top <= l.Top && right >= l.Left + l.Width && bottom >= l.Top + l.Height;
    // Insets that leave nothing (a broken report) count as none rather than an empty screen.
    if (isWhole || right <= left || bottom <= top)
        return l;
    const Vector2 lowerLeft = l.ToPixels(left, bottom);
    l.SafeArea = Rect{lowerLeft.x, lowerLeft.y, static_cast<float>((right - left) * l.Scale),
                      static_cast<float>((bottom - top) * l.Scale)};
    return l;
}

} // namespace Engine
