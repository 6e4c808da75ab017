// The limeworks with its bucket cycle, and the brewery, the dairy and the
// pottery, which hire and keep stock but make nothing of their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildings/production/building_brewery.h"
#include "buildings/production/building_dairy.h"
#include "buildings/production/building_limeworks.h"
#include "buildings/production/building_pottery.h"
#include "ent/citizen.h"
#include "ent/task.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/town_record_fixture.h"
#include "world/world_state.h"

namespace {

using ent::building;
using ent::resource;

using stockList = std::vector<std::pair<resource::type, float>>;

// Turns the records into plain pairs, which gtest can compare as whole lists. The order of the
// records counts too: the same limits in another order are not equal.
stockList listOf(const chunk_array<resource>& records)
{
    stockList out;
    for (const resource& r : records) out.emplace_back(r.m_eType, r.m_flAmount);
    return out;
}

// Flattens the requests as listOf does for stocks, but m_flLimit has no place in the pair, so it
// is checked here on the way: a request that starts with a limit other than zero fails the test
// that called.
stockList requestsOf(const building& b)
{
    stockList out;
    for (const supply_request& r : b.m_aSupplyRequests) {
        EXPECT_FLOAT_EQ(r.m_flLimit, 0.0f);
        out.emplace_back(r.m_eType, r.m_flAmount);
    }
    return out;
}

class PlainWorks : public ::testing::Test {
protected:
    // Without a position the building stands at the origin. Tests that keep several buildings at
    // once pass positions well apart; the loops that reuse the origin mark each building as trash
    // before they place the next.
    template <class Kind>
    Kind* place(const char* kind, const vec3& at = vec3())
    {
        return placeKind<Kind>(room.hw, kind, at);
    }
    uiMapView& world() { return room.hw.world(); }

    townRecordRoom room;
};

TEST_F(PlainWorks, EachKindIsSetUpWithItsPostsLimitsAndRequests)
{
    // The sources column is independent of the limits: the dairy has a limit for HORILKA but is no
    // source of it, and the pottery is a source of JUG without having any limit.
    const struct {
        const char* kind;
        int workers;
        int skill;
        bool fetches;
        stockList limits, requests;
        std::vector<resource::type> sources;
    } rows[] = {
        {"building_limeworks",
         5,
         3,
         true,
         {{resource::LIME, 500}},
         {{resource::WATER, 500}, {resource::QUICKLIME, 500}},
         {resource::LIME}},
        {"building_brewery",
         5,
         0,
         true,
         {{resource::BEER, 500}, {resource::MEAD, 500}},
         {{resource::DRINKING_WATER, 500}, {resource::BARLEY, 500}, {resource::HONEY, 500}},
         {resource::BEER, resource::MEAD}},
        {"building_dairy", 5, 0, true, {{resource::HORILKA, 500}}, {{resource::MILK, 500}}, {}},
        {"building_pottery", 2, 0, false, {}, {}, {resource::JUG}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        // The base type is enough here, since the rows read only members that every building has;
        // the kind string tells the works apart.
        auto* b = place<building>(row.kind);
        EXPECT_EQ(b->m_iMaxWorkers, row.workers);
        EXPECT_EQ(b->m_iVacancySex, 1);
        EXPECT_EQ(b->m_iSkill, row.skill);
        // One flag of the row stands for four members, because they go together: works that fetch
        // do so by hand and by cart, offer the transport options and have requests, while the
        // pottery has none of this.
        EXPECT_EQ(b->m_bWorkerByHands, row.fetches);
        EXPECT_EQ(b->m_bWorkerByCart, row.fetches);
        EXPECT_EQ(b->m_bHasTransportOptions, row.fetches);
        EXPECT_EQ(b->m_bHasSupplyRequests, row.fetches);
        EXPECT_EQ(listOf(b->m_aStockLimits), row.limits);
        EXPECT_EQ(listOf(b->m_aDefaultStockLimits), row.limits);
        EXPECT_EQ(requestsOf(*b), row.requests);
        // Each of the five types is asked of every kind, so a wrong yes fails as well as a wrong
        // no.
        for (resource::type t : {resource::LIME, resource::BEER, resource::MEAD, resource::JUG, resource::HORILKA})
            EXPECT_EQ(b->isSourceOf(t), std::find(row.sources.begin(), row.sources.end(), t) != row.sources.end()) << t;
        b->m_bTrash = true;
    }
}

TEST_F(PlainWorks, TheirNodesStandWhereTheKindsPutThem)
{
    // The expected points are world coordinates, the building's position plus the offset of its
    // kind. With the limeworks at x = 100, a work node at 80, -10 means an offset of -20, -10; the
    // brewery and the dairy give the same offset from 400 and 700.
    auto* lime = place<ent::building_limeworks>("building_limeworks", vec3(100, 0, 0));
    expectNodeAt(lime->m_pEntrance, 100, 50);
    expectNodeAt(lime->m_pWorkNode, 80, -10);
    expectNodeAt(lime->m_pCartNode, 150, 10);
    auto* brewery = place<ent::building_brewery>("building_brewery", vec3(400, 0, 0));
    expectNodeAt(brewery->m_pWorkNode, 380, -10);
    auto* dairy = place<ent::building_dairy>("building_dairy", vec3(700, 0, 0));
    expectNodeAt(dairy->m_pWorkNode, 680, -10);
    auto* pottery = place<ent::building_pottery>("building_pottery", vec3(1000, 0, 0));
    expectNodeAt(pottery->m_pEntrance, 960, -20);
    expectNodeAt(pottery->m_pYardNode, 960, 100);
    EXPECT_TRUE(pottery->m_aNodes.contains(pottery->m_pYardNode)) << "removed with the building's nodes";
}

TEST_F(PlainWorks, TheLimeworksSlakesFiftyOfEachWithItsBucketCycle)
{
    auto* lime = place<ent::building_limeworks>("building_limeworks");
    // Enough for exactly two steps of 50 each, which the end of the test relies on.
    lime->addResource(resource::QUICKLIME, 100.0f);
    lime->addResource(resource::WATER, 100.0f);
    ent::citizen* worker = hireWorker(room.hw, *lime);
    const std::shared_ptr<ai::task> plan = lime->getNextTask(worker);
    ASSERT_TRUE(plan);
    // Has to stop the test on a mismatch, since the loop below indexes eleven actions.
    ASSERT_EQ(plan->m_aActions.size(), 11);
    NavNode* const door = lime->m_pEntrance;
    NavNode* const mix = lime->m_pWorkNode;
    const int bucket = world().m_assets.getModelIndex(str("citizen_tool_bucket.tst"));
    const int transfer = ai::action::TRANSFER_RESOURCE, pour = ai::action::POUR_BUCKET,
              walk = ai::action::WALK_AND_WAIT;
    // The worker goes back and forth between door and mixing place: 50 quicklime out and poured,
    // 50 water out and poured, two more rounds with a pour, one without, and then 50 lime into the
    // stock. A negative amount leaves the stock, a positive one enters it.
    const struct {
        NavNode* node;
        int kind;
        int held;
        float wait;
        resource::type type;
        float amount;
    } steps[] = {
        {door, transfer, -1, 1.0f, resource::QUICKLIME, -50.0f}, {mix, pour, bucket, 0.0f, resource::NONE, 0.0f},
        {door, transfer, -1, 1.0f, resource::WATER, -50.0f},     {mix, pour, bucket, 0.0f, resource::NONE, 0.0f},
        {door, walk, bucket, 2.25f, resource::NONE, 0.0f},       {mix, pour, bucket, 0.0f, resource::NONE, 0.0f},
        {door, walk, bucket, 2.25f, resource::NONE, 0.0f},       {mix, pour, bucket, 0.0f, resource::NONE, 0.0f},
        {door, walk, bucket, 2.25f, resource::NONE, 0.0f},       {mix, walk, -1, 0.0f, resource::NONE, 0.0f},
        {door, transfer, -1, 20.0f, resource::LIME, 50.0f},
    };
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i + 1);
        const ai::action& a = *plan->m_aActions[i];
        EXPECT_EQ(a.m_pNode, steps[i].node);
        EXPECT_EQ(a.m_iKind, steps[i].kind);
        EXPECT_EQ(a.m_iHeldModel, steps[i].held);
        // The wait of the first action is not compared, so the 1.0 in the first row of the table
        // says nothing about it.
        if (i > 0) {
            EXPECT_FLOAT_EQ(a.m_flWait, steps[i].wait);
        }
        // Resource, amount and statistics are compared for transfers only; the NONE and 0 of the
        // other rows are not looked at.
        if (steps[i].kind != transfer) continue;
        EXPECT_EQ(a.m_iResource, steps[i].type);
        EXPECT_FLOAT_EQ(a.m_flAmount, steps[i].amount);
        EXPECT_EQ(a.m_iStatMode, steps[i].amount < 0 ? ai::action::STAT_SPENT : ai::action::STAT_PRODUCED);
    }

    // No action of the first plan has been carried out yet, so planning alone must claim the
    // inputs. Of 100 each, the first plan takes 50, the second the other 50, and nothing is left
    // for a third.
    const std::shared_ptr<ai::task> second = lime->getNextTask(hireWorker(room.hw, *lime));
    ASSERT_TRUE(second && second->m_aActions.size() == 11) << "the rest makes a second step";
    const std::shared_ptr<ai::task> third = lime->getNextTask(hireWorker(room.hw, *lime));
    // A third worker may still get some other plan, so the slaking is recognised by its eleven
    // actions and not by whether there is a plan.
    EXPECT_TRUE(!third || third->m_aActions.size() != 11) << "no input is used twice";
}

TEST_F(PlainWorks, TheLimeworksWaitsForFiftyOfEachAndForRoomBelowItsLimit)
{
    // The cases sit on both sides of each threshold. Lime at 499 still allows a step although 499
    // + 50 is above 500: the limit decides whether a step may start, it does not cap what the step
    // yields.
    const struct {
        const char* name;
        float quicklime, water, lime;
        bool slakes;
    } rows[] = {
        {"49 water", 50, 49, 0, false},
        {"49 quicklime", 49, 50, 0, false},
        {"fifty each", 50, 50, 0, true},
        {"endless inputs", resource::UNLIMITED, resource::UNLIMITED, 0, true},
        {"lime at its limit", 50, 50, 500, false},
        {"lime just below", 50, 50, 499, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* lime = place<ent::building_limeworks>("building_limeworks");
        lime->addResource(resource::QUICKLIME, row.quicklime);
        lime->addResource(resource::WATER, row.water);
        if (row.lime > 0) lime->addResource(resource::LIME, row.lime);
        const std::shared_ptr<ai::task> plan = lime->getNextTask(hireWorker(room.hw, *lime));
        EXPECT_EQ(plan && plan->m_aActions.size() == 11, row.slakes);
        // The qualified call goes past any override to the text of the base class, so the works
        // must not report a status of their own, whether they slake or wait.
        EXPECT_EQ(lime->getStatusText(), lime->building::getStatusText());
        lime->m_bTrash = true;
    }
}

TEST_F(PlainWorks, TheBreweryDairyAndPotteryPlanNoWorkOfTheirOwn)
{
    auto* brewery = place<ent::building_brewery>("building_brewery");
    // Each input is stocked with the full 500 the building asks for, so a lack of ingredients
    // cannot be the reason why nothing is made.
    for (resource::type t : {resource::DRINKING_WATER, resource::BARLEY, resource::HONEY}) brewery->addResource(t, 500);
    auto* dairy = place<ent::building_dairy>("building_dairy", vec3(300, 0, 0));
    dairy->addResource(resource::MILK, 500.0f);
    auto* pottery = place<ent::building_pottery>("building_pottery", vec3(600, 0, 0));
    // The casts give the braced list one element type; three different pointer types would not
    // compile in this loop.
    for (building* b :
         {static_cast<building*>(brewery), static_cast<building*>(dairy), static_cast<building*>(pottery)}) {
        SCOPED_TRACE(b->className());
        const std::shared_ptr<ai::task> plan = b->getNextTask(hireWorker(room.hw, *b));
        // No plan at all is fine too; a plan that does exist must be one for supplies.
        if (plan) {
            EXPECT_EQ(plan->m_iType, ai::PLAN_SUPPLY) << "only fetching";
        }
        EXPECT_FLOAT_EQ(b->getResourceAmount(resource::BEER, true, true), 0.0f);
        EXPECT_EQ(b->getStatusText(), b->building::getStatusText());
    }
}

TEST_F(PlainWorks, RecordsRoundTripKeepThePlayersLimitsAndRefuseEveryCut)
{
    for (const char* kind : {"building_limeworks", "building_brewery", "building_dairy", "building_pottery"}) {
        SCOPED_TRACE(kind);
        auto* b = place<building>(kind);
        // The limit is moved off its default of 500 before saving, so a load that just set up the
        // defaults again would be noticed. The pottery has no limits, hence the check before the
        // first one is touched.
        if (!b->m_aStockLimits.isEmpty()) b->m_aStockLimits[0].m_flAmount = 120.0f;
        const std::vector<char> bytes = room.save(*b);
        building* back = nullptr;
        // The type to load is a template argument and must be known when compiling, so the kind
        // string is matched against each name and exactly one of the four lines loads.
        if (std::string(kind) == "building_limeworks") back = room.load<ent::building_limeworks>(bytes);
        if (std::string(kind) == "building_brewery") back = room.load<ent::building_brewery>(bytes);
        if (std::string(kind) == "building_dairy") back = room.load<ent::building_dairy>(bytes);
        if (std::string(kind) == "building_pottery") back = room.load<ent::building_pottery>(bytes);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(listOf(back->m_aStockLimits), listOf(b->m_aStockLimits)) << "the player's limit stays";
        EXPECT_EQ(listOf(back->m_aDefaultStockLimits), listOf(b->m_aDefaultStockLimits));
        // Saving the loaded building again must give the same bytes, which also covers saved
        // fields that the two list comparisons do not look at.
        EXPECT_EQ(room.save(*back), bytes);
        // Tries every length from zero to one byte short of the whole record; each must end in a
        // thrown int and not in a half-read building.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            const std::vector<char> shorter(bytes.begin(), bytes.begin() + static_cast<long>(cut));
            EXPECT_THROW(room.load<ent::building_pottery>(shorter), int) << "cut at " << cut;
        }
    }
}

} // namespace
