/*
 * Checks what RenderSystem collects from a world into a RenderFrame and when it hands that frame
 * to its back end. Most tests build a small scene, call Gather directly and inspect the frame's
 * lists, while the others step the world and look at the back end and the last frame. Sprites are
 * counted in vertices, six to a quad. Screen and ScreenDraw keep their state outside the fixture,
 * so it is set up before each test and cleared after it.
 */
#include "engine/render/RenderSystem.h"

#include "engine/math/Math.h"
#include "engine/platform/Screen.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ScreenDraw.h"
#include "engine/render/TextMesh.h"
#include "engine/world/World.h"
#include "tests/engine/math/MathAssertions.h"

#include <gtest/gtest.h>

using namespace Engine;
using Engine::Testing::Near;

namespace {

// Keeps a draw count and two list sizes instead of the frame, so nothing here depends on how long
// the frame lives.
class RecordingBackend final : public RenderBackend {
public:
    void Draw(const RenderFrame& frame) override {
        ++draws;
        lastOpaque = frame.Opaque.size();
        lastScreenSprites = frame.ScreenSprites.size();
    }
    bool ReadPixels(Image&) override { return false; }
    std::string Describe() const override { return "recording"; }
    int draws = 0;
    size_t lastOpaque = 0, lastScreenSprites = 0;
};

class RenderSystemTest : public testing::Test {
protected:
    RenderSystemTest() {
        Screen::SetResolution(540, 960);
        ScreenDraw::Clear();
        world.AddSystem(&system);
        GameObject& cam = world.CreateGameObject("Main Camera");
        cam.SetTag(Camera::MainCameraTag);
        cam.GetTransform().SetPosition({0, 5, -10});
        // The camera looks down at the origin from negative z, so objects with a larger z in these
        // scenes are farther away.
        cam.GetTransform().LookAt({0, 0, 0});
        camera = &cam.AddComponent<Camera>();
    }
    ~RenderSystemTest() override {
        ScreenDraw::Clear();
        Screen::Reset();
    }

    // The material may be null, which one test uses on purpose. The renderer is given a pointer,
    // so the caller keeps the material alive while frames are gathered.
    MeshRenderer& AddMesh(const char* name, Vector3 position, Material* material) {
        GameObject& go = world.CreateGameObject(name);
        go.GetTransform().SetPosition(position);
        go.AddComponent<MeshFilter>().Primitive = PrimitiveType::Cube;
        MeshRenderer& r = go.AddComponent<MeshRenderer>();
        r.SetSharedMaterial(material);
        return r;
    }

    // The order matters: the system takes the back end's address, and members are destroyed in
    // reverse, so the world goes first while the system added to it still exists.
    RecordingBackend backend;
    RenderSystem system{&backend};
    World world;
    Camera* camera = nullptr;
    RenderFrame frame;
};

TEST_F(RenderSystemTest, MeshesGoOpaqueOrTransparentFarFirstAndSkipWhatIsOff) {
    Material solid, glass;
    glass.IsTransparent = true;
    // The near object is created before the far one, so the expected far-first order must come
    // from sorting by distance and not from creation order.
    AddMesh("Near", {0, 0, -5}, &glass);
    AddMesh("Far", {0, 0, 20}, &glass);
    MeshRenderer& box = AddMesh("Box", {0, 0, 0}, &solid);
    MeshRenderer& off = AddMesh("Off", {1, 0, 0}, &solid);
    off.SetEnabled(false);
    AddMesh("Hidden", {2, 0, 0}, &solid).GetGameObject().SetActive(false);
    AddMesh("NoMaterial", {3, 0, 0}, nullptr);

    system.Gather(world, frame);
    ASSERT_TRUE(frame.HasCamera);
    // The box and the renderer without a material. The disabled renderer and the one on an
    // inactive object leave no item.
    ASSERT_EQ(frame.Opaque.size(), 2u);
    EXPECT_EQ(frame.Opaque[0].Surface, &solid);
    // The fourth column of the model matrix holds the translation.
    EXPECT_TRUE(Near(Vector3(frame.Opaque[0].Model[3]), box.GetTransform().Position()));
    EXPECT_NE(frame.Opaque[1].Surface, nullptr) << "a renderer without material draws with a stand-in";
    ASSERT_EQ(frame.Transparent.size(), 2u);
    EXPECT_GT(frame.Transparent[0].Distance, frame.Transparent[1].Distance);
    // A view matrix takes the camera's own position to the origin.
    EXPECT_TRUE(Near(Vector3(frame.View * Vector4(camera->GetTransform().Position(), 1)), {0, 0, 0}, 1e-4f));
}

TEST_F(RenderSystemTest, LinesBecomeStripsAcrossTheViewWithTheirWidthAndColours) {
    GameObject& go = world.CreateGameObject("Ring");
    go.GetTransform().SetPosition({0, 0, 2});
    LineRenderer& line = go.AddComponent<LineRenderer>();
    // The points are relative to the object, which stands at z = 2, so the drawn strip must lie
    // there although the points have z = 0.
    line.UseWorldSpace = false;
    line.StartWidth = line.EndWidth = 0.2f;
    line.StartColor = Color::Red();
    line.EndColor = Color::Blue();
    line.SetPositions({{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}});

    system.Gather(world, frame);
    ASSERT_EQ(frame.WorldSprites.size(), 2u * 6u) << "two quads for three points";
    const Vector3 eye = camera->GetTransform().Position();
    for (size_t i = 0; i < frame.WorldSprites.size(); i += 6) {
        // Each quad's first corner and its partner across the strip.
        const Vector3 a = frame.WorldSprites[i].Position, across = frame.WorldSprites[i + 5].Position;
        EXPECT_NEAR(Math::Distance(a, across), 0.2f, 1e-4f);
        // A zero dot product means the strip's width is at right angles to the line from the eye
        // to the middle of that edge, so the line shows its full width from this camera.
        EXPECT_NEAR(Math::Dot(Math::Normalize(across - a), Math::Normalize((a + across) * 0.5f - eye)), 0,
                    1e-4f)
            << "the strip's width lies across the view";
        EXPECT_NEAR((a + across).z * 0.5f, 2, 1e-4f) << "local points follow the object";
    }
    EXPECT_EQ(frame.WorldSprites.front().Tint, Color::Red());
    // Index 8 is the third vertex of the second quad, which lies at the last point.
    EXPECT_EQ(frame.WorldSprites[8].Tint, Color::Blue()) << "the last point has the end colour";

    line.Loop = true;
    // Gathers into the same frame again. Three segments give 18 vertices, so the 12 from before
    // must have been dropped and not added to.
    system.Gather(world, frame);
    EXPECT_EQ(frame.WorldSprites.size(), 3u * 6u) << "a loop closes back to the first point";
}

TEST_F(RenderSystemTest, ShadowsParticlesAndTextsAreQuadsOfTheirOwnShading) {
    world.CreateGameObject("Light").AddComponent<Light>().ShadowStrength = 0.5f;
    GameObject& boss = world.CreateGameObject("Boss");
    boss.GetTransform().SetPosition({1, 3, 0});
    BlobShadow& shadow = boss.AddComponent<BlobShadow>();
    shadow.Radius = 2;
    TextMesh& label = world.CreateGameObject("Label").AddComponent<TextMesh>();
    label.Text = "-25 hp";
    ParticleSystem& sparks = world.CreateGameObject("Sparks").AddComponent<ParticleSystem>();
    // Emitted by hand, so the count is known without running a frame.
    sparks.Emit(3);

    system.Gather(world, frame);
    // One batch for each kind of shading; the checks below rely on the order shadow, particles,
    // text.
    ASSERT_EQ(frame.WorldBatches.size(), 3u);
    EXPECT_EQ(frame.WorldBatches[0].Shading, SpriteShading::Blob);
    EXPECT_EQ(frame.WorldBatches[0].Count, 6u);
    const SpriteVertex& corner = frame.WorldSprites[frame.WorldBatches[0].First];
    // The object is at x = 1, z = 0 and the radius is 2, which gives the corner -1, -2. Its height
    // of 3 does not matter; the quad lies just above y = 0.
    EXPECT_TRUE(Near(corner.Position, {-1, 0.01f, -2}, 1e-5f)) << "on the ground under the object";
    // With nothing else set, the shadow's alpha is the light's ShadowStrength.
    EXPECT_FLOAT_EQ(corner.Tint.a, 0.5f);
    EXPECT_EQ(frame.WorldBatches[1].Shading, SpriteShading::Disc);
    EXPECT_EQ(frame.WorldBatches[1].Count, 3u * 6u);
    EXPECT_EQ(frame.WorldBatches[2].Shading, SpriteShading::Glyph);
    EXPECT_EQ(frame.WorldBatches[2].Count, 5u * 6u) << "five glyphs, the space draws nothing";
    EXPECT_NE(frame.FontAtlas, nullptr);
}

TEST_F(RenderSystemTest, ScreenCommandsAreDrawnOnceThenCleared) {
    ScreenDraw::Quad({10, 20, 100, 50}, Color::Red(), Rect{0, 0, 60, 60});
    ScreenDraw::Text("12", {5, 5}, 16, Color::White());
    // The step runs the system that the fixture added to the world, which gathers, draws and then
    // empties the command list.
    world.Step(1.0f / 60);
    EXPECT_EQ(backend.draws, 1);
    // One quad and two glyphs of six vertices each, 18 in all.
    EXPECT_EQ(backend.lastScreenSprites, 6u + 2u * 6u);
    EXPECT_TRUE(ScreenDraw::Commands().empty());
    const RenderFrame& last = system.LastFrame();
    ASSERT_EQ(last.ScreenBatches.size(), 2u);
    EXPECT_EQ(last.ScreenBatches[0].Clip, (Rect{0, 0, 60, 60}));
    EXPECT_EQ(last.ScreenBatches[1].Shading, SpriteShading::Glyph);
}

TEST_F(RenderSystemTest, TheNullBackEndGathersNothingButStillClearsTheScreenCommands) {
    NullRenderBackend null;
    // Replaces the recording back end, after which a step should neither gather nor count a frame.
    // The queued commands must still go, or they would pile up from frame to frame without a
    // display.
    system.SetBackend(&null);
    Material solid;
    AddMesh("Box", {0, 0, 0}, &solid);
    ScreenDraw::Quad({0, 0, 1, 1}, Color::White());
    world.Step(1.0f / 60);
    EXPECT_EQ(system.FramesDrawn(), 0);
    EXPECT_TRUE(system.LastFrame().Opaque.empty());
    EXPECT_TRUE(ScreenDraw::Commands().empty());
}

TEST_F(RenderSystemTest, WithoutACameraOnlyTheScreenLayerIsDrawn) {
    // A disabled camera counts as no camera. World items are then left out, while screen quads
    // need no view and stay.
    camera->SetEnabled(false);
    Material solid;
    AddMesh("Box", {0, 0, 0}, &solid);
    ScreenDraw::Quad({0, 0, 10, 10}, Color::White());
    system.Gather(world, frame);
    EXPECT_FALSE(frame.HasCamera);
    EXPECT_TRUE(frame.Opaque.empty());
    EXPECT_EQ(frame.ScreenSprites.size(), 6u);
}

} // namespace
