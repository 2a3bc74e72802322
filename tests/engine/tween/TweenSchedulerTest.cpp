/*
 * Checks the tween scheduler by stepping a simulated world frame by frame and reading the tweened
 * values between frames. The fixture owns the scheduler and an object with values to move; a test
 * starts tweens through it, keeps the returned handles, and advances game time with RunUntil. Time
 * only goes forward within a test, so sample times must ascend, and a tween made between two
 * frames counts from the frame that ran last. Expected numbers come from start + (end - start) *
 * eased progress. End and start values are compared exactly, because tweens must land on them
 * without rounding.
 */
#include "engine/tween/TweenScheduler.h"

#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/time/Time.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace Engine;
using Engine::Testing::Probe;

namespace {

// Something that owns the values a tween moves.
class Gauge : public Behaviour {
public:
    float Value = 0;
    // White, so all four channels start at 1 and a fade towards zero can be read off directly.
    Color Tint = Color::White();
};

// Compares channel by channel with a small tolerance, for colours caught part way. `what` names
// the moment in the failure message.
void ExpectColor(const Color& actual, const Color& expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-5f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-5f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-5f) << what;
}

class TweenTest : public Testing::WorldFixture {
protected:
    // Quarter seconds add up exactly, so every value below is exact.
    static constexpr float Frame = 0.25f;

    // The members are initialised in the order they are declared, so the scheduler exists before
    // the gauge is made. The world belongs to the base class and is ready before both.
    TweenTest() : gauge(world.CreateGameObject("Gauge").AddComponent<Gauge>()) {}

    // Runs frames until the frame at `seconds` of game time has run (the first frame is at 0).
    void RunUntil(double seconds) {
        // A negative frame count means no frame has run, which lets RunUntil(0) run the first one.
        // From a fresh world RunUntil(0.5) runs three frames, at 0, 0.25 and 0.5. The small slack
        // stops a rounding error from adding a frame, and a time already reached runs nothing.
        while (world.GetClock().FrameCount < 0 || world.GetClock().Now + 1e-9 < seconds)
            world.Step(Frame);
    }

    TweenScheduler tweens{world}; // goes before the fixture's world
    Gauge& gauge;
};

// The tween gains 4 per second of game time, so 0.25 s gives 1, 0.5 s gives 2 and 0.625 s gives
// 2.5.
TEST_F(TweenTest, ATweenFollowsGameTimeSoItWaitsWhileTheTimeScaleIsZero) {
    gauge.Value = 0;
    tweens.To(gauge, gauge.Value, 4, 1).SetEase(Ease::Linear);
    RunUntil(0.25);
    EXPECT_FLOAT_EQ(gauge.Value, 1);
    // The next frame begins where the last one's delta took the clock (0.5 s), and then it stays.
    world.SetTimeScale(0);
    for (int i = 0; i < 8; ++i)
        world.Step(Frame);
    EXPECT_FLOAT_EQ(gauge.Value, 2) << "two seconds of frames, no game time after the first";
    world.SetTimeScale(0.5f);
    // The stopped clock still stands at 0.5 s, so this frame begins there and moves nothing. The
    // second one begins at 0.625 s.
    world.Step(Frame);
    world.Step(Frame);
    EXPECT_FLOAT_EQ(gauge.Value, 2.5f) << "an eighth of a second a frame";
}

// The linear tween covers 8 in a second from 2, so it stands at 4 after 0.25 s and 6 after 0.5 s.
// The quadratic one stands at 0.5 * 0.5 = 0.25 at half time.
TEST_F(TweenTest, AFloatMovesFromTheValueItStartsWithToItsEndAlongItsEase) {
    gauge.Value = 2;
    TweenHandle linear = tweens.To(gauge, gauge.Value, 10, 1).SetEase(Ease::Linear);
    float other = 0;
    tweens.To(gauge, other, 1, 1).SetEase(Ease::InQuad);
    EXPECT_TRUE(linear.IsActive());
    EXPECT_TRUE(linear.IsPlaying());

    RunUntil(0);
    // The frame at 0 is progress zero, so it must leave the start value in place.
    EXPECT_FLOAT_EQ(gauge.Value, 2);
    RunUntil(0.25);
    EXPECT_FLOAT_EQ(gauge.Value, 4);
    RunUntil(0.5);
    EXPECT_FLOAT_EQ(gauge.Value, 6);
    EXPECT_FLOAT_EQ(other, 0.25f) << "in quad at half time";
    EXPECT_FLOAT_EQ(linear.Elapsed(), 0.5f);
    RunUntil(1);
    EXPECT_EQ(gauge.Value, 10.0f) << "the end value exactly";
    EXPECT_EQ(other, 1.0f);
    // The handle goes inactive in the very frame that writes the end value, not one frame later.
    EXPECT_FALSE(linear.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
    // A value the tween would never produce, so any late write would show.
    gauge.Value = 3;
    RunUntil(2);
    EXPECT_EQ(gauge.Value, 3.0f) << "an ended tween writes nothing more";
}

TEST_F(TweenTest, ADelayWritesNothingAndTheStartValueIsTakenWhenItHasPassed) {
    TweenHandle h = tweens.To(gauge, gauge.Value, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    RunUntil(0.25);
    gauge.Value = 4; // someone else moves it during the delay
    EXPECT_EQ(h.CompletedLoops(), 0);
    // The delay is just over here and progress is zero: the tween takes the 4 it finds as its
    // start. At 1 s it is half way, 4 + 6 * 0.5 = 7.
    RunUntil(0.5);
    EXPECT_FLOAT_EQ(gauge.Value, 4);
    RunUntil(1);
    EXPECT_FLOAT_EQ(gauge.Value, 7) << "from 4, half way";
    RunUntil(1.25);
    EXPECT_TRUE(h.IsActive());
    RunUntil(1.5);
    EXPECT_EQ(gauge.Value, 10.0f);
    EXPECT_FALSE(h.IsActive()) << "the delay is waited once, then one duration";
}

TEST_F(TweenTest, LoopsRestartOrYoyoAndEndAtTheEndOfTheirLastLoop) {
    struct Sample {
        // Counted from the start of the case, not of the world.
        double Time;
        float Value;
        bool IsActive;
    };
    struct Case {
        const char* Name;
        LoopType Type;
        // Negative means endless, and zero is treated as one.
        int Loops;
        Ease Shape;
        // In ascending time. The last sample also decides whether a completion is expected, so a
        // case that ends must sample its end.
        std::vector<Sample> Samples;
    } cases[] = {
        {"two yoyo loops: there and back",
         LoopType::Yoyo,
         2,
         Ease::Linear,
         {{0.25, 2, true}, {0.5, 4, true}, {1, 8, true}, {1.25, 6, true}, {1.75, 2, true}, {2, 0, false}}},
        {"the way back runs the same ease backwards",
         LoopType::Yoyo,
         2,
         Ease::InQuad,
         {{0.5, 2, true}, {1.25, 4.5f, true}, {1.5, 2, true}, {2, 0, false}}},
        {"three yoyo loops end at the end value",
         LoopType::Yoyo,
         3,
         Ease::Linear,
         {{1.5, 4, true}, {2.5, 4, true}, {3, 8, false}}},
        {"restart loops jump back to the start",
         LoopType::Restart,
         3,
         Ease::Linear,
         {{0.75, 6, true}, {1.25, 2, true}, {2.5, 4, true}, {3, 8, false}}},
        {"endless yoyo",
         LoopType::Yoyo,
         -1,
         Ease::Linear,
         {{10.5, 4, true}, {11.25, 6, true}, {40, 0, true}}},
        {"zero loops count as one", LoopType::Yoyo, 0, Ease::Linear, {{0.5, 4, true}, {1, 8, false}}},
    };
    // The cases share one world whose clock is never set back, so each has a gauge of its own and
    // measures from its own start.
    for (const Case& c : cases) {
        Gauge& g = world.CreateGameObject(c.Name).AddComponent<Gauge>();
        int completions = 0;
        const double start = world.GetClock().Now;
        // The gauge starts at 0 and a loop lasts one second. In the InQuad yoyo at 1.25 s the way
        // back is a quarter done, so the ease is read at 0.75: 0.5625 * 8 = 4.5. In the endless
        // one at 11.25 s eleven loops are done, an odd number, so it is on its way back at 0.75 *
        // 8 = 6.
        TweenHandle h =
            tweens.To(g, g.Value, 8, 1).SetEase(c.Shape).SetLoops(c.Loops, c.Type).OnComplete([&completions] {
                ++completions;
            });
        for (const Sample& s : c.Samples) {
            RunUntil(start + s.Time);
            EXPECT_NEAR(g.Value, s.Value, 1e-5f) << c.Name << " at " << s.Time;
            EXPECT_EQ(h.IsActive(), s.IsActive) << c.Name << " at " << s.Time;
        }
        // OnComplete runs once after the last loop, not once per loop, and an endless tween does
        // not reach it.
        EXPECT_EQ(completions, c.Samples.back().IsActive ? 0 : 1) << c.Name;
        if (c.Loops < 0) {
            // Its last sample is at 40 s, with loops of one second.
            EXPECT_EQ(h.CompletedLoops(), 40) << c.Name;
        }
        // Ends the endless tween before `completions`, which its callback refers to, goes out of
        // scope. For the cases that have ended it does nothing.
        h.Kill();
    }
}

TEST_F(TweenTest, ATweenEndsInTheFrameThatAWaitOfTheSameLengthResumesIn) {
    // Sixtieths do not add up exactly; started at an odd moment the rounding shows if anything does.
    constexpr float Sixtieth = 1.0f / 60;
    // Seven steps run frames 0 to 6, so what is started next counts from frame 6.
    for (int i = 0; i < 7; ++i)
        world.Step(Sixtieth);
    Probe& label = AddProbe("Label");
    TextMesh& text = label.GetGameObject().AddComponent<TextMesh>();
    // Stays -1 if a callback did not run. Two missing callbacks would compare equal, which is why
    // the frame number is checked as well.
    int64_t fadedAt = -1, removedAt = -1;
    tweens.FadeTo(text, 0, 1).OnComplete([&] { fadedAt = Time::FrameCount(); });
    world.Routines().Invoke(
        label, [&] { removedAt = Time::FrameCount(); }, 1);
    // Ten frames more than the second needs, so a callback that comes late is still recorded and
    // its frame shows in the failure.
    for (int i = 0; i < 70; ++i)
        world.Step(Sixtieth);
    EXPECT_EQ(fadedAt, 6 + 60);
    EXPECT_EQ(fadedAt, removedAt);
}

TEST_F(TweenTest, KillStopsWhereTheTweenIsOrCompletesItFirst) {
    int completions = 0;
    auto count = [&completions] { ++completions; };

    TweenHandle plain = tweens.To(gauge, gauge.Value, 8, 1).SetEase(Ease::Linear).OnComplete(count);
    RunUntil(0.5);
    // Without an argument Kill neither writes a value nor runs OnComplete; the value stays at the
    // 4 it had at half time.
    plain.Kill();
    EXPECT_FALSE(plain.IsActive());
    RunUntil(1.5);
    EXPECT_FLOAT_EQ(gauge.Value, 4) << "left where it was";
    EXPECT_EQ(completions, 0);

    // Completing a two-loop yoyo lands on its start, where its last loop ends.
    TweenHandle yoyo = tweens.To(gauge, gauge.Value, 8, 1).SetLoops(2, LoopType::Yoyo).OnComplete(count);
    RunUntil(2.25);
    // Only a lower bound, as this tween keeps the default ease. It began at 1.5 s from 4 and is
    // still on its first way out.
    EXPECT_GT(gauge.Value, 4);
    // With true, the end value is written and OnComplete runs inside the call, so the checks below
    // need no frame in between.
    yoyo.Kill(true);
    EXPECT_EQ(gauge.Value, 4.0f);
    EXPECT_EQ(completions, 1);
    yoyo.Kill(true);
    EXPECT_EQ(completions, 1) << "a second kill does nothing";

    // Completed before its delay has passed: the start value is taken there and then.
    float waiting = 1;
    // No frame runs here. Kill(true) skips the three seconds of delay, reads the start value,
    // writes 5 and calls back at once.
    tweens.To(gauge, waiting, 5, 1).SetDelay(3).OnComplete(count).Kill(true);
    EXPECT_EQ(waiting, 5.0f);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, RewindGoesBackToTheStartAndWaitsThereUntilPlayed) {
    TweenHandle h = tweens.To(gauge, gauge.Value, 8, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    RunUntil(1);
    EXPECT_FLOAT_EQ(gauge.Value, 4);
    // Writes the start value at once, without waiting for a frame, and leaves the tween paused but
    // alive. That is why IsActive and IsPlaying differ below.
    h.Rewind();
    EXPECT_EQ(gauge.Value, 0.0f);
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());
    EXPECT_EQ(h.Elapsed(), 0.0f);
    RunUntil(2);
    EXPECT_EQ(gauge.Value, 0.0f) << "paused at the start";

    // Tells the remembered start from a newly read one. Played at 2 s, the tween leaves its delay
    // at 2.5 s and is a quarter through at 2.75 s: 2 from the old start of 0, but 77 had it
    // started from 100.
    gauge.Value = 100;
    h.Play();
    RunUntil(2.25);
    EXPECT_EQ(gauge.Value, 100.0f) << "waiting out the delay again";
    RunUntil(2.75);
    EXPECT_FLOAT_EQ(gauge.Value, 2) << "from the start value it had, not the one it finds";

    // A tween rewound before it started has nothing to put back.
    float untouched = 7;
    tweens.To(gauge, untouched, 1, 1).SetDelay(1).Rewind();
    EXPECT_EQ(untouched, 7.0f);
}

TEST_F(TweenTest, PauseHoldsTheTweenAndPlayGoesOnFromThere) {
    TweenHandle h = tweens.To(gauge, gauge.Value, 8, 1).SetEase(Ease::Linear);
    RunUntil(0.25);
    // Progress stands at 0.25. The pause until 5 s adds nothing, and the half second after Play
    // brings it to 0.75, which is 6.
    h.Pause();
    RunUntil(5);
    EXPECT_FLOAT_EQ(gauge.Value, 2);
    h.Play();
    RunUntil(5.5);
    EXPECT_FLOAT_EQ(gauge.Value, 6);
}

TEST_F(TweenTest, ATweenWhoseTargetOrOwnerIsDestroyedEndsQuietly) {
    LogCapture log;
    int completions = 0;
    auto count = [&completions] { ++completions; };
    TextMesh& text = world.CreateGameObject("Label").AddComponent<TextMesh>();
    TweenHandle fade = tweens.FadeTo(text, 0, 1).OnComplete(count);
    Gauge& doomed = world.CreateGameObject("Doomed").AddComponent<Gauge>();
    TweenHandle value = tweens.To(doomed, doomed.Value, 8, 1).OnComplete(count);
    float outside = 0;
    // A tween made of two functions has no object to watch, so SetOwner supplies the one whose end
    // it shares.
    TweenHandle owned = tweens.To([&outside] { return outside; }, [&outside](float v) { outside = v; }, 8, 1)
                            .SetOwner(doomed)
                            .OnComplete(count);
    RunUntil(0.5);
    // Taken before the owner goes, to show that the last frame of its life still counts.
    const float outsideThen = outside;

    // The two ways of destroying differ in timing: the label is gone at once, while the gauge
    // lives through the frame at 0.75 and its tweens write once more.
    world.DestroyImmediate(text.GetGameObject());
    world.Destroy(doomed.GetGameObject()); // gone at the end of the next frame
    RunUntil(0.75);
    RunUntil(2);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(value.IsActive());
    EXPECT_FALSE(owned.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
    // Losing the target is not completion, so OnComplete is not called, and it is not an error, so
    // nothing is logged.
    EXPECT_EQ(completions, 0);
    EXPECT_GT(outside, outsideThen) << "the owner's last frame still moved it";
    EXPECT_LT(outside, 8.0f) << "but nothing after the owner was gone";
    EXPECT_TRUE(log.Entries().empty());

    // Killing with completion a tween whose target is gone ends it quietly too.
    TextMesh& other = world.CreateGameObject("Other").AddComponent<TextMesh>();
    TweenHandle late = tweens.FadeTo(other, 0, 1).OnComplete(count);
    world.DestroyImmediate(other.GetGameObject());
    late.Kill(true);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(late.IsActive());
}

TEST_F(TweenTest, AFlashOnASharedMaterialShowsOnEveryRendererAndStopsBackAtItsStart) {
    Material flashing{std::string(Material::LitShader)};
    Material untouched{std::string(Material::LitShader)};
    std::vector<MeshRenderer*> renderers;
    for (const char* name : {"Arm", "Leg"}) {
        MeshRenderer& r = world.CreateGameObject(name).AddComponent<MeshRenderer>();
        // Both renderers point at the same material, so one tween on it changes what both show.
        r.SetSharedMaterial(&flashing);
        renderers.push_back(&r);
    }
    const Color unset = Material::DefaultColor(Material::FlashProperty);
    const Color red = Color::Red();

    // To the flash colour and back: two yoyo loops.
    TweenHandle flash = tweens.ColorTo(flashing, Material::FlashProperty, red, 0.5f)
                            .SetEase(Ease::Linear)
                            .SetLoops(2, LoopType::Yoyo);
    // Runs for ten seconds beside the flash, to show that rewinding and killing by target leave
    // other materials alone.
    tweens.ColorTo(untouched, Material::ColorProperty, Color::Black(), 10);
    RunUntil(0.25);
    // The start is (1, 1, 1, 0) and red is (1, 0, 0, 1), so half way each channel is their
    // average. A quarter second is half of the 0.5 s loop.
    for (MeshRenderer* r : renderers)
        ExpectColor(r->SharedMaterial()->GetColor(Material::FlashProperty), {1, 0.5f, 0.5f, 0.5f},
                    "half way");
    RunUntil(0.5);
    ExpectColor(flashing.GetColor(Material::FlashProperty), red, "at the flash colour");
    RunUntil(1);
    EXPECT_EQ(flashing.GetColor(Material::FlashProperty), unset) << "back where it began";
    EXPECT_FALSE(flash.IsActive());

    // Stopping a running flash: rewound to its start, then killed.
    flashing.SetColor(Material::FlashProperty, Color(0, 0, 1, 0));
    // Begins at 1 s from the blue set above, so a rewind must restore that colour and not the
    // material's default.
    tweens.ColorTo(flashing, Material::FlashProperty, red, 0.5f).SetLoops(2, LoopType::Yoyo);
    tweens.ColorTo(flashing, Material::ColorProperty, red, 0.5f);
    RunUntil(1.25);
    EXPECT_NE(flashing.GetColor(Material::FlashProperty), Color(0, 0, 1, 0));
    // The calls by target return how many tweens they reached. Rewound tweens are only paused, so
    // the kill below still finds both. The order matters: killing first would leave the colours
    // wherever the flash had brought them.
    EXPECT_EQ(tweens.RewindTweensOf(&flashing), 2);
    EXPECT_EQ(flashing.GetColor(Material::FlashProperty), Color(0, 0, 1, 0));
    EXPECT_EQ(flashing.MainColor(), Color::White());
    EXPECT_EQ(tweens.KillTweensOf(&flashing), 2);
    EXPECT_EQ(tweens.ActiveCount(), 1) << "the other material's tween runs on";
    RunUntil(2);
    EXPECT_EQ(flashing.GetColor(Material::FlashProperty), Color(0, 0, 1, 0));
    EXPECT_NE(untouched.MainColor(), Color::White());
    // Null matches no tween, even though one is still running.
    EXPECT_EQ(tweens.KillTweensOf(nullptr), 0);
}

TEST_F(TweenTest, AMaterialTweenWithAnOwnerEndsWithIt) {
    Material shared{std::string(Material::LitShader)};
    // A material is not part of the world, so without an owner this tween would go on after the
    // gauge is gone.
    tweens.ColorTo(shared, Material::ColorProperty, Color::Black(), 1).SetEase(Ease::Linear).SetOwner(gauge);
    RunUntil(0.5);
    // `gauge` refers to a destroyed component from here on and must not be used again in this
    // test.
    world.DestroyImmediate(gauge.GetGameObject());
    RunUntil(1);
    ExpectColor(shared.MainColor(), {0.5f, 0.5f, 0.5f, 1}, "where the owner left it");
}

TEST_F(TweenTest, ATextFadesItsAlphaAndKeepsItsColour) {
    TextMesh& text = world.CreateGameObject("Label").AddComponent<TextMesh>();
    text.TextColor = Color(1, 0.5f, 0, 1);
    tweens.FadeTo(text, 0, 1).SetEase(Ease::Linear);
    RunUntil(0.5);
    ExpectColor(text.TextColor, {1, 0.5f, 0, 0.5f}, "half faded");
    RunUntil(1);
    EXPECT_EQ(text.TextColor, Color(1, 0.5f, 0, 0));
    // Tweens that have ended are no longer counted for their target.
    EXPECT_EQ(tweens.KillTweensOf(&text), 0) << "ended";
}

TEST_F(TweenTest, ColoursAndFunctionsOfFloats) {
    tweens.To(gauge, gauge.Tint, Color(0, 0, 0, 0), 1).SetEase(Ease::Linear);
    float backing = 3;
    std::vector<float> written;
    // The getter supplies the start of 3 and the way to -1 is -4 long, so the frames at 0, 0.25
    // and 0.5 write 3, 1 and -1. Comparing the whole list also shows that the setter runs once a
    // frame and not after the end.
    tweens
        .To([&backing] { return backing; },
            [&](float v) {
                backing = v;
                written.push_back(v);
            },
            -1, 0.5f)
        .SetEase(Ease::Linear);
    RunUntil(0.25);
    ExpectColor(gauge.Tint, {0.75f, 0.75f, 0.75f, 0.75f}, "a quarter of the way");
    RunUntil(0.5);
    EXPECT_EQ(written, (std::vector<float>{3, 1, -1})) << "from the getter's value, through the setter";

    LogCapture log;
    // A missing getter gives an inactive handle and a logged error instead of an exception, so
    // chained calls on the result stay possible.
    EXPECT_FALSE(tweens
                     .To(
                         nullptr, [](float) {}, 1, 1)
                     .IsActive());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "getter and a setter"));
}

TEST_F(TweenTest, ATweenOfNoDurationEndsOnItsFirstVisitEvenWhenEndless) {
    int completions = 0;
    // Endless loops of no length would have no last loop to end at, so the duration of zero wins
    // over the loop count. The value lands on its end and OnComplete runs once.
    tweens.To(gauge, gauge.Value, 5, 0).SetLoops(-1).OnComplete([&completions] { ++completions; });
    float negative = 0;
    // A negative duration behaves like zero.
    tweens.To(gauge, negative, 2, -3);
    RunUntil(0);
    EXPECT_EQ(gauge.Value, 5.0f);
    EXPECT_EQ(negative, 2.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, HandlesAreWeakAcrossSlotReuseAndTheSchedulersEnd) {
    // Ends at 0.25 s, which frees its slot for the next tween.
    TweenHandle first = tweens.To(gauge, gauge.Value, 1, 0.25f);
    RunUntil(0.25);
    ASSERT_FALSE(first.IsActive());
    float other = 0;
    TweenHandle second = tweens.To(gauge, other, 1, 1).SetEase(Ease::Linear);
    EXPECT_NE(first, second);
    first.Kill();
    // Had these calls reached the second tween, its ease would no longer be linear and the value
    // at 0.75 s, half way, would not be 0.5.
    first.SetEase(Ease::InBounce).SetLoops(-1);
    EXPECT_TRUE(second.IsActive()) << "a stale handle does not reach the tween in its old slot";
    RunUntil(0.75);
    EXPECT_FLOAT_EQ(other, 0.5f);
    EXPECT_FALSE(TweenHandle().IsActive());

    // A second scheduler on the same world, held by pointer so that it can be destroyed while a
    // handle to its tween remains.
    auto extra = std::make_unique<TweenScheduler>(world);
    float lonely = 0;
    TweenHandle orphan = extra->To(gauge, lonely, 1, 1);
    EXPECT_TRUE(orphan.IsActive());
    EXPECT_EQ(TweenScheduler::Of(world), &tweens) << "the world's first scheduler";
    extra.reset();
    EXPECT_FALSE(orphan.IsActive());
    // Each setter on a dead handle still returns a handle, so a whole chain can be called on it.
    orphan.SetDelay(1).Kill(true); // harmless
    RunUntil(1.5);
    EXPECT_EQ(lonely, 0.0f);
}

TEST_F(TweenTest, TheTweenMadeLastWinsAndCallbacksMayMakeAndKillTweens) {
    // Both tweens write the same float every frame. The later one writes last, so at half time the
    // value is -50 and not 50.
    tweens.To(gauge, gauge.Value, 100, 1).SetEase(Ease::Linear);
    tweens.To(gauge, gauge.Value, -100, 1).SetEase(Ease::Linear);
    RunUntil(0.5);
    EXPECT_FLOAT_EQ(gauge.Value, -50);
    // The address of the float is the target here, so both tweens on it go and the rest of the
    // gauge is not involved.
    tweens.KillTweensOf(&gauge.Value);

    float a = 0, b = 0, c = 0;
    TweenHandle victim = tweens.To(gauge, c, 1, 10);
    TweenHandle chained;
    // Ends at 0.75 s, and its callback kills one tween and makes another while the scheduler is
    // still in the middle of its frame.
    tweens.To(gauge, a, 1, 0.25f).OnComplete([&] {
        victim.Kill();
        chained = tweens.To(gauge, b, 1, 0.5f).SetEase(Ease::Linear);
    });
    RunUntil(0.75);
    EXPECT_EQ(a, 1.0f);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_TRUE(chained.IsActive());
    RunUntil(1);
    // Made at 0.75 s and half a second long, so at 1 s it is half way.
    EXPECT_FLOAT_EQ(b, 0.5f) << "counted from the moment it was made";
}

TEST_F(TweenTest, AFailingCallbackIsReportedAndTheOtherTweensGoOn) {
    LogCapture log;
    Probe& owner = AddProbe("Flasher");
    float a = 0, b = 0;
    // The end value is written before the callback runs, so `a` reaches 1 although the callback
    // throws.
    tweens.To(owner, a, 1, 0.25f).OnComplete([] { throw std::runtime_error("boom"); });
    tweens.To(gauge, b, 1, 0.25f);
    // Fails on its first write. With a duration of one second it would still be active at 0.25 s
    // if the failure did not end it.
    tweens.To([] { return 0.0f; }, [](float) { throw std::runtime_error("bad setter"); }, 1, 1);
    RunUntil(0.25);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Flasher")) << "names the owner's object";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "bad setter"));
    EXPECT_EQ(tweens.ActiveCount(), 0) << "a tween whose setter fails ends";
}

TEST_F(TweenTest, TweensStartedInAFixedUpdateCountFromThatStep) {
    float value = 0;
    Probe& p = AddProbe("Physics");
    bool made = false;
    p.Actions["FixedUpdate"] = [&](Probe& self) {
        // The flag keeps later fixed steps from starting further tweens on the same value.
        if (!made && Time::GameTime() > 0.3f) {
            made = true;
            tweens.To(self, value, 1, 1).SetEase(Ease::Linear);
        }
    };
    // Fixed steps of 0.02: the first past 0.3 is at 0.32, run in the frame at 0.5.
    RunUntil(0.5);
    ASSERT_TRUE(made);
    // 0.5 - 0.32 = 0.18 of a one second tween. Counted from the frame instead of the step, the
    // value would still be 0. The tolerance is wider because steps of 0.02 do not add up exactly.
    EXPECT_NEAR(value, 0.18f, 1e-4f);
}

} // namespace
