// Draws the UI layer: in the world's render turn, before the render system's (so it must be added
// to the world before that system), it lays out every canvas, has each graphic write its triangles
// and each effect rewrite them, and hands the lot to the render layer as a few batches: shapes and
// glyphs share one batch, so a screen costs one draw call per canvas and per clipped region.
// Nothing is built when the render back end does not draw (headless runs).
#pragma once

#include "engine/render/RenderSystem.h"
#include "engine/ui/UIVertex.h"
#include "engine/world/World.h"

#include <optional>
#include <utility>
#include <vector>

namespace Engine::UI {

class Canvas;

class UISystem final : public WorldSystem {
public:
    // `renderer` (optional) says whether anything is drawn; without it the layer is always built.
    explicit UISystem(const RenderSystem* renderer = nullptr) : renderer(renderer) {}
    ~UISystem() override;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    void Render(World& world) override;
    // Whether the last render turn of a UI system drew to a screen someone can see (false in
    // headless runs and before the first frame).
    static bool IsOnScreen();
    // Lays out the canvases and fills the screen layer (Render does this when something draws).
    void BuildLayer(World& world);
    // Batches the last BuildLayer produced.
    size_t BatchCount() const;
    size_t VertexCount() const;

private:
    void Fill();

    const RenderSystem* renderer;
    World* lastWorld = nullptr;
    std::vector<Canvas*> canvases;
    VertexStream stream;
    std::vector<std::pair<size_t, std::optional<Engine::Rect>>> clips;
};

} // namespace Engine::UI
