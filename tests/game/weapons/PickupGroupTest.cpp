/*
 * Checks that a group shows its indicator while at least one of its pickups is available, testing
 * this at intervals and not on each frame. Validation collects the pickups from the children, so
 * they have to exist before OnValidate is called.
 */
#include "game/weapons/PickupGroup.h"

#include "tests/game/weapons/WeaponsTestWorld.h"

#include <gtest/gtest.h>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;

namespace {

class PickupGroupTest : public WeaponsTestWorld {};

TEST_F(PickupGroupTest, TheIndicatorFollowsAvailabilityAtMostEveryFifthOfASecond) {
    Engine::GameObject& go = world.CreateGameObject("Group");
    Pickup& a = world.CreateGameObject("A", &go.GetTransform()).AddComponent<Pickup>();
    Pickup& b = world.CreateGameObject("B", &go.GetTransform()).AddComponent<Pickup>();
    Engine::GameObject& indicator = world.CreateGameObject("Indicator");
    PickupGroup& group = go.AddComponent<PickupGroup>();
    group.Indicator = &indicator;
    group.OnValidate();
    ASSERT_EQ(group.Pickups.size(), 2u);

    // Frames of 1/16 s: checks happen at 0.25, 0.5, ... (the first interval runs from time 0).
    const float frame = 1.0f / 16.0f;
    a.Delete();
    b.Delete();
    Frames(4, frame); // up to 0.1875
    EXPECT_TRUE(indicator.ActiveSelf()) << "not checked yet";
    Frames(1, frame); // 0.25
    EXPECT_FALSE(indicator.ActiveSelf());
    b.Respawn();
    Frames(3, frame); // up to 0.4375
    EXPECT_FALSE(indicator.ActiveSelf());
    // The next interval counts from the check at 0.25, so it is due at 0.45 and met by the frame
    // at 0.5. Counting from 0.2 would make it 0.4 and show the indicator already at 0.4375.
    Frames(1, frame); // 0.5
    EXPECT_TRUE(indicator.ActiveSelf()) << "one available pickup is enough";
}

} // namespace
