/*
 * Moves the stickman through two separate paths: Update turns it every frame, while the
 * animation's root motion shifts it through AnimMoveCallback. Move and Stop only record the state
 * both paths read and switch the running animation. The callback is installed once, in OnCreate,
 * so the wrapper must be known by then.
 */
#include "game/player/StickmanMovement.h"

#include "engine/handle/Handle.h"
#include "engine/math/Math.h"
#include "engine/object/Transform.h"
#include "engine/time/Time.h"
#include "game/flow/FightScene.h"
#include "game/flow/MoveZone.h"
#include "game/flow/SignalBus.h"
#include "game/player/HumanoidPlayerAnimation.h"
#include "game/player/StickmanAnimation.h"

#include <cstring>

namespace Tovarin::Quellbrand {

using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;
namespace Math = Engine::Math;

HumanoidPlayerAnimation* StickmanMovement::Anim() const {
    StickmanMain* stickman = Actor();
    StickmanAnimation* animation = stickman ? stickman->GetObserver<StickmanAnimation>() : nullptr;
    return animation ? animation->Anim.Get() : nullptr;
}

MoveZone* StickmanMovement::MoveZone() const {
    FightScene* scene = SignalBus::FightScene.Value().Get();
    return scene ? scene->PlayerMoveZone.Get() : nullptr;
}

Vector3 StickmanMovement::MoveVelocity() const {
    const HumanoidPlayerAnimation* anim = Anim();
    const float dt = Engine::Time::DeltaTime();
    // Also guards the division: 0.1 units over 0.02 s give 5 units per second, and a frame without
    // elapsed time gives zero.
    if (!anim || dt <= 0)
        return Vector3(0.0f);
    return anim->AnimDelta() / dt;
}

void StickmanMovement::Move(Vector2 directionXZ) {
    isMoving = true;
    currentMoveVectorXZ = directionXZ;
    // Move arrives on every drag frame, so the animator is told only when it is not running yet.
    if (HumanoidPlayerAnimation* anim = Anim(); anim && !anim->IsRunning())
        anim->SetIsRunning(true);
}

void StickmanMovement::Stop() {
    isMoving = false;
    if (HumanoidPlayerAnimation* anim = Anim())
        anim->SetIsRunning(false);
}

namespace {
using Engine::Math::SameBits;
} // namespace

void StickmanMovement::UpdateRotation(float timeDelta) {
    Engine::Transform& transform = GetTransform();
    // The arena centre is the world origin, so the negated position points at it: from (0, 0, -5)
    // the look is (0, 0, 5), which the right turn below makes (5, 0, 0).
    Vector3 look = Vector3(0.0f) - transform.Position();
    if (isMoving && !Math::Equal(currentMoveVectorXZ, Vector2(0.0f))) {
        static const Quaternion right = Math::Euler(0, 90, 0), left = Math::Euler(0, -90, 0);
        look = Math::Rotate(currentMoveVectorXZ.x >= 0 ? right : left, look);
    }
    // Both steps are pure: the same inputs, to the bit, give the same rotation.
    Turn& turn = lastTurn;
    if (!turn.IsSet || !SameBits(turn.Look, look)) {
        turn.Look = look;
        turn.Target = Math::LookRotation(look, Vector3(0, 1, 0));
        // A new target invalidates the stored slerp too, even if From and Step are unchanged.
        turn.IsSet = false;
    }
    const Quaternion from = transform.Rotation();
    // The clamp prevents overshoot: at speed 10, a 0.02 s frame covers 0.2 of the remaining angle,
    // and from 0.1 s on the turn completes at once.
    const float step = Math::Clamp01(RotationLerpSpeed * timeDelta);
    if (!turn.IsSet || !SameBits(turn.From, from) || !SameBits(turn.Step, step)) {
        turn.From = from;
        turn.Step = step;
        turn.To = Math::Slerp(from, turn.Target, step);
        turn.IsSet = true;
    }
    transform.SetRotation(turn.To);
}

void StickmanMovement::AnimMoveCallback(Vector3 deltaPos, Quaternion deltaRot) {
    (void)deltaRot;
    if (!isMoving)
        return;
    Engine::Transform& transform = GetTransform();
    Vector3 p = transform.Position() + deltaPos;
    // Clamped before the transform is written, so no position outside the zone is ever set here.
    if (Quellbrand::MoveZone* zone = MoveZone())
        p = zone->ProceedPosition(p);
    transform.SetPosition(p);
}

void StickmanMovement::OnCreate() {
    ActorObserver::OnCreate();
    if (HumanoidPlayerAnimation* anim = Anim()) {
        // The callback holds a handle, not this, because the wrapper may outlive the movement; it
        // then does nothing.
        Engine::Handle<StickmanMovement> self(this);
        anim->OnAnimMove = [self](Vector3 deltaPos, Quaternion deltaRot) {
            if (StickmanMovement* movement = self.Get())
                movement->AnimMoveCallback(deltaPos, deltaRot);
        };
    }
}

void StickmanMovement::Update() { UpdateRotation(Engine::Time::DeltaTime()); }

} // namespace Tovarin::Quellbrand
