/*
 * Turns a few control points into an evenly spaced centre line, measures points against that line,
 * and gives the ground height for a distance from it. riverCentreLine samples a spline densely and
 * then walks the samples at a fixed step. CurveDistance files the segments of its line in a grid
 * once, in its constructor; nearest and pointAt only read that index and the running lengths.
 * bankHeight stands apart and takes a plain distance, such as the one nearest returns.
 */
#include "river_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace content {
namespace {

// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only bend it. At t = 0 the blend
// is half of 2 * b, which is b, and at t = 1 the terms in a, b and d cancel and leave c.
MapPoint catmullRom(const MapPoint& p0, const MapPoint& p1, const MapPoint& p2, const MapPoint& p3, float t)
{
    const float t2 = t * t, t3 = t2 * t;
    auto blend = [&](float a, float b, float c, float d) {
        return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
    };
    return {blend(p0.x, p1.x, p2.x, p3.x), blend(p0.z, p1.z, p2.z, p3.z)};
}

float distanceBetween(MapPoint a, MapPoint b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Line with its points at least 1 unit apart, so no segment is degenerate.
std::vector<MapPoint> denseCurve(const std::vector<MapPoint>& controls)
{
    std::vector<MapPoint> dense;
    const std::size_t n = controls.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // The first and last spans have no neighbour on one side, so the end point stands in for
        // it.
        const MapPoint& p0 = controls[i == 0 ? 0 : i - 1];
        const MapPoint& p3 = controls[std::min(i + 2, n - 1)];
        // Roughly one sample every 5 units, but at least 8: a span of 100 units gets 20 samples,
        // one of 12 units gets 8.
        const int samples = std::max(8, static_cast<int>(distanceBetween(controls[i], controls[i + 1]) / 5.0f));
        // t stops short of 1 because that point is the next span's first sample; adding both would
        // double it.
        for (int s = 0; s < samples; ++s)
            dense.push_back(catmullRom(p0, controls[i], controls[i + 1], p3, static_cast<float>(s) / samples));
    }
    // No span emits its own end, so the last control point is added here. A single control point
    // comes back alone.
    if (n > 0) dense.push_back(controls.back());
    return dense;
}

} // namespace

std::vector<MapPoint> riverCentreLine(const std::vector<MapPoint>& controls, float step)
{
    const std::vector<MapPoint> dense = denseCurve(controls);
    // A step of zero or less would keep the walk below from ever advancing.
    if (dense.size() < 2 || step <= 0.0f) return dense;
    std::vector<MapPoint> line{dense.front()};
    float carried = 0.0f; // length walked since the last resampled point
    for (std::size_t i = 0; i + 1 < dense.size(); ++i) {
        const float segment = distanceBetween(dense[i], dense[i + 1]);
        // Distance into this segment of the next point. With step 10 and segments of 4, 5 and 6,
        // the first two place nothing and carry 4 and then 9, so the third places a point 1 unit
        // in and carries 5.
        float at = step - carried;
        while (at <= segment) {
            const float t = at / segment;
            line.push_back(
                {dense[i].x + (dense[i + 1].x - dense[i].x) * t, dense[i].z + (dense[i + 1].z - dense[i].z) * t});
            at += step;
        }
        carried = segment - (at - step);
    }
    // The last stretch is rarely a whole step. A remainder over 1 unit gets its own point; a
    // smaller one moves the last point onto the end instead of leaving a tiny segment.
    if (distanceBetween(line.back(), dense.back()) > 1.0f)
        line.push_back(dense.back());
    else
        line.back() = dense.back();
    return line;
}

// Buckets are a quarter of the cap wide, but at least 25 units: a cap of 400 gives 100, a cap of
// 40 gives 25.
CurveDistance::CurveDistance(std::vector<MapPoint> line, float cap)
    : m_aLine(std::move(line)), m_flCap(cap), m_flBucket(std::max(cap, 100.0f) / 4.0f)
{
    // Running lengths never decrease, which the binary search in pointAt depends on.
    m_aAlong.resize(m_aLine.size(), 0.0f);
    for (std::size_t i = 1; i < m_aLine.size(); ++i)
        m_aAlong[i] = m_aAlong[i - 1] + distanceBetween(m_aLine[i - 1], m_aLine[i]);
    // Buckets cover the map and a margin around it; points outside clamp to the border buckets.
    m_iBuckets = static_cast<int>(std::ceil(2.0f * (kMapHalfExtent + cap) / m_flBucket)) + 1;
    m_aBuckets.resize(static_cast<std::size_t>(m_iBuckets) * m_iBuckets);
    auto bucketOf = [this](float v) {
        return std::clamp(static_cast<int>((v + kMapHalfExtent + m_flCap) / m_flBucket), 0, m_iBuckets - 1);
    };
    // A segment goes into every bucket its bounding box touches, so nearest may measure it more
    // than once; a repeat changes nothing because only a strictly smaller distance replaces the
    // best.
    for (std::size_t i = 0; i + 1 < m_aLine.size(); ++i) {
        const MapPoint a = m_aLine[i], b = m_aLine[i + 1];
        for (int bz = bucketOf(std::min(a.z, b.z)); bz <= bucketOf(std::max(a.z, b.z)); ++bz)
            for (int bx = bucketOf(std::min(a.x, b.x)); bx <= bucketOf(std::max(a.x, b.x)); ++bx)
                m_aBuckets[bucketIndex(bx, bz)].push_back(static_cast<int>(i));
    }
}

// Searches square rings of buckets outward from the one holding p. The best starts at the cap, so
// a segment at or beyond it is never taken and side stays 0.
CurvePosition CurveDistance::nearest(MapPoint p) const
{
    CurvePosition best{m_flCap, 0.0f, 0};
    if (m_aLine.size() < 2) return best;
    float bestSquared = m_flCap * m_flCap;
    const int bx = std::clamp(static_cast<int>((p.x + kMapHalfExtent + m_flCap) / m_flBucket), 0, m_iBuckets - 1);
    const int bz = std::clamp(static_cast<int>((p.z + kMapHalfExtent + m_flCap) / m_flBucket), 0, m_iBuckets - 1);
    // After ring r every segment closer than r bucket widths has been seen.
    const int rings = static_cast<int>(std::ceil(m_flCap / m_flBucket)) + 1;
    for (int r = 0; r <= rings; ++r) {
        // With buckets of 25 and a best distance of 20, rings 0 and 1 are searched and ring 2 is
        // not, since 20 is within one bucket width.
        if (r > 0 && bestSquared <= (r - 1) * m_flBucket * (r - 1) * m_flBucket) break;
        for (int z = bz - r; z <= bz + r; ++z) {
            if (z < 0 || z >= m_iBuckets) continue;
            for (int x = bx - r; x <= bx + r; ++x) {
                // Only the border of the square is new; smaller rings have covered its inside.
                if (x < 0 || x >= m_iBuckets || (std::abs(z - bz) != r && std::abs(x - bx) != r)) continue;
                for (int i : m_aBuckets[bucketIndex(x, z)]) {
                    const MapPoint a = m_aLine[i], b = m_aLine[i + 1];
                    const float dx = b.x - a.x, dz = b.z - a.z;
                    const float lengthSquared = dx * dx + dz * dz;
                    // Fraction along the segment of the point closest to p, held to its ends. A
                    // segment without length counts as its first point.
                    const float t = lengthSquared > 0
                                        ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / lengthSquared, 0.0f, 1.0f)
                                        : 0.0f;
                    const float ox = p.x - (a.x + dx * t), oz = p.z - (a.z + dz * t);
                    const float squared = ox * ox + oz * oz;
                    if (squared < bestSquared) {
                        bestSquared = squared;
                        best.distance = std::sqrt(squared);
                        best.along = m_aAlong[i] + t * std::sqrt(lengthSquared);
                        // Looking downstream along (dx, dz), left is where the cross product is positive.
                        best.side = dx * oz - dz * ox >= 0 ? 1 : -1;
                    }
                }
            }
        }
    }
    return best;
}

MapPoint CurveDistance::pointAt(float along) const
{
    if (m_aLine.empty()) return {};
    if (along <= 0.0f) return m_aLine.front();
    // The first entry is 0 and along is positive here, so the point found has a predecessor. With
    // lengths 0, 10 and 25, along = 15 finds index 2 and goes a third of the way from point 1.
    const auto it = std::upper_bound(m_aAlong.begin(), m_aAlong.end(), along);
    if (it == m_aAlong.end()) return m_aLine.back();
    const std::size_t i = static_cast<std::size_t>(it - m_aAlong.begin());
    const float span = m_aAlong[i] - m_aAlong[i - 1];
    const float t = span > 0 ? (along - m_aAlong[i - 1]) / span : 0.0f;
    return {m_aLine[i - 1].x + (m_aLine[i].x - m_aLine[i - 1].x) * t,
            m_aLine[i - 1].z + (m_aLine[i].z - m_aLine[i - 1].z) * t};
}

float bankHeight(float d)
{
    struct Knot {
        float fromWater; // distance past the water line
        float height;
    };
    // Docks want ground between 0 and 20 close to the water, and shore plants
    // grow only where it is below 5, so the bank stays low before it climbs.
    static const Knot knots[] = {{0.0f, 1.0f},
                                 {60.0f, 5.0f},
                                 {150.0f, 15.0f},
                                 {250.0f, 25.0f},
                                 {kPlateauFromCentre - kRiverHalfWidth, kPlateauHeight}};
    if (d < kRiverHalfWidth) {
        // A bed that is deepest in the middle and still clearly under water at the banks.
        const float across = d / kRiverHalfWidth;
        // Gives -22 at the centre, -17 at d = 80 and nearly -2 just before the bank, where the
        // ground steps up to 1.
        return -2.0f - (kRiverBedDepth - 2.0f) * (1.0f - across * across);
    }
    const float fromWater = d - kRiverHalfWidth;
    for (std::size_t i = 1; i < std::size(knots); ++i)
        if (fromWater <= knots[i].fromWater) {
            // Linear between neighbouring knots: d = 265 is 105 past the water, halfway from 60 to
            // 150, so the height is 10.
            const float t = (fromWater - knots[i - 1].fromWater) / (knots[i].fromWater - knots[i - 1].fromWater);
            return knots[i - 1].height + (knots[i].height - knots[i - 1].height) * t;
        }
    return kPlateauHeight;
}

} // namespace content
