// A UI text in the engine's font (DejaVu Sans): size in canvas units, colour, one of nine
// alignments inside its rectangle, word wrapping at the rectangle's width and, with best fit, the
// largest size from MinSize to MaxSize at which it fits. The layout is kept until the text, its
// size, its rectangle or the font atlas change, so a steady text costs only its vertices.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Engine::UI {

enum class TextAnchor : int {
    UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

class Text : public Graphic {
public:
    Text() { RaycastTarget = false; }

    std::string Value;
    float FontSize = 48;
    TextAnchor Alignment = TextAnchor::MiddleCenter;
    bool Wrap = true;
    bool BestFit = false;
    float MinSize = 12;
    float MaxSize = 96;

    void PopulateMesh(VertexStream& out, const Engine::Rect& rect, Vector2 pixelScale, Color tint) override;

    // The size in canvas units the last layout used (FontSize, or what best fit chose).
    float ShownSize() const { return shownSize; }
    // Lines of the last layout.
    int ShownLines() const { return layout.Lines; }
    // The laid-out text's size in pixels (last layout).
    Vector2 ShownExtent() const { return {layout.Width, layout.Height}; }

    static void Describe(RecordBuilder<Text>& t) {
        t.Base<Graphic>();
        t.Field("Text", &Text::Value);
        t.Field("FontSize", &Text::FontSize, {1, 1000});
        t.Field("Alignment", &Text::Alignment);
        t.Field("Wrap", &Text::Wrap);
        t.Field("BestFit", &Text::BestFit);
        t.Field("MinSize", &Text::MinSize, {1, 1000});
        t.Field("MaxSize", &Text::MaxSize, {1, 1000});
    }

private:
    // Lays out `Value` at `pixels` into `layout`, wrapping at `width` pixels when asked.
    void LayoutAt(Font& font, float pixels, float width, TextAlignment h);
    bool Fits(float width, float height) const;

    TextLayout layout;
    std::string wrapped, line, candidate;
    // What the kept layout was made from.
    std::string keyText;
    float keyFontSize = -1, keyWidth = -1, keyHeight = -1, keyScale = -1, keyMin = -1, keyMax = -1;
    int keyAlignment = -1, keyFlags = -1;
    uint64_t keyGeneration = 0;
    float shownSize = 0;
};

} // namespace Engine::UI

template <> struct Engine::EnumNames<Engine::UI::TextAnchor> {
    static std::vector<std::pair<std::string, int>> Values() {
        return {{"UpperLeft", 0},   {"UpperCenter", 1},  {"UpperRight", 2},
                {"MiddleLeft", 3},  {"MiddleCenter", 4}, {"MiddleRight", 5},
                {"LowerLeft", 6},   {"LowerCenter", 7},  {"LowerRight", 8}};
    }
};
