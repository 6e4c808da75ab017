/*
 * Works out how much old, depleted ground takes from a new field, and lets that ground recover.
 * nutrientsFor starts at 1 per nutrient and subtracts each zone's deficits weighted by the share
 * of the field it covers, using Boost.Geometry for the overlap in the x/z plane. dropInvalidZones
 * and recover edit the zone list in place; isUsable is the shared test that keeps short or
 * non-finite outlines out of the geometry code.
 */
#include "world/soil_zone.h"

#include <cmath>
#include <exception>

// Boost.Geometry's rescale policy trips a false maybe-uninitialized report
// once ThreadSanitizer's instrumentation changes inlining; the warning lies
// inside Boost, so it is switched off for its headers only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#pragma GCC diagnostic pop

#include "core/log.h"

namespace soil {

namespace {

namespace bg = boost::geometry;
using point = bg::model::d2::point_xy<float>;
using polygon = bg::model::polygon<point, true, true>;
using multiPolygon = bg::model::multi_polygon<polygon>;

bool isUsable(const chunk_array<vec3>& outline)
{
    if (outline.size() < 3) return false;
    for (const vec3& p : outline) {
        if (!std::isfinite(p.x) || !std::isfinite(p.z)) return false;
    }
    return true;
}

polygon toPolygon(const chunk_array<vec3>& outline)
{
    polygon poly;
    for (const vec3& p : outline) bg::append(poly.outer(), point(p.x, p.z));
    // The polygon type is closed, so the first point is repeated at the end; correct() then fixes
    // the orientation. The outline must not be empty, which isUsable has checked for both uses.
    bg::append(poly.outer(), point(outline[0].x, outline[0].z));
    bg::correct(poly);
    return poly;
}

// Shoelace area in double precision, whatever the ring's orientation.
double absoluteArea(const chunk_array<vec3>& outline)
{
    double twice = 0.0;
    const int n = outline.size();
    for (int i = 0; i < n; ++i) {
        const vec3& a = outline[i];
        const vec3& b = outline[(i + 1) % n];
        twice += static_cast<double>(a.x) * b.z - static_cast<double>(b.x) * a.z;
    }
    return std::fabs(twice) * 0.5;
}

} // namespace

vec3 nutrientsFor(const chunk_array<vec3>& outline, const chunk_array<soilZone>& zones)
{
    vec3 result(1.0f, 1.0f, 1.0f);
    if (zones.size() == 0 || !isUsable(outline)) return result;
    const double fieldArea = absoluteArea(outline);
    // Written as a negation so that a NaN area also returns here, before it becomes a divisor.
    if (!(fieldArea > 0.0)) return result;
    const polygon field = toPolygon(outline);
    for (const soilZone& zone : zones) {
        if (!isUsable(zone.m_aOutline)) continue;
        try {
            multiPolygon overlap;
            bg::intersection(field, toPolygon(zone.m_aOutline), overlap);
            for (const polygon& piece : overlap) {
                const double covered = bg::area(piece);
                // A zone covering 50 of a field's 200 square units with a deficit of 0.4 takes
                // 0.1. Zones that overlap each other both take their share.
                if (covered > 0.0) result -= zone.m_vDeficits * static_cast<float>(covered / fieldArea);
            }
        } catch (const std::exception& e) {
            logLine("WARNING: soil zone skipped: %s", e.what());
        }
    }
    return result;
}

int dropInvalidZones(chunk_array<soilZone>& zones)
{
    int dropped = 0;
    for (int i = 0; i < zones.size();) {
        if (isUsable(zones[i].m_aOutline)) {
            ++i;
            continue;
        }
        // Earlier erasures moved this zone down, so adding dropped gives its place in the list as
        // passed in.
        logLine("WARNING: soil zone %d has no usable outline; dropped", i + dropped);
        zones.erase(i, 1);
        ++dropped;
    }
    return dropped;
}

void recover(chunk_array<soilZone>& zones, const vec3& amount)
{
    for (int i = 0; i < zones.size();) {
        vec3& d = zones[i].m_vDeficits;
        d.x = std::max(0.0f, d.x - amount.x);
        d.y = std::max(0.0f, d.y - amount.y);
        d.z = std::max(0.0f, d.z - amount.z);
        // The exact comparison works because max() above yields 0 itself once a deficit is used
        // up.
        if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) {
            zones.erase(i, 1);
        } else {
            ++i;
        }
    }
}

} // namespace soil
