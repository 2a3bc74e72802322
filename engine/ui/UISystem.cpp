/*
 * Gathers the triangles of the collected canvases into the one screen layer held by ScreenDraw.
 * Render decides whether to build at all, BuildLayer collects and lays out the canvases, and Fill
 * writes their meshes and cuts them into batches by clip region. Fill can also run later through
 * the layer's Rebuild callback, reusing the canvases last collected.
 */
#include "engine/ui/UISystem.h"

#include "engine/render/Font.h"
#include "engine/render/ScreenDraw.h"
#include "engine/ui/Canvas.h"

namespace Engine::UI {

namespace {
bool onScreen = false;
} // namespace

// The Rebuild callback captures this object, so it has to be cleared before the object goes.
UISystem::~UISystem() {
    onScreen = false;
    ScreenDraw::Layer().Rebuild = nullptr;
    ScreenDraw::Layer().Vertices.clear();
    ScreenDraw::Layer().Batches.clear();
}

bool UISystem::IsOnScreen() { return onScreen; }

void UISystem::Render(World& world) {
    onScreen = !renderer || (renderer->Backend() && renderer->Backend()->Draws());
    if (!onScreen)
        return;
    BuildLayer(world);
}

void UISystem::BuildLayer(World& world) {
    lastWorld = &world;
    Canvas::Collect(world, canvases);
    // Every canvas is laid out before Fill asks any of them for its mesh.
    for (Canvas* c : canvases)
        c->Rebuild();
    Fill();
    ScreenDraw::Layer().Rebuild = [this] { Fill(); };
}

void UISystem::Fill() {
    ScreenLayer& layer = ScreenDraw::Layer();
    layer.Vertices.clear();
    layer.Batches.clear();
    Font* font = Font::Default();
    // Text layout may start the atlas over; the glyphs laid out before that point into the old one,
    // so the whole layer is built again once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const uint64_t generation = font ? font->AtlasGeneration() : 0;
        stream.clear();
        clips.clear();
        for (Canvas* c : canvases)
            if (!c->IsDestroyed())
                c->BuildMesh(stream, clips);
        if (!font || font->AtlasGeneration() == generation)
            break;
    }
    layer.AtlasGeneration = font ? font->AtlasGeneration() : 0;
    // Only whole triangles are passed on: 20 vertices give 18.
    const size_t usable = stream.size() / 3 * 3;
    layer.Vertices.reserve(usable);
    for (size_t i = 0; i < usable; ++i) {
        const UIVertex& v = stream[i];
        layer.Vertices.push_back({v.Position, v.UV, v.Color.ToColor()});
    }
    for (size_t k = 0; k < clips.size(); ++k) {
        // A region runs from its own start to the next one's. With starts 0 and 12 and 18 usable
        // vertices, the batches are 0 to 12 and 12 to 18; a region without vertices gets none.
        const size_t first = clips[k].first / 3 * 3;
        const size_t end = k + 1 < clips.size() ? clips[k + 1].first / 3 * 3 : usable;
        if (end <= first)
            continue;
        SpriteBatch& last = layer.Batches.emplace_back();
        last.Shading = SpriteShading::Mixed;
        last.First = static_cast<uint32_t>(first);
        last.Count = static_cast<uint32_t>(end - first);
        last.Clip = clips[k].second;
    }
}

size_t UISystem::BatchCount() const { return ScreenDraw::Layer().Batches.size(); }

size_t UISystem::VertexCount() const { return ScreenDraw::Layer().Vertices.size(); }

} // namespace Engine::UI
