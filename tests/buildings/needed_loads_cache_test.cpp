/*
 * Checks when remembered loads of a building site may be used again. Each case shows the cache a
 * site through remember, changes one thing and asks through answers whether the loads still hold.
 * Part order, open and standing steps, stage materials and amounts, free stock, the demolishing
 * flag and the loads themselves all count. The state of a bare step and the amount of stock set
 * aside do not.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "assets/model.h"
#include "buildings/needed_loads_cache.h"
#include "ent/building_part.h"
#include "tests/support/headless_world.h"

namespace {

using ent::neededLoadsCache;
using ent::resource;

// A site of two parts: walls of wood and a roof of thatch, with a bare step
// that takes no material, some wood on the ground and clay set aside.
struct siteInputs {
    // Declared first so that it is built before the parts and destroyed after them.
    headlessWorld m_world; // parts look their models up in it
    // The steps point at these stages and m_aParts points at the two parts below, so a copied site
    // would still refer to the members of the first one. Build a new site instead of copying.
    buildStage m_wall, m_roof, m_bare;
    buildingPart m_walls{-1, -1, 1, vec3(), 0.0f, -1};
    buildingPart m_top{-1, -1, 1, vec3(), 0.0f, -1};
    chunk_array<buildingPart*> m_aParts;
    chunk_array<resource> m_aStock;
    chunk_array<resource> m_aLoads;
    bool m_bDemolishing = false;

    siteInputs()
    {
        m_wall.m_iResource = resource::WOOD;
        m_wall.m_flAmount = 10.0f;
        m_roof.m_iResource = resource::THATCH;
        m_roof.m_flAmount = 4.0f;
        for (const buildStage* stage : {&m_wall, &m_wall, &m_bare}) m_walls.m_aBuildSteps.push(stepOf(stage));
        m_top.m_aBuildSteps.push(stepOf(&m_roof));
        // The walls now have one open wood step, one standing wood step and one bare step, so that
        // each kind can be changed on its own.
        m_walls.m_aBuildSteps[1].m_iState = buildStep::BUILT;
        m_aParts = {&m_walls, &m_top};
        m_aStock = {resource{resource::WOOD, 3.0f, false, false}, resource{resource::CLAY, 2.0f, true, false}};
        // The loads that fit this site, written out by hand: the open wall step takes 10 wood and
        // 3 lie free, which leaves 7. The roof finds no thatch, so all 4 are needed. The standing
        // step asks for nothing more.
        m_aLoads = {resource{resource::WOOD, 7.0f, false, false}, resource{resource::THATCH, 4.0f, false, false}};
    }

    static buildStep stepOf(const buildStage* stage)
    {
        buildStep step;
        step.m_pStage = stage;
        return step;
    }

    bool answered(const neededLoadsCache& cache) const
    {
        return cache.answers(m_aParts, m_aStock, m_bDemolishing, m_aLoads);
    }
};

// The loads may be reused only while every input they were made from holds
// the very same value: anything else works them out again.
TEST(NeededLoadsCache, ReusesTheLoadsOnlyForTheSameInputs)
{
    // One change to a fresh site, and whether the cache may still answer after it. The smallest
    // stock change uses nextafter, which gives the next float above 3, so amounts have to be
    // compared exactly and not within a tolerance.
    struct change {
        const char* m_szName;
        std::function<void(siteInputs&)> m_fnApply;
        bool m_bStillAnswers;
    };
    // clang-format off
    const change changes[] = {
        {"nothing",                         [](siteInputs&) {},                                                      true},
        {"a builder takes an open step",    [](siteInputs& s) { s.m_walls.m_aBuildSteps[0].m_iState = buildStep::BUILDING; }, false},
        {"a standing step is taken down",   [](siteInputs& s) { s.m_walls.m_aBuildSteps[1].m_iState = buildStep::NOT_BUILT; }, false},
        {"a bare step is built",            [](siteInputs& s) { s.m_walls.m_aBuildSteps[2].m_iState = buildStep::BUILT; },  true},
        {"a stage asks for more",           [](siteInputs& s) { s.m_roof.m_flAmount = 5.0f; },                       false},
        {"a stage takes another material",  [](siteInputs& s) { s.m_roof.m_iResource = resource::CLAY; },            false},
        {"the parts come in another order", [](siteInputs& s) { s.m_aParts = {&s.m_top, &s.m_walls}; },             false},
        {"stock moves by the least step",   [](siteInputs& s) { s.m_aStock[0].m_flAmount = std::nextafter(3.0f, 4.0f); }, false},
        {"stock is set aside",              [](siteInputs& s) { s.m_aStock[0].m_bReserved = true; },                 false},
        {"set-aside stock changes",         [](siteInputs& s) { s.m_aStock[1].m_flAmount = 1.0f; },                  true},
        {"set-aside stock is freed",        [](siteInputs& s) { s.m_aStock[1].m_bReserved = false; },                false},
        {"a delivery arrives",              [](siteInputs& s) { s.m_aStock.push(resource{resource::THATCH, 1.0f, false, true}); }, false},
        {"the site starts coming down",     [](siteInputs& s) { s.m_bDemolishing = true; },                          false},
        {"the loads are changed elsewhere", [](siteInputs& s) { s.m_aLoads[1].m_flAmount = 3.0f; },                  false},
        {"the loads are emptied elsewhere", [](siteInputs& s) { s.m_aLoads.clear(); },                               false},
    };
    // clang-format on
    for (const change& c : changes) {
        // A new site and cache for each row, so that changes do not add up.
        siteInputs site;
        neededLoadsCache cache;
        EXPECT_FALSE(site.answered(cache)) << "a cache that has seen nothing answers nothing";
        cache.remember(site.m_aParts, site.m_aStock, site.m_bDemolishing, site.m_aLoads);
        c.m_fnApply(site);
        EXPECT_EQ(site.answered(cache), c.m_bStillAnswers) << c.m_szName;
        // Remembering again replaces the earlier state. This also covers the row that clears the
        // loads: an empty list, once remembered, is a valid answer and must not be taken for a
        // cache that has seen nothing.
        cache.remember(site.m_aParts, site.m_aStock, site.m_bDemolishing, site.m_aLoads);
        EXPECT_TRUE(site.answered(cache)) << c.m_szName << ", once remembered";
    }
}

} // namespace
