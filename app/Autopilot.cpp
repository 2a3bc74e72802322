/*
 * Plays a fight in a loop of seeing, deciding and moving a finger: LateUpdate has See fill the
 * sight, asks the brain for a plan and hands its run to AutopilotInput, whose Poll turns it into
 * pointer events. Signals run beside that loop: the level's signals open and end a fight, and the
 * stickman's, joined by Listen, fill in the shots, pickups and cause of death. A fight's end is
 * first kept as a pending result, which Close later writes to the report. See compares each frame
 * with the one before to get speeds and sweeps, so its tracks and last values carry over between
 * calls.
 */
#include "app/Autopilot.h"

#include "app/AutopilotReport.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "engine/world/World.h"
#include "game/boss/BombMarker.h"
#include "game/boss/BossBombardirPhase.h"
#include "game/boss/BossLaserPhase.h"
#include "game/boss/BossMain.h"
#include "game/boss/BossMovement.h"
#include "game/boss/FireableBossPart.h"
#include "game/boss/VoidZone.h"
#include "game/flow/ConcentricMoveZone.h"
#include "game/flow/FightScene.h"
#include "game/flow/Level.h"
#include "game/flow/SignalBus.h"
#include "game/player/StickmanBulletTrigger.h"
#include "game/player/StickmanLaserTrigger.h"
#include "game/player/StickmanMain.h"
#include "game/player/StickmanPickupTrigger.h"
#include "game/player/StickmanShooting.h"
#include "game/player/StickmanVoidZoneTrigger.h"
#include "game/weapons/BubleGun.h"
#include "game/weapons/GrenadePickup.h"
#include "game/weapons/LaserGun.h"
#include "game/weapons/Pickup.h"

#include <algorithm>
#include <cmath>

namespace Tovarin::Quellbrand::App {

using Engine::Vector2;
using Engine::Vector3;

namespace {

// Degrees a second a beam is taken to sweep before it is seen to turn.
constexpr float AssumedSweep = 12;
// A bomb marker drawn smaller than this still means this much harm around it.
constexpr float LeastBombRadius = 1.0f;

// The ground is the world's x and z, so a bearing here runs in degrees from the x axis towards z.
Vector2 Ground(Vector3 p) { return {p.x, p.z}; }

// Joining and leaving a signal both build their listener here, so the two name the same method and
// object.
template <auto Method> Core::Listener<> Bound(Autopilot* self) { return Core::Listener<>::Bind<Method>(self); }

} // namespace

// Ignored while the finger is down or a refire is under way, so the three steps always start from
// a lifted finger.
void AutopilotInput::Refire() {
    if (!held && nudge == 0)
        nudge = 3;
}

Vector2 AutopilotInput::Anchor() const {
    // Low in the middle of the screen, off the buttons, with room for the reach on both sides.
    const float w = static_cast<float>(Engine::Screen::Width());
    const float h = static_cast<float>(Engine::Screen::Height());
    // On a screen of 1080 by 1920 this is (540, 576), and the reach of 200 takes the finger from
    // 340 to 740 across.
    return {w * 0.5f, h * 0.3f};
}

void AutopilotInput::Poll(int64_t frame, Engine::InputState& state) {
    if (inner)
        inner->Poll(frame, state);
    const Vector2 anchor = Anchor();
    // A refire goes before any run: a direction set meanwhile waits in wanted until the three
    // steps have ended with the finger up.
    if (nudge > 0) {
        // The refire: down, a drag just past the threshold, up; the stickman does not run.
        if (nudge == 3)
            state.PointerDown(anchor), held = true;
        else if (nudge == 2)
            state.PointerMove(anchor + Vector2(Nudge, 0));
        else
            state.PointerUp(anchor + Vector2(Nudge, 0)), held = false;
        --nudge;
        return;
    }
    // The finger is lifted where the last move left it: at the anchor if only the press was made,
    // with current still 0, otherwise at the full reach to that side.
    if (wanted == 0) {
        if (held)
            state.PointerUp(anchor + Vector2(Reach * static_cast<float>(current), 0));
        held = false;
        current = 0;
        return;
    }
    if (!held) {
        // The press fixes the joystick's centre; the drag to the side comes on the next frame.
        state.PointerDown(anchor);
        held = true;
        current = 0;
        return;
    }
    // A move is sent only when the direction changes. Turning from +1 to -1 is a single move of
    // 400 pixels with the finger kept down, so it needs no new press.
    if (current != wanted) {
        state.PointerMove(anchor + Vector2(Reach * static_cast<float>(wanted), 0));
        current = wanted;
    }
}

void Autopilot::Awake() {
    SignalBus::LevelSceneStart.AddListener(Bound<&Autopilot::OnFightStart>(this));
    SignalBus::LevelSceneFinish.AddListener(Bound<&Autopilot::OnFightFinish>(this));
    SignalBus::LevelFinish.AddListener(Bound<&Autopilot::OnLevelFinish>(this));
    SignalBus::LevelLoad.AddListener(Bound<&Autopilot::OnLevelLoad>(this));
}

void Autopilot::OnDestroy() {
    // Goes first so that a fight already finished is still written. It also leaves the stickman's
    // signals in that case, and the check at the end covers a fight cut short.
    Close();
    SignalBus::LevelSceneStart.RemoveListener(Bound<&Autopilot::OnFightStart>(this));
    SignalBus::LevelSceneFinish.RemoveListener(Bound<&Autopilot::OnFightFinish>(this));
    SignalBus::LevelFinish.RemoveListener(Bound<&Autopilot::OnLevelFinish>(this));
    SignalBus::LevelLoad.RemoveListener(Bound<&Autopilot::OnLevelLoad>(this));
    if (StickmanMain* s = listened.Get())
        Listen(*s, false);
}

// One walk serves joining and leaving, so the two cannot drift apart. Any of the sources may be
// missing and is then skipped. `listened` remembers whose signals are joined and is emptied on
// leaving.
void Autopilot::Listen(StickmanMain& stickman, bool isOn) {
    auto join = [isOn](auto* signal, Core::Listener<> l) {
        if (!signal)
            return;
        if (isOn)
            signal->AddListener(l);
        else
            signal->RemoveListener(l);
    };
    auto* shooting = stickman.GetObserver<StickmanShooting>();
    // This is the gun held at the time of the call.
    BubleGun* gun = shooting ? shooting->Gun.Get() : nullptr;
    join(gun ? &gun->OnFired : nullptr, Bound<&Autopilot::OnShot>(this));
    auto* bomb = stickman.GetComponentInChildren<StickmanBulletTrigger>(true);
    join(bomb ? &bomb->OnHit : nullptr, Bound<&Autopilot::OnBombHit>(this));
    auto* laser = stickman.GetComponentInChildren<StickmanLaserTrigger>(true);
    join(laser ? &laser->OnHit : nullptr, Bound<&Autopilot::OnLaserHit>(this));
    auto* zone = stickman.GetComponentInChildren<StickmanVoidZoneTrigger>(true);
    join(zone ? &zone->OnHit : nullptr, Bound<&Autopilot::OnZoneHit>(this));
    auto* picker = stickman.GetComponentInChildren<StickmanPickupTrigger>(true);
    join(picker ? &picker->OnPick : nullptr, Bound<&Autopilot::OnPick>(this));
    listened = isOn ? Engine::Handle<StickmanMain>(&stickman) : Engine::Handle<StickmanMain>();
}

void Autopilot::OnFightStart() {
    isFighting = true;
    fightStart = Engine::Time::GameTimeAsDouble();
    runFrames = 0;
    // A bearing kept from the last fight would be read as a sweep in this one, and so would an old
    // facing.
    beamTracks.clear();
    hasFacing = false;
    // The last fight's result must be written before Begin opens a new record. Close leaves the
    // old stickman's signals only when a result was pending, so the check after it handles the
    // other case.
    Close();
    if (StickmanMain* old = listened.Get())
        Listen(*old, false);
    if (StickmanMain* stickman = SignalBus::Player.Value().Get())
        Listen(*stickman, true);
    if (!Report)
        return;
    std::string scene;
    if (const Level* level = SignalBus::CurrentLevel.Value())
        scene = level->SceneName();
    std::string boss;
    BossMain* b = SignalBus::CurrentBoss.Value().Get();
    if (b) {
        // The name comes from the prefab if the settings have one, then from the settings, then
        // from the object itself. Without a boss it stays empty.
        const BossSettings* settings = b->Settings();
        boss = settings && settings->Prefab ? settings->Prefab.Asset()->Name()
               : settings                   ? settings->Name()
                                            : b->GetGameObject().Name();
    }
    // Kept as the starting count, from which the broken parts are worked out when the fight ends.
    const int count = AttachedParts(b);
    Report->Begin(scene, boss, count);
}

void Autopilot::OnFightFinish() {
    // A fight stopped by the time limit has already cleared this flag, so a finish signal after it
    // adds no second result.
    if (!isFighting)
        return;
    isFighting = false;
    if (Finger)
        Finger->SetRun(0);
    if (!Report || !Report->Current())
        return;
    AutopilotFight& f = *Report->Current();
    // With 6 parts at the start and 2 still attached, 4 are broken. A boss that is gone counts as
    // having none attached, so all its parts are broken. The floor keeps the number from going
    // below zero if parts were added during the fight.
    f.PartsBroken = std::max(0, f.Parts - AttachedParts(SignalBus::CurrentBoss.Value().Get()));
    // The hit that killed the stickman is told after its death (which finished the fight): the
    // record is closed once this frame's calls are over.
    pendingResult = SignalBus::LevelSucceed.Value() ? "won" : "lost";
    // Taken now rather than in Close, which may run later and would lengthen the fight.
    pendingTime = Engine::Time::GameTimeAsDouble() - fightStart;
}

void Autopilot::Close() {
    // An empty result means there is nothing to close, so the several callers need not know
    // whether another came first.
    if (pendingResult.empty())
        return;
    if (StickmanMain* s = listened.Get())
        Listen(*s, false);
    if (Report && Report->Current()) {
        AutopilotFight& f = *Report->Current();
        // A lost fight in which no hit signal named a cause.
        if (pendingResult == "lost" && f.Death == "none")
            f.Death = "other";
        Report->Finish(pendingResult, pendingTime);
    }
    pendingResult.clear();
}

int Autopilot::AttachedParts(BossMain* boss) {
    int attached = 0;
    if (boss) {
        parts.clear();
        boss->GetGameObject().GetComponentsInChildren(parts, true);
        for (FireableBossPart* p : parts)
            attached += p->IsAttached() ? 1 : 0;
    }
    return attached;
}

void Autopilot::OnLevelFinish() {
    // Comes before the count, so the finished fight is in the report by the time the level is
    // counted.
    Close();
    // Only counted here; the quit waits for the next load. With Levels at 3, the third finish
    // brings the count to 3 and the load after it ends the run.
    ++levelsFinished;
}

void Autopilot::OnLevelLoad() {
    // Past the last fight's finish screen (its next button tapped, the next level chosen): the
    // save keeps where the run got to.
    if (Levels && levelsFinished >= *Levels)
        GetWorld().RequestQuit(0);
}

void Autopilot::OnShot() {
    // There may be no current record between fights, and shots fired then are not counted.
    if (Report && Report->Current())
        ++Report->Current()->Shots;
}

void Autopilot::OnPick() {
    if (Report && Report->Current())
        ++Report->Current()->Pickups;
}

namespace {
// The first cause named stands: once Death is no longer "none", later hits in the same fight leave
// it alone.
void Killed(AutopilotReport* report, const char* cause) {
    if (report && report->Current() && report->Current()->Death == "none")
        report->Current()->Death = cause;
}
} // namespace

void Autopilot::OnBombHit() { Killed(Report, "bomb"); }
void Autopilot::OnLaserHit() { Killed(Report, "laser"); }
void Autopilot::OnZoneHit() { Killed(Report, "zone"); }

// Gathers everything the brain needs in one pass. When it returns false the sight keeps its old
// contents, so the caller must not decide on it. The order matters: the time since the last frame
// is taken before lastTime is overwritten, and the beams and the boss's facing use it further
// down.
bool Autopilot::See() {
    StickmanMain* stickman = SignalBus::Player.Value().Get();
    if (!isFighting || !stickman || !stickman->IsAlive())
        return false;
    Engine::World& world = GetWorld();
    const double now = Engine::Time::GameTimeAsDouble();

    // Without a concentric ring the centre is the world's origin and the radius limits stay as
    // they were.
    sight.Centre = Vector2(0.0f);
    if (FightScene* scene = SignalBus::FightScene.Value().Get())
        if (auto* ring = dynamic_cast<ConcentricMoveZone*>(scene->PlayerMoveZone.Get())) {
            sight.Centre = Ground(ring->GetTransform().Position());
            sight.MinRadius = ring->MinRaduis;
            sight.MaxRadius = ring->MaxRadius;
        }
    const Vector2 place = Ground(stickman->GetTransform().Position());
    sight.Stickman = place;
    // The running speed as seen: how far a steady run took the stickman since the last frame.
    const float dt = static_cast<float>(now - lastTime);
    // Running still holds the last plan's choice here, so this counts the frames in a row on which
    // a run was asked for.
    runFrames = sight.Running != 0 ? runFrames + 1 : 0;
    // The first 20 frames are left out because the run may not have reached its full speed. Game
    // time can also stand still, and dt would then divide by zero.
    if (runFrames > 20 && dt > 0) {
        const Vector2 d = place - lastPlace;
        const float speed = std::sqrt(d.x * d.x + d.y * d.y) / dt;
        // Speeds outside this range come from a blocked run or a jump in place. The rest are
        // blended in slowly: 0.1 units in 0.02 seconds is a speed of 5, which moves an estimate of
        // 4 to 4.1.
        if (speed > 0.5f && speed < 20)
            sight.RunSpeed += (speed - sight.RunSpeed) * 0.1f;
    }
    lastPlace = place;
    lastTime = now;

    sight.Bombs.clear();
    markers.clear();
    world.FindObjectsOfType(markers);
    for (BombMarker* marker : markers) {
        // The radius is the largest half-width of the marker's meshes along the ground, height
        // left out: 0.6 by 1.4 gives 1.4, while 0.5 by 0.5 is raised to the least radius.
        float radius = LeastBombRadius;
        looks.clear();
        marker->GetGameObject().GetComponentsInChildren(looks);
        for (Engine::MeshRenderer* look : looks) {
            const Engine::Bounds b = look->WorldBounds();
            radius = std::max({radius, b.extents.x, b.extents.z});
        }
        sight.Bombs.push_back({Ground(marker->GetTransform().Position()), radius});
    }

    SeeZones(now);

    sight.Beams.clear();
    lasers.clear();
    world.FindObjectsOfType(lasers);
    bool anyBeam = false;
    for (LaserGun* gun : lasers) {
        LaserBeam* beam = gun->Laser.Get();
        const Engine::LineRenderer* line = beam ? beam->LineRend.Get() : nullptr;
        // The beam's ground line is taken from its first two points, so a line with fewer has no
        // bearing to read.
        if (!gun->IsActive || !line || line->PositionCount() < 2 || !line->GetGameObject().ActiveInHierarchy())
            continue;
        anyBeam = true;
        const Vector2 from = Ground(line->GetPosition(0)), to = Ground(line->GetPosition(1));
        const float bearing = GroundBearing(to - from);
        // Beams are matched from frame to frame by their gun. A gun seen for the first time has no
        // earlier bearing and starts with no sweep.
        auto track = std::find_if(beamTracks.begin(), beamTracks.end(),
                                  [gun](const BeamTrack& t) { return t.Gun.Get() == gun; });
        if (track == beamTracks.end()) {
            beamTracks.push_back({Engine::Handle<LaserGun>(gun), bearing, 0});
            track = beamTracks.end() - 1;
        } else if (dt > 0) {
            // Going from 10 to 11 degrees in 0.02 seconds is 50 degrees a second, and a first such
            // reading takes the sweep from 0 to 15.
            const float turn = BearingDelta(track->Bearing, bearing) / dt;
            // A faster turn is taken as the beam jumping to a new place: its bearing is followed
            // but the sweep is left as it was.
            if (std::abs(turn) < 180)
                track->Sweep += (turn - track->Sweep) * 0.3f;
            track->Bearing = bearing;
        }
        sight.Beams.push_back({from, bearing, track->Sweep});
    }

    BossMain* boss = SignalBus::CurrentBoss.Value().Get();
    // Cleared first, so a missing or dead boss gives neither targets nor a volley.
    sight.HasTargets = false;
    sight.IsVolley = false;
    if (boss && boss->IsAlive()) {
        sight.HasTargets = AttachedParts(boss) > 0;
        // The boss in its throwing pose.
        auto* bombardier = boss->GetGameObject().GetComponentInChildren<BossBombardirPhase>();
        sight.IsVolley = bombardier && bombardier->IsActive();
        // The boss in its laser pose, turning to the side its beam will start from: the beam will
        // sweep back from there across where the stickman stood.
        auto* laserPhase = boss->GetGameObject().GetComponentInChildren<BossLaserPhase>();
        BossMovement* movement = boss->GetObserver<BossMovement>();
        Engine::Transform* pivot = movement ? movement->RotatePivot.Get() : nullptr;
        if (pivot) {
            const Vector3 f = pivot->Forward();
            const float facing = GroundBearing({f.x, f.z});
            // The first frame of a fight has no facing to compare with, so it only stores one.
            if (hasFacing && dt > 0)
                facingTurn += (BearingDelta(lastFacing, facing) / dt - facingTurn) * 0.3f;
            lastFacing = facing;
            hasFacing = true;
            // A beam is guessed only before the attack's first real one appears; after that the
            // real beam's own track is used.
            if (laserPhase && laserPhase->IsActive() && !anyBeam && !laserSeen) {
                const Vector2 origin = Ground(pivot->Position());
                const float towards = BearingDelta(facing, GroundBearing(place - origin));
                // While the boss turns faster than 2 degrees a second, the sweep is expected
                // against that turn: turning at +30 gives a sweep of -12. When it is nearly still
                // the beam is expected to move towards the stickman: facing 90 with the stickman
                // at 70 also gives -12.
                const float side = std::abs(facingTurn) > 2 ? -facingTurn : towards;
                sight.Beams.push_back({origin, facing, side >= 0 ? AssumedSweep : -AssumedSweep});
            }
        }
        // Stays set through the rest of the attack even when the beam goes off, and is cleared
        // only once the phase is over too.
        if (anyBeam)
            laserSeen = true;
        else if (!laserPhase || !laserPhase->IsActive())
            laserSeen = false;
    }

    sight.Items.clear();
    pickups.clear();
    world.FindObjectsOfType(pickups);
    for (Pickup* pickup : pickups)
        if (pickup->IsActive && !pickup->IsPickuping)
            sight.Items.push_back({Ground(pickup->GetTransform().Position()),
                                   pickup->GetGameObject().GetComponent<GrenadePickup>() != nullptr});

    sight.Ammo = SignalBus::PlayerAmmoCount.Value();
    auto* shooting = stickman->GetObserver<StickmanShooting>();
    sight.IsFiring = shooting && shooting->IsFiring;
    const BubleGun* gun = shooting ? shooting->Gun.Get() : nullptr;
    // Zero stands for an unknown size. The brain tests for a full magazine only when this is above
    // zero, so without a gun no pickup is passed over as refused.
    sight.MaxAmmo = gun ? gun->MaxBulletCount() : 0;
    return true;
}

// Works in two parts: first it matches the zones in the scene to their tracks, then it adds the
// zones expected next, with the time each should start. Both kinds go into the same list for the
// brain.
void Autopilot::SeeZones(double now) {
    sight.Zones.clear();
    zones.clear();
    GetWorld().FindObjectsOfType(zones);
    // The marks are cleared here and set again for each zone found, so a track left unmarked after
    // the loop belongs to a zone that is gone.
    for (ZoneTrack& track : zoneTracks)
        track.IsSeen = false;
    for (VoidZone* zone : zones) {
        if (!zone->IsActive())
            continue;
        // Only a zone that shows itself (its warning or its burst) is seen.
        looks.clear();
        zone->GetGameObject().GetComponentsInChildren(looks);
        if (looks.empty())
            continue;
        const float bearing = zone->Data().Angle + zone->AngleOffset;
        auto track = std::find_if(zoneTracks.begin(), zoneTracks.end(),
                                  [zone](const ZoneTrack& t) { return t.Zone.Get() == zone; });
        if (track == zoneTracks.end()) {
            // A new zone is noted twice: the track goes when the zone does, while the sighting
            // stays so that the pattern can still be read.
            zoneTracks.push_back({Engine::Handle<VoidZone>(zone), bearing, now, true});
            zoneSightings.push_back({bearing, now});
            track = zoneTracks.end() - 1;
        }
        track->IsSeen = true;
        // A zone 0.5 seconds old with a lifetime of 1.5 has 1 second left. One that outlasts the
        // estimate is still in the scene, so it is given at least 0.1 seconds.
        const float age = static_cast<float>(now - track->FirstSeen);
        sight.Zones.push_back({Ground(zone->GetTransform().Position()), bearing, zone->Data().Size * 0.5f, 0,
                               std::max(0.1f, zoneLifetime - age)});
    }
    // Zones gone from sight tell how long a zone lasts.
    for (const ZoneTrack& track : zoneTracks)
        if (!track.IsSeen)
            zoneLifetime += (static_cast<float>(now - track.FirstSeen) - zoneLifetime) * 0.5f;
    // The tracks are dropped only after the loop above has used their FirstSeen. There, a zone
    // gone after 2.1 seconds moves an estimate of 1.5 to 1.8.
    std::erase_if(zoneTracks, [](const ZoneTrack& t) { return !t.IsSeen; });
    // The sightings are kept over short gaps between zones. With a lifetime of 1.5 they are
    // forgotten when nothing is in sight and the last zone appeared over 3 seconds ago.
    if (zoneTracks.empty() && !zoneSightings.empty() && now - zoneSightings.back().Time > 2 * zoneLifetime)
        zoneSightings.clear();
    // One sighting gives no step, and the expected zones borrow their origin and width from one in
    // sight.
    if (zoneSightings.size() < 2 || sight.Zones.empty())
        return;

    // The zones come one after another in a pattern a player soon reads: each of the latest ones
    // follows the nearest of the ones before it by a step of bearing and of time, and the next
    // ones are expected to keep to it.
    const double latest = zoneSightings.back().Time;
    const Vector2 origin = sight.Zones.back().Origin;
    const float halfWidth = sight.Zones.back().HalfWidth;
    // Taken before any expected zone is added, so the limit of 16 below counts those alone.
    const size_t seen = sight.Zones.size();
    for (const ZoneSighting& last : zoneSightings) {
        // Zones that appear within 0.05 seconds of each other count as one wave, and each zone of
        // the latest wave is carried on separately.
        if (latest - last.Time > 0.05)
            continue;
        const ZoneSighting* before = nullptr;
        // Picks the most recent earlier wave, and within it the zone nearest in bearing. If the
        // last zone is at 40 degrees and the wave before had zones at 10 and 130, the one at 10 is
        // chosen and the step is 30.
        for (const ZoneSighting& s : zoneSightings)
            if (s.Time < last.Time - 0.05 &&
                (!before || s.Time > before->Time + 0.05 ||
                 (std::abs(s.Time - before->Time) <= 0.05 &&
                  std::abs(BearingDelta(s.Bearing, last.Bearing)) < std::abs(BearingDelta(before->Bearing, last.Bearing)))))
                before = &s;
        if (!before)
            continue;
        const float step = BearingDelta(before->Bearing, last.Bearing);
        const float interval = static_cast<float>(last.Time - before->Time);
        // So wide a step or so long a wait is not taken as part of a pattern.
        if (std::abs(step) > 120 || interval > 3)
            continue;
        for (int k = 1; k <= 4; ++k) {
            // Zones at 0 and 30 degrees that appeared at 10.0 and 10.5 seconds, looked at when it
            // is 10.6, put the next at 60 degrees in 0.4 seconds and the one after at 90 in 0.9. A
            // negative value means the zone is overdue, and it then counts as already there.
            const float from = static_cast<float>(last.Time + k * interval - now);
            // Later steps lie still further ahead, so the first one past the brain's horizon ends
            // the loop.
            if (from > brain.Tuning().Horizon)
                break;
            if (sight.Zones.size() < seen + 16)
                sight.Zones.push_back({origin, last.Bearing + k * step, halfWidth, from, from + zoneLifetime});
        }
    }
}

void Autopilot::LateUpdate() {
    // Must come before See, which returns false once the fight is over and would end the frame
    // with the result unwritten.
    Close();
    if (!See()) {
        // With no run recorded, the count of steady running frames starts again when the fight can
        // next be seen.
        sight.Running = 0;
        if (Finger)
            Finger->SetRun(0);
        return;
    }
    const double now = Engine::Time::GameTimeAsDouble();
    if (now - fightStart > MaxFightTime) {
        // Written at once instead of through the pending result, since no finishing hit is still
        // to be told.
        if (Report)
            Report->Finish("timeout", now - fightStart);
        isFighting = false;
        if (Finger)
            Finger->SetRun(0);
        GetWorld().RequestQuit(0);
        return;
    }
    const AutopilotPlan plan = brain.Decide(sight);
    // Goes back into the sight for the next frame, where See measures the running speed by it and
    // the brain takes it as the run under way.
    sight.Running = plan.Run;
    if (Finger) {
        Finger->SetRun(plan.Run);
        // On the frame a run is let go the finger is still down until the next poll, so the refire
        // waits for IsHeld to clear. The gap of 0.4 seconds of game time keeps refires from
        // following one another on every frame in which the stickman has not begun to fire.
        if (plan.Run == 0 && plan.Refire && !Finger->IsHeld() && !Finger->IsBusy() && now - lastRefire > 0.4) {
            Finger->Refire();
            lastRefire = now;
        }
    }
    // Progress is reported even without a finger, as the sight and the plan are made either way.
    if (Report)
        Report->ShowProgress(now - fightStart, SignalBus::BossHealthCurrent.Value(), SignalBus::BossHealthMax.Value());
}

} // namespace Tovarin::Quellbrand::App
