/*
 * Checks how a hopyard lays its plants and claims room for them in the field instances that the
 * world counts in m_iFieldInstanceCount. layPlants makes one plant for each layout position, then
 * takes a run of slots that starts at the current count and moves the count on. The tests compare
 * that count with the yard's first slot when there is room, when there is too little, and after a
 * save and load.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/buildings/farming/yard_world.h"
#include "world/field_instances.h"

namespace {

using ent::building_hopyard;

TEST(Hopyard, ItsPlantsAreLaidOnceOnEveryPositionIntoARunOfTheCropBuffer)
{
    townWorld hw;
    seedGameRandom(5);
    hw.world().m_iFieldInstanceCount = 100;
    auto* yard = finishedYard<building_hopyard>(hw, "building_hopyard");
    chunk_array<vec3> positions;
    yard->layoutPositions(positions);
    yard->layPlants();
    ASSERT_EQ(yard->m_aPlants.size(), positions.size());
    EXPECT_EQ(yard->m_iPlantCount, positions.size());
    EXPECT_EQ(yard->m_iFirstPlantSlot, 100);
    EXPECT_EQ(hw.world().m_iFieldInstanceCount, 100 + positions.size());
    for (int i = 0; i < positions.size(); ++i) {
        const ent::hopPlant& p = yard->m_aPlants[i];
        // A plant may stand up to 2 units off its position on x and z, but plant i always belongs
        // to position i, so both lists must keep the same order.
        EXPECT_LE(std::fabs(p.m_vPos.x - positions[i].x), 2.0f);
        EXPECT_LE(std::fabs(p.m_vPos.z - positions[i].z), 2.0f);
        EXPECT_GE(p.m_flScale, 0.9f);
        EXPECT_LT(p.m_flScale, 1.0f);
        EXPECT_GE(p.m_flAngle, 0.0f);
        EXPECT_LT(p.m_flAngle, 359.0f);
        EXPECT_EQ(p.m_flZero, 0.0f);
    }
    EXPECT_TRUE(yard->isSourceOf(ent::resource::HOPS));
    EXPECT_FALSE(yard->isSourceOf(ent::resource::APPLES));
}

TEST(Hopyard, AFullCropBufferLeavesThePlantsUndrawnAndTakesNothing)
{
    townWorld hw;
    // With three slots left the run does not fit, and it is not shortened to fit: the first slot
    // becomes -1 and the count stays as it was.
    hw.world().m_iFieldInstanceCount = FIELD_INSTANCE_CAPACITY - 3;
    auto* yard = finishedYard<building_hopyard>(hw, "building_hopyard");
    yard->layPlants();
    EXPECT_FALSE(yard->m_aPlants.isEmpty());
    EXPECT_EQ(yard->m_iFirstPlantSlot, -1);
    EXPECT_EQ(hw.world().m_iFieldInstanceCount, FIELD_INSTANCE_CAPACITY - 3);
}

TEST(Hopyard, ItsRecordRoundTripsWithAFreshRunAndRefusesEveryCut)
{
    townRecordRoom room;
    auto* yard = finishedYard<building_hopyard>(room.hw, "building_hopyard");
    yard->layPlants();
    const int used = room.hw.world().m_iFieldInstanceCount;
    const std::vector<char> bytes = room.save(*yard);
    auto* back = room.load<building_hopyard>(bytes);
    // The loaded yard starts at another slot than the saved one, so equal bytes also show that the
    // slot number is not part of the record.
    EXPECT_EQ(room.save(*back), bytes);
    EXPECT_EQ(back->m_iPlantCount, yard->m_aPlants.size());
    EXPECT_EQ(back->m_iFirstPlantSlot, used) << "the old run stays taken";
    EXPECT_EQ(room.hw.world().m_iFieldInstanceCount, used + yard->m_aPlants.size());
    // Three plants show every cut of the plant list as well as all of them.
    yard->m_aPlants.resize(3);
    const std::vector<char> few = room.save(*yard);
    for (size_t cut = 0; cut < few.size(); ++cut) {
        // A new yard for each cut keeps what an earlier partial load left behind out of the next
        // one.
        building_hopyard into;
        EXPECT_TRUE(room.cutRecordIsRefused(few, cut, into)) << "cut at " << cut;
    }
    back->startDemolish();
    EXPECT_TRUE(back->m_aPlants.isEmpty());
}

} // namespace
