// A polyline in the scene as data: its points, whether they are world or local coordinates,
// whether it closes, and its width and colour at both ends. A renderer draws it; this component
// draws nothing and knows nothing of materials or meshes.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"

#include <vector>

namespace Engine {

class LineRenderer : public Behaviour {
public:
    // When false the points are relative to the object's transform.
    bool UseWorldSpace = true;
    // Joins the last point back to the first.
    bool Loop = false;
    float StartWidth = 1.0f;
    float EndWidth = 1.0f;
    Color StartColor = Color::White();
    Color EndColor = Color::White();

    int PositionCount() const { return static_cast<int>(positions.size()); }
    // New points are at the origin; a negative count is taken as 0.
    void SetPositionCount(int count);
    // Indices outside 0 .. PositionCount() - 1 throw std::out_of_range.
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, Vector3 position);
    // Replaces every point; the count becomes the list's size.
    void SetPositions(const std::vector<Vector3>& points) { positions = points; }
    const std::vector<Vector3>& Positions() const { return positions; }

    static void Describe(RecordBuilder<LineRenderer>& t);

private:
    size_t CheckedIndex(int index) const;

    std::vector<Vector3> positions;
};

} // namespace Engine
