#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "buildings/logistics/building_construction_department.h"
#include "tests/buildings/construction_site.h"
#include "tests/support/recording_seams.h"
#include "trade/deal.h"
#include "world/nav/nav_thread.h"
#include "world/terrain/terrain_grid.h"
#include "world/trader_arrivals.h"

namespace {

using ent::building;
using ent::resource;

// A site whose nodes go through the navigation queue as a placed building's.
struct placedSite : building {
    const char* className() const override { return "placed_site"; }
};

// The world with its navigation threads running on flat ground.
struct threadedTown {
    constructionWorld w;
    uiMapView& world = w.hw.world();

    threadedTown()
    {
        w.hw.buildGround([](float, float) { return 20.0f; });
        world.m_fnProcessorCount = [] { return 4; };
        installNavThreads(world);
    }

    void start()
    {
        world.init();
        ASSERT_TRUE(gbThreadsRunning.load());
    }

    // The construction department, its door far to the west of the origin.
    ent::building_construction_department* openDepartment()
    {
        auto* department = w.building<ent::building_construction_department>(building::ACTIVE);
        department->init();
        world.m_pConstructionDepartment = department;
        department->m_pEntrance = w.hw.addNode(vec3(-900, 20, -100));
        return department;
    }

    // A grown man on the department's staff, at its door: his daily plan
    // sends him.
    ent::citizen* hireBuilder(ent::building_construction_department& department)
    {
        ent::citizen* builder = w.builder();
        builder->m_iSex = ent::citizen::MALE;
        builder->m_flAge = 30.0f;
        builder->m_pWorkplace = &department;
        department.m_aWorkers.push(builder);
        builder->placeOnNode(department.m_pEntrance);
        return builder;
    }

    // Clay walls at the origin with their clay on the spot.
    placedSite* stockedHut()
    {
        const int walls = w.addModel("hut_walls.build", {{resource::CLAY, 100, false, 0, vec3(0, 0, 0)}});
        auto* site = w.building<placedSite>(building::PLACING);
        site->setPosition(vec3(0, 0, 0));
        site->m_aParts.push(new buildingPart(0, walls, 1, vec3(), 0.0f, -1));
        site->startConstruction();
        site->addResource(resource::CLAY, 100);
        return site;
    }

    // Frames of a tenth of a second until done; frames that wait for a path
    // sleep so a busy machine's workers still answer within the budget.
    bool runUntil(const std::function<bool()>& done, const std::function<void()>& everyFrame = {})
    {
        for (int frame = 0; frame < 60000 && !done(); ++frame) {
            if (everyFrame) everyFrame();
            w.hw.tick(1, 0.1);
            if (world.m_iPathRequests.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
};

} // namespace

// The world's own machinery serves a placed building: the department sends
// the builder for materials and to the site, his steps ask the world for the
// project to serve, and the finished building leaves the project list.
TEST(ConstructionWiredThreads, APlacedBuildingIsBuiltAndLeavesTheProjectList)
{
    threadedTown t;
    constructionWorld& w = t.w;
    auto* department = t.openDepartment();
    testSite* supplier = w.supplier(resource::WOOD, 5000, vec3(300, 0, -100));
    // Wooden steps are nailed.
    for (resource::type other : {resource::CLAY, resource::NAIL}) {
        supplier->m_aSources.push(other);
        supplier->ent::base::addResource(other, 5000);
    }
    w.layRoad(department->m_pEntrance, supplier->m_pEntrance);

    const int walls = w.addModel("hut_walls.build", {{resource::CLAY, 100, false, 0, vec3(0, 0, 0)},
                                                     {resource::WOOD, 80, true, 0, vec3(30, 0, 0)}});
    const auto place = [&](const vec3& at) {
        placedSite* site = w.building<placedSite>(building::PLACING);
        site->setPosition(at);
        site->m_aParts.push(new buildingPart(0, walls, 1, vec3(), 0.0f, -1));
        site->startConstruction();
        return site;
    };
    // The first site has its materials on the spot; the second needs them
    // brought from the supplier.
    placedSite* stocked = place(vec3(-400, 0, 0));
    for (const resource& r : {resource{resource::CLAY, 100}, resource{resource::WOOD, 80}, resource{resource::NAIL, 2}})
        stocked->addResource(r.m_eType, r.m_flAmount);
    placedSite* supplied = place(vec3(0, 0, 0));
    ASSERT_EQ(t.world.m_aProjects.size(), 2);

    ent::citizen* builder = t.hireBuilder(*department);
    t.start();

    bool walkedToSite = false;
    bool replanned = false;
    bool suppliedBeforeStockedStood = false;
    const bool built = t.runUntil([&] { return supplied->m_eState == building::ACTIVE; },
                                  [&] {
                                      suppliedBeforeStockedStood =
                                          suppliedBeforeStockedStood || (stocked->m_eState == building::CONSTRUCTION &&
                                                                         supplied->countStartedBuildSteps() > 0);
                                      const ai::action* front = builder->m_pTask ? builder->m_pTask->front() : nullptr;
                                      if (front && front->m_iKind == ai::action::GO_TO_SITE) {
                                          walkedToSite = true;
                                          // Projects changing while he walks: he is planned again.
                                          if (!replanned) {
                                              replanned = true;
                                              t.world.updateBuilders(false);
                                          }
                                      }
                                  });

    EXPECT_TRUE(built);
    EXPECT_EQ(stocked->m_eState, building::ACTIVE);
    EXPECT_FALSE(suppliedBeforeStockedStood) << "the first project is served first";
    EXPECT_TRUE(t.world.m_aProjects.isEmpty());
    EXPECT_EQ(t.world.getNextProject(false, true), nullptr);
    EXPECT_TRUE(walkedToSite);
    EXPECT_TRUE(replanned);
    EXPECT_FLOAT_EQ(supplier->getResourceAmount(resource::CLAY, true, true), 5000.0f - 100.0f);
    EXPECT_FLOAT_EQ(supplier->getResourceAmount(resource::WOOD, true, true), 5000.0f - 80.0f);
}

// A site no way reaches: the builder his daily plan sends there gives the
// walk up where he stands and rests, instead of taking the site's node for
// where he stands and being sent off again every frame.
TEST(ConstructionWiredThreads, ABuilderWithNoWayToTheSiteRestsBeforeHeIsSentAgain)
{
    threadedTown t;
    auto* department = t.openDepartment();
    // Far beyond link reach of the department's door.
    placedSite* site = t.stockedHut();

    ent::citizen* builder = t.hireBuilder(*department);
    t.start();

    const auto walkingToSite = [builder] {
        const ai::action* front = builder->m_pTask ? builder->m_pTask->front() : nullptr;
        return front && front->m_iKind == ai::action::GO_TO_SITE;
    };
    ASSERT_TRUE(t.runUntil(walkingToSite)) << "his daily plan sends him to the site";
    ASSERT_TRUE(t.runUntil([&] { return !walkingToSite() && !builder->m_bPathRequested; })) << "he gives up";
    int framesSent = 0;
    for (int frame = 0; frame < 300; ++frame) {
        t.w.hw.tick(1, 0.1);
        framesSent += walkingToSite() ? 1 : 0;
    }
    EXPECT_EQ(framesSent, 0) << "he rests before he is sent again";
    EXPECT_GT(builder->m_flFatigue, 0.0f);
    EXPECT_NE(builder->m_pCurrentNode, site->m_pEntrance);
    EXPECT_LT((builder->m_vPos - department->m_pEntrance->vPos).length(), 1.0f) << "he stayed where he stood";
}

// Fences all round a site's ground, as yards snapped together leave it: no
// way leads to its entrance, but a road passes by. The builder walks to the
// road's end beside the site and builds from there, his build steps taking
// him straight over the site. A node nearer still, in the next fenced
// pocket, has no way to it either and is passed over. A large yard (an
// orchard's) can keep the nearest road farther off than builders count as on
// site: the site is built from there all the same rather than standing at
// the head of the build queue for good.
TEST(ConstructionWiredThreads, ASiteFencesCloseOffIsBuiltFromTheNearestRoad)
{
    struct fencedCase {
        const char* what;
        float fenceHalf;
        float roadEnd;
    };
    for (const fencedCase& c :
         {fencedCase{"a road close by", 60.0f, -90.0f}, fencedCase{"a road beyond the usual reach", 150.0f, -180.0f}}) {
        SCOPED_TRACE(c.what);
        threadedTown t;
        constructionWorld& w = t.w;
        auto* department = t.openDepartment();
        NavNode* roadEnd = w.hw.addNode(vec3(0, 20, c.roadEnd));
        w.layRoad(department->m_pEntrance, roadEnd);
        const auto fenceAround = [&](const vec3& centre, float half) {
            const vec3 corners[] = {centre + vec3(-half, 0, -half), centre + vec3(half, 0, -half),
                                    centre + vec3(half, 0, half), centre + vec3(-half, 0, half)};
            for (int i = 0; i < 4; ++i) {
                const vec3 along = (corners[(i + 1) % 4] - corners[i]) * (8.0f / (2.0f * half));
                w.hw.addWall(corners[i] - along, corners[(i + 1) % 4] + along);
            }
        };
        fenceAround(vec3(0, 20, 0), c.fenceHalf);
        fenceAround(vec3(-c.fenceHalf - 12.0f, 20, 0), 6.0f);
        w.hw.addNode(vec3(-c.fenceHalf - 12.0f, 20, 0));

        placedSite* site = t.stockedHut();

        t.hireBuilder(*department);
        t.start();

        EXPECT_TRUE(t.runUntil([&] { return site->m_eState != building::CONSTRUCTION; })) << "the site stands";
    }
}

namespace {

// A staffed trading post that takes what a trader brings.
struct servingPost : testSite {
    int m_iServed = 0;
    const char* className() const override { return "building_trading_post"; }
    bool acceptTrader(ent::base* trader, deal* d) override
    {
        const auto type = static_cast<resource::type>(d->m_iResource);
        const float brought = trader->getResourceAmount(type, true, true);
        trader->ent::base::addResource(type, -brought);
        ent::base::addResource(type, brought);
        ++m_iServed;
        return true;
    }
};

struct walkingTrader : ent::agent {
    bool* m_pGone = nullptr;
    ~walkingTrader() override
    {
        if (m_pGone) *m_pGone = true;
    }
    const char* className() const override { return "chumak_wagon"; }
    void assignToBuilding(NavNode* node, const bool&) override { placeOnNode(node); }
};

// The trader comes on a walking wagon that tells when it is freed.
class walkingTraderKinds : public silentKinds {
public:
    explicit walkingTraderKinds(bool& gone) : m_bGone(gone) {}
    ent::agent* makeTraderTransport(bool) override
    {
        m_pTrader = new walkingTrader();
        m_pTrader->m_pGone = &m_bGone;
        return m_pTrader;
    }
    walkingTrader* m_pTrader = nullptr;

private:
    bool& m_bGone;
};

} // namespace

TEST(TraderWiredThreads, ATraderReachesAStaffedPostAndLeavesTheMap)
{
    threadedTown t;
    constructionWorld& w = t.w;
    auto* post = w.building<servingPost>(building::ACTIVE);
    post->m_pEntrance = w.hw.addNode(vec3(-4200, 20, 2000));
    post->m_aWorkers.push(w.builder());
    NavNode* entry = t.world.m_pLandEntryNode;
    w.layRoad(entry, post->m_pEntrance);

    bool gone = false;
    walkingTraderKinds kinds(gone);
    scopedSeam<kindSeam> useKinds(t.world.m_seams, kinds);
    recordingFrontEnd frontEnd;
    frontEnd.m_bCountTrips = true;
    scopedSeam<frontEndSeam> useFrontEnd(t.world.m_seams, frontEnd);
    deal d;
    d.m_iResource = resource::SALT;
    d.m_iAmount = 300;
    d.m_bImport = true;
    t.start();

    onTraderArrived(&d);
    walkingTrader* trader = kinds.m_pTrader;
    ASSERT_TRUE(trader);
    bool reachedPost = false;
    const bool left =
        t.runUntil([&] { return gone; },
                   [&] { reachedPost = reachedPost || (!gone && trader->m_pCurrentNode == post->m_pEntrance); });

    EXPECT_TRUE(left) << "the trader was deleted at the map's edge";
    EXPECT_TRUE(reachedPost);
    EXPECT_EQ(post->m_iServed, 1);
    EXPECT_FLOAT_EQ(post->getResourceAmount(resource::SALT, true, true), 300.0f);
    EXPECT_EQ(d.m_iTripsArrived, 1);
    EXPECT_EQ(d.m_iTripsDone, 1);
}
