/*
 * Checks how saved vehicle orders and a saved project list are turned back into usable ones. Each
 * test spawns a small world, fills a list with sound and broken entries, runs the restoring call
 * and compares what is left. Orders are checked from two sides: by saved index in the returned
 * list, and by place in the world's own list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "buildings/building.h"
#include "ent/citizen.h"
#include "ent/livestock_animal.h"
#include "tests/support/headless_map_view.h"
#include "world/restored_lists.h"
#include "world/vehicle_orders.h"

namespace {

struct restoreWorld {
    headlessMapView h;
    uiMapView& world = h.world();
    ent::building* shed = h.spawn(new ent::building());
    ent::building* farm = h.spawn(new ent::building());
    ent::citizen* person = h.spawn(new ent::citizen());
    ent::cow* ox = h.spawn(new ent::cow());
};

savedOrder record(int kind, ent::base* client, float progress = 0.0f, std::vector<ent::base*> animals = {})
{
    savedOrder s;
    s.m_iKind = kind;
    s.m_pClient = client;
    s.m_flProgress = progress;
    for (ent::base* a : animals) s.m_aAnimals.push(a);
    return s;
}

} // namespace

TEST(RestoredOrders, KeepOnlyOrdersTheTownCanServe)
{
    restoreWorld w;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    chunk_array<savedOrder> saved;
    // Of the four animal entries the ox and the citizen come back, in that order: a person counts
    // as an agent here, while the shed and the null are dropped.
    saved.push(record(VEHICLE_PLOUGH, w.farm, 0.25f, {w.ox, w.shed, nullptr, w.person}));
    saved.push(record(VEHICLE_KINDS, w.shed));
    saved.push(record(-1, w.shed));
    saved.push(record(VEHICLE_CART, nullptr));
    saved.push(record(VEHICLE_CART, w.person));
    // Entries 5 to 8 have a sound client but a bad progress. 1.5 is cut to 1 and -0.5 to 0; NaN
    // and infinity both give 0, so infinity is not treated like 1.5.
    saved.push(record(VEHICLE_CART, w.shed, 1.5f));
    saved.push(record(VEHICLE_CART, w.shed, -0.5f));
    saved.push(record(VEHICLE_CART, w.shed, nan));
    saved.push(record(VEHICLE_CART, w.shed, inf));
    saved[0].m_bTaken = true;
    saved[0].m_iAnimalsNeeded = 2;
    saved[5].m_iAnimalsNeeded = -3;

    const chunk_array<order*> bySaved = restoreOrders(w.world, saved);

    // The result keeps one slot per saved entry, null where the order was dropped, so a saved
    // index still finds its order although the world's list has closed up.
    ASSERT_EQ(bySaved.size(), saved.size());
    for (int dropped : {1, 2, 3, 4}) EXPECT_EQ(bySaved[dropped], nullptr) << dropped;
    const std::vector<order*> kept = {bySaved[0], bySaved[5], bySaved[6], bySaved[7], bySaved[8]};
    EXPECT_EQ(std::vector<order*>(w.world.m_aOrders.begin(), w.world.m_aOrders.end()), kept);

    const order& plough = *bySaved[0];
    EXPECT_EQ(plough.m_iKind, VEHICLE_PLOUGH);
    EXPECT_EQ(plough.m_pClient, w.farm);
    EXPECT_TRUE(plough.m_bTaken);
    EXPECT_EQ(plough.m_flProgress, 0.25f);
    EXPECT_EQ(plough.m_iAnimalsNeeded, 2);
    EXPECT_EQ(std::vector<ent::agent*>(plough.m_aAnimals.begin(), plough.m_aAnimals.end()),
              (std::vector<ent::agent*>{w.ox, w.person}));
    EXPECT_EQ(plough.m_iSaveIndex, -1);

    EXPECT_EQ(bySaved[5]->m_flProgress, 1.0f);
    EXPECT_EQ(bySaved[5]->m_iAnimalsNeeded, 0);
    EXPECT_EQ(bySaved[6]->m_flProgress, 0.0f);
    EXPECT_EQ(bySaved[7]->m_flProgress, 0.0f);
    EXPECT_EQ(bySaved[8]->m_flProgress, 0.0f);
}

TEST(RestoredProjects, DropEntriesThatAreNoBuildingsAndRepeats)
{
    restoreWorld w;
    chunk_array<ent::base*> projects;
    // The first mention of each building decides its place: shed, then farm. Their repeats, the
    // two living entities and the null go.
    for (ent::base* e : std::vector<ent::base*>{w.shed, w.person, w.farm, w.shed, nullptr, w.farm, w.ox})
        projects.push(e);

    restoreProjects(projects);

    EXPECT_EQ(std::vector<ent::base*>(projects.begin(), projects.end()), (std::vector<ent::base*>{w.shed, w.farm}));
}
