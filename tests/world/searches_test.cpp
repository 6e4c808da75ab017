/*
 * Builds small towns of buildings, carts and cached roads, then checks which one the
 * nearest-something searches return and what the town-wide totals add up to. The find functions
 * that are not called on t.w take no world, so a searchTown has to be alive before they are
 * called. Distances come from getPathDistance, which answers from the path cache when it can and
 * otherwise gives the straight line and queues a path request. For that reason several tests
 * compare t.queued() before and after a search to learn whether a candidate was measured at all.
 * The table-driven tests make a new town for each case, so nothing left from an earlier case can
 * be found.
 */
#include <gtest/gtest.h>

#include "ent/citizen.h"
#include "tests/world/searches_town.h"
#include "world/searches.h"

using ent::building;
using ent::resource;

namespace {

// Third argument of getPathDistance. With false, a request is queued only while the number of
// paths in flight is below the limit; a literal true in the calls below queues it regardless.
constexpr bool NO_FORCE = false;

// Goes through the stages of one query in order: unknown pair, cached pair, throttled pair, forced
// pair, missing end. The order matters, because the queue count carries over from one stage to the
// next.
TEST(PathDistance, CachedEitherWayElseStraightAndQueuedUnderTheThrottle)
{
    searchTown t;
    NavNode* a = t.node(vec3(0, 0, 0));
    NavNode* b = t.node(vec3(30, 40, 0));
    NavNode* far = t.node(vec3(0, 0, 5000));
    // Differs from searchTown::CHUNK, so a path stored under this node's chunk is not found by
    // looking only in the chunk of a.
    far->iChunk = 9;

    // The offset (30, 40, 0) gives sqrt(900 + 1600) = 50, so the expected value needs no rounding.
    EXPECT_FLOAT_EQ(t.w.getPathDistance(a, b, NO_FORCE), 50.0f) << "straight 3D distance while unknown";
    EXPECT_EQ(t.queued(), 1u);
    EXPECT_FLOAT_EQ(t.w.getPathDistance(b, a, NO_FORCE), 50.0f);
    EXPECT_EQ(t.queued(), 1u) << "the same pair waits once, whichever way it is asked";

    t.road(a, b, 70.0f);
    t.road(far, a, 6000.0f, 9); // kept under the far node's chunk only
    EXPECT_FLOAT_EQ(t.w.getPathDistance(a, b, NO_FORCE), 70.0f);
    EXPECT_FLOAT_EQ(t.w.getPathDistance(b, a, NO_FORCE), 70.0f);
    // A lookup limited to the chunk of a would miss and return the straight 5000 instead of the
    // road's 6000.
    EXPECT_FLOAT_EQ(t.w.getPathDistance(a, far, NO_FORCE), 6000.0f) << "the second end's chunk is searched too";
    // Still the one request from the start: cached answers queue nothing, and road() fills the
    // cache without taking the waiting request out.
    EXPECT_EQ(t.queued(), 1u);

    NavNode* c = t.node(vec3(0, 0, 100));
    // The throttle reads this counter and not the queue, which holds a single request here.
    t.w.m_iPathRequests = 20;
    EXPECT_FLOAT_EQ(t.w.getPathDistance(a, c, NO_FORCE), 100.0f);
    EXPECT_EQ(t.queued(), 1u) << "20 paths in flight: nothing more is asked";
    EXPECT_FLOAT_EQ(t.w.getPathDistance(a, c, true), 100.0f);
    EXPECT_EQ(t.queued(), 2u) << "forced";
    // A missing end yields 1e9, a distance that loses to real candidates, and forcing does not
    // change that.
    EXPECT_EQ(t.w.getPathDistance(a, nullptr, true), 1e9f);
}

// Three acceptors stand at straight distances 100, 200 and 200 with roads of 900, 300 and 300. The
// closest by line loses by road, and of the two equal roads the building added first wins, so a
// later candidate must be strictly shorter to replace the best one.
TEST(NearestSearch, RoadDecidesTiesKeepListOrderAndStraightLinePrunes)
{
    searchTown t;
    const resource::type bricks = resource::BRICK;
    building* nearByLine = t.add("near", vec3(100, 0, 0));
    building* tieFirst = t.add("tie_first", vec3(200, 0, 0));
    building* tieSecond = t.add("tie_second", vec3(0, 0, 200));
    // m_bAccepts starts out false in townBuilding, so a building that is not switched on here
    // would never be a candidate.
    for (building* b : {nearByLine, tieFirst, tieSecond}) static_cast<townBuilding*>(b)->m_bAccepts = true;
    t.road(nearByLine->m_pEntrance, t.from, 900.0f); // a long way round
    t.road(tieFirst->m_pEntrance, t.from, 300.0f);
    t.road(tieSecond->m_pEntrance, t.from, 300.0f);
    EXPECT_EQ(findNearestAcceptor(bricks, t.from, 5.0f, ""), tieFirst);

    // A candidate farther in a straight line than the best road is never measured.
    building* beyond = t.add("beyond", vec3(0, 0, 400));
    // It has to accept, or it would be passed over for that reason and the pruning would go
    // untested. It has no cached road either, so measuring it would add a path request and show up
    // in the count.
    static_cast<townBuilding*>(beyond)->m_bAccepts = true;
    const size_t before = t.queued();
    EXPECT_EQ(findNearestAcceptor(bricks, t.from, 5.0f, ""), tieFirst);
    EXPECT_EQ(t.queued(), before) << "no path asked for a candidate that cannot win";
    // The last argument names a class to leave out. Without tie_first the remaining roads are 900
    // and 300, which leaves tie_second.
    EXPECT_EQ(findNearestAcceptor(bricks, t.from, 5.0f, "tie_first"), tieSecond);
    // With no starting node there is nothing to measure from, and the search gives null instead of
    // some default building.
    EXPECT_EQ(findNearestAcceptor(bricks, nullptr, 5.0f, ""), nullptr);
}

// The search has two results: the returned cart and the world's m_bAllCartsBusy flag. The flag
// tells apart the reasons for a null return, so it is checked after the searches that change the
// set of carts.
TEST(NearestSearch, IdleCartsAndTheBusyFlag)
{
    searchTown t;
    building* shed = t.add("building_mill", vec3(0, 0, 0));
    // A limit of 0 means no limit, as the later call that finds a cart 50 away with it shows.
    EXPECT_EQ(findNearestIdleCart(shed, 0.0f), nullptr);
    EXPECT_TRUE(t.w.m_bAllCartsBusy) << "no carts at all";

    townCart* reserved = t.cart(vec3(10, 0, 0), 1);
    EXPECT_EQ(findNearestIdleCart(shed, 0.0f), nullptr) << "a reserved cart is not taken";
    EXPECT_FALSE(t.w.m_bAllCartsBusy) << "but it is not busy";

    // The cart that kept the flag false now counts as busy. The idle cart added next is kept by a
    // shed, so it must neither be returned nor clear the flag.
    reserved->m_eState = 3;
    townCart* inShed = t.cart(vec3(5, 0, 0), 0, true);
    EXPECT_EQ(findNearestIdleCart(shed, 0.0f), nullptr) << "carts kept by a shed are passed over";
    EXPECT_TRUE(t.w.m_bAllCartsBusy);

    // Added before the nearer cart, so taking the first idle cart in the list would give the wrong
    // one.
    townCart* farIdle = t.cart(vec3(0, 30, 400), 0);
    // Lies 40 away on the ground but sqrt(30 * 30 + 40 * 40) = 50 in space. The limit of 50
    // accepts it, so the limit is inclusive, and 49 refuses it, which a ground distance of 40
    // would have passed.
    townCart* nearIdle = t.cart(vec3(0, 30, 40), 0);
    EXPECT_EQ(findNearestIdleCart(shed, 0.0f), nearIdle);
    EXPECT_FALSE(t.w.m_bAllCartsBusy);
    EXPECT_EQ(findNearestIdleCart(shed, 50.0f), nearIdle) << "the limit is measured in 3D";
    EXPECT_EQ(findNearestIdleCart(shed, 49.0f), nullptr);
    (void)inShed;
    (void)farIdle;
}

// One building per case, stocked and declared a source, so the outcome depends only on the filter
// named in the case. Both directions are covered: a building that passes must be returned, and one
// that fails must leave the search with null.
TEST(NearestSearch, SupplierFilters)
{
    const resource::type bricks = resource::BRICK;
    struct {
        const char* name;
        // Bits of townBuilding::kind; 0 is a building that answers no to all the kind questions.
        unsigned kinds;
        int state;
        bool paused, demolishing, trash, entrance, takesFromOthers;
        float stock;
        // What the modes refuse in these cases: 1 a warehouse, 2 a granary but not a warehouse, 3
        // a hay barrack, 4 a warehouse that takes from others, 5 a granary that takes from others
        // but not such a warehouse.
        int mode;
        // The expected outcome when some other party asks. When the building itself asks, the
        // answer is null whatever this says.
        bool found;
    } cases[] = {
        {"active source", 0, building::ACTIVE, false, false, false, true, false, 10, 0, true},
        {"at the minimum", 0, building::ACTIVE, false, false, false, true, false, 2, 0, false},
        {"trash", 0, building::ACTIVE, false, false, true, true, false, 10, 0, false},
        {"no entrance", 0, building::ACTIVE, false, false, false, false, false, 10, 0, false},
        {"paused site", 0, building::CONSTRUCTION, true, false, false, true, false, 10, 0, true},
        {"demolition site", 0, building::CONSTRUCTION, false, true, false, true, false, 10, 0, true},
        {"working site", 0, building::CONSTRUCTION, false, false, false, true, false, 10, 0, false},
        {"warehouse, mode 1", townBuilding::WAREHOUSE, building::ACTIVE, false, false, false, true, false, 10, 1,
         false},
        {"warehouse, mode 2", townBuilding::WAREHOUSE, building::ACTIVE, false, false, false, true, false, 10, 2, true},
        {"granary, mode 2", townBuilding::GRANARY, building::ACTIVE, false, false, false, true, false, 10, 2, false},
        {"hay barrack, mode 3", townBuilding::HAY_BARRACK, building::ACTIVE, false, false, false, true, false, 10, 3,
         false},
        {"pooling warehouse, mode 4", townBuilding::WAREHOUSE, building::ACTIVE, false, false, false, true, true, 10, 4,
         false},
        {"plain warehouse, mode 4", townBuilding::WAREHOUSE, building::ACTIVE, false, false, false, true, false, 10, 4,
         true},
        {"pooling granary, mode 5", townBuilding::GRANARY, building::ACTIVE, false, false, false, true, true, 10, 5,
         false},
        {"pooling warehouse, mode 5", townBuilding::WAREHOUSE, building::ACTIVE, false, false, false, true, true, 10, 5,
         true},
    };
    for (const auto& c : cases) {
        searchTown t;
        townBuilding* b = static_cast<townBuilding*>(t.add("building_x", vec3(50, 0, 0), c.kinds, c.state));
        b->m_aSources = {bricks};
        b->m_bPaused = c.paused;
        b->m_bDemolishing = c.demolishing;
        b->m_bTrash = c.trash;
        b->m_bTakesFromOthers = c.takesFromOthers;
        // add() always gives an entrance, so the case without one has to remove it afterwards.
        if (!c.entrance) b->m_pEntrance = nullptr;
        b->stock(bricks, c.stock);
        // In the case at the minimum the building holds 2 + 50 + 50 = 102, yet only the free 2
        // counts. The search wants strictly more than its minimum of 2, so the building is
        // refused.
        b->stock(bricks, 50, true); // reserved and incoming stock never counts
        b->stock(bricks, 50, false, true);
        EXPECT_EQ(findNearestSupplier(bricks, t.from, nullptr, c.mode, 2.0f, false) == b, c.found) << c.name;
        // Passing the building as the requester must rule it out even where the line above found
        // it, or a building could be sent to fetch from itself.
        EXPECT_EQ(findNearestSupplier(bricks, t.from, b, c.mode, 2.0f, false), nullptr) << c.name << ": the requester";
    }
}

// Covers the exceptions to the common filters: hay in mode 3, the production flag of wells, and
// the last argument, which makes the search return the first match in list order.
TEST(NearestSearch, SupplierHayWellsAndFirstFound)
{
    searchTown t;
    townBuilding* barrack =
        static_cast<townBuilding*>(t.add("building_hay_barrack", vec3(10, 0, 0), townBuilding::HAY_BARRACK));
    townBuilding* dryer =
        static_cast<townBuilding*>(t.add("building_hay_dryer", vec3(90, 0, 0), townBuilding::HAY_DRYER));
    barrack->m_aSources = {resource::HAY};
    barrack->stock(resource::HAY, 30);
    dryer->stock(resource::HAY, 30); // a dryer is no source, yet mode 3 asks it
    // The dryer wins although it is 90 away and the barrack only 10, because mode 3 passes over
    // barracks.
    EXPECT_EQ(findNearestSupplier(resource::HAY, t.from, nullptr, 3, 5.0f, false), dryer);
    EXPECT_EQ(findNearestSupplier(resource::HAY, t.from, nullptr, 0, 5.0f, false), barrack);
    // Both hold exactly 30, and a minimum of 30 needs more than that.
    EXPECT_EQ(findNearestSupplier(resource::HAY, t.from, nullptr, 3, 30.0f, false), nullptr);

    townBuilding* near = static_cast<townBuilding*>(t.add("building_well", vec3(5, 0, 0), townBuilding::WELL));
    townBuilding* far = static_cast<townBuilding*>(t.add("building_well", vec3(500, 0, 0), townBuilding::WELL));
    // Both wells get the same sources and stock, so only distance, list order and the production
    // flag can separate them.
    for (townBuilding* w : {near, far}) {
        w->m_aSources = {resource::DRINKING_WATER, resource::WATER};
        w->stock(resource::DRINKING_WATER, 10);
        w->stock(resource::WATER, 10);
    }
    near->m_bForProduction = false;
    // The well 5 away is closed to production, so the one 500 away has to serve.
    EXPECT_EQ(findNearestSupplier(resource::DRINKING_WATER, t.from, nullptr, 0, 1.0f, false), far);
    EXPECT_EQ(findNearestSupplier(resource::WATER, t.from, nullptr, 0, 1.0f, false), near) << "only drinking water";
    // First-found still applies the filters: the closed well comes earlier in the list but is
    // passed over for drinking water.
    EXPECT_EQ(findNearestSupplier(resource::DRINKING_WATER, t.from, nullptr, 0, 1.0f, true), far);
    EXPECT_EQ(findNearestSupplier(resource::WATER, t.from, nullptr, 0, 1.0f, true), near) << "first in list order";
    const size_t before = t.queued();
    far->m_pEntrance->vPos = vec3(1e6f, 0, 0);
    findNearestSupplier(resource::DRINKING_WATER, t.from, nullptr, 0, 1.0f, true);
    EXPECT_EQ(t.queued(), before) << "first-found measures nothing";
}

// The well stands at (60, 0, 80), so it is sqrt(3600 + 6400) = 100 away: a limit of 100 accepts it
// and 99 does not, while 0 sets no limit. The dry case holds 1 against a minimum of 1, so here too
// the stock must exceed the minimum.
TEST(NearestSearch, WellsForCitizens)
{
    struct {
        const char* name;
        bool forCitizens, active, source;
        float drinkingWater;
        float maxDistance;
        bool found;
    } cases[] = {
        {"serving well", true, true, true, 5, 0, true},     {"not for citizens", false, true, true, 5, 0, false},
        {"not finished", true, false, true, 5, 0, false},   {"dry", true, true, true, 1, 0, false},
        {"no source", true, true, false, 5, 0, false},      {"within the limit", true, true, true, 5, 100, true},
        {"past the limit", true, true, true, 5, 99, false},
    };
    for (const auto& c : cases) {
        searchTown t;
        townBuilding* well = static_cast<townBuilding*>(t.add("building_well", vec3(60, 0, 80), townBuilding::WELL,
                                                              c.active ? building::ACTIVE : building::CONSTRUCTION));
        well->m_bForCitizens = c.forCitizens;
        if (c.source) well->m_aSources = {resource::DRINKING_WATER};
        well->stock(resource::DRINKING_WATER, c.drinkingWater);
        EXPECT_EQ(findNearestWell(t.from, 1.0f, c.maxDistance) == well, c.found) << c.name;
    }
}

// A wanted amount of 0 accepts any stock above zero, and a positive one needs at least that much:
// 3 satisfies 3 but not 4. This differs from the supplier search, where stock equal to the minimum
// is refused. A negative amount finds nobody.
TEST(NearestSearch, SellersByWantedAmount)
{
    struct {
        float stock;
        float wanted;
        bool found;
    } cases[] = {
        {3, 0, true}, {0, 0, false}, {3, 3, true}, {3, 4, false}, {1e9f, 500, true}, {3, -1, false},
    };
    for (const auto& c : cases) {
        searchTown t;
        townBuilding* shop = static_cast<townBuilding*>(t.add("building_shop", vec3(40, 0, 0)));
        shop->m_aSells = {resource::FLOUR};
        shop->stock(resource::FLOUR, c.stock);
        // Reserved flour must not count, or the cases with stock 0 and with 3 against 4 would find
        // the shop.
        shop->stock(resource::FLOUR, 100, true);
        EXPECT_EQ(findNearestSeller(resource::FLOUR, t.from, c.wanted, 0.0f) == shop, c.found)
            << c.stock << " wanted " << c.wanted;
        // The shop is 40 away, so a limit of 39 must reject it however much it holds.
        EXPECT_EQ(findNearestSeller(resource::FLOUR, t.from, c.wanted, 39.0f), nullptr) << "past the limit";
    }
}

// The steps build on each other, as stock, pause state and cached totals stay in place for the
// checks that follow.
TEST(TownTotals, CappedRecountedMarketAndExport)
{
    searchTown t;
    const resource::type stone = resource::STONE;
    townBuilding* quarryA = static_cast<townBuilding*>(t.add("building_quarry", vec3(10, 0, 0)));
    townBuilding* quarryB = static_cast<townBuilding*>(t.add("building_quarry", vec3(20, 0, 0)));
    townBuilding* site = static_cast<townBuilding*>(t.add("building_site", vec3(30, 0, 0), 0, building::CONSTRUCTION));
    for (townBuilding* q : {quarryA, quarryB}) {
        q->m_aSources = {stone};
        q->stock(stone, 1e9f);
    }
    site->stock(stone, 7);
    // The two quarries hold 2e9 together, so the sum is cut to the cap.
    EXPECT_EQ(t.w.getResourceTotal(stone, false), 1e9f) << "never above 1e9";
    quarryA->m_aResources.clear();
    quarryB->m_aResources.clear();
    quarryA->stock(stone, 5);
    // The same call as before now gives 5, so the earlier 1e9 was not kept as a cached total.
    EXPECT_EQ(t.w.getResourceTotal(stone, false), 5.0f) << "an unpaused site is no source";
    // The site does not list stone among its sources; being paused is enough for its 7 to join the
    // quarry's 5.
    site->m_bPaused = true;
    EXPECT_EQ(t.w.getResourceTotal(stone, true), 12.0f);
    // Puts an entry in the cache by hand. With false the call trusts it and gives 99; with true it
    // counts the stock again and gives 12.
    t.w.m_aResourceTotals.push(resourceTotal{stone, 99.0f});
    EXPECT_EQ(t.w.getResourceTotal(stone, false), 99.0f) << "the tick's cached total";
    EXPECT_EQ(t.w.getResourceTotal(stone, true), 12.0f);

    townBuilding* shopA = static_cast<townBuilding*>(t.add("building_shop", vec3(40, 0, 0)));
    townBuilding* shopB = static_cast<townBuilding*>(t.add("building_shop", vec3(50, 0, 0)));
    for (townBuilding* s : {shopA, shopB}) s->m_aSells = {resource::SALT};
    shopA->stock(resource::SALT, 4);
    shopB->stock(resource::SALT, 1e9f);
    shopB->stock(resource::SALT, 8, true);
    EXPECT_EQ(t.w.getMarketTotal(resource::SALT), 4.0f + 1e9f);

    townBuilding* post = static_cast<townBuilding*>(t.add("building_trading_post", vec3(60, 0, 0)));
    townBuilding* dock = static_cast<townBuilding*>(t.add("building_trading_dock", vec3(70, 0, 0)));
    townBuilding* idlePost =
        static_cast<townBuilding*>(t.add("building_trading_post", vec3(80, 0, 0), 0, building::CONSTRUCTION));
    // exportAmount ignores the resource asked for, so the three different amounts show which
    // building was counted: false takes the post, true the dock, and the unfinished post's 100
    // appears in neither.
    post->m_flExport = 6;
    dock->m_flExport = 9;
    idlePost->m_flExport = 100;
    EXPECT_EQ(t.w.getExportableTotal(resource::SALT, false), 6.0f);
    EXPECT_EQ(t.w.getExportableTotal(resource::SALT, true), 9.0f);
    post->m_flExport = -3;
    EXPECT_EQ(t.w.getExportableTotal(resource::SALT, false), 0.0f) << "negative offers add nothing";
}

// Walks the buildings in the order they were added: tavern, unfinished tavern, shop, tavern. The
// search starts after the given building, or at the head of the list for null.
TEST(BuildingsByName, NextWithoutWrapAndTheTownHall)
{
    searchTown t;
    EXPECT_EQ(findTownHall(), nullptr);
    townBuilding* a = static_cast<townBuilding*>(t.add("building_tavern", vec3(0, 0, 10)));
    townBuilding* site =
        static_cast<townBuilding*>(t.add("building_tavern", vec3(0, 0, 20), 0, building::CONSTRUCTION));
    townBuilding* other = static_cast<townBuilding*>(t.add("building_shop", vec3(0, 0, 30)));
    townBuilding* b = static_cast<townBuilding*>(t.add("building_tavern", vec3(0, 0, 40)));
    EXPECT_EQ(t.w.findNextBuildingByName("building_tavern", nullptr, false), a);
    EXPECT_EQ(t.w.findNextBuildingByName("building_tavern", a, false), b) << "sites and other kinds skipped";
    EXPECT_EQ(t.w.findNextBuildingByName("building_tavern", b, false), nullptr) << "no wrap-around";
    // The starting building only marks a place in the list, so it may have another name than the
    // one searched for.
    EXPECT_EQ(t.w.findNextBuildingByName("building_tavern", other, false), b);
    // Never spawned, so it has no place in the list. The search then ends with null and does not
    // start again from the top.
    townBuilding stranger("building_tavern", 0);
    EXPECT_EQ(t.w.findNextBuildingByName("building_tavern", &stranger, false), nullptr);
    EXPECT_EQ(t.w.findNextBuildingByName("building_tavern", nullptr, true), nullptr) << "nobody manages them";
    ent::citizen manager;
    b->m_pManager = &manager;
    EXPECT_EQ(t.w.findNextBuildingByName("building_tavern", nullptr, true), b);
    // The manager is declared after the town and so is destroyed before it. Clearing the pointer
    // keeps the building from referring to a dead citizen while the town is torn down.
    b->m_pManager = nullptr;
    (void)site;

    // Comes before the finished hall in the list, so a search that ignored the state would return
    // this one.
    t.add("building_rada", vec3(0, 0, 50), townBuilding::RADA, building::CONSTRUCTION);
    townBuilding* hall = static_cast<townBuilding*>(t.add("building_rada", vec3(0, 0, 60), townBuilding::RADA));
    EXPECT_EQ(findTownHall(), hall);
}

} // namespace
