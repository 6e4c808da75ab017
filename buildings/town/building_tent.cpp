#include "buildings/town/building_tent.h"

#include <cmath>

#include "buildings/town/town_kit.h"
#include "core/random.h"
#include "ent/building_part.h"

namespace ent {

namespace {

const vec2 kPropSpots[building_tent::PROP_SPOTS] = {
    {-30, 28}, {-15, 28}, {-25, 35}, {-15, 35}, {-30, -28}, {-20, -40}, {-10, -30}, {15, -15}, {10, -30}, {6, 26},
};

// The first two are the same box: boxes turn up twice as often.
const char* const kPropModels[] = {
    "namet02_box.tst", "namet02_box.tst",    "namet02_basket.tst",  "namet02_barrel.tst",
    "prop_barrel.tst", "namet02_bucket.tst", "namet02_basket2.tst",
};

} // namespace

void building_tent::init()
{
    m_bNoConstruction = true;
    m_bShowHiring = false;
    for (buildingPart* part : m_aParts) delete part;
    m_aParts.clear();
    townKit::addPart(*this, "namet02.tst", nullptr);
    for (const vec2& spot : kPropSpots) {
        const float z = spot.y + townKit::draw01() * 2.0f - 1.0f;
        const float x = spot.x + townKit::draw01() * 6.0f - 3.0f;
        if (gameRandom() % 2 == 0) continue;
        const float heading = townKit::draw01() * 360.0f - 180.0f;
        const int model = static_cast<int>(std::floor(townKit::draw01() * 6.999f));
        townKit::addPart(*this, kPropModels[model], nullptr, vec3(x, 0.0f, z), heading);
    }
}

void building_tent::createNodes() { townKit::addEntrance(*this, vec3(-20.0f, 0.0f, 0.0f)); }

} // namespace ent
