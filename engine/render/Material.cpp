/*
 * Looks colour properties up by name in a short list, scanning from the front. Reading a missing
 * one falls back to DefaultColor and adds nothing, so HasColor still tells what was really set.
 */
#include "engine/render/Material.h"

namespace Engine {

Material::Material(std::string shader, Color color) : Shader(std::move(shader)) {
    SetColor(ColorProperty, color);
}

bool Material::HasColor(std::string_view name) const {
    for (const MaterialColor& c : Colors)
        if (c.Name == name)
            return true;
    return false;
}

// The flash default is white with alpha 0: blending towards it by that alpha leaves the lit colour
// as it was.
Color Material::DefaultColor(std::string_view name) {
    if (name == ColorProperty)
        return Color::White();
    if (name == FlashProperty)
        return {1, 1, 1, 0};
    if (name == EmissionProperty)
        return Color::Black();
    return Color::Clear();
}

Color Material::GetColor(std::string_view name) const {
    for (const MaterialColor& c : Colors)
        if (c.Name == name)
            return c.Value;
    return DefaultColor(name);
}

// Overwrites in place, so setting a property repeatedly, as a tween does, doesn't grow the list.
void Material::SetColor(std::string_view name, Color value) {
    for (MaterialColor& c : Colors)
        if (c.Name == name) {
            c.Value = value;
            return;
        }
    Colors.push_back({std::string(name), value});
}

void Material::Describe(RecordBuilder<Material>& t) {
    t.Field("Shader", &Material::Shader);
    t.Field("IsTransparent", &Material::IsTransparent);
    t.Field("Colors", &Material::Colors);
}

} // namespace Engine
