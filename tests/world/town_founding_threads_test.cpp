#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "buildings/building.h"
#include "core/random.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/nav_node.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/recording_seams.h"

namespace {

struct hata : ent::building {
    const char* className() const override { return "test_hata"; }
    bool isHata() const override { return true; }
    bool isBaseLiving() const override { return true; }
};

// A horse wagon as far as newcomers need one: it stands on its home node,
// seats passengers, carries them along and lets them off where it stands.
class wagon : public ent::agent {
public:
    struct record {
        std::vector<vec3> releasedAt;
        int destroyed = 0;
    };
    explicit wagon(record& r) : m_record(r) {}
    ~wagon() override { ++m_record.destroyed; }
    const char* className() const override { return "horse_wagon"; }
    bool isHorseWagon() const override { return true; }
    void assignToBuilding(NavNode* node, const bool&) override { placeOnNode(node); }
    void addPassenger(ent::agent* a, const vec3&) override { m_aPassengers.push_back(a); }
    void releasePassengers() override
    {
        for (ent::agent* a : m_aPassengers) {
            a->m_eMode = MODE_IDLE;
            static_cast<ent::citizen*>(a)->m_pVehicle = nullptr;
            a->setPosition(m_vPos);
            a->placeOnNode(m_pCurrentNode);
            m_record.releasedAt.push_back(m_vPos);
        }
        m_aPassengers.clear();
    }
    void update() override
    {
        agent::update();
        for (ent::agent* a : m_aPassengers) a->setPosition(m_vPos);
    }

private:
    record& m_record;
    std::vector<ent::agent*> m_aPassengers;
};

// Newcomers arrive on the test's wagons.
class wagonKinds : public silentKinds {
public:
    explicit wagonKinds(wagon::record& r) : m_record(r) {}
    ent::agent* makeNewcomerWagon() override { return new wagon(m_record); }

private:
    wagon::record& m_record;
};

// No family and no citizen points at anything the world no longer holds.
void expectNoDanglingLinks(uiMapView& w)
{
    std::set<const ent::base*> live(w.m_aEnts.begin(), w.m_aEnts.end());
    live.insert(w.m_aNewEnts.begin(), w.m_aNewEnts.end());
    std::set<const ent::family*> families(w.m_aFamilies.begin(), w.m_aFamilies.end());
    for (ent::family* f : w.m_aFamilies) {
        std::set<const ent::citizen*> members(f->m_aMembers.begin(), f->m_aMembers.end());
        for (const ent::citizen* m : f->m_aMembers) {
            EXPECT_TRUE(live.count(m)) << "a member the world freed";
            EXPECT_EQ(m->m_pFamily, f);
        }
        for (const ent::citizen* c : {f->m_pHusband, f->m_pWife})
            EXPECT_TRUE(!c || members.count(c)) << "a spouse outside the family";
        for (const auto* list : {&f->m_aChildren, &f->m_aHusbandParents, &f->m_aWifeParents})
            for (const ent::citizen* c : *list) EXPECT_TRUE(members.count(c)) << "a relative outside the family";
        EXPECT_TRUE(!f->m_pDwelling || live.count(f->m_pDwelling)) << "a dwelling the world freed";
    }
    for (ent::base* e : w.m_aEnts) {
        if (!e->isCitizen()) continue;
        const auto* c = static_cast<const ent::citizen*>(e);
        EXPECT_TRUE(!c->m_pFamily || families.count(c->m_pFamily)) << "a citizen of a freed family";
        EXPECT_TRUE(!c->m_pHome || live.count(c->m_pHome)) << "a home the world freed";
    }
    EXPECT_TRUE(!w.m_pCampLeader || live.count(w.m_pCampLeader));
}

} // namespace

// A level founded with the camp, run for several game months with the real
// navigation thread and path workers: newcomer families ride from the land
// entry to their houses, the wagons leave the map again, and at the end no
// family or member link points at anything freed.
TEST(TownFoundingThreads, NewcomersRideToTheirHousesAndNoLinkDangles)
{
    headlessMapView h;
    h.buildChunks();
    uiMapView& w = h.world();
    w.m_fnProcessorCount = [] { return 4; };
    seedGameRandom(2024);

    // Roads every 100 units over the camp's square.
    constexpr int SIDE = 21;
    std::vector<NavNode*> grid;
    for (int z = 0; z < SIDE; ++z)
        for (int x = 0; x < SIDE; ++x) {
            NavNode* n = h.addNode(vec3(-1000.0f + x * 100.0f, 0.0f, -1000.0f + z * 100.0f));
            n->iChunk = w.getTerrainChunkIndex(n->vPos);
            grid.push_back(n);
        }
    for (int z = 0; z < SIDE; ++z)
        for (int x = 0; x < SIDE; ++x) {
            if (x + 1 < SIDE) linkNavNodes(grid[z * SIDE + x], grid[z * SIDE + x + 1]);
            if (z + 1 < SIDE) linkNavNodes(grid[z * SIDE + x], grid[(z + 1) * SIDE + x]);
        }
    w.m_pLandEntryNode = grid[0];
    std::vector<hata*> houses;
    for (int cell : {SIDE * 17 + 17, SIDE * 17 + 3, SIDE * 3 + 17}) {
        hata* house = h.spawn(new hata());
        house->m_pEntrance = grid[cell];
        house->setPosition(grid[cell]->vPos);
        // Each is finished in its month, so the camp's families cannot take it first.
        house->m_eState = ent::building::PLACING;
        houses.push_back(house);
    }
    w.init();

    wagon::record wagons;
    wagonKinds kinds(wagons);
    scopedSeam<kindSeam> useKinds(w.m_seams, kinds);
    w.spawnCamp(vec3(0.0f, 0.0f, 0.0f));

    std::vector<ent::family*> arrivals;
    int arrived = 0;
    constexpr int TICKS_PER_MONTH = 1700; // a game month at one time unit a tick
    for (int month = 0; month < 4; ++month) {
        if (month < static_cast<int>(houses.size())) {
            houses[month]->m_eState = ent::building::ACTIVE;
            w.createNewcomerFamily(houses[month], false);
            arrivals.push_back(w.m_aFamilies.last());
            arrived += w.m_aFamilies.last()->m_aMembers.size();
        }
        for (int i = 0; i < TICKS_PER_MONTH; ++i) {
            h.tick(1, 1.0);
            if (i % 8 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    EXPECT_EQ(wagons.destroyed, 3) << "every wagon drove back and left the map";
    int newcomers = 0;
    for (int i = 0; i < static_cast<int>(houses.size()); ++i) {
        hata* house = houses[i];
        ASSERT_EQ(house->m_pFamily, arrivals[i]) << "the newcomers live in the house they came for";
        for (ent::citizen* c : house->m_pFamily->m_aMembers) {
            EXPECT_EQ(c->m_pHome, house);
            EXPECT_EQ(c->m_pVehicle, nullptr);
            ++newcomers;
        }
    }
    // A grown child may have married into a settler family since.
    EXPECT_LE(newcomers, arrived);
    ASSERT_EQ(static_cast<int>(wagons.releasedAt.size()), arrived);
    int atDoors = 0;
    for (const vec3& at : wagons.releasedAt)
        for (hata* house : houses)
            if ((at - house->m_pEntrance->vPos).length() < 1.0f) ++atDoors;
    EXPECT_EQ(atDoors, arrived) << "everyone got off at a door";
    expectNoDanglingLinks(w);
}
