// Something the UI layer draws: a colour, whether pointer ray casts can hit it, and the triangles
// it writes into the vertex stream in screen pixels. Mesh effects on the same object (shadows,
// outlines) then rewrite what it wrote. Drawing runs in the UI system's turn after LateUpdate; the
// same graphics are hit-tested by the event system before Update, without drawing.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/math/Types.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIVertex.h"

namespace Engine::UI {

class Graphic : public UIBehaviour {
public:
    Color TintColor = Color::White();
    // Whether the pointer can hit it; decorations leave it off so touches pass to what lies below.
    bool RaycastTarget = true;

    // Appends triangles for a rectangle `rect` (screen pixels) with the tint already multiplied by
    // the groups' alpha. `pixelScale` is pixels per canvas unit.
    virtual void PopulateMesh(VertexStream& out, const Engine::Rect& rect, Vector2 pixelScale, Color tint) = 0;

    // Set by the selectable that drives it (normal, pressed, disabled looks); multiplies TintColor.
    Color StateTint = Color::White();

    static void Describe(RecordBuilder<Graphic>& t) {
        t.Field("Color", &Graphic::TintColor);
        t.Field("RaycastTarget", &Graphic::RaycastTarget);
    }
};

// Rewrites the triangles the graphic on its object wrote (the shadow effects' hook). `first` is the
// index of the graphic's first vertex in the stream; the effect may append and reorder from there.
class MeshEffect : public UIBehaviour {
public:
    virtual void ModifyMesh(VertexStream& stream, size_t first) = 0;
};

// A copy of the graphic's triangles under it, moved by EffectDistance and tinted EffectColor; with
// UseGraphicAlpha its alpha is multiplied by each vertex's own.
class Shadow : public MeshEffect {
public:
    Color EffectColor{0, 0, 0, 0.5f};
    Vector2 EffectDistance{1, -1};
    bool UseGraphicAlpha = true;

    void ModifyMesh(VertexStream& stream, size_t first) override;
    // Adds a shadow copy of stream[start, end): the copies take the place of the originals, which
    // move to the end (drawn on top).
    void ApplyShadow(VertexStream& stream, Color32 color, size_t start, size_t end, float x, float y);

    static void Describe(RecordBuilder<Shadow>& t) {
        t.Field("EffectColor", &Shadow::EffectColor);
        t.Field("EffectDistance", &Shadow::EffectDistance);
        t.Field("UseGraphicAlpha", &Shadow::UseGraphicAlpha);
    }
};

} // namespace Engine::UI
