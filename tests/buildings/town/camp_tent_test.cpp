#include <gtest/gtest.h>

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
    auto* home = static_cast<ent::building_base_living*>(tent);
    home->m_eState = ent::building::ACTIVE;
    home->m_pEntrance = t.node(vec3());
    t.hw.spawn(home);

    auto* well = static_cast<campBuilding*>(settlers::makeBuilding("building_well"));
    well->setPosition(vec3(300, 0, 0));
    well->m_eState = ent::building::ACTIVE;
    well->m_pEntrance = t.node(vec3(300, 0, 0));
    t.hw.spawn(well);
    t.road(home->m_pEntrance, well->m_pEntrance, 300);
    well->update();
    EXPECT_FLOAT_EQ(well->getResourceAmount(ent::resource::DRINKING_WATER, false, false), 1000.0f);

    ent::family* f = t.family(nullptr, {30, 28});
    f->m_pDwelling = home;
    home->setFamily(f);
    home->fetchWater();
    const auto plans = queuedPlans(*f);
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0]->m_iType, ai::PLAN_GET_DRINKING_WATER);
    well->update();
    EXPECT_FLOAT_EQ(well->getResourceAmount(ent::resource::DRINKING_WATER, false, false), 1000.0f)
        << "the well fills again";
}

} // namespace
