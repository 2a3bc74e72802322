// The autopilot's choices, one situation at a time: the stickman stands at the bottom of the ring
// (bearing -90, 7.5 units out) and sees one thing or another; "+" is towards larger bearings.
#include "app/AutopilotBrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Tovarin::Quellbrand::App;
using Engine::Vector2;

namespace {

constexpr float Stand = -90;

// The ground point at `bearing` degrees, `radius` units from the centre.
Vector2 At(float bearing, float radius = 7.5f) {
    // Bearing 0 lies along +x and 90 along +y, so At(-90) is about (0, -7.5), where the stickman
    // stands.
    const float b = bearing * 3.14159265f / 180;
    return {std::cos(b) * radius, std::sin(b) * radius};
}

// The sight that the cases alter: no dangers, no items, a half-full magazine and shots going out,
// so standing is right. Running at 5 units a second on a circle of radius 7.5 covers about 38
// degrees a second.
AutopilotSight Calm() {
    AutopilotSight s;
    s.Stickman = At(Stand);
    s.RunSpeed = 5;
    s.Ammo = 10;
    s.MaxAmmo = 20;
    s.IsFiring = true;
    return s;
}

struct Case {
    std::string Name;
    AutopilotSight Sight;
    int Run;      // what the finger must do: +1, -1, 0; 2 for either way but not standing
    bool Refire = false;
    bool ForItem = false;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    auto add = [&](std::string name, auto change, int run, bool refire = false, bool forItem = false) {
        AutopilotSight s = Calm();
        change(s);
        cases.push_back({std::move(name), s, run, refire, forItem});
    };
    add("nothing to fear, firing: stands", [](AutopilotSight&) {}, 0);
    // This case and the next two all stand still and differ in the tap: it takes a shot in the
    // magazine and something left to shoot at.
    add("nothing to fear, not firing: stands and taps to fire again", [](AutopilotSight& s) { s.IsFiring = false; }, 0,
        true);
    add("not firing with an empty magazine and nothing to pick up: no tap",
        [](AutopilotSight& s) { s.IsFiring = false, s.Ammo = 0; }, 0);
    add("not firing, nothing left to shoot at: no tap",
        [](AutopilotSight& s) { s.IsFiring = false, s.HasTargets = false; }, 0);
    add("a bomb lands on the stickman: runs", [](AutopilotSight& s) { s.Bombs.push_back({At(Stand), 1.1f}); }, 2);
    // Six degrees on this circle are about 0.79 units, inside the bomb's radius of 1.1: the
    // stickman is hit if it stands, and the shorter way out leads away from the bomb.
    add("a bomb lands just to the + side: runs the other way",
        [](AutopilotSight& s) { s.Bombs.push_back({At(Stand + 6), 1.1f}); }, -1);
    add("a bomb lands just to the - side: runs the other way",
        [](AutopilotSight& s) { s.Bombs.push_back({At(Stand - 6), 1.1f}); }, +1);
    add("a bomb far away: stands", [](AutopilotSight& s) { s.Bombs.push_back({At(Stand + 60), 1.1f}); }, 0);
    add("a bomb behind a stickman on the run: runs on",
        [](AutopilotSight& s) { s.Running = 1, s.Bombs.push_back({At(Stand - 4), 1.1f}); }, +1);
    // The zone's second value is its middle and the third its reach to either side: here 7 degrees
    // remain to the - edge and 23 to the + edge.
    add("a zone over the stickman, its near edge on the - side: leaves that way",
        [](AutopilotSight& s) { s.Zones.push_back({{0, 0}, Stand + 8, 15}); }, -1);
    add("a zone over the stickman, its near edge on the + side: leaves that way",
        [](AutopilotSight& s) { s.Zones.push_back({{0, 0}, Stand - 8, 15}); }, +1);
    add("a zone elsewhere: stands", [](AutopilotSight& s) { s.Zones.push_back({{0, 0}, Stand + 90, 15}); }, 0);
    // The last two values are when the zone comes and goes, in seconds from now.
    add("a zone that has not come yet but will, here: leaves before it comes",
        [](AutopilotSight& s) { s.Zones.push_back({{0, 0}, Stand + 8, 15, 1.0f, 2.0f}); }, -1);
    add("a zone that will have gone before the stickman could leave it is no reason to run into another",
        [](AutopilotSight& s) {
            s.Zones.push_back({{0, 0}, Stand + 40, 15});
            s.Zones.push_back({{0, 0}, Stand - 40, 15});
        },
        0);
    // The third value is the sweep in degrees a second, positive towards larger bearings: 20
    // degrees at 12 a second leave about 1.7 seconds, and the stickman runs faster than the beam
    // turns.
    add("a beam sweeping towards the stickman from the - side: runs ahead of it",
        [](AutopilotSight& s) { s.Beams.push_back({{0, 0}, Stand - 20, 12}); }, +1);
    add("a beam sweeping towards the stickman from the + side: runs ahead of it",
        [](AutopilotSight& s) { s.Beams.push_back({{0, 0}, Stand + 20, -12}); }, -1);
    add("a beam sweeping away: stands", [](AutopilotSight& s) { s.Beams.push_back({{0, 0}, Stand - 20, -12}); }, 0);
    add("a beam far off that would take long to come: stands",
        [](AutopilotSight& s) { s.Beams.push_back({{0, 0}, Stand - 90, 12}); }, 0);
    add("empty magazine, ammunition on the ring to the + side: runs to it",
        [](AutopilotSight& s) { s.Ammo = 0, s.IsFiring = false, s.Items.push_back({At(Stand + 30), false}); }, +1,
        false, true);
    add("empty magazine, ammunition to the - side: runs to it",
        [](AutopilotSight& s) { s.Ammo = 0, s.IsFiring = false, s.Items.push_back({At(Stand - 50), false}); }, -1,
        false, true);
    // The bomb lies between the stickman and the item, about 2.6 units from where the stickman
    // stands and so well outside its radius of 1.1.
    add("empty magazine, the way to the ammunition under a bomb: stands",
        [](AutopilotSight& s) {
            s.Ammo = 0, s.IsFiring = false;
            s.Items.push_back({At(Stand + 30), false});
            s.Bombs.push_back({At(Stand + 20), 1.1f});
        },
        0);
    add("a grenade close by on the ring: runs to it though the magazine holds shots",
        [](AutopilotSight& s) { s.Items.push_back({At(Stand + 10), true}); }, +1, false, true);
    add("ammunition far off while the magazine holds shots: stands and fires",
        [](AutopilotSight& s) { s.Items.push_back({At(Stand + 120), false}); }, 0);
    add("ammunition close by with a full magazine (which would refuse it): stands",
        [](AutopilotSight& s) { s.Ammo = 20, s.Items.push_back({At(Stand + 10), false}); }, 0);
    add("a grenade close by but well inside the stickman's circle: stands",
        [](AutopilotSight& s) { s.Items.push_back({At(Stand + 10, 5.5f), true}); }, 0);
    add("a volley of bombs under way: keeps on the run", [](AutopilotSight& s) { s.IsVolley = true, s.Running = -1; },
        -1);
    // Fourteen degrees ahead is about 1.8 units: not on the stickman yet, but in the way of the
    // current run.
    add("a volley under way, a bomb ahead on the run: turns about",
        [](AutopilotSight& s) { s.IsVolley = true, s.Running = 1, s.Bombs.push_back({At(Stand + 14), 1.1f}); }, -1);
    return cases;
}

TEST(AutopilotBrain, ChoosesWhatAPlayerWouldInEachSituation) {
    const AutopilotBrain brain;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const AutopilotPlan plan = brain.Decide(c.Sight);
        if (c.Run == 2)
            EXPECT_NE(plan.Run, 0);
        else
            EXPECT_EQ(plan.Run, c.Run);
        EXPECT_EQ(plan.Refire, c.Refire);
        EXPECT_EQ(plan.ForItem, c.ForItem);
    }
}

TEST(AutopilotBrain, TheChosenEscapeIsSafeWhereOneExistsAndNotClaimedSafeWhereNoneDoes) {
    const AutopilotBrain brain;
    // A zone over the stickman that warns for a while before it burns.
    AutopilotSight s = Calm();
    // Covers 3 degrees to the - side and 27 to the + side, and burns from 0.8 to 1.6 seconds. Even
    // at full speed from the start the stickman makes about 31 degrees in 0.8 seconds, so the +
    // way clears the bare edge by only 4, and the harm expected below hangs on the extra room the
    // brain allows for.
    s.Zones.push_back({{0, 0}, Stand + 12, 15, 0.8f, 1.6f});
    AutopilotPlan plan = brain.Decide(s);
    EXPECT_TRUE(plan.IsSafe);
    EXPECT_EQ(plan.Run, -1);
    EXPECT_EQ(brain.CourseHarm(s, plan.Run, 1.0f), 0.0f) << "a second's run that way leaves the zone in time";
    EXPECT_GT(brain.CourseHarm(s, 0, 0), 0.0f);
    EXPECT_GT(brain.CourseHarm(s, +1, 1.0f), 0.0f) << "the long way out is too long";

    // Caught between two zones that cover the whole ring.
    AutopilotSight trapped = Calm();
    // Each reaches 100 degrees to both sides of its middle, so the two overlap by 20 degrees at
    // bearings 0 and 180 and leave no gap.
    trapped.Zones.push_back({{0, 0}, Stand, 100});
    trapped.Zones.push_back({{0, 0}, Stand + 180, 100});
    plan = brain.Decide(trapped);
    EXPECT_FALSE(plan.IsSafe);
}

TEST(AutopilotBrain, HarmIsSeenWhereTheDangerIsAndWhenItIs) {
    const AutopilotBrain brain;
    AutopilotSight s = Calm();
    // The bomb, the zone and the beam sit at bearings 0, 90 and 180, far enough apart that each
    // check below concerns one danger alone.
    s.Bombs.push_back({At(0), 1.0f});
    s.Zones.push_back({{0, 0}, 90, 10, 0.5f, 1.0f});
    s.Beams.push_back({{0, 0}, 180, -10});
    EXPECT_TRUE(brain.IsHarmed(s, At(0), 0));
    // The bomb's radius is 1.0, so this check and the next pin the margin between 0.5 and 1.5
    // units.
    EXPECT_TRUE(brain.IsHarmed(s, At(0) + Vector2(1.5f, 0), 0)) << "within the margin around the bomb";
    EXPECT_FALSE(brain.IsHarmed(s, At(0) + Vector2(2.5f, 0), 0));
    EXPECT_FALSE(brain.IsHarmed(s, At(90), 0.2f)) << "the zone is not there yet";
    EXPECT_TRUE(brain.IsHarmed(s, At(90), 0.7f));
    EXPECT_TRUE(brain.IsHarmed(s, At(90, 9.5f), 0.7f)) << "a zone has no outer edge";
    EXPECT_FALSE(brain.IsHarmed(s, At(90), 1.2f)) << "the zone is over";
    EXPECT_TRUE(brain.IsHarmed(s, At(180), 0));
    EXPECT_FALSE(brain.IsHarmed(s, At(170), 0));
    EXPECT_TRUE(brain.IsHarmed(s, At(170), 1.0f)) << "the beam has swept there by then";
}

TEST(AutopilotBrain, BearingsWrapAroundTheSeam) {
    // The result is the signed short way from the first bearing to the second: -170 - 170 is -340,
    // which wraps to 20.
    EXPECT_FLOAT_EQ(BearingDelta(170, -170), 20);
    EXPECT_FLOAT_EQ(BearingDelta(-170, 170), -20);
    EXPECT_FLOAT_EQ(BearingDelta(10, 370), 0);
    EXPECT_FLOAT_EQ(GroundBearing({0, 1}), 90);
    // On the seam itself the answer is +180, not -180; the centre, which has no direction, gives
    // 0.
    EXPECT_FLOAT_EQ(GroundBearing({-1, 0}), 180);
    EXPECT_FLOAT_EQ(GroundBearing({0, 0}), 0);
}

} // namespace
