// What an evaluation writes: bones found by path, blending across a transition and across layers
// by weight, rotations, the rest pose for what no current clip animates, registered properties.
#include "tests/engine/animation/AnimationFixture.h"
#include "tests/engine/math/MathAssertions.h"

#include "engine/animation/AnimationClip.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Engine::Testing {
namespace {

// Adds nothing to the fixture; it names the suite and is the base of the parameterised blend test.
class AnimatorPoseTest : public AnimationFixture {};

TEST_F(AnimatorPoseTest, CurvesPoseTheBonesAtTheirPaths) {
    // The three curves are straight lines over 2 s, so at 0.5 s each has gone a quarter of its
    // way: y is 4 x 0.25 = 1, the scale 1 + 2 x 0.25 = 1.5 and the yaw 90 x 0.25 = 22.5 degrees.
    Clip("Reach", R"({"Length": 2, "Curves": [
        {"Path": "Arm/Hand", "Property": "LocalPosition.y", "Keys": [[0, 0], [2, 4]]},
        {"Path": "Arm", "Property": "LocalScale.z", "Keys": [[0, 1], [2, 3]]},
        {"Path": "", "Property": "LocalRotation.y", "Keys": [[0, 0], [2, 90]]}]})");
    Controller("C", R"({"Layers": [{"Name": "Base", "States": [{"Name": "Reach", "Clip": "Reach"}]}]})");
    Animator& a = Rig("C", {"Arm/Hand"});
    Transform& hand = Find(a, "Arm/Hand");
    // All three parts differ from what the curve gives. Only y may change from its 9, while x and
    // z must come through as 5 and 7.
    hand.SetLocalPosition(Vector3(5, 9, 7));

    a.Evaluate(0.5f);
    // Two keys without tangents make a straight line; the parts no curve names keep their values.
    EXPECT_TRUE(Near(hand.LocalPosition(), Vector3(5, 1, 7), 1e-5f));
    EXPECT_TRUE(Near(Find(a, "Arm").LocalScale(), Vector3(1, 1, 1.5f), 1e-5f));
    EXPECT_TRUE(Near(a.GetTransform().LocalRotation(), Math::Euler(0, 22.5f, 0), 1e-5f));

    a.Evaluate(5.0f); // held at its end: the clip does not loop
    EXPECT_TRUE(Near(hand.LocalPosition(), Vector3(5, 4, 7), 1e-5f));
}

TEST_F(AnimatorPoseTest, ALoopingClipWrapsAround) {
    Clip("Bob", R"({"Length": 1, "Loop": true, "Curves": [
        {"Path": "Body", "Property": "LocalPosition.y", "Keys": [[0, 0], [1, 1]]}]})");
    Controller("C", R"({"Layers": [{"Name": "Base", "States": [{"Name": "Bob", "Clip": "Bob"}]}]})");
    Animator& a = Rig("C", {"Body"});
    // The clip is sampled at the fraction 0.25, but the normalised time keeps the two whole loops
    // and reads 2.25. Code that wants the place within a loop has to take the fraction itself.
    a.Evaluate(2.25f);
    EXPECT_NEAR(Find(a, "Body").LocalPosition().y, 0.25f, 1e-5f);
    EXPECT_NEAR(a.GetCurrentNormalizedTime(), 2.25f, 1e-6f);
}

// Elapsed is the time in seconds since the transition started, X and Yaw the expected pose. The
// transition lasts 2 s, so 0.5 s is a share of 0.25, which gives 10 x 0.25 = 2.5 and 90 x 0.25 =
// 22.5 degrees.
struct BlendCase {
    float Elapsed;
    float X;
    float Yaw;
};

class AnimatorBlendTest : public AnimatorPoseTest, public testing::WithParamInterface<BlendCase> {};

TEST_P(AnimatorBlendTest, ATransitionBlendsByTheShareOfItsDurationThatHasPassed) {
    // Each curve has a single key and so one value at every time. Where the looping clips stand
    // does not matter, and the share of the transition alone decides the pose.
    Clip("Left", R"({"Length": 1, "Loop": true, "Curves": [
        {"Path": "Bone", "Property": "LocalPosition.x", "Keys": [[0, 0]]},
        {"Path": "Bone", "Property": "LocalRotation.y", "Keys": [[0, 0]]}]})");
    Clip("Right", R"({"Length": 1, "Loop": true, "Curves": [
        {"Path": "Bone", "Property": "LocalPosition.x", "Keys": [[0, 10]]},
        {"Path": "Bone", "Property": "LocalRotation.y", "Keys": [[0, 90]]}]})");
    Controller("C", R"({"Parameters": [{"Name": "Go", "Type": "Trigger"}],
        "Layers": [{"Name": "Base", "States": [
            {"Name": "Left", "Clip": "Left", "Transitions": [{"To": "Right", "Duration": 2,
                "Conditions": [{"Parameter": "Go", "Mode": "If"}]}]},
            {"Name": "Right", "Clip": "Right"}]}]})");
    Animator& a = Rig("C", {"Bone"});
    a.SetTrigger("Go");
    // The 0.1 s of this step is not counted as transition time. If it were, the first case would
    // stand at a share of 0.3 instead of 0.25 after its own step.
    a.Evaluate(0.1f); // the transition starts; its first pose is all source
    EXPECT_NEAR(Find(a, "Bone").LocalPosition().x, 0.0f, 1e-5f);

    a.Evaluate(GetParam().Elapsed);
    Transform& bone = Find(a, "Bone");
    EXPECT_NEAR(bone.LocalPosition().x, GetParam().X, 1e-4f);
    EXPECT_TRUE(Near(bone.LocalRotation(), Math::Euler(0, GetParam().Yaw, 0), 1e-5f));
}

// The last two cases are the end of the transition and a step beyond it. Both must give the
// target's pose exactly, so the share may not run past 1.
INSTANTIATE_TEST_SUITE_P(Shares, AnimatorBlendTest,
                         testing::Values(BlendCase{0.5f, 2.5f, 22.5f}, BlendCase{1.0f, 5.0f, 45.0f},
                                         BlendCase{1.5f, 7.5f, 67.5f}, BlendCase{2.0f, 10.0f, 90.0f},
                                         BlendCase{3.0f, 10.0f, 90.0f}));

TEST_F(AnimatorPoseTest, ALayerOverridesTheLayersBelowByItsWeightForWhatItsClipAnimates) {
    Clip("Walk", R"({"Length": 1, "Loop": true, "Curves": [
        {"Path": "Arm", "Property": "LocalPosition.x", "Keys": [[0, 2]]},
        {"Path": "Leg", "Property": "LocalPosition.x", "Keys": [[0, 4]]}]})");
    Clip("Throw", R"({"Length": 1, "Loop": true, "Curves": [
        {"Path": "Arm", "Property": "LocalPosition.x", "Keys": [[0, 12]]}]})");
    Controller("C", R"({"Layers": [
        {"Name": "Base", "States": [{"Name": "Walk", "Clip": "Walk"}]},
        {"Name": "Upper", "Weight": 0.25, "States": [{"Name": "Throw", "Clip": "Throw"}]}]})");
    Animator& a = Rig("C", {"Arm", "Leg"});
    a.Evaluate(0.1f);
    EXPECT_NEAR(Find(a, "Arm").LocalPosition().x, 4.5f, 1e-5f); // 2 + (12 - 2) x 0.25
    // Throw has no curve for the leg, so the upper layer's weight of 0.25 must not pull it away
    // from Walk's 4.
    EXPECT_NEAR(Find(a, "Leg").LocalPosition().x, 4.0f, 1e-5f);

    // The two ends of the weight's range: at 1 the upper clip replaces the arm's value, at 0 it
    // adds nothing and Walk's 2 is back. A new weight shows in the pose at the next evaluation.
    a.SetLayerWeight(1, 1);
    a.Evaluate(0.1f);
    EXPECT_NEAR(Find(a, "Arm").LocalPosition().x, 12.0f, 1e-5f);
    a.SetLayerWeight(1, 0);
    a.Evaluate(0.1f);
    EXPECT_NEAR(Find(a, "Arm").LocalPosition().x, 2.0f, 1e-5f);
}

TEST_F(AnimatorPoseTest, WhatNoCurrentClipAnimatesReturnsToItsRestPose) {
    Clip("Raise", R"({"Length": 1, "Curves": [
        {"Path": "Arm", "Property": "LocalRotation.x", "Keys": [[0, 40]]}]})");
    Clip("Still", R"({"Length": 1, "Loop": true})");
    Controller("C", R"({"Parameters": [{"Name": "Down", "Type": "Trigger"}],
        "Layers": [{"Name": "Base", "States": [
            {"Name": "Raise", "Clip": "Raise", "Transitions": [{"To": "Still", "Conditions": [{"Parameter": "Down", "Mode": "If"}]}]},
            {"Name": "Still", "Clip": "Still"}]}]})");
    Animator& a = Rig("C", {"Arm"});
    Transform& arm = Find(a, "Arm");
    const Quaternion rest = Math::Euler(0, 30, 0);
    // Set before the first evaluation, so this is the rotation the animator takes as the rest
    // pose. It is also the source of the y of 30 degrees that Raise does not animate.
    arm.SetLocalRotation(rest);

    a.Evaluate(0.1f);
    // The rotation is the clip's Euler x with the rest pose's y and z.
    EXPECT_TRUE(Near(arm.LocalRotation(), Math::Euler(40, 30, 0), 1e-5f));
    // Only rotated: the game may move the bone, the animator never writes its position.
    arm.SetLocalPosition(Vector3(1, 2, 3));
    a.SetTrigger("Down");
    // The transition has no duration and Still has no curves, so this one evaluation both leaves
    // Raise and puts the rotation back to rest.
    a.Evaluate(0.1f);
    EXPECT_TRUE(Near(arm.LocalRotation(), rest, 1e-5f));
    EXPECT_TRUE(Near(arm.LocalPosition(), Vector3(1, 2, 3)));
}

TEST_F(AnimatorPoseTest, AMaterialColourIsARegisteredProperty) {
    Clip("Fade", R"({"Length": 1, "Curves": [
        {"Path": "Body", "Property": "Material._Color.a", "Keys": [[0, 1], [1, 0]]},
        {"Path": "Body", "Property": "Material._EmissionColor.r", "Keys": [[0, 0], [1, 1]]}]})");
    Controller("C", R"({"Layers": [{"Name": "Base", "States": [{"Name": "Fade", "Clip": "Fade"}]}]})");
    Animator& a = Rig("C", {"Body"});
    Material material(std::string(Material::LitShader), Color(0.2f, 0.4f, 0.6f, 1));
    // The renderer gets the address of the local material, so what the animator writes through the
    // renderer can be read back from that same object below.
    Find(a, "Body").GetGameObject().AddComponent<MeshRenderer>().SetSharedMaterial(&material);

    a.Evaluate(0.25f);
    // At a quarter of the clip alpha has fallen from 1 to 0.75 and the emission's red has risen
    // from 0 to 0.25. A curve names one channel, so the colour's other channels must keep the
    // values they had.
    const Color main = material.GetColor(Material::ColorProperty);
    EXPECT_NEAR(main.r, 0.2f, 1e-6f);
    EXPECT_NEAR(main.b, 0.6f, 1e-6f);
    EXPECT_NEAR(main.a, 0.75f, 1e-5f);
    const Color emission = material.GetColor(Material::EmissionProperty);
    EXPECT_NEAR(emission.r, 0.25f, 1e-5f);
    EXPECT_NEAR(emission.g, 0.0f, 1e-6f); // the shader's default black
}

TEST_F(AnimatorPoseTest, AMissingBoneIsReportedWithItsClipAndFieldAndTheRestStillPlays) {
    Clip("Wave", R"({"Length": 1, "Curves": [
        {"Path": "Arm", "Property": "LocalPosition.x", "Keys": [[0, 3]]},
        {"Path": "Tail", "Property": "LocalPosition.x", "Keys": [[0, 3]]},
        {"Path": "Arm", "Property": "Material._Color.r", "Keys": [[0, 3]]}]})");
    Controller("C", R"({"Layers": [{"Name": "Base", "States": [{"Name": "Wave", "Clip": "Wave"}]}]})");
    Animator& a = Rig("C", {"Arm"});
    // The capture starts after the rig is made and covers two evaluations. Each message is
    // expected once, so a curve without a target must not be reported again at every evaluation.
    LogCapture log;
    a.Evaluate(0.1f);
    a.Evaluate(0.1f);
    // The index in the message counts from 0 in the order of the JSON. Curves[1] is the one for
    // Tail, and Curves[2] is the one whose bone exists but has no renderer to carry a material.
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "Wave.json: field 'Curves[1].Path': there is no object 'Tail' under 'Rig'"),
              1);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "Wave.json: field 'Curves[2].Property': 'Rig/Arm' has nothing that carries "
                        "Material properties"),
              1);
    // Curves[0] shares its clip with the two failing curves and must still be applied.
    EXPECT_NEAR(Find(a, "Arm").LocalPosition().x, 3.0f, 1e-6f);

    // Built later: found once the animator binds again.
    Transform& tail = Bone(a.GetTransform(), "Tail");
    a.Rebind();
    a.Evaluate(0.1f);
    EXPECT_NEAR(tail.LocalPosition().x, 3.0f, 1e-6f);
}

// Rotations made from Euler degrees and blends of the same rotations are kept from one evaluation
// to the next; whatever they were made from changing, the pose is the one a new animator writes.
TEST_F(AnimatorPoseTest, KeptRotationsAndBlendsGiveWhatANewAnimatorGives) {
    // Turn does not loop and is held at 90 degrees from 1 s on. Every evaluation of `a` from 2 s
    // on therefore has the same clip pose, and a difference can come only from the input the test
    // changes.
    Clip("Turn", R"({"Length": 1, "Curves": [
        {"Path": "Bone", "Property": "LocalRotation.y", "Keys": [[0, 0], [1, 90]]},
        {"Path": "Bone", "Property": "LocalPosition.x", "Keys": [[0, 0], [1, 2]]}]})");
    Clip("Lean", R"({"Length": 1, "Loop": true, "Curves": [
        {"Path": "Bone", "Property": "LocalRotation.z", "Keys": [[0, 10]]}]})");
    Clip("Tilt", R"({"Length": 1, "Loop": true, "Curves": [
        {"Path": "Bone", "Property": "LocalRotation.x", "Keys": [[0, 30]]}]})");
    Controller("C", R"({"Layers": [
        {"Name": "Base", "States": [{"Name": "Turn", "Clip": "Turn"}, {"Name": "Lean", "Clip": "Lean"}]},
        {"Name": "Upper", "Weight": 0.5, "States": [{"Name": "Empty"}, {"Name": "Tilt", "Clip": "Tilt"}]},
        {"Name": "Top", "Weight": 1, "States": [{"Name": "Empty"}]}]})");
    // One evaluation, long enough to hold the clip's end, of a new animator on a bone at `rest`.
    auto fresh = [&](const Quaternion& rest, const char* state, float upperWeight, const char* upper = "Empty") {
        Animator& other = Rig("C", {"Bone"});
        Transform& bone = Find(other, "Bone");
        // The rest rotation has to be in place before the first evaluation, since that is when the
        // new animator takes it.
        bone.SetLocalRotation(rest);
        other.SetLayerWeight(1, upperWeight);
        other.Play(state, 0);
        other.Play(upper, 1);
        // 2 s is past the end of Turn, and Lean and Tilt have one key each, so the result does not
        // depend on how long `a` has been running.
        other.Evaluate(2);
        // The rotation is copied out first because the bone is destroyed with its object on the
        // next line.
        const Quaternion q = bone.LocalRotation();
        world.DestroyImmediate(other.GetGameObject());
        return q;
    };
    const Quaternion identity(1, 0, 0, 0);
    Animator& a = Rig("C", {"Bone"});
    Transform& bone = Find(a, "Bone");

    a.Evaluate(2);
    // Compared by EXPECT_EQ and not by Near: a rotation that was kept has to equal one that was
    // newly made, not just come close to it.
    EXPECT_EQ(bone.LocalRotation(), fresh(identity, "Turn", 0.5f));
    a.Evaluate(0.5f);
    EXPECT_EQ(bone.LocalRotation(), fresh(identity, "Turn", 0.5f)) << "evaluated again";

    // No input of the animator has changed, only the bone itself. An animator that skipped the
    // write because its own result was the same would leave the 45 degrees and the x of 7 in
    // place. The identity given to `fresh` also says that this rotation does not become the rest
    // pose.
    bone.SetLocalRotation(Math::Euler(0, 0, 45));
    bone.SetLocalPosition(Vector3(7));
    a.Evaluate(0.1f);
    EXPECT_EQ(bone.LocalRotation(), fresh(identity, "Turn", 0.5f)) << "turned by someone else in between";
    EXPECT_NEAR(bone.LocalPosition().x, 2.0f, 1e-6f);

    // The clip poses stay as they were and only the weight differs, so a blend kept for 0.5 may
    // not be used for 0.8.
    a.SetLayerWeight(1, 0.8f);
    a.Evaluate(0.1f);
    EXPECT_EQ(bone.LocalRotation(), fresh(identity, "Turn", 0.8f)) << "another layer weight";

    // Until now the upper layer stood in Empty and had no rotation of its own. Tilt gives it 30
    // degrees about x, so two different rotations are blended from here on.
    a.Play("Tilt", 1);
    a.Evaluate(0.1f);
    EXPECT_EQ(bone.LocalRotation(), fresh(identity, "Turn", 0.8f, "Tilt")) << "a blend of two poses";
    // Both rotations are the same as one evaluation earlier. A kept blend that was matched by its
    // rotations alone would still give the result for 0.8.
    a.SetLayerWeight(1, 0.3f);
    a.Evaluate(0.1f);
    EXPECT_EQ(bone.LocalRotation(), fresh(identity, "Turn", 0.3f, "Tilt")) << "that blend by another weight";

    a.Play("Empty", 1);
    a.SetLayerWeight(1, 0.8f);
    // Lean animates z only. The 90 degrees of yaw from Turn must be gone, with x and y taken from
    // the identity rest pose, which gives Euler (0, 0, 10).
    a.Play("Lean", 0);
    a.Evaluate(0.1f);
    EXPECT_EQ(bone.LocalRotation(), fresh(identity, "Lean", 0.8f)) << "another state";
    EXPECT_TRUE(Near(bone.LocalRotation(), Math::Euler(0, 0, 10), 1e-5f));

    const Quaternion rest = Math::Euler(20, 0, 0);
    bone.SetLocalRotation(rest);
    // Rebind takes the bone's present rotation as the new rest pose, unlike the turn by 45 degrees
    // above, which had no Rebind after it. The x of 20 then joins the z of 10 from Lean.
    a.Rebind();
    a.Evaluate(0.1f);
    EXPECT_EQ(bone.LocalRotation(), fresh(rest, "Lean", 0.8f)) << "another rest pose";
    EXPECT_TRUE(Near(bone.LocalRotation(), Math::Euler(20, 0, 10), 1e-5f));
}


// An animator remembers the segment of each curve its last sample fell in; samples that jump
// forwards, backwards, onto keys, between keys at the same time and outside the keys still read
// exactly the value the curve itself gives at that time.
TEST_F(AnimatorPoseTest, SamplesInAnyOrderGiveTheCurvesOwnValues) {
    // The x curve has two keys at 0.3, keys with and without tangents, and a range of 0.1 to 0.9
    // that leaves samples on both sides of it. The y curve has other key times, so at the same
    // sample the two curves are in segments of different index.
    Clip("Steps", R"({"Length": 1, "Curves": [
        {"Path": "Bone", "Property": "LocalPosition.x",
         "Keys": [[0.1, 0], [0.3, 2.5, 1, -3], [0.3, -1], [0.55, 4], [0.8, 0.25], [0.9, 7, 0, 0]]},
        {"Path": "Bone", "Property": "LocalPosition.y", "Keys": [[0.2, 3], [0.7, -3]]}]})");
    Controller("C", R"({"Layers": [{"Name": "Base", "States": [{"Name": "Steps", "Clip": "Steps"}]}]})");
    Animator& a = Rig("C", {"Bone"});
    Transform& bone = Find(a, "Bone");
    const AnimationClip* clip = Library().FindClip("Steps");
    // An assertion that ends the test here, because the clip is dereferenced on the next lines.
    ASSERT_NE(clip, nullptr);
    const AnimationCurve& x = clip->Curves[0].Curve;
    const AnimationCurve& y = clip->Curves[1].Curve;

    // The clip lasts 1 s and does not loop, so the normalised time is the curve's time.
    for (float t : {0.35f, 0.4f, 0.6f, 0.85f, 0.12f, 0.85f, 0.3f, 0.299f, 0.3001f, 0.0f, 0.95f, 0.5f, 0.1f,
                    0.9f, 0.89999f, 0.2f, 0.65f, 0.56f, 1.0f, 0.54f}) {
        // Play sets the time and the zero step poses the bone without moving on, so the sample
        // lies at t itself. The list goes from 0.85 back to 0.12 and forward again, then to 0.3,
        // 0.299 and 0.3001 around the double key, where a segment remembered wrongly would show.
        a.Play("Steps", 0, t);
        a.Evaluate(0);
        const Vector3 p = bone.LocalPosition();
        const float ex = x.Evaluate(t), ey = y.Evaluate(t);
        // The bytes are compared because float equality would let 0 pass for -0.
        EXPECT_EQ(std::memcmp(&p.x, &ex, sizeof ex), 0) << "x at " << t << ": " << p.x << " vs " << ex;
        EXPECT_EQ(std::memcmp(&p.y, &ey, sizeof ey), 0) << "y at " << t << ": " << p.y << " vs " << ey;
    }
}

// A layer over the layers below blends every bone, those its clip leaves alone included: a bone's
// rotation blended with itself is what Math::Slerp makes of it, for rotations of every kind.
TEST_F(AnimatorPoseTest, ABoneALayerLeavesAloneIsBlendedWithItselfAsSlerpDoes) {
    // The arm's yaw changes between samples: 20 + 180 x 0.25 = 65 degrees at the first step and
    // 110 at the second. A blend kept from the step before would therefore be noticed.
    Clip("Hold", R"({"Length": 1, "Loop": true, "Curves": [
        {"Path": "Arm", "Property": "LocalRotation.y", "Keys": [[0, 20], [1, 200]]}]})");
    Clip("Nod", R"({"Length": 1, "Loop": true, "Curves": [
        {"Path": "Head", "Property": "LocalPosition.y", "Keys": [[0, 1]]}]})");
    Clip("Kick", R"({"Length": 1, "Curves": [{"Path": "Leg", "Property": "LocalRotation.x", "Keys": [[0, 9]]}]})");
    // The leg is the controller's to pose (Kick turns it) but the state playing leaves it alone.
    Controller("C", R"({"Layers": [
        {"Name": "Base", "States": [{"Name": "Hold", "Clip": "Hold"}, {"Name": "Kick", "Clip": "Kick"}]},
        {"Name": "Upper", "Weight": 0.5, "States": [{"Name": "Nod", "Clip": "Nod"}]},
        {"Name": "Top", "Weight": 0.5, "States": [{"Name": "Empty"}]}]})");
    // The constructor takes w first. Besides ordinary rotations there are a zero quaternion, two
    // that are not of unit length and one with a tiny part, so that a shortcut for blending a
    // rotation with itself has to agree with Slerp for these too.
    const Quaternion rests[] = {Quaternion(1, 0, 0, 0), Math::Euler(10, 20, 30), Math::Euler(179, -45, 90),
                                Quaternion(0.1f, 0.5f, 0.5f, 0.5f), Quaternion(0, 0, 0, 0),
                                Quaternion(-3, 0.25f, 0, 1e-20f)};
    const AnimationCurve& hold = Library().FindClip("Hold")->Curves[0].Curve;
    // Turns the four parts into integers, so that results which are NaN can still compare equal
    // and the sign of a zero counts. The parts are copied by name and do not depend on how
    // Quaternion lays out its members.
    const auto bits = [](const Quaternion& q) {
        std::vector<uint32_t> b(4);
        const float parts[] = {q.x, q.y, q.z, q.w};
        std::memcpy(b.data(), parts, sizeof parts);
        return b;
    };
    for (const Quaternion& rest : rests)
        for (float weight : {0.3f, 0.7f, 0.999f, 1e-7f}) {
            // Every pair of rest and weight gets a new rig, because the rest pose comes from what
            // the leg holds before the first evaluation.
            Animator& a = Rig("C", {"Arm", "Leg", "Head"});
            Transform& leg = Find(a, "Leg");
            Transform& arm = Find(a, "Arm");
            leg.SetLocalRotation(rest);
            a.SetLayerWeight(1, weight);
            a.SetLayerWeight(2, weight);
            // The normalised times are 0.25, 0.5 and again 0.5. The zero step repeats the same
            // inputs and must give the same bits.
            for (float step : {0.25f, 0.25f, 0.0f}) {
                a.Evaluate(step);
                // The leg: its rest rotation through two layers that leave it alone.
                const Quaternion once = Math::Slerp(rest, rest, weight);
                // One Slerp for Upper and one for Top, each of the result so far with itself. The
                // normalisation comes once, after the last layer; one more in between could change
                // the last bits.
                const Quaternion leg2 = Math::Normalize(Math::Slerp(once, once, weight));
                EXPECT_EQ(bits(leg.LocalRotation()), bits(leg2)) << rest.w << " " << weight;
                // The arm: turned by the base layer, then blended with itself twice.
                const double n = a.GetCurrentNormalizedTime();
                // The whole loops are taken off in double and only the fraction is narrowed to
                // float. Narrowing first could round differently and break the comparison by bits.
                const float yaw = hold.Evaluate(static_cast<float>(n - std::floor(n)));
                // Hold names y only, so x and z come from the arm's rest rotation, which the test
                // leaves at identity. They are worked out through EulerAngles and not written as
                // zeros, so that the expected bits come from the same steps.
                const Vector3 restEuler = Math::EulerAngles(Quaternion(1, 0, 0, 0));
                const Quaternion turned = Math::Euler(Vector3(restEuler.x, yaw, restEuler.z));
                const Quaternion first = Math::Slerp(turned, turned, weight);
                EXPECT_EQ(bits(arm.LocalRotation()), bits(Math::Normalize(Math::Slerp(first, first, weight))))
                    << weight << " at " << a.GetCurrentNormalizedTime();
            }
            world.DestroyImmediate(a.GetGameObject());
        }
}

} // namespace
} // namespace Engine::Testing
