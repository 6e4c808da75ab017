/*
 * Sets up a prop that skips construction and shows one model part.
 */
#include "buildings/town/building_well03.h"

#include "buildings/town/town_kit.h"

namespace ent {

void building_well03::init()
{
    m_bNoConstruction = true;
    if (m_aParts.isEmpty()) townKit::addPart(*this, "well03.tst", nullptr);
}

} // namespace ent
