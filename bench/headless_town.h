#pragma once
// The headless town the world benchmarks run on: 1,500 citizens in 400
// families living in 400 houses whose entrances stand on a 40 x 40 node
// graph.

#include <vector>

#include "buildings/building.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "tests/support/headless_map_view.h"

// A house on the graph: an active building with its entrance node.
class benchHouse : public ent::building {
public:
    const char* className() const override { return "bench_house"; }
};

inline std::vector<NavNode*> buildHeadlessTown(headlessMapView& h)
{
    uiMapView& w = h.world();
    std::vector<NavNode*> grid;
    for (int z = 0; z < 40; ++z)
        for (int x = 0; x < 40; ++x) grid.push_back(h.addNode(vec3(x * 100.0f - 2000.0f, 0.0f, z * 100.0f - 2000.0f)));
    for (int z = 0; z < 40; ++z)
        for (int x = 0; x < 40; ++x) {
            if (x + 1 < 40) linkNavNodes(grid[z * 40 + x], grid[z * 40 + x + 1]);
            if (z + 1 < 40) linkNavNodes(grid[z * 40 + x], grid[(z + 1) * 40 + x]);
        }
    std::vector<ent::building*> houses;
    for (int i = 0; i < 400; ++i) {
        auto* b = new benchHouse();
        NavNode* entrance = grid[static_cast<size_t>(i * 4)];
        b->setPosition(entrance->vPos);
        b->m_eState = ent::building::ACTIVE;
        b->m_pEntrance = entrance;
        h.spawn(b, false);
        houses.push_back(b);
        w.m_aFamilies.push(new ent::family());
    }
    for (int i = 0; i < 1500; ++i) {
        auto* c = new ent::citizen();
        ent::building* home = houses[static_cast<size_t>(i % 400)];
        c->m_pFamily = w.m_aFamilies[i % 400];
        c->loadResources(home->m_vPos, home, i % 2);
        c->m_flAge = 20.0f + static_cast<float>(i % 40);
        c->setTypeName();
        c->m_pFamily->m_aMembers.push(c);
        w.m_aNewEnts.push(c);
    }
    w.mergeNewEntities();
    return grid;
}
