// The animation data: broken controllers and clips are reported with the file and the field and the
// animator goes on without what was broken; wrong names at run time are reported once; the shipped
// files read cleanly; the animator's fields come from scene files.
#include "engine/EngineTypes.h"
#include "tests/engine/animation/AnimationFixture.h"

#include "engine/EngineTypes.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"

#include <gtest/gtest.h>

namespace Engine::Testing {
namespace {

class AnimationDataTest : public AnimationFixture {
protected:
    // Gives each test a looping one-second clip that holds the x of "Bone" at 1. A controller that
    // refers to "Loop" therefore has a clip that exists, and a bone at 1 shows that the clip was
    // applied.
    AnimationDataTest() { Constant("Loop", "Bone", "LocalPosition.x", 1); }
};

// Message is the text expected after the file name, down to the field's path; the test adds the
// "Broken.json: " prefix itself.
struct BrokenController {
    const char* Name;
    const char* Json;
    const char* Message;
};

class BrokenControllerTest : public AnimationDataTest,
                             public testing::WithParamInterface<BrokenController> {};

TEST_P(BrokenControllerTest, TheProblemNamesTheFileAndTheField) {
    // The capture has to be open before Controller is called, because the problem is logged while
    // the JSON is being added. Controller also asserts that the library accepts the data, so a
    // broken controller is reported but not refused.
    LogCapture log;
    Controller("Broken", GetParam().Json);
    // Exactly one match is required, so a problem reported twice fails as well. On failure the
    // first logged message is printed, with a guard for an empty log, where front() would be
    // undefined.
    EXPECT_EQ(log.Count(LogLevel::Error, std::string("Broken.json: ") + GetParam().Message), 1)
        << (log.Entries().empty() ? std::string("nothing logged") : log.Entries().front().Message);
}

// Each row has one mistake, and the indices in the field paths count from zero. Problems within a
// state name the layer and the state, those of a layer name just the layer, and those of the
// controller name neither. The misspelt member "Speeed" is the point of its row: an unknown member
// is reported, not ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenControllerTest,
    testing::Values(
        BrokenController{"MissingClip",
                         R"({"Layers": [{"Name": "Base", "States": [{"Name": "Idle", "Clip": "Nope"}]}]})",
                         "layer 'Base', state 'Idle', field 'Clip': there is no clip 'Nope'"},
        BrokenController{"MissingTarget", R"({"Layers": [{"Name": "Base", "States": [{"Name": "Idle",
            "Transitions": [{"To": "Walk"}]}]}]})",
                         "layer 'Base', state 'Idle', field 'Transitions[0].To': there is no state 'Walk'"},
        BrokenController{"MissingConditionParameter",
                         R"({"Layers": [{"Name": "Base", "States": [{"Name": "Idle",
            "Transitions": [{"To": "Idle", "Conditions": [{"Parameter": "Jump", "Mode": "If"}]}]}]}]})",
                         "layer 'Base', state 'Idle', field 'Transitions[0].Conditions[0].Parameter': there "
                         "is no parameter 'Jump'"},
        BrokenController{"ModeOfAnotherType", R"({"Parameters": [{"Name": "Fast", "Type": "Float"}],
            "Layers": [{"Name": "Base", "States": [{"Name": "Idle",
            "Transitions": [{"To": "Idle", "Conditions": [{"Parameter": "Fast", "Mode": "Equals", "Threshold": 1}]}]}]}]})",
                         "layer 'Base', state 'Idle', field 'Transitions[0].Conditions[0].Mode': 'Fast' is a "
                         "float parameter: its modes are "
                         "Greater or Less"},
        BrokenController{"AnyStateTarget", R"({"Layers": [{"Name": "Base", "States": [{"Name": "Idle"}],
            "AnyState": [{"To": "Hurt"}]}]})",
                         "layer 'Base', field 'AnyState[0].To': there is no state 'Hurt'"},
        BrokenController{"SpeedParameterOfAnotherType", R"({"Parameters": [{"Name": "Go", "Type": "Trigger"}],
            "Layers": [{"Name": "Base", "States": [{"Name": "Idle", "SpeedParameter": "Go"}]}]})",
                         "layer 'Base', state 'Idle', field 'SpeedParameter': 'Go' is a trigger parameter"},
        BrokenController{"UnknownMember",
                         R"({"Layers": [{"Name": "Base", "States": [{"Name": "Idle", "Speeed": 2}]}]})",
                         "layer 'Base', state 'Idle', field 'Speeed': unknown member"},
        BrokenController{"UnknownParameterType", R"({"Parameters": [{"Name": "Hp", "Type": "Double"}],
            "Layers": [{"Name": "Base", "States": [{"Name": "Idle"}]}]})",
                         "field 'Parameters[0].Type': 'Double' is not a parameter type"},
        BrokenController{"MissingDefaultState", R"({"Layers": [{"Name": "Base", "DefaultState": "Sleep",
            "States": [{"Name": "Idle"}]}]})",
                         "layer 'Base', field 'DefaultState': there is no state 'Sleep'"},
        BrokenController{"NoLayers", R"({"Parameters": []})",
                         "field 'Layers': a controller needs at least one layer"}),
    [](const testing::TestParamInfo<BrokenController>& info) { return info.param.Name; });

// The counterpart of BrokenController for clips; the expected text likewise starts after the file
// name.
struct BrokenClip {
    const char* Name;
    const char* Json;
    const char* Message;
};

class BrokenClipTest : public AnimationDataTest, public testing::WithParamInterface<BrokenClip> {};

// As with controllers, the clip is still accepted by the library, since Clip asserts that, and the
// mistake shows just in the log.
TEST_P(BrokenClipTest, TheProblemNamesTheFileAndTheField) {
    LogCapture log;
    Clip("Bad", GetParam().Json);
    EXPECT_EQ(log.Count(LogLevel::Error, std::string("Bad.json: ") + GetParam().Message), 1)
        << (log.Entries().empty() ? std::string("nothing logged") : log.Entries().front().Message);
}

// A key is a list of two or four numbers, so the lone [2] is refused and named as Keys[1], the
// second key. A missing length and a length of zero are separate problems with separate messages.
// In the channel case the property kind is known and the message lists the channels it does have.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenClipTest,
    testing::Values(
        BrokenClip{"UnknownProperty",
                   R"({"Length": 1, "Curves": [{"Path": "", "Property": "LocalRot.x", "Keys": [[0, 1]]}]})",
                   "field 'Curves[0].Property': 'LocalRot.x': there is no property kind 'LocalRot'"},
        BrokenClip{
            "UnknownChannel",
            R"({"Length": 1, "Curves": [{"Path": "", "Property": "Material._Color.w", "Keys": [[0, 1]]}]})",
            "field 'Curves[0].Property': 'Material._Color.w': Material has no channel 'w' (r, g, b, a)"},
        BrokenClip{
            "BadKey",
            R"({"Length": 1, "Curves": [{"Path": "", "Property": "LocalPosition.x", "Keys": [[0, 1], [2]]}]})",
            "field 'Curves[0].Keys[1]': expected [time, value] or [time, value, inTangent, outTangent]"},
        BrokenClip{"NoLength", R"({"Loop": true})", "field 'Length': missing"},
        BrokenClip{"ZeroLength", R"({"Length": 0})", "field 'Length': must be above 0"},
        BrokenClip{"BadDisplacement", R"({"Length": 1, "RootMotion": {"Displacement": [0, 1]}})",
                   "field 'RootMotion.Displacement': expected three numbers"}),
    [](const testing::TestParamInfo<BrokenClip>& info) { return info.param.Name; });

TEST_F(AnimationDataTest, TheAnimatorGoesOnWithoutWhatWasBroken) {
    LogCapture log;
    // Two things are broken here: Idle names a clip that does not exist, and its first transition
    // has a condition on an unknown parameter. The second transition and the Walk state are intact
    // and must still work.
    Controller("C", R"({"Parameters": [{"Name": "Go", "Type": "Trigger"}],
        "Layers": [{"Name": "Base", "States": [
            {"Name": "Idle", "Clip": "Nope", "Transitions": [
                {"To": "Walk", "Conditions": [{"Parameter": "Gone", "Mode": "If"}]},
                {"To": "Walk", "Conditions": [{"Parameter": "Go", "Mode": "If"}]}]},
            {"Name": "Walk", "Clip": "Loop"}]}]})");
    Animator& a = Rig("C", {"Bone"});
    // The transition that lost its condition is left out rather than firing at once.
    a.Evaluate(0.1f);
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");
    // With that length of one second, 0.1 seconds of play is a normalized time of 0.1.
    EXPECT_FLOAT_EQ(a.GetCurrentNormalizedTime(), 0.1f); // a state without a clip lasts a second
    a.SetTrigger("Go");
    // The trigger satisfies the intact transition. Its JSON gives no duration, and this one
    // evaluation is enough to arrive in Walk, whose clip then moves the bone.
    a.Evaluate(0.1f);
    EXPECT_EQ(a.GetCurrentStateName(), "Walk");
    EXPECT_NEAR(Find(a, "Bone").LocalPosition().x, 1.0f, 1e-6f);
}

TEST_F(AnimationDataTest, LayersWithoutUsableStatesStillAnswer) {
    LogCapture log;
    // The second entry is a bare number instead of an object, and the third is an object without
    // states. Both are reported, yet both keep their place in the list.
    Controller("C", R"({"Layers": [{"Name": "Base", "States": [{"Name": "Idle", "Clip": "Loop"}]}, 7,
                                   {"Name": "Empty", "States": []}]})");
    EXPECT_EQ(log.Count(LogLevel::Error, "C.json: field 'Layers[1]': expected an object"), 1);
    EXPECT_EQ(
        log.Count(LogLevel::Error, "C.json: layer 'Empty', field 'States': a layer needs at least one state"),
        1);
    Animator& a = Rig("C", {"Bone"});
    // Full weight on the two unusable layers means that, if they wrote anything, it would cover
    // the base layer's pose; the bone staying at 1 shows that they do not.
    a.SetLayerWeight(1, 1);
    a.SetLayerWeight(2, 1);
    a.Evaluate(0.1f);
    // Broken layers still count, so the indices of later layers do not shift: "Empty" remains
    // layer 2 and answers with an empty state name.
    EXPECT_EQ(a.LayerCount(), 3);
    EXPECT_EQ(a.GetCurrentStateName(2), "");
    EXPECT_NEAR(Find(a, "Bone").LocalPosition().x, 1.0f, 1e-6f);
}

TEST_F(AnimationDataTest, WrongNamesAtRunTimeAreReportedOncePerAnimatorAndName) {
    Controller("C", R"({"Parameters": [{"Name": "Running", "Type": "Bool"}],
        "Layers": [{"Name": "Base", "States": [{"Name": "Idle", "Clip": "Loop"}]}]})");
    // The capture is opened after the rig is built, so it holds what the calls below log and
    // nothing from the set-up.
    Animator& a = Rig("C");
    LogCapture log;
    // Each wrong call is made three times, but the counts below are 1. The two mistakes differ:
    // the first name does not exist, the second exists with another type.
    for (int i = 0; i < 3; ++i) {
        a.SetBool("Runing", true);
        a.SetFloat("Running", 1);
    }
    EXPECT_EQ(log.Count(LogLevel::Error, "Animator on 'Rig' (C.json): there is no parameter 'Runing'"), 1);
    EXPECT_EQ(
        log.Count(LogLevel::Error, "(C.json): SetFloat on parameter 'Running', which is a bool parameter"),
        1);
    // The refused SetFloat must not have written through to the bool.
    EXPECT_FALSE(a.GetBool("Running"));
    // An unknown name gives -1 here, while known names give their index in the controller's
    // parameter list.
    EXPECT_EQ(a.ParameterId("Runing"), -1);
    EXPECT_EQ(a.ParameterId("Running"), 0);

    // Setting by id and reading by the literal 0 must reach the same parameter as the name does.
    a.SetBool(a.ParameterId("Running"), true);
    EXPECT_TRUE(a.GetBool(0));
}

TEST_F(AnimationDataTest, AMissingControllerIsReportedAndTheAnimatorAnswersNothing) {
    LogCapture log;
    Animator& a = Rig("Absent");
    // The steps and the trigger give the animator several chances to meet the missing controller
    // again; the counts of 1 below show that it does not repeat the report.
    Steps(2);
    a.SetTrigger("Go");
    EXPECT_EQ(a.GetCurrentStateName(), "");
    EXPECT_EQ(a.GetController(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "There is no animator controller 'Absent'"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "animators/Absent.json"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Animator on 'Rig': its controller 'Absent' could not be read"), 1);
}

TEST(AnimationAssetsTest, TheShippedControllersAndClipsReadCleanly) {
    // The property kinds the shipped clips use (the UI's among them) are registered at start-up.
    RegisterEngineTypes();
    // Reads the real asset directory instead of data added in memory, so an edit to a shipped file
    // can make this test fail.
    AssetDatabase project(QB_SOURCE_ASSET_DIR);
    EXPECT_EQ(AnimationLibrary::Of(project).ValidateAll(), 0);
}

TEST(AnimationAssetsTest, TheSampleWalkerWalksWavesAndStops) {
    // Built without the fixture, because the clips come from disk. The order of these locals
    // matters: they are destroyed in reverse, so the animation system goes before the world it was
    // given, and the world before the assets it points to.
    AssetDatabase project(QB_SOURCE_ASSET_DIR);
    World world;
    world.SetAssets(&project);
    AnimationSystem animation(world);
    GameObject& walker = world.CreateGameObject("Walker");
    // Curves find their targets by object name and path, so these names have to agree with the
    // shipped clips. Body must be made first, since the arms are attached to the result of looking
    // it up.
    for (const char* bone : {"Body", "LegL", "LegR"})
        world.CreateGameObject(bone, &walker.GetTransform());
    for (const char* arm : {"ArmL", "ArmR"})
        world.CreateGameObject(arm, walker.GetTransform().Find("Body"));
    Animator& a = walker.AddComponent<Animator>();
    a.SetController("SampleWalker");
    // Lets the walk clip's displacement move the walker itself, which the position check below
    // depends on.
    a.ApplyRootMotion = true;

    LogCapture log;
    a.SetBool("Running", true);
    // Sixty steps of 1/60 make one second, enough to reach Walk and cover more than 1.5 units
    // along z.
    for (int i = 0; i < 60; ++i)
        world.Step(1.0f / 60);
    EXPECT_EQ(a.GetCurrentStateName(), "Walk");
    EXPECT_GT(walker.GetTransform().Position().z, 1.5f);
    a.SetTrigger("Wave");
    world.Step(1.0f / 60);
    // Layer 1 is still in transition one step after the trigger, so the transition can be read by
    // name here. The following 90 steps, 1.5 seconds, let the wave finish and the layer return to
    // its Empty state.
    EXPECT_EQ(a.GetTransitionName(1), "Wave");
    for (int i = 0; i < 90; ++i)
        world.Step(1.0f / 60);
    EXPECT_TRUE(a.IsInState("Empty", 1));
    a.SetBool("Running", false);
    for (int i = 0; i < 30; ++i)
        world.Step(1.0f / 60);
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");
    // The body has no renderer to colour: reported with the clip's field, and nothing else went wrong.
    EXPECT_EQ(log.Count(LogLevel::Error, "SampleWave.json: field 'Curves[1].Property'"), 1);
    // The total includes the error just matched, so a value of 1 rules out any other error during
    // the run.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(AnimationDataTest, SceneFilesSetTheAnimatorsFields) {
    // Registration comes first because the scene names the component and its fields as text, which
    // must be resolved when the scene is loaded.
    RegisterEngineTypes();
    ASSERT_TRUE(assets.AddScene("S", R"({"objects": [{"name": "Hero", "components": [
        {"type": "Animator", "enabled": false, "fields": {"Controller": "Hero", "ApplyRootMotion": true}}]}]})"));
    ASSERT_TRUE(world.LoadSceneNow("S"));
    Animator* a = world.FindObjectOfType<Animator>();
    ASSERT_NE(a, nullptr);
    // No controller called "Hero" has been added; the field simply holds the name from the file.
    EXPECT_EQ(a->Controller, "Hero");
    EXPECT_TRUE(a->ApplyRootMotion);
    EXPECT_FALSE(a->Enabled());
    // The scene switches the component off, so the object search still finds it but the animation
    // system does not count it.
    EXPECT_EQ(animation->AnimatorCount(), 0);
}

} // namespace
} // namespace Engine::Testing
