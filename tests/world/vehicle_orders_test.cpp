/*
 * Follows a vehicle order from the request and its warnings, through being taken and gathering
 * animals, to its removal, and checks the translated names of the kinds. Most tests make an
 * orderWorld, spawn workshops and animals into it and then call the order functions. Those take no
 * world argument, yet their effect is read from that world's order list, so the world has to exist
 * first. Where warnings matter, a messageLog is set up between preparing the world and making the
 * request.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/localisation.h"
#include "app/morvena.h"
#include "buildings/building.h"
#include "ent/citizen.h"
#include "ent/livestock_animal.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/recording_seams.h"
#include "world/vehicle_orders.h"

namespace {

// Workshops and clients stand in for the carpentry, the boatyard and the
// buildings with vehicle slots: only their type name, state, workers and
// boat island matter to the orders.
class testBuilding : public ent::building {
public:
    explicit testBuilding(const char* type, int island = -1) : m_szType(type), m_iIsland(island) {}
    const char* className() const override { return m_szType; }
    int getBoatIslandId() override { return m_iIsland; }

    // Only the pointer is kept, so the text must outlive the building; the tests pass string
    // literals.
    const char* m_szType;
    int m_iIsland;
};

// Messages posted to the player while it lives: warnings for the whole settlement.
struct messageLog {
    // Works on the world's seams, so declare the log after the orderWorld: it is then destroyed
    // first.
    explicit messageLog(uiMapView& world) : m_useFrontEnd(world.m_seams, m_frontEnd) {}
    // The checks run when the log goes out of scope, so a test that holds one also verifies the
    // kind, target and town of each message without asking for it.
    ~messageLog()
    {
        for (const recordingFrontEnd::message& m : m_frontEnd.m_aMessages) {
            EXPECT_EQ(m.m_iKind, MESSAGE_WARNING);
            EXPECT_EQ(m.m_pTarget, nullptr);
            EXPECT_EQ(m.m_iTown, NO_TOWN);
        }
    }
    std::vector<std::u16string> texts() const
    {
        std::vector<std::u16string> out;
        for (const recordingFrontEnd::message& m : m_frontEnd.m_aMessages) out.emplace_back(m.m_sText.c_str());
        return out;
    }

    // Must stay above m_useFrontEnd: members are built in this order and destroyed in reverse, so
    // the recorder exists for as long as the seam refers to it.
    recordingFrontEnd m_frontEnd;
    scopedSeam<frontEndSeam> m_useFrontEnd;
};

// NONE spawns no building at all. UNSTAFFED is finished but has no worker, while
// BUILDING_SITE_STAFFED has a worker but is still under construction.
enum workshopState { NONE, BUILDING_SITE_STAFFED, UNSTAFFED, STAFFED };

order* claimedBy(order* o) { return o; }

// The flag is reached through the cow or the horse. The pointer cast gives null for anything but a
// cow; the reference cast after it throws std::bad_cast if the animal is no horse either.
bool& draftFlag(ent::livestock_animal& a)
{
    if (auto* cow = dynamic_cast<ent::cow*>(&a)) return cow->m_bDraft;
    return dynamic_cast<ent::horse&>(a).m_bDraft;
}

// Copies the list so that a comparison covers order, length and null entries.
std::vector<ent::agent*> animalsOf(const order& o) { return {o.m_aAnimals.begin(), o.m_aAnimals.end()}; }

struct orderWorld {
    headlessMapView h;
    uiMapView& world = h.world();
    testBuilding* client = h.spawn(new testBuilding("building_wagon_shed"));
    testBuilding* stable = h.spawn(new testBuilding("building_stable"));

    testBuilding* workshop(const char* type, workshopState state)
    {
        if (state == NONE) return nullptr;
        auto* b = h.spawn(new testBuilding(type));
        b->m_eState = state == BUILDING_SITE_STAFFED ? ent::building::CONSTRUCTION : ent::building::ACTIVE;
        // The building site gets its worker too, so that only its construction state can keep it
        // from serving.
        if (state != UNSTAFFED) b->m_aWorkers.push(h.spawn(new ent::citizen()));
        return b;
    }

    // A draft animal every workshop could harness.
    template <class T>
    T* draftAnimal(float age = 3.0f)
    {
        T* a = h.spawn(new T());
        a->m_bDraft = true;
        a->m_bResident = true;
        a->m_pHome = stable;
        // The default of 3 is old enough for an ox; an age of exactly 1 is not.
        a->m_flAge = age;
        return a;
    }

    void oxen(int count)
    {
        for (int i = 0; i < count; ++i) draftAnimal<ent::cow>();
    }
    void horses(int count)
    {
        for (int i = 0; i < count; ++i) draftAnimal<ent::horse>();
    }
};

struct warningCase {
    // Also becomes the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    int kind;
    workshopState boatyard, carpenter;
    int oxen, horses;
    const char16_t* warning; // null: none
};

// googletest finds this by argument-dependent lookup and prints the case name instead of the
// struct's bytes.
void PrintTo(const warningCase& c, std::ostream* out) { *out << c.name; }

class OrderWarnings : public ::testing::TestWithParam<warningCase> {};

TEST_P(OrderWarnings, WarnAtMostOnceAndNeverRefuse)
{
    const warningCase& c = GetParam();
    orderWorld w;
    w.workshop("building_boatyard", c.boatyard);
    w.workshop("building_carpenter", c.carpenter);
    w.oxen(c.oxen);
    w.horses(c.horses);
    messageLog log(w.world);

    order* o = requestVehicleConstruction(w.client, c.kind);

    // No warning means an empty list and a warning means a list of exactly one, so a second
    // message fails the comparison as surely as a wrong one.
    const std::vector<std::u16string> expected =
        c.warning ? std::vector<std::u16string>{c.warning} : std::vector<std::u16string>{};
    EXPECT_EQ(log.texts(), expected);
    // The order must be listed even when a warning says nobody can serve it yet.
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(w.world.m_aOrders.size(), 1);
    EXPECT_EQ(w.world.m_aOrders[0], o);
    EXPECT_EQ(o->m_iKind, c.kind);
    EXPECT_EQ(o->m_pClient, w.client);
    EXPECT_FALSE(o->m_bTaken);
    EXPECT_EQ(o->m_flProgress, 0.0f);
    EXPECT_EQ(o->m_iAnimalsNeeded, 0);
    EXPECT_TRUE(o->m_aAnimals.isEmpty());
    EXPECT_EQ(o->m_aAnimals.capacity(), 64);
    EXPECT_EQ(o->m_iSaveIndex, -1);
}

constexpr const char16_t* NO_BOATYARD = u"No boatyard to build a boat";
constexpr const char16_t* NO_BOATYARD_WORKER = u"No boatyard worker to build a boat";
constexpr const char16_t* NO_HORSES = u"No draft horses to complete an order";
constexpr const char16_t* NO_CARPENTER = u"No carpenter to complete an order";
constexpr const char16_t* NEED_OXEN_AND_CARPENTER = u"Need 2 adult oxen and a staffed carpenter building";
constexpr const char16_t* NEED_OXEN = u"Not enough adult oxen to complete an order (need 2)";

// The columns after the kind are boatyard, carpenter, oxen and horses. Resources of the wrong sort
// are added on purpose: two oxen do not help a wagon, three horses do not help a plough, and a
// staffed boatyard does not help a cart. A plough lacking both oxen and carpenter gets the one
// combined text, not two warnings.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OrderWarnings,
    ::testing::Values(
        warningCase{"BoatWithoutBoatyard", VEHICLE_FISHING_BOAT, NONE, STAFFED, 0, 0, NO_BOATYARD},
        warningCase{"BoatyardStillBuilt", VEHICLE_TRADE_BOAT, BUILDING_SITE_STAFFED, NONE, 0, 0, NO_BOATYARD},
        warningCase{"BoatyardWithoutWorker", VEHICLE_TRADE_BOAT, UNSTAFFED, NONE, 0, 0, NO_BOATYARD_WORKER},
        warningCase{"BoatWithStaffedBoatyard", VEHICLE_FISHING_BOAT, STAFFED, NONE, 0, 0, nullptr},
        warningCase{"WagonWithoutHorse", VEHICLE_WAGON, NONE, STAFFED, 2, 0, NO_HORSES},
        warningCase{"WagonWithoutCarpenterWorker", VEHICLE_WAGON, STAFFED, UNSTAFFED, 0, 1, NO_CARPENTER},
        warningCase{"WagonCarpentryStillBuilt", VEHICLE_WAGON, NONE, BUILDING_SITE_STAFFED, 0, 1, NO_CARPENTER},
        warningCase{"WagonServable", VEHICLE_WAGON, NONE, STAFFED, 0, 1, nullptr},
        warningCase{"PloughOneOxNoCarpenter", VEHICLE_PLOUGH, NONE, NONE, 1, 3, NEED_OXEN_AND_CARPENTER},
        warningCase{"PloughOneOxStaffed", VEHICLE_PLOUGH, NONE, STAFFED, 1, 0, NEED_OXEN},
        warningCase{"PloughTwoOxenNoCarpenter", VEHICLE_PLOUGH, NONE, UNSTAFFED, 2, 0, NO_CARPENTER},
        warningCase{"PloughServable", VEHICLE_PLOUGH, NONE, STAFFED, 2, 0, nullptr},
        warningCase{"CartWithoutCarpenter", VEHICLE_CART, STAFFED, NONE, 0, 0, NO_CARPENTER},
        warningCase{"MiningCartServable", VEHICLE_MINING_CART, NONE, STAFFED, 0, 0, nullptr},
        warningCase{"TradeWagonIsNeverChecked", VEHICLE_TRADE_WAGON, NONE, NONE, 0, 0, nullptr}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// One ox is always eligible; the second is the one each case spoils. With a
// staffed carpentry a plough then waits only for the oxen.
TEST(DraftAnimals, OnlyFreeAdultOxenAndFreeDraftHorsesCount)
{
    struct spoil {
        const char* name;
        std::function<void(ent::livestock_animal&)> apply;
        // Whether the animal still counts after the change, as an ox for a plough and as a horse
        // for a wagon.
        bool oxCounts, horseCounts;
    };
    // Lives outside the loop because the lambda below captures it by reference and animals of
    // several worlds refer to it.
    order elsewhere;
    // Ox and horse differ in two rows: an age of exactly one year and the slaughter mark rule out
    // the ox but not the horse.
    const std::vector<spoil> spoils = {
        {"eligible", [](ent::livestock_animal&) {}, true, true},
        {"age exactly one year", [](ent::livestock_animal& a) { a.m_flAge = 1.0f; }, false, true},
        {"no draft animal", [](ent::livestock_animal& a) { draftFlag(a) = false; }, false, false},
        {"not kept", [](ent::livestock_animal& a) { a.m_bResident = false; }, false, false},
        {"homeless", [](ent::livestock_animal& a) { a.m_pHome = nullptr; }, false, false},
        {"taken for an order", [&](ent::livestock_animal& a) { a.m_pOrder = claimedBy(&elsewhere); }, false, false},
        {"marked for slaughter", [](ent::livestock_animal& a) { a.m_bMarkedForSlaughter = true; }, false, true},
        {"claimed (mode 9)", [](ent::livestock_animal& a) { a.m_eMode = 9; }, false, false},
    };
    for (const spoil& s : spoils) {
        SCOPED_TRACE(s.name);
        {
            orderWorld w;
            w.workshop("building_carpenter", STAFFED);
            w.oxen(1);
            s.apply(*w.draftAnimal<ent::cow>());
            messageLog log(w.world);
            requestVehicleConstruction(w.client, VEHICLE_PLOUGH);
            // The plough needs two oxen and one is sound, so silence means that the second was
            // counted.
            EXPECT_EQ(log.texts().empty(), s.oxCounts);
        }
        {
            orderWorld w;
            w.workshop("building_carpenter", STAFFED);
            // This is the only horse, so spoiling it leaves none. Its age of 0.5 shows that horses
            // have no one-year limit.
            s.apply(*w.draftAnimal<ent::horse>(0.5f));
            messageLog log(w.world);
            requestVehicleConstruction(w.client, VEHICLE_WAGON);
            EXPECT_EQ(log.texts().empty(), s.horseCounts);
        }
    }
}

TEST(TakeOrder, TakesTheFirstOpenOrderOfTheKindOnTheIsland)
{
    orderWorld w;
    auto* north = w.h.spawn(new testBuilding("building_fishery", 1));
    auto* south = w.h.spawn(new testBuilding("building_fishery", 2));
    // Listed before the boats, so a search that ignored the kind would hand out this one.
    order* cart = requestVehicleConstruction(north, VEHICLE_CART);
    order* boatNorth = requestVehicleConstruction(north, VEHICLE_FISHING_BOAT);
    order* boatSouth = requestVehicleConstruction(south, VEHICLE_FISHING_BOAT);
    order* tradeSouth = requestVehicleConstruction(south, VEHICLE_TRADE_BOAT);

    // boatNorth is older but belongs to island 1, so the search for island 2 has to pass over it.
    EXPECT_EQ(takeOrder(VEHICLE_FISHING_BOAT, 2), boatSouth);
    EXPECT_TRUE(boatSouth->m_bTaken);
    EXPECT_EQ(takeOrder(VEHICLE_FISHING_BOAT, 2), nullptr) << "a taken order is never handed out again";
    EXPECT_EQ(takeOrder(VEHICLE_TRADE_BOAT, 1), nullptr);
    // Island -1 accepts any island: it yields boatNorth on island 1 here and tradeSouth on island
    // 2 below.
    EXPECT_EQ(takeOrder(VEHICLE_FISHING_BOAT, -1), boatNorth);
    EXPECT_EQ(takeOrder(VEHICLE_FISHING_BOAT, -1), nullptr);
    EXPECT_EQ(takeOrder(VEHICLE_TRADE_BOAT, -1), tradeSouth);
    EXPECT_FALSE(cart->m_bTaken);
    EXPECT_EQ(w.world.m_aOrders.size(), 4) << "taken orders keep their place";
}

TEST(RemoveOrder, FreesListedOrdersAndLeavesOthersAlone)
{
    orderWorld w;
    order* a = requestVehicleConstruction(w.client, VEHICLE_CART);
    order* b = requestVehicleConstruction(w.client, VEHICLE_WAGON);
    order* c = requestVehicleConstruction(w.client, VEHICLE_PLOUGH);
    // Kept to show that a removal closes the gap without giving up the list's storage.
    const int capacity = w.world.m_aOrders.capacity();

    // Lives on the stack and is in no list, so removeOrder must leave it alone: deleting it would
    // be undefined behaviour.
    order stranger;
    removeOrder(&stranger);
    removeOrder(nullptr);
    EXPECT_EQ(w.world.m_aOrders.size(), 3);

    removeOrder(b);
    ASSERT_EQ(w.world.m_aOrders.size(), 2);
    EXPECT_EQ(w.world.m_aOrders[0], a);
    EXPECT_EQ(w.world.m_aOrders[1], c);
    EXPECT_EQ(w.world.m_aOrders.capacity(), capacity);
}

TEST(CompactPointerList, DropsGapsAndCountsArrivedAnimals)
{
    orderWorld w;
    auto* ox1 = w.draftAnimal<ent::cow>();
    auto* ox2 = w.draftAnimal<ent::cow>();
    auto* ox3 = w.draftAnimal<ent::cow>();
    // Mode 6 is what the returned count looks for. ox2 lacks it, so it stays in the list without
    // being counted.
    ox1->m_eMode = 6;
    ox3->m_eMode = 6;
    order o;
    // The casts give the braced list a single element type; with a bare nullptr beside cow
    // pointers the loop could not deduce one.
    for (ent::agent* a :
         {static_cast<ent::agent*>(nullptr), static_cast<ent::agent*>(ox1), static_cast<ent::agent*>(ox2),
          static_cast<ent::agent*>(nullptr), static_cast<ent::agent*>(ox3)})
        o.m_aAnimals.push(a);

    // Five entries shrink to three, yet the result is 2: it counts the animals in mode 6, not
    // those kept.
    EXPECT_EQ(o.compactPointerList(), 2);
    EXPECT_EQ(animalsOf(o), (std::vector<ent::agent*>{ox1, ox2, ox3}));
    EXPECT_EQ(o.m_aAnimals.capacity(), 64);
}

// Freed entities leave the orders: an open order goes with its client (only
// the client's slot knew it), a taken one stays for its workshop.
TEST(OrdersAndFreedEntities, ClientsAndAnimalsLeaveTheOrders)
{
    orderWorld w;
    auto* otherClient = w.h.spawn(new testBuilding("building_cart_shed"));
    order* open = requestVehicleConstruction(w.client, VEHICLE_CART);
    order* taken = requestVehicleConstruction(w.client, VEHICLE_PLOUGH);
    order* untouched = requestVehicleConstruction(otherClient, VEHICLE_PLOUGH);
    taken->m_bTaken = true;
    auto* ox = w.draftAnimal<ent::cow>();
    auto* survivor = w.draftAnimal<ent::cow>();
    taken->m_aAnimals.push(ox);
    taken->m_aAnimals.push(survivor);
    // The same ox sits in two orders, so freeing it has to clear both.
    untouched->m_aAnimals.push(ox);

    // The flag only marks the entity; the orders are checked after removeTrash has run.
    w.client->m_bTrash = true;
    ox->m_bTrash = true;
    w.world.removeTrash();

    // The pointer is only compared, not followed, as the order may be gone by now.
    EXPECT_FALSE(w.world.m_aOrders.contains(open));
    ASSERT_EQ(w.world.m_aOrders.size(), 2);
    EXPECT_EQ(taken->m_pClient, nullptr);
    // Zero because the survivor is not in mode 6; the list itself still holds it, as the next
    // check shows.
    EXPECT_EQ(taken->compactPointerList(), 0);
    EXPECT_EQ(animalsOf(*taken), std::vector<ent::agent*>{survivor});
    EXPECT_EQ(untouched->m_pClient, otherClient);
    // Freeing an animal leaves a null in its slot. The gap stays until compactPointerList runs, so
    // readers of the list must expect nulls.
    EXPECT_EQ(untouched->m_aAnimals[0], nullptr);
    // The other plough order comes first in the list but is already taken, so the search goes on
    // to this one.
    EXPECT_EQ(takeOrder(VEHICLE_PLOUGH, -1), untouched);
}

// ctest runs every test in a process of its own, so this call is the first.
TEST(VehicleTypeName, TranslatedOnceIncludingTheContextedPlough)
{
    morvena ui;
    ui.m_aLanguages.push(new language(str("Ukrainian")));
    // The global is put back before the test ends, since ui is a local and would leave it
    // dangling.
    morvena* previous = gpMorvena;
    gpMorvena = &ui;
    // Plough has two records: the plain key holds a different word, and the name must come from
    // the key with the name@ prefix. Kinds without a record keep their English text.
    loadLanguage(str("Ukrainian"), chunk_array<textRecord>{
                                       textRecord(str("Wagon"), wstr(u"Віз")),
                                       textRecord(str("Plough"), wstr(u"Орати")),
                                       textRecord(str("name@Plough"), wstr(u"Плуг")),
                                       textRecord(str("Fishing boat"), wstr(u"Рибальський човен")),
                                   });
    selectLanguage(str("Ukrainian"));
    // Indexed by kind, so the entries must follow the order of the enum.
    const std::vector<std::u16string> expected = {
        u"Віз", u"Плуг", u"Trade wagon", u"Cart", u"Рибальський човен", u"Trade boat", u"Mining cart"};
    for (int kind = 0; kind < VEHICLE_KINDS; ++kind)
        EXPECT_EQ(std::u16string(getVehicleTypeName(kind).c_str()), expected[kind]) << kind;

    selectLanguage(str("English"));
    EXPECT_EQ(std::u16string(getVehicleTypeName(VEHICLE_PLOUGH).c_str()), u"Плуг") << "kept from the first call";
    gpMorvena = previous;

    // Kinds just below and just past the valid range, and one far beyond it, give an empty name.
    for (int kind : {-1, int(VEHICLE_KINDS), 1000}) EXPECT_TRUE(getVehicleTypeName(kind).isEmpty()) << kind;
}

} // namespace
