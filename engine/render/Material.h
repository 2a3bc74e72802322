// Materials: a shader's name and named colour properties, shared by every renderer that lists the
// material. Materials are assets (assets/settings/<Name>.json, type "Material"), one instance per
// name for the whole run; unlike tuning settings their colours change while the game runs (the
// boss's hit flash tweens one), and the change shows on every object that shares the material.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/assets/SettingsAsset.h"
#include "engine/math/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct MaterialColor {
    std::string Name;
    Color Value = Color::White();

    static void Describe(RecordBuilder<MaterialColor>& t) {
        t.Field("Name", &MaterialColor::Name);
        t.Field("Value", &MaterialColor::Value);
    }
};

class Material : public SettingsAsset {
public:
    // The shaders the renderer knows. "Lit": the directional light's simple shading of `_Color`,
    // plus `_EmissionColor`, then blended towards `_ColorOverride` by that colour's alpha (the
    // flash). "Unlit": `_Color` as it is.
    static constexpr std::string_view LitShader = "Lit";
    static constexpr std::string_view UnlitShader = "Unlit";
    static constexpr std::string_view ColorProperty = "_Color";
    static constexpr std::string_view EmissionProperty = "_EmissionColor";
    static constexpr std::string_view FlashProperty = "_ColorOverride";

    std::string Shader = std::string(LitShader);
    // Drawn after the opaque objects, blended by the alpha of `_Color`, far ones first.
    bool IsTransparent = false;
    // The colours the data sets; properties the data leaves out read as the shader's default.
    std::vector<MaterialColor> Colors;

    Material() = default;
    explicit Material(std::string shader, Color color = Color::White());

    bool HasColor(std::string_view name) const;
    // The property's value, else the shader's default for it: `_Color` white, `_ColorOverride`
    // white with alpha 0, `_EmissionColor` black, anything else transparent black.
    Color GetColor(std::string_view name) const;
    // Sets the property, adding it when the material does not have it yet.
    void SetColor(std::string_view name, Color value);
    Color MainColor() const { return GetColor(ColorProperty); }
    void SetMainColor(Color value) { SetColor(ColorProperty, value); }
    bool IsLit() const { return Shader != UnlitShader; }

    static Color DefaultColor(std::string_view name);
    static void Describe(RecordBuilder<Material>& t);
};

} // namespace Engine
