/*
 * Flashes a set of shared materials and puts their resting colours back afterwards. Awake fills
 * Mats if it is empty, OnEnable records one colour per entry, Play starts the tweens and Stop
 * undoes them. Mats and defaultColors are matched by index, so Mats must not be reordered while
 * the component is enabled.
 */
#include "game/boss/RendererColorAnimator.h"

#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/world/World.h"

#include <algorithm>

namespace Tovarin::Quellbrand {

void RendererColorAnimator::OnValidate() {
    Mats.clear();
    std::vector<Engine::MeshRenderer*> renderers;
    GetGameObject().GetComponentsInChildren(renderers, true);
    for (Engine::MeshRenderer* renderer : renderers)
        for (Engine::Material* material : renderer->SharedMaterials) {
            if (!material)
                continue;
            const bool targeted = std::find(TargetShaders.begin(), TargetShaders.end(), material->Shader) !=
                                  TargetShaders.end();
            if (targeted && std::find(Mats.begin(), Mats.end(), material) == Mats.end())
                Mats.push_back(material);
        }
}

void RendererColorAnimator::Awake() {
    if (Mats.empty())
        OnValidate();
}

void RendererColorAnimator::OnEnable() {
    defaultColors.clear();
    defaultColors.reserve(Mats.size());
    // An empty entry still gets a placeholder, which keeps the indexes of both lists in step.
    for (Engine::Material* material : Mats)
        defaultColors.push_back(material ? material->GetColor(ParamName) : Engine::Color::Clear());
}

void RendererColorAnimator::OnDisable() { Stop(); }

void RendererColorAnimator::Play() {
    const float now = Engine::Time::GameTime();
    // With MinCooldown 0.15 and a flash at 10.0 s, a call at 10.1 s is ignored and one at 10.2 s
    // plays.
    if (now < lastPlayTime + MinCooldown)
        return;
    lastPlayTime = now;
    // The colours must be back at their defaults before new tweens start, or the yoyo would return
    // to a half-tinted colour.
    Stop();
    Engine::TweenScheduler* tweens = Engine::TweenScheduler::Of(GetWorld());
    if (!tweens)
        return;
    for (Engine::Material* material : Mats)
        if (material)
            tweens->ColorTo(*material, ParamName, TargetColor, Duration)
                .SetEase(Curve)
                .SetLoops(2, Engine::LoopType::Yoyo);
}

void RendererColorAnimator::Stop() {
    // The world may be tearing down, its scheduler already gone: the colours still go back.
    Engine::TweenScheduler* tweens = Engine::TweenScheduler::Of(GetWorld());
    for (size_t i = 0; i < Mats.size(); ++i) {
        Engine::Material* material = Mats[i];
        if (!material)
            continue;
        if (tweens) {
            tweens->RewindTweensOf(material);
            tweens->KillTweensOf(material);
        }
        // Entries added since OnEnable have no remembered colour and are left alone.
        if (i < defaultColors.size())
            material->SetColor(ParamName, defaultColors[i]);
    }
}

} // namespace Tovarin::Quellbrand
