/*
 * Marks the bell as needing no site, hiring or storage and adds its one model once.
 */
#include "buildings/town/building_bell_post.h"

#include "buildings/town/town_kit.h"

namespace ent {

void building_bell_post::init()
{
    m_bNoConstruction = true;
    m_bShowHiring = false;
    m_bNoStorage = true;
    if (m_aParts.isEmpty()) townKit::addPart(*this, "building_bell_post.tst", nullptr);
}

} // namespace ent
