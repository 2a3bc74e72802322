// A floating number (the health of a part that came off, the shots of a pickup): a short-lived
// world text that jumps away in a random direction, fades out over its life, keeps facing the
// camera and removes itself.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/routine/Routine.h"

#include <string>

namespace Tovarin::Quellbrand {

class HitPointLabel : public Engine::Behaviour {
public:
    Engine::Handle<Engine::TextMesh> Text;
    // Gives the label its jump; a simulated body.
    Engine::Handle<Engine::Rigidbody> RigBody;
    // Seconds of fading, which is also the label's life.
    float Duration = 1;
    // The jump leans away from this by up to AngleRange about x and about z, each tilt non-negative.
    Engine::Vector3 Direction{0, 1, 0};
    float AngleRange = 30;
    // Speed of the jump, units per second.
    float PushForce = 1;
    // {0} is the number.
    std::string TextFormat = "-{0} hp";

    // The text becomes TextFormat with the value in decimal. A format that cannot take the value
    // is logged, naming the label, and the plain number is shown.
    void SetValue(int value);
    void SetColor(Engine::Color color);

    // The first frame: the label's life starts (fade, jump, removal after Duration).
    void Start() override;
    // Late in each frame, once the camera has moved: the forward axis turns to the camera.
    void LateUpdate() override;

    static void Describe(Engine::RecordBuilder<HitPointLabel>& t) {
        t.Field("Text", &HitPointLabel::Text);
        t.Field("RigBody", &HitPointLabel::RigBody);
        t.Field("Duration", &HitPointLabel::Duration);
        t.Field("Direction", &HitPointLabel::Direction);
        t.Field("AngleRange", &HitPointLabel::AngleRange);
        t.Field("PushForce", &HitPointLabel::PushForce);
        t.Field("TextFormat", &HitPointLabel::TextFormat);
    }

private:
    Engine::Routine Life();

    // The main camera, found when the life starts.
    Engine::Handle<Engine::Camera> cam;
};

} // namespace Tovarin::Quellbrand
