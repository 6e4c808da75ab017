/*
 * Tests in the x-z plane whether a wall meets the segment between two points, and saves and loads
 * walls. Height plays no part, so a wall blocks at any level.
 */
#include "ent/nav_wall.h"

#include "ent/nav_node.h"

#include "core/archive.h"

namespace {

// Collinear segments on one axis: an odd number of these order tests means
// the two ranges overlap.
bool overlapsOnAxis(float a, float b, float p, float q)
{
    const int odd = (a < q) + (b < p) + (a < p) + (b < q);
    return (odd % 2) == 1;
}

} // namespace

bool NavWall::crosses(const NavNode* a, const NavNode* b) const { return crosses(a->vPos, b->vPos); }

bool NavWall::crosses(const vec3& a, const vec3& b) const
{
    const vec3& p = p1;
    const vec3& q = p2;
    // Zero when the segments are parallel. Otherwise t is the meeting point's place along the wall
    // and u along a-b: for a wall from (0, 0) to (4, 0) and a-b from (1, -1) to (1, 1), denom is
    // 8, t 0.25 and u 0.5, so they cross.
    const float denom = (b.z - a.z) * (q.x - p.x) - (b.x - a.x) * (q.z - p.z);
    const float m = (a.x - p.x) * (q.z - p.z) - (a.z - p.z) * (q.x - p.x);
    if (denom != 0.0f) {
        const float t = ((a.x - p.x) * (b.z - a.z) - (a.z - p.z) * (b.x - a.x)) / denom;
        const float u = m / denom;
        return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
    }
    // Parallel but on different lines, so they cannot meet.
    if (m != 0.0f) return false;
    const auto same = [](const vec3& u, const vec3& v) { return u.x == v.x && u.z == v.z; };
    if (same(a, p) || same(a, q) || same(b, p) || same(b, q)) return true;
    return overlapsOnAxis(a.x, b.x, p.x, q.x) || overlapsOnAxis(a.z, b.z, p.z, q.z);
}

void NavWall::save(archive& ar) const
{
    // bDeleted and iSaveIndex are not written; load must read the rest in this order.
    ar.writeVec3(p1);
    ar.writeVec3(p2);
    ar.writeBool(bShore);
    ar.writeBool(bGroupWall);
    ar.writeInt(iChunk);
}

void NavWall::load(archive& ar)
{
    ar.readVec3(p1);
    ar.readVec3(p2);
    ar.readBool(bShore);
    ar.readBool(bGroupWall);
    ar.readInt(iChunk);
}
