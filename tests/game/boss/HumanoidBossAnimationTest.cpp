/*
 * Checks the component that turns a boss's actions into Animator parameters and answers questions
 * about taunting and clip timing. The fixture registers clips and a controller written as JSON,
 * Model instantiates an object with an Animator and the wrapper, and Evaluate then steps that
 * Animator by hand. The last test instead runs a whole boss in the world, to show that the attack
 * scheduler waits for the wrapper's answer. Expected numbers follow from the clip lengths given in
 * the fixture's constructor.
 */
#include "game/boss/HumanoidBossAnimation.h"

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "game/boss/BossAttackPhase.h"
#include "game/boss/BossAttacking.h"
#include "tests/game/boss/BossTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;

namespace {

// A power of two, so sums of frames are exact: 0.25 s is eight steps and 0.5 s sixteen.
constexpr float Frame = 1.0f / 32;

// A boss controller as a template author would write it, with a second way into the taunt state
// through a transition of another name.
constexpr const char* BossController = R"({
  "Parameters": [
    {"Name": "Taunt", "Type": "Trigger"}, {"Name": "Sneak", "Type": "Trigger"},
    {"Name": "Hit", "Type": "Trigger"}, {"Name": "ZoneAttack", "Type": "Trigger"},
    {"Name": "Death", "Type": "Trigger"}, {"Name": "Victory", "Type": "Trigger"},
    {"Name": "Attacking", "Type": "Bool"}, {"Name": "LaserAttacking", "Type": "Bool"},
    {"Name": "AttackMultiplier", "Type": "Float", "Default": 1},
    {"Name": "LaserPrepareMultiplier", "Type": "Float", "Default": 1}
  ],
  "Layers": [{"Name": "Base", "DefaultState": "Idle",
    "States": [
      {"Name": "Idle", "Clip": "BossIdle",
       "Transitions": [{"To": "Throw", "Duration": 0.1, "Conditions": [{"Parameter": "Attacking", "Mode": "If"}]}]},
      {"Name": "Throw", "Clip": "BossThrow", "SpeedParameter": "AttackMultiplier",
       "Transitions": [{"To": "Idle", "Duration": 0.1, "Conditions": [{"Parameter": "Attacking", "Mode": "IfNot"}]}]},
      {"Name": "Taunt", "Clip": "BossTaunt",
       "Transitions": [{"To": "Idle", "Name": "Calm", "ExitTime": 1, "Duration": 0.25}]}
    ],
    "AnyState": [
      {"To": "Taunt", "Name": "Taunt", "Duration": 0.5, "Conditions": [{"Parameter": "Taunt", "Mode": "If"}]},
      {"To": "Taunt", "Name": "Sneak", "Duration": 0.5, "Conditions": [{"Parameter": "Sneak", "Mode": "If"}]}
    ]}]
})";

// The wrapper as a template gives it: every name and clip from the data.
std::string ModelTemplate(const std::string& wrapperFields) {
    // The argument is spliced between the braces of the wrapper's fields, so it must be a bare
    // list of JSON members. An empty string gives a wrapper with nothing set.
    return R"({"objects": [{"name": "Model", "components": [
        {"type": "Animator", "fields": {"Controller": "Boss"}},
        {"type": "HumanoidBossAnimation", "fields": {)" +
           wrapperFields + "}}]}]}";
}

class HumanoidBossAnimationTest : public BossTestWorld {
protected:
    // The two throw clips differ in length so that a time point in seconds can be told from a
    // fraction of the clip. The taunt does not loop, and its 1.5 s must pass before the
    // controller's exit transition begins.
    HumanoidBossAnimationTest() : animation(std::make_unique<Engine::AnimationSystem>(world)) {
        Engine::AnimationLibrary& library = Engine::AnimationLibrary::Of(assets);
        EXPECT_TRUE(library.AddClip("BossIdle", R"({"Length": 1, "Loop": true})"));
        EXPECT_TRUE(library.AddClip("BossThrow", R"({"Length": 1, "Loop": true})"));
        EXPECT_TRUE(library.AddClip("BossLongThrow", R"({"Length": 2, "Loop": true})"));
        EXPECT_TRUE(library.AddClip("BossTaunt", R"({"Length": 1.5})"));
        EXPECT_TRUE(library.AddClip("BossLaserPrepare", R"({"Length": 0.8})"));
        EXPECT_TRUE(library.AddClip("BossLaserFinish", R"({"Length": 0.6})"));
        EXPECT_TRUE(library.AddController("Boss", BossController));
    }
    // The system was built on the world, which belongs to the base fixture, so it has to go first.
    ~HumanoidBossAnimationTest() override { animation.reset(); }

    // Also points `animator` at the new instance, so call it before Evaluate. A test may call it
    // repeatedly: each call registers the template under the same name again, and `animator`
    // follows the latest model.
    HumanoidBossAnimation& Model(const std::string& wrapperFields = R"("attackClip": "BossThrow",
        "laserPrepareClip": "BossLaserPrepare", "laserFinishClip": "BossLaserFinish")",
                                 Engine::Transform* parent = nullptr) {
        EXPECT_TRUE(assets.AddTemplate("Model", ModelTemplate(wrapperFields)));
        Engine::GameObject* go = world.Instantiate(assets.FindTemplate("Model"), parent);
        EXPECT_NE(go, nullptr);
        animator = go->GetComponent<Engine::Animator>();
        HumanoidBossAnimation* wrapper = go->GetComponent<HumanoidBossAnimation>();
        EXPECT_NE(wrapper, nullptr);
        return *wrapper;
    }
    // Steps only the current model's Animator; the world clock stands still. The small slack keeps
    // rounding from adding a step when the duration is a whole number of frames.
    void Evaluate(float seconds) {
        for (float t = 0; t < seconds - 1e-6f; t += Frame)
            animator->Evaluate(Frame);
    }

    std::unique_ptr<Engine::AnimationSystem> animation;
    Engine::Animator* animator = nullptr;
};

TEST_F(HumanoidBossAnimationTest, ATransitionNamedTauntCountsAsTauntingBeforeTheStateIsCurrent) {
    HumanoidBossAnimation& wrapper = Model();
    EXPECT_FALSE(wrapper.IsTauntMode());
    wrapper.Taunt();
    // The blend into the taunt lasts 0.5 s, so this stops halfway: Idle is still the current state
    // and only the transition's name tells of the taunt.
    Evaluate(0.25f);
    ASSERT_TRUE(animator->IsInTransition(0));
    ASSERT_EQ(animator->GetCurrentStateName(0), "Idle");
    EXPECT_TRUE(wrapper.IsTauntMode()) << "blending into the taunt through a transition named Taunt";
    Evaluate(0.5f);
    ASSERT_EQ(animator->GetCurrentStateName(0), "Taunt");
    EXPECT_TRUE(wrapper.IsTauntMode());
    // Runs until the taunt clip reaches its exit time. The limit of 100 frames, about 3 s, lets
    // the assertion below fail if the taunt is never left.
    for (int i = 0; i < 100 && !animator->IsInTransition(0); ++i)
        animator->Evaluate(Frame);
    ASSERT_EQ(animator->GetTransitionName(0), "Calm");
    EXPECT_TRUE(wrapper.IsTauntMode()) << "the taunt state is still current while it blends out";
    Evaluate(0.5f);
    ASSERT_EQ(animator->GetCurrentStateName(0), "Idle");
    EXPECT_FALSE(wrapper.IsTauntMode());
}

TEST_F(HumanoidBossAnimationTest, ADifferentlyNamedTransitionIntoTheTauntCountsOnlyOnceTheStateIsCurrent) {
    HumanoidBossAnimation& wrapper = Model();
    // Set on the Animator directly, because the wrapper has no call for it. Halfway through the
    // blend the next state is already Taunt, yet the answer is no: the wrapper goes by the
    // transition's name and the current state, not by the next state.
    animator->SetTrigger("Sneak");
    Evaluate(0.25f);
    ASSERT_TRUE(animator->IsInTransition(0));
    ASSERT_EQ(animator->GetNextStateName(0), "Taunt");
    EXPECT_FALSE(wrapper.IsTauntMode());
    Evaluate(0.5f);
    ASSERT_EQ(animator->GetCurrentStateName(0), "Taunt");
    EXPECT_TRUE(wrapper.IsTauntMode());
}

// Multiplier is the clip's length divided by Cooldown, and Delay is TimePoint divided by
// Multiplier. The 2 s clip in 0.5 s plays at 4, so a release 1 s into it comes after 0.25 s. Read
// as a fraction of the clip, the same time point would give 0.5 s.
struct ThrowCase {
    const char* Clip;
    float Cooldown;
    float TimePoint;
    float Multiplier;
    float Delay;
};

TEST_F(HumanoidBossAnimationTest, AThrowPacedToTheGunLastsOneCooldownAndReleasesAtItsTimePoint) {
    const ThrowCase cases[] = {
        {"BossThrow", 0.2f, 1, 5, 0.2f},     // a 1 s clip in 0.2 s
        {"BossThrow", 0.2f, 0.6f, 5, 0.12f}, // released 0.6 s into the clip
        {"BossLongThrow", 0.5f, 1, 4, 0.25f},
    };
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(std::string(c.Clip) + " at " + std::to_string(c.Cooldown));
        HumanoidBossAnimation& wrapper = Model(std::string(R"("attackClip": ")") + c.Clip +
                                               R"(", "attackTimePoint": )" + std::to_string(c.TimePoint));
        wrapper.SetAttackDuration(c.Cooldown);
        EXPECT_FLOAT_EQ(animator->GetFloat("AttackMultiplier"), c.Multiplier);
        EXPECT_FLOAT_EQ(wrapper.AttackDelay(), c.Delay);
        // The animation's duration is the clip's own length, not shortened by the multiplier just
        // set.
        EXPECT_FLOAT_EQ(wrapper.attackAnimDuration(), animator->GetClipLength(c.Clip));
    }
}

TEST_F(HumanoidBossAnimationTest, WithoutAThrowClipTheThrowNeverReleases) {
    // No clip counts as length 0, so the multiplier becomes 0 / 0.2 = 0. A throw at speed 0 never
    // reaches its release point, which the infinite delay expresses.
    HumanoidBossAnimation& wrapper = Model("");
    EXPECT_FLOAT_EQ(wrapper.attackAnimDuration(), 0);
    wrapper.SetAttackDuration(0.2f);
    EXPECT_FLOAT_EQ(animator->GetFloat("AttackMultiplier"), 0);
    EXPECT_EQ(wrapper.AttackDelay(), Engine::Math::Infinity);
    EXPECT_FLOAT_EQ(wrapper.LaserFinishDuration(), 0);
    EXPECT_FLOAT_EQ(wrapper.LaserPrepareDuration(), 0);
}

TEST_F(HumanoidBossAnimationTest, AThrowOfNoTimeIsReportedAndTheThrowKeepsItsSpeed) {
    HumanoidBossAnimation& wrapper = Model();
    wrapper.SetAttackDuration(0.5f);
    // Dividing the clip's length by 0 or by a negative time gives no usable speed. The wrapper
    // warns and leaves the multiplier at 1 / 0.5 = 2, so the delay for the default time point
    // stays 0.5 s.
    for (const float duration : {0.0f, -0.2f}) {
        SCOPED_TRACE(duration);
        Engine::LogCapture log;
        wrapper.SetAttackDuration(duration);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "[HumanoidBossAnimation] 'Model'"));
        EXPECT_FLOAT_EQ(animator->GetFloat("AttackMultiplier"), 2) << "the speed a gun with a cooldown gave";
        EXPECT_FLOAT_EQ(wrapper.AttackDelay(), 0.5f);
    }
    wrapper.SetIsBombarerAttacking(true);
    Evaluate(0.5f);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Throw");
    // An infinite or undefined speed would have spoilt the state's time here, where the throw is
    // really played.
    EXPECT_TRUE(std::isfinite(animator->GetCurrentNormalizedTime(0)));
}

TEST_F(HumanoidBossAnimationTest, TheFlagsAndTriggersAreTheControllersParameters) {
    HumanoidBossAnimation& wrapper = Model();
    wrapper.SetIsBombarerAttacking(true);
    EXPECT_TRUE(animator->GetBool("Attacking"));
    EXPECT_TRUE(wrapper.IsBombarerAttacking());
    wrapper.SetAttackDuration(0.5f);
    Evaluate(0.25f);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Throw");
    wrapper.SetIsBombarerAttacking(false);
    EXPECT_FALSE(animator->GetBool("Attacking"));

    wrapper.SetIsLaserAttacking(true);
    EXPECT_TRUE(animator->GetBool("LaserAttacking"));
    EXPECT_TRUE(wrapper.IsLaserAttacking());
    wrapper.SetIsLaserAttacking(false);
    EXPECT_FALSE(wrapper.IsLaserAttacking());

    // The triggers stay readable because the Animator is not evaluated between setting and
    // checking them; a step would let the transition into the taunt use up its trigger.
    wrapper.Hit();
    wrapper.ZoneAttack();
    wrapper.Death();
    wrapper.Victory();
    for (const char* trigger : {"Hit", "ZoneAttack", "Death", "Victory"})
        EXPECT_TRUE(animator->GetBool(trigger)) << trigger;
    EXPECT_FALSE(animator->GetBool("Taunt"));
    wrapper.Taunt();
    EXPECT_TRUE(animator->GetBool("Taunt"));
}

TEST_F(HumanoidBossAnimationTest, TheLaserTimingsAreTheClipsLengthsAtTheirSpeeds) {
    HumanoidBossAnimation& wrapper = Model();
    EXPECT_FLOAT_EQ(wrapper.LaserFinishDuration(), 0.6f);
    EXPECT_FLOAT_EQ(wrapper.LaserPrepareDuration(), 0.8f);
    // The preparation plays at this speed, so 0.8 s becomes 0.4 s.
    animator->SetFloat("LaserPrepareMultiplier", 2);
    EXPECT_FLOAT_EQ(wrapper.LaserPrepareDuration(), 0.4f);
}

TEST_F(HumanoidBossAnimationTest, RenamedParametersAreUsedAndAMissingOneIsReportedNamingItsController) {
    // The attack flag is pointed at another existing parameter, which shows that the name comes
    // from the data. The laser flag gets a name the controller lacks: setting it logs an error
    // with both names, and reading it gives false.
    HumanoidBossAnimation& wrapper =
        Model(R"("attackBoolName": "LaserAttacking", "laserAttackBoolName": "Shining")");
    Engine::LogCapture log;
    wrapper.SetIsBombarerAttacking(true);
    EXPECT_TRUE(animator->GetBool("LaserAttacking"));
    wrapper.SetIsLaserAttacking(true);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Shining"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Boss"));
    EXPECT_FALSE(wrapper.IsLaserAttacking());
}

TEST_F(HumanoidBossAnimationTest, AModelWithoutAnAnimatorIsReportedAndAnswersQuietly) {
    Engine::LogCapture log;
    // The log is captured before the component is added, since the missing Animator is reported at
    // that moment. Later calls do nothing and answer false.
    HumanoidBossAnimation& wrapper = world.CreateGameObject("Bare").AddComponent<HumanoidBossAnimation>();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "[HumanoidBossAnimation] 'Bare' has no Animator"));
    wrapper.Taunt();
    wrapper.SetIsBombarerAttacking(true);
    EXPECT_FALSE(wrapper.IsTauntMode());
    EXPECT_FALSE(wrapper.IsBombarerAttacking());
}

TEST_F(HumanoidBossAnimationTest, TheModelStaysWhereItStandsWhateverItsClipsMove) {
    Engine::AnimationLibrary& library = Engine::AnimationLibrary::Of(assets);
    ASSERT_TRUE(
        library.AddClip("Walk", R"({"Length": 1, "Loop": true, "RootMotion": {"Displacement": [0, 0, 2]}})"));
    ASSERT_TRUE(library.AddController(
        "Walker", R"({"Layers": [{"Name": "Base", "States": [{"Name": "Walk", "Clip": "Walk"}]}]})"));
    HumanoidBossAnimation& wrapper = Model();
    animator->SetController("Walker");
    // The clip travels 2 units a second along z. The wrapper must keep the object in place even
    // so, and pass the movement on: AnimDelta holds one frame's share, 2 / 32 = 0.0625, and
    // OnAnimMove is called.
    animator->ApplyRootMotion = true;
    int moves = 0;
    wrapper.OnAnimMove = [&moves] { ++moves; };
    Evaluate(0.5f);
    EXPECT_TRUE(Engine::Math::Equal(animator->GetTransform().Position(), Vector3(0.0f)));
    EXPECT_GT(moves, 0);
    EXPECT_NEAR(wrapper.AnimDelta().z, 2 * Frame, 1e-4f);
}

// Begins when the scheduler lets it and never ends by itself.
class HeldPhase : public BossAttackPhase {
public:
    float Began = -1;

protected:
    void OnAttackBegin() override { Began = Engine::Time::GameTime(); }
    void OnAttackStop() override {}
};

// Reads the wrapper's answer every frame before the scheduler asks it.
class TauntWatcher : public Engine::Behaviour {
public:
    HumanoidBossAnimation* Wrapper = nullptr;
    // Game time of the latest frame in which the wrapper reported a taunt, or -1 if it never did.
    float LastTaunting = -1;
    void Update() override {
        if (Wrapper && Wrapper->IsTauntMode())
            LastTaunting = Engine::Time::GameTime();
    }
};

TEST_F(HumanoidBossAnimationTest, TheRespawnTauntHoldsTheFirstAttackUntilTheTauntIsOver) {
    // Created ahead of the boss so that it reads the wrapper's answer before the scheduler does in
    // the same frame. Its Wrapper stays null until the model exists, hence the check in Update.
    TauntWatcher& watcher = world.CreateGameObject("Watcher").AddComponent<TauntWatcher>();
    BeginBoss(AddBossKind("Kind", R"("AttackModeDelay": 1)"));
    HumanoidBossAnimation& wrapper = Model(R"("attackClip": "BossThrow")", &bossRoot->GetTransform());
    AddToBoss<BossAnimation>();
    BossAttacking& scheduler = AddToBoss<BossAttacking>();
    // Rules out the scheduler's own taunts, so that only the one from the respawn can hold the
    // attack back.
    scheduler.TauntAnimProbability = 0;
    HeldPhase& phase = world.CreateGameObject("Held", &bossRoot->GetTransform()).AddComponent<HeldPhase>();
    scheduler.AttackPhases.emplace_back(&phase);
    AddPlayer(Vector3(0, 0, 8));
    watcher.Wrapper = &wrapper;
    FinishBoss().Respawn();
    RunUntil(4, Frame);
    // The attack delay is 1 s. If the taunt ended sooner, the delay alone would set the start and
    // the next check would prove nothing.
    ASSERT_GT(watcher.LastTaunting, 1.5f) << "the taunt outlasts the attack delay";
    EXPECT_FLOAT_EQ(phase.Began, watcher.LastTaunting + Frame) << "the first frame without the taunt";
}

} // namespace
