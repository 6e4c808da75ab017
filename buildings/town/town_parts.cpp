/*
 * Turns model file names into indices and hangs the resulting parts on a building, which owns them
 * through its part list. Refusing a bad saved record also lives here and ends by throwing.
 */
#include "buildings/town/town_parts.h"

#include "buildings/building.h"
#include "core/log.h"
#include "ent/building_part.h"
#include "world/world_state.h"

namespace townParts {

// A null name or an absent world gives -1, which is how a part without build stages is made.
int modelIndex(const char* file) { return file && gpWorld ? gpWorld->m_assets.getModelIndex(str(file)) : -1; }

buildingPart* addPart(ent::building& b, int model, int buildModel, const vec3& at, float angle)
{
    auto* part = new buildingPart(model, buildModel, 1, at, angle, -1);
    b.m_aParts.push(part);
    return part;
}

void deleteParts(ent::building& b)
{
    // The parts are freed here, so no pointer to one may be used afterwards.
    for (buildingPart* part : b.m_aParts) delete part;
    b.m_aParts.clear();
}

void refuseRecord(const ent::building& b, const char* what, int value)
{
    logLine("ERROR: %s: %s (%d) in the saved building", b.m_sTypeName.c_str(), what, value);
    // The thrown value is an int, so a handler must catch int or everything.
    throw 0;
}

} // namespace townParts

buildingPart* addTownPart(ent::building& b, const char* modelFile, const char* buildFile, const vec3& position,
                          float heading)
{
    return townParts::addPart(b, townParts::modelIndex(modelFile), townParts::modelIndex(buildFile), position, heading);
}
