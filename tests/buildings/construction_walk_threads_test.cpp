#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "tests/buildings/construction_site.h"
#include "world/nav/nav_thread.h"
#include "world/terrain/terrain_grid.h"

namespace {

using ent::building;
using ent::resource;

// A site whose nodes go through the navigation queue as a placed building's
// do, so the navigation thread links them into the town's roads.
struct walkedSite : ent::building {
    const char* className() const override { return "walked_site"; }
};

bool waitFor(const std::function<bool()>& done)
{
    for (int i = 0; i < 20000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

} // namespace

// A builder walks on paths the worker threads find: from the construction
// office to the supplier, to the site with each load, to the builder node of
// each step, until the site stands as a working building.
TEST(ConstructionWalkThreads, ABuilderWalkingTheTownsRoadsBuildsASiteToTheEnd)
{
    constructionWorld w;
    uiMapView& world = w.hw.world();
    // Flat dry ground everywhere, so no node of the site counts as water.
    w.hw.buildGround([](float, float) { return 20.0f; });
    world.m_fnProcessorCount = [] { return 4; };
    installNavThreads(world);

    testSite* supplier = w.supplier(resource::WOOD, 5000, vec3(300, 0, -100));
    supplier->m_aSources.push(resource::NAIL);
    supplier->m_aSources.push(resource::CLAY);
    supplier->ent::base::addResource(resource::NAIL, 500);
    supplier->ent::base::addResource(resource::CLAY, 5000);
    // A road from the office past the site to the supplier.
    std::vector<NavNode*> road{w.m_pOffice->m_pEntrance};
    w.m_pOffice->m_pEntrance->vPos = vec3(-500, 20, -100);
    for (float x = -400; x < 300; x += 100) road.push_back(w.hw.addNode(vec3(x, 20, -100)));
    road.push_back(supplier->m_pEntrance);
    for (size_t i = 1; i < road.size(); ++i) linkNavNodes(road[i - 1], road[i]);

    walkedSite* s = w.building<walkedSite>(building::PLACING);
    const int walls = w.addModel("shed_walls.build", {{resource::CLAY, 150, false, 0, vec3(0, 0, 0)},
                                                      {resource::WOOD, 120, true, 0, vec3(40, 0, 0)},
                                                      {resource::NONE, 0, false, 0, vec3(0, 0, 40)}});
    const int roof = w.addModel("shed_roof.build", {{resource::WOOD, 300, false, 12, vec3(20, 0, 20)}});
    s->m_aParts.push(new buildingPart(0, walls, 1, vec3(), 0.0f, -1));
    s->m_aParts.push(new buildingPart(0, roof, 1, vec3(), 0.0f, -1));
    s->startConstruction();
    ASSERT_EQ(s->m_eState, building::CONSTRUCTION);

    ent::citizen* builder = w.builder();
    builder->placeOnNode(w.m_pOffice->m_pEntrance);
    world.init();
    ASSERT_TRUE(gbThreadsRunning.load());

    // The builder update's part: an idle builder fetches what the site can
    // take, else builds the next step.
    // How close the builder came to the supplier and to a builder node. He
    // may leave a node in the frame he reached it, so nodes are not sampled.
    float nearestSupplier = 1e9f;
    float nearestBuilderNode = 1e9f;
    int waitingForPath = 0;
    float walked = 0.0f;
    for (int frame = 0; frame < 60000 && s->m_eState != building::ACTIVE; ++frame) {
        if (!builder->m_pTask && !builder->m_bPathRequested && builder->m_aTaskQueue.isEmpty()) {
            s->rebuildNeededResources();
            std::shared_ptr<ai::task> plan;
            s->getConstructionSupplyTask(plan, builder, nullptr);
            if (!plan) plan = s->getNextTask(builder);
            if (plan) builder->setTask(plan, true);
        }
        const vec3 before = builder->m_vPos;
        w.hw.tick(1, 0.1);
        walked += before.xz().distance(builder->m_vPos.xz());
        waitingForPath += builder->m_bPathRequested;
        const vec2 at = builder->m_vPos.xz();
        nearestSupplier = std::min(nearestSupplier, at.distance(supplier->m_pEntrance->vPos.xz()));
        for (NavNode* node : s->m_aBuildNodes)
            nearestBuilderNode = std::min(nearestBuilderNode, at.distance(node->vPos.xz()));
        // A loaded machine may keep the workers from answering for a while;
        // waiting frames sleep so the frame budget outlasts them.
        if (builder->m_bPathRequested) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    EXPECT_EQ(s->m_eState, building::ACTIVE);
    EXPECT_FALSE(world.m_aProjects.contains(s));
    EXPECT_TRUE(s->m_aBuildNodes.isEmpty());
    EXPECT_NEAR(s->getResourceAmount(resource::WOOD, true, true), 0.0f, 0.01) << "everything delivered was built in";
    EXPECT_FLOAT_EQ(supplier->getResourceAmount(resource::CLAY, true, true), 5000.0f - 150.0f);
    EXPECT_LT(nearestSupplier, 1.0f) << "materials are fetched at the supplier";
    EXPECT_LT(nearestBuilderNode, 1.0f) << "steps are built from their builder nodes";
    EXPECT_GT(waitingForPath, 0) << "paths came from the worker threads";
    EXPECT_GT(walked, 3000.0f) << "several trips along the road";

    // Every path request was answered: the world's count and the builder's
    // come back to 0 once the workers are done, whatever else is queued.
    EXPECT_TRUE(waitFor([&] { return world.m_iPathRequests.load() == 0 && builder->m_iPendingPaths.load() == 0; }))
        << "every path request answered";

    // The builder nodes the finished site gave up are deleted once nobody
    // holds them. His last step ends on one of them, and the node he stands
    // on sends its delete request round the queue again and again: that, not
    // a lost path request, is what kept the queue from emptying when the two
    // were checked as one. Once he ends his shift at the office it empties.
    // A held node's delete is tried again when a tick ends, which is what
    // taking the answers and letting the threads go stands for here.
    builder->placeOnNode(w.m_pOffice->m_pEntrance);
    EXPECT_TRUE(waitFor([&] {
        world.takePathAnswers();
        releaseNavThreads(world);
        const std::lock_guard<std::mutex> lock(world.m_mtxNavQueue);
        return world.m_qNavRequests.empty();
    })) << "the freed builder nodes are deleted";
}
