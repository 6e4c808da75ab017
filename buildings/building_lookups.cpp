/*
 * Forwards project removal, tree clearing and warnings from building code to the world and the
 * front end.
 */
#include "buildings/building_lookups.h"

#include "buildings/building.h"
#include "core/log.h"
#include "core/utf.h"
#include "world/construction_management.h"
#include "world/world_state.h"

namespace ent::lookups {

// The leading :: selects the global function; without it this one would call itself endlessly.
void removeProject(building* site) { ::removeProject(site); }

void clearTreesInFootprint(building* site)
{
    if (gpWorld) gpWorld->m_seams.frontEnd().clearTreesInFootprint(site);
}

void postMessage(const wstr& text)
{
    logLine("message: %s", wideToUtf8(text).c_str());
    seams::frontEnd().postMessage(MESSAGE_WARNING, text, nullptr, NO_TOWN);
}

} // namespace ent::lookups
