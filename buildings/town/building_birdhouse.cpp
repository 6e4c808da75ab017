/*
 * Marks the birdhouse as needing no site, hiring or storage and adds its one model once.
 */
#include "buildings/town/building_birdhouse.h"

#include "buildings/town/town_kit.h"

namespace ent {

void building_birdhouse::init()
{
    m_bNoConstruction = true;
    m_bShowHiring = false;
    m_bNoStorage = true;
    if (m_aParts.isEmpty()) townKit::addPart(*this, "building_birdhouse.tst", nullptr);
}

} // namespace ent
