/*
 * Checks how a granary decides what to fetch, hand out, buy and accept, and that its settings
 * survive copying and saving. The fixture supplies one granary at the origin with one worker; a
 * test adds target rows and stock, then asks the granary for a choice, a plan or a yes or no.
 * Target rows drive the answers on fetching, buying and accepting: stock is measured against a
 * row's amount, and the row's buy flag opens purchases from households.
 */
#include <gtest/gtest.h>

#include "buildings/town/building_granary.h"
#include "buildings/town/building_shop.h"
#include "tests/buildings/town/town_kind_world.h"

namespace {

using ent::building;
using ent::building_granary;
using ent::granaryTarget;
using ent::resource;

// One staffed granary is ready before each test, since several answers depend on having a worker.
class GranaryTown : public ::testing::Test {
protected:
    GranaryTown()
    {
        granary = placeKind<building_granary>(w.hw, "building_granary", vec3(0, 0, 0));
        worker = hireWorker(w.hw, *granary);
    }
    // This body runs before the members are destroyed, so the requests are released while the
    // world still exists.
    ~GranaryTown() override { releaseQueuedRequests(w.hw.world()); }

    // Rows are appended, so a row's index follows the order of the calls.
    void target(resource::type type, float amount, bool buy = false)
    {
        granary->m_aTargets.push(granaryTarget{type, amount, 0, buy});
    }

    constructionWorld w;
    building_granary* granary = nullptr;
    ent::citizen* worker = nullptr;
};

TEST_F(GranaryTown, ComesFromItsCreatorWithTheStoreSettings)
{
    EXPECT_TRUE(granary->isGranary());
    EXPECT_EQ(granary->m_iMaxWorkers, 4);
    EXPECT_FLOAT_EQ(granary->m_flStorageCapacity, 20000.0f);
    EXPECT_TRUE(granary->m_bWorkerByHands && granary->m_bWorkerByCart && granary->m_bHasTransportOptions);
    EXPECT_FALSE(granary->sellsResource(resource::POTATO)) << "households never buy at the granary";
    ASSERT_TRUE(granary->m_pEntrance && granary->m_pWagonNode);
    EXPECT_FLOAT_EQ(granary->m_pEntrance->vPos.x, -20.0f);
    EXPECT_FLOAT_EQ(granary->m_pWagonNode->vPos.x, 70.0f);
}

TEST_F(GranaryTown, FetchesTheLowestRowThatHasASupplier)
{
    w.supplier(resource::POTATO, 500);
    w.supplier(resource::FLOUR, 500);
    target(resource::BEEF, 100); // nobody has beef
    target(resource::POTATO, 200);
    target(resource::FLOUR, 200);
    target(resource::CABBAGE, 0); // a zero row is never fetched
    // Naming ent::base calls that version directly, past any override further down. Potatoes now
    // stand at 120 of 200 and flour at 40 of 200, so flour is the lower row and lacks 160.
    granary->ent::base::addResource(resource::POTATO, 120);
    granary->ent::base::addResource(resource::FLOUR, 40);
    resource pick = granary->chooseResourceToFetch();
    EXPECT_EQ(pick.m_eType, resource::FLOUR);
    EXPECT_FLOAT_EQ(pick.m_flAmount, 160.0f);

    // Flour rises to 199.5 of 200, only half a unit short, while potatoes still lack 80.
    granary->ent::base::addResource(resource::FLOUR, 159.5f);
    pick = granary->chooseResourceToFetch();
    EXPECT_EQ(pick.m_eType, resource::POTATO) << "less than one unit missing is not worth a trip";
}

TEST_F(GranaryTown, RestocksOnlyBelowAQuarterAndThenCarriesFoodToStalls)
{
    w.supplier(resource::POTATO, 500, vec3(300, 0, 0));
    target(resource::POTATO, 400);
    // 100 of 400 is exactly a quarter, which does not yet count as low.
    granary->ent::base::addResource(resource::POTATO, 100);
    auto* stall = placeKind<ent::building_shop>(w.hw, "building_shop", vec3(200, 0, 0));
    hireWorker(w.hw, *stall);
    stall->m_aSaleSlots[0] = resource::POTATO;

    std::shared_ptr<ai::task> plan = granary->getNextTask(worker);
    ASSERT_TRUE(plan);
    ASSERT_FALSE(plan->m_aActions.isEmpty());
    EXPECT_EQ(plan->m_aActions.last()->_pEnt, stall) << "at a quarter it does not restock but stocks the stall";
    EXPECT_EQ(plan->m_aActions[0]->_pEnt, granary);

    // Stock must be cleared first because addResource adds to what is there; 99 of 400 is just
    // below the quarter.
    granary->m_aResources.clear();
    granary->ent::base::addResource(resource::POTATO, 99);
    plan = granary->getNextTask(worker);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->m_aActions.last()->_pEnt, granary) << "below a quarter it fetches";
}

TEST_F(GranaryTown, StallsOutOfReachStaffOrStateGetNothing)
{
    granary->ent::base::addResource(resource::POTATO, 300);
    struct stallCase {
        vec3 at;
        bool staffed;
        int32_t state;
        bool supplied;
    };
    // The first two rows bracket the reach: 770 is served, 849 is not. The last two put the stall
    // well within reach, so only missing staff or an unfinished building can rule it out.
    const stallCase cases[] = {
        {vec3(770, 0, 0), true, building::ACTIVE, true},
        {vec3(600, 0, 600), true, building::ACTIVE, false}, // 849 in a straight line
        {vec3(100, 0, 0), false, building::ACTIVE, false},
        {vec3(100, 0, 0), true, building::CONSTRUCTION, false},
    };
    for (const stallCase& c : cases) {
        auto* stall = placeKind<ent::building_shop>(w.hw, "building_shop", c.at, c.state);
        if (c.staffed) hireWorker(w.hw, *stall);
        stall->m_aSaleSlots[0] = resource::POTATO;
        std::shared_ptr<ai::task> plan = granary->getNextTask(worker);
        EXPECT_EQ(plan && plan->m_aActions.last()->_pEnt == stall, c.supplied) << c.at.x << "," << c.at.z;
        // Gives back what the plan reserved, so one row does not use up stock for the next.
        if (plan) plan->releaseReservations();
        // Takes this stall out of the running, or a later row could be answered with a stall from
        // an earlier one.
        stall->m_eState = building::FADE_OUT;
    }
}

TEST_F(GranaryTown, TakesFromOtherGranariesOnlyByTheCheckBoxes)
{
    auto* other = placeKind<building_granary>(w.hw, "building_granary", vec3(300, 0, 0));
    other->ent::base::addResource(resource::POTATO, 500);
    target(resource::POTATO, 200);
    struct boxCase {
        bool mine, theirs, takes;
    };
    // Goods move only when the asking granary has its box set and the other does not, so two
    // granaries with the box set never take from each other.
    for (const boxCase& c : {boxCase{false, false, false}, boxCase{false, true, false}, boxCase{true, false, true},
                             boxCase{true, true, false}}) {
        granary->m_bTakeFromOtherGranaries = c.mine;
        other->m_bTakeFromOtherGranaries = c.theirs;
        EXPECT_EQ(granary->findSupplier(resource{resource::POTATO, 0, false, false}, 0, true) == other, c.takes)
            << c.mine << c.theirs;
    }
}

TEST_F(GranaryTown, BuysProduceFromHouseholdsWhileItHasRoomAndWorkers)
{
    target(resource::CABBAGE, 100, true);
    target(resource::POTATO, 100, false);
    granary->ent::base::addResource(resource::CABBAGE, 30);
    EXPECT_TRUE(granary->buysResource(resource::CABBAGE));
    EXPECT_FLOAT_EQ(granary->getBuyAmount(resource::CABBAGE), 70.0f);
    EXPECT_FALSE(granary->buysResource(resource::POTATO)) << "its buy flag is clear";

    granary->ent::base::addResource(resource::NAIL, 2.1e6f); // a hundredth each: 21000 in store
    EXPECT_FALSE(granary->buysResource(resource::CABBAGE)) << "storage-full";
    EXPECT_FLOAT_EQ(granary->getBuyAmount(resource::CABBAGE), 70.0f) << "the amount does not ask for room";
    granary->m_aWorkers.clear();
    EXPECT_FLOAT_EQ(granary->getBuyAmount(resource::CABBAGE), 0.0f) << "nobody to take it in";
}

TEST_F(GranaryTown, AcceptsOnlyWhatFitsUnderARowsTarget)
{
    EXPECT_FALSE(granary->canAcceptResource(resource::POTATO, 1)) << "an empty list takes nothing";
    target(resource::POTATO, 100);
    target(resource::FLOUR, 0);
    // 40 on the way leave room for 60 under the target of 100, with nothing in store yet.
    granary->ent::base::reserveIncoming(resource::POTATO, 40);
    EXPECT_TRUE(granary->canAcceptResource(resource::POTATO, 60));
    EXPECT_FALSE(granary->canAcceptResource(resource::POTATO, 61)) << "announced deliveries count";
    EXPECT_FALSE(granary->canAcceptResource(resource::FLOUR, 1));
    granary->m_bEmptying = true;
    EXPECT_FALSE(granary->canAcceptResource(resource::POTATO, 1));
}

TEST_F(GranaryTown, CopiesTheListButNotTheCheckBox)
{
    auto* other = placeKind<building_granary>(w.hw, "building_granary", vec3(300, 0, 0));
    other->m_aTargets.push(granaryTarget{resource::APPLES, 50, 0, true});
    other->m_bTakeFromOtherGranaries = true;
    target(resource::POTATO, 10);
    granary->copySettingsFrom(other);
    // A size of 1 shows that the copied list replaces the granary's own potato row and is not
    // added to it.
    ASSERT_EQ(granary->m_aTargets.size(), 1);
    EXPECT_EQ(granary->m_aTargets[0].m_iResource, resource::APPLES);
    EXPECT_TRUE(granary->m_aTargets[0].m_bBuy);
    EXPECT_FALSE(granary->m_bTakeFromOtherGranaries);
}

TEST_F(GranaryTown, RoundTripsByteForByteAndRefusesDamagedRecords)
{
    tempFolder folder;
    target(resource::POTATO, 300, false);
    target(resource::APPLES, 40, true);
    granary->m_bTakeFromOtherGranaries = true;
    granary->ent::base::addResource(resource::POTATO, 12);
    const std::vector<unsigned char> first = saveKind(*granary, folder / "a.save");

    building_granary loaded;
    loadKind(loaded, folder / "a.save");
    // postLoad() runs before the second save, so it must leave every saved value as it was for the
    // two records to match.
    loaded.postLoad();
    ASSERT_EQ(loaded.m_aTargets.size(), 2);
    EXPECT_TRUE(loaded.m_aTargets[1].m_bBuy);
    EXPECT_TRUE(loaded.m_bTakeFromOtherGranaries);
    EXPECT_EQ(saveKind(loaded, folder / "b.save"), first);
    // Each row is 12 bytes with its two spare bytes zero.
    const size_t rows = first.size() - 1 - 2 * 12;
    // rows is the offset of the first row, counted back over two rows and one closing byte. Within
    // a row, byte 9 holds the buy flag, which target() set for the second row alone.
    EXPECT_EQ(first[rows + 8], 0);
    EXPECT_EQ(first[rows + 12 + 9], 1);

    expectEveryCutRefused(first, folder / "cut.save", [] { return new building_granary(); });

    std::vector<unsigned char> damaged = first;
    damaged[rows + 12] = 105; // the second row's resource
    writeKindBytes(folder / "bad.save", damaged);
    building_granary refused;
    EXPECT_THROW(loadKind(refused, folder / "bad.save"), int);
    // Starting again from the intact record keeps the resource damage out of this case. The row
    // count sits in the four bytes before the first row.
    damaged = first;
    damaged[rows - 4] = 11; // eleven rows
    writeKindBytes(folder / "long.save", damaged);
    building_granary tooLong;
    EXPECT_THROW(loadKind(tooLong, folder / "long.save"), int);
}

} // namespace
