/*
 * Shifts mesh vertices so that a chosen centre lands on the origin, then checks the returned
 * centre, the vertices and the bounds. The centre is either the vertex average or the middle of
 * the bounding box, and a lopsided mesh keeps the two apart. The pivot tests also move the object
 * to make up for the shift, so the vertices must keep their world positions.
 */
#include "core/utils/MeshUtilities.h"

#include "engine/math/Math.h"
#include "engine/object/Transform.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using Core::MeshUtilities;
using Engine::Mesh;
using Engine::Vector3;
using Engine::Testing::Near;

namespace {

// The average of these vertices, (1, 0.5, 1.5), is not the centre of their box, (2, 1, 3).
std::shared_ptr<Mesh> Corner() {
    auto mesh = std::make_shared<Mesh>();
    mesh->Vertices = {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}, {0, 0, 6}};
    mesh->Triangles = {0, 1, 2, 0, 2, 3};
    // Bounds are stored apart from the vertices, so a test that edits the vertices afterwards
    // starts with outdated bounds.
    mesh->RecalculateBounds();
    return mesh;
}

TEST(MeshUtilities, CentralizeMeshByMassMovesTheAverageVertexToTheOrigin) {
    auto mesh = Corner();
    // Read once the mesh is complete, so that only the call under test can account for the
    // increase.
    const uint64_t version = mesh->Version();
    // Starts at a value unlike the expected result, so an output left unwritten fails the check.
    Vector3 center(99);
    MeshUtilities::CentralizeMeshByMass(*mesh, center);
    EXPECT_TRUE(Near(center, Vector3(1, 0.5f, 1.5f)));
    EXPECT_TRUE(Near(mesh->Vertices[1], Vector3(3, -0.5f, -1.5f)));
    // The box centre (2, 1, 3) less the average (1, 0.5, 1.5) leaves (1, 0.5, 1.5). The extents
    // stay the same, because a shift does not resize the box.
    EXPECT_TRUE(Near(mesh->GetBounds().center, Vector3(1, 0.5f, 1.5f))) << "the bounds follow the vertices";
    EXPECT_TRUE(Near(mesh->GetBounds().extents, Vector3(2, 1, 3)));
    EXPECT_GT(mesh->Version(), version) << "the change must reach the renderer";
}

TEST(MeshUtilities, CentralizeMeshByBoundsMovesTheBoxCentreToTheOrigin) {
    auto mesh = Corner();
    Vector3 center;
    MeshUtilities::CentralizeMeshByBounds(*mesh, center);
    EXPECT_TRUE(Near(center, Vector3(2, 1, 3)));
    EXPECT_TRUE(Near(mesh->Vertices[0], Vector3(-2, -1, -3)));
    EXPECT_TRUE(Near(mesh->GetBounds().center, Vector3(0)));
    EXPECT_TRUE(Near(mesh->GetBounds().extents, Vector3(2, 1, 3)));
}

TEST(MeshUtilities, CentralizeMeshByBoundsReadsTheVerticesNotStaleBounds) {
    auto mesh = Corner();
    for (Vector3& v : mesh->Vertices)
        v += Vector3(10, 0, 0);
    Vector3 center;
    MeshUtilities::CentralizeMeshByBounds(*mesh, center);
    // The vertices now span x from 10 to 14, whose middle is 12; the stored bounds would have
    // given 2.
    EXPECT_TRUE(Near(center, Vector3(12, 1, 3)));
}

TEST(MeshUtilities, AMeshWithoutVerticesHasItsCentreAtTheOrigin) {
    Mesh empty;
    Vector3 byMass(5), byBounds(5);
    // An average over no vertices would divide by zero, so this case needs an answer of its own:
    // the zero vector, written over the non-zero starting values.
    MeshUtilities::CentralizeMeshByMass(empty, byMass);
    MeshUtilities::CentralizeMeshByBounds(empty, byBounds);
    EXPECT_EQ(byMass, Vector3(0));
    EXPECT_EQ(byBounds, Vector3(0));
}

class CentralizeObjectPivotTest : public Engine::Testing::WorldFixture {
protected:
    // Under a moved, turned and scaled parent, so that local and world offsets differ.
    CentralizeObjectPivotTest() {
        parent.SetPosition({1, 2, 3});
        parent.SetRotation(Engine::Math::Euler(0, 90, 0));
        parent.SetLocalScale({2, 2, 2});
        object.GetTransform().SetLocalPosition({5, 0, 0});
        object.GetTransform().SetLocalEulerAngles({0, 0, 30});
        // The uneven scale, together with the turn about z, exposes an offset that was only
        // rotated or only scaled on its way to world space.
        object.GetTransform().SetLocalScale({1, 3, 1});
    }

    // Uses the object's transform as it is at the time of the call, so positions taken before and
    // after the pivot moves can be compared directly.
    std::vector<Vector3> WorldVertices(const Mesh& mesh) const {
        std::vector<Vector3> points;
        for (const Vector3& v : mesh.Vertices)
            points.push_back(object.GetTransform().TransformPoint(v));
        return points;
    }

    Engine::Transform& parent = world.CreateGameObject("Parent").GetTransform();
    Engine::GameObject& object = world.CreateGameObject("Rock", &parent);
};

TEST_F(CentralizeObjectPivotTest, MovesThePivotToTheMeshCentreAndKeepsTheMeshInPlace) {
    auto mesh = Corner();
    object.AddComponent<Engine::MeshFilter>().SharedMesh = mesh;
    // Must be taken before the call, which changes both the vertices and the transform.
    const std::vector<Vector3> before = WorldVertices(*mesh);
    // The centre of the mesh's box in local space, taken to world space while the old pivot still
    // applies.
    const Vector3 worldCenter = object.GetTransform().TransformPoint({2, 1, 3});
    const Vector3 oldPosition = object.GetTransform().Position();

    Vector3 offset;
    MeshUtilities::CentralizeObjectPivot(object, offset);

    EXPECT_TRUE(Near(offset, worldCenter - oldPosition, 1e-5f));
    EXPECT_TRUE(Near(object.GetTransform().Position(), worldCenter, 1e-5f));
    EXPECT_TRUE(Near(mesh->GetBounds().center, Vector3(0)));
    const std::vector<Vector3> after = WorldVertices(*mesh);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(Near(after[i], before[i], 1e-5f)) << "vertex " << i;
}

TEST_F(CentralizeObjectPivotTest, WithoutAMeshNothingMoves) {
    const Vector3 position = object.GetTransform().Position();
    Vector3 offset(7);
    MeshUtilities::CentralizeObjectPivot(object, offset);
    EXPECT_EQ(offset, Vector3(0));

    object.AddComponent<Engine::MeshFilter>();
    // Two cases have no mesh: an object without a filter, and one whose filter is empty. The reset
    // makes the second call write the zero itself instead of inheriting it from the first.
    offset = Vector3(7);
    MeshUtilities::CentralizeObjectPivot(object, offset);
    EXPECT_EQ(offset, Vector3(0));
    EXPECT_EQ(object.GetTransform().Position(), position);
}

} // namespace
