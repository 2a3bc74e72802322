// The autopilot's judgement, apart from the scene: given what a player sees of the fight at one
// moment (where the stickman stands on the ring, the bomb markers, the zones' warnings, the laser
// beams and which way they sweep, the pickups), it picks what the finger does next: run one way
// or the other along the ring, or stand still and let the stickman fire. It tries a few short
// courses ("run this way for so long, then stand") over the next moments and takes the one that
// keeps the stickman out of harm, standing whenever standing is safe. Reading the scene and moving
// the pointer belong to the Autopilot component; this is plain arithmetic, the same every time.
#pragma once

#include "engine/math/Types.h"

#include <vector>

namespace Tovarin::Quellbrand::App {

// Bearings are degrees on the ground plane, measured from +x towards +z (atan2(z, x)); a ground
// point (x, z) is held as a Vector2 (x, y = z).
struct AutopilotSight {
    // Where a bomb will land, with the radius of harm around it.
    struct Bomb {
        Engine::Vector2 At{0.0f};
        float Radius = 1.5f;
    };
    // A void zone that shows its warning or burns, or one that the zones so far say comes next:
    // a wedge from Origin, HalfWidth either side of Bearing, with no outer limit, harmful from
    // From to Until seconds from now.
    struct Zone {
        Engine::Vector2 Origin{0.0f};
        float Bearing = 0;
        float HalfWidth = 15;
        float From = 0;
        float Until = 1e9f;
    };
    // A laser beam from Origin along Bearing, turning Sweep degrees a second (positive: towards
    // larger bearings; 0 when it is not seen to turn). A beam that is about to come (the boss
    // turning to the side it will start from) is given as one too.
    struct Beam {
        Engine::Vector2 Origin{0.0f};
        float Bearing = 0;
        float Sweep = 0;
    };
    struct Item {
        Engine::Vector2 At{0.0f};
        bool IsGrenade = false;
    };

    Engine::Vector2 Centre{0.0f}; // the ring's centre
    float MinRadius = 5, MaxRadius = 10;
    Engine::Vector2 Stickman{0.0f};
    // The run under way: +1 towards larger bearings, -1 towards smaller, 0 standing.
    int Running = 0;
    // Units a second along the ring while running.
    float RunSpeed = 4;
    std::vector<Bomb> Bombs;
    std::vector<Zone> Zones;
    std::vector<Beam> Beams;
    std::vector<Item> Items;
    int Ammo = 0;
    int MaxAmmo = 0;
    bool IsFiring = false;
    // The boss is throwing a volley of bombs: they land around where the stickman was when each
    // was aimed, so a stickman on the run leaves most of them behind.
    bool IsVolley = false;
    // The boss still has parts to shoot at.
    bool HasTargets = true;
};

struct AutopilotTuning {
    float Horizon = 2.5f;      // seconds of the future each course is judged over
    float Step = 0.05f;        // seconds between the moments judged
    float BombMargin = 0.9f;   // units kept clear beyond a bomb's radius
    float ZoneMargin = 0.8f;   // units kept clear of a zone's edge, at the stickman's distance
    float BeamMargin = 1.0f;   // units kept clear of a beam, at the stickman's distance
    float StartDelay = 0.25f;  // seconds from the finger's press to the stickman running
    float ReverseDelay = 0.3f; // seconds a turn about costs
    float ItemReach = 0.8f;    // units off the stickman's circle a pickup can still be taken
    float ItemRunTime = 1.5f;  // seconds of running a pickup is worth when the magazine holds shots
};

struct AutopilotPlan {
    int Run = 0;         // what the finger does now: +1, -1 (drag that way) or 0 (let go)
    bool Refire = false; // standing but not firing though it could: tap to start the fire again
    bool IsSafe = true;  // the chosen course keeps clear of everything seen
    bool ForItem = false; // the run goes to a pickup
};

class AutopilotBrain {
public:
    explicit AutopilotBrain(AutopilotTuning tuning = {}) : tuning(tuning) {}

    AutopilotPlan Decide(const AutopilotSight& sight) const;

    // How much harm a course meets: 0 when it stays clear over the whole horizon, more the longer
    // and the sooner it stands in harm. `run` is the direction (0 stands at once), `runFor` the
    // seconds it runs before standing.
    // `back` turns the run about after runFor seconds, for the rest of the horizon, instead of
    // standing.
    float CourseHarm(const AutopilotSight& sight, int run, float runFor, bool back = false) const;
    // Whether a ground point is in harm at `t` seconds from now.
    bool IsHarmed(const AutopilotSight& sight, Engine::Vector2 point, float t) const;

    const AutopilotTuning& Tuning() const { return tuning; }

private:
    AutopilotTuning tuning;
};

// Degrees from +x towards +z of a ground vector; 0 for the zero vector.
float GroundBearing(Engine::Vector2 v);
// b - a brought into -180 .. 180.
float BearingDelta(float a, float b);

} // namespace Tovarin::Quellbrand::App
