// The scroll view under a finger: a drag moves the content, a release while moving lets it glide and
// slow down, the ends stop it; a drag that starts on a button in the list scrolls and does not
// click; the drop-down's open list is such a scroll view once its rows outgrow it.
#include "UITestWorld.h"

#include "engine/ui/Dropdown.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

using namespace Engine;
using namespace Engine::Testing;
using Action = PointerScript::Action;

namespace {

// The content's y offset is the scroll position: 0 shows the first row at the top of the viewport
// and a larger value moves the content up. The furthest offset is 2000 - 400 = 1600.
class ScrollRectTest : public UITestWorld {
protected:
    // A 400-unit viewport at the canvas's lower left over a column of 20 rows of 100 units.
    ScrollRectTest() {
        // Equal to the 540 by 960 screen the base fixture sets, so one canvas unit is one pixel
        // and finger positions can be compared with scroll offsets directly.
        canvas->ReferenceResolution = {540, 960};
        UI::RectTransform& view = AddRect("View", nullptr, {0, 0, 300, 400});
        view.GetGameObject().AddComponent<UI::Image>();
        view.GetGameObject().AddComponent<UI::RectMask>();
        scroll = &view.GetGameObject().AddComponent<UI::ScrollRect>();
        GameObject& c = world.CreateGameObject("Content", &view.GetTransform());
        content = &c.AddComponent<UI::RectTransform>();
        // Anchors and pivot sit on the top edge, so an offset of 0 lines the content's top up with
        // the viewport's top.
        content->AnchorMin = {0, 1};
        content->AnchorMax = {1, 1};
        content->Pivot = {0.5f, 1};
        content->SizeDelta = {0, 2000};
        scroll->Content = content;
        scroll->Viewport = &view;
        row = &AddButton("Row", {0, -100, 300, 100}, &c.GetTransform());
        // AddButton anchors to the lower left; moved to the content's top left, the offset of -100
        // puts the row's bottom 100 units below that top. It then covers screen y 300 to 400, with
        // its centre at (150, 350), where Fling and the tap press.
        row->Rect()->AnchorMin = row->Rect()->AnchorMax = {0, 1};
        row->OnClick.AddListener([this] { ++clicks; });
        Frame();
    }
    // A finger down at (150, 350), moved up `step` pixels a frame for `frames` frames.
    void Fling(float step, int frames, bool release = true) {
        Vector2 at{150, 350};
        Frame(Action::Down, at);
        for (int i = 0; i < frames; ++i) {
            // The finger ends at 350 + step * frames, which may lie outside the viewport or the
            // screen; the drag goes on there all the same.
            at.y += step;
            Frame(Action::Move, at);
        }
        // The release comes at the last move's point and adds no travel. Without it the finger
        // stays down, and the test can read the offset or wait before letting go.
        if (release)
            Frame(Action::Up, at);
    }
    float Y() const { return content->AnchoredPosition.y; }

    UI::ScrollRect* scroll = nullptr;
    UI::RectTransform* content = nullptr;
    UI::Button* row = nullptr;
    int clicks = 0;
};

TEST_F(ScrollRectTest, AReleaseWhileMovingGlidesSlowerAndSlowerUntilItStops) {
    Fling(20, 6, false);
    EXPECT_NEAR(Y(), 120, 0.01f) << "the content follows the finger";
    const float released = Y();
    Frame(Action::Up, {150, 470});
    EXPECT_EQ(clicks, 0) << "a drag that began on a row does not click it";
    EXPECT_GT(scroll->Velocity(), 0);
    std::vector<float> steps;
    float last = released;
    // Bounded at 300 frames, five seconds, so a glide that does not end fails the check below
    // instead of hanging the test.
    for (int i = 0; i < 300 && scroll->Velocity() != 0; ++i) {
        Frame();
        steps.push_back(Y() - last);
        last = Y();
    }
    EXPECT_EQ(scroll->Velocity(), 0) << "the glide ends";
    // Guards the comparison below, which would pass without checking anything on a nearly empty
    // list.
    ASSERT_GT(steps.size(), 10u);
    EXPECT_GT(Y(), released + 100) << "it kept moving after the release";
    // The last step is left out. Writing i + 1 < size() also keeps the unsigned arithmetic from
    // wrapping, as size() - 1 would on an empty list.
    for (size_t i = 1; i + 1 < steps.size(); ++i)
        EXPECT_LE(steps[i], steps[i - 1] + 1e-3f) << "slower every frame, step " << i;
    const float stopped = Y();
    Frame();
    EXPECT_FLOAT_EQ(Y(), stopped);
}

TEST_F(ScrollRectTest, TheEndsStopTheContentAndTheGlide) {
    struct Case {
        const char* Name;
        float Start, Step;
        float End;
    };
    // Both drags pass the end while the finger is still down: 1200 + 8 * 60 = 1680 is beyond 1600,
    // and 300 - 8 * 60 = -180 is below 0.
    const Case cases[] = {
        {"flung past the bottom of the list", 1200, 60, 1600},
        {"flung back past the top", 300, -60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The offset is written directly, so a frame runs before the finger goes down.
        content->AnchoredPosition.y = c.Start;
        Frame();
        Fling(c.Step, 8);
        for (int i = 0; i < 120; ++i)
            Frame();
        EXPECT_FLOAT_EQ(Y(), c.End);
        EXPECT_EQ(scroll->Velocity(), 0);
    }
}

TEST_F(ScrollRectTest, AFingerThatStopsBeforeLettingGoThrowsNothingAndATapStillClicks) {
    Fling(20, 5, false);
    // These frames send no pointer event, so the finger stays down and still, and its earlier
    // speed is gone when it lifts.
    for (int i = 0; i < 10; ++i)
        Frame();
    const float held = Y();
    Frame(Action::Up, {150, 450});
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_FLOAT_EQ(Y(), held);

    content->AnchoredPosition.y = 0;
    scroll->Inertia = false;
    // This fling is released while moving, so it is the switched-off inertia that holds the offset
    // at 6 * 20 = 120.
    Fling(20, 6);
    Frame();
    EXPECT_FLOAT_EQ(Y(), 120) << "without inertia the content stays where the finger left it";

    // Back to the top, so the row lies under the tapped point again.
    content->AnchoredPosition.y = 0;
    Frame();
    Tap({150, 350});
    // Exactly one click also shows that neither of the two drags above clicked the row.
    EXPECT_EQ(clicks, 1);
}

TEST_F(UITestWorld, ADropDownsLongListOpensScrolledToTheChoiceAndADragScrollsItWithoutPicking) {
    canvas->ReferenceResolution = {540, 960};
    UI::Button& holder = AddButton("Holder", {20, 860, 400, 80});
    auto& dropdown = holder.GetGameObject().AddComponent<UI::Dropdown>();
    // The dropdown sits on the same object and is what the tap has to open, so the button that
    // AddButton put there is switched off.
    holder.SetEnabled(false);
    dropdown.ItemHeight = 100;
    // Thirty rows of 100 units need 3000, so the list is held at 500 and has to scroll.
    dropdown.MaxListHeight = 500;
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i)
        names.push_back("Level" + std::to_string(i + 1));
    dropdown.AddOptions(names);
    // The value is a zero-based index: 20 is the row named Level21.
    dropdown.SetValue(20);
    Frame();
    Tap({200, 900});
    ASSERT_TRUE(dropdown.IsExpanded());
    Frame();
    GameObject* items = world.Find("Canvas/Dropdown List/Items");
    ASSERT_NE(items, nullptr);
    auto* list = items->GetComponent<UI::ScrollRect>();
    ASSERT_NE(list, nullptr);
    EXPECT_FLOAT_EQ(items->GetComponent<UI::RectTransform>()->SizeDelta.y, 500);
    // The chosen row lies inside the open list, where a tap picks it.
    GameObject* chosen = world.Find("Canvas/Dropdown List/Items/Content/Item Level21");
    ASSERT_NE(chosen, nullptr);
    const Engine::Rect view = items->GetComponent<UI::RectTransform>()->ScreenRect();
    const Vector2 at = chosen->GetComponent<UI::RectTransform>()->ScreenRect().center();
    EXPECT_TRUE(view.Contains(at));

    const float before = list->Content->AnchoredPosition.y;
    // The press lands on the chosen row itself, so a drag mistaken for a tap would pick it and
    // close the list.
    Frame(Action::Down, at);
    Frame(Action::Move, at + Vector2(0, 30));
    Frame(Action::Move, at + Vector2(0, 60));
    Frame(Action::Up, at + Vector2(0, 60));
    EXPECT_TRUE(dropdown.IsExpanded()) << "a drag scrolls; it picks nothing";
    EXPECT_EQ(dropdown.Value(), 20);
    EXPECT_GT(list->Content->AnchoredPosition.y, before);
    // Lets any glide run out, so the row positions read next still hold when the tap comes.
    for (int i = 0; i < 120; ++i)
        Frame();
    const Vector2 now = chosen->GetComponent<UI::RectTransform>()->ScreenRect().center();
    GameObject* below = nullptr;
    for (int i = 0; i < 30 && !below; ++i) {
        GameObject* row = world.Find("Canvas/Dropdown List/Items/Content/Item Level" + std::to_string(i + 1));
        const Engine::Rect r = row->GetComponent<UI::RectTransform>()->ScreenRect();
        // Screen y grows upwards, so a lower row has a smaller y. Rows are 100 apart, so a gap of
        // more than 50 rules out the chosen row, and the view check keeps the tap off rows the
        // mask cuts away.
        if (view.Contains(r.center()) && r.center().y < now.y - 50)
            below = row;
    }
    ASSERT_NE(below, nullptr);
    Tap(below->GetComponent<UI::RectTransform>()->ScreenRect().center());
    EXPECT_FALSE(dropdown.IsExpanded());
    EXPECT_GT(dropdown.Value(), 20);
}

} // namespace
