// Shadow effects for texts and images: a shadow whose alpha falls off with the fifth power of the
// casting vertex's alpha (half-transparent parts cast almost nothing), an eight-way outline and an
// outline with a drop shadow below the text. They rewrite the graphic's triangles through the UI
// layer's mesh-effect hook and allocate nothing once their shared lists have grown.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace Tovarin::Core {

class UICustomShadow : public Engine::UI::Shadow {
public:
    static constexpr float COLOR32_TO_COLOR_MULT = 0.003921568393707275f;

    void ModifyMesh(Engine::UI::VertexStream& stream, size_t first) override;
    // Adds a shadow copy of verts[start, end): the copies take the originals' places and the
    // originals move to the end of the list (drawn on top).
    void ApplyEffectZeroAlloc(Engine::UI::VertexStream& verts, Engine::UI::Color32 color, size_t start, size_t end,
                              float x, float y);

    static void Describe(Engine::RecordBuilder<UICustomShadow>& t) { t.Base<Engine::UI::Shadow>(); }
};

class UIOutline8 : public UICustomShadow {
public:
    static constexpr float SR2 = 1.4142135f;
    void ModifyMesh(Engine::UI::VertexStream& stream, size_t first) override;
    static void Describe(Engine::RecordBuilder<UIOutline8>& t) { t.Base<UICustomShadow>(); }

private:
    static Engine::UI::VertexStream verts;
};

class UIOutlineShadow : public UICustomShadow {
public:
    float shadowOffset = -1;
    bool textAbsoluteValues = false;

    // On creation: takes the text of its object.
    void Awake() override;
    void ModifyMesh(Engine::UI::VertexStream& stream, size_t first) override;

    static void Describe(Engine::RecordBuilder<UIOutlineShadow>& t) {
        t.Base<UICustomShadow>();
        t.Field("shadowOffset", &UIOutlineShadow::shadowOffset);
        t.Field("textAbsoluteValues", &UIOutlineShadow::textAbsoluteValues);
    }

private:
    Engine::Handle<Engine::UI::Text> text;
    static Engine::UI::VertexStream verts;
};

} // namespace Tovarin::Core
