#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/chunk_array.h"
#include "core/str.h"
#include "ent/plan_type.h"
#include "ent/resource.h"

class archive;
struct NavNode;
struct deal;

namespace ent {
class base;
class agent;
class building;
} // namespace ent

namespace ai {

// One step of a work plan: a place, a stay, what the agent holds meanwhile
// and what completing the step does. Owned by its task.
struct action {
    // What completing a step does. The numbers are stored in saved games.
    enum kind : int32_t {
        WALK_AND_WAIT = 0,
        TAKE_CART = 1,
        RETAKE_CART = 2,
        RETURN_CART = 3,
        PARK_CART_TO_LOAD = 4,
        PARK_CART_TO_UNLOAD = 5,
        PARK_CART = 6,
        REPAIR_VEHICLE = 7,
        SET_VEHICLE_BUILDING = 8,
        CLEAR_VEHICLE_BUILDING = 9,
        RELEASE_LED_ANIMAL = 10,
        BOARD_TRANSPORT = 11,
        TRANSPORT_HOME = 12,
        TRANSPORT_PARK = 13,
        LEAVE_TRANSPORT = 14,
        RELEASE_FISHING_SPOT = 15,
        JUMP_TO_NODE = 16,
        TOGGLE_WINDMILL = 17,
        TURN_WINDMILL = 18,
        GRIND_GRAIN = 19,
        DRAW_WATER = 20,
        DRY_HAY = 21,
        TRANSFER_RESOURCE = 22,
        SET_SPEED_FACTOR = 23,
        RELEASE_PASSENGERS = 24,
        ANIMATE_HAMMER = 25,
        ANIMATE_STAND = 26,
        SIT_DOWN = 27,
        STAND_UP = 28,
        MESSENGER_LEAVE = 31,
        MESSENGER_RETURN = 32,
        TRADER_HANDOVER = 33,
        COUNT_DEAL_TRIP = 34,
        BUILD_BOAT = 35,
        CARPENTER_WORK = 36,
        ANIMAL_ARRIVES = 37,
        SEND_ANIMAL_TO_SAME_PLACE = 38,
        BUILDING_START_FADE_OUT = 40,
        ENTER_BUILDING = 41,
        BECOME_MANAGER = 42,
        EARN_MONEY = 43,
        START_SHIFT = 44,
        SEEK_LABOR = 45,
        NEXT_WORK_TASK = 46,
        NEXT_BUILDER_TASK = 47,
        FOLLOW_PATH = 48,
        FOLLOW_MAIN_PATH = 49,
        JOIN_QUEUE = 50,
        FIELD_WORK_UNIT = 51,
        PLAN_HARVEST_TRANSPORT = 52,
        RELEASE_PASTURE = 53,
        RELEASE_PASTURE_OF = 54,
        DELETE_ENT = 55,
        COMPLETE_BUILD_STEP = 58,
        REMOVE_BUILD_STEP = 59,
        WORK_LOOP = 60,
        // A walk to a site that ends once the agent is near it.
        GO_TO_SITE = 61,
        FELL_TREE = 64,
        CARRY_LOG = 65,
        ARRIVE_HOME = 66,
        AWAIT_FAMILY = 67,
        DIG_CLAY = 68,
        JOIN_WOODCUTTERS = 69,
        BUY_ANIMALS = 71,
        LEAVE_BUILDING = 72,
        VISIT_GAZEBO = 73,
        SAW_SOUND = 74,
        TANNERY_BATCH = 75,
        START_EMITTER = 76,
        STOP_EMITTER = 77,
        PLANT_SEEDLING = 78,
        HAMMER_SOUND = 79,
        WINDMILL_SOUND = 80,
        CROSS_ONESELF = 81,
        FREE_CHAPEL_PLACE = 82,
        SHOPPING_STEP = 83,
        FINISH_BRICKS = 84,
        FORM_BRICKS = 85,
        BOARD_TRANSPORT_2 = 86,
        DEPOSIT_STEP = 87,
        POUR_BUCKET = 88,
        ANIMATE_MINE = 89,
        ANIMATE_STAND_2 = 90,
        REAP = 91,
        REPLACE_TACK = 92,
        RESHOE_HORSE = 93,
        NEXT_CART_TASK = 94,
        LEARN = 95,
        TURN_SALT_WHEEL = 96,
        START_GARDEN_BED = 97,
        RESET_GARDEN_BED = 98,
        PAY_FAMILY = 99,
        MARK_SHEEP_SHORN = 100,
        STOP_FULLING_WHEEL = 101,
        ANIMATE_HAMMER_KNEEL = 102,
        LOAD_CHARCOAL = 103,
        LOAD_IRON_ORE = 104,
        TAKE_OUT_IRON = 105,
        CROSS_TO_NODE = 106,
        MARK_FRUITS_HARVESTED = 107,
        CUT_TREE_INSTANCE = 108,
        DISTILLERY_BATCH = 109,
    };

    // How a transfer is counted in the statistics. Stored in saved games.
    enum statMode : int32_t {
        STAT_NONE = 0,
        STAT_SPENT = 1,
        STAT_PRODUCED = 2,
        STAT_EXPORTED = 3,
        STAT_IMPORTED = 4,
        STAT_BUILDING_PRODUCTION = 5,
        STAT_SOLD = 6,
    };

    // No padding sits between the fields, so a step takes 80 bytes; node
    // and kind lead, as letting a plan go reads only those two.
    NavNode* m_pNode = nullptr;
    int32_t m_iKind = WALK_AND_WAIT;
    float m_flWait = 0.0f;
    ent::base* m_pSecondEnt = nullptr;
    ent::base* _pEnt = nullptr;
    deal* m_pDeal = nullptr;
    int32_t m_iHeldModel = -1;
    int32_t m_iResource = 0;
    float m_flAmount = 0.0f;
    float m_flStatValue = 0.0f;
    float m_flParam = 0.0f;
    // A transfer marked so starts a batch at its building: given up unfinished,
    // the building drops the batch again (dropQueueTask).
    static constexpr int32_t PARAM_STARTS_BATCH = 1;
    int32_t m_iParam = -1;
    int32_t m_iStatMode = STAT_NONE;
    float m_flFactor = 1.0f;
    bool m_bWalkStraight = false;

    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
};

// A work plan: the ordered steps an agent works off from the front. Every
// step with a node holds one count on it for as long as the step exists, and
// every transfer step stands for a stock reservation placed when it was
// built; both are given back exactly once.
class task : public std::enable_shared_from_this<task> {
public:
    // Saves before this version carry held models that mean something else.
    static constexpr int32_t VERSION_HELD_MODELS = 477;
    // Carrying trips: a cart takes this many loads, a carrier on foot this
    // many, and a trading boat this many when it trades.
    static constexpr double CART_TRIP_FACTOR = 1.5;
    static constexpr double CARRY_TRIP_FACTOR = 3.0;
    static constexpr double TRADING_BOAT_TRIP_FACTOR = 6.0;

    bool m_bLowPriority = false;
    bool m_bWorkLoop = true;
    int32_t m_iType = 0;
    float m_flStartTime = -1.0f;
    bool m_bReservationsReleased = false;
    chunk_array<action*> m_aActions;

    task() = default;
    ~task();
    task(const task&) = delete;
    task& operator=(const task&) = delete;

    // Builders. The first step added sets the start time to now plus its wait.
    void addWalkAndWait(NavNode* node, const float& wait, const int& heldModel);
    void addResourceTransfer(NavNode* node, const float& wait, const int& heldModel, ent::base* ent,
                             const ent::resource& resource, const float& amount, const float& statValue,
                             const int& statMode);
    void addBuildingAction(NavNode* node, ent::base* second, ent::base* target, deal* tradeDeal);
    void addAction(NavNode* node, const float& wait, ent::base* target, const int& kind, bool insertFirst,
                   const int& heldModel, ent::base* second, const float& param);
    void addEntAction(ent::base* target, const int& kind);
    // Carrying trips between a building and a cart or a carrier's vehicle,
    // each trip a take and a put with their reservations placed now.
    void addLoadCart(ent::building* b, ent::base* cart, const ent::resource& resource, const float& amount);
    void addUnloadCart(ent::building* b, ent::base* cart, const ent::resource& resource, const float& amount);
    void addFetchFrom(ent::building* b, ent::base* vehicle, const ent::resource& resource, const float& amount,
                      const bool& boarding, const bool& trade);
    void addDeliverTo(ent::building* b, ent::base* vehicle, const ent::resource& resource, const float& amount,
                      const bool& boarding, const bool& trade);
    void setWalkStraight();

    // Queries.
    bool usesNode(const NavNode* node) const;
    bool usesEnt(const ent::base* ent) const;
    // Whether a step names, as its target or its second entity, one of the
    // entities the test picks.
    bool namesAny(const std::function<bool(const ent::base*)>& picked) const;
    int getFirstHeldModel() const;
    // Only for a task with a step.
    NavNode* getFirstNode() const;
    NavNode* getLastNode() const;
    bool hasActions() const { return !m_aActions.isEmpty(); }
    action* front() const { return m_aActions.isEmpty() ? nullptr : m_aActions[0]; }

    // Changes.
    void removeAction(const int& index);
    void releaseReservations();
    void makeReservations();
    // Steps of the resource aimed at `from` aim at `to` instead, at its
    // entrance when it is a building; reservations stay where they are.
    void retarget(ent::agent* agent, const ent::resource& resource, ent::base* from, ent::base* to);
    // Transfers with `from` go to `to`, and steps at `from`'s entrance go to
    // `to`'s; a moved front step sends the agent on a new way. Reservations
    // stay where they are, except that moveIncoming moves announced
    // deliveries: a caller that carries the stock records over itself must
    // not move them a second time.
    void redirect(ent::agent* agent, ent::base* from, ent::base* to, const bool& moveIncoming);

    // Completes the front step once the agent has reached it and waited.
    void finishAction(ent::agent* agent);

    // The line the citizen panel shows for this task's type.
    wstr getDescription() const;
    // The English text of a type; empty for types without one.
    static const char* getTypeText(int32_t type, int32_t frontKind);

    void save(archive& ar) const;
    // Reads one record into a new task; a short read throws int 0.
    static std::shared_ptr<task> load(archive& ar);

private:
    action* appendAction(NavNode* node, const float& wait, const int& kind);
    action* newAction(NavNode* node, const float& wait, const int& kind);
    void setStartTimeIfEmpty(const float& wait);
    void jumpToFrontNode(ent::agent* agent);
    action* addTransfer(NavNode* node, const int& heldModel, ent::base* ent, const ent::resource& resource,
                        const float& amount, const int& statMode, const bool& walkStraight);
    // A carrier's trips between a building and a vehicle, towards the vehicle
    // or towards the building.
    void addCarrierTrips(ent::building* b, ent::base* vehicle, const ent::resource& resource, const float& amount,
                         const bool& boarding, const bool& trade, const bool& toVehicle);
};

// The trips that move `amount` when one trip takes at most `carry` x
// `factor`: full trips first, the last one carries the rest. An amount of 0
// or less makes none.
chunk_array<float> splitIntoTrips(const float& amount, const float& carry, const double& factor);

// A node reference in a saved game: the node's save index, -1 for none.
void writeNodeRef(archive& ar, const NavNode* node);

} // namespace ai
