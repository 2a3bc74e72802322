// A soft round shadow on the ground under its object, for characters: a dark disc that fades out
// towards its rim, drawn on the horizontal plane at GroundHeight below the object's position. Not a
// cast shadow: it ignores the light's direction and the shape of what stands above it.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/object/Component.h"

namespace Engine {

class BlobShadow : public Behaviour {
public:
    float Radius = 0.6f;
    // Multiplies the light's ShadowStrength.
    float Opacity = 1.0f;
    float GroundHeight = 0.0f;

    static void Describe(RecordBuilder<BlobShadow>& t) {
        t.Field("Radius", &BlobShadow::Radius);
        t.Field("Opacity", &BlobShadow::Opacity);
        t.Field("GroundHeight", &BlobShadow::GroundHeight);
    }
};

} // namespace Engine
