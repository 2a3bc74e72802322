// The scene's directional light: it shines along its object's forward axis. Lit materials get a
// simple diffuse term from it plus an ambient colour; blob shadows take their strength from it.
// One light counts: the first enabled one found.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"

namespace Engine {

class Light : public Behaviour {
public:
    Color LightColor = Color::White();
    float Intensity = 1.0f;
    // Light from everywhere: what faces away from the light still gets this much.
    Color AmbientColor{0.38f, 0.40f, 0.46f, 1.0f};
    // How dark blob shadows get under characters, 0 to 1.
    float ShadowStrength = 0.45f;

    Vector3 Direction() const { return GetTransform().Forward(); }

    static void Describe(RecordBuilder<Light>& t) {
        t.Field("LightColor", &Light::LightColor);
        t.Field("Intensity", &Light::Intensity);
        t.Field("AmbientColor", &Light::AmbientColor);
        t.Field("ShadowStrength", &Light::ShadowStrength);
    }
};

} // namespace Engine
