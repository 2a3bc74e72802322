/*
 * Samples a spline by walking the control points and appending one segment per accepted index.
 * CalculatePointsExtrapolated pads the list and hands it to CalculatePoints, which fills the
 * shared input list, empties the shared output list, lets DisplayCatmullRomSpline append to it and
 * returns a copy. The private helpers read the shared input, so they must run after
 * CalculatePoints has filled it.
 */
#include "core/utils/CatmullRomCalculator.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace Core {

using Engine::Vector3;

std::vector<Vector3> CatmullRomCalculator::CalculatePoints(const std::vector<Vector3>& points, bool loop,
                                                           float resolution) {
    // A copy rather than a pointer to the caller's list, which need not outlive the call.
    inputPoints = points;
    outputPoints = {};
    const int count = static_cast<int>(inputPoints.size());
    for (int pos = 0; pos < count; ++pos) {
        // A segment of an open path needs a neighbour beyond each end: of five points, pos 1 and 2
        // pass, covering points 1 to 3.
        if (loop || (pos != 0 && pos != count - 2 && pos != count - 1))
            DisplayCatmullRomSpline(pos, resolution);
    }
    return outputPoints;
}

std::vector<Vector3> CatmullRomCalculator::CalculatePointsExtrapolated(std::vector<Vector3>& points,
                                                                       bool loop, float resolution) {
    if (points.size() < 2)
        throw std::out_of_range("[CatmullRomCalculator] extrapolation needs two points, got " +
                                std::to_string(points.size()));
    const Vector3 before = ExtrapolateTwoPoints(points[1], points[0]);
    points.insert(points.begin(), before);
    // Counted after the insert, so n - 2 and n - 1 are the last two points given: x values 0 and 2
    // end up as -2, 0, 2, 4.
    const size_t n = points.size();
    const Vector3 after = ExtrapolateTwoPoints(points[n - 2], points[n - 1]);
    points.push_back(after);
    return CalculatePoints(points, loop, resolution);
}

Vector3 CatmullRomCalculator::GetCatmullRomPosition(float t, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3) {
    // At t = 1 the four terms sum to 2 * p2, which the factor 0.5 turns into p2.
    const Vector3 a = 2.0f * p1;
    const Vector3 b = p2 - p0;
    const Vector3 c = 2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3;
    const Vector3 d = -p0 + 3.0f * p1 - 3.0f * p2 + p3;
    return 0.5f * (a + (b * t) + (c * t * t) + (d * t * t * t));
}

Vector3 CatmullRomCalculator::ExtrapolateTwoPoints(Vector3 point1, Vector3 point2) {
    return point2 + (point2 - point1);
}

// With four points, -1 gives 3, 4 gives 0 and 5 gives 1, which covers the span from pos - 1 to pos
// + 2 that a segment asks for.
int CatmullRomCalculator::ClampListPos(int pos) {
    const int count = static_cast<int>(inputPoints.size());
    if (pos < 0)
        return count - 1;
    if (pos > count)
        return 1;
    if (pos == count)
        return 0;
    return pos;
}

void CatmullRomCalculator::DisplayCatmullRomSpline(int pos, float resolution) {
    // at(): a closed path of a single point wraps its neighbours to index 1, which is not there.
    const Vector3 p0 = inputPoints.at(static_cast<size_t>(ClampListPos(pos - 1)));
    const Vector3 p1 = inputPoints.at(static_cast<size_t>(pos));
    const Vector3 p2 = inputPoints.at(static_cast<size_t>(ClampListPos(pos + 1)));
    const Vector3 p3 = inputPoints.at(static_cast<size_t>(ClampListPos(pos + 2)));
    outputPoints.push_back(p1);

    // The range check keeps the float-to-int conversion defined (a zero resolution gives infinity).
    const float steps = std::floor(1.0f / resolution);
    // A resolution of 0.25 gives 4 points, the last at t = 1; 0.3 gives 3, the last at t = 0.9,
    // short of the segment's end.
    const int count = steps >= 1.0f && steps < 2147483648.0f ? static_cast<int>(steps) : 0;
    for (int i = 1; i <= count; ++i)
        outputPoints.push_back(GetCatmullRomPosition(static_cast<float>(i) * resolution, p0, p1, p2, p3));
}

} // namespace Core
