/*
 * Reuses the limestone quarry's setup, then clears m_bNoStorage, which that setup turns on.
 */
#include "buildings/production/building_ore_quarry.h"

namespace ent {

building_ore_quarry::building_ore_quarry() { m_bNoStorage = false; }

void building_ore_quarry::init()
{
    building_limestone_quarry::init();
    m_bNoStorage = false;
}

} // namespace ent
