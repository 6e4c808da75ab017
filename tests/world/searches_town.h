/*
 * Supplies a world in which a test decides every answer a search may ask a building for.
 * townBuilding replaces the virtual queries with plain fields, and searchTown places such
 * buildings, carts and nodes in a headless world and puts known roads into its path cache. A test
 * first adds entities, then sets their fields and roads, and then runs the search, because the
 * fields are read at the time of the call.
 */
#pragma once
// A small town for the searches: buildings of any kind the test names, each
// with an entrance node, on a world whose path cache the test fills.

#include <set>

#include "buildings/building.h"
#include "ent/agent.h"
#include "ent/cart.h"
#include "ent/nav_node.h"
#include "tests/support/headless_map_view.h"
#include "world/nav/path_cache.h"

class townBuilding : public ent::building {
public:
    // clang-format off
    enum kind : unsigned {
        // One bit per kind, so a building can be several kinds at once by combining them.
        WELL = 1u << 0, WAREHOUSE = 1u << 1, GRANARY = 1u << 2, HAY_BARRACK = 1u << 3, HAY_DRYER = 1u << 4,
        DEPOSIT = 1u << 5, FORESTRY = 1u << 6, TREE_PLANT = 1u << 7, RADA = 1u << 8, DEPARTMENT = 1u << 9,
        OFFICE = 1u << 10,
    };
    // clang-format on

    townBuilding(const char* type, unsigned kinds) : m_pType(type), m_iKinds(kinds) {}

    const char* className() const override { return m_pType; }
    bool isWell() const override { return m_iKinds & WELL; }
    bool isWarehouse() const override { return m_iKinds & WAREHOUSE; }
    bool isGranary() const override { return m_iKinds & GRANARY; }
    bool isHayBarrack() const override { return m_iKinds & HAY_BARRACK; }
    bool isHayDryer() const override { return m_iKinds & HAY_DRYER; }
    bool isDeposit() const override { return m_iKinds & DEPOSIT; }
    bool isForestry() const override { return m_iKinds & FORESTRY; }
    bool isTreePlant() const override { return m_iKinds & TREE_PLANT; }
    bool isRada() const override { return m_iKinds & RADA; }
    bool isConstructionDepartment() const override { return m_iKinds & DEPARTMENT; }
    bool isConstructionOffice() const override { return m_iKinds & OFFICE; }

    // An empty set, the default, makes the building a source of nothing, even if it has stock.
    bool isSourceOf(const ent::resource::type& t) override { return m_aSources.count(t) > 0; }
    bool sellsResource(const ent::resource::type& t) override { return m_aSells.count(t) > 0; }
    // Ignores the type and the amount, so what a test passes for them cannot change the answer.
    bool canAcceptResource(const int&, const float&) override { return m_bAccepts; }
    bool isForCitizens() override { return m_bForCitizens; }
    bool isForProduction() override { return m_bForProduction; }
    bool takesFromOthers() override { return m_bTakesFromOthers; }
    bool hasFreeDiggingSpot() override { return m_bFreeSpot; }
    bool isReserved() override { return m_bReservedSeedling; }
    base* getOwner() override { return m_pOwnerEnt; }
    float exportAmount(const ent::resource::type&) override { return m_flExport; }
    void reconsiderReedPoints() override { ++m_iReedCalls; }

    // Appends a new entry on each call and never merges, so free, reserved and incoming amounts of
    // one type can lie side by side.
    void stock(ent::resource::type t, float amount, bool reserved = false, bool incoming = false)
    {
        ent::resource r;
        r.m_eType = t;
        r.m_flAmount = amount;
        r.m_bReserved = reserved;
        r.m_bIncoming = incoming;
        m_aResources.push(r);
    }

    const char* m_pType;
    unsigned m_iKinds;
    std::set<int> m_aSources, m_aSells;
    bool m_bAccepts = false;
    // These start in the state that lets a search succeed, so a test switches off only what it
    // checks.
    bool m_bForCitizens = true, m_bForProduction = true, m_bTakesFromOthers = false;
    bool m_bFreeSpot = true, m_bReservedSeedling = false;
    base* m_pOwnerEnt = nullptr;
    float m_flExport = 0.0f;
    int m_iReedCalls = 0;
};

// A hand cart in a state the test sets.
using townCart = ent::cart;

struct searchTown {
    static constexpr int CHUNK = 5;
    headlessMapView h;
    // Refers into h, and from is created through h as well, so h must stay declared before both.
    uiMapView& w = h.world();
    NavNode* from = node(vec3(0, 0, 0));

    ~searchTown()
    {
        // The paths of requests still waiting are freed here, and the queue is emptied before h is
        // destroyed so that no request keeps a pointer to a deleted path.
        for (NavRequest& r : w.m_qNavRequests) delete r.m_pPath;
        w.m_qNavRequests.clear();
    }

    NavNode* node(const vec3& p, int island = 0)
    {
        NavNode* n = h.addNode(p, island);
        // Cached paths are looked up by chunk, so nodes share one chunk unless a test changes it.
        n->iChunk = CHUNK;
        return n;
    }
    townBuilding* add(const char* type, const vec3& pos, unsigned kinds = 0, int state = ent::building::ACTIVE)
    {
        auto* b = new townBuilding(type, kinds);
        b->setPosition(pos);
        b->m_eState = state;
        // The entrance lies at the building's own position, so its straight distance from the
        // origin node is just the length of pos. It is set before spawning, like the state.
        b->m_pEntrance = node(pos);
        h.spawn(b);
        return b;
    }
    // The position is set once more after spawning so that a height such as y = 30 holds.
    townCart* cart(const vec3& pos, int state, bool kept = false)
    {
        auto* c = new townCart;
        c->setPosition(pos);
        c->m_eState = state;
        h.spawn(c);
        // A new cart stands on the ground with no home until its parking says.
        c->setPosition(pos);
        c->m_bResident = kept;
        c->m_pHomeNode = node(pos);
        return c;
    }
    // A known road of this length between two nodes, kept under a's chunk.
    void road(NavNode* a, NavNode* b, float length, int chunk = CHUNK)
    {
        // This stays changed after the call, so later lookups use the new chunk too.
        a->iChunk = chunk;
        chunk_array<pathPoint> points;
        for (const vec3& p : {a->vPos, (a->vPos + b->vPos) * 0.5f, b->vPos}) {
            pathPoint q;
            q.m_vPos = p;
            points.push(q);
        }
        // The length is passed apart from the points, so a road can be longer than its geometry:
        // 70 for nodes 50 apart.
        cachePath(w, a, b, points, vec2(), vec2(), length);
    }
    size_t queued() const { return w.m_qNavRequests.size(); }
};
