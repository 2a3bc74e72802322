/*
 * Runs a floating number from its first frame to its removal. The spawner sets text and colour
 * first; Start then launches Life, which starts the fade, looks up the camera, pushes the body
 * once and destroys the object after Duration. LateUpdate depends on the camera that Life stores.
 */
#include "game/boss/HitPointLabel.h"

#include "core/utils/TextFormat.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/random/Random.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/world/World.h"

namespace Tovarin::Quellbrand {

void HitPointLabel::SetValue(int value) {
    Engine::TextMesh* text = Text.Get();
    if (!text)
        return;
    std::string error;
    // With the default format, 250 gives "-250 hp"; if formatting fails, the text is a plain
    // "250".
    if (!::Core::TextFormat::TryFormat(TextFormat, {value}, text->Text, error)) {
        Engine::Log::Error("[HitPointLabel] '" + GetGameObject().Path() + "' field TextFormat \"" +
                           Engine::Log::Excerpt(TextFormat) + "\": " + error);
        text->Text = std::to_string(value);
    }
}

void HitPointLabel::SetColor(Engine::Color color) {
    if (Engine::TextMesh* text = Text.Get())
        text->TextColor = color;
}

void HitPointLabel::Start() { StartRoutine(Life()); }

Engine::Routine HitPointLabel::Life() {
    if (Engine::TextMesh* text = Text.Get())
        if (Engine::TweenScheduler* tweens = Engine::TweenScheduler::Of(GetWorld()))
            tweens->FadeTo(*text, 0, Duration);
    cam = Engine::Camera::Main(GetWorld());
    // Two draws, x's tilt first; both non-negative, so the jumps lean to one side on each axis.
    const float a = Engine::Random::Range(0.0f, AngleRange);
    const float b = Engine::Random::Range(0.0f, AngleRange);
    // With Direction (0, 1, 0), a = 30 and b = 0 the jump goes along about (0, 0.87, 0.5).
    const Engine::Vector3 direction = Engine::Math::Rotate(Engine::Math::Euler(a, 0, b), Direction);
    if (Engine::Rigidbody* body = RigBody.Get())
        body->AddForce(direction * PushForce, Engine::ForceMode::VelocityChange);
    co_await Engine::WaitForSeconds{Duration};
    GetWorld().Destroy(GetGameObject());
}

void HitPointLabel::LateUpdate() {
    // Until Life has found a camera, this leaves the label's rotation alone.
    if (Engine::Camera* camera = cam.Get())
        GetTransform().LookAt(camera->GetTransform().Position());
}

} // namespace Tovarin::Quellbrand
