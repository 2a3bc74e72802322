/*
 * Keeps the polyline's points in a vector, with reading and writing of single points going through
 * one index check. Describe lists the points and the drawing settings by field name.
 */
#include "engine/render/LineRenderer.h"

#include <stdexcept>
#include <string>

namespace Engine {

// Shrinking drops points from the end; the ones that remain keep their positions.
void LineRenderer::SetPositionCount(int count) {
    positions.resize(count > 0 ? static_cast<size_t>(count) : 0u);
}

Vector3 LineRenderer::GetPosition(int index) const { return positions[CheckedIndex(index)]; }

void LineRenderer::SetPosition(int index, Vector3 position) { positions[CheckedIndex(index)] = position; }

// Compares as int before the cast, so a negative index is caught rather than turning into a huge
// size_t. With no points every index throws.
size_t LineRenderer::CheckedIndex(int index) const {
    if (index < 0 || index >= PositionCount())
        throw std::out_of_range("[LineRenderer] point index " + std::to_string(index) + " outside 0.." +
                                std::to_string(PositionCount() - 1));
    return static_cast<size_t>(index);
}

void LineRenderer::Describe(RecordBuilder<LineRenderer>& t) {
    t.Field("Positions", &LineRenderer::positions)
        .Field("UseWorldSpace", &LineRenderer::UseWorldSpace)
        .Field("Loop", &LineRenderer::Loop)
        .Field("StartWidth", &LineRenderer::StartWidth)
        .Field("EndWidth", &LineRenderer::EndWidth)
        .Field("StartColor", &LineRenderer::StartColor)
        .Field("EndColor", &LineRenderer::EndColor);
}

} // namespace Engine
