// Builds up to six box walls around a box volume as child objects, so that a play area can be
// closed (or fenced with triggers) without placing each wall by hand. An authoring tool: the
// running game never calls Generate.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"

#include <string>
#include <utility>
#include <vector>

namespace Tovarin::Core {

class BoxBoundaryColliderGenerator : public Engine::Behaviour {
public:
    // Flags; bit value 1 is not used, so All is 126.
    enum class BoxFace : int {
        XZ_Top = 2,
        XZ_Bottom = 4,
        XY_Top = 8,
        XY_Bottom = 16,
        YZ_Top = 32,
        YZ_Bottom = 64,
        All = 126,
    };

    float SizeX = 10; // inner size of the box
    float SizeY = 10;
    float SizeZ = 10;
    float Density = 1; // thickness of each wall
    BoxFace FaceFlags = BoxFace::All;
    bool OverlapEdges = true; // walls reach past the edges by their thickness, closing the corners
    bool DrawGizmos = true;
    Engine::Color GizmosColor = Engine::Color::White();

    // Replaces every child of the object (destroyed at once) by one solid wall per flag set, in
    // the order XZ_Top, XZ_Bottom, XY_Top, XY_Bottom, YZ_Top, YZ_Bottom, each named after its flag.
    // A wall's inner face lies on the box's face and it extends Density outwards; walls stay
    // aligned with the world axes and unscaled whatever the generator's rotation and scale.
    void Generate();
    // Destroys every child of the object at once.
    void Clear();
    // Editor view: the box's outline around the object's world position.
    void OnDrawGizmos() const;

    static void Describe(Engine::RecordBuilder<BoxBoundaryColliderGenerator>& t);
};

} // namespace Tovarin::Core

template <> struct Engine::EnumNames<Tovarin::Core::BoxBoundaryColliderGenerator::BoxFace> {
    static constexpr bool IsFlags = true;
    static std::vector<std::pair<std::string, int>> Values() {
        return {{"XZ_Top", 2},  {"XZ_Bottom", 4},  {"XY_Top", 8}, {"XY_Bottom", 16},
                {"YZ_Top", 32}, {"YZ_Bottom", 64}, {"All", 126}};
    }
};
