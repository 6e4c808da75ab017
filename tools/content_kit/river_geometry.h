#pragma once
// The river of a level: a smooth centre line through the layout's control
// points, distances to it, and the ground's height across the banks.

#include "level_layouts.h"

#include <vector>

namespace content {

constexpr float kRiverHalfWidth = 160.0f;                      // water from bank to bank: 320
constexpr float kRiverBedDepth = 22.0f;                        // below the water line at the centre
constexpr float kPlateauHeight = 35.0f;                        // the towns' ground and the banks' top
constexpr float kPlateauFromCentre = kRiverHalfWidth + 400.0f; // where the bank has risen to it

// A Catmull-Rom curve through the control points, resampled every `step`
// units of length along it; it starts and ends on the first and last point.
std::vector<MapPoint> riverCentreLine(const std::vector<MapPoint>& controls, float step);

struct CurvePosition {
    float distance = 0.0f; // to the nearest point of the line
    float along = 0.0f;    // length along the line to that point
    int side = 0;          // +1 left of the line looking downstream, -1 right
};

// Nearest-point queries against a polyline. Segments are kept in buckets so a
// whole map picture can be measured quickly; queries farther than `cap` from
// the line give distance `cap` (and no side).
class CurveDistance {
public:
    CurveDistance(std::vector<MapPoint> line, float cap);

    CurvePosition nearest(MapPoint p) const;
    float length() const { return m_aAlong.empty() ? 0.0f : m_aAlong.back(); }
    // The point `along` units down the line (clamped to its ends).
    MapPoint pointAt(float along) const;
    const std::vector<MapPoint>& line() const { return m_aLine; }

private:
    int bucketIndex(int bx, int bz) const { return bz * m_iBuckets + bx; }

    std::vector<MapPoint> m_aLine;
    std::vector<float> m_aAlong; // length along the line at each point
    float m_flCap;
    float m_flBucket;
    int m_iBuckets;
    std::vector<std::vector<int>> m_aBuckets; // segment indexes per bucket
};

// Ground height at a distance from the river's centre line, before hills: the
// bed, a low bank that rises through 0..5 just past the water line, then up to
// the plateau, where it stays.
float bankHeight(float distanceFromCentre);

} // namespace content
