#include "buildings/town/town_parts.h"

#include "buildings/building.h"
#include "ent/building_part.h"
#include "world/map_view.h"

namespace {

int townModelIndex(const char* file)
{
    return file && gpMap ? gpMap->m_assets.getModelIndex(str(file)) : -1;
}

} // namespace

buildingPart* addTownPart(ent::building& b, const char* modelFile, const char* buildFile, const vec3& position,
                          float heading)
{
    auto* part = new buildingPart(townModelIndex(modelFile), townModelIndex(buildFile), 1, position, heading, -1);
    b.m_aParts.push(part);
    return part;
}
