/*
 * Drives a field through its year: phases, growth, ripening, sowing, harvest and ploughing, then
 * changes of owner and removal. The fixture draws one active wheat field for the farm, and
 * updateAt sets the world's time and frame before a single update, so a test can jump to any
 * month. The calendar's phase changes are checked with a frame of 0, so that no time passes in
 * them, while growth uses long frames. The world's counters for plants and furrows are shared
 * between fields, and garden beds take furrows from the same run, which the removal tests build
 * on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "buildings/building_resource.h"
#include "buildings/town/building_hata.h"
#include "core/calendar.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/livestock_animal.h"
#include "tests/buildings/farming/grain_field_world.h"
#include "tests/support/captured_log.h"
#include "tests/support/recording_seams.h"
#include "world/nav/plowed_links.h"
#include "world/road_link.h"

namespace {

using ent::building_grain_field;
using ent::fieldPhase;

class GrainFieldSeason : public ::testing::Test {
protected:
    grainFieldTown t;
    building_grain_field* f = nullptr;

    void SetUp() override
    {
        f = t.drawField(squareCorners(0, 300, 200, 200), 6, t.farm);
        f->m_bActive = true;
    }

    // One update of the field at the time of year (months counted from 0)
    // with a frame of dt time units.
    void updateAt(double month, double dt = 1.0)
    {
        t.world().m_iYear = 2;
        // Month 0 is the start of January, so 5.5 is the middle of June and 11.5 the middle of
        // December.
        t.world().m_dYearTime = month * MONTH_LENGTH;
        t.world().m_dFrameTime = dt;
        f->update();
    }
};

// The phase a field takes in a month from the phase it is in, by crop,
// plough and counters.
TEST_F(GrainFieldSeason, ThePhaseFollowsTheCalendarAndTheWork)
{
    // A plough counts as ready with two oxen; with one ox, with no plough or with ploughing
    // switched off the field goes straight to sowing. Crop 13 is fallow and skips both, so spring
    // takes it to growth. In June one finished unit keeps the sowing going, while none ends it.
    // The harvest ends when no plants are left, and in December even with 5 still standing.
    const struct {
        const char* what;
        double month;
        int phase;
        int crop;
        int ploughOxen; // -1: no plough at all
        bool plough;
        int unitsDone;
        float ripeness;
        int plantsLeft;
        int expected;
    } cases[] = {
        {"spring with a ready plough", 2.5, 0, 6, 2, true, 0, 0, 1, ent::PHASE_PLOUGHING},
        {"spring, plough with one ox", 2.5, 0, 6, 1, true, 0, 0, 1, ent::PHASE_SOWING},
        {"spring, ploughing not wanted", 3.5, 0, 6, 2, false, 0, 0, 1, ent::PHASE_SOWING},
        {"spring without a plough", 4.5, 4, 6, -1, true, 0, 0, 1, ent::PHASE_SOWING},
        {"spring on fallow", 3.0, 0, 13, 2, true, 0, 0, 1, ent::PHASE_GROWTH},
        {"winter stays idle", 1.5, 0, 6, 2, true, 0, 0, 1, ent::PHASE_IDLE},
        {"June, nobody sowed", 5.5, 2, 6, 2, true, 0, 0, 1, ent::PHASE_IDLE},
        {"June, sowing under way", 5.5, 2, 6, 2, true, 1, 0, 1, ent::PHASE_SOWING},
        {"harvest done", 8.5, 4, 6, 2, true, 0, 1, 0, ent::PHASE_IDLE},
        {"December ends the harvest", 11.5, 4, 6, 2, true, 0, 1, 5, ent::PHASE_IDLE},
        {"ripe", 8.0, 3, 6, 2, true, 0, 1, 5, ent::PHASE_HARVESTING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The plough of the case before would otherwise still stand in the farm's places and be
        // found.
        for (int i = 0; i < ent::building_grain_farm::PLOUGH_PLACES; ++i) t.farm->m_aVehicleSlots[i] = vehicleSlot();
        if (c.ploughOxen >= 0) t.putPlough(0, c.ploughOxen);
        f->m_iCrop = c.crop;
        f->m_aRotation.clear();
        // A rotation of one crop turns into itself, so the crop under test would stay the same
        // even if the season's end turned it.
        f->m_aRotation.push(c.crop);
        f->m_ePhase = c.phase;
        f->m_bPlough = c.plough;
        f->m_iWorkUnitsDone = c.unitsDone;
        f->m_flRipeness = c.ripeness;
        f->m_iPlantsLeft = c.plantsLeft;
        updateAt(c.month, 0.0);
        EXPECT_EQ(f->m_ePhase, c.expected);
    }
}

// Growth by the soil: the product of the nutrient shares the crop needs,
// never more than on full soil; the crop's use comes off the soil.
TEST_F(GrainFieldSeason, CropsGrowByTheirSoilAndUseIt)
{
    // Wheat needs 0.5 of x and 0.6 of y. Soil of 0.25 and 0.3 gives 0.5 * 0.5 = 0.25 of the full
    // rate. With y at 1 its share is 1 / 0.6, which is above 1 and not cut off, so the product is
    // 0.5 / 0.6, about 0.83; only the product is held to 1. An unploughed field grows just as fast
    // but uses 1.3 times as much.
    const struct {
        int crop;
        vec3 soil;
        float ploughed;
        float rateShare;
        vec3 useShare; // of the crop's use per time unit
    } cases[] = {
        {6, vec3(1, 1, 1), 1.0f, 1.0f, vec3(1, 1, 0)},
        {6, vec3(0.25f, 0.3f, 1), 1.0f, 0.25f, vec3(1, 1, 0)},
        {6, vec3(0.25f, 1, 1), 1.0f, 0.5f / 0.6f, vec3(1, 1, 0)},
        {6, vec3(1, 1, 1), 0.0f, 1.0f, vec3(1.3f, 1.3f, 0)},
        {10, vec3(1, 1, 1), 1.0f, 1.0f, vec3(1, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.crop);
        f->m_iCrop = c.crop;
        f->m_ePhase = ent::PHASE_GROWTH;
        f->m_flGrowth = 0.0f;
        f->m_flPloughProgress = c.ploughed;
        f->m_vNutrients = c.soil;
        // Deficits add up over updates, so each row has to start from zero.
        f->m_vNutrientDeficits = vec3();
        updateAt(4.0, 100.0);
        // The full rate is 0.0001 a time unit, so 100 units bring 0.01 times the share. Wheat
        // takes 0.01 * 0.5 = 0.005 of x in that time, or 0.0065 when unploughed.
        EXPECT_NEAR(f->m_flGrowth, 100.0f * 0.0001f * c.rateShare, 1e-6f);
        const vec3 use = c.crop == 6 ? vec3(0.5f, 0.6f, -0.05f) : vec3(1.0f, 0.6f, 0.3f);
        EXPECT_NEAR(f->m_vNutrientDeficits.x, 100.0f * 0.0001f * use.x * c.useShare.x, 1e-6f);
        EXPECT_NEAR(f->m_vNutrientDeficits.y, 100.0f * 0.0001f * use.y * c.useShare.y, 1e-6f);
    }
    // From the middle of July the crop ripens instead.
    f->m_flGrowth = 0.5f;
    f->m_flRipeness = 0.0f;
    // Month 6.6 lies just past the middle of July. 100 time units add 0.1 ripeness, 0.001 each,
    // and growth stays where it was.
    updateAt(6.6, 100.0);
    EXPECT_EQ(f->m_flGrowth, 0.5f);
    EXPECT_NEAR(f->m_flRipeness, 0.1f, 1e-6f);
}

TEST_F(GrainFieldSeason, AnIdleFieldRestsAndPloughingFeedsTheSoil)
{
    f->m_bActive = false;
    f->m_vNutrients = vec3(0.0f, 0.5f, 0.99f);
    // 13333 time units bring the empty x to full, about 0.000075 a unit. The z part would pass 1
    // on the way and is cut off there.
    updateAt(9.0, 13333.0);
    EXPECT_NEAR(f->m_vNutrients.x, 1.0f, 1e-4f);
    EXPECT_EQ(f->m_vNutrients.z, 1.0f) << "never above full";

    f->m_bActive = true;
    f->m_vNutrients = vec3(0.5f, 0.9f, 0.2f);
    f->m_ePhase = ent::PHASE_PLOUGHING;
    f->m_bPloughReserved = true;
    // Close enough to 1 to count as finished: the update sets the progress to exactly 1, moves on
    // to sowing and frees the plough. Finished ploughing adds 0.15 to the soil, so x goes from 0.5
    // to 0.65, while y at 0.9 stops at 1.
    f->m_flPloughProgress = 0.99995f;
    updateAt(3.2, 0.0);
    EXPECT_EQ(f->m_ePhase, ent::PHASE_SOWING);
    EXPECT_NEAR(f->m_vNutrients.x, 0.65f, 1e-6f);
    EXPECT_EQ(f->m_vNutrients.y, 1.0f);
    EXPECT_FALSE(f->m_bPloughReserved);
    EXPECT_EQ(f->m_flPloughProgress, 1.0f);
}

// January clears the furrows and stands the harvested plants up again.
TEST_F(GrainFieldSeason, JanuaryResetsFurrowsAndPlants)
{
    f->m_flPloughProgress = 1.0f;
    f->m_bPlantsDisturbed = true;
    // Harvesting is imitated by hand: the plant is sunk by 10 and marked -2. The reset must lift
    // it to its old height, give or take 0.5, and set the mark to 0.
    const float height = f->m_aCropInstances[0].m_vPos.y;
    f->m_aCropInstances[0].m_vPos.y -= 10.0f;
    f->m_aCropInstances[0].m_aOwnerData1[1] = -2.0f;
    updateAt(0.5, 0.0);
    EXPECT_EQ(f->m_flPloughProgress, 0.0f);
    EXPECT_FALSE(f->m_bPlantsDisturbed);
    EXPECT_NEAR(f->m_aCropInstances[0].m_vPos.y, height, 0.5f);
    EXPECT_EQ(f->m_aCropInstances[0].m_aOwnerData1[1], 0.0f);
}

// The rotation turns only with a manager to plan it.
TEST_F(GrainFieldSeason, TheSeasonsEndTurnsTheRotationWhenTheFarmHasAManager)
{
    f->m_aRotation.clear();
    for (int crop : {6, 87, 13}) f->m_aRotation.push(crop);
    f->m_ePhase = ent::PHASE_HARVESTING;
    f->m_iWorkUnitsStarted = 3;
    // The end of the season clears the started units and returns the field to idle even without a
    // manager; only the turn of the rotation hangs on him.
    f->endSeason();
    EXPECT_EQ(f->m_iCrop, 6) << "no manager";
    EXPECT_EQ(f->m_iWorkUnitsStarted, 0);
    EXPECT_EQ(f->m_ePhase, ent::PHASE_IDLE);

    t.farm->m_pManager = t.room.hw.spawn(new ent::citizen());
    // The first crop goes to the back and the next one becomes current: {6, 87, 13} turns into
    // {87, 13, 6}. The type name changes with the crop.
    f->endSeason();
    EXPECT_EQ(f->m_iCrop, 87);
    EXPECT_EQ(f->m_sTypeName, str("building_grain_field-barley"));
    std::vector<int32_t> rotation(f->m_aRotation.begin(), f->m_aRotation.end());
    EXPECT_EQ(rotation, (std::vector<int32_t>{87, 13, 6}));
    t.farm->m_pManager = nullptr;
}

TEST_F(GrainFieldSeason, TheLastWorkUnitEndsSowingOrTheHarvest)
{
    const int units = f->workUnitCount();
    ASSERT_GT(units, 1);
    f->m_ePhase = ent::PHASE_SOWING;
    // Having started every unit ends nothing by itself; the phase changes when the done count
    // reaches the number of units.
    f->m_iWorkUnitsStarted = units;
    for (int i = 0; i < units - 1; ++i) f->onWorkUnitDone();
    EXPECT_EQ(f->m_ePhase, ent::PHASE_SOWING);
    f->onWorkUnitDone();
    EXPECT_EQ(f->m_ePhase, ent::PHASE_GROWTH);
    EXPECT_EQ(f->m_iWorkUnitsStarted, 0);
    EXPECT_EQ(f->m_iWorkUnitsDone, 0);

    // The end of sowing cleared the done count, so the harvest counts its units from zero again.
    f->m_ePhase = ent::PHASE_HARVESTING;
    for (int i = 0; i < units; ++i) f->onWorkUnitDone();
    EXPECT_EQ(f->m_ePhase, ent::PHASE_IDLE);
}

// A worker holds the harvest until he has 50 or reaches his route's end;
// then it is laid down as a pile of the farm, sourced at this field.
TEST_F(GrainFieldSeason, HarvestedPlantsGoIntoTheWorkersHandsThenIntoPiles)
{
    auto* worker = t.room.hw.spawn(new ent::citizen());
    f->m_ePhase = ent::PHASE_HARVESTING;
    // At growth 10 one plant yields about 20, between 18 and 22. That is below 50, so the first
    // plant stays in the worker's hands and no pile appears yet.
    f->m_flGrowth = 10.0f;
    // A plant takes one time unit of work, so frames of 0.5 need two calls. True lets the worker
    // go on; he also gets it for a plant already cut, which adds nothing to his load, and for an
    // index past the plants.
    t.world().m_dFrameTime = 0.5;
    int plant = 0;
    bool last = false;
    EXPECT_FALSE(f->harvestPlant(plant, *worker, last)) << "half a unit of work";
    EXPECT_TRUE(f->harvestPlant(plant, *worker, last));
    EXPECT_TRUE(f->harvestPlant(plant, *worker, last)) << "already harvested";
    const float held = worker->getResourceAmount(ent::resource::WHEAT_HARVEST, false, false);
    EXPECT_GE(held, 18.0f);
    EXPECT_LE(held, 22.0f);
    EXPECT_TRUE(f->m_bPlantsDisturbed);
    EXPECT_TRUE(t.farm->m_aHarvestStacks.isEmpty());
    int outside = f->m_iPlantCount;
    EXPECT_TRUE(f->harvestPlant(outside, *worker, last));

    plant = 1;
    last = true;
    // Each false answer is one more frame of work on the same plant. Two plants make about 40,
    // short of 50, so it is the end of the route that has the load laid down.
    while (!f->harvestPlant(plant, *worker, last)) {
    }
    ASSERT_EQ(t.farm->m_aHarvestStacks.size(), 1);
    auto* pile = dynamic_cast<ent::building_resource*>(t.farm->m_aHarvestStacks[0]);
    ASSERT_NE(pile, nullptr);
    EXPECT_EQ(pile->m_pSource, f);
    EXPECT_GT(pile->getResourceAmount(ent::resource::WHEAT_HARVEST, false, false), held);
    EXPECT_EQ(worker->getResourceAmount(ent::resource::WHEAT_HARVEST, false, false), 0.0f);
    EXPECT_TRUE(f->hasHarvestPiles());
    t.world().mergeNewEntities();
}

// Only a plough driven over the route ploughs: its share of the way is the
// field's progress, the furrows follow and the plough's blade goes down.
TEST_F(GrainFieldSeason, ThePloughsDriveIsTheFieldsPloughProgress)
{
    // With two oxen the plough is ready, and an update in April with a frame of 0 leaves the field
    // in its ploughing phase, which the contacts below need.
    auto* plough = t.putPlough(0, 2);
    auto* driver = t.room.hw.spawn(new ent::citizen());
    auto* walker = t.room.hw.spawn(new ent::citizen());
    // The vehicle makes the difference: the walker has none, so his contact at 0.7 leaves the
    // progress at 0.
    driver->m_pVehicle = plough;
    f->m_ePhase = ent::PHASE_PLOUGHING;
    updateAt(3.0, 0.0);
    f->ploughContact(*walker, 0.7f);
    EXPECT_EQ(f->m_flPloughProgress, 0.0f) << "a walker ploughs nothing";
    f->ploughContact(*driver, 0.5f);
    EXPECT_EQ(f->m_flPloughProgress, 0.5f);
    // The time of the contact is kept on the plough rather than on the field.
    EXPECT_EQ(plough->m_flLastPloughTime, static_cast<float>(t.world().getGameTime()));
    f->ploughContact(*driver, 0.3f);
    EXPECT_EQ(f->m_flPloughProgress, 0.5f) << "never back";
    f->m_ePhase = ent::PHASE_SOWING;
    f->ploughContact(*driver, 0.9f);
    EXPECT_EQ(f->m_flPloughProgress, 0.5f) << "only while ploughing";

    // Walkers stop at plants only while the field is harvested.
    int plant = 0;
    bool last = false;
    EXPECT_TRUE(f->harvestStop(plant, *walker, last));
    f->m_ePhase = ent::PHASE_HARVESTING;
    // 0.1 is less than the one unit of work a plant takes, so the walker has to stay. Outside the
    // harvest the same stop let him pass at once.
    t.world().m_dFrameTime = 0.1;
    EXPECT_FALSE(f->harvestStop(plant, *walker, last));
}

// Who may take the field and when it may go.
TEST_F(GrainFieldSeason, OwnersAndRemovalFollowTheSeason)
{
    auto* other = placeKind<ent::building_grain_farm>(t.room.hw, "building_grain_farm", vec3(900, 0, 900));
    building_grain_field* g = t.drawField(squareCorners(300, 300, 200, 200), 6, t.farm);
    EXPECT_EQ(g->m_iFieldNumber, 2);
    // Joining another farm takes the field out of the old farm's list, and the fields left there
    // close up their numbers: g goes from 2 to 1.
    f->assignToFarm(other);
    EXPECT_EQ(g->m_iFieldNumber, 1) << "the rest is renumbered";
    EXPECT_EQ(other->m_aFields.last(), f);
    auto* shed = t.room.hw.spawn(new ent::building());
    // Going to a cowshed takes the field off its farm as well. The crop becomes 13, the fallow of
    // the cases below, and the type name follows.
    f->assignToCowshed(shed);
    EXPECT_TRUE(other->m_aFields.isEmpty());
    EXPECT_EQ(f->m_iCrop, 13);
    EXPECT_EQ(f->m_sTypeName, str("building_grain_field-toloka"));

    // An idle field may go, and a fallow one even while it grows, but not with animals on it. The
    // reason is filled exactly when the answer is no, which is why each round starts with a new
    // string.
    const struct {
        const char* what;
        int crop;
        int phase;
        bool grazed;
        bool canGo;
    } cases[] = {
        {"wheat growing", 6, ent::PHASE_GROWTH, false, false},
        {"fallow growing", 13, ent::PHASE_GROWTH, false, true},
        {"idle wheat", 6, ent::PHASE_IDLE, false, true},
        {"idle, cows grazing", 6, ent::PHASE_IDLE, true, false},
    };
    auto* cow = t.room.hw.spawn(new ent::cow());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g->m_iCrop = c.crop;
        g->m_ePhase = c.phase;
        g->m_aPastureAnimals.clear();
        if (c.grazed) g->m_aPastureAnimals.push(cow);
        wstr reason;
        EXPECT_EQ(g->canDemolish(reason), c.canGo);
        EXPECT_EQ(reason.isEmpty(), c.canGo);
    }
    g->m_aPastureAnimals.clear();
}

// The newest field gives back its plants and furrows; an older one only
// hides its furrows. Worn soil is remembered.
TEST_F(GrainFieldSeason, RemovalGivesBackOnlyTheLastRunsAndRemembersWornSoil)
{
    // g is laid after f, so its runs lie at the end of both buffers. The counters only mark an
    // end, so removing f cannot shorten them, and its plants stay counted even after g has gone.
    building_grain_field* g = t.drawField(squareCorners(300, 300, 200, 200), 6, t.farm);
    const int crops = t.world().m_iFieldInstanceCount;
    const int links = t.world().m_iPlowedLinksCount;
    f->m_flPloughProgress = 1.0f;
    // No part of this deficit is above zero, so f leaves no soil zone behind. g, with 0.3 and 0.1
    // used up, leaves one.
    f->m_vNutrientDeficits = vec3(0.0f, 0.0f, -0.1f);
    f->startDemolish();
    EXPECT_EQ(t.world().m_iFieldInstanceCount, crops) << "not the last run";
    EXPECT_EQ(t.world().m_iPlowedLinksCount, links);
    EXPECT_EQ(f->m_flPloughProgress, 0.0f);
    EXPECT_TRUE(t.world().m_aSoilZones.isEmpty());
    EXPECT_FALSE(t.farm->m_aFields.contains(f));

    g->m_vNutrientDeficits = vec3(0.3f, 0.1f, -0.2f);
    g->startDemolish();
    EXPECT_EQ(t.world().m_iFieldInstanceCount, crops - g->m_iPlantCount);
    EXPECT_EQ(t.world().m_iPlowedLinksCount, links - g->m_aPlowedRowLengths.size());
    EXPECT_EQ(t.world().m_aSoilZones.size(), 1);
}

// A village house's garden beds take plowed marks of their own among the
// fields'. A field removed while the beds' marks lie after its own, or one
// laid and removed after them, leaves every bed mark as the house wrote it.
TEST_F(GrainFieldSeason, RemovingAFieldLeavesAGardenBedsFurrowsAlone)
{
    f->m_flPloughProgress = 1.0f;
    // Gives the field full furrows before the beds take their marks behind them.
    f->updatePlowedLinks();
    auto* house = dynamic_cast<ent::building_hata*>(findEntityCreator("building_hata")());
    ASSERT_NE(house, nullptr);
    house->setPosition(vec3(-600.0f, 0.0f, 900.0f));
    t.room.hw.spawn(house);
    // The yard is laid out while the house is still being placed; the family moves in once it is
    // active.
    house->m_eState = ent::building::PLACING;
    house->updateYard();
    house->m_eState = ent::building::ACTIVE;
    auto* family = new ent::family();
    t.world().m_aFamilies.push(family);
    house->setFamily(family);
    // Without beds the comparisons below would pass without checking anything.
    ASSERT_FALSE(house->m_aGardenBeds.isEmpty());
    struct mark {
        float length, alpha;
    };
    // Length and alpha of each bed mark, in the order of the beds. bedsEnd is one past the last
    // mark, which is also where the next field's run has to begin.
    std::vector<mark> beds;
    int bedsEnd = 0;
    for (const yardPiece& bed : house->m_aGardenBeds)
        for (int k = 0; k < bed.m_iFurrowCount; ++k) {
            const RoadLink* l = plowedLinkAt(t.world(), bed.m_iFirstFurrow + k);
            ASSERT_NE(l, nullptr);
            beds.push_back({l->length, l->alpha});
            bedsEnd = std::max(bedsEnd, bed.m_iFirstFurrow + k + 1);
        }
    // The order matters: with the beds in front of the field, its removal could not show whether
    // marks lying after it are kept.
    ASSERT_GT(bedsEnd, f->m_iFirstPlowedLink + f->m_iPlowedLinkCount) << "the beds' marks follow the field's";
    const auto bedsUntouched = [&] {
        // The index runs on from bed to bed, so the marks must be visited in the same order in
        // which they were recorded.
        size_t i = 0;
        for (const yardPiece& bed : house->m_aGardenBeds)
            for (int k = 0; k < bed.m_iFurrowCount; ++k, ++i) {
                const RoadLink* l = plowedLinkAt(t.world(), bed.m_iFirstFurrow + k);
                if (!l || l->length != beds[i].length || l->alpha != beds[i].alpha) return false;
            }
        return true;
    };

    f->startDemolish();
    EXPECT_EQ(t.world().m_iPlowedLinksCount, bedsEnd) << "an older field gives nothing back";
    EXPECT_TRUE(bedsUntouched());

    building_grain_field* later = t.drawField(squareCorners(300, 300, 200, 200), 6, t.farm);
    EXPECT_EQ(later->m_iFirstPlowedLink, bedsEnd);
    later->m_flPloughProgress = 1.0f;
    later->updatePlowedLinks();
    // This field lies at the end, so the count drops back to bedsEnd. Going further would hand the
    // beds' marks to the next field, which would write over them.
    later->startDemolish();
    EXPECT_EQ(t.world().m_iPlowedLinksCount, bedsEnd) << "the newest field gives back only its own marks";
    EXPECT_TRUE(bedsUntouched());
}

} // namespace
