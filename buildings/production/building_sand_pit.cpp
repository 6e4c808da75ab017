/*
 * Keeps one dig point counter for all sand pits, outside any instance.
 */
#include "buildings/production/building_sand_pit.h"

namespace ent {

int gSandPitDigPointCounter = 0;

building_sand_pit::building_sand_pit() { m_bCanEmpty = false; }

int& building_sand_pit::digPointCounter() const { return gSandPitDigPointCounter; }

} // namespace ent
