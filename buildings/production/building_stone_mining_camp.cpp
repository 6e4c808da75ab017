/*
 * Runs a camp whose workers fetch stone and limestone by cart from deposits and store them at
 * home. A request for work weighs both stocks against their limits, picks a rock and asks for a
 * mining trip; the trip reserves a cart and a mining spot and returns one plan that covers the way
 * out, the digging and the unloading. While the camp is active, each update adjusts the visible
 * piles to the stock. The parts, nodes and limits set up here are what the trips and the piles
 * rely on.
 */
#include "buildings/production/building_stone_mining_camp.h"

#include <algorithm>

#include "app/localisation.h"
#include "buildings/production/building_base_deposit.h"
#include "buildings/stock_defaults.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/random.h"
#include "ent/base_cart.h"
#include "ent/building_part.h"
#include "ent/task.h"
#include "world/spatial_lookups.h"
#include "world/world_state.h"

namespace ent {

namespace {

wstr campText(const char* text) { return translated(text); }

// The record names only the rock; its own amount stays 0, because the transfers pass the signed
// amount separately.
resource rockRecord(resource::type rock) { return resource{rock, 0.0f, false, false}; }

int pickaxeModel() { return gpWorld ? gpWorld->m_assets.getModelIndex(str("citizen_tool_pickaxe.tst")) : -1; }

} // namespace

building_stone_mining_camp::building_stone_mining_camp()
{
    m_iVehicleSlots = MAX_SLOTS;
    m_aflPanelLayout[4] = 200.0f;
    m_flStorageCapacity = 20000.0f;
    m_bNoFullAlert = true;
}

void building_stone_mining_camp::init()
{
    building::init();
    // Parts that are already there are kept and not added twice. The order must match the enum
    // part, since showPiles finds the frames and heaps by index.
    if (m_aParts.isEmpty()) {
        addTownPart(*this, "building_stone_mining_camp.tst", "building_stone_mining_camp.build");
        addTownPart(*this, "building_stone_mining_camp_stack1.tst", nullptr);
        addTownPart(*this, "building_stone_mining_camp_stack2.tst", nullptr);
        addTownPart(*this, "building_stone_mining_camp_stack1_stones.tst", nullptr);
        addTownPart(*this, "building_stone_mining_camp_stack2_stones.tst", nullptr);
    }
    createFence(str("fence14sections.tst"));
    m_iVacancySex = 1;
    m_bHireWomen = false;
    m_iMaxWorkers = WORKERS;
    m_bNoStorage = false;
    m_bNoFullAlert = true;
    limitByDefault(*this, {{resource::STONE, DEFAULT_LIMIT}, {resource::LIMESTONE, DEFAULT_LIMIT}});
    showPiles();
}

void building_stone_mining_camp::save(archive& ar)
{
    // The base data comes first, then the stone node and the limestone node. The load reads in the
    // same order, so a change to one needs the same change in the other.
    building_cart_parking::save(ar);
    ai::writeNodeRef(ar, m_pStonePileNode);
    ai::writeNodeRef(ar, m_pLimestoneNode);
}

void building_stone_mining_camp::load(archive& ar)
{
    building_cart_parking::load(ar);
    m_pStonePileNode = nullptr;
    m_pLimestoneNode = nullptr;
    ar.readNodeRef(&m_pStonePileNode);
    ar.readNodeRef(&m_pLimestoneNode);
}

void building_stone_mining_camp::update()
{
    building_cart_parking::update();
    if (m_eState == ACTIVE) showPiles();
}

void building_stone_mining_camp::createNodes()
{
    const auto at = [this](float x, float z) { return m_matWorld.transformPoint(vec3(x, 0.0f, z)); };
    // Each of these nodes is made only when its pointer is null, so repeated calls add no second
    // entrance, wagon, cart or pile node.
    if (!m_pEntrance) m_pEntrance = addNode(at(50.0f, 20.0f), true, false, false, true);
    if (!m_pWagonNode) m_pWagonNode = addNode(at(80.0f, -15.0f), true, false, false, true);
    if (!m_pCartNode) m_pCartNode = addNode(at(0.0f, 0.0f), true, false, false, true);
    addSlotNodes({vec3(-40, 0, 15), vec3(-40, 0, 30), vec3(-40, 0, 45), vec3(-40, 0, 60)});
    if (!m_pStonePileNode) m_pStonePileNode = addNode(at(-20.0f, -20.0f), true, false, false, true);
    if (!m_pLimestoneNode) m_pLimestoneNode = addNode(at(40.0f, -20.0f), true, false, false, true);
    building::createNodes();
}

NavNode* building_stone_mining_camp::getResourceNode(const int& type)
{
    // Any type other than stone gets the limestone node, and a missing node is replaced by the
    // entrance.
    NavNode* node = type == resource::STONE ? m_pStonePileNode : m_pLimestoneNode;
    return node ? node : getEntranceNode();
}

float building_stone_mining_camp::heldStock(resource::type rock) const { return getResourceAmount(rock, false, true); }

float building_stone_mining_camp::fill(resource::type rock) const
{
    const float limit = listedLimit(rock);
    // The test avoids a division by zero and makes a rock with limit 0 count as full. Otherwise
    // 2500 held against a limit of 10000 gives 0.25.
    return limit == 0.0f ? 1.0f : heldStock(rock) / limit;
}

// Up to three attempts, the emptier rock first. With both limits at 10000, 6000 stone and 3000
// limestone give fills of 0.6 and 0.3, so limestone is tried first; if no limestone trip can be
// planned, the last attempt still sends the worker for stone. A rock at or above its limit is not
// mined, and a camp being emptied mines nothing.
std::shared_ptr<ai::task> building_stone_mining_camp::getNextTask(citizen* c)
{
    if (m_eState == ACTIVE && !m_bEmptying) {
        const float stone = heldStock(resource::STONE), limestone = heldStock(resource::LIMESTONE);
        // Ties go to stone.
        if (fill(resource::STONE) <= fill(resource::LIMESTONE) && listedLimit(resource::STONE) > stone)
            if (std::shared_ptr<ai::task> trip = planMiningTrip(resource::STONE)) return trip;
        if (limestone < listedLimit(resource::LIMESTONE))
            if (std::shared_ptr<ai::task> trip = planMiningTrip(resource::LIMESTONE)) return trip;
        if (stone < listedLimit(resource::STONE))
            if (std::shared_ptr<ai::task> trip = planMiningTrip(resource::STONE)) return trip;
    }
    return building::getNextTask(c);
}

// Looks for everything the trip needs before it reserves anything, so each early return leaves the
// carts and spots untouched.
std::shared_ptr<ai::task> building_stone_mining_camp::planMiningTrip(const resource::type& rock)
{
    base_cart* cart = nullptr;
    NavNode* home = nullptr;
    // The first idle cart that is not marked as trash ends the search. If its slot has no node,
    // there is no trip, even when a later slot has an idle cart.
    for (int i = 0; i < m_iVehicleSlots && !cart; ++i) {
        auto* candidate = dynamic_cast<base_cart*>(m_aVehicleSlots[i].m_pVehicle);
        if (!candidate || candidate->m_bTrash || candidate->m_eState != base_cart::IDLE) continue;
        cart = candidate;
        home = i < m_aVehicleNodes.size() ? m_aVehicleNodes[i] : nullptr;
    }
    if (!cart || !home) return nullptr;
    auto* deposit = dynamic_cast<building_base_deposit*>(findNearestDeposit(home, rock, false));
    if (!deposit) return nullptr;
    NavNode* spot = deposit->getFreeSpot();
    if (!spot) return nullptr;
    // Spot and cart are claimed while the plan is made, not when the worker arrives. A second
    // worker asking in the meantime finds this cart no longer IDLE and cannot be given it too.
    deposit->occupySpot(spot);
    cart->m_eState = base_cart::RESERVED;

    const float r = static_cast<float>(gameRandom() % 1000) / 1000.0f;
    // A remainder of 500 gives r = 0.5 and a load of 94 + 12 * 0.5 = 100 units. A deposit with
    // only 40 left caps the load at 40.
    const float amount = std::min(LOAD + LOAD_SPREAD * r, deposit->getResourceAmount(rock, false, false));
    const resource record = rockRecord(rock);
    auto plan = std::make_shared<ai::task>();
    plan->addAction(home, 0.0f, cart, ai::action::TAKE_CART, false, -1, nullptr, 0.0f);
    plan->addAction(spot, 0.0f, cart, ai::action::PARK_CART_TO_LOAD, false, -1, nullptr, 0.0f);
    plan->addAction(spot, 0.0f, nullptr, ai::action::ANIMATE_MINE, false, -1, nullptr, 0.0f);
    plan->addWalkAndWait(spot, MINING_TIME, pickaxeModel());
    plan->addAction(spot, 0.0f, nullptr, ai::action::ANIMATE_STAND_2, false, -1, nullptr, 0.0f);
    plan->addAction(spot, 0.0f, deposit, ai::action::DEPOSIT_STEP, false, -1, nullptr, 0.0f);
    plan->addAction(spot, 0.0f, cart, ai::action::RETAKE_CART, false, -1, nullptr, 0.0f);
    // The rock moves in pairs of equal and opposite transfers, from deposit to cart and later from
    // cart to camp, so none is gained or lost on the way. Only the last transfer counts as
    // produced, which keeps the load from being counted twice.
    plan->addResourceTransfer(spot, 0.0f, -1, deposit, record, -amount, 0.0f, ai::action::STAT_NONE);
    plan->addResourceTransfer(spot, 0.0f, -1, cart, record, amount, 0.0f, ai::action::STAT_NONE);
    NavNode* unload = m_pStonePileNode ? m_pStonePileNode : getEntranceNode();
    plan->addResourceTransfer(unload, 0.0f, -1, cart, record, -amount, 0.0f, ai::action::STAT_NONE);
    plan->addResourceTransfer(unload, 0.0f, -1, this, record, amount, 0.0f, ai::action::STAT_PRODUCED);
    // The cart returns to the slot node it was taken from, after the unloading.
    plan->addAction(home, 0.0f, cart, ai::action::RETURN_CART, false, -1, nullptr, 0.0f);
    plan->m_iType = rock == resource::STONE ? ai::PLAN_MINE_STONE : ai::PLAN_MINE_LIMESTONE;
    return plan;
}

bool building_stone_mining_camp::lacksDeposit(resource::type rock)
{
    // A rock that has reached its limit needs no deposit, so it is never reported as lacking one.
    if (!(listedLimit(rock) > getResourceAmount(rock, false, true))) return false;
    return !findNearestDeposit(m_pEntrance, rock, true);
}

wstr building_stone_mining_camp::getStatusText()
{
    // Causes are reported in the order carts, stone, limestone, and only the first is shown. A
    // cart that is out on a trip still counts as available here, since only the slot's vehicle
    // pointer is tested.
    if (m_eState == ACTIVE && !m_aWorkers.isEmpty()) {
        bool anyCart = false;
        for (int i = 0; i < m_iVehicleSlots; ++i) anyCart = anyCart || m_aVehicleSlots[i].m_pVehicle;
        if (!anyCart) return campText("No mining carts available");
        if (lacksDeposit(resource::STONE)) return campText("No reachable stone deposits");
        if (lacksDeposit(resource::LIMESTONE)) return campText("No reachable limestone deposits");
    }
    return building::getStatusText();
}

} // namespace ent
