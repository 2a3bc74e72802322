// States, transitions and parameters: triggers and their consumption, exit times, any-state
// transitions, transitions that cannot be interrupted, the queries the game asks, Play, speeds.
#include "tests/engine/animation/AnimationFixture.h"

#include <gtest/gtest.h>

namespace Engine::Testing {
namespace {

// Both clips hold the root's x at 0, so they serve as clocks and not as poses. They last 1 s,
// which makes seconds and normalised time the same number at speed 1. The tests differ only in the
// controller each of them builds.
class AnimatorTransitionTest : public AnimationFixture {
protected:
    AnimatorTransitionTest() {
        Constant("Loop", "", "LocalPosition.x", 0, true);
        Constant("Once", "", "LocalPosition.x", 0, false);
    }
};

TEST_F(AnimatorTransitionTest, ATriggerStaysSetUntilTheTransitionNamingItFires) {
    Controller("C", R"({"Parameters": [{"Name": "Go", "Type": "Trigger"}, {"Name": "Ready", "Type": "Bool"},
                                       {"Name": "Spare", "Type": "Trigger"}],
        "Layers": [{"Name": "Base", "States": [
            {"Name": "Idle", "Clip": "Loop", "Transitions": [{"To": "Walk", "Conditions": [
                {"Parameter": "Go", "Mode": "If"}, {"Parameter": "Ready", "Mode": "If"}]}]},
            {"Name": "Walk", "Clip": "Loop"}]}]})");
    Animator& a = Rig("C");
    a.SetTrigger("Go");
    a.SetTrigger("Spare");
    for (int i = 0; i < 5; ++i)
        a.Evaluate(0.1f);
    // The transition waits for its other condition; nothing consumed the trigger meanwhile.
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");
    // GetBool reads triggers as well as bools, which is how these tests see whether a trigger has
    // been consumed.
    EXPECT_TRUE(a.GetBool("Go"));

    a.SetBool("Ready", true);
    // With no duration given, one evaluation tests the conditions, clears the trigger and makes
    // the target current.
    a.Evaluate(0.1f);
    EXPECT_EQ(a.GetCurrentStateName(), "Walk");
    EXPECT_FALSE(a.GetBool("Go"));
    // A trigger no transition named is left alone.
    EXPECT_TRUE(a.GetBool("Spare"));

    a.ResetTrigger("Spare");
    EXPECT_FALSE(a.GetBool("Spare"));
}

TEST_F(AnimatorTransitionTest, AnyStateTransitionsComeFirstAndDoNotReenterTheCurrentState) {
    Controller("C", R"({"Parameters": [{"Name": "Hit", "Type": "Trigger"}],
        "Layers": [{"Name": "Base", "States": [
            {"Name": "Idle", "Clip": "Loop", "Transitions": [{"To": "Dodge", "Conditions": [{"Parameter": "Hit", "Mode": "If"}]}]},
            {"Name": "Dodge", "Clip": "Loop"},
            {"Name": "Hurt", "Clip": "Once"}],
        "AnyState": [{"To": "Hurt", "Conditions": [{"Parameter": "Hit", "Mode": "If"}]}]}]})");
    Animator& a = Rig("C");
    // Idle's own transition to Dodge and the any-state one to Hurt both wait for Hit. Ending in
    // Hurt shows which is tested first, and as the trigger is consumed then, Dodge cannot follow.
    a.SetTrigger("Hit");
    a.Evaluate(0.1f);
    EXPECT_EQ(a.GetCurrentStateName(), "Hurt");
    EXPECT_FALSE(a.GetBool("Hit"));

    // Already in Hurt: the any-state transition does not start again, so the trigger waits.
    a.Evaluate(0.2f);
    a.SetTrigger("Hit");
    a.Evaluate(0.2f);
    EXPECT_EQ(a.GetCurrentStateName(), "Hurt");
    // The evaluation that entered Hurt left it at 0, and two steps of 0.2 s make 0.4. A restart
    // would have put the time back to 0.
    EXPECT_NEAR(a.GetCurrentNormalizedTime(), 0.4f, 1e-5f);
    EXPECT_TRUE(a.GetBool("Hit"));
}

TEST_F(AnimatorTransitionTest, AnAnyStateTransitionAllowedToReenterRestartsTheState) {
    Controller("C", R"({"Parameters": [{"Name": "Hit", "Type": "Trigger"}],
        "Layers": [{"Name": "Base", "States": [{"Name": "Hurt", "Clip": "Once"}],
        "AnyState": [{"To": "Hurt", "CanTransitionToSelf": true, "Conditions": [{"Parameter": "Hit", "Mode": "If"}]}]}]})");
    Animator& a = Rig("C");
    // Moves the state away from its start, as a restart could not be told from standing still
    // otherwise.
    a.Evaluate(0.5f);
    a.SetTrigger("Hit");
    a.Evaluate(0.1f);
    EXPECT_EQ(a.GetCurrentStateName(), "Hurt");
    // Without the restart the time would be 0.6. The state begins at 0, and the 0.1 s of the step
    // that fired the transition is not carried into it.
    EXPECT_FLOAT_EQ(a.GetCurrentNormalizedTime(), 0.0f);
    EXPECT_FALSE(a.GetBool("Hit"));
}

// Name becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores. ExitTime is in normalised time, Step in seconds.
struct ExitCase {
    const char* Name;
    bool Loop;
    float ExitTime;
    float Step;
    int StepsBeforeFiring; // the evaluation after which the state has changed
};

class AnimatorExitTimeTest : public AnimatorTransitionTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(AnimatorExitTimeTest, TheTransitionWaitsForItsExitTime) {
    const ExitCase& c = GetParam();
    // The JSON is put together from pieces because the clip and the exit time vary by case.
    // std::to_string writes six decimals, so 0.75 goes in as 0.750000.
    Controller("C", std::string(R"({"Layers": [{"Name": "Base", "States": [
            {"Name": "A", "Clip": ")") +
                        (c.Loop ? "Loop" : "Once") + R"(", "Transitions": [{"To": "B", "ExitTime": )" +
                        std::to_string(c.ExitTime) + R"(}]},
            {"Name": "B", "Clip": "Loop"}]}]})");
    Animator& a = Rig("C");
    // Runs every evaluation but the last and stops at the first one that fires too early. The last
    // step stands outside the loop because there the state has to change.
    for (int i = 1; i < c.StepsBeforeFiring; ++i) {
        a.Evaluate(c.Step);
        ASSERT_EQ(a.GetCurrentStateName(), "A") << "after evaluation " << i;
    }
    a.Evaluate(c.Step);
    EXPECT_EQ(a.GetCurrentStateName(), "B");
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimatorExitTimeTest,
                         testing::Values(ExitCase{"OnceAtThreeQuarters", false, 0.75f, 0.25f, 3},
                                         ExitCase{"OnceAfterItsEnd", false, 1.5f, 0.25f, 6},
                                         ExitCase{"LoopWithinTheFirstLoop", true, 0.75f, 0.25f, 3},
                                         // 0.4, 0.8, then 1.2: the step wrapped past 0.95 on its way.
                                         ExitCase{"LoopPassedWhileWrapping", true, 0.95f, 0.4f, 3},
                                         ExitCase{"LoopFromOneOnReachedOnce", true, 2.0f, 0.5f, 4}),
                         [](const testing::TestParamInfo<ExitCase>& info) { return info.param.Name; });

TEST_F(AnimatorTransitionTest, ALoopsExitTimeCountsAgainInEveryLoop) {
    Controller("C", R"({"Parameters": [{"Name": "Stop", "Type": "Bool"}],
        "Layers": [{"Name": "Base", "States": [
            {"Name": "A", "Clip": "Loop", "Transitions": [{"To": "B", "ExitTime": 0.9,
                "Conditions": [{"Parameter": "Stop", "Mode": "If"}]}]},
            {"Name": "B", "Clip": "Loop"}]}]})");
    Animator& a = Rig("C");
    a.Evaluate(1.2f); // past the first loop's exit point, into the second loop
    // Stop arrives when the point at 0.9 has already gone by, and a point missed is not made up
    // for. The next one is at 1.9, so nothing fires at 1.3 or 1.8 although the condition holds.
    a.SetBool("Stop", true);
    a.Evaluate(0.1f); // 1.3: the second loop has not reached 0.9
    EXPECT_EQ(a.GetCurrentStateName(), "A");
    a.Evaluate(0.5f); // 1.8
    EXPECT_EQ(a.GetCurrentStateName(), "A");
    a.Evaluate(0.1f); // 1.9
    EXPECT_EQ(a.GetCurrentStateName(), "B");
}

TEST_F(AnimatorTransitionTest, ATransitionReportsItsNameAndTargetUntilItsDurationHasPassed) {
    Controller("C",
               R"({"Parameters": [{"Name": "Taunt", "Type": "Trigger"}, {"Name": "Calm", "Type": "Trigger"}],
        "Layers": [{"Name": "Base", "States": [
            {"Name": "Idle", "Clip": "Loop", "Transitions": [{"To": "Taunt", "Name": "Taunt", "Duration": 0.5,
                "Conditions": [{"Parameter": "Taunt", "Mode": "If"}]}]},
            {"Name": "Taunt", "Clip": "Once", "Transitions": [{"To": "Idle",
                "Conditions": [{"Parameter": "Calm", "Mode": "If"}]}]}],
        "AnyState": [{"To": "Idle", "Conditions": [{"Parameter": "Calm", "Mode": "If"}]}]}]})");
    Animator& a = Rig("C");
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(a.GetTransitionName(), "");

    a.Evaluate(0.2f);
    a.SetTrigger("Taunt");
    // This evaluation brings Idle to 0.4 and then starts the transition. Taunt becomes the next
    // state at 0, while Idle stays the current one until the duration has passed.
    a.Evaluate(0.2f);
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_EQ(a.GetTransitionName(), "Taunt");
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");
    EXPECT_EQ(a.GetNextStateName(), "Taunt");
    EXPECT_FLOAT_EQ(a.GetNextNormalizedTime(), 0.0f);

    // No other transition starts while this one runs, not even an any-state one.
    a.SetTrigger("Calm");
    // Source and target both run on during the transition: 0.4 + 0.3 = 0.7 for Idle, and 0.3 for
    // Taunt. Calm holds for two transitions to Idle by now and still has to wait.
    a.Evaluate(0.3f);
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_EQ(a.GetNextStateName(), "Taunt");
    EXPECT_NEAR(a.GetCurrentNormalizedTime(), 0.7f, 1e-5f);
    EXPECT_NEAR(a.GetNextNormalizedTime(), 0.3f, 1e-5f);
    EXPECT_TRUE(a.GetBool("Calm"));

    a.Evaluate(0.2f); // 0.5 s into the transition: the target is current, and Calm fires from it
    // The name Idle alone would also fit a transition that had never ended. The ended transition
    // and the consumed Calm show that Taunt became current and was left again within this one
    // evaluation.
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(a.GetTransitionName(), "");
    EXPECT_FALSE(a.GetBool("Calm"));
}

TEST_F(AnimatorTransitionTest, PlayJumpsToTheStateAtOnceAndEndsATransition) {
    Controller("C", R"({"Parameters": [{"Name": "Go", "Type": "Trigger"}],
        "Layers": [{"Name": "Base", "States": [
            {"Name": "Idle", "Clip": "Loop", "Transitions": [{"To": "Walk", "Duration": 1,
                "Conditions": [{"Parameter": "Go", "Mode": "If"}]}]},
            {"Name": "Walk", "Clip": "Loop"}, {"Name": "Jump", "Clip": "Once"}]},
            {"Name": "Upper", "Weight": 0, "States": [{"Name": "Empty"}, {"Name": "Wave", "Clip": "Once"}]}]})");
    Animator& a = Rig("C");
    a.SetTrigger("Go");
    // The transition lasts 1 s, so it is certain to be still running when Play is called.
    a.Evaluate(0.1f);
    ASSERT_TRUE(a.IsInTransition());

    // A layer of -1 searches the layers for the state, and the last argument is the normalised
    // time to start from. The checks follow with no evaluation in between, so Play has to take
    // effect by itself.
    a.Play("Jump", -1, 0.25f);
    EXPECT_EQ(a.GetCurrentStateName(), "Jump");
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_FLOAT_EQ(a.GetCurrentNormalizedTime(), 0.25f);

    a.Play("Wave"); // any layer: the first that has it
    EXPECT_TRUE(a.IsInState("Wave", 1));
    // Playing a state in the upper layer leaves the base layer where it was.
    EXPECT_EQ(a.GetCurrentStateName(0), "Jump");

    LogCapture log;
    // Wave exists in the upper layer, but a layer given by number is the only one searched. The
    // failed call reports an error and leaves the current state alone.
    a.Play("Wave", 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "(C.json): Play: there is no state 'Wave' in layer 'Base'"), 1);
    EXPECT_EQ(a.GetCurrentStateName(0), "Jump");
}

TEST_F(AnimatorTransitionTest, TheSpeedParameterScalesTheStatesRate) {
    // A clip without curves, used only for its length of 2 s, so that seconds and normalised time
    // differ.
    Clip("Two", R"({"Length": 2, "Loop": true})");
    Controller("C", R"({"Parameters": [{"Name": "Mult", "Type": "Float", "Default": 1}],
        "Layers": [{"Name": "Base", "States": [{"Name": "Run", "Clip": "Two", "Speed": 2, "SpeedParameter": "Mult"}]}]})");
    Animator& a = Rig("C");
    a.Evaluate(0.5f);
    EXPECT_NEAR(a.GetCurrentNormalizedTime(), 0.5f, 1e-6f); // 2 x 1 over a 2 s clip
    a.SetFloat("Mult", 1.5f);
    // The rate is 2 x 1.5 = 3, so 0.5 s moves 1.5 s along the 2 s clip, or 0.75 in normalised
    // time: 0.5 + 0.75 = 1.25. At a multiplier of 0 the state then stands still, without going
    // back to its start.
    a.Evaluate(0.5f);
    EXPECT_NEAR(a.GetCurrentNormalizedTime(), 1.25f, 1e-6f);
    a.SetFloat("Mult", 0);
    a.Evaluate(0.5f);
    EXPECT_NEAR(a.GetCurrentNormalizedTime(), 1.25f, 1e-6f);
}

TEST_F(AnimatorTransitionTest, ConditionsCompareByTheirMode) {
    Controller(
        "C",
        R"({"Parameters": [{"Name": "Speed", "Type": "Float"}, {"Name": "Phase", "Type": "Int", "Default": 2},
                                       {"Name": "Grounded", "Type": "Bool", "Default": true}],
        "Layers": [{"Name": "Base", "States": [
            {"Name": "Idle", "Clip": "Loop", "Transitions": [{"To": "Run", "Conditions": [
                {"Parameter": "Speed", "Mode": "Greater", "Threshold": 0.5},
                {"Parameter": "Phase", "Mode": "NotEquals", "Threshold": 3},
                {"Parameter": "Grounded", "Mode": "If"}]}]},
            {"Name": "Run", "Clip": "Loop", "Transitions": [
                {"To": "Fall", "Conditions": [{"Parameter": "Grounded", "Mode": "IfNot"}]},
                {"To": "Idle", "Conditions": [{"Parameter": "Speed", "Mode": "Less", "Threshold": 0.5}]},
                {"To": "Boss", "Conditions": [{"Parameter": "Phase", "Mode": "Equals", "Threshold": 3}]}]},
            {"Name": "Fall", "Clip": "Loop"}, {"Name": "Boss", "Clip": "Loop"}]}]})");
    Animator& a = Rig("C");
    // All conditions of a transition have to hold. Phase is 2 and Grounded is true by their
    // defaults, so only Speed keeps Idle from moving to Run.
    a.SetFloat("Speed", 0.5f);
    a.Evaluate(0.1f);
    EXPECT_EQ(a.GetCurrentStateName(), "Idle"); // not greater
    a.SetFloat("Speed", 0.6f);
    a.Evaluate(0.1f);
    EXPECT_EQ(a.GetCurrentStateName(), "Run");
    // Run's other two transitions do not hold, since Grounded is still true and 0.6 is not less
    // than 0.5. That leaves the one to Boss.
    a.SetInteger("Phase", 3);
    a.Evaluate(0.1f);
    EXPECT_EQ(a.GetCurrentStateName(), "Boss");
    EXPECT_EQ(a.GetInteger("Phase"), 3);

    // Boss has no transitions of its own, so Play is the way back to Run. Phase returns to 2 to
    // keep Boss from holding again, and Speed stays at 0.6, which rules out Idle.
    a.Play("Run");
    a.SetInteger("Phase", 2);
    a.SetBool("Grounded", false);
    a.Evaluate(0.1f);
    EXPECT_EQ(a.GetCurrentStateName(), "Fall"); // the state's transitions in their order
}

TEST_F(AnimatorTransitionTest, ADisabledAnimatorDoesNotEvaluateButKeepsItsParameters) {
    Controller("C", R"({"Parameters": [{"Name": "Go", "Type": "Trigger"}],
        "Layers": [{"Name": "Base", "States": [
            {"Name": "Idle", "Clip": "Loop", "Transitions": [{"To": "Walk", "Conditions": [{"Parameter": "Go", "Mode": "If"}]}]},
            {"Name": "Walk", "Clip": "Loop"}]}]})");
    Animator& a = Rig("C");
    a.SetEnabled(false);
    EXPECT_EQ(animation->AnimatorCount(), 0);
    a.SetTrigger("Go");
    // Whole frames are stepped instead of calling Evaluate, because the test is about whether the
    // system calls the animator at all.
    Steps(3, 0.1f);
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(a.GetCurrentNormalizedTime(), 0.0f);
    EXPECT_TRUE(a.GetBool("Go"));

    a.SetEnabled(true);
    EXPECT_EQ(animation->AnimatorCount(), 1);
    // The trigger set while the animator was disabled is still there and fires in the first frame
    // after it is enabled.
    Steps(1, 0.1f);
    EXPECT_EQ(a.GetCurrentStateName(), "Walk");
}

TEST_F(AnimatorTransitionTest, ClipLengthsComeFromTheControllerOrTheAssets) {
    // No state uses Spare, so its length has to come from the assets, while Long is the clip of
    // the controller's only state.
    Clip("Spare", R"({"Length": 2.5})");
    Constant("Long", "", "LocalPosition.x", 0, false, 3.25f);
    Controller("C", R"({"Layers": [{"Name": "Base", "States": [{"Name": "A", "Clip": "Long"}]}]})");
    Animator& a = Rig("C");
    EXPECT_FLOAT_EQ(a.GetClipLength("Long"), 3.25f);
    EXPECT_FLOAT_EQ(a.GetClipLength("Spare"), 2.5f);
    LogCapture log;
    // An empty name gives 0 without an error. A name that no clip has gives 0 as well but is
    // reported, so the log has to be checked between the two calls.
    EXPECT_FLOAT_EQ(a.GetClipLength(""), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_FLOAT_EQ(a.GetClipLength("Missing"), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Error, "there is no clip 'Missing'"), 1);
}

TEST_F(AnimatorTransitionTest, LayerWeightsStartFromTheDataAndTheFirstLayerAlwaysWeighsOne) {
    // The states have no clips, as layers and their weights can be queried without any.
    Controller("C", R"({"Layers": [{"Name": "Base", "States": [{"Name": "A"}]},
                                   {"Name": "Upper", "Weight": 0.25, "States": [{"Name": "B"}]}]})");
    Animator& a = Rig("C");
    EXPECT_EQ(a.LayerCount(), 2);
    EXPECT_EQ(a.LayerIndex("Upper"), 1);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 0.25f);
    // The first layer takes no other weight and stays at 1 after 0.5 is set. For the layer above
    // it the 3 is limited to 1.
    a.SetLayerWeight(0, 0.5f);
    a.SetLayerWeight(1, 3);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 1.0f);
}

} // namespace
} // namespace Engine::Testing
