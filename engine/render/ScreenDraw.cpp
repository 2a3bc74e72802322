/*
 * Collects the frame's screen commands in one static list. Quad builds on Triangles, and Triangles
 * and Text both end in Add, which enforces the limit.
 */
#include "engine/render/ScreenDraw.h"

namespace Engine {

namespace {
std::vector<ScreenCommand>& List() {
    static std::vector<ScreenCommand> commands;
    return commands;
}

void Add(ScreenCommand command) {
    if (List().size() < ScreenDraw::MaxCommands)
        List().push_back(std::move(command));
}
} // namespace

// Uses the same corner order as the render system's quads, so both wind the same way.
void ScreenDraw::Quad(const Rect& r, Color color, std::optional<Rect> clip) {
    const Vector2 a{r.xMin(), r.yMin()}, b{r.xMax(), r.yMin()}, c{r.xMax(), r.yMax()}, d{r.xMin(), r.yMax()};
    Triangles({{a, color}, {d, color}, {c, color}, {a, color}, {c, color}, {b, color}}, clip);
}

void ScreenDraw::Triangles(std::vector<ScreenVertex> vertices, std::optional<Rect> clip) {
    ScreenCommand c;
    c.What = ScreenCommand::Kind::Triangles;
    c.Clip = clip;
    c.Vertices = std::move(vertices);
    // Drops an incomplete last triangle, which would shift the corners of whatever follows in the
    // batch: 8 vertices become 6.
    c.Vertices.resize(c.Vertices.size() / 3 * 3);
    Add(std::move(c));
}

void ScreenDraw::Text(std::string_view text, Vector2 origin, float pixelSize, Color color,
                      TextAlignment alignment, std::optional<Rect> clip) {
    ScreenCommand c;
    c.What = ScreenCommand::Kind::Text;
    c.Clip = clip;
    c.Text = std::string(text);
    c.Origin = origin;
    c.PixelSize = pixelSize;
    c.TextColor = color;
    c.Alignment = alignment;
    Add(std::move(c));
}

const std::vector<ScreenCommand>& ScreenDraw::Commands() { return List(); }

ScreenLayer& ScreenDraw::Layer() {
    static ScreenLayer layer;
    return layer;
}

// The layer's Rebuild and AtlasGeneration stay, as they outlast a frame.
void ScreenDraw::Clear() {
    List().clear();
    Layer().Vertices.clear();
    Layer().Batches.clear();
}

} // namespace Engine
