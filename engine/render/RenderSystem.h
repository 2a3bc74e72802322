// The render system takes the world's render turn (after LateUpdate): it finds the main camera
// and the light, gathers the mesh renderers, blob shadows, line renderers, particle systems and world
// texts of the active objects, adds the UI layer's screen commands, and hands the frame to its back end. With
// the null back end it gathers nothing. Either way it clears the screen commands afterwards.
#pragma once

#include "engine/render/RenderBackend.h"
#include "engine/world/World.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Camera;
class Font;
class LineRenderer;
class MeshRenderer;
class BlobShadow;
class TextMesh;
class Light;
class ParticleSystem;

class RenderSystem final : public WorldSystem {
public:
    // Without a back end nothing is drawn (as with the null one). The back end must outlive its use.
    explicit RenderSystem(RenderBackend* backend = nullptr) : backend(backend) {}

    void SetBackend(RenderBackend* value) { backend = value; }
    RenderBackend* Backend() const { return backend; }

    void Render(World& world) override;
    // What the world shows through its main camera (or its first enabled camera) now; the screen
    // commands are included. Render calls it; tests and benchmarks may call it directly.
    void Gather(World& world, RenderFrame& out);
    const RenderFrame& LastFrame() const { return frame; }
    int64_t FramesDrawn() const { return framesDrawn; }

private:
    Camera* FindCamera(World& world);
    void AddMeshes(RenderFrame& out);
    void AddShadows(RenderFrame& out, float strength);
    void AddLines(RenderFrame& out, const Camera& camera);
    void AddParticles(RenderFrame& out, const Camera& camera);
    void AddWorldTexts(RenderFrame& out, Font& font);
    void AddScreenCommands(RenderFrame& out, Font* font);

    RenderBackend* backend;
    RenderFrame frame;
    int64_t framesDrawn = 0;
    // Reused every frame so that gathering does not allocate once the lists have grown.
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<MeshRenderer*> meshRenderers;
    std::vector<BlobShadow*> shadows;
    std::vector<LineRenderer*> lines;
    std::vector<ParticleSystem*> particleSystems;
    std::vector<TextMesh*> texts;
    std::vector<Vector3> points;
};

} // namespace Engine
