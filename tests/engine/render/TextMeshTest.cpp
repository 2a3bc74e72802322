/*
 * Checks the layout of world-space text by measuring the glyph quads that RenderSystem gathers for
 * it. Each test places a label before a fixed camera, and a helper projects the quads onto the
 * camera's axes so that left, right and size can be compared as seen on the screen. The measured
 * text size is checked against those quads and also without any drawing.
 */
#include "engine/render/TextMesh.h"

#include "engine/math/Math.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenDraw.h"
#include "engine/world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace Engine;

namespace {

class TextMeshTest : public testing::Test {
protected:
    TextMeshTest() {
        Screen::SetResolution(540, 960);
        ScreenDraw::Clear();
        GameObject& cam = world.CreateGameObject("Main Camera");
        cam.SetTag(Camera::MainCameraTag);
        // The camera keeps its default rotation and looks along positive z, so its right and up
        // are the world's x and y.
        cam.GetTransform().SetPosition({0, 0, -10});
        camera = &cam.AddComponent<Camera>();
    }
    ~TextMeshTest() override {
        ScreenDraw::Clear();
        Screen::Reset();
    }

    TextMesh& AddText(const char* text, Vector3 position = {0, 0, 0}) {
        GameObject& go = world.CreateGameObject("Label");
        go.GetTransform().SetPosition(position);
        TextMesh& t = go.AddComponent<TextMesh>();
        t.Text = text;
        return t;
    }

    // The glyphs' corners as the camera sees them: x along its right, y along its up.
    struct Glyph {
        float Left, Right, Bottom, Top;
    };
    // Gathers a fresh frame and returns one box per glyph in drawing order, which lets tests take
    // the first and last entries as the ends of a line. Quads of other shadings are skipped.
    std::vector<Glyph> DrawnGlyphs() {
        system.Gather(world, frame);
        std::vector<Glyph> glyphs;
        const Transform& eye = camera->GetTransform();
        for (const SpriteBatch& b : frame.WorldBatches) {
            if (b.Shading != SpriteShading::Glyph)
                continue;
            for (uint32_t i = b.First; i < b.First + b.Count; i += 6) {
                // Starts inside out, with the largest value as minimum and the lowest as maximum,
                // so the first vertex replaces all four bounds.
                Glyph g{std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
                for (uint32_t k = i; k < i + 6; ++k) {
                    const Vector3 p = frame.WorldSprites[k].Position;
                    const float x = Math::Dot(p, eye.Right()), y = Math::Dot(p, eye.Up());
                    g = {std::min(g.Left, x), std::max(g.Right, x), std::min(g.Bottom, y),
                         std::max(g.Top, y)};
                }
                glyphs.push_back(g);
            }
        }
        return glyphs;
    }

    World world;
    // Not added to the world: tests call Gather themselves, except for the headless one, which
    // adds it and has to take it out again.
    RenderSystem system;
    Camera* camera = nullptr;
    RenderFrame frame;
};

TEST_F(TextMeshTest, ATextTurnedToTheCameraReadsLeftToRightFromItsPosition) {
    TextMesh& text = AddText("AB");
    text.Alignment = TextAlignment::Left;
    // A text reads correctly from the side its forward axis points to, so it is turned towards the
    // camera.
    text.GetTransform().LookAt(camera->GetTransform().Position());
    const std::vector<Glyph> glyphs = DrawnGlyphs();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_LT(glyphs[0].Right, glyphs[1].Right) << "A is left of B on the screen";
    EXPECT_GT(glyphs[0].Left, -0.05f) << "a left-aligned text begins at its position";
    EXPECT_LT(glyphs[0].Bottom, glyphs[0].Top) << "upright";

    // Turned away, the camera sees its back: mirrored.
    text.GetTransform().SetRotation(Math::Identity());
    const std::vector<Glyph> back = DrawnGlyphs();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_GT(back[0].Right, back[1].Right);
}

TEST_F(TextMeshTest, ItsSizeIsInWorldUnitsAndMatchesWhatIsDrawn) {
    TextMesh& text = AddText("-125 hp", {0, 0, 0});
    text.CharacterSize = 0.5f;
    text.GetTransform().LookAt(camera->GetTransform().Position());
    const Vector2 size = text.Size();
    EXPECT_NEAR(size.y, 0.5f, 0.05f) << "one line of CharacterSize";
    EXPECT_GT(size.x, 1.0f) << "seven characters are wider than they are high";

    const std::vector<Glyph> glyphs = DrawnGlyphs();
    // Seven characters but six quads, since the space takes up width without being drawn.
    ASSERT_EQ(glyphs.size(), 6u);
    const float drawn = glyphs.back().Right - glyphs.front().Left;
    EXPECT_LE(drawn, size.x + 1e-4f);
    // The quads may be a little narrower than the measured size but must fill more than 80 percent
    // of it, so the two cannot drift apart.
    EXPECT_GT(drawn, 0.8f * size.x);
    EXPECT_NEAR(glyphs.front().Left + glyphs.back().Right, 0, 0.1f) << "centred on the position";

    // The earlier size was measured at 0.5, so doubling CharacterSize must double the width.
    text.CharacterSize = 1;
    EXPECT_NEAR(text.Size().x, 2 * size.x, 1e-3f);
    text.Text = "-125 hp\n-125 hp";
    // The width is that of the widest line, so a second equal line adds height alone.
    EXPECT_NEAR(text.Size().x, 2 * size.x, 1e-3f);
    EXPECT_GT(text.Size().y, 2 * size.y) << "two lines";
    text.Text.clear();
    EXPECT_EQ(text.Size(), Vector2(0.0f));
}

TEST_F(TextMeshTest, HeadlessItLaysOutWithoutDrawing) {
    NullRenderBackend null;
    system.SetBackend(&null);
    world.AddSystem(&system);
    TextMesh& text = AddText("40");
    world.Step(1.0f / 60);
    EXPECT_EQ(system.FramesDrawn(), 0);
    EXPECT_GT(text.Size().x, 0.0f);
    // The system is declared after the world and so is destroyed before it. Without this the world
    // would still refer to it during its own destruction.
    world.RemoveSystem(&system);
}

TEST_F(TextMeshTest, TheColoursAlphaReachesTheDrawnGlyphs) {
    TextMesh& text = AddText("7");
    text.TextColor = Color(1, 0.5f, 0, 0.25f);
    system.Gather(world, frame);
    ASSERT_FALSE(frame.WorldSprites.empty());
    // The tint equals the whole text colour, alpha of 0.25 included, so a label can be faded
    // through TextColor.
    EXPECT_EQ(frame.WorldSprites.front().Tint, text.TextColor);
}

} // namespace
