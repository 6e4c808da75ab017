#include "buildings/town/building_base_living.h"

namespace ent {

void building_base_living::fillInfoPanel(uiBuildingProperties*) {}
void building_base_living::refreshInfoPanel(uiBuildingProperties*) {}
float building_base_living::monthlyIncome() const { return 0.0f; }
void building_base_living::drawFamilyTree(uiBox*) {}

} // namespace ent
