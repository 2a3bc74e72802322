// The vertex stream of the UI layer: every graphic writes triangles (three vertices each) in screen
// pixels into one list, mesh effects (shadows, outlines) rewrite that list, and the UI system turns
// it into the render layer's vertices. Colours are 8 bits a channel, as effects compute on them so.
#pragma once

#include "engine/math/Types.h"

#include <cstdint>
#include <vector>

namespace Engine::UI {

struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;

    static Color32 From(const Color& c);
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    bool operator==(const Color32&) const = default;
};

struct UIVertex {
    Vector3 Position{0.0f};
    Color32 Color;
    // Into the font atlas for glyphs; u < 0 marks a plain shape.
    Vector2 UV{-1.0f, -1.0f};
};

using VertexStream = std::vector<UIVertex>;

} // namespace Engine::UI
