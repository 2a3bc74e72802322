// The line between what is drawn and how: the render system turns the scene into a RenderFrame
// (plain data: matrices, mesh draws, and textured quads already in world or screen space), and a
// back end puts it on a surface. The OpenGL back end draws; the null one (headless runs) draws
// nothing, and the render system does not even gather a frame for it.
#pragma once

#include "engine/math/Types.h"
#include "engine/render/Image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class Mesh;
class Material;

struct MeshDraw {
    const Mesh* Geometry = nullptr;
    const Material* Surface = nullptr;
    Matrix4x4 Model{1.0f};
    float Distance = 0; // from the camera, for sorting transparent draws
};

// One vertex of the quads the system builds on the CPU: lines, shadows, particles and texts.
struct SpriteVertex {
    Vector3 Position{0.0f};
    Vector2 UV{0.0f};
    Color Tint = Color::White();
};

enum class SpriteShading : uint8_t {
    Solid, // the tint
    Glyph, // the tint, with the alpha of the font atlas
    Blob,  // the tint fading out from the centre of the quad (uv 0.5, 0.5) to its rim
    Disc,  // the tint on a round disc inscribed in the quad, with a soft rim (particles)
    Mixed, // the tint, times the font atlas's alpha where u >= 0: shapes (u < 0) and glyphs of the
           // UI layer in one batch
};

struct SpriteBatch {
    SpriteShading Shading = SpriteShading::Solid;
    uint32_t First = 0; // vertices, three per triangle
    uint32_t Count = 0;
    std::optional<Rect> Clip; // screen pixels; screen batches only
};

struct RenderFrame {
    int Width = 1, Height = 1;
    Color Background = Color::Black();

    bool HasCamera = false;
    Matrix4x4 View{1.0f}, Projection{1.0f};
    Vector3 CameraPosition{0.0f};

    Vector3 LightDirection{0.0f, -1.0f, 0.0f}; // where the light shines to
    Color LightColor = Color::White();
    Color Ambient{0.4f, 0.4f, 0.4f, 1.0f};

    std::vector<MeshDraw> Opaque;
    std::vector<MeshDraw> Transparent; // far first
    // Blended over the meshes with the depth test on and depth writes off, in order.
    std::vector<SpriteVertex> WorldSprites;
    std::vector<SpriteBatch> WorldBatches;
    // Over everything, in pixels with the origin lower left.
    std::vector<SpriteVertex> ScreenSprites;
    std::vector<SpriteBatch> ScreenBatches;

    const Image* FontAtlas = nullptr;
    uint64_t FontAtlasVersion = 0;

    void Clear();
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // False for the null back end: nothing is drawn, so nothing needs gathering.
    virtual bool Draws() const { return true; }
    virtual void Draw(const RenderFrame& frame) = 0;
    // The frame last drawn, as it is before it is shown. False when the back end cannot read it.
    virtual bool ReadPixels(Image& out) = 0;
    // GL errors seen so far (zero for a back end without them).
    virtual int ErrorCount() const { return 0; }
    // What draws: "OpenGL 4.5 (Core Profile) Mesa 22.3.6 (llvmpipe ...)", or "null".
    virtual std::string Describe() const = 0;
};

class NullRenderBackend final : public RenderBackend {
public:
    bool Draws() const override { return false; }
    void Draw(const RenderFrame&) override {}
    bool ReadPixels(Image&) override { return false; }
    std::string Describe() const override { return "null"; }
};

} // namespace Engine
