// What the UI layer puts on the screen: coloured rectangles, triangles and texts in screen pixels
// (origin lower left), drawn over the scene in the order they were added, each optionally clipped
// to a rectangle. The list is filled during the frame before the render system's turn (in
// LateUpdate, or by a world system added before it) and cleared once the frame is drawn; the
// headless run clears it without drawing. The UI layer's own vertices go to Layer(). Layout and hit testing are the UI layer's business.
#pragma once

#include "engine/math/Types.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/TextMesh.h"

#include <cstdint>
#include <functional>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct ScreenVertex {
    Vector2 Position{0.0f};
    Color Tint = Color::White();
};

struct ScreenCommand {
    enum class Kind { Triangles, Text };
    Kind What = Kind::Triangles;
    std::optional<Rect> Clip;
    // Triangles: three vertices each.
    std::vector<ScreenVertex> Vertices;
    // Text: the left end (or the centre, or the right end) of the first line's baseline.
    std::string Text;
    Vector2 Origin{0.0f};
    float PixelSize = 0;
    Color TextColor = Color::White();
    TextAlignment Alignment = TextAlignment::Left;
};

// Vertices built by the UI layer itself, already batched: drawn under the commands. Kept from
// frame to frame (cleared, not freed), so that a steady screen allocates nothing.
struct ScreenLayer {
    std::vector<SpriteVertex> Vertices;
    std::vector<SpriteBatch> Batches;
    // The font atlas generation the glyph vertices were laid out against; when the render system
    // finds the atlas started over since, it calls Rebuild (if set) before using the layer.
    uint64_t AtlasGeneration = 0;
    std::function<void()> Rebuild;
};

class ScreenDraw {
public:
    static ScreenLayer& Layer();

    // Past this many commands in a frame new ones are dropped.
    static constexpr size_t MaxCommands = 16384;

    static void Quad(const Rect& rect, Color color, std::optional<Rect> clip = std::nullopt);
    static void Triangles(std::vector<ScreenVertex> vertices, std::optional<Rect> clip = std::nullopt);
    static void Text(std::string_view text, Vector2 origin, float pixelSize, Color color,
                     TextAlignment alignment = TextAlignment::Left, std::optional<Rect> clip = std::nullopt);

    static const std::vector<ScreenCommand>& Commands();
    static void Clear();
};

} // namespace Engine
