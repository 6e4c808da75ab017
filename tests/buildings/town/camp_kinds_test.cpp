/*
 * Checks three camp buildings: the placement ghost with its ground ring, the fire whose smoke
 * depends on the tents in the world, and the storage that fades or gives goods according to its
 * resource records. Each is made in a headless world and then driven by direct calls such as
 * update, so one step can be checked at a time. The resource rows give type, amount, whether it is
 * reserved and whether it is still on its way, in that order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "buildings/building_placement.h"
#include "buildings/town/building_camp_fire.h"
#include "buildings/town/building_camp_hover.h"
#include "buildings/town/building_camp_storage.h"
#include "ent/building_part.h"
#include "ent/particle_emitter.h"
#include "tests/buildings/town/town_world.h"
#include "world/camp.h"
#include "world/map_view.h"

namespace {

using ent::resource;
using townTest::make;

// The ring has 50 points at radius 280 around a centre 50 behind the placing point in z. Placed at
// (1000, 0, 500), the centre is (1000, 0, 450) and the first point has x = 1280.
TEST(CampHover, ItsRingCentresBehindThePointAndTurnsWithNothing)
{
    headlessMapView hw;
    auto* hover = make<ent::building_camp_hover>(hw, "building_camp_hover", vec3(1000, 0, 500));
    EXPECT_FALSE(hover->canRotate());
    EXPECT_EQ(hover->getMaxHeightDifference(), 50.0f);
    const chunk_array<chunk_array<vec3>> outlines = hover->getGroundOutlines();
    ASSERT_EQ(outlines.size(), 1);
    ASSERT_EQ(outlines[0].size(), 50);
    for (const vec3& p : outlines[0]) {
        const float dx = p.x - 1000.0f;
        const float dz = p.z - (500.0f - 50.0f);
        EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 280.0f, 0.01f);
    }
    EXPECT_NEAR(outlines[0][0].x, 1280.0f, 0.01f);
    ASSERT_EQ(hover->m_aParts.size(), 1);
    EXPECT_EQ(hover->m_aParts[0]->m_vPos.y, -500.0f) << "the barrel stays under the ground";

    placementFlags flags;
    flags[placementFlags::TOO_CLOSE_TO_TREE] = true;
    EXPECT_TRUE(hover->checkPlacement(flags));
    // Cleared so that the refusal below can come from UNEVEN alone.
    flags.clear();
    flags[placementFlags::UNEVEN] = true;
    EXPECT_FALSE(hover->checkPlacement(flags));
}

class CampFire : public ::testing::Test {
protected:
    ent::building* tentAt(const vec3& at)
    {
        ent::building* tent = settlers::makeBuilding("building_tent");
        tent->setPosition(at);
        hw.spawn(tent);
        tent->m_eState = ent::building::ACTIVE;
        return tent;
    }
    // Needs fire to be set, and gives null while the fire has no particle emitter, so the test
    // asserts it once after startConstruction.
    ent::particle_emitter* smoke() { return dynamic_cast<ent::particle_emitter*>(fire->m_pEmitter); }

    headlessMapView hw;
    ent::building_camp_fire* fire = nullptr;
};

TEST_F(CampFire, ItSmokesUntilTheLastTentAnywhereIsGoneAndNeverAgain)
{
    ent::building* far = tentAt(vec3(9000, 0, 9000));
    fire = make<ent::building_camp_fire>(hw, "building_camp_fire");
    fire->startConstruction();
    ASSERT_NE(smoke(), nullptr);
    EXPECT_EQ(smoke()->m_aParticles.size(), ent::building_camp_fire::SMOKE_PARTICLES);
    // Entities still queued as new join the world here, before the fire is updated for the first
    // time.
    hw.world().mergeNewEntities();
    fire->update();
    EXPECT_TRUE(smoke()->m_bActive) << "one tent far away keeps it going";

    // A tent that is fading out no longer counts, although it is still in the world, so the next
    // update puts the smoke out.
    far->m_eState = ent::building::FADE_OUT;
    fire->update();
    EXPECT_FALSE(smoke()->m_bActive);
    tentAt(vec3(10, 0, 10));
    fire->update();
    EXPECT_FALSE(smoke()->m_bActive) << "a new tent lights nothing";

    // Fading the fire marks its emitter for removal, even though the smoke has already stopped.
    fire->startFadeOut(0.0f);
    EXPECT_TRUE(smoke()->m_bTrash);
}

// What keeps a storage is an amount above zero that is already there. Reserved goods count, since
// someone still has to carry them out; announced deliveries and records of 0 do not.
TEST(CampStorage, ItFadesOnceNothingPresentIsLeft)
{
    const struct {
        const char* name;
        std::vector<resource> records;
        bool fades;
    } cases[] = {
        {"nothing at all", {}, true},
        {"only deliveries on the way", {{resource::WOOD, 50, false, true}}, true},
        {"a record of nothing", {{resource::WOOD, 0, false, false}}, true},
        {"all reserved for carrying out", {{resource::NAIL, 40, true, false}}, false},
        {"free stock", {{resource::IRON, 1, false, false}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headlessMapView hw;
        auto* storage = make<ent::building_camp_storage>(hw, "building_camp_storage");
        EXPECT_EQ(storage->m_flStorageCapacity, 7000.0f);
        for (const resource& r : c.records) storage->m_aResources.push(r);
        // The first update runs in the state the storage was made in. The same records are then
        // tried in the ACTIVE state, the one in which it may fade.
        storage->update();
        EXPECT_NE(storage->m_eState, ent::building::FADE_OUT) << "a storage still being set down stays";
        storage->m_eState = ent::building::ACTIVE;
        storage->update();
        EXPECT_EQ(storage->m_eState == ent::building::FADE_OUT, c.fades);
    }
}

// A record gives goods if it is neither reserved nor on its way: 40 reserved nails and 40
// announced iron give nothing, 5 free thatch do. UNLIMITED wood gives even with the reserved flag
// set.
TEST(CampStorage, OnlyFreePresentStockMakesItASource)
{
    headlessMapView hw;
    auto* storage = make<ent::building_camp_storage>(hw, "building_camp_storage");
    storage->m_aResources.push(resource{resource::NAIL, 40, true, false});
    storage->m_aResources.push(resource{resource::IRON, 40, false, true});
    storage->m_aResources.push(resource{resource::THATCH, 5, false, false});
    storage->m_aResources.push(resource{resource::WOOD, resource::UNLIMITED, true, false});
    EXPECT_FALSE(storage->isSourceOf(resource::NAIL));
    EXPECT_FALSE(storage->isSourceOf(resource::IRON));
    EXPECT_TRUE(storage->isSourceOf(resource::THATCH));
    EXPECT_TRUE(storage->isSourceOf(resource::WOOD)) << "an unlimited record always gives";
}

} // namespace
