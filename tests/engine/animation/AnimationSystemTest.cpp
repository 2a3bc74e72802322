// The animation turn of the frame: after Update and before LateUpdate, only enabled animators on
// active objects, failures of a receiver reported without stopping the others, and receivers that
// disable or destroy animators during the turn.
#include "tests/engine/animation/AnimationFixture.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>

namespace Engine::Testing {
namespace {

// The controller "C" starts in Idle, which has no clip, and goes to Up once Go is set. Up's clip
// puts the root's y at 5, so the state name and the position both tell whether an evaluation took
// place.
class AnimationSystemTest : public AnimationFixture {
protected:
    AnimationSystemTest() {
        Constant("Up", "", "LocalPosition.y", 5);
        Controller("C", R"({"Parameters": [{"Name": "Go", "Type": "Trigger"}],
            "Layers": [{"Name": "Base", "States": [
                {"Name": "Idle", "Transitions": [{"To": "Up", "Conditions": [{"Parameter": "Go", "Mode": "If"}]}]},
                {"Name": "Up", "Clip": "Up"}]}]})");
    }
};

TEST_F(AnimationSystemTest, AnimatorsEvaluateAfterUpdateAndBeforeLateUpdate) {
    Animator& a = Rig("C");
    Probe& probe = AddProbe("Watcher");
    // The name is recorded before the trigger is set, so the frame starts in Idle. LateUpdate of
    // the same frame must already see Up and a y of 5, which can only hold if the evaluation ran
    // between the two callbacks.
    probe.Actions["Update"] = [&a](Probe&) {
        Probe::Record("Update " + a.GetCurrentStateName());
        a.SetTrigger("Go");
    };
    probe.Actions["LateUpdate"] = [&a](Probe&) {
        Probe::Record("LateUpdate " + a.GetCurrentStateName() + " " +
                      std::to_string(static_cast<int>(a.GetTransform().LocalPosition().y)));
    };
    probe.IsRecordingFrames = false;
    Steps(1);
    EXPECT_EQ(calls, (CallLog{"Watcher.Awake", "Watcher.OnEnable", "Watcher.Start", "Update Idle",
                              "LateUpdate Up 5"}));
}

TEST_F(AnimationSystemTest, AFailingReceiverIsReportedAndTheOtherAnimatorsGoOn) {
    Animator& first = Rig("C");
    Animator& second = Rig("C");
    // The exception leaves the receiver while the first animator is being evaluated. The second
    // has its own trigger, so its arrival in Up shows that the rest of the turn still ran.
    first.OnAnimatorMove = [](Vector3, Quaternion) { throw std::runtime_error("no ground"); };
    first.SetTrigger("Go");
    second.SetTrigger("Go");
    LogCapture log;
    Steps(1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Animator.OnAnimatorMove on 'Rig': no ground"), 1);
    EXPECT_EQ(second.GetCurrentStateName(), "Up");
}

TEST_F(AnimationSystemTest, AReceiverMayDestroyOrDisableAnimatorsDuringTheTurn) {
    Animator& first = Rig("C");
    Animator& second = Rig("C");
    Animator& third = Rig("C");
    bool done = false;
    first.OnAnimatorMove = [&](Vector3, Quaternion) {
        // std::exchange returns the old value, so the body runs on the first call only. The second
        // of the two frames calls the receiver again, when the reference to the second animator no
        // longer names a living object.
        if (std::exchange(done, true))
            return;
        world.DestroyImmediate(second.GetGameObject());
        third.SetEnabled(false);
    };
    third.SetTrigger("Go");
    Steps(2);
    EXPECT_EQ(animation->AnimatorCount(), 1);
    // Go was set before the first frame, so a single evaluation would have moved the third
    // animator to Up. It stays in Idle because it was disabled before its place in the same turn
    // came.
    EXPECT_EQ(third.GetCurrentStateName(), "Idle");
}

TEST_F(AnimationSystemTest, AnimatorsOnInactiveObjectsDoNotEvaluate) {
    Animator& a = Rig("C");
    a.SetTrigger("Go");
    a.GetGameObject().SetActive(false);
    Steps(2);
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");
    a.GetGameObject().SetActive(true);
    // The trigger set before the object was deactivated outlasts the two frames without evaluation
    // and fires in the first frame after it is active again.
    Steps(1);
    EXPECT_EQ(a.GetCurrentStateName(), "Up");
}

TEST_F(AnimationSystemTest, ASystemMadeLaterTakesInTheAnimatorsAlreadyEnabled) {
    animation.reset();
    Animator& a = Rig("C");
    // This one is disabled while no system exists, so the count of 1 below shows that a new system
    // takes in enabled animators only and not every animator in the world.
    Rig("C").SetEnabled(false);
    animation = std::make_unique<AnimationSystem>(world);
    EXPECT_EQ(animation->AnimatorCount(), 1);
    a.SetTrigger("Go");
    Steps(1);
    EXPECT_EQ(a.GetCurrentStateName(), "Up");
}

} // namespace
} // namespace Engine::Testing
