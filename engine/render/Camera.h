// Cameras: how the scene is projected to the screen (perspective with a vertical field of view,
// or orthographic with a half height), and the conversions between screen pixels and the world
// that pointer input needs. The aspect follows the screen unless set. The main camera is the one
// on the object tagged "MainCamera". Drawing is the render system's job, not the camera's.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"
#include "engine/render/Ray.h"

#include <optional>

namespace Engine {

class World;

class Camera : public Behaviour {
public:
    static constexpr const char* MainCameraTag = "MainCamera";

    bool Orthographic = false;
    float FieldOfView = 60.0f;     // vertical, degrees (perspective)
    float OrthographicSize = 5.0f; // half the visible height, world units (orthographic)
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000.0f;
    Color BackgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    // Width over height: the screen's unless SetAspect chose one.
    float Aspect() const;
    void SetAspect(float aspect);
    void ResetAspect() { aspectOverride.reset(); }
    int PixelWidth() const;
    int PixelHeight() const;

    // A shift of the viewpoint in the camera's own axes that only drawing sees (a camera shake):
    // the conversions below, and everything the game reads of the camera, ignore it.
    Vector3 ViewShift{0.0f};

    // World to the camera's own frame (left-handed, +Z ahead); the camera's scale is ignored.
    Matrix4x4 WorldToCameraMatrix() const;
    // The same from where the picture is drawn: the camera moved by ViewShift.
    Matrix4x4 DrawnWorldToCameraMatrix() const;
    Vector3 DrawnPosition() const;
    // Camera frame to OpenGL clip space (depth -1 at the near plane, +1 at the far one).
    Matrix4x4 ProjectionMatrix() const;

    // Screen points are pixels, origin lower left; z is the distance ahead of the camera along
    // its forward axis, in world units.
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
    // The same for `count` points at once (the matrices made once): out[i] is exactly what
    // WorldToScreenPoint(in[i]) returns.
    void WorldToScreenPoints(const Vector3* in, Vector3* out, size_t count) const;
    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
    // From the near plane through the screen point (z is ignored).
    Ray ScreenPointToRay(Vector3 screenPoint) const;

    // The enabled camera of the active object tagged "MainCamera" in the current world, or null.
    static Camera* Main();
    static Camera* Main(const World& world);

    static void Describe(RecordBuilder<Camera>& t);

private:
    // What WorldToScreenPoint was last given its matrices from: while the camera's placement and the
    // projection's inputs keep their exact values, the matrices made from them are the same too.
    struct Conversion {
        Vector3 Position{0.0f};
        Quaternion Rotation{1, 0, 0, 0};
        float Aspect = 0, FieldOfView = 0, OrthographicSize = 0, NearClipPlane = 0, FarClipPlane = 0;
        bool Orthographic = false;
        bool IsSet = false;
        Matrix4x4 WorldToCamera{1.0f};
        Matrix4x4 Projection{1.0f};
    };
    const Conversion& CurrentConversion() const;

    std::optional<float> aspectOverride;
    mutable Conversion conversion;
};

} // namespace Engine
