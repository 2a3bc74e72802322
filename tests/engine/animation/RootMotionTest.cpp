// Root motion: totals over loops (wrap-arounds included), clips that stop at their end, the turn
// into world space, who moves the object, and blending across a transition.
#include "tests/engine/animation/AnimationFixture.h"
#include "tests/engine/math/MathAssertions.h"

#include <gtest/gtest.h>

namespace Engine::Testing {
namespace {

class RootMotionTest : public AnimationFixture {
protected:
    RootMotionTest() {
        Clip("Run",
             R"({"Length": 0.8, "Loop": true, "RootMotion": {"Displacement": [0, 0, 2], "Turn": 90}})");
        Clip("Lunge", R"({"Length": 1, "RootMotion": {"Displacement": [0, 0, 3], "Turn": 0}})");
        Clip("Stand", R"({"Length": 1, "Loop": true})");
    }

    struct Totals {
        Vector3 Moved{0.0f};
        Quaternion Turned = Math::Identity();
    };
    // Sums what the receiver gets over `steps` evaluations of `dt`.
    static Totals Play(Animator& a, int steps, float dt) {
        Totals totals;
        a.OnAnimatorMove = [&totals](Vector3 moved, Quaternion turned) {
            totals.Moved += moved;
            totals.Turned = turned * totals.Turned;
        };
        for (int i = 0; i < steps; ++i)
            a.Evaluate(dt);
        a.OnAnimatorMove = nullptr;
        return totals;
    }
};

struct LoopCase {
    float Step;
    int Steps;
    float Speed;
};

class RootMotionLoopTest : public RootMotionTest, public testing::WithParamInterface<LoopCase> {};

TEST_P(RootMotionLoopTest, ALoopsTotalIsItsMotionTimesTheLoopsPlayed) {
    const LoopCase& c = GetParam();
    Controller("C", R"({"Parameters": [{"Name": "Speed", "Type": "Float", "Default": 1}],
        "Layers": [{"Name": "Base", "States": [{"Name": "Run", "Clip": "Run", "SpeedParameter": "Speed"}]}]})");
    Animator& a = Rig("C");
    a.SetFloat("Speed", c.Speed);
    const Totals totals = Play(a, c.Steps, c.Step);
    const float loops = c.Step * static_cast<float>(c.Steps) * c.Speed / 0.8f;
    // The turn happens about up while the displacement is taken in the object's frame, which
    // the receiver does not turn here: it stays along +Z.
    EXPECT_NEAR(totals.Moved.z, 2 * loops, 1e-3f);
    EXPECT_NEAR(totals.Moved.x, 0.0f, 1e-5f);
    EXPECT_LT(Math::Angle(totals.Turned, Math::Euler(0, 90 * loops, 0)), 0.05f);
    EXPECT_NEAR(a.GetCurrentNormalizedTime(), loops, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Steps, RootMotionLoopTest,
                         testing::Values(LoopCase{0.3f, 10, 1}, // wraps inside steps
                                         LoopCase{1.0f / 60, 200, 1}, LoopCase{0.25f, 7, 2.5f},
                                         LoopCase{1.7f, 2, 1})); // more than a loop in one step

TEST_F(RootMotionTest, AClipThatDoesNotLoopMovesOnlyUntilItsEnd) {
    Controller("C", R"({"Layers": [{"Name": "Base", "States": [{"Name": "Lunge", "Clip": "Lunge"}]}]})");
    Animator& a = Rig("C");
    EXPECT_NEAR(Play(a, 3, 0.3f).Moved.z, 2.7f, 1e-5f);
    EXPECT_NEAR(Play(a, 5, 0.3f).Moved.z, 0.3f, 1e-5f); // 0.9 to 2.4: only the last tenth moved
}

TEST_F(RootMotionTest, TheDisplacementIsTurnedIntoWorldSpaceByTheObjectsRotation) {
    Controller("C", R"({"Layers": [{"Name": "Base", "States": [{"Name": "Lunge", "Clip": "Lunge"}]}]})");
    Animator& a = Rig("C");
    a.GetTransform().SetRotation(Math::Euler(0, 90, 0));
    a.Evaluate(0.5f);
    EXPECT_TRUE(Near(a.DeltaPosition(), Vector3(1.5f, 0, 0), 1e-5f));
    EXPECT_TRUE(Near(a.DeltaRotation(), Math::Identity()));
}

TEST_F(RootMotionTest, TheTurnOfEachEvaluationIsItsOwn) {
    Controller("C", R"({"Layers": [{"Name": "Base", "States": [
        {"Name": "Run", "Clip": "Run"}, {"Name": "Lunge", "Clip": "Lunge"}]}]})");
    Animator& a = Rig("C");
    for (float step : {0.1f, 0.1f, 0.3f, 0.2f}) {
        a.Evaluate(step);
        EXPECT_TRUE(Near(a.DeltaRotation(), Math::Euler(0, 90 * step / 0.8f, 0), 1e-5f)) << step;
    }
    a.Play("Lunge");
    a.Evaluate(0.1f);
    EXPECT_TRUE(Near(a.DeltaRotation(), Math::Identity()));
}

TEST_F(RootMotionTest, TheReceiverTakesTheMotionElseTheAnimatorAppliesOrDropsIt) {
    Controller("C", R"({"Layers": [{"Name": "Base", "States": [{"Name": "Run", "Clip": "Run"}]}]})");
    Animator& a = Rig("C");
    Transform& t = a.GetTransform();

    a.Evaluate(0.4f); // without a receiver or ApplyRootMotion: dropped
    EXPECT_TRUE(Near(t.Position(), Vector3(0.0f)));

    a.ApplyRootMotion = true;
    a.Evaluate(0.4f); // half a loop: 1 forward and 45 degrees
    EXPECT_TRUE(Near(t.Position(), Vector3(0, 0, 1), 1e-5f));
    EXPECT_TRUE(Near(t.Rotation(), Math::Euler(0, 45, 0), 1e-5f));

    int calls = 0;
    a.OnAnimatorMove = [&calls](Vector3, Quaternion) { ++calls; };
    Steps(3);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(Near(t.Position(), Vector3(0, 0, 1), 1e-5f));
}

TEST_F(RootMotionTest, RootMotionBlendsAcrossATransition) {
    Controller("C", R"({"Parameters": [{"Name": "Stop", "Type": "Trigger"}],
        "Layers": [{"Name": "Base", "States": [
            {"Name": "Run", "Clip": "Run", "Transitions": [{"To": "Stand", "Duration": 0.8,
                "Conditions": [{"Parameter": "Stop", "Mode": "If"}]}]},
            {"Name": "Stand", "Clip": "Stand"}]}]})");
    Animator& a = Rig("C");
    a.SetTrigger("Stop");
    a.Evaluate(0.0f);
    ASSERT_TRUE(a.IsInTransition());
    // 0.4 s of running is 1 unit; at the end of the stretch the pose is half standing.
    EXPECT_NEAR(Play(a, 1, 0.4f).Moved.z, 0.5f, 1e-5f);
    EXPECT_NEAR(Play(a, 1, 0.4f).Moved.z, 0.0f, 1e-5f);
    EXPECT_EQ(a.GetCurrentStateName(), "Stand");
}

TEST_F(RootMotionTest, AnUpperLayerTakesRootMotionOnlyWhereItsClipsHaveIt) {
    Controller("C", R"({"Layers": [
        {"Name": "Base", "States": [{"Name": "Run", "Clip": "Run"}]},
        {"Name": "Upper", "Weight": 1, "States": [{"Name": "Stand", "Clip": "Stand"}, {"Name": "Lunge", "Clip": "Lunge"}]}]})");
    Animator& a = Rig("C");
    EXPECT_NEAR(Play(a, 1, 0.4f).Moved.z, 1.0f, 1e-5f);
    a.Play("Lunge", 1);
    a.SetLayerWeight(1, 0.5f);
    EXPECT_NEAR(Play(a, 1, 0.4f).Moved.z, 1.1f, 1e-5f); // halfway between 1 and 1.2
}

} // namespace
} // namespace Engine::Testing
