/*
 * Checks the generated primitive meshes, their sharing, the version numbers of meshes and the
 * world bounds of a renderer. A table gives the expected bounds of each shape, and one test walks
 * it to check bounds, array sizes, winding and normals. The other tests compare shared pointers,
 * versions after a copy and an edit, and bounds after the object is moved, scaled and turned.
 */
#include "engine/render/Mesh.h"

#include "engine/math/Math.h"
#include "engine/render/MeshRenderer.h"
#include "engine/world/World.h"
#include "tests/engine/math/MathAssertions.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;
using Engine::Testing::Near;

namespace {

// Center and Extents are the expected bounds, with extents as half sizes. IsFlat selects how the
// winding test decides which way is outwards.
struct PrimitiveCase {
    PrimitiveShape Shape;
    Vector3 Center;
    Vector3 Extents;
    bool IsFlat; // faces +Y instead of enclosing a volume
};

// The inner radius is a fraction of the outer 0.5. For the 60 degree wedge, 0.5 gives an inner arc
// of radius 0.25 whose ends lie at z = 0.25 * cos(30), about 0.217. The bounds then run from there
// to 0.5, so the centre is about 0.358 and the half depth about 0.142. The half width is 0.5 *
// sin(30) = 0.25.
const PrimitiveCase Primitives[] = {
    {{PrimitiveType::Cube}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false},
    {{PrimitiveType::Sphere}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false},
    {{PrimitiveType::Capsule}, {0, 0, 0}, {0.5f, 1, 0.5f}, false},
    {{PrimitiveType::Cylinder}, {0, 0, 0}, {0.5f, 1, 0.5f}, false},
    {{PrimitiveType::Cone}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false},
    {{PrimitiveType::Plane}, {0, 0, 0}, {0.5f, 0, 0.5f}, true},
    {{PrimitiveType::Disc}, {0, 0, 0}, {0.5f, 0, 0.5f}, true},
    {{PrimitiveType::Ring, 32, 0.8f}, {0, 0, 0}, {0.5f, 0, 0.5f}, true},
    // A quarter sector about +Z: from -45 to +45 degrees, out to radius 0.5.
    {{PrimitiveType::Wedge, 32, 0.0f, 90.0f}, {0, 0, 0.25f}, {0.5f * std::sqrt(0.5f), 0, 0.25f}, true},
    {{PrimitiveType::Wedge, 32, 0.5f, 60.0f},
     {0, 0, (0.5f * std::cos(glm::radians(30.0f)) * 0.5f + 0.5f) / 2},
     {0.25f, 0, (0.5f - 0.25f * std::cos(glm::radians(30.0f))) / 2},
     true},
};

TEST(PrimitiveMeshes, HaveTheBoundsOfTheirUnitShapeAndFaceOutwards) {
    for (const PrimitiveCase& c : Primitives) {
        SCOPED_TRACE(std::string(BuildPrimitive(c.Shape)->Name) + " inner " +
                     std::to_string(c.Shape.InnerRadius));
        auto mesh = BuildPrimitive(c.Shape);
        ASSERT_FALSE(mesh->Triangles.empty());
        EXPECT_TRUE(Near(mesh->GetBounds().center, c.Center, 1e-5f));
        EXPECT_TRUE(Near(mesh->GetBounds().extents, c.Extents, 1e-5f));
        ASSERT_EQ(mesh->Normals.size(), mesh->Vertices.size());
        ASSERT_EQ(mesh->UVs.size(), mesh->Vertices.size());
        ASSERT_EQ(mesh->Triangles.size() % 3, 0u);
        int inward = 0;
        for (size_t i = 0; i < mesh->Triangles.size(); i += 3) {
            // Indices are checked before they are used to read vertices, and ASSERT stops the test
            // at a bad one.
            for (int k = 0; k < 3; ++k)
                ASSERT_LT(mesh->Triangles[i + k], mesh->Vertices.size());
            const Vector3 a = mesh->Vertices[mesh->Triangles[i]], b = mesh->Vertices[mesh->Triangles[i + 1]],
                          d = mesh->Vertices[mesh->Triangles[i + 2]];
            // Clockwise seen from the front: the left-handed cross product points out of the face.
            const Vector3 face = Math::Cross(b - a, d - a);
            // A triangle that has collapsed to a line or a point has no facing direction, so it is
            // skipped.
            if (Math::SqrMagnitude(face) < 1e-12f)
                continue;
            // For a solid, outwards is the direction from the centre to the middle of the
            // triangle. This works because these shapes are convex around their centre; a shape
            // with hollows would need another test.
            const Vector3 out = c.IsFlat ? Vector3(0, 1, 0) : (a + b + d) / 3.0f - c.Center;
            if (Math::Dot(face, out) <= 0)
                ++inward;
        }
        EXPECT_EQ(inward, 0);
        for (const Vector3& n : mesh->Normals)
            EXPECT_NEAR(Math::Magnitude(n), 1, 1e-5f);
    }
}

TEST(PrimitiveMeshes, OneSharedMeshPerShape) {
    // The pointers are compared, so equal means the very same mesh and not merely the same
    // contents.
    auto a = SharedPrimitive({PrimitiveType::Sphere, 24});
    EXPECT_EQ(a, SharedPrimitive({PrimitiveType::Sphere, 24}));
    EXPECT_NE(a, SharedPrimitive({PrimitiveType::Sphere, 12}));
    // Values the shape does not use do not make another mesh.
    EXPECT_EQ(SharedPrimitive({PrimitiveType::Cube, 8, 0.3f, 40}), SharedPrimitive({PrimitiveType::Cube}));
    // The None shape has no mesh, so callers must expect null.
    EXPECT_EQ(SharedPrimitive({PrimitiveType::None}), nullptr);
}

TEST(MeshVersions, AreUniqueAcrossMeshesAndChangeWithEveryChange) {
    Mesh a, b;
    EXPECT_NE(a.Version(), b.Version());
    Mesh copy = a;
    EXPECT_EQ(copy.Version(), a.Version()) << "a copy has the same contents, so the same upload";
    const uint64_t before = copy.Version();
    copy.Vertices.push_back({1, 2, 3});
    // The vertices are edited directly, and the bounds are recalculated before the version is
    // read. With a single vertex the bounds shrink to that point, so the centre is the vertex
    // itself.
    copy.RecalculateBounds();
    EXPECT_NE(copy.Version(), before);
    EXPECT_NE(copy.Version(), a.Version());
    EXPECT_TRUE(Near(copy.GetBounds().center, {1, 2, 3}));
}

TEST(MeshRendererBounds, FollowTheObjectsPlacement) {
    World world;
    GameObject& go = world.CreateGameObject("Pillar");
    go.GetTransform().SetPosition({3, 2, -1});
    go.GetTransform().SetLocalScale({1, 4, 2});
    go.GetTransform().SetEulerAngles({0, 90, 0});
    MeshFilter& filter = go.AddComponent<MeshFilter>();
    MeshRenderer& renderer = go.AddComponent<MeshRenderer>();
    EXPECT_TRUE(Near(renderer.WorldBounds().extents, {0, 0, 0})) << "no mesh yet";
    // The primitive is set after the bounds were first read, so the empty result from before must
    // not be kept.
    filter.Primitive = PrimitiveType::Cube;
    // The unit cube's half size of 0.5 times the scale (1, 4, 2) gives (0.5, 2, 1), and the
    // quarter turn about y swaps x and z.
    Bounds b = renderer.WorldBounds();
    EXPECT_TRUE(Near(b.center, {3, 2, -1}, 1e-5f));
    // Turned a quarter: the local depth (2) now lies along x.
    EXPECT_TRUE(Near(b.extents, {1, 2, 0.5f}, 1e-5f));
}

} // namespace
