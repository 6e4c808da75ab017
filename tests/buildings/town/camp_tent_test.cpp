/*
 * Checks that a tent serves as a full dwelling by following one chore from the home to the
 * family's queue of plans. With a stocked well joined to the tent by a road, fetchWater must leave
 * exactly one plan, for drinking water, that uses this well.
 */
#include <gtest/gtest.h>

#include "buildings/production/building_well.h"
#include "ent/plan_type.h"
#include "tests/buildings/town/dwelling_town.h"
#include "world/camp.h"

namespace {

TEST(CampTent, ATentIsADwellingWhoseFamilyFetchesWaterFromTheCampWell)
{
    dwellingTown t;
    ent::building* tent = settlers::makeBuilding("building_tent");
    ASSERT_TRUE(tent->isBaseLiving());
    ASSERT_TRUE(tent->isTent());
    // The static cast checks nothing itself; it relies on the isBaseLiving assertion above.
    auto* home = static_cast<ent::building_base_living*>(tent);
    home->m_eState = ent::building::ACTIVE;
    home->m_pEntrance = t.node(vec3());
    t.hw.spawn(home);

    auto* well = dynamic_cast<ent::building_well*>(settlers::makeBuilding("building_well"));
    ASSERT_NE(well, nullptr) << "the camp's well is a well of its own class";
    well->setPosition(vec3(300, 0, 0));
    well->m_eState = ent::building::ACTIVE;
    well->m_pEntrance = t.node(vec3(300, 0, 0));
    t.hw.spawn(well);
    t.road(home->m_pEntrance, well->m_pEntrance, 300);
    well->addResource(ent::resource::DRINKING_WATER, ent::building_well::CAPACITY);

    // The family is made without a home, then tied to the tent from both sides: the family points
    // to its dwelling and the dwelling takes the family.
    ent::family* f = t.family(nullptr, {30, 28});
    f->m_pDwelling = home;
    home->setFamily(f);
    home->fetchWater();
    const auto plans = queuedPlans(*f);
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0]->m_iType, ai::PLAN_GET_DRINKING_WATER);
    EXPECT_TRUE(plans[0]->usesEnt(well));
}

} // namespace
