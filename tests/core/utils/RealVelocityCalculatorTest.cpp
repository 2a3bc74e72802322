/*
 * Moves a parent and checks the velocity reported by a component on its child: the change in world
 * position since the last frame, divided by the frame time.
 */
#include "core/utils/RealVelocityCalculator.h"

#include "tests/engine/math/MathAssertions.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

using Engine::Vector3;
using Engine::Testing::Near;
using Tovarin::Core::RealVelocityCalculator;

namespace {

class RealVelocityCalculatorTest : public Engine::Testing::WorldFixture {};

TEST_F(RealVelocityCalculatorTest, MeasuresTheWorldMovementOfTheLastFrame) {
    Engine::Transform& parent = world.CreateGameObject("Carrier").GetTransform();
    auto& meter = world.CreateGameObject("Rider", &parent).AddComponent<RealVelocityCalculator>();
    EXPECT_TRUE(Near(meter.CurrentVelocity, Vector3(0)));
    Steps(1, 0.25f);
    EXPECT_TRUE(Near(meter.CurrentVelocity, Vector3(0)));

    parent.SetPosition({1, 0, 0}); // moved by its parent, not by itself
    Steps(1, 0.25f);
    // One unit in 0.25 seconds makes 4 per second.
    EXPECT_TRUE(Near(meter.CurrentVelocity, Vector3(4, 0, 0)));

    parent.SetPosition({1, 3, 0});
    // A frame time of zero cannot be divided by, so the velocity stays, but the new position is
    // still recorded. Otherwise the next frame would report 3 / 0.25 = 12 instead of 0.
    Steps(1, 0.0f);
    EXPECT_TRUE(Near(meter.CurrentVelocity, Vector3(4, 0, 0))) << "a paused frame keeps the last velocity";
    Steps(1, 0.25f);
    EXPECT_TRUE(Near(meter.CurrentVelocity, Vector3(0))) << "and measures from where the object stood then";
}

} // namespace
