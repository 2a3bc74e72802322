/*
 * Turns float colours into bytes, looks up a behaviour's rectangle again only when its transform's
 * subtree stamp changes or the rectangle is destroyed, and doubles a run of vertices to make a
 * shadow.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

Color32 Color32::From(const Color& c) {
    auto k = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {k(c.r), k(c.g), k(c.b), k(c.a)};
}

RectTransform* UIBehaviour::Rect() const {
    const uint64_t stamp = GetTransform().SubtreeStamp();
    // A destroyed object takes its components with it without a new stamp of its own.
    if (stamp != rectStamp || (rect && rect->IsDestroyed())) {
        rect = GetComponent<RectTransform>();
        rectStamp = stamp;
    }
    return rect;
}

void Shadow::ModifyMesh(VertexStream& stream, size_t first) {
    if (!Enabled())
        return;
    ApplyShadow(stream, Color32::From(EffectColor), first, stream.size(), EffectDistance.x, EffectDistance.y);
}

void Shadow::ApplyShadow(VertexStream& stream, Color32 color, size_t start, size_t end, float x, float y) {
    stream.reserve(stream.size() + (end - start));
    for (size_t i = start; i < end; ++i) {
        // The untouched original goes to the end and its old slot, drawn earlier, becomes the
        // shadow. The slot is overwritten last because its own alpha is still read: 128 under a
        // shadow alpha of 128 gives 128 * 128 / 255 = 64.
        UIVertex v = stream[i];
        stream.push_back(v);
        v.Position.x += x;
        v.Position.y += y;
        Color32 c = color;
        if (UseGraphicAlpha)
            c.a = static_cast<uint8_t>(c.a * stream[i].Color.a / 255);
        v.Color = c;
        stream[i] = v;
    }
}

} // namespace Engine::UI
