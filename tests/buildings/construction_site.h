#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "assets/model.h"
#include "buildings/building.h"
#include "ent/building_part.h"
#include "ent/cart.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "tests/support/headless_map_view.h"

// No navigation thread runs in these worlds: queued path questions are let
// go, and the nodes of queued adds join the graph as the thread would have
// taken them, so the world frees them after everything that holds them.
// Worlds whose threads do run reach here with them still running, so the
// queue and the node list are each taken under their own lock, one at a time.
inline void releaseQueuedRequests(uiMapView& world)
{
    std::vector<NavNode*> added;
    {
        const std::lock_guard<std::mutex> queue(world.m_mtxNavQueue);
        for (NavRequest& r : world.m_qNavRequests) {
            delete r.m_pPath;
            if (r.m_pNodeAdd) added.push_back(r.m_pNodeAdd->m_pNode);
            // A posted wall joins the world's list, which frees it.
            if (r.m_pWallAdd && r.m_pWallAdd->m_pWall && !world.m_aWalls.contains(r.m_pWallAdd->m_pWall))
                world.m_aWalls.push(r.m_pWallAdd->m_pWall);
        }
        world.m_qNavRequests.clear();
    }
    const std::lock_guard<std::mutex> nodes(world.m_mtxNodes);
    for (NavNode* node : added)
        if (node && !world.m_aNodes.contains(node)) world.m_aNodes.push(node);
}

// A building kind for construction tests: its nodes are real nodes of the
// headless world's graph, and it supplies the types it is told to.
struct testSite : ent::building {
    chunk_array<ent::resource::type> m_aSources;
    // The goods it makes itself, held or not.
    chunk_array<ent::resource::type> m_aMade;
    bool m_bPit = false;
    bool m_bWell = false;
    bool m_bOffice = false;

    const char* className() const override { return "test_site"; }
    NavNode* addNode(const vec3& pos, const bool&, const bool&, const bool&, const bool&) override
    {
        NavNode* node = new NavNode(pos);
        {
            const std::lock_guard<std::mutex> lock(gpMap->m_mtxNodes);
            gpMap->m_aNodes.push(node);
        }
        m_aNodes.push(node);
        return node;
    }
    bool isSourceOf(const ent::resource::type& type) override { return m_aSources.contains(type); }
    bool makes(const ent::resource::type& type) const override { return m_aMade.contains(type); }
    bool isPit() const override { return m_bPit; }
    bool isWell() const override { return m_bWell; }
    bool isConstructionDepartment() const override { return m_bOffice; }
};

// A hand cart standing at a node, with the state carters set.
using testCart = ent::cart;

// One stage of a build model.
struct stageSpec {
    ent::resource::type material = ent::resource::NONE;
    float amount = 0.0f;
    bool barrier = false;
    float height = 0.0f;
    vec3 at{};
};

// The headless world with build models, tool models, sites, suppliers and a
// construction office whose workers are the builders.
class constructionWorld {
public:
    constructionWorld()
    {
        for (const char* name : {"citizen_tool_shovel.tst2", "citizen_tool_hammer.tst2"}) addModel(name);
        m_pOffice = building<testSite>(ent::building::ACTIVE);
        m_pOffice->m_bOffice = true;
        m_pOffice->m_pEntrance = hw.addNode(vec3(-500, 0, 0));
    }
    ~constructionWorld() { releaseQueuedRequests(hw.world()); }

    int addModel(const char* name, const std::vector<stageSpec>& stages = {})
    {
        auto* m = new model(0, 0, 0, str(""), str(name));
        for (const stageSpec& s : stages) {
            buildStage stage;
            stage.m_iResource = s.material;
            stage.m_flAmount = s.amount;
            stage.m_bBarrier = s.barrier;
            stage.m_vWorkPos = vec3(s.at.x, s.height, s.at.z);
            m->m_aBuildStages.push(stage);
        }
        hw.world().m_assets.m_aModels.push(m);
        return hw.world().m_assets.m_aModels.size() - 1;
    }

    // Nodes every 100 units from a to b, linked in a row with both ends.
    void layRoad(NavNode* a, NavNode* b)
    {
        const vec3 step = b->vPos - a->vPos;
        const int pieces = std::max(1, static_cast<int>(step.length() / 100.0f));
        NavNode* last = a;
        for (int i = 1; i < pieces; ++i) {
            NavNode* next = hw.addNode(a->vPos + step * (float(i) / float(pieces)));
            linkNavNodes(last, next);
            last = next;
        }
        linkNavNodes(last, b);
    }

    template <class Kind = testSite>
    Kind* building(int32_t state)
    {
        auto* b = hw.spawn(new Kind());
        relistCarts();
        b->m_eState = state;
        return b;
    }

    // A site of parts built from these stage lists, its steps in state 0,
    // with builder nodes and its step count, and stack nodes for every
    // material.
    testSite* site(std::initializer_list<std::vector<stageSpec>> parts)
    {
        testSite* s = building<testSite>(ent::building::CONSTRUCTION);
        int n = 0;
        for (const std::vector<stageSpec>& stages : parts) {
            const int buildModel = addModel(("site_part" + std::to_string(n++) + ".build").c_str(), stages);
            s->m_aParts.push(new buildingPart(0, buildModel, 1, vec3(), 0.0f, -1));
        }
        s->createBuildNodes();
        s->m_pEntrance = hw.addNode(vec3(0, 0, -50));
        for (NavNode** node :
             {&s->m_pWoodNode, &s->m_pClayNode, &s->m_pNailNode, &s->m_pThatchNode, &s->m_pStoneNode, &s->m_pBrickNode})
            *node = hw.addNode(vec3(float(s->m_aNodes.size()) * 3.0f, 0, -40));
        return s;
    }

    // An ACTIVE supplier of the type holding the amount.
    testSite* supplier(ent::resource::type type, float amount, const vec3& at = vec3(300, 0, 0))
    {
        testSite* s = building<testSite>(ent::building::ACTIVE);
        s->m_aSources.push(type);
        s->m_pEntrance = hw.addNode(at);
        s->setPosition(at);
        s->ent::base::addResource(type, amount);
        return s;
    }

    // A town cart (no shed's) in the given state at a point.
    testCart* cart(int32_t state, const vec3& at = vec3(100, 0, 100))
    {
        auto* c = hw.spawn(new testCart());
        c->m_eState = state;
        c->m_bResident = false;
        c->setPosition(at);
        c->m_pHomeNode = hw.addNode(at);
        m_aCarts.push_back(c);
        relistCarts();
        return c;
    }

    ent::citizen* builder()
    {
        auto* c = hw.spawn(new ent::citizen());
        relistCarts();
        c->m_pWorkplace = m_pOffice;
        m_pOffice->m_aWorkers.push(c);
        return c;
    }

    // The world lists walking entities apart from its carts; the carts of
    // these tests walk, so they are listed again after every new entity.
    void relistCarts()
    {
        for (testCart* c : m_aCarts)
            if (!hw.world().m_aCarts.contains(c)) hw.world().m_aCarts.push(c);
    }

    headlessMapView hw;
    testSite* m_pOffice = nullptr;
    std::vector<testCart*> m_aCarts;
};

// The year's spent amount of one resource, as the economy panel shows it.
inline float spent(uiMapView& world, ent::resource::type type)
{
    for (const resourceStat& s : world.m_aSpentStats[0])
        if (s.m_eType == type) return s.m_flAmount;
    return 0.0f;
}

// The builder gets as far as his plan's first `count` takes, as the step
// completion would: the stock leaves the site and counts as spent.
inline void takeFrontSteps(ent::citizen* c, int count)
{
    ai::task& plan = *c->m_pTask;
    for (int i = 0; i < count; ++i) {
        const ai::action* step = plan.front();
        ASSERT_EQ(step->m_iKind, ai::action::TRANSFER_RESOURCE);
        const auto type = static_cast<ent::resource::type>(step->m_iResource);
        step->_pEnt->cancelReservation(type, -step->m_flAmount);
        step->_pEnt->addResource(type, step->m_flAmount);
        gpMap->addResourceSpent(type, -step->m_flAmount);
        plan.removeAction(0);
    }
}

inline int steps(const ai::task& plan, int kind)
{
    int n = 0;
    for (const ai::action* a : plan.m_aActions) n += a->m_iKind == kind;
    return n;
}

inline std::vector<int> kinds(const ai::task& plan)
{
    std::vector<int> out;
    for (const ai::action* a : plan.m_aActions) out.push_back(a->m_iKind);
    return out;
}
