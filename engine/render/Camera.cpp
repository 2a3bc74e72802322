#include "engine/render/Camera.h"

#include "engine/handle/Handle.h"
#include "engine/math/Math.h"
#include "engine/platform/Screen.h"
#include "engine/world/World.h"

#include <cmath>
#include <cstring>
#include <glm/ext/matrix_clip_space.hpp>

namespace Engine {

float Camera::Aspect() const {
    if (aspectOverride)
        return *aspectOverride;
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

void Camera::SetAspect(float aspect) {
    if (aspect > 0 && std::isfinite(aspect))
        aspectOverride = aspect;
}

int Camera::PixelWidth() const { return Screen::Width(); }
int Camera::PixelHeight() const { return Screen::Height(); }

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    return glm::inverse(Math::TRS(t.Position(), t.Rotation(), Vector3(1.0f)));
}

Vector3 Camera::DrawnPosition() const {
    const Transform& t = GetTransform();
    return t.Position() + Math::Rotate(t.Rotation(), ViewShift);
}

Matrix4x4 Camera::DrawnWorldToCameraMatrix() const {
    return glm::inverse(Math::TRS(DrawnPosition(), GetTransform().Rotation(), Vector3(1.0f)));
}

Matrix4x4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (Orthographic) {
        const float h = OrthographicSize, w = OrthographicSize * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, NearClipPlane, FarClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(FieldOfView), aspect, NearClipPlane, FarClipPlane);
}

namespace {
Vector3 ToScreen(const Matrix4x4& worldToCamera, const Matrix4x4& projection, Vector3 worldPoint, float width,
                 float height) {
    const Vector4 view = worldToCamera * Vector4(worldPoint, 1.0f);
    const Vector4 clip = projection * view;
    const float w = clip.w != 0 ? clip.w : 1e-20f;
    const float nx = clip.x / w, ny = clip.y / w;
    return {(nx + 1) * 0.5f * width, (ny + 1) * 0.5f * height, view.z};
}

using Math::SameBits;

} // namespace

const Camera::Conversion& Camera::CurrentConversion() const {
    const Transform& t = GetTransform();
    const Vector3 position = t.Position();
    const Quaternion rotation = t.Rotation();
    const float aspect = Aspect();
    Conversion& c = conversion;
    const bool same = c.IsSet && SameBits(c.Position, position) &&
                      SameBits(c.Rotation, rotation) && SameBits(c.Aspect, aspect) &&
                      c.Orthographic == Orthographic && SameBits(c.FieldOfView, FieldOfView) &&
                      SameBits(c.OrthographicSize, OrthographicSize) &&
                      SameBits(c.NearClipPlane, NearClipPlane) &&
                      SameBits(c.FarClipPlane, FarClipPlane);
    if (!same) {
        c.Position = position;
        c.Rotation = rotation;
        c.Aspect = aspect;
        c.Orthographic = Orthographic;
        c.FieldOfView = FieldOfView;
        c.OrthographicSize = OrthographicSize;
        c.NearClipPlane = NearClipPlane;
        c.FarClipPlane = FarClipPlane;
        c.IsSet = true;
        c.WorldToCamera = WorldToCameraMatrix();
        c.Projection = ProjectionMatrix();
    }
    return c;
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
    const Conversion& c = CurrentConversion();
    return ToScreen(c.WorldToCamera, c.Projection, worldPoint, static_cast<float>(PixelWidth()),
                    static_cast<float>(PixelHeight()));
}

void Camera::WorldToScreenPoints(const Vector3* in, Vector3* out, size_t count) const {
    if (count == 0)
        return;
    const Conversion& c = CurrentConversion();
    const float width = static_cast<float>(PixelWidth()), height = static_cast<float>(PixelHeight());
    for (size_t i = 0; i < count; ++i)
        out[i] = ToScreen(c.WorldToCamera, c.Projection, in[i], width, height);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screenPoint) const {
    const float nx = screenPoint.x / static_cast<float>(PixelWidth()) * 2 - 1;
    const float ny = screenPoint.y / static_cast<float>(PixelHeight()) * 2 - 1;
    const float z = screenPoint.z;
    // Straight from the frustum's shape rather than through an inverted matrix, which loses
    // precision far from the camera.
    const float halfHeight = Orthographic ? OrthographicSize : z * std::tan(glm::radians(FieldOfView) * 0.5f);
    const Vector3 local{nx * halfHeight * Aspect(), ny * halfHeight, z};
    const Transform& t = GetTransform();
    return t.Position() + Math::Rotate(t.Rotation(), local);
}

Ray Camera::ScreenPointToRay(Vector3 screenPoint) const {
    const Vector3 origin = ScreenToWorldPoint({screenPoint.x, screenPoint.y, NearClipPlane});
    const Transform& t = GetTransform();
    const Vector3 direction = Orthographic ? t.Forward() : Math::Normalize(origin - t.Position());
    return {origin, direction};
}

Camera* Camera::Main() {
    World* world = World::Current();
    return world ? Main(*world) : nullptr;
}

namespace {
// The camera found on the main camera's object last time. While no object has had a component
// attached since, and that camera lives, it is still the object's first camera.
struct FoundCamera {
    ObjectId Object;
    uint64_t StructureChanges = 0;
    Handle<Camera> First;
};
FoundCamera lastFound;
} // namespace

Camera* Camera::Main(const World& world) {
    GameObject* tagged = world.FindWithTag(MainCameraTag);
    if (!tagged)
        return nullptr;
    Camera* camera = nullptr;
    if (lastFound.Object == tagged->Id() && lastFound.StructureChanges == GameObject::StructureChanges())
        camera = lastFound.First.Get();
    if (!camera) {
        camera = tagged->GetComponent<Camera>();
        lastFound = {tagged->Id(), GameObject::StructureChanges(), Handle<Camera>(camera)};
    }
    return camera && camera->Enabled() ? camera : nullptr;
}

void Camera::Describe(RecordBuilder<Camera>& t) {
    t.Field("Orthographic", &Camera::Orthographic);
    t.Field("FieldOfView", &Camera::FieldOfView);
    t.Field("OrthographicSize", &Camera::OrthographicSize);
    t.Field("NearClipPlane", &Camera::NearClipPlane);
    t.Field("FarClipPlane", &Camera::FarClipPlane);
    t.Field("BackgroundColor", &Camera::BackgroundColor);
}

} // namespace Engine
