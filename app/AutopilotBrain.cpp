#include "app/AutopilotBrain.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace Tovarin::Quellbrand::App {

using Engine::Vector2;

namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float Rad2Deg = 180.0f / Pi;
constexpr float Deg2Rad = Pi / 180.0f;

// The run times tried for each direction; the last is "all the way".
constexpr float RunTimes[] = {0.2f, 0.4f, 0.7f, 1.0f, 1.5f, 2.0f, 1e9f};

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Degrees that `units` of arc span at `distance`, capped at a right angle near the centre.
float ArcDegrees(float units, float distance) {
    return distance > units ? std::asin(units / distance) * Rad2Deg : 90.0f;
}

struct Course {
    Vector2 Centre;
    float Radius, Bearing, DegreesPerSecond, Delay, RunFor, BackDelay;
    int Run;
    bool Back;

    // The stickman's place `t` seconds into the course.
    Vector2 At(float t) const {
        float turned = Run * DegreesPerSecond * std::clamp(t - Delay, 0.0f, std::max(0.0f, RunFor - Delay));
        if (Back && t > RunFor + BackDelay)
            turned -= Run * DegreesPerSecond * (t - RunFor - BackDelay);
        const float b = (Bearing + turned) * Deg2Rad;
        return Centre + Vector2(std::cos(b), std::sin(b)) * Radius;
    }
};

} // namespace

float GroundBearing(Vector2 v) {
    if (v.x == 0 && v.y == 0)
        return 0;
    return std::atan2(v.y, v.x) * Rad2Deg;
}

float BearingDelta(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180)
        d -= 360;
    else if (d <= -180)
        d += 360;
    return d;
}

bool AutopilotBrain::IsHarmed(const AutopilotSight& sight, Vector2 point, float t) const {
    for (const AutopilotSight::Bomb& bomb : sight.Bombs)
        if (Length(point - bomb.At) < bomb.Radius + tuning.BombMargin)
            return true;
    for (const AutopilotSight::Zone& zone : sight.Zones) {
        if (t < zone.From || t > zone.Until)
            continue;
        const Vector2 off = point - zone.Origin;
        const float distance = Length(off);
        if (std::abs(BearingDelta(zone.Bearing, GroundBearing(off))) <
            zone.HalfWidth + ArcDegrees(tuning.ZoneMargin, distance))
            return true;
    }
    for (const AutopilotSight::Beam& beam : sight.Beams) {
        const Vector2 off = point - beam.Origin;
        const float along = beam.Bearing + beam.Sweep * t;
        if (std::abs(BearingDelta(along, GroundBearing(off))) < ArcDegrees(tuning.BeamMargin, Length(off)))
            return true;
    }
    return false;
}

float AutopilotBrain::CourseHarm(const AutopilotSight& sight, int run, float runFor, bool back) const {
    const Vector2 off = sight.Stickman - sight.Centre;
    Course course;
    course.Centre = sight.Centre;
    course.Radius = std::clamp(Length(off), sight.MinRadius, sight.MaxRadius);
    course.Bearing = GroundBearing(off);
    course.DegreesPerSecond = sight.RunSpeed / std::max(course.Radius, 0.1f) * Rad2Deg;
    course.Run = run;
    course.Back = back && run != 0;
    course.BackDelay = tuning.ReverseDelay;
    course.RunFor = run == 0 ? 0.0f : runFor;
    course.Delay = run == 0 || run == sight.Running ? 0.0f
                   : sight.Running == 0           ? tuning.StartDelay
                                                  : tuning.ReverseDelay;
    if (run != 0)
        course.RunFor += course.Delay;

    float harm = 0;
    // The side of each beam the stickman is on: a course that passes from one to the other runs
    // through the beam between two of the moments judged.
    float lastSide[8] = {};
    const size_t beams = std::min<size_t>(sight.Beams.size(), 8);
    for (float t = 0; t <= tuning.Horizon + 1e-4f; t += tuning.Step) {
        const Vector2 p = course.At(t);
        // Sooner harm weighs more: later moments leave time to think again.
        const float weight = 1.0f + 2.0f * (1.0f - t / tuning.Horizon);
        bool harmed = IsHarmed(sight, p, t);
        for (size_t i = 0; i < beams; ++i) {
            const AutopilotSight::Beam& beam = sight.Beams[i];
            const float side = BearingDelta(beam.Bearing + beam.Sweep * t, GroundBearing(p - beam.Origin));
            if (t > 0 && std::abs(side) < 90 && std::abs(lastSide[i]) < 90 && (side > 0) != (lastSide[i] > 0))
                harmed = true;
            lastSide[i] = side;
        }
        if (harmed)
            harm += weight * tuning.Step;
    }
    return harm;
}

AutopilotPlan AutopilotBrain::Decide(const AutopilotSight& sight) const {
    AutopilotPlan plan;
    const Vector2 off = sight.Stickman - sight.Centre;
    const float radius = std::clamp(Length(off), sight.MinRadius, sight.MaxRadius);
    const float bearing = GroundBearing(off);

    // The pickup worth running to, if any: its direction and the run it takes.
    int itemRun = 0;
    float itemTime = std::numeric_limits<float>::max();
    const bool hungry = sight.Ammo <= 0;
    for (int pass = 0; pass < 2 && itemRun == 0; ++pass) {
        // First the pickups on the stickman's circle; with an empty magazine, any at all after.
        if (pass == 1 && !hungry)
            break;
        for (const AutopilotSight::Item& item : sight.Items) {
            const Vector2 itemOff = item.At - sight.Centre;
            if (pass == 0 && std::abs(Length(itemOff) - radius) > tuning.ItemReach)
                continue;
            if (!item.IsGrenade && sight.MaxAmmo > 0 && sight.Ammo >= sight.MaxAmmo)
                continue; // a full magazine refuses it
            const float delta = BearingDelta(bearing, GroundBearing(itemOff));
            const float time = std::abs(delta) * Deg2Rad * radius / std::max(sight.RunSpeed, 0.1f);
            const bool worth = hungry || time <= tuning.ItemRunTime * (item.IsGrenade ? 2.0f : 1.0f);
            if (worth && time < itemTime) {
                itemTime = time;
                itemRun = delta >= 0 ? 1 : -1;
            }
        }
    }
    // Close enough to stand on it: the pickup is taken without running.
    if (itemRun != 0 && itemTime * sight.RunSpeed < 0.2f)
        itemRun = 0;

    const float standHarm = CourseHarm(sight, 0, 0);
    if (sight.IsVolley) {
        // Keep running through a volley, the way it was going (or to a pickup), while that is safe.
        const int way = sight.Running != 0 ? sight.Running : (itemRun != 0 ? itemRun : 1);
        for (int run : {way, -way})
            if (CourseHarm(sight, run, RunTimes[std::size(RunTimes) - 1]) == 0) {
                plan.Run = run;
                plan.ForItem = run == itemRun;
                return plan;
            }
    }
    if (standHarm == 0) {
        if (itemRun != 0 && CourseHarm(sight, itemRun, itemTime) == 0) {
            plan.Run = itemRun;
            plan.ForItem = true;
            return plan;
        }
        plan.Run = 0;
        plan.Refire = !sight.IsFiring && sight.Ammo > 0 && sight.HasTargets;
        return plan;
    }

    // Standing is not safe: the shortest safe run, else the least harmful course.
    float bestHarm = standHarm;
    int bestRun = 0;
    // The run under way first, then towards the pickup: a tie keeps to it.
    const int preferred = sight.Running != 0 ? sight.Running : (itemRun != 0 ? itemRun : 1);
    // Runs that stand after a while first, then runs that turn about (past a zone that comes
    // round, back into the ground it has left).
    for (bool back : {false, true})
        for (float runFor : RunTimes) {
            if (back && runFor > tuning.Horizon)
                continue;
            for (int run : {preferred, -preferred}) {
                const float harm = CourseHarm(sight, run, runFor, back);
                // Strictly less only: of the safe courses the first tried, the shortest, is kept.
                if (harm < bestHarm - 1e-5f) {
                    bestHarm = harm;
                    bestRun = run;
                }
            }
        }
    plan.Run = bestRun;
    plan.IsSafe = bestHarm == 0;
    return plan;
}

} // namespace Tovarin::Quellbrand::App
