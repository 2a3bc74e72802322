/*
 * Fills SpawnPositions by trial and rejection: TryGetSpawnPlace draws random points in the ring
 * and keeps the first one far enough from those already stored, and SpawnAll calls it once per
 * wanted point. The list is both result and input, which is why SpawnAll clears it first: old
 * points would otherwise block new ones.
 */
#include "game/flow/ConcetricSpawnGenerator.h"

#include "core/utils/RandomUtility.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/object/Transform.h"
#include "engine/random/Random.h"
#include "engine/render/DebugDraw.h"

namespace Tovarin::Quellbrand {

using Engine::Vector3;

void ConcetricSpawnGenerator::SpawnAll() {
    SpawnPositions.clear();
    if (!MoveZone) {
        TryGetSpawnPlace(); // warns once instead of SpawnCount times
        return;
    }
    for (int i = 0; i < SpawnCount; ++i)
        TryGetSpawnPlace();
}

bool ConcetricSpawnGenerator::TryGetSpawnPlace() {
    const ConcentricMoveZone* zone = MoveZone.Get();
    if (!zone) {
        Engine::Log::Warning("[ConcetricSpawnGenerator] on [" + Name() +
                             "] has no move zone to place points in");
        return false;
    }
    // Both limits move into the ring by the border gap plus the item's radius, so that the item's
    // edge keeps the gap and not just its centre. By default the centres lie between 5 + 1 + 0.2 =
    // 6.2 and 10 - 1 - 0.2 = 8.8.
    const float nearest = zone->MinRaduis + MinDistanceFromBorders + ItemRadius;
    const float farthest = zone->MaxRadius - MinDistanceFromBorders - ItemRadius;
    // Distance between two centres: the free gap plus one radius from each item, 1 + 2 * 0.2 = 1.4
    // by default. Its square, 1.96, is what the loop compares with, which spares a root per stored
    // point.
    const float spacing = MinDistanceBetween + 2.0f * ItemRadius;
    const float minSqrDistance = spacing * spacing;
    const Vector3 center = GetTransform().Position();

    for (int attempt = 0; attempt < Attemps; ++attempt) {
        const float radius = Engine::Random::Range(nearest, farthest);
        // The draw inside the disc serves only for its direction; normalizing drops its length,
        // and radius takes that place.
        const Vector3 direction = Engine::Math::Normalize(::Core::RandomUtility::InsideCircleXZ());
        // A draw at the disc's very centre has no direction and would put the point at the centre,
        // inside the inner circle.
        if (direction == Vector3(0.0f))
            continue;
        const Vector3 candidate = center + direction * radius;
        bool isFree = true;
        for (const Vector3& placed : SpawnPositions) {
            if (Engine::Math::SqrMagnitude(placed - candidate) < minSqrDistance) {
                isFree = false;
                break;
            }
        }
        if (isFree) {
            SpawnPositions.push_back(candidate);
            return true;
        }
    }
    return false;
}

void ConcetricSpawnGenerator::OnDrawGizmos() const {
    for (const Vector3& point : SpawnPositions)
        Engine::DebugDraw::WireSphere(point, ItemRadius, GizmoColor);
}

void ConcetricSpawnGenerator::Describe(Engine::RecordBuilder<ConcetricSpawnGenerator>& t) {
    // Each point is checked against every point placed before it, a hundred tries each.
    t.Field("SpawnCount", &ConcetricSpawnGenerator::SpawnCount, {0, 10000})
        .Field("MinDistanceBetween", &ConcetricSpawnGenerator::MinDistanceBetween)
        .Field("MinDistanceFromBorders", &ConcetricSpawnGenerator::MinDistanceFromBorders)
        .Field("MoveZone", &ConcetricSpawnGenerator::MoveZone)
        .Field("ItemRadius", &ConcetricSpawnGenerator::ItemRadius)
        .Field("GizmoColor", &ConcetricSpawnGenerator::GizmoColor)
        .Field("SpawnPositions", &ConcetricSpawnGenerator::SpawnPositions);
}

} // namespace Tovarin::Quellbrand
