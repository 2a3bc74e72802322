/*
 * Turns the world into one RenderFrame per render turn and hands it to the back end. Gather sets
 * camera and light first, because the Add methods read the camera position and shadow strength,
 * and leaves texts and screen commands for last, because laying them out can restart the font
 * atlas. The Add methods for sprites append vertices to a shared list and then record the appended
 * range as a batch, so their call order is the drawing order. The component lists are members that
 * Gather refills just before the matching Add method walks them; outside Gather they may hold
 * stale pointers.
 */
#include "engine/render/RenderSystem.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/math/Math.h"
#include "engine/platform/Screen.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ScreenDraw.h"
#include "engine/render/TextMesh.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// World texts are rasterised once at this size and scaled, since their size on screen changes
// with the distance.
constexpr float WorldTextBakePixels = TextMesh::LayoutPixels;

// Shown in place of a missing material, so that a data mistake is visible rather than invisible.
const Material& MissingMaterial() {
    // Static, because AddMeshes stores the material's address in a MeshDraw that is read long
    // after this call returns.
    static const Material missing(std::string(Material::UnlitShader), Color(1, 0, 1, 1));
    return missing;
}

// Splits a quad into the triangles a-b-c and a-c-d, six vertices in all. The corners must follow
// each other round the rim; crossed corners would give overlapping triangles and leave a gap.
void AddQuad(std::vector<SpriteVertex>& v, const SpriteVertex& a, const SpriteVertex& b,
             const SpriteVertex& c, const SpriteVertex& d) {
    v.insert(v.end(), {a, b, c, a, c, d});
}

// Records the vertices from first up to, but not including, end. An empty range adds nothing. A
// range that continues the last batch with the same shading and clip extends it, which saves a
// draw without changing the order: after a batch of vertices 0 to 5, adding 6 to 17 gives one
// batch with Count 18.
void AddBatch(std::vector<SpriteBatch>& batches, SpriteShading shading, uint32_t first, uint32_t end,
              const std::optional<Rect>& clip = std::nullopt) {
    if (end <= first)
        return;
    if (!batches.empty()) {
        SpriteBatch& last = batches.back();
        if (last.Shading == shading && last.First + last.Count == first && last.Clip == clip) {
            last.Count += end - first;
            return;
        }
    }
    batches.push_back({shading, first, end - first, clip});
}

// Does not clamp t; AddLines passes the fraction of the line's length, from 0 to 1.
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace

// The lists keep their capacity for the next frame. View, Projection and CameraPosition keep their
// old values too, so they mean something only while HasCamera is true.
void RenderFrame::Clear() {
    HasCamera = false;
    Opaque.clear();
    Transparent.clear();
    WorldSprites.clear();
    WorldBatches.clear();
    ScreenSprites.clear();
    ScreenBatches.clear();
    FontAtlas = nullptr;
}

void RenderSystem::Render(World& world) {
    if (backend && backend->Draws()) {
        Gather(world, frame);
        backend->Draw(frame);
        ++framesDrawn;
    }
    // Outside the condition on purpose: without a drawing back end the commands would otherwise
    // pile up to MaxCommands, and later ones would be dropped.
    ScreenDraw::Clear();
}

// Falls back to the first enabled camera in the order the world lists them, and returns null when
// there is none; Gather then leaves out everything in the world and keeps only the screen layer
// and commands.
Camera* RenderSystem::FindCamera(World& world) {
    if (Camera* main = Camera::Main(world))
        return main;
    cameras.clear();
    world.FindObjectsOfType(cameras);
    for (Camera* c : cameras)
        if (c->Enabled())
            return c;
    return nullptr;
}

void RenderSystem::Gather(World& world, RenderFrame& out) {
    out.Clear();
    out.Width = Screen::Width();
    out.Height = Screen::Height();
    // Has to come before Font::Default, since the font is found through the assets folder.
    if (world.Assets())
        Font::SetAssetsRoot(world.Assets()->Root());
    Font* font = Font::Default();

    Camera* camera = FindCamera(world);
    if (camera) {
        out.HasCamera = true;
        out.Background = camera->BackgroundColor;
        out.View = camera->DrawnWorldToCameraMatrix();
        out.Projection = camera->ProjectionMatrix();
        out.CameraPosition = camera->DrawnPosition();
    } else {
        out.Background = Color::Black();
    }

    lights.clear();
    world.FindObjectsOfType(lights);
    // This strength and the slanting direction below serve a world without an enabled light. The
    // first enabled light replaces both and ends the loop, so further lights have no effect.
    float shadowStrength = 0.45f;
    out.LightDirection = Math::Normalize(Vector3(0.3f, -1.0f, 0.5f));
    for (Light* light : lights) {
        if (!light->Enabled())
            continue;
        out.LightDirection = light->Direction();
        // Intensity is folded into the colour, so the back end needs no separate factor. The
        // result is not clamped: red 0.8 at intensity 2 becomes 1.6. Alpha stays 1.
        const float k = light->Intensity;
        out.LightColor = {light->LightColor.r * k, light->LightColor.g * k, light->LightColor.b * k, 1};
        out.Ambient = light->AmbientColor;
        shadowStrength = light->ShadowStrength;
        break;
    }

    // World sprites are blended in the order they are added here: shadows lie under lines, lines
    // under particles, and the texts added further down come over them all.
    if (camera) {
        meshRenderers.clear();
        world.FindObjectsOfType(meshRenderers);
        AddMeshes(out);
        shadows.clear();
        world.FindObjectsOfType(shadows);
        AddShadows(out, shadowStrength);
        lines.clear();
        world.FindObjectsOfType(lines);
        AddLines(out, *camera);
        particleSystems.clear();
        world.FindObjectsOfType(particleSystems);
        AddParticles(out, *camera);
    }

    // The atlas may fill up and start over while this frame's texts are laid out; the texts are
    // then laid out again so that none of them points into the old atlas.
    const size_t spritesBeforeText = out.WorldSprites.size(), batchesBeforeText = out.WorldBatches.size();
    // Emptied even without a camera, because AddWorldTexts runs whenever there is a font and would
    // otherwise walk the pointers of an earlier frame.
    texts.clear();
    if (camera)
        world.FindObjectsOfType(texts);
    // If the generation goes from 3 to 4 during the first pass, quads laid out before the restart
    // hold outdated coordinates, so the second pass starts again from the sizes saved above.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const uint64_t generation = font ? font->AtlasGeneration() : 0;
        out.WorldSprites.resize(spritesBeforeText);
        // Cutting the list back is enough only because no earlier world batch has Glyph shading.
        // AddBatch would otherwise have extended that batch in place, and its Count would survive
        // the cut.
        out.WorldBatches.resize(batchesBeforeText);
        out.ScreenSprites.clear();
        out.ScreenBatches.clear();
        if (font)
            AddWorldTexts(out, *font);
        AddScreenCommands(out, font);
        if (!font || font->AtlasGeneration() == generation)
            break;
    }
    // Read after the last layout, since laying out texts can change the atlas and its version.
    if (font) {
        out.FontAtlas = &font->Atlas();
        out.FontAtlasVersion = font->AtlasVersion();
    }
}

// Skips renderers without a filter, a mesh or triangles. The frame's CameraPosition must already
// be set, as the distances are measured from it.
void RenderSystem::AddMeshes(RenderFrame& out) {
    for (MeshRenderer* r : meshRenderers) {
        if (!r->Enabled())
            continue;
        MeshFilter* filter = r->GetComponent<MeshFilter>();
        const Mesh* mesh = filter ? filter->CurrentMesh() : nullptr;
        if (!mesh || mesh->Triangles.empty())
            continue;
        const Material* material = r->SharedMaterial();
        if (!material)
            material = &MissingMaterial();
        MeshDraw draw;
        draw.Geometry = mesh;
        draw.Surface = material;
        draw.Model = r->GetTransform().LocalToWorldMatrix();
        // Measured to the centre of the mesh's bounds rather than the object's origin, which may
        // lie far from the geometry. The w of 1 makes the matrix apply its translation.
        draw.Distance =
            Math::Distance(Vector3(draw.Model * Vector4(mesh->GetBounds().center, 1.0f)), out.CameraPosition);
        (material->IsTransparent ? out.Transparent : out.Opaque).push_back(draw);
    }
    // Blending needs far surfaces drawn before near ones. The stable sort keeps equally distant
    // draws in gathering order, so they do not swap places between frames.
    std::stable_sort(out.Transparent.begin(), out.Transparent.end(),
                     [](const MeshDraw& a, const MeshDraw& b) { return a.Distance > b.Distance; });
}

// Lays a horizontal square of side 2 * Radius under each object: radius 0.5 at x = 2 covers x from
// 1.5 to 2.5. The object's own height is ignored, so the shadow stays on the ground when the
// object rises.
void RenderSystem::AddShadows(RenderFrame& out, float strength) {
    const uint32_t first = static_cast<uint32_t>(out.WorldSprites.size());
    for (BlobShadow* s : shadows) {
        if (!s->Enabled() || s->Radius <= 0)
            continue;
        const Vector3 p = s->GetTransform().Position();
        // The small lift keeps the quad from fighting with the ground in the depth test.
        const float y = s->GroundHeight + 0.01f, r = s->Radius;
        const Color tint{0, 0, 0, std::clamp(strength * s->Opacity, 0.0f, 1.0f)};
        AddQuad(out.WorldSprites, {{p.x - r, y, p.z - r}, {0, 0}, tint},
                {{p.x - r, y, p.z + r}, {0, 1}, tint}, {{p.x + r, y, p.z + r}, {1, 1}, tint},
                {{p.x + r, y, p.z - r}, {1, 0}, tint});
    }
    AddBatch(out.WorldBatches, SpriteShading::Blob, first, static_cast<uint32_t>(out.WorldSprites.size()));
}

// Turns n points into n - 1 quads that share their edges. A loop through three positions has four
// points after closing, hence three quads or 18 vertices.
void RenderSystem::AddLines(RenderFrame& out, const Camera& camera) {
    const uint32_t first = static_cast<uint32_t>(out.WorldSprites.size());
    const Vector3 eye = camera.GetTransform().Position();
    const Vector3 ahead = camera.GetTransform().Forward();
    for (LineRenderer* line : lines) {
        if (!line->Enabled() || line->PositionCount() < 2)
            continue;
        points.clear();
        const Matrix4x4 toWorld = line->GetTransform().LocalToWorldMatrix();
        for (const Vector3& p : line->Positions())
            points.push_back(line->UseWorldSpace ? p : Vector3(toWorld * Vector4(p, 1.0f)));
        if (line->Loop)
            points.push_back(points.front());
        const size_t n = points.size();

        // Colour and width follow the distance travelled, not the point index: points at 0, 1 and
        // 4 along a line get t = 0, 0.25 and 1. When all points coincide the total is 0, and t
        // stays 0 instead of dividing by it.
        float total = 0;
        for (size_t i = 1; i < n; ++i)
            total += Math::Distance(points[i - 1], points[i]);
        // A strip that always faces the camera: each point is widened across both its direction
        // along the line and the view ray through it.
        float travelled = 0;
        Vector3 lastSide{0.0f};
        SpriteVertex previousLeft, previousRight;
        for (size_t i = 0; i < n; ++i) {
            if (i > 0)
                travelled += Math::Distance(points[i - 1], points[i]);
            const float t = total > 0 ? travelled / total : 0;
            Vector3 along;
            // The first and last points of a loop are the same place, so both take their direction
            // from the neighbours on either side of the seam, and the strip's ends meet at the
            // same angle.
            if (line->Loop && (i == 0 || i == n - 1))
                along = points[1] - points[n - 2];
            else
                along = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
            const Vector3 view = camera.Orthographic ? ahead : points[i] - eye;
            Vector3 side = Math::Normalize(Math::Cross(along, view));
            // The cross product vanishes where the line runs straight at the eye or its neighbours
            // coincide. Reusing the last side keeps the strip's width there; at the first point
            // there is none yet, so the strip starts with no width.
            if (Math::SqrMagnitude(side) == 0)
                side = lastSide;
            lastSide = side;
            const float half = 0.5f * (line->StartWidth + (line->EndWidth - line->StartWidth) * t);
            const Color tint = Lerp(line->StartColor, line->EndColor, t);
            SpriteVertex left{points[i] - side * half, {0, t}, tint},
                right{points[i] + side * half, {1, t}, tint};
            if (i > 0)
                AddQuad(out.WorldSprites, previousLeft, left, right, previousRight);
            previousLeft = left;
            previousRight = right;
        }
    }
    AddBatch(out.WorldBatches, SpriteShading::Solid, first, static_cast<uint32_t>(out.WorldSprites.size()));
}

void RenderSystem::AddParticles(RenderFrame& out, const Camera& camera) {
    const uint32_t first = static_cast<uint32_t>(out.WorldSprites.size());
    // Camera-facing: every quad lies in the camera's own right-up plane.
    const Vector3 right = camera.GetTransform().Right(), up = camera.GetTransform().Up();
    for (ParticleSystem* system : particleSystems) {
        if (!system->Enabled() || system->ParticleCount() == 0)
            continue;
        // Local particles move with their system; others already hold world positions. Only the
        // centre goes through the matrix, so the system's scale spreads particles apart without
        // enlarging them.
        const bool local = system->SimulationSpace == ParticleSystemSimulationSpace::Local;
        const Matrix4x4 toWorld = system->GetTransform().LocalToWorldMatrix();
        for (const Particle& p : system->Particles()) {
            if (p.Size <= 0 || p.Color.a <= 0)
                continue;
            const Vector3 c = local ? Vector3(toWorld * Vector4(p.Position, 1.0f)) : p.Position;
            const Vector3 r = right * (p.Size * 0.5f), u = up * (p.Size * 0.5f);
            AddQuad(out.WorldSprites, {c - r - u, {0, 0}, p.Color}, {c - r + u, {0, 1}, p.Color},
                    {c + r + u, {1, 1}, p.Color}, {c + r - u, {1, 0}, p.Color});
        }
    }
    AddBatch(out.WorldBatches, SpriteShading::Disc, first, static_cast<uint32_t>(out.WorldSprites.size()));
}

void RenderSystem::AddWorldTexts(RenderFrame& out, Font& font) {
    TextLayout layout;
    const uint32_t first = static_cast<uint32_t>(out.WorldSprites.size());
    for (TextMesh* text : texts) {
        if (!text->Enabled() || text->Text.empty() || text->CharacterSize <= 0)
            continue;
        // TextMesh::Size makes the same call; change both together, or the measured size no longer
        // matches the drawn one.
        font.Layout(text->Text, WorldTextBakePixels, text->Alignment, layout, WorldTextBakePixels);
        // World units per layout pixel: a CharacterSize of 0.5 over 64 pixels gives 0.0078125.
        const float k = text->CharacterSize / WorldTextBakePixels;
        // Layout heights count from the first baseline, so this shift centres the block on the
        // object. With height 128 and ascent 50, the first baseline lies 64 - 50 = 14 pixels above
        // the centre.
        const float top = layout.Height * 0.5f, baseline = top - layout.Ascent;
        const Matrix4x4 m = text->GetTransform().LocalToWorldMatrix();
        const Color tint = text->TextColor;
        // The text faces along the object's forward axis, so the reader's right is the object's
        // left: the layout's x runs along -X.
        auto at = [&](float x, float y) { return Vector3(m * Vector4(-x * k, (y + baseline) * k, 0, 1)); };
        for (const GlyphQuad& q : layout.Quads)
            AddQuad(out.WorldSprites, {at(q.Min.x, q.Min.y), q.UVMin, tint},
                    {at(q.Min.x, q.Max.y), {q.UVMin.x, q.UVMax.y}, tint},
                    {at(q.Max.x, q.Max.y), q.UVMax, tint},
                    {at(q.Max.x, q.Min.y), {q.UVMax.x, q.UVMin.y}, tint});
    }
    AddBatch(out.WorldBatches, SpriteShading::Glyph, first, static_cast<uint32_t>(out.WorldSprites.size()));
}

void RenderSystem::AddScreenCommands(RenderFrame& out, Font* font) {
    ScreenLayer& layer = ScreenDraw::Layer();
    // Rebuild must also bring the layer's AtlasGeneration up to date, or the next test leaves the
    // layer out, since its glyphs would point into the old atlas. Without a font the layer is
    // taken as it is.
    if (font && !layer.Vertices.empty() && layer.AtlasGeneration != font->AtlasGeneration() && layer.Rebuild)
        layer.Rebuild();
    if (!font || layer.AtlasGeneration == font->AtlasGeneration()) {
        const uint32_t base = static_cast<uint32_t>(out.ScreenSprites.size());
        out.ScreenSprites.insert(out.ScreenSprites.end(), layer.Vertices.begin(), layer.Vertices.end());
        // The layer's batches count from its own first vertex, so they are shifted by where its
        // vertices landed in the frame.
        for (const SpriteBatch& b : layer.Batches)
            AddBatch(out.ScreenBatches, b.Shading, base + b.First, base + b.First + b.Count, b.Clip);
    }
    TextLayout layout;
    for (const ScreenCommand& c : ScreenDraw::Commands()) {
        const uint32_t first = static_cast<uint32_t>(out.ScreenSprites.size());
        if (c.What == ScreenCommand::Kind::Triangles) {
            for (const ScreenVertex& v : c.Vertices)
                out.ScreenSprites.push_back({{v.Position, 0}, {0, 0}, v.Tint});
            AddBatch(out.ScreenBatches, SpriteShading::Solid, first,
                     static_cast<uint32_t>(out.ScreenSprites.size()), c.Clip);
            continue;
        }
        // Without a font only the texts are lost; triangles are still drawn.
        if (!font)
            continue;
        font->Layout(c.Text, c.PixelSize, c.Alignment, layout);
        // Whole pixels keep glyph edges sharp and stop texts from shimmering as they move: an
        // origin of 10.6 becomes 11.
        const Vector2 o{std::round(c.Origin.x), std::round(c.Origin.y)};
        for (const GlyphQuad& q : layout.Quads)
            AddQuad(out.ScreenSprites, {{o + q.Min, 0}, q.UVMin, c.TextColor},
                    {{o.x + q.Min.x, o.y + q.Max.y, 0}, {q.UVMin.x, q.UVMax.y}, c.TextColor},
                    {{o + q.Max, 0}, q.UVMax, c.TextColor},
                    {{o.x + q.Max.x, o.y + q.Min.y, 0}, {q.UVMax.x, q.UVMin.y}, c.TextColor});
        AddBatch(out.ScreenBatches, SpriteShading::Glyph, first,
                 static_cast<uint32_t>(out.ScreenSprites.size()), c.Clip);
    }
}

} // namespace Engine
