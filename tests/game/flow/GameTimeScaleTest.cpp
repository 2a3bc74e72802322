/*
 * Steps a world at sixty frames a second and looks at how much game time each frame got while hit
 * stops, slow motions and pauses change it. The two curves are first checked on their own as
 * functions of elapsed time, then through the frames they produce.
 */
#include "game/flow/GameTimeScale.h"

#include "engine/world/World.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tovarin::Quellbrand::GameManagement;

namespace {

constexpr float Frame60 = 1.0f / 60.0f;

class GameTimeScaleTest : public Engine::Testing::WorldFixture {
protected:
    GameTimeScaleTest() : scale(world.CreateGameObject("TimeScale").AddComponent<GameTimeScale>()) {}

    // The game time each of the next `frames` frames got, one entry a frame.
    std::vector<float> Deltas(int frames) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            world.Step(Frame60);
            out.push_back(world.GetClock().DeltaTime / Frame60);
        }
        return out;
    }

    GameTimeScale& scale;
};

TEST_F(GameTimeScaleTest, TheCurvesStopForAHitAndEaseDownAndBackForASlowMotion) {
    struct Case {
        double Elapsed;
        float HitStop, SlowMotion;
    };
    // Defaults: a stop of 0.06 s at 0; slow motion 0.15 s down to 0.25, 0.5 s held, 0.5 s back.
    const Case cases[] = {
        {-0.01, 1, 1},      {0, 0, 1},          {0.075, 1, 0.625f}, {0.059, 0, 0.7432f}, {0.15, 1, 0.25f},
        {0.4, 1, 0.25f},    {0.65, 1, 0.25f},   {0.9, 1, 0.625f},   {1.15, 1, 1},         {5, 1, 1},
    };
    // 0.625 lies halfway between 1 and 0.25, reached at 0.075 going down and at 0.9 coming back.
    // At 0.059 the ease shows: u = 0.059 / 0.15 ≈ 0.393, 3u² − 2u³ ≈ 0.342, and 1 − 0.75 · 0.342 ≈
    // 0.743, where a straight line would give 0.705.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Elapsed);
        EXPECT_FLOAT_EQ(scale.HitStopScaleAt(c.Elapsed), c.HitStop);
        EXPECT_NEAR(scale.SlowMotionScaleAt(c.Elapsed), c.SlowMotion, 1e-3);
    }
    float last = 1;
    for (double t = 0; t < 0.15; t += 0.01) {
        EXPECT_LE(scale.SlowMotionScaleAt(t), last) << t;
        last = scale.SlowMotionScaleAt(t);
    }
    last = scale.SlowMotionTimeScale;
    for (double t = 0.65; t < 1.15; t += 0.01) {
        EXPECT_GE(scale.SlowMotionScaleAt(t), last) << t;
        last = scale.SlowMotionScaleAt(t);
    }
}

TEST_F(GameTimeScaleTest, AHitStopsTheNextFourFramesAtSixtyAndAChainGivesOneStop) {
    Deltas(3);
    // The frame after the call still runs in full. The stop then covers the frames that begin 0,
    // 1/60, 2/60 and 3/60 s into it; the next begins at 0.067 s, past 0.06.
    scale.HitStop();
    EXPECT_EQ(Deltas(6), (std::vector<float>{1, 0, 0, 0, 0, 1}));
    // Another hit within the cooldown after the stop is felt only by the camera.
    scale.HitStop();
    EXPECT_EQ(Deltas(3), (std::vector<float>{1, 1, 1}));
    Deltas(12);
    scale.HitStop();
    EXPECT_EQ(Deltas(3), (std::vector<float>{1, 0, 0}));
}

TEST_F(GameTimeScaleTest, ThePauseStopsGameTimeAndHoldsASlowMotionWhereItWas) {
    scale.SlowMotion();
    // The frame after the call is not slowed yet, so it is dropped here and before the repeat
    // below, which keeps the two lists aligned.
    Deltas(1);
    const std::vector<float> slow = Deltas(10);
    EXPECT_LT(slow.back(), 0.3f);
    scale.SetPaused(true);
    EXPECT_TRUE(scale.IsPaused.Value());
    const double feedback = scale.FeedbackTime();
    EXPECT_EQ(Deltas(30), std::vector<float>(30, 0.0f));
    EXPECT_DOUBLE_EQ(scale.FeedbackTime(), feedback) << "feedback time stands still in a pause";
    scale.SetPaused(false);
    // Eighty frames are 1.33 s, more than the 1.15 s a whole slow motion lasts, so the last one is
    // full again.
    const std::vector<float> after = Deltas(80);
    EXPECT_NEAR(after[0], slow.back(), 0.05f) << "the slow motion goes on from where it was";
    EXPECT_FLOAT_EQ(after.back(), 1);
    // The same again gives the same frames: nothing but the frame deltas decides them.
    scale.SlowMotion();
    Deltas(1);
    const std::vector<float> again = Deltas(10);
    for (size_t i = 0; i < slow.size(); ++i)
        EXPECT_NEAR(again[i], slow[i], 1e-5) << i;
    scale.ClearEffects();
    EXPECT_EQ(Deltas(2), (std::vector<float>{1, 1}));
}

} // namespace
