// Points along a uniform Catmull-Rom spline through a list of control points, open or closed. The
// working lists are program-wide and shared by every call, so calls must not overlap (one may not
// start from inside another); the result of each call is the caller's own copy.
#pragma once

#include "engine/math/Types.h"

#include <vector>

namespace Core {

class CatmullRomCalculator {
public:
    // Every segment's start point followed by floor(1 / resolution) points of the segment, the last
    // of them its end point when 1 / resolution is whole, so that points repeat at the joins. An
    // open path runs from points[1] to points[n - 2]: the first and last points only shape its ends,
    // and fewer than four points give nothing. A closed path has a segment per point, ending back at
    // points[0]; a closed path of one point throws std::out_of_range. A resolution above 1, zero,
    // negative or so small that the count would not fit an int gives the start points alone.
    static std::vector<Engine::Vector3> CalculatePoints(const std::vector<Engine::Vector3>& points, bool loop,
                                                        float resolution);
    // Adds, in place, a control point mirrored beyond each end of `points`, so that an open path
    // runs from the first point given to the last; then CalculatePoints. std::out_of_range, with the
    // list untouched, for fewer than two points.
    static std::vector<Engine::Vector3> CalculatePointsExtrapolated(std::vector<Engine::Vector3>& points,
                                                                    bool loop, float resolution);
    // p1 at t = 0, p2 at t = 1; p0 and p3 set the slopes there.
    static Engine::Vector3 GetCatmullRomPosition(float t, Engine::Vector3 p0, Engine::Vector3 p1,
                                                 Engine::Vector3 p2, Engine::Vector3 p3);
    // The point as far beyond point2 as point1 lies before it.
    static Engine::Vector3 ExtrapolateTwoPoints(Engine::Vector3 point1, Engine::Vector3 point2);

private:
    // Wraps the neighbour indices of a segment for closed paths.
    static int ClampListPos(int pos);
    // Appends the segment from input point pos to the next.
    static void DisplayCatmullRomSpline(int pos, float resolution);

    static inline std::vector<Engine::Vector3> inputPoints;
    static inline std::vector<Engine::Vector3> outputPoints;
};

} // namespace Core
