// Text in the world: a line (or lines) of DejaVu Sans lying in its object's XY plane and facing
// where its object faces: it reads left to right for a viewer in front of the object, so an object
// whose forward axis points at the camera shows its text to the camera. Labels above characters and
// floating damage numbers use it. Without a drawing back end nothing is drawn, yet the text still
// lays out: its size in world units is known headless too.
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
    // Horizontally about the object's position, as the reader sees it (Left: the text begins at the
    // position); vertically the lines are always centred on it.
    TextAlignment Alignment = TextAlignment::Center;

    // Glyphs are laid out at this many pixels per line and scaled to CharacterSize.
    static constexpr float LayoutPixels = 64.0f;

    // Width (of the widest line) and height of the laid-out text in world units, before the
    // object's scale; zero without text or without the engine's font. Laid out again only when the
    // text or its size changed.
    Vector2 Size() const;

    static void Describe(RecordBuilder<TextMesh>& t) {
        t.Field("Text", &TextMesh::Text);
        t.Field("CharacterSize", &TextMesh::CharacterSize);
        t.Field("TextColor", &TextMesh::TextColor);
        t.Field("Alignment", &TextMesh::Alignment);
    }

private:
    mutable std::string measuredText;
    mutable float measuredCharacterSize = -1;
    mutable Vector2 measuredSize{0.0f};
};

} // namespace Engine
