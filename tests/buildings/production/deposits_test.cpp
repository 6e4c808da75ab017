// Stone and limestone deposits and the stone mining camp: amounts, spots,
// fading, the camp's choice of work, its mining trip and the records.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/localisation.h"
#include "buildings/building_draw.h"
#include "buildings/production/building_finite_deposit_limestone.h"
#include "buildings/production/building_finite_deposit_stone.h"
#include "buildings/production/building_infinite_deposit_limestone.h"
#include "buildings/production/building_infinite_deposit_stone.h"
#include "core/archive.h"
#include "core/random.h"
#include "core/utf.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "tests/buildings/production/mining_world.h"
#include "tests/support/captured_log.h"
#include "world/spatial_lookups.h"

namespace {

using ent::building;
using ent::building_base_deposit;
using ent::building_stone_mining_camp;
using ent::resource;

// Each test gets its own mining world. A deposit goes to x = 300 unless told otherwise and the
// camp stands at the origin, so the two can be used together without choosing positions.
class Deposits : public ::testing::Test {
protected:
    building_base_deposit* deposit(const char* kind, const vec3& at = vec3(300, 0, 0), int variant = 0)
    {
        return m.levelDeposit<building_base_deposit>(kind, at, variant);
    }
    // Carts fill the vehicle slots from 0 upward, so a test can address them by index. Without
    // carts the camp can't plan a trip.
    building_stone_mining_camp* camp(int carts = 0)
    {
        auto* c = m.place<building_stone_mining_camp>("building_stone_mining_camp", vec3());
        for (int i = 0; i < carts; ++i) m.cartIn(*c, i);
        return c;
    }
    // Reduces a plan to the kinds of its steps in order, so that a whole trip can be compared with
    // one list.
    static std::vector<int> actionKinds(const ai::task& plan)
    {
        std::vector<int> kinds;
        for (const ai::action* step : plan.m_aActions) kinds.push_back(step->m_iKind);
        return kinds;
    }

    miningWorld m;
};

TEST_F(Deposits, FiniteDepositsStartWithTheirRandomAmountsEndlessOnesWithOneUnlimitedRecord)
{
    // An endless deposit has the same low and high bound, which demands exactly the unlimited
    // amount whatever the seed is.
    const struct {
        const char* kind;
        resource::type rock;
        float low, high;
    } rows[] = {
        {"building_finite_deposit_stone", resource::STONE, 850.0f, 1149.7f},
        {"building_finite_deposit_limestone", resource::LIMESTONE, 9950.0f, 10549.4f},
        {"building_infinite_deposit_stone", resource::STONE, resource::UNLIMITED, resource::UNLIMITED},
        {"building_infinite_deposit_limestone", resource::LIMESTONE, resource::UNLIMITED, resource::UNLIMITED},
    };
    for (const auto& row : rows)
        for (uint32_t seed : {1u, 7u, 99u}) {
            SCOPED_TRACE(std::string(row.kind) + " seed " + std::to_string(seed));
            // The seed has to be set before the deposit is placed, because the starting amount is
            // drawn during placement.
            seedGameRandom(seed);
            building_base_deposit* d = deposit(row.kind);
            EXPECT_TRUE(d->isDeposit());
            EXPECT_FALSE(d->isSourceOf(row.rock)) << "carriers take no rock from a deposit, miners do";
            const float held = d->getResourceAmount(row.rock, true, true);
            EXPECT_GE(held, row.low);
            // The small margin covers float rounding at the upper bound.
            EXPECT_LE(held, row.high + 0.01f);
            EXPECT_TRUE(d->m_bNoDemolish);
            EXPECT_FALSE(d->m_bCanEmpty);
            // Setting the variant again must not draw a new amount. The comparison after it is
            // exact, since nothing may touch the stock.
            d->setVariant(d->m_iVariant);
            EXPECT_EQ(d->getResourceAmount(row.rock, true, true), held) << "a stocked deposit keeps its amount";
            m.remove(d);
        }
}

TEST_F(Deposits, SpotsLieWhereKindAndVariantPutThemAndTheEntranceIsTheFirst)
{
    const struct {
        const char* kind;
        int variant;
        std::vector<vec2> spots;
        bool third;
    } rows[] = {
        {"building_finite_deposit_stone", 0, {{12, -6}, {2, 7}}, false},
        {"building_finite_deposit_stone", 3, {{-10, 2}, {12, -7}}, false},
        {"building_finite_deposit_limestone", 0, {{-10, -20}, {-17, -2}}, true},
        {"building_infinite_deposit_stone", 0, {{12, -6}, {2, 7}}, false},
        {"building_infinite_deposit_limestone", 0, {{-18, 2}, {-20, 20}}, false},
        {"building_base_deposit", 0, {{-80, -40}, {-80, 0}}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " " + std::to_string(row.variant));
        building_base_deposit* d = deposit(row.kind, vec3(300, 0, 0), row.variant);
        // Spots are offsets from the deposit, which stands at x = 300. An offset of {12, -6} is
        // therefore expected at 312, -6.
        for (int i = 0; i < 2; ++i) expectNodeAt(d->m_apMiningSpots[i], 300 + row.spots[i].x, row.spots[i].y);
        // The third spot is optional and stays null for kinds that have just two, so code that
        // walks the array has to allow for that.
        EXPECT_EQ(d->m_apMiningSpots[2] != nullptr, row.third);
        EXPECT_EQ(d->getEntranceNode(), d->m_apMiningSpots[0]);
        m.remove(d);
    }
}

TEST_F(Deposits, SpotsAreTakenAndGivenBackOneByOne)
{
    building_base_deposit* stone = deposit("building_finite_deposit_stone");
    building_base_deposit* endless = deposit("building_infinite_deposit_stone", vec3(-300, 0, 0));
    NavNode* stranger = m.island;
    // The rows are steps of one sequence, and each starts from what the one before left. The free
    // spot with the lowest index is the answer: giving back the second spot yields 1 while the
    // first is taken, and giving back the first then yields 0.
    const struct {
        const char* step;
        building_base_deposit* d;
        char op;       // o occupy, r release
        int spot;      // -1: a node that is no spot
        int freeAfter; // spot index getFreeSpot answers, -1 for none
    } rows[] = {
        {"take the first", stone, 'o', 0, 1},
        {"take the second", stone, 'o', 1, -1},
        {"a node that is no spot changes nothing", stone, 'r', -1, -1},
        {"give the second back", stone, 'r', 1, 1},
        {"give the first back", stone, 'r', 0, 0},
        {"endless: its third spot does not exist", endless, 'o', 0, 1},
        {"endless: both taken, none left", endless, 'o', 1, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        // The stranger is a real node of the world that belongs to no deposit, so releasing it
        // must not free a spot.
        NavNode* node = row.spot < 0 ? stranger : row.d->m_apMiningSpots[row.spot];
        if (row.op == 'o')
            row.d->occupySpot(node);
        else
            row.d->releaseSpot(node);
        NavNode* expected = row.freeAfter < 0 ? nullptr : row.d->m_apMiningSpots[row.freeAfter];
        EXPECT_EQ(row.d->getFreeSpot(), expected);
        // Both questions must agree after each step, whichever of them a caller uses.
        EXPECT_EQ(row.d->hasFreeDiggingSpot(), expected != nullptr);
    }
    // The step a miner finishes at the spot gives it back.
    endless->depositStep(endless->m_apMiningSpots[1]);
    // Spot 0 is still taken from the last rows, so the answer can only be the spot just given
    // back.
    EXPECT_EQ(endless->getFreeSpot(), endless->m_apMiningSpots[1]);
}

TEST_F(Deposits, ADepositOnAnotherIslandIsShownButNeverFound)
{
    NavNode* far = m.room.hw.addNode(vec3(3000, 0, 3000), 9);
    // The chunk index is filled in by hand for this node. The deposit is then placed at the same
    // point, and the check on its entrance confirms that it belongs to island 9.
    far->iChunk = m.world().getTerrainChunkIndex(far->vPos);
    building_base_deposit* there = deposit("building_infinite_deposit_stone", vec3(3000, 0, 3000));
    EXPECT_EQ(there->getEntranceNode()->iIsland, 9);
    // The only stone deposit can't be reached from the starting node's island, so the search has
    // to answer null and not the unreachable one.
    EXPECT_EQ(findNearestDeposit(m.island, resource::STONE, false), nullptr);
    // A reachable deposit shows that the null above came from the island and not from a search
    // that finds nothing at all.
    building_base_deposit* here = deposit("building_infinite_deposit_stone", vec3(100, 0, 0));
    EXPECT_EQ(findNearestDeposit(m.island, resource::STONE, false), here);
}

TEST_F(Deposits, AFiniteDepositFadesOnlyOnceItsLastStoneIsTaken)
{
    building_base_deposit* d = deposit("building_finite_deposit_stone");
    const float all = d->getResourceAmount(resource::STONE, true, false);
    // Reserves the whole stock, so nothing is free to take although the rock is still there.
    // Fading at this point would remove a deposit that miners are on their way to.
    d->reserveResource(resource::STONE, all);
    d->update();
    EXPECT_EQ(d->m_eState, building::ACTIVE) << "reserved stone is still there";
    // Clearing takes the reserved stone as well, and the next update is enough to start the fade.
    d->clearResources(false);
    d->update();
    EXPECT_EQ(d->m_eState, building::FADE_OUT);
}

TEST_F(Deposits, TheCampChoosesTheRockByFillAndLimit)
{
    building_base_deposit* stone = deposit("building_infinite_deposit_stone", vec3(300, 0, 0));
    building_base_deposit* lime = deposit("building_infinite_deposit_limestone", vec3(-300, 0, 0));
    (void)stone;
    (void)lime;
    // The camp compares stock divided by limit, not bare amounts. In the second row stone is at
    // 5000 / 10000 = 0.5 and limestone at 0.1, so limestone is mined. A limit of 0 takes a rock
    // out of the choice, and with both at their limits neither is mined.
    const struct {
        const char* why;
        float stone, limestone, stoneLimit, limeLimit;
        int type; // plan type, 0 for none of the camp's own
    } rows[] = {
        {"both empty: ties go to stone", 0, 0, 10000, 10000, ai::PLAN_MINE_STONE},
        {"less limestone by share", 5000, 1000, 10000, 10000, ai::PLAN_MINE_LIMESTONE},
        {"less stone by share", 1000, 5000, 10000, 10000, ai::PLAN_MINE_STONE},
        {"stone limit 0: limestone only", 0, 0, 0, 10000, ai::PLAN_MINE_LIMESTONE},
        {"both full", 10000, 10000, 10000, 10000, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        building_stone_mining_camp* c = camp(1);
        // The camp's own limits are removed first, so the two pushed below are the only ones for
        // these rocks.
        c->m_aStockLimits.clear();
        c->m_aStockLimits.push(resource{resource::STONE, row.stoneLimit, false, false});
        c->m_aStockLimits.push(resource{resource::LIMESTONE, row.limeLimit, false, false});
        if (row.stone > 0) c->addResource(resource::STONE, row.stone);
        if (row.limestone > 0) c->addResource(resource::LIMESTONE, row.limestone);
        ent::citizen* worker = m.man();
        c->m_aWorkers.push(worker);
        std::shared_ptr<ai::task> plan = c->getNextTask(worker);
        const int type = plan ? plan->m_iType : 0;
        // A missing plan and a plan of some other type both become 0, so the row only says whether
        // one of the two mining plans was chosen.
        EXPECT_EQ(type == ai::PLAN_MINE_STONE || type == ai::PLAN_MINE_LIMESTONE ? type : 0, row.type);
        // The plan holds reservations from the moment it is made, so they are given back before
        // the camp goes away.
        if (plan) plan->releaseReservations();
        c->m_aWorkers.clear();
        // The slots are emptied before the camp is removed, so that it no longer holds the row's
        // cart.
        for (int i = 0; i < c->m_iVehicleSlots; ++i) c->m_aVehicleSlots[i].m_pVehicle = nullptr;
        m.remove(c);
        // Planning takes the first free spot, and no deposit is updated in this loop. Giving spot
        // 0 back by hand lets each row start with both spots free, and for the deposit that wasn't
        // chosen it changes nothing.
        stone->releaseSpot(stone->m_apMiningSpots[0]);
        lime->releaseSpot(lime->m_apMiningSpots[0]);
    }
}

TEST_F(Deposits, AMiningTripTakesTheCartMinesAtTheSpotAndUnloadsAtTheStoneNode)
{
    building_base_deposit* d = deposit("building_finite_deposit_stone", vec3(300, 0, 0));
    // Replaces the random stock with 40, less than the miner would otherwise load, so that the
    // plan has to settle for what is there.
    d->clearResources(false);
    d->addResource(resource::STONE, 40.0f);
    building_stone_mining_camp* c = camp(2);
    auto* busy = static_cast<ent::base_cart*>(c->m_aVehicleSlots[0].m_pVehicle);
    // With the cart in slot 0 busy, the plan must pass over it and take the one in slot 1.
    busy->m_eState = ent::base_cart::IN_USE;
    auto* cart = static_cast<ent::base_cart*>(c->m_aVehicleSlots[1].m_pVehicle);

    std::shared_ptr<ai::task> plan = c->planMiningTrip(resource::STONE);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->m_iType, ai::PLAN_MINE_STONE);
    using A = ai::action;
    // The checks below address steps by their place in this list: 0 takes the cart, 1 parks it, 3
    // waits, 5 gives the spot back, 7 loads, 9 and 10 unload, and 11 returns the cart. Adding a
    // step shifts those indexes.
    EXPECT_EQ(actionKinds(*plan),
              (std::vector<int>{A::TAKE_CART, A::PARK_CART_TO_LOAD, A::ANIMATE_MINE, A::WALK_AND_WAIT,
                                A::ANIMATE_STAND_2, A::DEPOSIT_STEP, A::RETAKE_CART, A::TRANSFER_RESOURCE,
                                A::TRANSFER_RESOURCE, A::TRANSFER_RESOURCE, A::TRANSFER_RESOURCE, A::RETURN_CART}));
    NavNode* spot = d->m_apMiningSpots[0];
    EXPECT_EQ(plan->m_aActions[0]->m_pNode, c->m_aVehicleNodes[1]) << "the idle cart's own stand";
    EXPECT_EQ(plan->m_aActions[1]->m_pNode, spot);
    EXPECT_FLOAT_EQ(plan->m_aActions[3]->m_flWait, 20.0f);
    EXPECT_EQ(plan->m_aActions[5]->_pEnt, d);
    EXPECT_EQ(plan->m_aActions[7]->_pEnt, d);
    // The sign gives the direction: a negative amount is taken from the entity named in the step,
    // here the deposit.
    EXPECT_FLOAT_EQ(plan->m_aActions[7]->m_flAmount, -40.0f) << "a small deposit gives what it has";
    EXPECT_EQ(plan->m_aActions[9]->m_pNode, c->m_pStonePileNode);
    EXPECT_EQ(plan->m_aActions[10]->_pEnt, c);
    // The step at the camp counts the stone as produced.
    EXPECT_EQ(plan->m_aActions[10]->m_iStatMode, A::STAT_PRODUCED);
    EXPECT_EQ(cart->m_eState, ent::base_cart::RESERVED);
    EXPECT_EQ(d->getFreeSpot(), d->m_apMiningSpots[1]) << "the spot is taken at planning";
    // With both flags false only free stock counts, and all 40 are promised to this trip.
    EXPECT_FLOAT_EQ(d->getResourceAmount(resource::STONE, false, false), 0.0f) << "the load is reserved";
    // The camp holds no stone yet. The 40 come from the announced load, which is how stone under
    // way shows in the camp's stock.
    EXPECT_FLOAT_EQ(c->getResourceAmount(resource::STONE, true, true), 40.0f) << "and announced";

    // A miner who drops the trip before giving the spot back frees it, and
    // the stone with it.
    ent::citizen* miner = m.man();
    // While the miner has the plan, an update of the deposit must leave the spot taken.
    miner->setTask(plan, false);
    d->update();
    EXPECT_EQ(d->getFreeSpot(), d->m_apMiningSpots[1]);
    miner->setTask(nullptr, false);
    plan->releaseReservations();
    // The check comes after an update of the deposit, once the miner has no task and the
    // reservations are released. The stone is free again too, so the deposit stays ACTIVE and
    // doesn't fade.
    d->update();
    EXPECT_EQ(d->getFreeSpot(), spot);
    EXPECT_FLOAT_EQ(d->getResourceAmount(resource::STONE, false, false), 40.0f);
    EXPECT_EQ(d->m_eState, building::ACTIVE);

    // The other cart is still IN_USE from above, so now neither can be taken. The deposit has both
    // stone and a free spot, which leaves the carts as the reason for having no plan.
    cart->m_eState = ent::base_cart::IN_USE;
    EXPECT_FALSE(c->planMiningTrip(resource::STONE)) << "no idle cart, no trip";
}

TEST_F(Deposits, TheStatusNamesWhatStopsTheMiners)
{
    building_stone_mining_camp* c = camp(0);
    c->m_aWorkers.push(m.man());
    const auto status = [&] { return c->getStatusText(); };
    // Puts the expected text through the same translation as the game, so the comparison doesn't
    // depend on the language loaded.
    const auto tr = [](const char* text) {
        wstr out;
        translate(out, str(text), str(""));
        return out;
    };
    // The camp lacks a cart, stone and limestone all at once, and the checks run in that order.
    // Each step below removes one obstacle and uncovers the next message.
    EXPECT_EQ(status(), tr("No mining carts available"));
    m.cartIn(*c, 0);
    EXPECT_EQ(status(), tr("No reachable stone deposits"));
    deposit("building_infinite_deposit_stone");
    EXPECT_EQ(status(), tr("No reachable limestone deposits"));
    deposit("building_infinite_deposit_limestone", vec3(-300, 0, 0));
    // Only the absence of the last complaint is checked, since the text shown once nothing is
    // missing isn't the subject here.
    EXPECT_NE(status(), tr("No reachable limestone deposits"));
    c->m_aWorkers.clear();
}

TEST_F(Deposits, FramesShowStagesAndHeapsRiseWithTheStock)
{
    // Frames appear in whole stages while the heap shows from the first unit: a stock of 1 has a
    // heap but no stage.
    const struct {
        float stock;
        int stages;
        bool heap;
    } rows[] = {{0, 0, false}, {1, 0, true}, {1000, 1, true}, {5000, 3, true}, {8000, 6, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stock);
        building_stone_mining_camp* c = camp();
        if (row.stock > 0) c->addResource(resource::STONE, row.stock);
        // The parts take their stages, visibility and height from the stock during an update, so
        // adding stone alone would change nothing here.
        c->update();
        const buildingPart& frame = *c->m_aParts[building_stone_mining_camp::PART_STONE_FRAME];
        const buildingPart& heap = *c->m_aParts[building_stone_mining_camp::PART_STONE_HEAP];
        EXPECT_EQ(frame.m_iStagesDrawn, row.stages);
        EXPECT_EQ(heap.m_bVisible, row.heap);
        // A stock above 0 but below 50 is shown as if it were 50, so a stock of 1 rises as high as
        // 50 does. An empty pile isn't raised in this way.
        const float shown = row.stock > 0 && row.stock < 50 ? 50.0f : row.stock;
        // Element 13 of the matrix is the vertical shift.
        EXPECT_NEAR(heap.m_matWorld[13], building_stone_mining_camp::heapRise(shown), 1e-4f);
        // Only stone was added, so a visible limestone heap would mean that the two piles are
        // mixed up.
        EXPECT_FALSE(c->m_aParts[building_stone_mining_camp::PART_LIMESTONE_HEAP]->m_bVisible);
        m.remove(c);
    }
    // The loop compares the heap with heapRise itself, so this line ties the function to a real
    // figure: a rise of 18 at a stock of 10000.
    EXPECT_NEAR(building_stone_mining_camp::heapRise(10000.0f), 18.0f, 1e-4f);
}

// What a building drew, by model: the stages and the height of the last draw.
struct drawnModels : buildingRenderer {
    struct look {
        int stages = 0;
        float lift = 0.0f;
        int draws = 0;
    };
    // Keyed by the index that addModel returns. Reading a model that was never drawn creates an
    // entry with 0 draws, so a plain lookup can serve to show that it wasn't drawn.
    std::map<int, look> seen;
    drawnModels() { setBuildingRenderer(this); }
    ~drawnModels() override { setBuildingRenderer(nullptr); }
    void drawModel(int model, const mat4& m, const chunk_array<float>&, int stages, float, float) override
    {
        // Stages and height are overwritten by each call while the draws add up, so a model drawn
        // twice can be noticed.
        look& l = seen[model];
        l.stages = stages;
        l.lift = m[13];
        ++l.draws;
    }
};

// Appends a model and returns its index, the number by which draw calls name it.
int addModel(uiMapView& w, const char* name)
{
    w.m_assets.m_aModels.push(new model(0, 0, 0, str(""), str(name)));
    return w.m_assets.m_aModels.size() - 1;
}

TEST_F(Deposits, DrawnByVariantAndWithFramesAndHeapsByStock)
{
    int shapes[4];
    for (int i = 0; i < 4; ++i) {
        // File names count from 01 while variants count from 0, so variant 0 uses the model ending
        // in 01.
        const std::string name = "building_finite_deposit_stone0" + std::to_string(i + 1) + ".tst";
        shapes[i] = addModel(m.world(), name.c_str());
    }
    for (int variant = 0; variant < 4; ++variant) {
        building_base_deposit* d = deposit("building_finite_deposit_stone", vec3(300, 0, 0), variant);
        drawnModels r;
        d->draw(mat4(), mat4());
        EXPECT_EQ(r.seen[shapes[variant]].draws, 1) << "variant " << variant;
        // The lookup above would itself add an entry if another model had been drawn, making two.
        // A size of 1 therefore proves that the right shape was the only one.
        EXPECT_EQ(r.seen.size(), 1u);
        m.remove(d);
    }

    const int frame = addModel(m.world(), "building_stone_mining_camp_stack2.tst");
    const int heap = addModel(m.world(), "building_stone_mining_camp_stack2_stones.tst");
    building_stone_mining_camp* c = camp();
    c->addResource(resource::STONE, 5000.0f);
    // Drawing uses what the last update worked out for the parts, so an update has to come between
    // a change of stock and the draw.
    c->update();
    drawnModels r;
    c->draw(mat4(), mat4());
    // 5000 stone gives 3 stages, the same as in the test of the frames above.
    EXPECT_EQ(r.seen[frame].stages, 3);
    EXPECT_NEAR(r.seen[heap].lift, building_stone_mining_camp::heapRise(5000.0f), 1e-4f);
    c->clearResources(false);
    c->update();
    // The newer recorder replaces the one still in scope, so the second draw is recorded here
    // alone and starts from an empty map.
    drawnModels none;
    c->draw(mat4(), mat4());
    EXPECT_EQ(none.seen[frame].draws, 0) << "an empty pile shows no frame";
    EXPECT_EQ(none.seen[heap].draws, 0);
}

TEST_F(Deposits, RecordsComeBackByteForByte)
{
    building_base_deposit* d = deposit("building_finite_deposit_stone", vec3(300, 0, 0), 2);
    // The second spot, a reservation and a variant other than 0 are set so that the record has to
    // carry values that differ from a fresh deposit.
    d->occupySpot(d->m_apMiningSpots[1]);
    d->reserveResource(resource::STONE, 100.0f);
    const float held = d->getResourceAmount(resource::STONE, true, true);
    const std::vector<char> bytes = m.room.save(*d);
    auto* loaded = m.room.load<ent::building_finite_deposit_stone>(bytes);
    EXPECT_EQ(loaded->m_iVariant, 2);
    // Loading must not draw a new random amount, so the comparison is exact.
    EXPECT_EQ(loaded->getResourceAmount(resource::STONE, true, true), held) << "init keeps the saved amount";
    EXPECT_EQ(loaded->m_apMiningSpots[1], d->m_apMiningSpots[1]);
    EXPECT_FALSE(loaded->m_abSpotFree[1]);
    EXPECT_EQ(m.room.save(*loaded), bytes);

    building_stone_mining_camp* c = camp(2);
    const std::vector<char> campBytes = m.room.save(*c);
    auto* back = m.room.load<building_stone_mining_camp>(campBytes);
    EXPECT_EQ(back->m_pStonePileNode, c->m_pStonePileNode);
    EXPECT_EQ(back->m_pLimestoneNode, c->m_pLimestoneNode);
    // The carts themselves aren't copied: the loaded camp's slots point to the same carts as the
    // first camp's.
    EXPECT_EQ(back->m_aVehicleSlots[1].m_pVehicle, c->m_aVehicleSlots[1].m_pVehicle);
    EXPECT_EQ(m.room.save(*back), campBytes);

    // Every prefix of the record must throw. The captured log is thrown away, which keeps hundreds
    // of expected messages out of the test output.
    for (size_t cut = 0; cut < bytes.size(); cut += 1) {
        const std::vector<char> shorter(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        capturedLogOf([&] { EXPECT_ANY_THROW(m.room.load<ent::building_finite_deposit_stone>(shorter)) << cut; });
    }
}

// The kinds' own fields follow the record of the class they derive from, in
// the order and widths the saved game keeps.
TEST_F(Deposits, RecordsAppendTheirFieldsInTheSavedGamesLayout)
{
    // Runs one save into a fresh file and returns the bytes. The world is numbered first because
    // nodes and entities are written as save indexes, and the archive is closed before the file is
    // read back.
    const auto written = [&](const std::function<void(archive&)>& save) {
        m.room.number();
        const std::filesystem::path path = m.room.nextPath();
        {
            archive out(utf8ToWide(str(path.string().c_str())), FILE_WRITE);
            save(out);
            out.close();
        }
        return townRecordRoom::bytesOf(path);
    };
    // Appends the four bytes as they lie in memory, so the expected record follows the byte order
    // of the machine running the test.
    const auto i32 = [](std::vector<char>& out, int32_t v) {
        const char* c = reinterpret_cast<const char*>(&v);
        out.insert(out.end(), c, c + 4);
    };
    const auto f32 = [](std::vector<char>& out, float v) {
        const char* c = reinterpret_cast<const char*>(&v);
        out.insert(out.end(), c, c + 4);
    };

    building_base_deposit* d = deposit("building_finite_deposit_limestone");
    // Taking the third spot makes its flag differ from the others, so flags written in the wrong
    // order would be noticed.
    d->occupySpot(d->m_apMiningSpots[2]);
    // The qualified call saves only the base class part. It has to come before the indexes are
    // read below, because it is what numbers the world.
    std::vector<char> expected = written([&](archive& ar) { d->building::save(ar); });
    i32(expected, 0);
    for (NavNode* spot : d->m_apMiningSpots) i32(expected, spot->iSaveIndex);
    // One byte for each spot, 1 for free: the first two are free and the third was taken above.
    expected.insert(expected.end(), {1, 1, 0});
    EXPECT_EQ(written([&](archive& ar) { d->save(ar); }), expected) << "deposit";

    auto* pit = m.place<ent::building_clay_pit>("building_clay_pit", vec3(-300, 0, 0));
    ent::citizen* digger = m.man();
    pit->m_hole.m_flPitDepth = 0.25f;
    pit->m_aDigProgress.push(ent::digProgress{digger, 0.5f});
    // The clay pit adds its dig points, the depth, and then a count followed by that many pairs of
    // digger index and progress. Here the count is 1, with 0.5 for the one digger.
    expected = written([&](archive& ar) { pit->building::save(ar); });
    for (NavNode* point : pit->m_apDigPoints) i32(expected, point->iSaveIndex);
    f32(expected, 0.25f);
    i32(expected, 1);
    i32(expected, digger->m_iSaveIndex);
    f32(expected, 0.5f);
    EXPECT_EQ(written([&](archive& ar) { pit->save(ar); }), expected) << "clay pit";

    building_stone_mining_camp* c = camp(1);
    // The camp derives from the cart parking, so that class's record comes first. The camp adds
    // just two node indexes, stone before limestone, and swapping them would change the saved
    // layout.
    expected = written([&](archive& ar) { c->building_cart_parking::save(ar); });
    i32(expected, c->m_pStonePileNode->iSaveIndex);
    i32(expected, c->m_pLimestoneNode->iSaveIndex);
    EXPECT_EQ(written([&](archive& ar) { c->save(ar); }), expected) << "mining camp";
}

TEST_F(Deposits, AnUnknownVariantIsClampedWithAWarning)
{
    // The warning is given while the deposit is being placed, so the placement itself has to
    // happen inside the capture.
    std::string log = capturedLogOf([&] {
        building_base_deposit* d = deposit("building_finite_deposit_stone", vec3(300, 0, 0), 9);
        // Variants run from 0 to 3, so 9 is brought down to the highest one.
        EXPECT_EQ(d->m_iVariant, 3);
    });
    EXPECT_NE(log.find("WARNING: building_finite_deposit_stone: model variant 9 does not exist"), std::string::npos)
        << log;
}

} // namespace
