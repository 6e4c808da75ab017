/*
 * The tests put a trading post into a small construction world and walk it through trades with
 * wagons and boats. acceptTrader is asked repeatedly: false keeps the trader at the post, true
 * lets it go. In between, getNextTask gives a worker a load to carry, and at that moment goods and
 * money are booked on the deal and the treasury. Further tests ask what the post tells the town
 * about its stock, what it fetches, and how it drops pointers to freed traders and deals.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "buildings/entity_creators.h"
#include "core/tables.h"
#include "ent/chumak_wagon.h"
#include "ent/citizen.h"
#include "ent/task.h"
#include "ent/trading_boat.h"
#include "tests/buildings/construction_site.h"
#include "tests/support/captured_log.h"
#include "tests/support/recording_seams.h"
#include "tests/support/town_record_fixture.h"
#include "trade/building_trading_post.h"
#include "trade/deal.h"

namespace {

using ent::building;
using ent::building_trading_post;
using ent::resource;

// A post on a small town: suppliers and carts come from the construction
// world, messages go to the recording front end.
struct postTown {
    // The order of these members matters: the seam is built from the world and the front end, so
    // both must be declared before it. They are destroyed in reverse, which ends the seam while
    // both still exist.
    constructionWorld cw;
    recordingFrontEnd frontEnd;
    scopedSeam<frontEndSeam> useFrontEnd{cw.hw.world().m_seams, frontEnd};
    building_trading_post* post = nullptr;

    postTown()
    {
        post = cw.building<building_trading_post>(building::ACTIVE);
        post->m_pEntrance = cw.hw.addNode(vec3(-200, 0, 0));
    }

    // Only the post's worker list is filled; the citizen itself is not told of a workplace.
    ent::citizen* hire()
    {
        auto* c = cw.hw.spawn(new ent::citizen());
        post->m_aWorkers.push(c);
        return c;
    }

    // Makes a wagon unless another carrier is named, as in trader<ent::trading_boat>(). It stands
    // 50 units from the entrance node.
    template <class T = ent::chumak_wagon>
    T* trader()
    {
        auto* t = cw.hw.spawn(new T());
        t->setPosition(vec3(-250, 0, 0));
        return t;
    }

    // temporary lands in m_bReserved and buy in m_bIncoming: an export row uses these resource
    // fields for its own two switches.
    void list(resource::type type, float target, bool temporary = false, bool buy = false)
    {
        post->m_aExportList.push(resource{type, target, temporary, buy});
    }

    void wait(double gameTime) { cw.hw.setGameTime(gameTime); }
    float treasury() { return cw.hw.world().m_flTreasury; }
};

// With import set, the trader brings the goods and the treasury pays; without it, the post's stock
// is loaded and the treasury earns.
deal makeDeal(resource::type type, bool import, int amount, float price = 2.0f, bool river = false)
{
    deal d;
    d.m_iResource = type;
    d.m_bImport = import;
    d.m_iAmount = amount;
    d.m_flPrice = price;
    d.m_bRiver = river;
    return d;
}

} // namespace

TEST(TradingPost, ServesOneTraderAtATimeAndReleasesWhenDone)
{
    postTown t;
    t.hire();
    deal first = makeDeal(resource::WHEAT, true, 1000);
    deal second = makeDeal(resource::WHEAT, true, 1000);
    auto* a = t.trader();
    auto* b = t.trader();
    a->addResource(resource::WHEAT, 500.0f);
    b->addResource(resource::WHEAT, 500.0f);
    // The first call takes the wagon into service and answers false at the same time, so the
    // served pair is already set when the second trader asks.
    EXPECT_FALSE(t.post->acceptTrader(a, &first)) << "goods still on the wagon";
    EXPECT_EQ(t.post->m_pServedTransport, a);
    EXPECT_FALSE(t.post->acceptTrader(b, &second)) << "the second waits its turn";
    EXPECT_EQ(t.post->m_pServedDeal, &first);

    // A negative amount unloads the wagon. Once it is empty the import has nothing left to carry,
    // and the trader may go.
    a->addResource(resource::WHEAT, -500.0f);
    first.m_iFailures = 1;
    EXPECT_TRUE(t.post->acceptTrader(a, &first));
    EXPECT_EQ(first.m_iFailures, 0) << "a served trader resets the failures";
    EXPECT_EQ(t.post->m_pServedTransport, nullptr);
    // A wait start of -1 means that no wait is running.
    EXPECT_EQ(t.post->m_flWaitStart, -1.0f);
    EXPECT_FALSE(t.post->acceptTrader(b, &second)) << "now the second is served";
    EXPECT_EQ(t.post->m_pServedTransport, b);

    // Goods still being carried into the wagon keep it.
    t.post->releaseTrader();
    deal sale = makeDeal(resource::WOOD, false, 100);
    b->addResource(resource::WHEAT, -500.0f);
    // The post has no wood, which would otherwise end this sale at once; the 50 units still on
    // their way into the wagon keep it there.
    b->reserveIncoming(resource::WOOD, 50.0f);
    EXPECT_FALSE(t.post->acceptTrader(b, &sale));

    // Nothing to do while not standing or without a deal.
    t.post->releaseTrader();
    // True here means there is no reason to stay, not that a trade took place.
    EXPECT_TRUE(t.post->acceptTrader(a, nullptr));
    t.post->m_eState = building::CONSTRUCTION;
    EXPECT_TRUE(t.post->acceptTrader(a, &first));
    EXPECT_EQ(t.post->m_pServedTransport, nullptr);
}

TEST(TradingPost, WithoutWorkersTellsOnceAndLetsTheTraderGoAfterTheWaitLimit)
{
    postTown t;
    deal d = makeDeal(resource::WHEAT, true, 1000);
    auto* wagon = t.trader();
    wagon->addResource(resource::WHEAT, 1000.0f);
    t.wait(100.0);
    EXPECT_FALSE(t.post->acceptTrader(wagon, &d));
    EXPECT_FLOAT_EQ(t.post->m_flWaitStart, 100.0f);
    // The wait began at 100, so 600 is exactly 500 later and still within the limit, while 600.5
    // is past it.
    t.wait(600.0);
    EXPECT_FALSE(t.post->acceptTrader(wagon, &d)) << "exactly the limit is not over it";
    t.wait(600.5);
    EXPECT_TRUE(t.post->acceptTrader(wagon, &d));
    // Giving up on the wait adds to the deal's failures, whereas a served trader sets them back to
    // 0.
    EXPECT_EQ(d.m_iFailures, 1);
    // Three calls without a worker leave a single message.
    EXPECT_EQ(t.frontEnd.texts(), std::vector<std::string>{"No worker to unload trade wagon"});
    EXPECT_EQ(t.frontEnd.m_aMessages[0].m_pTarget, t.post);

    // A worker hired clears the spell; the next spell tells again.
    t.hire();
    // The post has to be asked while the worker is there for the spell to end, so this call comes
    // before the list is cleared again.
    EXPECT_FALSE(t.post->acceptTrader(wagon, &d));
    t.post->m_aWorkers.clear();
    t.post->releaseTrader();
    deal sale = makeDeal(resource::WOOD, false, 10);
    t.list(resource::WOOD, 100.0f);
    // The qualified name calls ent::base's version directly, past any override in the post. The
    // stock is needed because an export with none ends at once and would not get as far as the
    // missing worker.
    t.post->ent::base::addResource(resource::WOOD, 50.0f);
    EXPECT_FALSE(t.post->acceptTrader(wagon, &sale));
    EXPECT_EQ(t.frontEnd.texts().back(), "No worker to load trade wagon");
}

TEST(TradingPost, AnExportWithNothingInStockEndsAtOnceWithItsMessage)
{
    postTown t;
    t.hire();
    deal d = makeDeal(resource::WOOD, false, 500);
    // Set to 1 beforehand so that the reset can be seen: running out of export stock lets the
    // trader go without counting as a failure.
    d.m_iFailures = 1;
    auto* wagon = t.trader();
    EXPECT_TRUE(t.post->acceptTrader(wagon, &d));
    EXPECT_EQ(d.m_iFailures, 0);
    EXPECT_EQ(t.frontEnd.texts(), std::vector<std::string>{"No required resource in export stock (Wood)"});
}

TEST(TradingPost, BooksTheMoneyAsEachLoadIsPlanned)
{
    // The deal is far larger than one load, so expectedLoad is the carrier's limit for that good
    // or, in the last row, the 700 in stock, which is below the 3000 a boat takes. The money
    // follows from it: 1000 of wood at a price of 3 brings 3000.
    const struct {
        const char* name;
        resource::type type;
        bool river;
        float stock;
        float expectedLoad;
    } rows[] = {
        {"wagon of wood", resource::WOOD, false, 5000.0f, 1000.0f},
        {"boat of wood", resource::WOOD, true, 5000.0f, 3000.0f},
        {"wagon of chickens", resource::LIVE_CHICKEN, false, 500.0f, 20.0f},
        {"boat of horse tack", resource::HORSE_TACK, true, 500.0f, 60.0f},
        {"what the post holds", resource::WOOD, true, 700.0f, 700.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new town for each row keeps the treasury and stock of one case out of the next.
        postTown t;
        ent::citizen* worker = t.hire();
        t.list(row.type, 10000.0f);
        t.post->ent::base::addResource(row.type, row.stock);
        deal d = makeDeal(row.type, false, 100000, 3.0f, row.river);
        // The two branches have different pointer types, so one is cast to their common base to
        // give the conditional a type.
        ent::base* carrier = row.river ? static_cast<ent::base*>(t.trader<ent::trading_boat>()) : t.trader();
        // The carrier must be in service before a worker is asked, because the load is planned for
        // the served trader.
        ASSERT_FALSE(t.post->acceptTrader(carrier, &d));
        std::shared_ptr<ai::task> plan = t.post->getNextTask(worker);
        ASSERT_NE(plan, nullptr);
        EXPECT_FLOAT_EQ(d.m_flTraded, row.expectedLoad);
        EXPECT_FLOAT_EQ(t.treasury(), row.expectedLoad * 3.0f);
        // Planning a load moves the wait start far ahead of the game time, so the elapsed time
        // cannot reach the limit while the worker carries.
        EXPECT_GT(t.post->m_flWaitStart, 1e8f) << "the wait limit no longer runs";
    }

    // An import is bought whole at once and carried in trips.
    postTown t;
    ent::citizen* worker = t.hire();
    deal d = makeDeal(resource::WHEAT, true, 1500, 2.0f);
    auto* wagon = t.trader();
    wagon->addResource(resource::WHEAT, 1500.0f);
    ASSERT_FALSE(t.post->acceptTrader(wagon, &d));
    std::shared_ptr<ai::task> plan = t.post->getNextTask(worker);
    ASSERT_NE(plan, nullptr);
    // An export is booked load by load, but here the whole 1500 is paid with the first trip: 1500
    // * 2 = 3000 leaves the treasury.
    EXPECT_FLOAT_EQ(d.m_flTraded, 1500.0f);
    EXPECT_FLOAT_EQ(t.treasury(), -3000.0f);
}

TEST(TradingPost, TemporaryStockShrinksWithSalesAndGoesAtZero)
{
    postTown t;
    ent::citizen* worker = t.hire();
    t.list(resource::WOOD, 300.0f, true);
    t.list(resource::STONE, 300.0f, true);
    t.post->ent::base::addResource(resource::WOOD, 200.0f);
    t.post->ent::base::addResource(resource::STONE, 300.0f);
    deal wood = makeDeal(resource::WOOD, false, 1000);
    auto* wagon = t.trader();
    ASSERT_FALSE(t.post->acceptTrader(wagon, &wood));
    // Planning the load is what lowers the target: 200 of the 300 are sold, which leaves 100.
    ASSERT_NE(t.post->getNextTask(worker), nullptr);
    ASSERT_EQ(t.post->m_aExportList.size(), 2);
    EXPECT_FLOAT_EQ(t.post->m_aExportList[0].m_flAmount, 100.0f);

    // One trader is served at a time, so the first wagon has to be released before the next can be
    // taken on.
    t.post->releaseTrader();
    deal stone = makeDeal(resource::STONE, false, 1000);
    auto* other = t.trader();
    ASSERT_FALSE(t.post->acceptTrader(other, &stone));
    ASSERT_NE(t.post->getNextTask(worker), nullptr);
    // The 300 of stone go in one load, the target reaches 0 and the row is removed. The wood row,
    // with 100 still to sell, stays.
    ASSERT_EQ(t.post->m_aExportList.size(), 1) << "the sold-out temporary row is gone";
    EXPECT_EQ(t.post->m_aExportList[0].m_eType, resource::WOOD);
}

TEST(TradingPost, AnswersTheTownByItsListFlagsStateAndStorage)
{
    postTown t;
    t.list(resource::WOOD, 500.0f);
    t.list(resource::ONIONS, 200.0f, false, true);
    t.post->ent::base::addResource(resource::WOOD, 100.0f);
    t.post->ent::base::addResource(resource::WHEAT, 300.0f);
    t.post->ent::base::addResource(resource::ONIONS, 50.0f);
    t.post->reserveIncoming(resource::ONIONS, 30.0f);

    EXPECT_FALSE(t.post->isSourceOf(resource::WOOD)) << "export stock stays";
    EXPECT_TRUE(t.post->isSourceOf(resource::WHEAT)) << "unloaded imports go to the town";
    EXPECT_FALSE(t.post->isSourceOf(resource::STONE));
    EXPECT_FLOAT_EQ(t.post->exportAmount(resource::WOOD), 100.0f);
    // Wheat is in stock but not listed, so none of it counts as export goods.
    EXPECT_FLOAT_EQ(t.post->exportAmount(resource::WHEAT), 0.0f);

    EXPECT_FALSE(t.post->buysResource(resource::ONIONS)) << "nobody works there";
    t.hire();
    EXPECT_TRUE(t.post->buysResource(resource::ONIONS));
    // The target of 200 less 50 in stock and 30 on the way leaves 120.
    EXPECT_FLOAT_EQ(t.post->getBuyAmount(resource::ONIONS), 120.0f);
    EXPECT_FALSE(t.post->buysResource(resource::WOOD)) << "not bought from households";
    t.post->ent::base::addResource(resource::STONE, 30000.0f);
    EXPECT_FALSE(t.post->buysResource(resource::ONIONS)) << "full";
    EXPECT_FLOAT_EQ(t.post->getBuyAmount(resource::ONIONS), 120.0f) << "the amount ignores the storage";

    // The storage is still full of stone, so it is the target that decides here: 500 less 100 in
    // stock leaves 400, and that bound is inclusive.
    EXPECT_TRUE(t.post->canAcceptResource(resource::WOOD, 400.0f));
    EXPECT_FALSE(t.post->canAcceptResource(resource::WOOD, 401.0f));
    EXPECT_FALSE(t.post->canAcceptResource(resource::WHEAT, 1.0f)) << "nothing unlisted is delivered";
    t.post->m_bEmptying = true;
    EXPECT_FALSE(t.post->canAcceptResource(resource::WOOD, 1.0f));
    EXPECT_FLOAT_EQ(t.post->getBuyAmount(resource::ONIONS), 0.0f);
    t.post->m_bEmptying = false;
    t.post->m_eState = building::CONSTRUCTION;
    EXPECT_FALSE(t.post->canAcceptResource(resource::WOOD, 1.0f));
}

TEST(TradingPost, FetchesTheLowestStockOnFootAndFullLoadsByCart)
{
    postTown t;
    t.list(resource::WOOD, 0.0f);
    t.list(resource::STONE, 1000.0f);
    t.list(resource::CLAY, 1000.0f);
    t.post->ent::base::addResource(resource::STONE, 400.0f);
    t.post->ent::base::addResource(resource::CLAY, 100.0f);
    t.cw.supplier(resource::WOOD, 5000.0f);
    t.cw.supplier(resource::STONE, 5000.0f, vec3(400, 0, 0));
    // Clay has the lower stock, 100 against 400, but nobody supplies it. Stone is the choice, with
    // 1000 - 400 = 600 missing.
    resource onFoot = t.post->chooseResourceToFetch();
    EXPECT_EQ(onFoot.m_eType, resource::STONE) << "clay has no supplier, wood no target";
    EXPECT_FLOAT_EQ(onFoot.m_flAmount, 600.0f);
    resource byCart = t.post->chooseResourceForCart(1.0f, false);
    EXPECT_EQ(byCart.m_eType, resource::STONE);
    // A cart fetches what is missing or what it can hold, whichever is smaller.
    EXPECT_FLOAT_EQ(byCart.m_flAmount, std::min(600.0f, resource::getCartCapacity(resource::STONE)));
    t.post->ent::base::addResource(resource::WHEAT, 30000.0f);
    // Full storage gives NONE even though the first argument is lowered from 1.0 to 0.1.
    EXPECT_EQ(t.post->chooseResourceForCart(0.1f, false).m_eType, resource::NONE) << "full";
}

TEST(TradingPost, LetsGoOfATraderOrDealThatIsFreed)
{
    postTown t;
    t.hire();
    deal d = makeDeal(resource::WHEAT, true, 100);
    auto* wagon = t.trader();
    wagon->addResource(resource::WHEAT, 100.0f);
    ASSERT_FALSE(t.post->acceptTrader(wagon, &d));
    // The notice is given by hand while the wagon still exists, which lets it come back below.
    // Transport and deal are dropped together, since one is of no use without the other.
    t.post->forgetFreed(wagon);
    EXPECT_EQ(t.post->m_pServedTransport, nullptr);
    EXPECT_EQ(t.post->m_pServedDeal, nullptr);
    ASSERT_FALSE(t.post->acceptTrader(wagon, &d));
    // The deal is the sole argument: the post that serves it is found without being passed in.
    ent::releaseTradersOfDeal(&d);
    EXPECT_EQ(t.post->m_pServedDeal, nullptr);
    EXPECT_EQ(t.post->m_flWaitStart, -1.0f);
    auto* next = t.trader();
    next->addResource(resource::WHEAT, 10.0f);
    EXPECT_FALSE(t.post->acceptTrader(next, &d));
    EXPECT_EQ(t.post->m_pServedTransport, next) << "serves again";
}

TEST(TradingPost, CrateStacksGrowByAHundredUpToNine)
{
    EXPECT_EQ(building_trading_post::crateCount(0.0f), 0);
    // Amounts round to the nearest hundred, so 449 gives 4 crates and 450 gives 5. For 2000 that
    // would be 20, which is cut to 9.
    EXPECT_EQ(building_trading_post::crateCount(449.0f), 4);
    EXPECT_EQ(building_trading_post::crateCount(450.0f), 5);
    EXPECT_EQ(building_trading_post::crateCount(2000.0f), 9);
}
