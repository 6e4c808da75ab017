/*
 * Sets up a notice board without a construction phase: one model, then an entrance and path nodes
 * ahead of the base nodes.
 */
#include "buildings/town/building_message_board.h"

#include "buildings/town/town_kit.h"

namespace ent {

void building_message_board::init()
{
    m_bNoConstruction = true;
    if (m_aParts.isEmpty()) townKit::addPart(*this, "message_board.tst", nullptr);
}

void building_message_board::createNodes()
{
    townKit::addEntrance(*this, vec3(0, 0, 7));
    createPathNodes();
    building::createNodes();
}

} // namespace ent
