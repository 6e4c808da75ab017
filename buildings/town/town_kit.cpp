/*
 * Gives the town kinds small helpers for placing parts and entrances, testing stock and measuring
 * links. Places are given in the building's own frame, and the entrance is turned into world space
 * through its matrix. The stock tests read one record list by different rules, so they are not
 * interchangeable.
 */
#include "buildings/town/town_kit.h"

#include <cmath>

#include "buildings/building.h"
#include "buildings/town/town_parts.h"
#include "core/geometry.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "world/road_link.h"
#include "world/world_state.h"

namespace townKit {

buildingPart* addPart(ent::building& b, const char* modelFile, const char* stagesFile, const vec3& at, float heading)
{
    return addTownPart(b, modelFile, stagesFile, at, heading);
}

buildingPart* addBarrel(ent::building& b, const vec3& at)
{
    // The draw reaches at most 0.999, so the heading stays between 0 and 349.65 degrees; each
    // barrel advances the game's generator by one draw.
    return addPart(b, "prop_barrel.tst", nullptr, at, draw01() * 350.0f);
}

NavNode* addEntrance(ent::building& b, const vec3& local)
{
    // The node takes its world place from m_matWorld now, so the matrix must be current before
    // this call.
    b.m_pEntrance = b.addNode(b.m_matWorld.transformPoint(local), true, false, false, true);
    return b.m_pEntrance;
}

float draw01() { return static_cast<float>(gameRandom() % 1000) / 1000.0f; }

bool holdsPresent(const ent::base& b, ent::resource::type type)
{
    float sum = 0.0f;
    for (const ent::resource& r : b.m_aResources) {
        if (r.m_eType != type) continue;
        // An unlimited record settles the answer before isFree is asked, so it counts even when it
        // is not free.
        if (r.m_flAmount >= ent::resource::UNLIMITED) return true;
        if (r.isFree()) sum += r.m_flAmount;
    }
    return sum > 0.0f;
}

bool presentStock(const ent::base& b, float& sum)
{
    sum = 0.0f;
    for (const ent::resource& r : b.m_aResources)
        if (!r.m_bIncoming) sum += r.m_flAmount;
    // The result tells whether records exist, not whether stock does: a single incoming record
    // gives true with a sum of 0.
    return !b.m_aResources.isEmpty();
}

void layLink(RoadLink& link, const vec3& start, const vec3& end)
{
    link.a = start;
    link.b = end;
    const float dx = end.x - start.x;
    const float dz = end.z - start.z;
    // Length ignores height: a step of 3 in x and 4 in z gives 5 on any slope.
    link.length = std::sqrt(dx * dx + dz * dz);
    const vec2 direction = link.length > 0.0f ? vec2(dx / link.length, dz / link.length) : vec2(0.0f, 0.0f);
    link.angle = degToRad(90.0f - angleOfVector(direction));
}

} // namespace townKit
