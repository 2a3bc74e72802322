/*
 * Builds shadows and outlines by duplicating a graphic's vertices with an offset and a tint.
 * ModifyMesh touches only the vertices from first onwards, so whatever precedes them in the stream
 * is kept. The plain shadow works in the stream itself, while both outlines choose a list of
 * offsets and run them through one helper on a shared scratch list.
 */
#include "core/ui/UICustomShadow.h"

#include <cmath>

namespace Tovarin::Core {

using Engine::UI::Color32;
using Engine::UI::VertexStream;

// One scratch list serves all instances of the class and is refilled at each use, so two calls
// must not overlap.
Engine::UI::VertexStream UIOutline8::verts;
Engine::UI::VertexStream UIOutlineShadow::verts;

void UICustomShadow::ApplyEffectZeroAlloc(VertexStream& v, Color32 color, size_t start, size_t end, float x, float y) {
    // Growing beforehand keeps the pushes below from reallocating repeatedly.
    if (v.capacity() < v.size() + (end - start))
        v.reserve(v.size() + (end - start));
    for (size_t i = start; i < end; ++i) {
        Engine::UI::UIVertex vt = v[i];
        v.push_back(vt);
        vt.Position.x += x;
        vt.Position.y += y;
        Color32 c = color;
        if (UseGraphicAlpha) {
            // In double and divided exactly: single precision makes a fully opaque vertex's
            // (255 / 255)^5 * 255 come out as 254.9999, and its shadow would lose a step of alpha.
            const int a = static_cast<int>(std::pow(v[i].Color.a / 255.0, 5.0) * 255.0);
            // The vertex's alpha is still the original here, as v[i] is overwritten last. With 128
            // for both alphas, a is 8 and the result is 8 * 128 / 255 = 4.
            c.a = static_cast<uint8_t>(a * color.a / 255);
        }
        vt.Color = c;
        v[i] = vt;
    }
}

void UICustomShadow::ModifyMesh(VertexStream& stream, size_t first) {
    if (!Enabled())
        return;
    ApplyEffectZeroAlloc(stream, Color32::From(EffectColor), first, stream.size(), EffectDistance.x,
                         EffectDistance.y);
}

namespace {

// Runs the offsets over the graphic's part of the stream, each on the copies the last one moved to
// the end, and puts the result back in its place.
template <size_t N>
void Outline(UICustomShadow& effect, VertexStream& shared, VertexStream& stream, size_t first,
             const Engine::Vector2 (&offsets)[N]) {
    shared.assign(stream.begin() + static_cast<std::ptrdiff_t>(first), stream.end());
    const size_t n = shared.size();
    if (shared.capacity() < n * 5)
        shared.reserve(n * 5);
    const Color32 color = Color32::From(effect.EffectColor);
    size_t start = 0;
    for (const Engine::Vector2& o : offsets) {
        const size_t end = shared.size();
        effect.ApplyEffectZeroAlloc(shared, color, start, end, o.x, o.y);
        // The next pass starts at the originals just moved to the end, not at the earlier copies.
        // The list therefore grows by n each time instead of doubling: 30 vertices and 8 offsets
        // end as 270, originals last.
        start = end;
    }
    stream.resize(first);
    stream.insert(stream.end(), shared.begin(), shared.end());
}

} // namespace

void UIOutline8::ModifyMesh(VertexStream& stream, size_t first) {
    if (!Enabled())
        return;
    const Engine::Vector2 d = EffectDistance;
    // The axis offsets are longer by the square root of 2, so with equal x and y distances all
    // eight copies lie equally far from the original, as the diagonals already do.
    const Engine::Vector2 offsets[] = {{d.x, d.y},         {d.x, -d.y},        {-d.x, d.y},       {-d.x, -d.y},
                                       {0, -SR2 * d.y},    {0, SR2 * d.y},     {-SR2 * d.x, 0},   {SR2 * d.x, 0}};
    Outline(*this, verts, stream, first, offsets);
}

void UIOutlineShadow::Awake() { text = GetComponent<Engine::UI::Text>(); }

void UIOutlineShadow::ModifyMesh(VertexStream& stream, size_t first) {
    if (!Enabled())
        return;
    Engine::Vector2 d = EffectDistance;
    float o = shadowOffset;
    if (!textAbsoluteValues)
        if (const Engine::UI::Text* t = text.Get()) {
            // Distances count as hundredths of the font size: at size 50, a distance of 2 becomes
            // 1 and a shadow offset of -1 becomes -0.5.
            const float s = t->FontSize * 0.01f;
            d *= s;
            o = shadowOffset * s;
        }
    // The last two copies repeat the lower corners for a positive d.y, moved by o; a negative o
    // puts them further down.
    const Engine::Vector2 offsets[] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}, {d.x, o - d.y}, {-d.x, o - d.y}};
    Outline(*this, verts, stream, first, offsets);
}

} // namespace Tovarin::Core
