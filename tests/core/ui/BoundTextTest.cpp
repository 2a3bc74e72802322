/*
 * Widgets that show a value are driven by changing the value and stepping the world by hand, then
 * reading back text, fill and callbacks. The number tests share one GameValue and one label:
 * MakeNumber must run first, because it sets the label that Steps reads. The progress bar and the
 * button are built inside their own tests. Times matter throughout, since the expected numbers
 * follow from the step length and the duration.
 */
#include "core/GameValue.h"
#include "core/ui/ProgressBar.h"
#include "core/ui/UIBindedButton.h"
#include "core/ui/UIBindedTextNumberElement.h"

#include "engine/world/World.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tovarin::Core;

namespace {

class Number : public UIBindedTextNumberElement {
public:
    void Use(Engine::UI::Text* t) { text = t; }
};

class BoundTextTest : public testing::Test {
protected:
    Number& MakeNumber(bool animated, int offset = 0) {
        Engine::GameObject& go = world.CreateGameObject("Number");
        // The object stays inactive until the text, the animation flag and the offset are set, so
        // the element never becomes active half configured. Binding follows activation.
        go.SetActive(false);
        label = &go.AddComponent<Engine::UI::Text>();
        Number& n = go.AddComponent<Number>();
        n.Use(label);
        n.AnimatedChange = animated;
        n.Offset = offset;
        go.SetActive(true);
        n.Bind(value);
        return n;
    }
    // The text after each 0.2 s step of a count.
    std::vector<std::string> Steps(int count) {
        std::vector<std::string> shown;
        for (int i = 0; i < count; ++i) {
            for (int k = 0; k < 4; ++k)
                world.Step(0.05f);
            shown.push_back(label->Value);
        }
        return shown;
    }

    GameValue<int> value; // outlives the world, whose texts stop following it when destroyed
    Engine::World world;
    Engine::UI::Text* label = nullptr;
};

TEST_F(BoundTextTest, ImmediateNumberAddsItsOffset) {
    Number& n = MakeNumber(false, 1);
    // The offset belongs to the display alone: 4 + 1 is shown as 5, while CurrentValue stays 4.
    value.SetValue(4);
    EXPECT_EQ(label->Value, "5");
    EXPECT_EQ(n.CurrentValue, 4);
}

TEST_F(BoundTextTest, AnimatedNumberCountsInTenStepsThenShowsTheFormattedValue) {
    MakeNumber(true);
    world.Step(0.05f);
    value.SetValue(10);
    // Ten steps of 0.2 s cover the difference of 10, so the number rises by 1 a step and arrives
    // after 2 s.
    const auto shown = Steps(10);
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));

    // Down from 10 to 0: each step floors the running number, never above the exact steps.
    value.SetValue(0);
    // Only an upper bound is checked on the way, since a running number of 6.999 is shown as 6
    // where the exact step is 7. The last text must be exact.
    const auto down = Steps(10);
    for (size_t i = 0; i < down.size(); ++i)
        EXPECT_LE(std::stoi(down[i]), 10 - static_cast<int>(i + 1)) << i;
    EXPECT_EQ(down.back(), "0");
}

TEST_F(BoundTextTest, ANewChangeHalfWayCountsOnFromTheNumberShown) {
    Number& n = MakeNumber(true);
    world.Step(0.05f);
    value.SetValue(10);
    Steps(5);
    EXPECT_EQ(n.CurrentValue, 5);
    value.SetValue(20);
    // The count has reached 5 and 15 remain, which makes 1.5 a step: the first text is 6.5 floored
    // to 6. A count restarted from 10 would show 11 here, and one restarted from 0 would show 2.
    const auto shown = Steps(10);
    EXPECT_EQ(shown.front(), "6");
    EXPECT_EQ(shown.back(), "20");
    // Hiding ends a count at once and shows the value.
    value.SetValue(40);
    // After two steps of the way from 20 to 40 the count is near 24, so the 40 below can come only
    // from the hide.
    Steps(2);
    n.HideImmidiate();
    EXPECT_EQ(label->Value, "40");
}

TEST_F(BoundTextTest, ProgressBarClampsReversesAndFloorsItsPercent) {
    Engine::GameObject& go = world.CreateGameObject("Bar");
    auto& image = go.AddComponent<Engine::UI::Image>();
    auto& text = go.AddComponent<Engine::UI::Text>();
    ProgressBar& bar = go.AddComponent<ProgressBar>();
    bar.ProgressImage = &image;
    bar.ProgressText = &text;
    // Stored is the input clamped to 0..1, and Fill is what the image gets. The percentage follows
    // Stored, not Fill: 0.25 reversed fills 0.75 but reads 25%, and 0.999 is floored to 99%.
    struct Case {
        float Set, Stored;
        bool Reverse;
        float Fill;
        const char* Percent;
    };
    const Case cases[] = {
        {1.7f, 1, false, 1, "100%"}, {-0.2f, 0, false, 0, "0%"}, {0.999f, 0.999f, false, 0.999f, "99%"},
        {1, 1, true, 0, "100%"},     {0.25f, 0.25f, true, 0.75f, "25%"},
    };
    for (const Case& c : cases) {
        // Set before SetProgress, so that the call computes the fill with this row's direction.
        bar.Reverse = c.Reverse;
        bar.SetProgress(c.Set);
        EXPECT_FLOAT_EQ(bar.Progress(), c.Stored);
        EXPECT_FLOAT_EQ(image.FillAmount(), c.Fill);
        EXPECT_EQ(text.Value, c.Percent);
    }
}

TEST_F(BoundTextTest, ProgressBarMovesOverItsDurationAndFinishesTheFrameAfter) {
    Engine::GameObject& go = world.CreateGameObject("Bar");
    // Neither an image nor a text is assigned, so the progress has to move without them.
    ProgressBar& bar = go.AddComponent<ProgressBar>();
    bar.SetProgress(1);
    // This step makes 0.1 s the current frame time, which the first step inside SetAnimated then
    // uses: 1 - 0.25 * 0.1 / 0.5 = 0.95.
    world.Step(0.1f);
    int finished = 0;
    std::vector<float> seen;
    bar.SetAnimated(0.75f, 0.5f, [&](float p) { seen.push_back(p); }, [&] { ++finished; });
    ASSERT_EQ(seen.size(), 1u) << "the first step runs inside the call";
    EXPECT_NEAR(seen[0], 1 - 0.25f * 0.1f / 0.5f, 1e-5);
    // With the step inside the call these make five of 0.1 s, the whole duration. The value has
    // arrived, but the finish callback waits for one more frame.
    for (int i = 0; i < 4; ++i)
        world.Step(0.1f);
    EXPECT_NEAR(bar.Progress(), 0.75f, 1e-6);
    EXPECT_EQ(finished, 0);
    world.Step(0.1f);
    EXPECT_EQ(finished, 1);

    // A new change half-way starts from the value reached.
    bar.SetAnimated(0.25f, 0.5f);
    world.Step(0.1f);
    world.Step(0.1f);
    // From 0.75 towards 0.25 each step takes 0.1, and three have run, so this is 0.45. The next
    // animation then moves by 0.45 * 0.1 / 0.5 = 0.09 in its first step, to 0.36.
    const float reached = bar.Progress();
    bar.SetAnimated(0.0f, 0.5f);
    EXPECT_NEAR(bar.Progress(), reached - reached * 0.1f / 0.5f, 1e-5);
}

TEST_F(BoundTextTest, ButtonBoundTwiceRaisesTwicePerClick) {
    class Bound : public UIBindedButton {
    public:
        void Use(Engine::UI::Button* b) { ClickButton = b; }
    };
    Engine::GameObject& go = world.CreateGameObject("Next");
    auto& button = go.AddComponent<Engine::UI::Button>();
    Bound& b = go.AddComponent<Bound>();
    b.Use(&button);
    GameSignal<> signal;
    int raised = 0;
    signal.AddListener(Listener<>::Function(nullptr, &raised, [&] { ++raised; }));
    // Bind does not replace an earlier binding, even to the same signal. Code that binds again
    // must expect one raise for each Bind.
    b.Bind(signal);
    b.Bind(signal);
    button.OnClick.Invoke();
    EXPECT_EQ(raised, 2);
}

} // namespace
