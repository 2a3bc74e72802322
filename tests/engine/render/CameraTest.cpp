/*
 * Checks how a camera converts between world points, screen points and rays, and which camera
 * counts as the main one. The fixture fixes the screen at 540 by 960, and the expected pixels are
 * worked out from that size. Cameras are built in the fixture's world, several per test where a
 * table of placements is walked. The conversion tests compare results with trigonometry, with the
 * reverse conversion, or with a second camera set up the same way. The main camera tests change
 * tags, activity and components and ask again after each change.
 */
#include "engine/render/Camera.h"

#include "engine/math/Math.h"
#include "engine/platform/Screen.h"
#include "engine/world/World.h"
#include "tests/engine/math/MathAssertions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>

using namespace Engine;
using Engine::Testing::Near;

namespace {

// The screen size is global, so the destructor resets it for whichever test runs next. The
// portrait shape gives an aspect of 0.5625, which would expose a swap of width and height.
class CameraTest : public testing::Test {
protected:
    CameraTest() { Screen::SetResolution(540, 960); }
    ~CameraTest() override { Screen::Reset(); }

    // Each call adds another object, and earlier cameras stay in the world. They carry no tag, so
    // they do not become the main camera. The reference belongs to the world and is good only
    // until the component or its object is destroyed.
    Camera& MakeCamera(Vector3 position, Vector3 euler, bool orthographic) {
        GameObject& go = world.CreateGameObject("Camera");
        go.GetTransform().SetPosition(position);
        go.GetTransform().SetEulerAngles(euler);
        Camera& c = go.AddComponent<Camera>();
        c.Orthographic = orthographic;
        return c;
    }

    World world;
};

struct Placement {
    const char* Name;
    Vector3 Position;
    Vector3 Euler;
    bool Orthographic;
};

// Mixes both projections with pitch, yaw and roll, so that a wrong rotation order or sign shows up
// in at least one row. Name labels the row in failure messages.
const Placement Placements[] = {
    {"perspective at the origin", {0, 0, 0}, {0, 0, 0}, false},
    {"perspective behind the player, looking down", {0, 6.5f, -14.5f}, {15.7f, 0, 0}, false},
    {"perspective turned and rolled", {3, -2, 5}, {-20, 130, 10}, false},
    {"orthographic from above", {0, 20, 0}, {90, 0, 0}, true},
    {"orthographic turned", {-4, 3, 2}, {30, -45, 0}, true},
};

TEST_F(CameraTest, TheRayThroughTheScreenCentreRunsAlongTheCameraForwardFromTheNearPlane) {
    for (const Placement& p : Placements) {
        SCOPED_TRACE(p.Name);
        Camera& camera = MakeCamera(p.Position, p.Euler, p.Orthographic);
        const Vector3 forward = camera.GetTransform().Forward();
        // (270, 480) is the middle of the 540 by 960 screen. The ray starts on the near plane, not
        // at the camera's position.
        Ray ray = camera.ScreenPointToRay({270, 480, 0});
        EXPECT_TRUE(Near(ray.direction, forward, 1e-5f));
        EXPECT_TRUE(Near(ray.origin, p.Position + forward * camera.NearClipPlane, 1e-5f));
    }
}

TEST_F(CameraTest, RaysOffTheCentreOfAPerspectiveCameraSpreadByTheFieldOfView) {
    Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
    // The top edge of the screen is half the vertical field of view above the axis, the right edge
    // half the horizontal one (which follows from the aspect) to the right.
    const float halfV = glm::radians(camera.FieldOfView * 0.5f);
    Ray top = camera.ScreenPointToRay({270, 960, 0});
    EXPECT_TRUE(Near(top.direction, {0, std::sin(halfV), std::cos(halfV)}, 1e-5f));
    Ray right = camera.ScreenPointToRay({540, 480, 0});
    // The edges of the image scale with the tangent of the angle, not with the angle itself. For a
    // 60 degree field of view, tan(30) * 0.5625 is about 0.325, so the right edge lies about 18
    // degrees off the axis.
    const float halfH = std::atan(std::tan(halfV) * 540.0f / 960.0f);
    EXPECT_TRUE(Near(right.direction, {std::sin(halfH), 0, std::cos(halfH)}, 1e-5f));
}

TEST_F(CameraTest, WorldToScreenAndBackReturnsThePoint) {
    const Vector3 points[] = {{0, 0, 0}, {2.5f, 1, 3}, {-4, 0.2f, 6}, {1, 5, -2}};
    for (const Placement& p : Placements) {
        SCOPED_TRACE(p.Name);
        Camera& camera = MakeCamera(p.Position, p.Euler, p.Orthographic);
        // The loop variable hides the fixture's world inside this loop; MakeCamera above still
        // uses the member.
        for (Vector3 world : points) {
            Vector3 screen = camera.WorldToScreenPoint(world);
            if (screen.z <= camera.NearClipPlane)
                continue; // behind the camera: not on the screen
            EXPECT_TRUE(Near(camera.ScreenToWorldPoint(screen), world, 1e-4f));
            // The screen point's depth is the distance along the camera's forward axis.
            EXPECT_NEAR(screen.z, Math::Dot(world - p.Position, camera.GetTransform().Forward()), 1e-4f);
            // And the ray through it passes through the point.
            Ray ray = camera.ScreenPointToRay(screen);
            Vector3 toPoint = world - ray.origin;
            // With a direction of unit length, the size of the cross product is the distance from
            // the point to the ray's line, so zero means the ray passes through it.
            EXPECT_NEAR(Math::Magnitude(Math::Cross(toPoint, ray.direction)), 0, 1e-4f);
        }
    }
}

// Projecting several points at once gives each the very bits projecting it alone gives.
TEST_F(CameraTest, PointsProjectedTogetherComeOutAsEachAlone) {
    // Some of these lie behind some of the cameras, such as {1, 5, -2} for the one at the origin,
    // so the match must hold off the screen too.
    const Vector3 points[] = {{0, 0, 0}, {2.5f, 1, 3}, {-4, 0.2f, 6}, {1, 5, -2}, {0.1f, -3, 40}};
    constexpr size_t N = std::size(points);
    for (const Placement& p : Placements) {
        SCOPED_TRACE(p.Name);
        Camera& camera = MakeCamera(p.Position, p.Euler, p.Orthographic);
        Vector3 together[N];
        camera.WorldToScreenPoints(points, together, N);
        for (size_t i = 0; i < N; ++i) {
            const Vector3 alone = camera.WorldToScreenPoint(points[i]);
            // Comparing bytes is stricter than ==, which takes 0 and -0 as equal, and it also lets
            // identical NaNs match.
            EXPECT_EQ(std::memcmp(&together[i], &alone, sizeof(Vector3)), 0) << "point " << i;
        }
    }
}

TEST_F(CameraTest, APointOnTheScreenEdgeLandsOnThePixelEdge) {
    Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
    // Half of the default 60 degree field of view. At depth 10 the top edge is 10 * tan(30), about
    // 5.77 units up, and lands on y = 960.
    const float t = std::tan(glm::radians(30.0f));
    EXPECT_TRUE(Near(camera.WorldToScreenPoint({0, 10 * t, 10}), {270, 960, 10}, 1e-3f));
    camera.Orthographic = true;
    // The default orthographic size of 5 is half the height of the view, and half the width is 5 *
    // 0.5625 = 2.8125, so this point is the bottom left corner. Its depth changes only z.
    EXPECT_TRUE(Near(camera.WorldToScreenPoint({-5 * 540.0f / 960.0f, -5, 3}), {0, 0, 3}, 1e-3f));
}

TEST_F(CameraTest, TheAspectFollowsTheScreenUntilSetAndTheVerticalViewStays) {
    Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
    const Vector3 high{1, 3, 10};
    // Heights are compared as a fraction of the screen, so the result does not hinge on the
    // resolution.
    const float yBefore = camera.WorldToScreenPoint(high).y / 960.0f;
    EXPECT_FLOAT_EQ(camera.Aspect(), 540.0f / 960.0f);

    Screen::SetResolution(1920, 960);
    EXPECT_FLOAT_EQ(camera.Aspect(), 2.0f);
    Vector3 wide = camera.WorldToScreenPoint(high);
    EXPECT_NEAR(wide.y / 960.0f, yBefore, 1e-5f) << "the vertical field of view does not change";
    // The slope x / z is 0.1. Divided by tan(30) and by the aspect of 2 it becomes about 0.087 of
    // the half width, which puts the point near 960 + 83 = 1043.
    EXPECT_NEAR(wide.x, 960 + 960 * (0.1f / std::tan(glm::radians(30.0f))) / 2.0f, 1e-2f);

    // A chosen aspect overrides the screen, and resizing no longer matters until ResetAspect. A
    // refused value leaves the earlier choice in place.
    camera.SetAspect(1.0f);
    EXPECT_FLOAT_EQ(camera.Aspect(), 1.0f);
    Screen::SetResolution(100, 400);
    EXPECT_FLOAT_EQ(camera.Aspect(), 1.0f);
    camera.SetAspect(-2.0f);
    EXPECT_FLOAT_EQ(camera.Aspect(), 1.0f) << "a negative aspect is refused";
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.Aspect(), 0.25f);
}

TEST_F(CameraTest, TheMainCameraIsTheEnabledOneOnTheObjectTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& other = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
    EXPECT_EQ(Camera::Main(), nullptr) << "an untagged camera is not the main one";
    Camera& main = MakeCamera({0, 1, 0}, {0, 0, 0}, false);
    main.GetGameObject().SetTag(Camera::MainCameraTag);
    EXPECT_EQ(Camera::Main(), &main);
    EXPECT_EQ(Camera::Main(world), &main);
    // Disabling the component and deactivating its object are separate switches, and either one
    // alone removes the camera. The component is enabled again first so that the second check
    // tests only the object.
    main.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    main.SetEnabled(true);
    main.GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    (void)other;
}

TEST_F(CameraTest, TheMainCameraFollowsTagsActivityComponentsAndDestruction) {
    Camera& first = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
    Camera& second = MakeCamera({0, 1, 0}, {0, 0, 0}, false);
    // The objects are kept by reference because they outlive their cameras: a goes on being used
    // after its first camera has been destroyed.
    GameObject& a = first.GetGameObject();
    GameObject& b = second.GetGameObject();
    b.SetTag(Camera::MainCameraTag);
    EXPECT_EQ(Camera::Main(), &second);
    // Now both objects are tagged, and a wins because it was created earlier and so comes first in
    // the tree, not because it was tagged last.
    a.SetTag(Camera::MainCameraTag);
    EXPECT_EQ(Camera::Main(), &first) << "the first tagged object in the tree";
    a.SetTag("Untagged");
    EXPECT_EQ(Camera::Main(), &second);
    a.SetTag(Camera::MainCameraTag);
    // An inactive object is passed over, so the search moves on to b. Losing the camera component,
    // further down, does not have that effect.
    a.SetActive(false);
    EXPECT_EQ(Camera::Main(), &second);
    a.SetActive(true);
    EXPECT_EQ(Camera::Main(), &first);

    // The first tagged object is the one that counts, camera or not.
    world.DestroyImmediate(first);
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& added = a.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &added);
    Camera& spare = a.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &added) << "the object's first camera";
    // Destroy takes effect during a step, so the world is stepped before asking again;
    // DestroyImmediate needs no step.
    world.Destroy(added);
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(Camera::Main(), &spare);

    world.Destroy(a);
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(Camera::Main(), &second);
    world.DestroyImmediate(b);
    EXPECT_EQ(Camera::Main(), nullptr);
}

// A camera asked before a change answers as one that was never asked: whatever the conversion
// depends on (placement, its parent's, the lens, the screen, a chosen aspect) reaches it.
TEST_F(CameraTest, AConversionAfterAChangeIsTheOneAFreshCameraMakes) {
    struct Change {
        const char* Name;
        // The lambdas capture nothing, so they convert to plain function pointers. Each gets the
        // camera and its parent, and changes exactly what the row names.
        void (*Apply)(Camera& c, Transform& parent);
    };
    const Change changes[] = {
        {"moved", [](Camera& c, Transform&) { c.GetTransform().SetPosition({1, 7, -12}); }},
        {"turned", [](Camera& c, Transform&) { c.GetTransform().SetEulerAngles({22, 5, 0}); }},
        {"the parent moved", [](Camera&, Transform& p) { p.SetPosition({0, 1.5f, 0}); }},
        {"the parent turned", [](Camera&, Transform& p) { p.SetEulerAngles({0, 30, 0}); }},
        {"field of view", [](Camera& c, Transform&) { c.FieldOfView = 45; }},
        {"near plane", [](Camera& c, Transform&) { c.NearClipPlane = 1; }},
        {"far plane", [](Camera& c, Transform&) { c.FarClipPlane = 50; }},
        {"orthographic", [](Camera& c, Transform&) { c.Orthographic = true; }},
        {"orthographic size", [](Camera& c, Transform&) { c.Orthographic = true, c.OrthographicSize = 9; }},
        {"aspect chosen", [](Camera& c, Transform&) { c.SetAspect(2.0f); }},
        {"screen resized", [](Camera&, Transform&) { Screen::SetResolution(1080, 1200); }},
    };
    const Vector3 points[] = {{0, 1, 0}, {3, -2, 9}, {-5, 4, 20}};
    for (const Change& change : changes) {
        SCOPED_TRACE(change.Name);
        // The row that resizes the screen would otherwise leave its size behind for a later row.
        Screen::SetResolution(540, 960);
        auto make = [&](const char* name) -> Camera& {
            GameObject& parent = world.CreateGameObject(name);
            Camera& c = MakeCamera({0, 6.5f, -14.5f}, {15.7f, 0, 0}, false);
            // The new parent has not been moved or turned yet, so attaching the camera leaves its
            // placement in the world as it was.
            c.GetTransform().SetParent(&parent.GetTransform());
            return c;
        };
        // The projections before the change give this camera the chance to keep results from its
        // old setup. The fresh camera is first asked after the same change, so a result kept too
        // long would differ from its answer.
        Camera& asked = make("Asked");
        for (Vector3 p : points)
            (void)asked.WorldToScreenPoint(p);
        change.Apply(asked, *asked.GetTransform().Parent());
        Camera& fresh = make("Fresh");
        change.Apply(fresh, *fresh.GetTransform().Parent());
        for (Vector3 p : points) {
            const Vector3 a = asked.WorldToScreenPoint(p), f = fresh.WorldToScreenPoint(p);
            // Both cameras go through the same arithmetic on the same values, so the results must
            // be equal with no tolerance.
            EXPECT_EQ(a.x, f.x);
            EXPECT_EQ(a.y, f.y);
            EXPECT_EQ(a.z, f.z);
        }
    }
}

} // namespace
