// The boss's hit flash: the boss's shared materials tween one colour property to a flash colour and
// back whenever a weak part takes a hit, at most once per cooldown. The materials are shared
// assets, so every object that uses them flashes, and stopping puts their remembered colours back.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"
#include "engine/render/Material.h"
#include "engine/tween/Ease.h"

#include <string>
#include <vector>

namespace Tovarin::Quellbrand {

class RendererColorAnimator : public Engine::Behaviour {
public:
    // The materials that flash, each once.
    std::vector<Engine::Material*> Mats;
    // Only materials of one of these shaders are collected into Mats.
    std::vector<std::string> TargetShaders;
    // The colour property that flashes.
    std::string ParamName = std::string(Engine::Material::FlashProperty);
    Engine::Color TargetColor = Engine::Color::White();
    // Least seconds between two flashes.
    float MinCooldown = 0.15f;
    // Seconds from the default colour to the flash colour; the way back takes as long.
    float Duration = 0.3f;
    Engine::Ease Curve = Engine::Ease::Unset;

    // Edit-time validation: Mats rebuilt from the renderers on this object and below, in tree
    // order, every shared material in slot order whose shader is one of TargetShaders, each once.
    void OnValidate();
    // On creation: what editing the boss would have stored, when the data lists no material.
    void Awake() override;
    // On activation: remembers each material's current colour as its default.
    void OnEnable() override;
    // On deactivation: Stop(), so leaving in the middle of a flash leaves no material tinted.
    void OnDisable() override;

    // One flash, to TargetColor and back over 2 x Duration, cutting short the running one; nothing
    // when the last flash began less than MinCooldown ago.
    void Play();
    // Ends any flash of these materials and puts their default colours back.
    void Stop();

    static void Describe(Engine::RecordBuilder<RendererColorAnimator>& t) {
        t.Field("Mats", &RendererColorAnimator::Mats);
        t.Field("TargetShaders", &RendererColorAnimator::TargetShaders);
        t.Field("ParamName", &RendererColorAnimator::ParamName);
        t.Field("TargetColor", &RendererColorAnimator::TargetColor);
        t.Field("MinCooldown", &RendererColorAnimator::MinCooldown);
        t.Field("Duration", &RendererColorAnimator::Duration);
        t.Field("Curve", &RendererColorAnimator::Curve);
    }

private:
    // Game time of the last flash.
    float lastPlayTime = 0;
    // Each material's colour before any flash, by index in Mats.
    std::vector<Engine::Color> defaultColors;
};

} // namespace Tovarin::Quellbrand
