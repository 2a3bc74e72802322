// Text in the world: a line (or lines) of DejaVu Sans lying in its object's XY plane, readable
// when looked at along the object's forward axis (so turning the object to the camera's rotation
// faces it to the camera). Labels above characters and floating damage numbers use it.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"

#include <string>

namespace Engine {

enum class TextAlignment : int { Left, Center, Right };

} // namespace Engine

template <> struct Engine::EnumNames<Engine::TextAlignment> {
    static std::vector<std::pair<std::string, int>> Values() {
        return {{"Left", 0}, {"Center", 1}, {"Right", 2}};
    }
};

namespace Engine {

class TextMesh : public Behaviour {
public:
    std::string Text;
    // Height of one line in world units (before the object's scale).
    float CharacterSize = 0.5f;
    Color TextColor = Color::White();
    // Horizontally about the object's position; vertically the lines are always centred on it.
    TextAlignment Alignment = TextAlignment::Center;

    static void Describe(RecordBuilder<TextMesh>& t) {
        t.Field("Text", &TextMesh::Text);
        t.Field("CharacterSize", &TextMesh::CharacterSize);
        t.Field("TextColor", &TextMesh::TextColor);
        t.Field("Alignment", &TextMesh::Alignment);
    }
};

} // namespace Engine
