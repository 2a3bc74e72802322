/*
 * Checks that an object destroys itself once its delay has run out, counted by a routine of the
 * world, and that destroying it sooner stops that routine.
 */
#include "core/utils/AutoDestroy.h"

#include "tests/support/Probe.h"

#include <gtest/gtest.h>

using Tovarin::Core::AutoDestroy;

namespace {

class AutoDestroyTest : public Engine::Testing::WorldFixture {
protected:
    Engine::Handle<Engine::GameObject> Make(float delay) {
        Engine::GameObject& go = world.CreateGameObject("Leftover");
        // Inactive until Delay is set, so the count starts with the right value.
        go.SetActive(false);
        go.AddComponent<AutoDestroy>().Delay = delay;
        go.SetActive(true);
        return &go;
    }
};

TEST_F(AutoDestroyTest, AZeroDelayDestroysOnTheFirstResumptionNotDuringCreation) {
    Engine::Handle<Engine::GameObject> go = Make(0);
    EXPECT_TRUE(go);
    EXPECT_TRUE(go->GetComponent<AutoDestroy>()->IsPending());
    Steps(1);
    EXPECT_FALSE(go);
}

TEST_F(AutoDestroyTest, TheObjectLivesForItsDelay) {
    Engine::Handle<Engine::GameObject> go = Make(0.5f);
    Steps(30); // game time up to 29/60 s
    EXPECT_TRUE(go);
    // Game time reaches 31/60 s, just past the delay of 0.5.
    Steps(2);
    EXPECT_FALSE(go);
}

TEST_F(AutoDestroyTest, DestroyingEarlierCancelsTheCount) {
    Engine::Handle<Engine::GameObject> go = Make(0.5f);
    const size_t routines = world.Routines().RunningCount();
    world.DestroyImmediate(*go);
    EXPECT_EQ(world.Routines().RunningCount(), routines - 1);
    // Runs beyond the old delay, when a leftover routine would have woken up.
    Steps(40);
}

} // namespace
