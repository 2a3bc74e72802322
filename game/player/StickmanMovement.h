// How the stickman moves: it faces the arena centre while standing and turns a quarter turn from
// it while running, so that it circles the centre. The distance comes from the running
// animation's root motion, never from a speed constant, and every step passes through the fight
// scene's player move zone, which keeps the stickman inside the ring.
#pragma once

#include "core/ActorObserver.h"
#include "engine/assets/Reflection.h"
#include "engine/math/Types.h"
#include "game/player/StickmanMain.h"

namespace Tovarin::Quellbrand {

class HumanoidPlayerAnimation;
class MoveZone;

class StickmanMovement : public Core::ActorObserver<StickmanMain> {
public:
    // Turn rate factor per second: each frame covers this times the frame's delta of the
    // remaining angle.
    float RotationLerpSpeed = 10;

    // From Move until Stop.
    bool IsMoving() const { return isMoving; }
    // The direction last given to Move; kept after Stop, where the camera and the grenade throw
    // read the side last run to.
    Engine::Vector2 CurrentMoveVectorXZ() const { return currentMoveVectorXZ; }
    // The wrapper of the actor's animation observer, looked up at each use; null without one.
    HumanoidPlayerAnimation* Anim() const;
    // The current fight scene's player move zone, looked up at each use; null without one.
    Quellbrand::MoveZone* MoveZone() const;
    // The animator's root displacement of its last step over the frame's delta, units per second.
    Engine::Vector3 MoveVelocity() const;

    // Starts running along directionXZ (x is the joystick's horizontal value).
    void Move(Engine::Vector2 directionXZ);
    // Stops running; the last direction is kept.
    void Stop();
    // The facing step, with the frame's delta: towards the centre, or a quarter turn from it
    // while moving.
    void UpdateRotation(float timeDelta);
    // The root-motion step, once per animation step: while moving, the displacement is applied
    // and the result clamped by the move zone; the turn is ignored.
    void AnimMoveCallback(Engine::Vector3 deltaPos, Engine::Quaternion deltaRot);

    // The actor's creation: installs AnimMoveCallback as the wrapper's root-motion receiver,
    // replacing whatever was there.
    void OnCreate() override;
    // Every frame: the facing step.
    void Update() override;

    static void Describe(Engine::RecordBuilder<StickmanMovement>& t) {
        t.Base<Core::ActorObserver<StickmanMain>>();
        t.Field("RotationLerpSpeed", &StickmanMovement::RotationLerpSpeed, {0});
    }

private:
    bool isMoving = false;
    Engine::Vector2 currentMoveVectorXZ{0.0f};
    // The last turn's inputs and results: a stickman that stands still (as while it fires) asks
    // for the same look rotation, and once it faces it the same slerp, frame after frame.
    struct Turn {
        bool IsSet = false;
        Engine::Vector3 Look{0.0f};
        Engine::Quaternion Target{1, 0, 0, 0};
        Engine::Quaternion From{1, 0, 0, 0};
        float Step = 0;
        Engine::Quaternion To{1, 0, 0, 0};
    };
    Turn lastTurn;
};

} // namespace Tovarin::Quellbrand
