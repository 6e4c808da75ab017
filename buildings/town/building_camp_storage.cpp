/*
 * Sets up a ready-built store of starting goods with three barrels, and fades it out once its
 * stock is used up. Each update asks the town kit for the stock present, which also answers
 * whether the store is a source of a resource.
 */
#include "buildings/town/building_camp_storage.h"

#include "buildings/town/town_kit.h"
#include "ent/building_part.h"

namespace ent {

namespace {

constexpr float BARREL_SNOW = 0.5f;

} // namespace

void building_camp_storage::init()
{
    m_bNoConstruction = true;
    m_bShowHiring = false;
    m_flStorageCapacity = 7000.0f;
    // Parts that already exist are kept, so a repeated init adds no second set of barrels.
    if (!m_aParts.isEmpty()) return;
    townKit::addPart(*this, "building_camp_storage.tst", nullptr);
    for (const vec3& at : {vec3(1, 0, -5), vec3(9, 0, -7), vec3(3, 0, -13)})
        townKit::addBarrel(*this, at)->m_flShade = BARREL_SNOW; // the barrels carry half the snow
}

void building_camp_storage::update()
{
    float present = 0.0f;
    if (m_eState == ACTIVE && (!townKit::presentStock(*this, present) || present == 0.0f)) startFadeOut(FADE_DELAY);
    building::update();
}

bool building_camp_storage::isSourceOf(const resource::type& type) { return townKit::holdsPresent(*this, type); }

void building_camp_storage::createNodes() { townKit::addEntrance(*this, vec3()); }

} // namespace ent
