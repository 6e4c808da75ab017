#pragma once
// The set-up the plain works share (the limeworks, the brewery, the dairy and
// the pottery): their model part, men-only posts, the default production
// limits and the requested inputs. Run on a new building and again after a
// load, it fills only what is missing, so a loaded building keeps the limits
// and requests the player set.

#include <initializer_list>

#include "buildings/stock_defaults.h"

namespace ent {

class building;

namespace worksSetup {

struct kind {
    const char* model;
    const char* construction;
    int workers;
    // The experience the workers gain; 0 for none.
    int skill;
    std::initializer_list<stockDefault> limits;
    std::initializer_list<stockDefault> requests;
    // The panel offers the supply options with the request fields.
    bool supplyOptions;
};

void apply(building& b, const kind& k);

} // namespace worksSetup
} // namespace ent
