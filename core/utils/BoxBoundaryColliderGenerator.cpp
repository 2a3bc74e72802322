/*
 * Builds the walls from a table with one row per face. Generate first destroys the present
 * children, so running it again replaces the walls instead of stacking them, and Clear does just
 * that first step. The gizmo outline is computed from the Size fields alone and does not depend on
 * walls having been generated.
 */
#include "core/utils/BoxBoundaryColliderGenerator.h"

#include "core/utils/TransformExtensions.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/DebugDraw.h"
#include "engine/world/World.h"

namespace Tovarin::Core {

using Engine::Vector3;

namespace {

struct Wall {
    BoxBoundaryColliderGenerator::BoxFace Face;
    const char* Name;
    Vector3 Size;
    Vector3 Center;
    Vector3 LocalPosition;
};

} // namespace

void BoxBoundaryColliderGenerator::Generate() {
    ::Core::TransformExtensions::DestroyChildsAllImmidietly(GetTransform());

    const float d = Density;
    // Twice the thickness, since a wall grows by d at both ends: with size 10 and Density 1 it
    // spans 12, from -6 to 6.
    const float grow = OverlapEdges ? 2 * d : 0;
    const float x = SizeX + grow, y = SizeY + grow, z = SizeZ + grow;
    // Each object sits on the box's face and its collider is shifted outwards by half the
    // thickness: for XZ_Top with SizeY 10 and Density 1 the object is at y = 5, the centre at 0.5,
    // and the wall fills y from 5 to 6.
    const Wall walls[] = {
        {BoxFace::XZ_Top, "XZ_Top", {x, d, z}, {0, d / 2, 0}, {0, SizeY / 2, 0}},
        {BoxFace::XZ_Bottom, "XZ_Bottom", {x, d, z}, {0, -d / 2, 0}, {0, -SizeY / 2, 0}},
        {BoxFace::XY_Top, "XY_Top", {x, y, d}, {0, 0, d / 2}, {0, 0, SizeZ / 2}},
        {BoxFace::XY_Bottom, "XY_Bottom", {x, y, d}, {0, 0, -d / 2}, {0, 0, -SizeZ / 2}},
        {BoxFace::YZ_Top, "YZ_Top", {d, y, z}, {d / 2, 0, 0}, {SizeX / 2, 0, 0}},
        {BoxFace::YZ_Bottom, "YZ_Bottom", {d, y, z}, {-d / 2, 0, 0}, {-SizeX / 2, 0, 0}},
    };

    for (const Wall& wall : walls) {
        if ((static_cast<int>(FaceFlags) & static_cast<int>(wall.Face)) == 0)
            continue;
        Engine::GameObject& go = GetWorld().CreateGameObject(wall.Name);
        // Built switched off so that the collider joins the physics with its final shape.
        go.SetActive(false);
        go.GetTransform().SetParent(&GetTransform(), true);
        go.GetTransform().SetLocalPosition(wall.LocalPosition);
        auto& collider = go.AddComponent<Engine::BoxCollider>();
        collider.IsTrigger = false;
        collider.Size = wall.Size;
        collider.Center = wall.Center;
        go.SetActive(true);
    }
}

void BoxBoundaryColliderGenerator::Clear() {
    ::Core::TransformExtensions::DestroyChildsAllImmidietly(GetTransform());
}

void BoxBoundaryColliderGenerator::OnDrawGizmos() const {
    if (!DrawGizmos)
        return;
    const Vector3 c = GetTransform().Position();
    const Vector3 h(SizeX / 2, SizeY / 2, SizeZ / 2);
    // Bits 0, 1 and 2 of i choose the positive side on x, y and z, so i = 5 is the corner (+x, -y,
    // +z).
    auto corner = [&](int i) {
        return c + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    };
    // Every pair of corners that differ in exactly one axis is an edge.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if ((i & bit) == 0)
                Engine::DebugDraw::Line(corner(i), corner(i | bit), GizmosColor);
}

void BoxBoundaryColliderGenerator::Describe(Engine::RecordBuilder<BoxBoundaryColliderGenerator>& t) {
    t.Field("SizeX", &BoxBoundaryColliderGenerator::SizeX)
        .Field("SizeY", &BoxBoundaryColliderGenerator::SizeY)
        .Field("SizeZ", &BoxBoundaryColliderGenerator::SizeZ)
        .Field("Density", &BoxBoundaryColliderGenerator::Density)
        .Field("FaceFlags", &BoxBoundaryColliderGenerator::FaceFlags)
        .Field("OverlapEdges", &BoxBoundaryColliderGenerator::OverlapEdges)
        .Field("DrawGizmos", &BoxBoundaryColliderGenerator::DrawGizmos)
        .Field("GizmosColor", &BoxBoundaryColliderGenerator::GizmosColor);
}

} // namespace Tovarin::Core
