#pragma once
// A headless town with a forestry standing ACTIVE at the origin, woodcutters
// to hire and trees of the town's island to fell.

#include <gtest/gtest.h>

#include "buildings/town/building_forestry.h"
#include "buildings/town/building_tree_harvest.h"
#include "buildings/town/building_tree_plant.h"
#include "ent/task.h"
#include "tests/buildings/town/town_kind_world.h"
#include "world/tree_instance.h"

class forestryTown {
public:
    static constexpr int ISLAND = 1;
    static constexpr int BIRCH = 5;
    static constexpr int PINE = 7;
    static constexpr int SPRUCE = 11;
    static constexpr float OLD = 100000.0f;

    forestryTown()
    {
        world().m_iMainIsland = ISLAND;
        forestry = place(vec3(0, 0, 0));
    }
    ~forestryTown() { releaseQueuedRequests(world()); }

    uiMapView& world() { return w.hw.world(); }

    // Its parts stand where it stands before its nodes are made.
    ent::building_forestry* place(const vec3& at)
    {
        auto* b = new ent::building_forestry();
        b->setPosition(at);
        w.hw.spawn(b);
        b->updateTransforms();
        b->createNodes();
        releaseQueuedRequests(world());
        b->m_eState = ent::building::ACTIVE;
        return b;
    }

    // A tree of the kind, as old as asked, on the island; its index.
    int tree(const vec3& at, int kind = BIRCH, float age = OLD, int island = ISLAND)
    {
        world().addTreeInstance(at, kind, age, 1.0f, false, false, true, nullptr, island);
        return world().m_aTrees.size() - 1;
    }

    ent::citizen* hire(ent::building_forestry& b)
    {
        ent::citizen* c = hireWorker(w.hw, b);
        c->m_pWorkplace = &b;
        return c;
    }

    // The forestry's new felling sites join the world.
    void merge() { world().mergeNewEntities(); }

    constructionWorld w;
    ent::building_forestry* forestry = nullptr;
};

// The type of the plan, -1 for none.
inline int planType(const std::shared_ptr<ai::task>& plan) { return plan ? plan->m_iType : -1; }
