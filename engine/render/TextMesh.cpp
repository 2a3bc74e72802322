#include "engine/render/TextMesh.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/render/Font.h"
#include "engine/world/World.h"

namespace Engine {

Vector2 TextMesh::Size() const {
    if (Text.empty() || !(CharacterSize > 0))
        return Vector2(0.0f);
    if (Text == measuredText && CharacterSize == measuredCharacterSize)
        return measuredSize;
    // Headless worlds never gather a frame, which is where the font learns the assets folder.
    if (AssetDatabase* assets = GetWorld().Assets())
        Font::SetAssetsRoot(assets->Root());
    Font* font = Font::Default();
    if (!font)
        return Vector2(0.0f);
    // Laid out as the renderer lays it out, so the size is the drawn one.
    TextLayout layout;
    font->Layout(Text, LayoutPixels, Alignment, layout, LayoutPixels);
    measuredText = Text;
    measuredCharacterSize = CharacterSize;
    measuredSize = Vector2(layout.Width, layout.Height) * (CharacterSize / LayoutPixels);
    return measuredSize;
}

} // namespace Engine
