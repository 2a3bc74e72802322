// A world-space canvas hangs at its object's world position as the camera sees it: it follows the
// object across the screen, grows as it comes nearer, draws under the screen's own canvases, and
// neither draws nor takes touches behind the camera; told to, it stays inside the safe area less
// its margins.
#include "UITestWorld.h"

#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenDraw.h"
#include "engine/ui/UISystem.h"

#include <functional>

using namespace Engine;
using namespace Engine::Testing;

namespace {

// Adds a world-space canvas beside the base fixture's screen canvas, with a camera to see it
// through.
class WorldCanvasTest : public UITestWorld {
protected:
    WorldCanvasTest() {
        GameObject& c = world.CreateGameObject("Camera");
        // The canvas is not handed a camera anywhere here; the tag marks this one as the main
        // camera.
        c.SetTag(Camera::MainCameraTag);
        cam = &c.AddComponent<Camera>();
        GameObject& p = world.CreateGameObject("Panel");
        panel = &p.AddComponent<UI::Canvas>();
        panel->RenderMode = UI::CanvasRenderMode::WorldSpace;
        // At 0.01 the 200 by 50 canvas measures 2 by 0.5 world units.
        panel->WorldScale = 0.01f;
        rect = &p.AddComponent<UI::RectTransform>();
        rect->SizeDelta = {200, 50};
        // Bottom centre, so the panel stands on its object's position and rises from it.
        rect->Pivot = {0.5f, 0};
        GameObject& b = world.CreateGameObject("Bar", &p.GetTransform());
        bar = &b.AddComponent<UI::RectTransform>();
        // Stretched over the whole canvas, so the bar's screen rectangle tells where the canvas
        // itself lies.
        bar->AnchorMin = {0, 0};
        bar->AnchorMax = {1, 1};
        bar->SizeDelta = {0, 0};
        b.AddComponent<UI::Image>();
    }
    void Place(Vector3 at) {
        // Lays out directly rather than through a frame, so the new rectangle can be read at once
        // and no time passes.
        panel->GetTransform().SetPosition(at);
        UI::EventSystem::LayoutAll(world);
    }

    Camera* cam = nullptr;
    UI::Canvas* panel = nullptr;
    UI::RectTransform* rect = nullptr;
    UI::RectTransform* bar = nullptr;
};

TEST_F(WorldCanvasTest, ItHangsWhereTheCameraSeesItsObjectAndShrinksWithDistance) {
    struct Case {
        const char* Name;
        Vector3 At;
    };
    // The near case has to come before the far one, which compares itself with the width stored
    // from it.
    const Case cases[] = {{"ahead", {0, 0, 10}}, {"up and right", {2, 3, 10}}, {"twice as far", {0, 0, 20}}};
    float nearWidth = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Place(c.At);
        ASSERT_TRUE(panel->IsVisible());
        const Vector3 p = cam->WorldToScreenPoint(c.At);
        const Engine::Rect r = bar->ScreenRect();
        EXPECT_NEAR(r.center().x, p.x, 0.01f);
        EXPECT_NEAR(r.yMin(), p.y, 0.01f) << "the pivot, at the bottom edge, lies on the object";
        // 200 canvas units are 2 world units; at distance z and 60 degrees that many pixels.
        const float pixelsPerUnit = 960.0f / (2 * c.At.z * 0.57735027f);
        EXPECT_NEAR(r.width, 2 * pixelsPerUnit, 0.5f);
        EXPECT_NEAR(r.height, 0.5f * pixelsPerUnit, 0.5f);
        if (c.At.z == 10 && c.At.x == 0)
            nearWidth = r.width;
        if (c.At.z == 20) {
            EXPECT_NEAR(r.width, nearWidth / 2, 0.5f);
        }
    }
}

TEST_F(WorldCanvasTest, KeptInsideItSlidesOnlyAsFarAsTheSafeAreaLessItsMarginsNeeds) {
    // A notch of 60 pixels at the top; margins of 100 reference units at the top (50 pixels at
    // this screen's half scale) and 40 at the left (20 pixels).
    Screen::SetSafeAreaOverride(Engine::Rect{0, 0, 540, 900});
    panel->KeepInside = true;
    // The first value is the left margin and the last the top one. The limits checked below are
    // 900 - 100 * 0.5 = 850 and 40 * 0.5 = 20 pixels.
    panel->ScreenMargins = {40, 0, 0, 100};
    struct Case {
        const char* Name;
        Vector3 At;
        bool Moves;
    };
    // At z 10 a unit is about 83 pixels. Height 5.6 puts the pivot near 480 + 466 = 946, above the
    // limit of 850; x -5 puts it near 270 - 416 = -146, off the left side.
    const Case cases[] = {{"in the middle", {0, 0, 10}, false},
                          {"high up", {0, 5.6f, 10}, true},
                          {"far left", {-5, 0, 10}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Place(c.At);
        const Vector3 p = cam->WorldToScreenPoint(c.At);
        const Engine::Rect r = bar->ScreenRect();
        EXPECT_LE(r.yMax(), 850 + 0.01f);
        EXPECT_GE(r.xMin(), 20 - 0.01f);
        const bool moved = std::abs(r.center().x - p.x) > 0.01f || std::abs(r.yMin() - p.y) > 0.01f;
        EXPECT_EQ(moved, c.Moves);
        if (c.Moves) {
            // A moved panel must touch one of the limits, which shows it slid no further than it
            // needed to.
            EXPECT_TRUE(std::abs(r.yMax() - 850) < 0.01f || std::abs(r.xMin() - 20) < 0.01f) << "just inside";
        }
    }
    // The override lives in shared screen state, so it is lifted here.
    Screen::SetSafeAreaOverride(std::nullopt);
}

TEST_F(WorldCanvasTest, WhatMovesItOnScreenLaysItOutAgainAndAStillViewDoesNot) {
    // Needed by the last two cases: the safe area and the margins shift the panel only while it is
    // kept inside.
    panel->KeepInside = true;
    struct Case {
        const char* Name;
        std::function<void()> Change;
    };
    const Case cases[] = {
        {"the camera moved", [&] { cam->GetTransform().SetPosition({0.5f, 0, 0}); }},
        {"the camera turned", [&] { cam->GetTransform().SetRotation(Math::Euler(0, 3, 0)); }},
        {"the object moved", [&] { panel->GetTransform().SetPosition({1, 1, 10}); }},
        {"the object scaled", [&] { panel->GetTransform().SetLocalScale({2, 2, 2}); }},
        {"the canvas resized", [&] { rect->SizeDelta = {300, 50}; }},
        {"the world scale", [&] { panel->WorldScale = 0.02f; }},
        {"the safe area", [&] { Screen::SetSafeAreaOverride(Engine::Rect{0, 0, 540, 300}); }},
        {"the margins", [&] { panel->ScreenMargins = {400, 0, 0, 0}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every property a case may change is put back first, so the cases do not depend on their
        // order.
        Screen::SetSafeAreaOverride(std::nullopt);
        cam->GetTransform().SetPosition({0, 0, 0});
        cam->GetTransform().SetRotation(Math::Euler(0, 0, 0));
        panel->GetTransform().SetLocalScale({1, 1, 1});
        rect->SizeDelta = {200, 50};
        panel->WorldScale = 0.01f;
        panel->ScreenMargins = {0, 0, 0, 0};
        Place({0, 3.5f, 10});
        const Engine::Rect before = bar->ScreenRect();
        // The pass counter shows whether LayoutAll did any work; an unchanged rectangle alone
        // would not tell a skipped pass from a repeated one.
        const uint64_t passes = panel->LayoutPasses();
        UI::EventSystem::LayoutAll(world);
        EXPECT_EQ(panel->LayoutPasses(), passes) << "a still view laid out again";
        c.Change();
        UI::EventSystem::LayoutAll(world);
        const Engine::Rect after = bar->ScreenRect();
        EXPECT_NE(after, before);
        // Forces a full layout, which must agree with what the detected change produced; a
        // difference would mean the earlier pass left something stale.
        panel->Invalidate();
        UI::EventSystem::LayoutAll(world);
        EXPECT_EQ(bar->ScreenRect(), after) << "differs from a full pass";
    }
    Screen::SetSafeAreaOverride(std::nullopt);
}

TEST_F(WorldCanvasTest, ItDrawsUnderTheScreenAndNotAtAllBehindTheCamera) {
    UI::RectTransform& hud = AddRect("Hud", nullptr, {0, 0, 100, 100});
    hud.GetGameObject().AddComponent<UI::Image>();
    // A high order, to show that it does not lift a world-space canvas above the screen's own.
    panel->SortingOrder = 50;
    std::vector<UI::Canvas*> order;
    UI::Canvas::Collect(world, order);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order.front(), panel) << "world space first, whatever its sorting order";

    Place({0, 0, 10});
    EXPECT_EQ(panel->Graphics().size(), 1u);
    EXPECT_NE(UI::EventSystem::RaycastTop(world, bar->ScreenRect().center()), nullptr);
    // The camera is at the origin and sees the panel at z 10, so z -10 is behind it.
    Place({0, 0, -10});
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_TRUE(panel->Graphics().empty());
    UI::UISystem ui;
    ui.BuildLayer(world);
    // Six vertices are the hud's two triangles; had the hidden panel been drawn, its bar would add
    // to them.
    EXPECT_EQ(ui.VertexCount(), 6u) << "only the screen's own square";
    ScreenDraw::Clear();
}

} // namespace
