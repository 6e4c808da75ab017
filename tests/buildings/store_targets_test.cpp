/*
 * Checks how warehouses and granaries choose what to fetch, running both through the same cases so
 * that their rules can't drift apart. Each case builds a fresh world with one store, its target
 * list, its stock and its suppliers, then asks the store for a pick. A pick of NONE with amount 0
 * means that nothing is worth fetching.
 */
#include <gtest/gtest.h>

#include <vector>

#include "buildings/logistics/building_warehouse.h"
#include "buildings/town/building_granary.h"
#include "tests/buildings/construction_site.h"

namespace {

using ent::building;
using ent::resource;

struct targetRow {
    resource::type type;
    float target;
    float held;
    bool supplied;
};

// A store of either kind with its list, its stock and suppliers for the
// supplied rows, at the far end of a road from them.
template <class Store>
struct listedStore {
    // Kept as a member so that the world the store was built in lasts as long as the store pointer
    // is used.
    constructionWorld cw;
    Store* store = nullptr;

    explicit listedStore(const std::vector<targetRow>& rows)
    {
        store = cw.building<Store>(building::ACTIVE);
        store->m_pEntrance = cw.hw.addNode(vec3(-200, 0, 0));
        for (const targetRow& row : rows) {
            store->m_aTargets.push({row.type, row.target});
            // The qualified call goes straight to the base version, bypassing any override in the
            // store's class.
            if (row.held > 0.0f) store->ent::base::addResource(row.type, row.held);
            // 5000 exceeds the largest gap in kFetchCases, STONE's 4600, so supply never limits
            // the expected amount there.
            if (row.supplied) cw.supplier(row.type, 5000.0f);
        }
    }
};

// The amount is target minus stock. In the first case WOOD holds 100 and STONE 400, so WOOD wins
// with 1000 - 100 = 900 although STONE lacks 4600.
struct fetchCase {
    const char* name;
    std::vector<targetRow> rows;
    resource::type fetched;
    float amount;
};

// clang-format off
const fetchCase kFetchCases[] = {
    {"the lowest stock, whatever the missing amounts",
     {{resource::WOOD, 1000, 100, true}, {resource::STONE, 5000, 400, true}}, resource::WOOD, 900},
    {"a row short by under one unit does not hide the next",
     {{resource::NAIL, 10, 9.5f, true}, {resource::WOOD, 100, 20, true}}, resource::WOOD, 80},
    {"a row short by under one unit is never fetched",
     {{resource::NAIL, 10, 9.5f, true}}, resource::NONE, 0},
    {"a row nobody supplies is passed over",
     {{resource::BRICK, 100, 0, false}, {resource::WOOD, 100, 50, true}}, resource::WOOD, 50},
    {"a zero target is never fetched",
     {{resource::BRICK, 0, 0, true}}, resource::NONE, 0},
    {"every row at its target",
     {{resource::WOOD, 100, 100, true}, {resource::STONE, 50, 80, true}}, resource::NONE, 0},
};
// clang-format on

template <class Store>
void expectFetches(const fetchCase& c)
{
    listedStore<Store> t(c.rows);
    const resource pick = t.store->chooseResourceToFetch();
    EXPECT_EQ(pick.m_eType, c.fetched);
    EXPECT_FLOAT_EQ(pick.m_flAmount, c.amount);
}

} // namespace

TEST(StoreTargets, WarehouseAndGranaryFetchByOneRule)
{
    for (const fetchCase& c : kFetchCases) {
        SCOPED_TRACE(c.name);
        {
            SCOPED_TRACE("warehouse");
            expectFetches<ent::building_warehouse>(c);
        }
        {
            SCOPED_TRACE("granary");
            expectFetches<ent::building_granary>(c);
        }
    }
}

TEST(StoreTargets, CartsGoOnlyForAShareOfALoadAndBringAtMostOne)
{
    // Taken from the code's own load size, so the rows below stay valid if the capacity of WOOD
    // changes.
    const float load = ent::storeLoadOf(resource::WOOD, false);
    const struct {
        const char* name;
        float missing;
        resource::type fetched;
        float amount;
    } rows[] = {
        {"less than half a load missing", load * 0.4f, resource::NONE, 0.0f},
        {"half a load missing", load * 0.5f, resource::WOOD, load * 0.5f},
        {"more than a load missing", load * 3.0f, resource::WOOD, load},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A target of ten loads keeps the stock positive in each row: with three loads missing,
        // seven are held.
        listedStore<ent::building_warehouse> w({{resource::WOOD, 10 * load, 10 * load - row.missing, true}});
        listedStore<ent::building_granary> g({{resource::WOOD, 10 * load, 10 * load - row.missing, true}});
        for (ent::building* store : {static_cast<ent::building*>(w.store), static_cast<ent::building*>(g.store)}) {
            // 0.5 is the smallest share of a load worth a trip, and it is inclusive: 0.4 of a load
            // gives NONE, exactly half is fetched, and three loads are cut to one.
            const resource pick = store->chooseResourceForCart(0.5f, false);
            EXPECT_EQ(pick.m_eType, row.fetched) << store->className();
            EXPECT_FLOAT_EQ(pick.m_flAmount, row.amount) << store->className();
        }
    }
    EXPECT_FLOAT_EQ(ent::storeLoadOf(resource::WOOD, true), 3.0f * load) << "a wagon carries three cart loads";
}
