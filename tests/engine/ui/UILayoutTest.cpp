/*
 * Checks how rectangles follow from anchors, pivots and offsets, how the canvas scales to the
 * screen, which object a pointer reaches, and what vertices images, texts and shadows write. Tests
 * of a single component call PopulateMesh or ModifyMesh on a local object and need no world. The
 * others build objects under the fixture's canvas, lay them out with Rebuild, Frame or BuildLayer,
 * and then read rectangles, pointer targets or batch counts. Unless a test changes it, the screen
 * is half the canvas's reference size, so canvas units halve to pixels. The batch test fills the
 * shared ScreenDraw layer and clears it before it ends.
 */
#include "UITestWorld.h"

#include "engine/ui/RectMask.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <cmath>

using namespace Engine;
using namespace Engine::Testing;
using Action = PointerScript::Action;

namespace {

// The size delta is the upper offset less the lower: -30 - 10 = -40 and -40 - 20 = -60. With a
// centred pivot the position is their mean: (10 - 30) / 2 = -10 and (20 - 40) / 2 = -10.
TEST(RectTransformTest, OffsetsFollowTheEngineRule) {
    UI::RectTransform rt;
    rt.AnchorMin = {0, 0};
    rt.AnchorMax = {1, 1};
    rt.Pivot = {0.5f, 0.5f};
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    EXPECT_FLOAT_EQ(rt.SizeDelta.x, -40);
    EXPECT_FLOAT_EQ(rt.SizeDelta.y, -60);
    EXPECT_FLOAT_EQ(rt.AnchoredPosition.x, -10);
    EXPECT_FLOAT_EQ(rt.AnchoredPosition.y, -10);
    // Setting one corner keeps the other.
    rt.SetOffsetMin({0, 0});
    EXPECT_FLOAT_EQ(rt.OffsetMax().x, -30);
    EXPECT_FLOAT_EQ(rt.OffsetMax().y, -40);
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class UILayoutTest : public UITestWorld {};

TEST_F(UILayoutTest, StretchedChildOfAParentGetsTheExampleRectangle) {
    Screen::SetResolution(800, 600);
    // The reference matches the screen, so the scale is 1 and the expected numbers are plain
    // canvas units.
    canvas->ReferenceResolution = {800, 600};
    UI::RectTransform& parent = AddRect("Parent", nullptr, {0, 0, 800, 600});
    // The empty rectangle is a placeholder: the anchors, pivot and offsets set below replace all
    // of it.
    UI::RectTransform& child = AddRect("Child", &parent.GetTransform(), {0, 0, 0, 0});
    child.AnchorMin = {0, 0};
    child.AnchorMax = {1, 1};
    child.Pivot = {0.5f, 0.5f};
    child.SetOffsetMin({10, 20});
    child.SetOffsetMax({-30, -40});
    canvas->Rebuild();
    // The offsets cut the 800 by 600 parent down: 800 - 10 - 30 = 760 wide and 600 - 20 - 40 = 540
    // high, with the lower left corner at (10, 20).
    EXPECT_FLOAT_EQ(child.ScreenRect().width, 760);
    EXPECT_FLOAT_EQ(child.ScreenRect().height, 540);
    EXPECT_FLOAT_EQ(child.ScreenRect().x, 10);
    EXPECT_FLOAT_EQ(child.ScreenRect().y, 20);
}

// The scale is the smaller of width / 1080 and height / 1920, and the canvas size is the screen
// divided by it. At 900x2100 the ratios are 0.833 and 1.094, so the scale is 0.833 and the height
// 2100 / 0.833 = 2520. At 1440x1920 they are 1.333 and 1, so the canvas is 1440 wide.
TEST_F(UILayoutTest, CanvasScalesToKeepTheReferenceAreaAtEveryAspect) {
    struct Case {
        int W, H;
        float Scale, Width, Height;
    };
    const Case cases[] = {
        {1080, 1920, 1, 1080, 1920},     // 9:16, the reference
        {540, 960, 0.5f, 1080, 1920},    // 9:16, smaller
        {900, 2100, 900.0f / 1080, 1080, 2520}, // 9:21: width decides, the canvas grows taller
        {1440, 1920, 1, 1440, 1920},     // 3:4: height decides, the canvas grows wider
    };
    UI::RectTransform& top = AddRect("Top", nullptr, {0, 0, 200, 100});
    // Anchor and pivot share the top centre, so with a zero offset the upper edge lies on the
    // screen's upper edge at any scale.
    top.AnchorMin = top.AnchorMax = {0.5f, 1};
    top.Pivot = {0.5f, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H));
        Screen::SetResolution(c.W, c.H);
        canvas->Rebuild();
        EXPECT_NEAR(canvas->ScaleFactor(), c.Scale, 1e-5);
        EXPECT_NEAR(canvas->Size().x, c.Width, 1e-2);
        EXPECT_NEAR(canvas->Size().y, c.Height, 1e-2);
        // Anchored to the top centre: stays there, at the canvas's scale.
        EXPECT_NEAR(top.ScreenRect().yMax(), c.H, 1e-2);
        EXPECT_NEAR(top.ScreenRect().center().x, c.W * 0.5f, 1e-2);
        EXPECT_NEAR(top.ScreenRect().width, 200 * c.Scale, 1e-2);
    }
}

// The setter has to undo both the parent's place and the canvas scale. The parent's corner at
// (100, 100) is pixel (50, 50), so the screen point (200, 300) is (200 - 50) / 0.5 = 300 and (300
// - 50) / 0.5 = 500 units from it.
TEST_F(UILayoutTest, SetPositionPutsThePivotOnAScreenPoint) {
    UI::RectTransform& parent = AddRect("Parent", nullptr, {100, 100, 400, 400});
    UI::RectTransform& knob = AddRect("Knob", &parent.GetTransform(), {0, 0, 50, 50});
    knob.Pivot = {0.5f, 0.5f};
    canvas->Rebuild();
    knob.SetPosition({200, 300});
    canvas->Rebuild();
    EXPECT_NEAR(knob.Position().x, 200, 1e-3);
    EXPECT_NEAR(knob.Position().y, 300, 1e-3);
}

TEST_F(UILayoutTest, HitTestingFollowsTheGroupsRules) {
    // Canvas at 540x960 is half the reference: canvas units are two pixels each... half a pixel.
    UI::RectTransform& panel = AddRect("Panel", nullptr, {0, 0, 1080, 1920});
    // The group sits on the parent, so each change below has to reach the button through its
    // ancestor.
    auto& group = panel.GetGameObject().AddComponent<UI::CanvasGroup>();
    UI::Button& button = AddButton("Button", {100, 100, 400, 200}, &panel.GetTransform());
    const Vector2 inside{150, 100}; // pixels: (100..500, 100..300) canvas units halve to 50..250, 50..150
    canvas->Rebuild();
    EXPECT_EQ(UI::EventSystem::PointerTarget(world, inside), &button.GetGameObject());
    // The point is on the panel but off the button, and the panel has no graphic to catch it.
    EXPECT_EQ(UI::EventSystem::PointerTarget(world, {400, 400}), nullptr);

    group.Alpha = 0; // alpha alone does not stop touches
    canvas->Rebuild();
    EXPECT_EQ(UI::EventSystem::PointerTarget(world, inside), &button.GetGameObject());

    group.BlocksRaycasts = false;
    canvas->Rebuild();
    EXPECT_EQ(UI::EventSystem::PointerTarget(world, inside), nullptr);

    group.BlocksRaycasts = true;
    group.Interactable = false;
    canvas->Rebuild();
    EXPECT_FALSE(button.IsInteractable());

    // The topmost: a later sibling covers the button.
    group.Interactable = true;
    // Covers pixels 0 to 150 both ways, while the button spans 50 to 250 by 50 to 150. So (60, 60)
    // lies on both and (200, 120) on the button alone.
    UI::RectTransform& cover = AddRect("Cover", &panel.GetTransform(), {0, 0, 300, 300});
    cover.GetGameObject().AddComponent<UI::Image>();
    canvas->Rebuild();
    // The cover hides the button although it handles nothing itself: the raycast hits the cover,
    // and the search for a handler does not fall through to what lies beneath.
    EXPECT_EQ(UI::EventSystem::PointerTarget(world, {60, 60}), nullptr) << "an image without a handler";
    EXPECT_NE(UI::EventSystem::RaycastTop(world, {60, 60}), nullptr);
    EXPECT_EQ(UI::EventSystem::PointerTarget(world, {200, 120}), &button.GetGameObject());
}

TEST_F(UILayoutTest, ClickNeedsPressAndReleaseOverAnInteractableButton) {
    UI::Button& button = AddButton("Button", {100, 100, 400, 200});
    int clicks = 0;
    button.OnClick.AddListener([&] { ++clicks; });
    Frame();
    // In pixels the button spans 50 to 250 by 50 to 150, so this point is inside it and (500, 900)
    // below is not.
    Tap({150, 100});
    EXPECT_EQ(clicks, 1);

    // Released elsewhere: no click.
    Frame(Action::Down, {150, 100});
    Frame(Action::Up, {500, 900});
    EXPECT_EQ(clicks, 1);

    // A disabled button ignores taps.
    button.Interactable = false;
    Tap({150, 100});
    EXPECT_EQ(clicks, 1);

    // So does one under a group that is not interactable.
    button.Interactable = true;
    // The group is on the button's own object here, so a group counts for the object that carries
    // it as well as for its children.
    button.GetGameObject().AddComponent<UI::CanvasGroup>().Interactable = false;
    Tap({150, 100});
    EXPECT_EQ(clicks, 1);
}

// Who owns a gesture is settled at the press and holds until the release, wherever the pointer
// goes in between.
TEST_F(UILayoutTest, TheGameSeesOnlyPressesTheUIDidNotCatch) {
    AddButton("Button", {100, 100, 400, 200});
    Frame();
    Frame(Action::Down, {150, 100});
    // The world's own input still reports the press; the static Input functions are the view from
    // which the UI's gestures are held back.
    EXPECT_TRUE(world.GetInput().PointerPressed());
    EXPECT_FALSE(Input::PointerPressed());
    EXPECT_FALSE(Input::PointerHeld());
    Frame(Action::Move, {400, 500}); // moving off the button keeps the gesture the UI's
    EXPECT_FALSE(Input::PointerHeld());
    Frame(Action::Up, {400, 500});
    EXPECT_FALSE(Input::PointerReleased());

    // A fresh press on empty screen starts a new gesture, so the UI's hold on the last one must
    // have ended with its release.
    Frame(Action::Down, {400, 500});
    EXPECT_TRUE(Input::PointerPressed());
    Frame(Action::Move, {150, 100}); // dragging over the button stays the game's
    EXPECT_TRUE(Input::PointerHeld());
    Frame(Action::Up, {150, 100});
    EXPECT_TRUE(Input::PointerReleased());
}

// The mask is 100 pixels wide and the button 500. The point (50, 50) is inside both; (300, 50) is
// on the button but outside the mask, so it must miss.
TEST_F(UILayoutTest, MaskClipsDrawingAndHits) {
    UI::RectTransform& view = AddRect("View", nullptr, {0, 0, 200, 200});
    view.GetGameObject().AddComponent<UI::RectMask>();
    UI::Button& button = AddButton("Button", {0, 0, 1000, 200}, &view.GetTransform());
    canvas->Rebuild();
    EXPECT_EQ(UI::EventSystem::PointerTarget(world, {50, 50}), &button.GetGameObject());
    EXPECT_EQ(UI::EventSystem::PointerTarget(world, {300, 50}), nullptr);
}

TEST_F(UILayoutTest, ToggleAndSliderFollowThePointer) {
    UI::RectTransform& t = AddRect("Toggle", nullptr, {0, 0, 200, 200});
    t.GetGameObject().AddComponent<UI::Image>();
    auto& toggle = t.GetGameObject().AddComponent<UI::Toggle>();
    std::vector<bool> heard;
    toggle.OnValueChanged.AddListener([&](bool v) { heard.push_back(v); });
    Frame();
    Tap({50, 50});
    Tap({50, 50});
    // The toggle starts switched on, so the first tap reports false and the second true.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));

    // Spans pixels 0 to 500 across and 200 to 250 up, so a pointer at x 250 gives 250 / 500 = 0.5
    // and y 225 is mid-height.
    UI::RectTransform& s = AddRect("Slider", nullptr, {0, 400, 1000, 100});
    s.GetGameObject().AddComponent<UI::Image>();
    auto& slider = s.GetGameObject().AddComponent<UI::Slider>();
    Frame();
    Frame(Action::Down, {250, 225}); // half-way along (pixels 0..500)
    EXPECT_NEAR(slider.Value(), 0.5f, 1e-3);
    Frame(Action::Move, {400, 225});
    // The pointer has left the slider's rectangle, yet the drag still drives the value until the
    // release.
    Frame(Action::Move, {600, 225}); // past the end: clamped
    EXPECT_NEAR(slider.Value(), 1.0f, 1e-6);
    Frame(Action::Up, {600, 225});
}

TEST(UIImageTest, FillAmountIsKeptInRangeAndCutsTheShape) {
    UI::Image image;
    // The setter clamps to the range 0 to 1, whether or not the image is marked as filled.
    image.SetFillAmount(1.7f);
    EXPECT_EQ(image.FillAmount(), 1);
    image.SetFillAmount(-0.2f);
    EXPECT_EQ(image.FillAmount(), 0);
    image.Filled = true;
    image.SetFillAmount(0.25f);
    UI::VertexStream stream;
    image.PopulateMesh(stream, {0, 0, 100, 10}, {1, 1}, Color::White());
    ASSERT_FALSE(stream.empty());
    float right = 0;
    for (const UI::UIVertex& v : stream)
        right = std::max(right, v.Position.x);
    // A quarter of the 100-unit width is left, measured from the left edge.
    EXPECT_NEAR(right, 25, 1e-4);
}

TEST(UIImageTest, RoundedShapesStayInsideTheirRectangleUpToTheSmoothedRim) {
    for (UI::ImageShape shape : {UI::ImageShape::RoundedRectangle, UI::ImageShape::Circle, UI::ImageShape::Ring}) {
        UI::Image image;
        image.Shape = shape;
        UI::VertexStream stream;
        image.PopulateMesh(stream, {10, 10, 100, 60}, {1, 1}, Color::White());
        // The stream is a plain list of triangles, three vertices for each.
        ASSERT_EQ(stream.size() % 3, 0u);
        ASSERT_FALSE(stream.empty());
        for (const UI::UIVertex& v : stream) {
            // The smoothed rim may reach one unit beyond the rectangle, here 10 to 110 across and
            // 10 to 70 up; the extra 0.01 is for rounding.
            EXPECT_GE(v.Position.x, 10 - 1.01f);
            EXPECT_LE(v.Position.x, 110 + 1.01f);
            EXPECT_GE(v.Position.y, 10 - 1.01f);
            EXPECT_LE(v.Position.y, 70 + 1.01f);
            EXPECT_LT(v.UV.x, 0) << "shapes are plain";
        }
    }
}

// One image is used for all the writes, so geometry wrongly kept from an earlier call would show
// up in a later one.
TEST(UIImageTest, AChangedLookIsWrittenAfreshAndASteadyOneTheSame) {
    UI::Image image;
    image.Shape = UI::ImageShape::RoundedRectangle;
    auto write = [&](Engine::Rect at, Color tint) {
        UI::VertexStream stream;
        image.PopulateMesh(stream, at, {1, 1}, tint);
        return stream;
    };
    const UI::VertexStream first = write({0, 0, 100, 40}, Color::White());
    ASSERT_FALSE(first.empty());
    const UI::VertexStream again = write({0, 0, 100, 40}, Color::White());
    ASSERT_EQ(again.size(), first.size());
    EXPECT_EQ(again.back().Position.x, first.back().Position.x);
    struct Case {
        const char* Name;
        Engine::Rect At;
        Color Tint;
        UI::ImageShape Shape;
    };
    // Each case keeps the changes of the one before and adds one more, so a failure points at a
    // single kind of change.
    const Case cases[] = {
        {"moved", {50, 0, 100, 40}, Color::White(), UI::ImageShape::RoundedRectangle},
        {"tinted", {50, 0, 100, 40}, {1, 0, 0, 1}, UI::ImageShape::RoundedRectangle},
        {"reshaped", {50, 0, 100, 40}, {1, 0, 0, 1}, UI::ImageShape::Rectangle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        image.Shape = c.Shape;
        const UI::VertexStream v = write(c.At, c.Tint);
        ASSERT_FALSE(v.empty());
        float left = 1e9f;
        for (const UI::UIVertex& x : v)
            left = std::min(left, x.Position.x);
        EXPECT_NEAR(left, 50, 1.01f);
        // Checks the green channel of a vertex from the middle of the stream: white gives 255 and
        // the red tint 0.
        EXPECT_EQ(v[v.size() / 2].Color.g, c.Tint.g > 0 ? 255 : 0);
        if (c.Shape == UI::ImageShape::Rectangle) {
            // A plain rectangle is two triangles with no rim.
            EXPECT_EQ(v.size(), 6u);
        }
    }
}

TEST(UITextTest, BestFitShrinksToTheRectangleAndWrapsAtItsWidth) {
    // Glyph sizes cannot be measured without a font, so a machine that has none skips the test.
    if (!Font::Default())
        GTEST_SKIP() << "no font";
    UI::Text text;
    text.Value = "A long line of words that cannot fit";
    text.BestFit = true;
    text.MinSize = 8;
    // Far too large for a rectangle 80 units high, so the fit has to come down from it.
    text.MaxSize = 200;
    UI::VertexStream stream;
    text.PopulateMesh(stream, {0, 0, 300, 80}, {1, 1}, Color::White());
    EXPECT_LT(text.ShownSize(), 80);
    EXPECT_GE(text.ShownSize(), 8);
    // Half a unit of slack is allowed for rounding in the measured extent.
    EXPECT_LE(text.ShownExtent().x, 300.5f);
    EXPECT_LE(text.ShownExtent().y, 80.5f);

    UI::Text wrapped;
    wrapped.Value = "one two three four five six";
    wrapped.FontSize = 30;
    // Emptied so the loop below sees the wrapped text alone; the first text's vertices may reach x
    // 300 and would fail the limit of 121.
    stream.clear();
    wrapped.PopulateMesh(stream, {0, 0, 120, 400}, {1, 1}, Color::White());
    EXPECT_GT(wrapped.ShownLines(), 1);
    for (const UI::UIVertex& v : stream) {
        EXPECT_GE(v.Position.x, -1);
        EXPECT_LE(v.Position.x, 121);
    }
}

TEST(UIShadowTest, ShadowCopiesGoFirstAndTakeTheEffectColour) {
    // One triangle whose three vertices are identical, so any vertex of the result can stand for
    // its whole group.
    UI::VertexStream stream(3, UI::UIVertex{{1, 2, 0}, {10, 20, 30, 255}, {-1, -1}});
    UI::Shadow shadow;
    shadow.EffectColor = {0, 0, 0, 0.5f};
    shadow.ModifyMesh(stream, 0);
    ASSERT_EQ(stream.size(), 6u);
    // The default shadow offset is one unit right and one down: (1, 2) becomes (2, 1). The alpha
    // of 0.5 becomes 127.5, rounded to 128.
    EXPECT_EQ(stream[0].Position.x, 2);
    EXPECT_EQ(stream[0].Position.y, 1);
    EXPECT_EQ(stream[0].Color.a, 128);
    // The originals follow their shadow unchanged, so they are drawn over it.
    EXPECT_EQ(stream[3].Color, (UI::Color32{10, 20, 30, 255}));
}

} // namespace

#include "engine/render/ScreenDraw.h"
#include "engine/ui/UISystem.h"

namespace {

TEST_F(UILayoutTest, AScreenOfShapesAndTextsIsOneBatchUntilAMaskCutsIt) {
    // Images and texts are created in turn, so a single batch shows that switching between shapes
    // and glyphs does not split the drawing.
    for (int i = 0; i < 12; ++i) {
        UI::RectTransform& icon = AddRect("Icon", nullptr, {i * 80.0f, 0, 70, 70});
        icon.GetGameObject().AddComponent<UI::Image>().Shape = UI::ImageShape::RoundedRectangle;
        UI::RectTransform& label = AddRect("Label", nullptr, {i * 80.0f, 100, 70, 70});
        label.GetGameObject().AddComponent<UI::Text>().Value = std::to_string(i);
    }
    UI::UISystem ui;
    ui.BuildLayer(world);
    EXPECT_EQ(ui.BatchCount(), 1u);
    // Twelve plain rectangles would come to 72 vertices; more than that shows the rounded shapes
    // and the texts add theirs.
    EXPECT_GT(ui.VertexCount(), 12u * 6);

    UI::RectTransform& view = AddRect("View", nullptr, {0, 300, 300, 300});
    view.GetGameObject().AddComponent<UI::RectMask>();
    AddRect("Item", &view.GetTransform(), {0, 0, 100, 100}).GetGameObject().AddComponent<UI::Image>();
    ui.BuildLayer(world);
    // Two and not three: the second build starts its count afresh, and the masked item needs a
    // batch of its own to carry the clip.
    EXPECT_EQ(ui.BatchCount(), 2u);
    EXPECT_TRUE(ScreenDraw::Layer().Batches.back().Clip.has_value());
    // The layer is shared beyond this test, so it is emptied for the next one.
    ScreenDraw::Clear();
}

} // namespace
