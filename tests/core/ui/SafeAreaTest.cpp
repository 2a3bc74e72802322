/*
 * These tests cover layout and mesh helpers by computing the expected geometry by hand. The safe
 * area tests override the screen's safe rectangle, let a fitter move its anchors and check that a
 * compensator extends a child back over the lost band. The shadow and outline tests feed small
 * vertex streams straight to the effects. The scroll test runs a scrolling routine in a world of
 * its own. Screen settings are global, so they are reset around the tests that change them.
 */
#include "core/ui/SafeAreaFitter.h"
#include "core/ui/ScrollUtilities.h"
#include "core/ui/UICustomShadow.h"

#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/world/World.h"

#include <gtest/gtest.h>

using namespace Tovarin::Core;
using Engine::Screen;

namespace {

class SafeAreaTest : public testing::Test {
protected:
    // The reset clears whatever an earlier test left in the global screen state. The reference
    // resolution equals the screen's, so one canvas unit is one pixel.
    SafeAreaTest() {
        Screen::Reset();
        Screen::SetResolution(1080, 2400);
        Engine::GameObject& c = world.CreateGameObject("Canvas");
        canvas = &c.AddComponent<Engine::UI::Canvas>();
        canvas->ReferenceResolution = {1080, 2400};
    }
    ~SafeAreaTest() override { Screen::Reset(); }

    SafeAreaFitter& MakeFitter() {
        Engine::GameObject& go = world.CreateGameObject("Safe", &canvas->GetTransform());
        // Inactive until the listener is attached, so the refresh caused by activation is counted
        // too; a later test relies on that first count of 1.
        go.SetActive(false);
        auto& rt = go.AddComponent<Engine::UI::RectTransform>();
        rt.Stretch();
        SafeAreaFitter& f = go.AddComponent<SafeAreaFitter>();
        f.Refreshed.AddListener(Listener<>::Function(nullptr, &refreshes, [this] { ++refreshes; }));
        go.SetActive(true);
        return f;
    }

    Engine::World world;
    Engine::UI::Canvas* canvas = nullptr;
    int refreshes = 0;
};

TEST_F(SafeAreaTest, AScreenWithoutCutOutsGivesFullAnchors) {
    SafeAreaFitter& f = MakeFitter();
    EXPECT_EQ(f.RectTransform()->AnchorMin, Engine::Vector2(0, 0));
    EXPECT_EQ(f.RectTransform()->AnchorMax, Engine::Vector2(1, 1));
}

TEST_F(SafeAreaTest, ATopNotchLowersTheTopAnchorAndATopCompensatorReachesBackUp) {
    // The safe area is 2300 of 2400 pixels high and starts at the bottom, so 100 pixels are lost
    // at the top and the top anchor falls to about 0.958.
    Screen::SetSafeAreaOverride(Engine::Rect{0, 0, 1080, 2300});
    SafeAreaFitter& f = MakeFitter();
    EXPECT_FLOAT_EQ(f.RectTransform()->AnchorMin.y, 0);
    EXPECT_FLOAT_EQ(f.RectTransform()->AnchorMax.y, 2300.0f / 2400);

    Engine::GameObject& bar = world.CreateGameObject("Bar", &f.GetTransform());
    // Kept inactive until the fitter reference is set below, so the compensator has it when it
    // first becomes active.
    bar.SetActive(false);
    auto& rt = bar.AddComponent<Engine::UI::RectTransform>();
    // Both anchors and the pivot lie on the parent's top edge. Before compensation the bar
    // therefore reaches from offset -200 up to 0.
    rt.AnchorMin = {0, 1};
    rt.AnchorMax = {1, 1};
    rt.Pivot = {0.5f, 1};
    rt.SizeDelta = {0, 200};
    auto& comp = bar.AddComponent<SafeAreaCompensator>();
    // The fitter is set as the data sets it: through the field's declaration.
    const Engine::FieldInfo* field = Engine::RecordOf<SafeAreaCompensator>().Find("safeAreaFitter");
    // An ASSERT, because the next statement dereferences the field.
    ASSERT_NE(field, nullptr);
    *static_cast<Engine::Handle<SafeAreaFitter>*>(field->Access(&comp)) = &f;
    bar.SetActive(true);
    // Grows upwards by the 100-pixel band, in the parent's units (here one unit a pixel).
    EXPECT_NEAR(rt.OffsetMax().y, 100, 1e-3);
    // The lower edge stays where it was: the bar grows from 200 to 300 instead of moving up.
    EXPECT_NEAR(rt.OffsetMin().y, -200, 1e-3);
    comp.Refresh();
    EXPECT_NEAR(rt.OffsetMax().y, 100, 1e-3) << "refreshes do not accumulate";

    // A taller notch: the fitter refreshes and the compensator follows.
    Screen::SetSafeAreaOverride(Engine::Rect{0, 0, 1080, 2200});
    f.RefreshInternal();
    // The new band is 2400 - 2200 = 200, measured from the bar's original edge. Adding it to the
    // earlier 100 would give 300.
    EXPECT_NEAR(rt.OffsetMax().y, 200, 1e-3);
}

TEST_F(SafeAreaTest, ASizeChangeWithTheSameSafeAreaDoesNotRefresh) {
    // 100 pixels are lost at each end: the area starts at 100 and ends at 2300.
    Screen::SetSafeAreaOverride(Engine::Rect{0, 100, 1080, 2200});
    SafeAreaFitter& f = MakeFitter();
    EXPECT_EQ(refreshes, 1);
    f.OnRectTransformDimensionsChange();
    // Two frames pass before the count is read, so a refresh put off to a later frame would be
    // noticed as well.
    world.Step(0.02f);
    world.Step(0.02f);
    EXPECT_EQ(refreshes, 1);
    // The counterpart: the same notification with a changed area must refresh, and just once over
    // the two frames.
    Screen::SetSafeAreaOverride(Engine::Rect{0, 0, 1080, 2300});
    f.OnRectTransformDimensionsChange();
    world.Step(0.02f);
    world.Step(0.02f);
    EXPECT_EQ(refreshes, 2);
}

TEST(UICustomShadowTest, TheShadowFadesWithTheFifthPowerOfTheVertexAlpha) {
    UICustomShadow shadow;
    shadow.UseGraphicAlpha = true;
    struct Case {
        uint8_t VertexAlpha;
        uint8_t ColorAlpha;
        uint8_t Expected;
    };
    // 255: the colour's alpha as it is; 128: (128/255)^5 * 255 = 8.06 -> 8, times 200 / 255 = 6.
    const Case cases[] = {{255, 200, 200}, {128, 200, 6}, {0, 255, 0}};
    for (const Case& c : cases) {
        // The vertex starts at (1, 1) and the offset is (2, -3), so the shadow copy belongs at (3,
        // -2). The copy takes the first place in the stream and the original moves behind it.
        Engine::UI::VertexStream v(1, Engine::UI::UIVertex{{1, 1, 0}, {9, 9, 9, c.VertexAlpha}, {-1, -1}});
        shadow.ApplyEffectZeroAlloc(v, {1, 2, 3, c.ColorAlpha}, 0, 1, 2, -3);
        ASSERT_EQ(v.size(), 2u);
        EXPECT_EQ(v[0].Color.a, c.Expected) << int(c.VertexAlpha);
        EXPECT_EQ(v[0].Position.x, 3);
        EXPECT_EQ(v[0].Position.y, -2);
        EXPECT_EQ(v[1].Color.a, c.VertexAlpha) << "the original goes last, unchanged";
    }
}

TEST(UIOutlineTest, EightCopiesUnderTheOriginal) {
    UIOutline8 outline;
    Engine::UI::VertexStream v(3, Engine::UI::UIVertex{{0, 0, 0}, {255, 255, 255, 255}, {-1, -1}});
    outline.ModifyMesh(v, 0);
    // Three vertices give eight copies and the original, 9 * 3 = 27. The original comes last
    // because later vertices are drawn over earlier ones.
    ASSERT_EQ(v.size(), 27u);
    EXPECT_EQ(v.back().Color, (Engine::UI::Color32{255, 255, 255, 255}));
    EXPECT_EQ(v.back().Position.x, 0);
}

} // namespace

namespace {

TEST(ScrollUtilitiesTest, DurationZeroLandsOnTheTargetInOneStepThenFinishes) {
    Screen::Reset();
    Screen::SetResolution(1080, 1920);
    Engine::World world;
    Engine::GameObject& c = world.CreateGameObject("Canvas");
    c.AddComponent<Engine::UI::Canvas>();
    // Anchors and pivot at the top centre make the anchored y the distance between the parent's
    // top edge and the child's, negative downwards.
    auto rect = [&](const char* name, Engine::Transform* parent, Engine::Vector2 size) -> Engine::UI::RectTransform& {
        Engine::GameObject& go = world.CreateGameObject(name, parent);
        auto& rt = go.AddComponent<Engine::UI::RectTransform>();
        rt.AnchorMin = rt.AnchorMax = {0.5f, 1};
        rt.Pivot = {0.5f, 1};
        rt.SizeDelta = size;
        return rt;
    };
    Engine::UI::RectTransform& viewport = rect("Viewport", &c.GetTransform(), {600, 400});
    // The viewport alone is centred, so its pivot lies at half of its 400 units and its top edge
    // 200 above that.
    viewport.AnchorMin = viewport.AnchorMax = {0.5f, 0.5f};
    viewport.Pivot = {0.5f, 0.5f};
    Engine::UI::RectTransform& content = rect("Content", &viewport.GetTransform(), {600, 2000});
    Engine::UI::RectTransform& item = rect("Item", &content.GetTransform(), {600, 100});
    item.AnchoredPosition = {0, -1000};
    auto& scroll = viewport.GetGameObject().AddComponent<Engine::UI::ScrollRect>();
    scroll.Content = &content;
    scroll.Viewport = &viewport;
    int finished = 0;
    Engine::GameObject& runner = world.CreateGameObject("Runner");
    // This second ScrollRect has no content or viewport; it just gives the routine a component to
    // run on.
    auto& host = runner.AddComponent<Engine::UI::ScrollRect>();
    host.StartRoutine(ScrollUtilities::ScrollToCenter(scroll, item, 0, [&] { ++finished; }));
    world.Step(0.02f);
    // c (content's top) sits at the viewport's top, 200 above its pivot; the item 1000 below that.
    const float target = 200 - (200 - 1000) - 0.5f * 400;
    // The target is 200 + 800 - 200 = 800. The item's top edge, 1000 below the content's top, then
    // lies 200 below the viewport's top, which is its middle. It is the item's pivot that gets
    // centred; centring its 100 units of height would need 850.
    EXPECT_NEAR(content.AnchoredPosition.y, target, 1e-3);
    world.Step(0.02f);
    EXPECT_EQ(finished, 1);
    Screen::Reset();
}

} // namespace
