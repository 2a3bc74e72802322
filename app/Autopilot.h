// The autopilot: plays the fight through the input layer alone, as a person's finger would. Each
// frame it reads off the scene what a player sees (the stickman on the ring, bomb markers, zone
// warnings, laser beams and the boss turning to start one, the pickups, the magazine count and
// whether the stickman fires), lets AutopilotBrain choose, and turns the choice into pointer
// drags and releases on the screen for the next frame: a drag to one side runs the stickman along
// the ring, a release stands it still to fire. The buttons between fights are auto-ready's to
// tap. It also keeps the log of each fight it plays (AutopilotReport) and ends the run once it has
// played the levels it was asked to.
#pragma once

#include "app/AutopilotBrain.h"
#include "engine/handle/Handle.h"
#include "engine/input/Input.h"
#include "engine/object/Component.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class MeshRenderer;
}

namespace Tovarin::Quellbrand {
class BombMarker;
class VoidZone;
class LaserGun;
class Pickup;
class FireableBossPart;
class StickmanMain;
class BossMain;
} // namespace Tovarin::Quellbrand

namespace Tovarin::Quellbrand::App {

class AutopilotReport;

// The finger: what the autopilot wants of the pointer, turned into presses, moves and releases.
// Whatever the inner source gives (keys, a window's own pointer) passes through first.
class AutopilotInput final : public Engine::InputSource {
public:
    // Pixels between the press point and the finger while running: the joystick's full reach.
    static constexpr float Reach = 200;
    // Pixels of the small drag that starts the fire again without running.
    static constexpr float Nudge = 8;

    void SetInner(Engine::InputSource* source) { inner = source; }
    Engine::InputSource* Inner() const { return inner; }
    // Run towards +1 or -1 (screen right or left), or 0 to let go.
    void SetRun(int direction) { wanted = direction; }
    // A press, a drag just past the joystick's threshold and a release, on three frames.
    void Refire();
    bool IsBusy() const { return nudge > 0; }
    // The finger is on the screen (running, or in the middle of a refire).
    bool IsHeld() const { return held; }

    void Poll(int64_t frame, Engine::InputState& state) override;

private:
    Engine::Vector2 Anchor() const;

    Engine::InputSource* inner = nullptr;
    int wanted = 0;
    int current = 0;
    bool held = false;
    int nudge = 0; // steps of a refire left
};

class Autopilot : public Engine::Behaviour {
public:
    // Where the drags go; without it the autopilot only watches.
    AutopilotInput* Finger = nullptr;
    // Where the fights are logged; may be null.
    AutopilotReport* Report = nullptr;
    // Fights to play before the run ends (once the last one's finish screen has been left); none:
    // no end.
    std::optional<int> Levels;
    // Game seconds after which a fight counts as never ending and the run stops.
    float MaxFightTime = 600;

    // Creation: joins the fight's signals.
    void Awake() override;
    void OnDestroy() override;
    // Late in every frame, once the game's updates and animation have run: reads the fight as this
    // frame leaves it and sets the finger for the next frame.
    void LateUpdate() override;

    // The sight of the moment, as Update builds it (for tests and the report).
    const AutopilotSight& Sight() const { return sight; }
    const AutopilotBrain& Brain() const { return brain; }

    // Closes the record of a finished fight, once the hit that ended it has been told (at the
    // next frame, the next fight or the run's end).
    void Close();

    void OnFightStart();
    void OnFightFinish();
    void OnLevelFinish();
    void OnLevelLoad();
    void OnShot();
    void OnBombHit();
    void OnLaserHit();
    void OnZoneHit();
    void OnPick();

private:
    // Fills `sight` from the scene; false when there is no fight to play.
    bool See();
    int AttachedParts(BossMain* boss);
    void Listen(StickmanMain& stickman, bool isOn);
    // The zones in sight, and those their pattern says come next.
    void SeeZones(double now);

    AutopilotBrain brain;
    AutopilotSight sight;
    bool isFighting = false;
    std::string pendingResult;
    double pendingTime = 0;
    int levelsFinished = 0;
    double fightStart = 0;
    double lastRefire = -1;
    Engine::Handle<StickmanMain> listened;
    // The stickman's last place and the game time then, for its running speed.
    Engine::Vector2 lastPlace{0.0f};
    double lastTime = 0;
    int runFrames = 0;
    // Each laser's beam bearing last frame, for the way it sweeps; the boss's facing likewise.
    struct BeamTrack {
        Engine::Handle<LaserGun> Gun;
        float Bearing = 0;
        float Sweep = 0;
    };
    std::vector<BeamTrack> beamTracks;
    // The zones in sight, each since it was first seen; when each zone of the attack under way
    // appeared; and how long a zone stays in sight.
    struct ZoneTrack {
        Engine::Handle<VoidZone> Zone;
        float Bearing = 0;
        double FirstSeen = 0;
        bool IsSeen = false;
    };
    struct ZoneSighting {
        float Bearing = 0;
        double Time = 0;
    };
    std::vector<ZoneTrack> zoneTracks;
    std::vector<ZoneSighting> zoneSightings;
    float zoneLifetime = 1.5f;
    float lastFacing = 0;
    float facingTurn = 0;
    bool hasFacing = false;
    // A beam was on in the laser attack under way: what follows is its finish, not a new beam.
    bool laserSeen = false;
    // Scene searches, kept to reuse their storage.
    std::vector<BombMarker*> markers;
    std::vector<VoidZone*> zones;
    std::vector<LaserGun*> lasers;
    std::vector<Pickup*> pickups;
    std::vector<FireableBossPart*> parts;
    std::vector<Engine::MeshRenderer*> looks;
};

} // namespace Tovarin::Quellbrand::App
