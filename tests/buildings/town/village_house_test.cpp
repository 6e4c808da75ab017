/*
 * Tests the village house from its set-up and saved record to its yard, garden, calendar and
 * drawing. Most tests make a house with newVillageHouse or placedHouse; the latter also lays the
 * yard, from which the fence, the gate and the path to the door follow. Making such a house ACTIVE
 * and giving it a family then lays garden beds clear of that path, and the game time decides what
 * is done with them. The random seed, the building renderer and gbLegacyHataSave are shared by the
 * whole process, so tests that rely on chosen values seed first, and those that change the other
 * two put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "assets/model.h"
#include "buildings/building_draw.h"
#include "buildings/building_placement.h"
#include "buildings/entity_creators.h"
#include "buildings/town/building_hata.h"
#include "buildings/town/building_hata_models.h"
#include "core/geometry.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "ent/family.h"
#include "ent/nav_node.h"
#include "ent/particle_emitter.h"
#include "ent/resource.h"
#include "ent/task.h"
#include "tests/support/town_record_fixture.h"
#include "world/map_view.h"

namespace {

using ent::building_hata;

// Any type name other than building_hata-fenceless gives the fenced variant, since that one
// comparison sets the flag. The position is likewise set before spawn, so the set-up already finds
// both.
building_hata* newVillageHouse(townWorld& hw, const char* typeName, const vec3& at = vec3())
{
    const entityCreator create = findEntityCreator("building_hata");
    EXPECT_TRUE(create);
    auto* house = dynamic_cast<building_hata*>(create());
    EXPECT_NE(house, nullptr);
    // The placement and the loader give the variant before the set-up runs.
    house->m_bFenceless = str(typeName) == "building_hata-fenceless";
    house->setPosition(at);
    hw.spawn(house);
    return house;
}

// A fenced house standing where it was placed, its yard laid for that spot.
building_hata* placedHouse(townWorld& hw, const vec3& at = vec3(), int body = -1)
{
    auto* house = newVillageHouse(hw, "building_hata", at);
    // A body of -1 keeps the one picked at set-up. Any other value replaces it, and setupModels
    // has to run again so that the parts fit the new body.
    if (body >= 0) {
        house->m_iBaseModel = body;
        house->setupModels(false);
    }
    // The yard is laid while the house counts as being placed; callers that want a standing house
    // change m_eState afterwards.
    house->m_eState = ent::building::PLACING;
    house->updateYard();
    return house;
}

// The family is entered in the world's list before a house gets it, and the pointer stays with the
// test for further changes.
ent::family* movingFamily(uiMapView& w)
{
    auto* f = new ent::family();
    w.m_aFamilies.push(f);
    return f;
}

// Corners 0 and 1 both lie on the x0 side. In a yard these two are the ends of the gate side, so
// the order matters and not just the shape.
chunk_array<vec3> square(float x0, float z0, float x1, float z1)
{
    return {vec3(x0, 0, z0), vec3(x0, 0, z1), vec3(x1, 0, z1), vec3(x1, 0, z0)};
}

TEST(VillageHouse, BothVariantsComeFromTheCreatorWithTheirTypeNames)
{
    townWorld hw;
    for (bool fenceless : {false, true}) {
        auto* house = newVillageHouse(hw, fenceless ? "building_hata-fenceless" : "building_hata");
        EXPECT_EQ(house->m_bFenceless, fenceless);
        EXPECT_STREQ(house->m_sTypeName.c_str(), fenceless ? "building_hata-fenceless" : "building_hata");
        EXPECT_TRUE(house->isHata());
        EXPECT_EQ(house->m_iDoorKind, 1);
        // Four sides need five sections because the gate splits its side in two: section 4 ends
        // and section 0 starts at the gap.
        EXPECT_EQ(house->m_aFenceSections.size(), fenceless ? 0 : 5);
        EXPECT_EQ(house->m_aAreaPolygon.size(), 4);
        EXPECT_EQ(house->m_iMaxWorkers, 0);
        EXPECT_FLOAT_EQ(house->getMaxHeightDifference(), 4.7f);
        // body, two flowerbeds, roof, doorway and one part per window
        const int windows = building_hata::BODY_COUNT > 0 ? hataBodies()[house->m_iBaseModel].m_iWindowCount : 0;
        // A body with three windows, for example, gives eight parts.
        EXPECT_EQ(house->m_aParts.size(), 5 + windows);
        // The part stays hidden although its model does get drawn: the draw tests below read the
        // model from it and expect draws with an opacity of their own.
        EXPECT_FALSE(house->m_aParts[building_hata::PART_FLOWERBED1]->m_bVisible);
        EXPECT_FLOAT_EQ(house->m_aParts[building_hata::PART_ROOF]->m_vScale.x,
                        hataBodies()[house->m_iBaseModel].m_flRoofScale);
    }
}

TEST(VillageHouse, NeighboursNeverShareABodyOrRoofAndFlowerbedsComeInOrder)
{
    townWorld hw;
    // A fixed seed makes the forty houses come out the same on every run.
    seedGameRandom(11);
    int lastBody = -1, lastRoof = -1;
    for (int i = 0; i < 40; ++i) {
        const bool fenceless = i % 2 == 1;
        auto* house = newVillageHouse(hw, fenceless ? "building_hata-fenceless" : "building_hata");
        // The houses all stand at the same spot, so a neighbour here is the house set up just
        // before, whichever variant it was.
        EXPECT_NE(house->m_iBaseModel, lastBody);
        EXPECT_NE(house->m_iRoofModel, lastRoof);
        lastBody = house->m_iBaseModel;
        lastRoof = house->m_iRoofModel;
        // The second flowerbed is the next of five and wraps round: after 4 comes 0.
        EXPECT_EQ(house->m_iFlowerbed2, (house->m_iFlowerbed1 + 1) % 5);
        EXPECT_GE(house->m_flSeasonOffset, 0.0f);
        EXPECT_LE(house->m_flSeasonOffset, 388.9f);
        if (fenceless) {
            // Decoration 3 is kept for fenced houses.
            EXPECT_NE(house->m_iDecoration, 3);
        }
    }
}

TEST(VillageHouse, TheRecordWithItsGardenComesBackByteForByteAndEveryCutFails)
{
    townRecordRoom room;
    seedGameRandom(5);
    building_hata* house = placedHouse(room.hw, vec3(200, 0, 200));
    house->m_eState = ent::building::ACTIVE;
    // The family's arrival lays the garden. It leaves again before the save, and the beds stay
    // behind, so the record holds a garden but needs no family to be resolved on loading.
    house->setFamily(movingFamily(room.hw.world()));
    ASSERT_FALSE(house->m_aGardenBeds.isEmpty());
    house->setFamily(nullptr);
    // A planting time other than the unplanted -1, so the byte comparison covers that field with a
    // real value.
    house->m_aGardenBeds[0].m_flPlanted = 1234.5f;

    const std::vector<char> bytes = room.save(*house);
    auto* loaded = room.load<building_hata>(bytes);
    EXPECT_EQ(loaded->m_iRoofModel, house->m_iRoofModel);
    EXPECT_EQ(loaded->m_aGardenBeds.size(), house->m_aGardenBeds.size());
    EXPECT_EQ(loaded->m_aGardenBeds[0].m_aCorners.size(), house->m_aGardenBeds[0].m_aCorners.size());
    EXPECT_EQ(room.save(*loaded), bytes);

    auto* fenceless = newVillageHouse(room.hw, "building_hata-fenceless");
    const std::vector<char> plain = room.save(*fenceless);
    auto* again = room.load<building_hata>(plain);
    EXPECT_TRUE(again->m_bFenceless);
    EXPECT_EQ(room.save(*again), plain);

    // Tries every seventh length from the empty file up, always short of the whole record. Each
    // must throw, because a house read from half a record would otherwise enter the world.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        SCOPED_TRACE(cut);
        bool refused = false;
        try {
            room.load<building_hata>(std::vector<char>(bytes.begin(), bytes.begin() + long(cut)));
        } catch (...) {
            refused = true;
        }
        EXPECT_TRUE(refused) << "of " << bytes.size();
    }
}

TEST(VillageHouse, IndexesOutsideTheirTablesAreChosenAnew)
{
    townRecordRoom room;
    auto* house = newVillageHouse(room.hw, "building_hata");
    house->m_iRoofModel = 70;
    house->m_iSmallWindowModel = -9;
    house->m_iFruitTree = 5000;
    // NaN fails every comparison with < or >, so a check that merely looks for values too small or
    // too large would let it through; the load has to turn it into -1.
    house->m_flNextSmokeToggle = std::nanf("");
    auto* loaded = room.load<building_hata>(room.save(*house));
    // room.load ends with init and does not call postLoad. The fruit tree's index can be judged no
    // earlier than this, as the trees may arrive after the house.
    loaded->postLoad();
    EXPECT_GE(loaded->m_iRoofModel, 0);
    EXPECT_LT(loaded->m_iRoofModel, building_hata::ROOF_COUNT);
    EXPECT_GE(loaded->m_iSmallWindowModel, 0);
    EXPECT_EQ(loaded->m_iFruitTree, -1);
    EXPECT_EQ(loaded->m_flNextSmokeToggle, -1.0f);
}

// A saved game reads its houses before its trees: the house keeps the fruit
// tree of its yard once they are back, and saves it again as it was.
TEST(VillageHouse, KeepsItsFruitTreeThroughALoadThatBringsTheTreesAfterIt)
{
    townRecordRoom room;
    uiMapView& w = room.hw.world();
    auto* house = newVillageHouse(room.hw, "building_hata");
    // Names a tree that is not there yet. With n trees in the list, index n lies outside it until
    // addTreeInstance below adds one, so a range check during load would wrongly drop it.
    house->m_iFruitTree = w.m_aTrees.size();
    const std::vector<char> bytes = room.save(*house);
    auto* loaded = room.load<building_hata>(bytes);
    w.addTreeInstance(vec3(40, 0, 30), 7, 100000.0f, 1.0f, false, false, true, nullptr, 1);
    loaded->postLoad();
    EXPECT_EQ(loaded->m_iFruitTree, house->m_iFruitTree);
    EXPECT_EQ(room.save(*loaded), bytes);
}

TEST(VillageYard, AHousePlacedAloneGetsTheDefaultYardItsGateAndPlotArea)
{
    townWorld hw;
    building_hata* house = placedHouse(hw, vec3(500, 0, 300));
    ASSERT_EQ(house->m_aAreaPolygon.size(), 4);
    EXPECT_TRUE(isPolygonClockwise(house->m_aAreaPolygon));
    // The gate sits in the middle of the side between corners 0 and 1. That side runs from z -84
    // to 98 relative to the house, so its middle is 7, and it lies at x -112.
    EXPECT_NEAR(house->m_vGatePos.x, 500 - 112, 0.01f);
    EXPECT_NEAR(house->m_vGatePos.z, 300 + 7, 0.01f);
    EXPECT_FLOAT_EQ(house->getPlotArea(), 260.0f);
    EXPECT_EQ(house->m_aYardPolygon.size(), 4);
    // the gate is the gap between the last and the first section
    EXPECT_NEAR(house->m_aFenceSections[4].m_vEnd.distance(house->m_aFenceSections[0].m_vStart), 20.0f, 0.01f);
    placementFlags flags;
    // checkPlacement reports its reasons in these flags, so they are cleared before the call and
    // read after it.
    flags.clear();
    house->checkPlacement(flags);
    EXPECT_FALSE(flags[placementFlags::HOUSE_OUTSIDE_YARD]);
    EXPECT_FALSE(flags[placementFlags::ENTRANCE_BLOCKED]);
    EXPECT_FALSE(flags[placementFlags::TOO_LONG]);
}

TEST(VillageYard, ACornerSnapsToANeighbourHouseButNeverTakesBothEndsOfItsGateSide)
{
    townWorld hw;
    building_hata* first = placedHouse(hw);
    // The state changes before the second house is made, because placedHouse already lays that
    // one's yard and looks for neighbours while doing so.
    first->m_eState = ent::building::ACTIVE;
    // A second house 205 units along z: its corners fall within 50 of the first's.
    building_hata* second = placedHouse(hw, vec3(0, 0, 205));
    // The second yard would start at z 205 - 84 = 121, while the first ends at 98. The facing
    // corners are 23 apart, within the snapping distance, so both move onto the first's and two
    // are shared.
    int shared = 0;
    for (const vec3& c : second->m_aAreaPolygon)
        for (const vec3& o : first->m_aAreaPolygon) shared += c == o ? 1 : 0;
    EXPECT_EQ(shared, 2);
    // Corners 0 and 1 are the ends of the first house's gate side. The corners facing the second
    // house are 1 and 2, so sharing two of them still leaves one gate end free.
    const bool bothGateEnds = second->m_aAreaPolygon.contains(first->m_aAreaPolygon[0]) &&
                              second->m_aAreaPolygon.contains(first->m_aAreaPolygon[1]);
    EXPECT_FALSE(bothGateEnds);
}

// The plot area is not the plain surface of the polygon: 200 by 200 gives 320, and a strip 1 wide
// and 300 long gives -80. Callers must therefore expect negative results, but not NaN or infinity.
TEST(VillageYard, PlotAreasStayNumbersForEveryShape)
{
    townWorld hw;
    building_hata* house = placedHouse(hw);
    struct row {
        chunk_array<vec3> corners;
        float area;
    } rows[] = {
        {square(-112, -84, 98, 98), 260},
        {square(-100, -100, 100, 100), 320},
        {{vec3(0, 0, 0), vec3(0, 0, 300), vec3(1, 0, 300), vec3(1, 0, 0)}, -80},
    };
    for (const row& r : rows) {
        house->m_aAreaPolygon = r.corners;
        const float a = house->getPlotArea();
        EXPECT_TRUE(std::isfinite(a));
        EXPECT_FLOAT_EQ(a, r.area);
    }
}

TEST(VillageYard, TheGatePathGoesAroundTheHouseOrReportsABlockedEntrance)
{
    townWorld hw;
    // Body 0 is fixed because the path depends on where the body has its door and corners; a
    // random body could change the number of points.
    building_hata* house = placedHouse(hw, vec3(), 0);
    bool found = false;
    chunk_array<vec3> path = house->buildGatePath(found);
    EXPECT_TRUE(found);
    EXPECT_EQ(path.size(), 2) << "gate in front of the door";

    // Gate behind the house: corners 0 and 1 on the +x side.
    house->setYardCorners({vec3(150, 0, -100), vec3(150, 0, 100), vec3(-150, 0, 100), vec3(-150, 0, -100)});
    path = house->buildGatePath(found);
    EXPECT_TRUE(found);
    // The straight line from gate to door had two points; going round the house takes at least one
    // corner more.
    EXPECT_GE(path.size(), 3);

    // A yard hugging the house leaves no corner inside it.
    house->setYardCorners({vec3(60, 0, -70), vec3(60, 0, 70), vec3(-40, 0, 70), vec3(-40, 0, -70)});
    path = house->buildGatePath(found);
    EXPECT_FALSE(found);
    placementFlags flags;
    flags.clear();
    // The missing path must also refuse the placement as a whole, not just show up in
    // buildGatePath.
    EXPECT_FALSE(house->checkPlacement(flags));
}

TEST(GardenPolygons, SplitSharedEdgeAndMerge)
{
    const chunk_array<vec3> box = square(0, 0, 100, 100);
    struct splitRow {
        vec3 a, b;
        int pieces;
    } splits[] = {{vec3(50, 0, -10), vec3(50, 0, 10), 2},
                  {vec3(500, 0, 0), vec3(500, 0, 10), 1},
                  {vec3(0, 0, 30), vec3(10, 0, 30), 2}};
    // The two points stand for an endless line, not a segment: the first pair reaches just 10 into
    // a box 100 deep and still cuts it in two. The line at x 500 misses, and the box comes back as
    // one piece.
    for (const splitRow& r : splits) {
        const auto parts = splitPolygonByLine(box, r.a, r.b);
        EXPECT_EQ(parts.size(), r.pieces);
    }
    const auto halves = splitPolygonByLine(box, vec3(50, 0, -10), vec3(50, 0, 10));
    ASSERT_EQ(halves.size(), 2);
    vec3 p, q;
    EXPECT_TRUE(findSharedEdge(halves[0], halves[1], p, q));
    // Both ends are checked by x alone, so the test does not depend on which end of the cut is
    // returned first.
    EXPECT_NEAR(p.x, 50, 0.01f);
    EXPECT_NEAR(q.x, 50, 0.01f);
    EXPECT_FALSE(findSharedEdge(square(0, 0, 10, 10), square(20, 20, 30, 30), p, q));

    chunk_array<chunk_array<vec3>> pieces = halves;
    pieces.push(square(500, 500, 510, 510));
    // Merges in place. The two halves become one piece and the far square stays by itself, which
    // leaves two. The cut's end points now lie in the middle of straight sides and must go, or the
    // box would have six corners instead of four.
    mergeGardenPieces(pieces);
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(pieces[0].size(), 4) << "the two halves join into the box again";
}

TEST(VillageGarden, EveryBodysDefaultYardBecomesBedsClearOfThePath)
{
    for (int body = 0; body < building_hata::BODY_COUNT; ++body) {
        SCOPED_TRACE(body);
        townWorld hw;
        // Each body gets a new world and its own seed, so a failure can be repeated for that body
        // without the ones before it.
        seedGameRandom(uint32_t(3 + body));
        building_hata* house = placedHouse(hw, vec3(), body);
        house->m_eState = ent::building::ACTIVE;
        house->setFamily(movingFamily(hw.world()));
        ASSERT_FALSE(house->m_aGardenBeds.isEmpty());
        bool found = false;
        const chunk_array<vec3> route = house->buildGatePath(found);
        for (const yardPiece& bed : house->m_aGardenBeds) {
            // A negative index would mean the bed grows something the garden does not know.
            EXPECT_GE(gardenProduceIndex(bed.m_iProduce), 0);
            EXPECT_EQ(bed.m_flPlanted, -1.0f);
            if (bed.m_iProduce == ent::resource::HONEY) {
                // In a honey bed the plants are the hives, and their number is capped at 20.
                EXPECT_LE(bed.m_aPlants.size(), 20);
            }
            EXPECT_GT(bed.m_iFurrowCount, 0);
            // Measures each plant against each stretch of the path, seen from above. The bound
            // allows 2.2 less than 15, so a plant may stand as close as 12.8.
            for (const fieldInstance& plant : bed.m_aPlants)
                for (int s = 1; s < route.size(); ++s)
                    EXPECT_GE(closestPointOnSegment(plant.m_vPos.xz(), route[s - 1].xz(), route[s].xz()), 15.0f - 2.2f);
        }
        // A later family keeps the beds as they are.
        const int beds = house->m_aGardenBeds.size();
        // The first family's move laid the beds; a second one must find them there and add none.
        house->setFamily(movingFamily(hw.world()));
        EXPECT_EQ(house->m_aGardenBeds.size(), beds);
    }
}

TEST(VillageGarden, AFencelessHouseGetsNoGardenAndNoTasks)
{
    townWorld hw;
    auto* house = newVillageHouse(hw, "building_hata-fenceless");
    house->m_eState = ent::building::ACTIVE;
    house->setFamily(movingFamily(hw.world()));
    EXPECT_TRUE(house->m_aGardenBeds.isEmpty());
    // Without beds there is nothing to plant or harvest, so the null task is the normal answer
    // here.
    EXPECT_EQ(house->getNextGardenTask(), nullptr);
}

TEST(VillageGardenYear, PlantingInSpringHarvestInAutumnAndLossInDecember)
{
    townWorld hw;
    seedGameRandom(21);
    building_hata* house = placedHouse(hw);
    house->m_eState = ent::building::ACTIVE;
    // The house is given its entrance by hand, since createNodes does not run in this test.
    house->m_pEntrance = hw.addNode(vec3(-70, 0, 0));
    house->setFamily(movingFamily(hw.world()));
    ASSERT_FALSE(house->m_aGardenBeds.isEmpty());
    // Finds the first bed that holds neither honey nor raspberries; the loop stops as soon as
    // vegetable is set.
    int vegetable = -1;
    for (int i = 0; i < house->m_aGardenBeds.size() && vegetable < 0; ++i)
        if (house->m_aGardenBeds[i].m_iProduce != ent::resource::HONEY &&
            house->m_aGardenBeds[i].m_iProduce != ent::resource::RASPBERRY)
            vegetable = i;
    ASSERT_GE(vegetable, 0);

    EXPECT_EQ(house->getNextGardenTask(), nullptr) << "no work node yet";
    house->m_aNodes.push(hw.addNode(vec3(0, 0, 60)));
    // Beds give no task until they have a work node. chooseWorkNodes picks from the house's nodes,
    // so the node is pushed first.
    house->chooseWorkNodes();
    ASSERT_NE(house->m_aGardenBeds[0].m_pWorkNode, nullptr);

    // A year lasts 20000 and a month about 1666.67, so this is the start of the second year, and
    // April begins three months or 5000 later.
    const double year = 20000.0;
    hw.setGameTime(year + 3 * 1666.67 + 500); // April
    // m_flPlanted holds the planting time, -1 for an empty bed and -2 for one that a task has
    // claimed. Marking the others as planted leaves the chosen bed as the one to plant; honey beds
    // stay at -1 and must not yield a planting task.
    for (yardPiece& bed : house->m_aGardenBeds) bed.m_flPlanted = bed.m_iProduce == ent::resource::HONEY ? -1.0f : 1.0f;
    house->m_aGardenBeds[vegetable].m_flPlanted = -1.0f;
    auto plant = house->getNextGardenTask();
    ASSERT_NE(plant, nullptr);
    EXPECT_EQ(plant->m_iType, ai::PLAN_WORK_GARDEN);
    EXPECT_EQ(plant->m_aActions[0]->m_iKind, ai::action::START_GARDEN_BED);
    // Handing out the task claims the bed at once, so a second worker asking before the planting
    // is done is not sent to the same bed.
    EXPECT_EQ(house->m_aGardenBeds[vegetable].m_flPlanted, -2.0f);
    EXPECT_EQ(house->getNextGardenTask(), nullptr) << "every bed is planted or claimed in the window";

    const int produce = house->m_aGardenBeds[vegetable].m_iProduce;
    house->startGardenBedWork(vegetable);
    // The plan for the bed is kept because the house has none of this produce in stock; the next
    // test covers the opposite case.
    EXPECT_EQ(house->m_aGardenBeds[vegetable].m_iProduce, produce);
    const float planted = house->m_aGardenBeds[vegetable].m_flPlanted;
    EXPECT_GT(planted, 0.0f);
    float scale = 0, ripeness = 0;
    // Growth follows the time since planting: after 2500 the plants have half their size and are
    // still unripe, after 6250 they are half ripe.
    gardenGrowth(planted, planted + 2500.0, scale, ripeness);
    EXPECT_FLOAT_EQ(scale, 0.5f);
    EXPECT_FLOAT_EQ(ripeness, 0.0f);
    gardenGrowth(planted, planted + 6250.0, scale, ripeness);
    EXPECT_FLOAT_EQ(ripeness, 0.5f);

    // Emptying the other beds leaves the chosen one as the only bed that can be harvested in
    // October.
    for (int i = 0; i < house->m_aGardenBeds.size(); ++i)
        if (i != vegetable) house->m_aGardenBeds[i].m_flPlanted = -1.0f;
    hw.setGameTime(year + 9 * 1666.67 + 100); // October
    auto harvest = house->getNextGardenTask();
    ASSERT_NE(harvest, nullptr);
    EXPECT_EQ(harvest->m_aActions[0]->m_iKind, ai::action::RESET_GARDEN_BED);
    house->resetGardenBed(vegetable);
    EXPECT_EQ(house->m_aGardenBeds[vegetable].m_flPlanted, -1.0f);

    house->m_aGardenBeds[vegetable].m_flPlanted = 500.0f;
    house->m_bFlowering = true;
    // Months count from 0, so 11 is December. Whatever still stands is lost then, and the blossom
    // ends with it.
    house->runGardenCalendar(11, year + 11 * 1666.67 + 10);
    EXPECT_EQ(house->m_aGardenBeds[vegetable].m_flPlanted, -1.0f);
    EXPECT_FALSE(house->m_bFlowering);
}

TEST(VillageGardenYear, PlantingABedWhoseProduceIsAlreadyStockedReplansIt)
{
    townWorld hw;
    seedGameRandom(8);
    building_hata* house = placedHouse(hw);
    house->m_eState = ent::building::ACTIVE;
    house->setFamily(movingFamily(hw.world()));
    for (int i = 0; i < house->m_aGardenBeds.size(); ++i) {
        yardPiece& bed = house->m_aGardenBeds[i];
        if (bed.m_iProduce == ent::resource::HONEY || bed.m_iProduce == ent::resource::RASPBERRY) continue;
        const int before = bed.m_iProduce;
        // A huge stock of just this produce makes planting more of it pointless, so
        // startGardenBedWork has to choose something else and leave the bed empty for now.
        house->m_aResources.push(ent::resource{static_cast<ent::resource::type>(before), 1e6f, false, false});
        house->startGardenBedWork(i);
        EXPECT_NE(house->m_aGardenBeds[i].m_iProduce, before);
        EXPECT_NE(house->m_aGardenBeds[i].m_iProduce, ent::resource::HONEY);
        EXPECT_EQ(house->m_aGardenBeds[i].m_flPlanted, -1.0f);
        // One vegetable bed is enough. Getting past the loop means that the garden had none, and
        // the test is then reported as skipped instead of passed.
        return;
    }
    GTEST_SKIP() << "no vegetable bed in this garden";
}

} // namespace

namespace {

struct drawCall {
    int model;
    mat4 world;
    float alpha;
};

// Takes the place of the real renderer and keeps the calls in the order they arrive; the hive
// check below depends on that order.
class hataDrawRecorder : public buildingRenderer {
public:
    void drawModel(int m, const mat4& world, const chunk_array<float>&, int, float alpha, float) override
    {
        m_aCalls.push_back({m, world, alpha});
    }
    std::vector<drawCall> m_aCalls;
    int countOf(int m) const
    {
        int n = 0;
        for (const drawCall& c : m_aCalls) n += c.model == m ? 1 : 0;
        return n;
    }
};

// Models that answer to the village house's extra file names, so that the
// draws can be told apart.
void addNamedModels(uiMapView& w, std::initializer_list<const char*> names)
{
    // Both draw tests add these before they make a house, so the file names can already be found
    // when the house looks up its models.
    for (const char* name : names) w.m_assets.m_aModels.push(new model(0, 0, 0, str(""), str(name)));
}

} // namespace

TEST(VillageHouseDraw, PotsBlossomAndHivesShowWhereAndWhenTheyShould)
{
    townWorld hw;
    uiMapView& w = hw.world();
    addNamedModels(w, {"fence_cherepok.tst", "beehive01.tst", "beehive02.tst", "beehive03.tst", "beehive04.tst",
                       "beehive05.tst", "beehive06.tst", "flowerbed01.tst", "flowerbed02.tst", "flowerbed03.tst",
                       "flowerbed04.tst", "flowerbed05.tst"});
    hw.setGameTime(20000.0 + 5 * 1666.67 + 100); // June
    // The blossom follows the world's season, which is worked out from the clock here, so this has
    // to come after setGameTime.
    w.updateSeasons();
    building_hata* house = placedHouse(hw);
    house->m_eState = ent::building::ACTIVE;
    const hataModels& models = hataModels::get();
    ASSERT_GE(models.m_iFenceShards, 0);
    hataDrawRecorder rec;
    // The renderer is global while rec lives on the stack, so the pointer is taken back at the end
    // of the test before rec goes away.
    setBuildingRenderer(&rec);

    house->m_bFenceShards = true;
    house->m_iDecoration = 0;
    house->m_bFlowering = true;
    house->m_flSeasonOffset = 0.0f;
    // One row per distance and pass. Pots are gone by 1900 and blossoms by 2100, with the blossoms
    // at half opacity at 1750. Pass 5 draws the blossoms without the pots. An opacity of -1 means
    // that it is not compared.
    struct row {
        float distance;
        int pass;
        int pots;
        int blossoms;
        float opacity;
    } rows[] = {
        {1000, 1, 1, 2, 1.0f}, {1750, 1, 1, 2, 0.5f}, {1900, 1, 0, 2, -1}, {2100, 1, 0, 0, -1}, {1000, 5, 0, 2, 1.0f}};
    const int bed1 = house->m_aParts[building_hata::PART_FLOWERBED1]->m_iModel;
    const int bed2 = house->m_aParts[building_hata::PART_FLOWERBED2]->m_iModel;
    for (const row& r : rows) {
        SCOPED_TRACE(r.distance);
        rec.m_aCalls.clear();
        // draw reads the distance from the house and the pass from the world, so both are set for
        // each row before the call.
        house->m_flCameraDistance = r.distance;
        w.m_iCurrentPass = r.pass;
        house->draw(mat4(), mat4());
        EXPECT_EQ(rec.countOf(models.m_iFenceShards), r.pots);
        EXPECT_EQ(rec.countOf(bed1) + rec.countOf(bed2), r.blossoms);
        for (const drawCall& c : rec.m_aCalls)
            if (r.opacity >= 0 && (c.model == bed1 || c.model == bed2)) {
                EXPECT_NEAR(c.alpha, r.opacity, 1e-4f);
            }
    }
    // The last row left pass 5 behind; the draws below need the ordinary pass again.
    w.m_iCurrentPass = 1;

    // Bushes around the flowerbeds hide them.
    house->m_iDecoration = 1;
    rec.m_aCalls.clear();
    house->m_flCameraDistance = 100;
    house->draw(mat4(), mat4());
    EXPECT_EQ(rec.countOf(bed1) + rec.countOf(bed2), 0);

    // Hives are numbered across the Honey beds.
    for (int hives : {8, 5}) {
        // No family has moved in, so these two beds are the house's whole garden, with 8 + 5 = 13
        // hives.
        yardPiece bed;
        bed.m_iProduce = ent::resource::HONEY;
        for (int i = 0; i < hives; ++i) {
            fieldInstance f;
            f.m_vPos = vec3(float(i), 0, 0);
            bed.m_aPlants.push(f);
        }
        house->m_aGardenBeds.push(bed);
    }
    rec.m_aCalls.clear();
    house->m_bFenceShards = false;
    house->draw(mat4(), mat4());
    std::vector<int> hiveOrder;
    for (const drawCall& c : rec.m_aCalls)
        for (int k = 0; k < 6; ++k)
            if (c.model == models.m_aiBeehive[k]) hiveOrder.push_back(k + 1);
    // The count runs on from bed to bed and wraps after six: the first hive of the second bed is
    // the ninth in all and gets model 3. Starting again in each bed would put a 1 there.
    EXPECT_EQ(hiveOrder, (std::vector<int>{1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1}));
    setBuildingRenderer(nullptr);
}

TEST(VillageHouseDraw, TheBlossomFollowsTheWorldsFloweringSeason)
{
    townWorld hw;
    uiMapView& w = hw.world();
    addNamedModels(w, {"flowerbed01.tst", "flowerbed02.tst", "flowerbed03.tst", "flowerbed04.tst", "flowerbed05.tst"});
    building_hata* house = placedHouse(hw);
    house->m_eState = ent::building::ACTIVE;
    house->m_iDecoration = 0;
    // The flag stays set through all rows because update is not called, so the differences between
    // them come from the season alone.
    house->m_bFlowering = true;
    house->m_flSeasonOffset = 2.5f; // a touch livelier than its neighbours: k = 1.05
    house->m_flCameraDistance = 1000;
    const int bed1 = house->m_aParts[building_hata::PART_FLOWERBED1]->m_iModel;
    const int bed2 = house->m_aParts[building_hata::PART_FLOWERBED2]->m_iModel;
    ASSERT_GE(std::min(bed1, bed2), 0);
    hataDrawRecorder rec;
    setBuildingRenderer(&rec);
    // With k = 1.05 a season at half strength gives 0.5 * 1.05 = 0.525, and full bloom would give
    // 1.05 but is held at 1. Rows without blossoms have no draw to compare, so their opacity of 0
    // is not looked at.
    struct row {
        double timeOfYear;
        int blossoms;
        float opacity;
    } rows[] = {
        {3500, 0, 0},       // March: flagged, but not yet in bloom
        {6250, 2, 0.525f},  // coming out in late April
        {10000, 2, 1.0f},   // full bloom, never above 1
        {14250, 2, 0.525f}, // fading in September
        {16000, 0, 0},      // October
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.timeOfYear);
        hw.setGameTime(20000.0 + r.timeOfYear);
        w.updateSeasons();
        rec.m_aCalls.clear();
        house->draw(mat4(), mat4());
        int blossoms = 0;
        for (const drawCall& c : rec.m_aCalls) {
            if (c.model != bed1 && c.model != bed2) continue;
            ++blossoms;
            EXPECT_NEAR(c.alpha, r.opacity, 1e-3f);
        }
        EXPECT_EQ(blossoms, r.blossoms);
    }
    setBuildingRenderer(nullptr);
}

// Two houses side by side, the second's gate facing the first's fence: the
// yard whose way out a fence crosses could never be entered, whichever of
// the two is put down first.
TEST(VillageYard, AYardWhoseGateANeighboursFenceWouldShutIsRefused)
{
    // Both rows use the same two spots and swap who stands there first. Before any snapping, the
    // yard at x 272 reaches to 272 + 98 = 370, and the one at x 471 has its gate side at 471 - 112
    // = 359, right by that fence.
    struct placingOrder {
        const char* name;
        vec3 placed, ghost;
    } orders[] = {
        {"the gate opens onto a standing fence", vec3(272, 0, 249), vec3(471, 0, 271)},
        {"the fence would close a standing gate", vec3(471, 0, 271), vec3(272, 0, 249)},
    };
    for (const placingOrder& o : orders) {
        SCOPED_TRACE(o.name);
        townWorld hw;
        building_hata* standing = placedHouse(hw, o.placed);
        standing->m_eState = ent::building::CONSTRUCTION;
        // Lays the standing house's walls and gate nodes, which the check of the second house has
        // to find in the world.
        standing->createNodes();
        building_hata* ghost = placedHouse(hw, o.ghost);
        placementFlags flags;
        flags.clear();
        EXPECT_FALSE(ghost->checkPlacement(flags));
        EXPECT_TRUE(flags[placementFlags::ENTRANCE_BLOCKED]);
    }
    townWorld hw;
    building_hata* standing = placedHouse(hw, vec3(272, 0, 249));
    standing->m_eState = ent::building::CONSTRUCTION;
    standing->createNodes();
    // The counterpart to the two refusals: at z 700 the yard begins at 616, far beyond the first
    // one's end at 347, so the same check must let it pass.
    building_hata* apart = placedHouse(hw, vec3(272, 0, 700));
    placementFlags flags;
    flags.clear();
    EXPECT_TRUE(apart->checkPlacement(flags));
    EXPECT_FALSE(flags[placementFlags::ENTRANCE_BLOCKED]);
}

TEST(VillageYard, AFencedHouseWallsItsYardAndLinksItsGate)
{
    townWorld hw;
    building_hata* house = placedHouse(hw, vec3(300, 0, 300));
    house->createNodes();
    // The walls do not match the fence sections one to one: the gate side has two sections but
    // counts as one wall.
    EXPECT_EQ(house->m_aWalls.size(), 4) << "three inner sides and the gate side";
    ASSERT_NE(house->m_pWagonNode, nullptr);
    ASSERT_NE(house->m_pCartNode, nullptr);
    EXPECT_NEAR((house->m_pWagonNode->vPos.xz() - house->m_vGatePos.xz()).length(), 20.0f, 0.01f);

    auto* fenceless = newVillageHouse(hw, "building_hata-fenceless", vec3(900, 0, 900));
    fenceless->createNodes();
    EXPECT_TRUE(fenceless->m_aWalls.isEmpty());
    // The wagon node belongs to the gate, so a house without a fence has none, while the cart node
    // is there for both.
    EXPECT_EQ(fenceless->m_pWagonNode, nullptr);
    EXPECT_NE(fenceless->m_pCartNode, nullptr);
}

TEST(VillageGardenYear, TheCalendarOverAYearWithAFamily)
{
    townWorld hw;
    seedGameRandom(31);
    building_hata* house = placedHouse(hw);
    house->m_eState = ent::building::ACTIVE;
    ent::family* f = movingFamily(hw.world());
    f->m_bMovingOut = true; // no chores: the house's own calendar only
    house->setFamily(f);
    ASSERT_FALSE(house->m_aGardenBeds.isEmpty());
    yardPiece hive;
    hive.m_iProduce = ent::resource::HONEY;
    // Pushed last so that last() finds it below; the garden laid by chance may have no honey bed
    // of its own.
    house->m_aGardenBeds.push(hive);

    const double year = 40000.0;
    std::vector<int> smokeOn(12, 0);
    for (int month = 0; month < 12; ++month) {
        for (int step = 0; step < 40; ++step) {
            // The steps of a month run from 20 to 20 + 39 * 40 = 1580 after its start, which stays
            // short of 1666.67, so all forty updates fall in the same month.
            hw.setGameTime(year + month * 1666.67 + 20.0 + step * 40.0);
            house->update();
            // An update without an emitter simply counts as no smoke. The count for a month can
            // reach 40, one for each step.
            if (auto* e = dynamic_cast<ent::particle_emitter*>(house->m_pEmitter))
                smokeOn[size_t(month)] += e->m_bActive;
        }
        if (month == 2) {
            EXPECT_TRUE(house->m_bFlowering) << "the flowerbeds blossom from March";
        }
        if (month == 5) {
            EXPECT_GT(house->m_aGardenBeds.last().m_flPlanted, 0.0f) << "the hives start in June";
        }
    }
    EXPECT_EQ(smokeOn[0], 40) << "winter smokes without pause";
    EXPECT_GT(smokeOn[6], 0);
    EXPECT_LT(smokeOn[6], 40) << "summer smoke comes and goes";
    EXPECT_FALSE(house->m_bFlowering) << "December ends the blossom";
    // This includes the hive started in June: by the end of December's updates each bed is back to
    // empty.
    for (const yardPiece& bed : house->m_aGardenBeds) EXPECT_EQ(bed.m_flPlanted, -1.0f);

    // With nobody living there the next update must put the smoke out, even though the clock still
    // stands in winter.
    house->setFamily(nullptr);
    house->update();
    EXPECT_FALSE(dynamic_cast<ent::particle_emitter*>(house->m_pEmitter)->m_bActive);
}

TEST(VillageHouse, DemolitionIsRefusedWhileAFamilyLivesThereAndThenDropsTheGarden)
{
    townWorld hw;
    building_hata* house = placedHouse(hw);
    house->m_eState = ent::building::ACTIVE;
    ent::family* f = movingFamily(hw.world());
    house->setFamily(f);
    ASSERT_FALSE(house->m_aGardenBeds.isEmpty());
    // With a family inside, the call must change nothing: neither the garden nor the demolishing
    // flag.
    house->startDemolish();
    EXPECT_FALSE(house->m_aGardenBeds.isEmpty());
    EXPECT_FALSE(house->m_bDemolishing);
    house->setFamily(nullptr);
    // Set by hand so that the check after the second call shows the demolition itself clearing it.
    house->m_bFlowering = true;
    house->startDemolish();
    EXPECT_TRUE(house->m_aGardenBeds.isEmpty());
    EXPECT_FALSE(house->m_bFlowering);
}

TEST(VillageHouse, RecordsOfOlderVersionsLoadWithWhatTheyLack)
{
    townRecordRoom room;
    seedGameRandom(13);
    building_hata* house = placedHouse(room.hw, vec3(100, 0, 100));
    house->m_eState = ent::building::ACTIVE;
    house->setFamily(movingFamily(room.hw.world()));
    house->setFamily(nullptr);
    ASSERT_FALSE(house->m_aGardenBeds.isEmpty());
    // The versions lie on both sides of two limits. Below 350 a record has no roof model and no
    // garden beds, and below 470 it has no fruit tree; 350 and 470 are the first versions that
    // carry them.
    for (int32_t version : {349, 350, 440, 470}) {
        SCOPED_TRACE(version);
        // room.save cannot be used because the version must be set on the archive first, so the
        // numbering it does is done here.
        room.number();
        const std::filesystem::path path = room.nextPath();
        const wstr name = utf8ToWide(str(path.string().c_str()));
        {
            archive out(name, FILE_WRITE);
            // Set before anything is written, and to the same number on the reading side, since
            // both save and load go by it when deciding which fields there are.
            out.m_iVersion = version;
            house->save(out);
            out.close();
        }
        auto* loaded = new building_hata();
        {
            archive in(name, FILE_READ_LOOSE);
            in.m_iVersion = version;
            in.setEntList(&room.hw.world().m_aEnts);
            in.m_nodeRefs.setList(&room.hw.world().m_aNodes);
            loaded->load(in);
            in.resolveRefs();
            // Reaching the end exactly shows that load takes as many bytes for this version as
            // save wrote.
            EXPECT_TRUE(in.atEnd());
        }
        EXPECT_EQ(gbLegacyHataSave, version < 350);
        EXPECT_EQ(loaded->m_iBaseModel, house->m_iBaseModel);
        EXPECT_EQ(loaded->m_iRoofModel, version < 350 ? -1 : house->m_iRoofModel);
        EXPECT_EQ(loaded->m_aGardenBeds.size(), version < 350 ? 0 : house->m_aGardenBeds.size());
        EXPECT_EQ(loaded->m_iFruitTree, version < 470 ? -1 : house->m_iFruitTree);
        // The loaded house gets the saved one's yard corners and place, so that restoreGarden
        // works on the same yard and its beds can be compared.
        loaded->m_aAreaPolygon = house->m_aAreaPolygon;
        loaded->setPosition(house->m_vPos);
        loaded->init();
        // Records below 350 came back with -1 here, and init has to fill in a real roof for them.
        EXPECT_GE(loaded->m_iRoofModel, 0) << "chosen anew";
        loaded->restoreGarden(version);
        if (version >= 350) {
            ASSERT_FALSE(loaded->m_aGardenBeds.isEmpty());
            EXPECT_EQ(loaded->m_aGardenBeds[0].m_aCorners.size(), house->m_aGardenBeds[0].m_aCorners.size())
                << "older beds take the polygons of a fresh layout";
        }
        // This house was not spawned into the world, so the test owns it and has to free it.
        delete loaded;
    }
    // load sets this flag for the whole process, so it is cleared here for the tests that follow.
    gbLegacyHataSave = false;
}
