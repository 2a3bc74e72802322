// Places non-overlapping spawn points inside a ring when the arena is authored; the points are
// stored with the scene and read at run time (the bullet pickups stand on them). Nothing calls
// SpawnAll while the game runs.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"
#include "game/flow/ConcentricMoveZone.h"

#include <vector>

namespace Tovarin::Quellbrand {

class ConcetricSpawnGenerator : public Engine::Behaviour {
public:
    static constexpr int Attemps = 100; // random tries per point

    int SpawnCount = 10;
    float MinDistanceBetween = 1.0f;     // free gap between two items
    float MinDistanceFromBorders = 1.0f; // gap between an item and either circle
    // Only its radii are used: the points are centred on this generator, which is expected to
    // stand at the ring's centre.
    Engine::Handle<ConcentricMoveZone> MoveZone;
    float ItemRadius = 0.2f;
    Engine::Color GizmoColor = Engine::Color::Green();
    std::vector<Engine::Vector3> SpawnPositions;

    // Clears SpawnPositions and tries SpawnCount times, so a crowded ring ends with fewer points.
    void SpawnAll();
    // Adds one point, or returns false when every attempt landed too close to an earlier point
    // (or there is no ring to place it in).
    bool TryGetSpawnPlace();
    // Editor scene view: each stored point as a wire sphere of the item's radius.
    void OnDrawGizmos() const;

    static void Describe(Engine::RecordBuilder<ConcetricSpawnGenerator>& t);
};

} // namespace Tovarin::Quellbrand
