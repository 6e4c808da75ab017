/*
 * Tests the buildings people live in: tents, houses, rowhouses with their flats, and taverns. The
 * tent and rowhouse tests look at what a building creates for itself and whether it survives a
 * save and load, with the rowhouse tests also freeing a flat and a block to see that neither side
 * keeps a stale pointer. The tavern tests put a keeper family into the small town and drive
 * serving, restocking, hiring and smoke directly. New entities wait in a queue until
 * mergeNewEntities, so tests that look for them in the world merge after update.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "buildings/town/building_house.h"
#include "buildings/town/building_rowhouse.h"
#include "buildings/town/building_rowhouse_apartment.h"
#include "buildings/town/building_tavern.h"
#include "buildings/town/building_tent.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "ent/door_instance.h"
#include "ent/particle_emitter.h"
#include "ent/plan_type.h"
#include "tests/buildings/town/dwelling_town.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/town_record_fixture.h"
#include "world/camp.h"
#include "world/door_instances.h"

namespace {

TEST(Dwellings, EachKindComesFromItsCreatorAsADwellingOfItsKind)
{
    headlessMapView hw;
    for (const char* kind : {"building_tent", "building_house", "building_rowhouse_apartment", "building_tavern"}) {
        const entityCreator create = findEntityCreator(kind);
        ASSERT_TRUE(create) << kind;
        ent::base* e = create();
        EXPECT_STREQ(e->className(), kind);
        EXPECT_TRUE(e->isBaseLiving()) << kind;
        delete e;
    }
    // The block is made by a creator like the others, but its flats are the dwellings, so it must
    // answer no here.
    ent::base* block = findEntityCreator("building_rowhouse")();
    EXPECT_FALSE(block->isBaseLiving()) << "the block itself houses nobody";
    delete block;
    ent::base* camp = settlers::makeBuilding("building_tent");
    EXPECT_NE(dynamic_cast<ent::building_tent*>(camp), nullptr) << "the camp pitches real tents";
    delete camp;
}

// The gear a tent is strewn with: where each prop stands, which it is and
// how it is turned.
std::vector<std::tuple<float, float, float, int>> tentProps(const ent::building& tent)
{
    std::vector<std::tuple<float, float, float, int>> props;
    // Starts at 1 because part 0 is not counted as gear. A tent without props still has that part,
    // and this list is then empty.
    for (int i = 1; i < tent.m_aParts.size(); ++i) {
        const buildingPart& p = *tent.m_aParts[i];
        props.emplace_back(p.m_vPos.x, p.m_vPos.z, p.m_flAngle, p.m_iModel);
    }
    return props;
}

// One tent object is moved and set up again for each round. The upper limit on its parts therefore
// also shows that init() starts the list afresh instead of adding to the props of the round
// before.
TEST(Dwellings, ATentsGearFollowsFromItsPlaceSoEachTentDiffers)
{
    headlessMapView hw;
    ent::building_tent tent;
    int totalProps = 0;
    std::set<std::vector<std::tuple<float, float, float, int>>> layouts;
    for (int round = 0; round < 20; ++round) {
        tent.setPosition(vec3(100.0f * static_cast<float>(round), 0.0f, -37.5f));
        tent.setRotation(static_cast<float>(round) * 40.0f);
        tent.init();
        ASSERT_GE(tent.m_aParts.size(), 1);
        ASSERT_LE(tent.m_aParts.size(), 1 + ent::building_tent::PROP_SPOTS);
        for (int i = 1; i < tent.m_aParts.size(); ++i) {
            // Prop positions are relative to the tent. In the last round it stands at x = 1900,
            // yet its props must still lie within 33 of zero.
            EXPECT_LE(std::abs(tent.m_aParts[i]->m_vPos.x), 33.0f);
            EXPECT_LE(std::abs(tent.m_aParts[i]->m_vPos.z), 41.0f);
        }
        totalProps += tent.m_aParts.size() - 1;
        const auto props = tentProps(tent);
        layouts.insert(props);
        // A second init() at the same place and angle must give the same layout, so the layout
        // cannot come from random draws that move on between calls.
        tent.init();
        EXPECT_EQ(tentProps(tent), props) << "set up again where it stands, it looks the same";
    }
    // Over the 20 rounds these limits mean an average of more than 2 and fewer than 8 props a
    // tent.
    EXPECT_GT(totalProps, 40) << "about half the spots get a prop";
    EXPECT_LT(totalProps, 160);
    EXPECT_GE(layouts.size(), 18u) << "tents in other places are strewn otherwise";
    EXPECT_TRUE(tent.m_bNoConstruction);
}

// A saved tent comes back where it stood, turned as it was and with the
// same gear in the same places.
TEST(Dwellings, ATentKeepsItsPlaceAndGearOverASaveAndLoad)
{
    townRecordRoom room;
    auto* tent = new ent::building_tent();
    tent->setPosition(vec3(412.5f, 3.0f, -96.25f));
    tent->setRotation(231.7f);
    tent->init();
    tent->m_eState = ent::building::ACTIVE;
    room.hw.spawn(tent);
    const auto props = tentProps(*tent);
    // An empty layout would make the comparison after loading pass without proving anything.
    ASSERT_FALSE(props.empty());
    const std::vector<char> bytes = room.save(*tent);
    // Reseeding puts the random sequence elsewhere, so a load that drew the gear from it would
    // give a different layout.
    seedGameRandom(99); // the game's own draws have moved on by the load
    auto* loaded = room.load<ent::building_tent>(bytes);
    EXPECT_EQ(loaded->m_vPos, tent->m_vPos);
    EXPECT_EQ(loaded->m_flAngle, tent->m_flAngle);
    EXPECT_EQ(tentProps(*loaded), props);
    // Saving the loaded tent must give the same bytes, which also covers saved fields that are not
    // compared one by one above.
    EXPECT_EQ(room.save(*loaded), bytes);
}

TEST(Dwellings, ATentsOnlyNodeIsItsEntranceBesideIt)
{
    headlessMapView hw;
    auto* tent = placeKind<ent::building_tent>(hw, "building_tent", vec3(100, 0, 100));
    // The tent stands at x = 100, so its entrance lies 20 to the side of it at the same z.
    expectNodeAt(tent->m_pEntrance, 80.0f, 100.0f);
    EXPECT_EQ(tent->m_aNodes.size(), 1);
}

// A house with its nodes and walls still queued for the graph, which the
// town world's teardown takes over.
ent::building_house* standHouse(townWorld& hw, const vec3& at)
{
    auto* house = new ent::building_house();
    house->setPosition(at);
    hw.spawn(house);
    house->createNodes();
    // Left under construction so that the test itself decides when onConstructionFinished() runs.
    house->m_eState = ent::building::CONSTRUCTION;
    return house;
}

// Two houses are completed in one world. The first finds a free door slot and gets its door; the
// second finds the table full and must finish all the same.
TEST(Dwellings, AHouseGetsItsDoorOnCompletionAndCompletesWithoutOne)
{
    townWorld hw;
    uiMapView& w = hw.world();
    auto* house = standHouse(hw, vec3(0, 0, 0));
    EXPECT_TRUE(house->m_bNoConstruction);
    EXPECT_EQ(house->m_iMaxWorkers, 1);
    ASSERT_NE(house->m_pEntrance, nullptr);
    EXPECT_EQ(house->m_aNodes.size() >= 5, true) << "entrance and four corners";
    house->onConstructionFinished();
    ASSERT_NE(house->m_pDoor, nullptr);
    EXPECT_NEAR(house->m_pDoor->m_vPos.x, -26.0f, 0.01f);
    EXPECT_NEAR(house->m_pDoor->m_vPos.y, 5.5f, 0.01f);

    ensureDoorTable(w);
    // Marks the whole door table as used without making any doors. The table is set up first, so
    // that the count applies to an existing one.
    w.m_iDoorSlotsUsed = DOOR_SLOTS;
    auto* full = standHouse(hw, vec3(500, 0, 0));
    // The house is listed as a project so that its removal from the list shows completion ran to
    // the end although no door could be made.
    w.m_aProjects.push(full);
    full->onConstructionFinished();
    EXPECT_EQ(full->m_pDoor, nullptr);
    EXPECT_FALSE(w.m_aProjects.contains(full)) << "completion runs all the same";
}

struct rowhouseWorld {
    headlessMapView hw;
    ent::building_rowhouse* block = nullptr;
    rowhouseWorld()
    {
        block = placeKind<ent::building_rowhouse>(hw, "building_rowhouse", vec3(200, 0, 50));
        // The flats take their entrance from the block, so the block is given one here if placing
        // it made none.
        if (!block->m_pEntrance) block->m_pEntrance = hw.addNode(vec3(200, 0, 80));
    }
};

TEST(Dwellings, AFinishedRowhouseMakesFourFlatsOnceThatShareItsWaysIn)
{
    rowhouseWorld t;
    // The first update makes the flats and the merge brings them into the world's list. The second
    // round must add nothing, which is why the flats are counted in the world as well as in the
    // block.
    t.block->update();
    t.hw.world().mergeNewEntities();
    t.block->update();
    t.hw.world().mergeNewEntities();
    ASSERT_EQ(t.block->m_aApartments.size(), 4);
    int flats = 0;
    for (ent::base* e : t.hw.world().m_aEnts)
        if (e->isRowhouseApartment()) ++flats;
    EXPECT_EQ(flats, 4) << "never a second set";
    for (ent::building_rowhouse_apartment* unit : t.block->m_aApartments) {
        EXPECT_EQ(unit->m_eState, ent::building::ACTIVE);
        EXPECT_EQ(unit->getEntranceNode(), t.block->getEntranceNode());
        EXPECT_EQ(unit->getInsideNode(), t.block->getInsideNode());
        EXPECT_EQ(unit->getCenter(), t.block->getCenter());
        EXPECT_EQ(unit->getRowhouse(), t.block);
    }
}

TEST(Dwellings, AFlatAndItsBlockNeverPointAtAFreedOne)
{
    rowhouseWorld t;
    t.block->update();
    t.hw.world().mergeNewEntities();
    ent::building_rowhouse_apartment* first = t.block->m_aApartments[0];
    // The flat is taken out of both world lists before it is deleted, since neither may keep a
    // pointer to it. The block's own slot is not touched here: it must become null through the
    // deletion, while the array keeps its places.
    t.hw.world().m_aEnts.removeAll(first);
    t.hw.world().m_aBuildings.removeAll(first);
    delete first;
    EXPECT_EQ(t.block->m_aApartments[0], nullptr);

    ent::building_rowhouse_apartment* second = t.block->m_aApartments[1];
    t.block->startFadeOut(0.0f);
    EXPECT_EQ(second->m_eState, ent::building::FADE_OUT) << "the flats go with their block";
    t.hw.world().m_aEnts.removeAll(t.block);
    t.hw.world().m_aBuildings.removeAll(t.block);
    delete t.block;
    // A flat that outlives its block answers null for the block and for the entrance it borrowed,
    // instead of following a freed pointer.
    EXPECT_EQ(second->getRowhouse(), nullptr);
    EXPECT_EQ(second->getEntranceNode(), nullptr);
}

TEST(Dwellings, ARowhouseRecordComesBackWithItsFlatsAndACutOneFailsCleanly)
{
    townRecordRoom room;
    auto* block = placeKind<ent::building_rowhouse>(room.hw, "building_rowhouse", vec3(0, 0, 0));
    block->update();
    room.hw.world().mergeNewEntities();
    const std::vector<char> bytes = room.save(*block);
    auto* loaded = room.load<ent::building_rowhouse>(bytes);
    ASSERT_EQ(loaded->m_aApartments.size(), 4);
    // The flats are not loaded anew. The record refers to them, and in the same world these
    // references lead back to the very flats of the first block.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(loaded->m_aApartments[i], block->m_aApartments[i]);
    EXPECT_EQ(room.save(*loaded), bytes);
    // Cuts the record at every fifth byte, from an empty one up to just short of its full length.
    // Each of these must throw instead of giving a half-read block.
    for (int cut = 0; cut < static_cast<int>(bytes.size()); cut += 5) {
        const std::vector<char> part(bytes.begin(), bytes.begin() + cut);
        EXPECT_ANY_THROW(room.load<ent::building_rowhouse>(part)) << "cut at " << cut;
    }
    // The old block lets go of its flats before it goes.
    for (auto* unit : block->m_aApartments) unit->m_pRowhouse = loaded;
}

// A tavern standing in the small town, with a keeper family.
struct tavernTown {
    dwellingTown t;
    ent::building_tavern* tavern = nullptr;
    ent::family* keepers = nullptr;

    explicit tavernTown(uint32_t seed = 7) : t(seed)
    {
        tavern = new ent::building_tavern();
        tavern->m_eState = ent::building::ACTIVE;
        tavern->m_pEntrance = t.node(vec3());
        t.hw.spawn(tavern);
        // family() takes a fixtureDwelling as home, which a tavern is not. The family is therefore
        // made without a home, and the two lines after it link family and tavern in both
        // directions.
        keepers = t.family(nullptr, {40, 38, 10}, 1000.0f);
        keepers->m_pDwelling = tavern;
        tavern->setFamily(keepers);
    }
    void stock(ent::resource::type type, float amount) { tavern->addResource(type, amount); }
};

// The limit applies to each drink by itself and is strict. Five of each makes 15 drinks in total
// but is not served, while 5.5 of beer alone is.
TEST(Tavern, ServesWhileAnyDrinkHasMoreThanFiveFree)
{
    struct row {
        float horilka, mead, beer;
        bool served;
    };
    for (const row& r : {row{0, 6, 0, true}, row{5, 5, 5, false}, row{0, 0, 5.5f, true}, row{0, 0, 0, false}}) {
        tavernTown town;
        if (r.horilka > 0) town.stock(ent::resource::HORILKA, r.horilka);
        if (r.mead > 0) town.stock(ent::resource::MEAD, r.mead);
        if (r.beer > 0) town.stock(ent::resource::BEER, r.beer);
        EXPECT_EQ(town.tavern->hasDrinks(), r.served) << r.horilka << " " << r.mead << " " << r.beer;
    }
    tavernTown moving;
    moving.stock(ent::resource::MEAD, 30);
    moving.keepers->m_bMovingOut = true;
    EXPECT_FALSE(moving.tavern->hasDrinks()) << "a family moving out serves nobody";
}

// Holding 49 leads to a purchase and 50 does not. The amount is capped at 20 and by the stall's
// stock: a stall with 8 sells 8, while one with 5 has too little for a trip.
TEST(Tavern, RestocksADrinkRunningLowByUpToTwentyAndNeverFiveOrLess)
{
    struct row {
        float held, stallStock;
        bool bought;
        float amount;
    };
    for (const row& r : {row{49, 100, true, 20}, row{50, 100, false, 0}, row{0, 5, false, 0}, row{0, 8, true, 8}}) {
        tavernTown town;
        town.stock(ent::resource::MEAD, r.held);
        // With 60 of each, the other two drinks are above the limit of 50, so a plan found below
        // can only be for mead.
        town.stock(ent::resource::HORILKA, 60);
        town.stock(ent::resource::BEER, 60);
        auto* stall = town.t.supplier(vec3(300, 0, 0));
        stall->m_aSells = {ent::resource::MEAD};
        stall->stock(ent::resource::MEAD, r.stallStock);
        // The stall is made without a road because the tavern is no fixtureDwelling, so the known
        // road is added by hand.
        town.t.road(town.tavern->getEntranceNode(), stall->m_pEntrance, 300);
        town.tavern->restock();
        const auto plans = queuedPlans(*town.keepers);
        ASSERT_EQ(plans.size(), r.bought ? 1u : 0u) << r.held << " " << r.stallStock;
        if (!r.bought) continue;
        EXPECT_EQ(plans[0]->m_iType, ai::PLAN_BUY_ALCOHOL);
        // The stall has no price set and asks the default 0.1. Buying 20 leaves 998 of the 1000,
        // and buying 8 leaves 999.2. The money is gone as soon as the plan is queued.
        EXPECT_NEAR(town.keepers->m_flMoney, 1000.0f - r.amount * 0.1f, 0.01f);
    }
}

TEST(Tavern, KeeperAdultsLeaveOtherJobsForTheTavern)
{
    tavernTown town;
    auto* shop = town.t.supplier(vec3(300, 0, 0));
    ent::citizen* husband = town.keepers->m_pHusband;
    // A job is recorded on both sides, in the citizen and in the shop's list of workers. Both are
    // set here, and both must be undone by gatherKeepers().
    husband->m_pWorkplace = shop;
    shop->m_aWorkers.push(husband);
    ent::citizen* child = town.keepers->m_aChildren[0];
    town.tavern->gatherKeepers();
    EXPECT_EQ(husband->m_pWorkplace, town.tavern);
    EXPECT_FALSE(shop->m_aWorkers.contains(husband));
    EXPECT_EQ(town.keepers->m_pWife->m_pWorkplace, town.tavern);
    EXPECT_EQ(child->m_pWorkplace, nullptr) << "children are no keepers";
}

TEST(Tavern, SmokesAllWinterAndNeverWithoutAFamily)
{
    tavernTown town;
    // The year begins at 20000 and a month lasts about 1667, going by the town's 1 July. The times
    // used here run from 20100 to 20700, so they all fall in January.
    town.t.hw.setGameTime(20000.0 + 100.0);
    town.tavern->update();
    // The first update makes the emitter, which is merged into the world before the later updates
    // switch it.
    town.t.w.mergeNewEntities();
    auto* smoke = dynamic_cast<ent::particle_emitter*>(town.tavern->m_pEmitter);
    ASSERT_NE(smoke, nullptr);
    for (int i = 0; i < 5; ++i) {
        town.t.hw.setGameTime(20000.0 + 100.0 + 150.0 * i);
        town.tavern->update();
        EXPECT_TRUE(smoke->m_bActive);
    }
    town.tavern->setFamily(nullptr);
    town.tavern->update();
    EXPECT_FALSE(smoke->m_bActive);
}

} // namespace
