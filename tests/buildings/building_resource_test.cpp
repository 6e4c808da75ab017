/*
 * Tests the resource pile: the model and layers it shows, when its harvest rots, when it fades,
 * what it supplies, how its nodes are linked and what a save keeps. Piles are placed in a
 * constructionWorld, and time is set directly on the world before update() is called. Drawing is
 * observed through a recording renderer, and saving by comparing the bytes of two saves.
 */
#include <gtest/gtest.h>

#include "buildings/building_draw.h"
#include "buildings/building_resource.h"
#include "tests/buildings/town/town_kind_world.h"

namespace {

using ent::building;
using ent::building_resource;
using ent::pileLook;
using ent::resource;

TEST(ResourcePileLook, ModelAndLayersFollowTheResourceAndAmount)
{
    struct lookCase {
        resource::type type;
        float amount;
        const char* model;
        int layers;
    };
    // Layers grow with the amount but stop at a limit, so 21000 and 90000 wood both show 21, and a
    // small amount such as 40 clay still shows one. The harvest kinds ask for ALL_LAYERS instead
    // of a count.
    const lookCase cases[] = {
        {resource::WOOD, 500, "wood_stack.tst", 1},
        {resource::WOOD, 21000, "wood_stack.tst", 21},
        {resource::WOOD, 90000, "wood_stack.tst", 21},
        {resource::CLAY, 250, "clay_stack.tst", 6},
        {resource::CLAY, 40, "clay_stack.tst", 1},
        {resource::NAIL, 1000, "crate_stack.tst", 9},
        {resource::THATCH, 260, "thatch_stack.tst", 3},
        {resource::STONE, 900, "stone_stack.tst", 5},
        {resource::POTATO_HARVEST, 10, "stack_potato.tst", pileLook::ALL_LAYERS},
        {resource::SUNFLOWER_HARVEST, 10, "stack_sunflower.tst", pileLook::ALL_LAYERS},
        {resource::HEMP_HARVEST, 10, "carry_hemp.tst", pileLook::ALL_LAYERS},
        {resource::BUCKWHEAT_HARVEST, 10, "carry_buckwheat.tst", pileLook::ALL_LAYERS},
        {resource::FLAX_HARVEST, 10, "flax_stook.tst", pileLook::ALL_LAYERS},
        {resource::WHEAT_HARVEST, 10, "stook.tst", pileLook::ALL_LAYERS},
    };
    for (const lookCase& c : cases) {
        const pileLook look = ent::pileLookFor(c.type, c.amount);
        EXPECT_STREQ(look.m_szModel, c.model) << c.type;
        EXPECT_EQ(look.m_iLayers, c.layers) << c.type << " " << c.amount;
    }
}

class ResourcePile : public ::testing::Test {
protected:
    // A destructor's body runs before the members are destroyed, so the world holding the queued
    // requests still exists here.
    ~ResourcePile() override { releaseQueuedRequests(w.hw.world()); }

    building_resource* pile(resource::type type, float amount, float decay = 0.0f)
    {
        auto* p = placeKind<building_resource>(w.hw, "building_resource", vec3(100, 0, 100));
        p->m_flDecayRate = decay;
        p->ent::base::addResource(type, amount);
        return p;
    }
    // A frame of one game-time unit in the month (0: January).
    void frameIn(int month)
    {
        // A month is 1 / 0.0006, about 1667 units of year time, and the added half lands in its
        // middle: month 0 gives about 833 and month 11 about 19167.
        w.hw.world().m_dYearTime = (month + 0.5) / 0.0006 / 1.0;
        w.hw.world().m_dFrameTime = 1.0;
    }

    constructionWorld w;
};

TEST_F(ResourcePile, HarvestRotsOnlyInWinterAndOnlyWhileNobodyIsTakingIt)
{
    struct decayCase {
        int month;
        bool reserved;
        bool rots;
    };
    // Months 11, 0 and 1 are December to February; 2 and 10 are the neighbours on either side,
    // where nothing may rot. The last case repeats January with a reserved record.
    for (const decayCase& c : {decayCase{11, false, true}, decayCase{0, false, true}, decayCase{1, false, true},
                               decayCase{2, false, false}, decayCase{10, false, false}, decayCase{0, true, false}}) {
        building_resource* p = pile(resource::POTATO_HARVEST, 100, 2.0f);
        p->m_aResources[0].m_bReserved = c.reserved;
        frameIn(c.month);
        p->update();
        EXPECT_EQ(p->m_aResources[0].m_flAmount < 100.0f, c.rots) << c.month << c.reserved;
    }
    building_resource* wood = pile(resource::WOOD, 100);
    frameIn(0);
    wood->update();
    EXPECT_FLOAT_EQ(wood->m_aResources[0].m_flAmount, 100.0f) << "no decay rate, no rot";
}

TEST_F(ResourcePile, APileOfOnlyIncomingStockCountsAsEmptyAndFades)
{
    auto* p = placeKind<building_resource>(w.hw, "building_resource", vec3(0, 0, 0));
    p->ent::base::reserveIncoming(resource::WOOD, 50);
    // June is outside the rotting months, so the fade can only come from the pile holding no stock
    // of its own.
    frameIn(5);
    p->update();
    EXPECT_EQ(p->m_eState, building::FADE_OUT);
}

TEST_F(ResourcePile, SuppliesOnlyItsFirstRecordsResource)
{
    building_resource* p = pile(resource::WOOD, 100);
    // Clay becomes the second record. It lies on the pile but is not offered until the wood record
    // is no longer first.
    p->ent::base::addResource(resource::CLAY, 100);
    EXPECT_TRUE(p->isSourceOf(resource::WOOD));
    EXPECT_FALSE(p->isSourceOf(resource::CLAY));
    EXPECT_TRUE(p->isResourceStack());
    // Even one more unit of its own resource is refused, so a pile is not a place to deliver to.
    EXPECT_FALSE(p->canAcceptResource(resource::WOOD, 1));
}

TEST_F(ResourcePile, NodesWithAndWithoutASourceField)
{
    building_resource* loose = pile(resource::WOOD, 100);
    EXPECT_TRUE(loose->m_pCartNode) << "a loose pile has a cart stop";
    auto* field = w.building<testSite>(building::ACTIVE);
    field->m_pEntrance = w.hw.addNode(vec3(50, 0, 50));
    auto* harvest = new building_resource();
    // The source and position are set before createNodes(), which makes a cart stop for a loose
    // pile but none for a harvest with a source.
    harvest->m_pSource = field;
    harvest->setPosition(vec3(60, 0, 60));
    w.hw.spawn(harvest);
    harvest->createNodes();
    EXPECT_TRUE(harvest->m_pEntrance);
    EXPECT_FALSE(harvest->m_pCartNode);
    bool linked = false;
    // The tie to the field is a queued navigation request, so the queue is searched. This shows
    // that some interconnection was asked for, not which nodes it joins.
    for (const NavRequest& r : w.hw.world().m_qNavRequests) linked = linked || r.m_pInterconnect;
    EXPECT_TRUE(linked) << "the pile is tied to its field's entrance";
}

// Stands in for the real renderer and keeps just the model index and layer count of each draw.
struct recordingPileRenderer : buildingRenderer {
    std::vector<std::pair<int, int>> draws;
    void drawModel(int model, const mat4&, const chunk_array<float>&, int stages, float, float) override
    {
        draws.emplace_back(model, stages);
    }
};

TEST_F(ResourcePile, DrawsItsModelWithTheLayersOfItsAmount)
{
    const int stone = w.addModel("stone_stack.tst");
    building_resource* p = pile(resource::STONE, 300);
    recordingPileRenderer r;
    setBuildingRenderer(&r);
    p->draw(mat4(), mat4());
    // Beyond the drawing distance, so the second draw must add no entry.
    p->m_flCameraDistance = 3100.0f;
    p->draw(mat4(), mat4());
    // The renderer is a local, so it is unset before the ASSERT below can leave the test.
    setBuildingRenderer(nullptr);
    ASSERT_EQ(r.draws.size(), 1u) << "not drawn far away";
    EXPECT_EQ(r.draws[0], std::make_pair(stone, 3));
}

TEST_F(ResourcePile, RoundTripsItsDecayOwnerAndSource)
{
    tempFolder folder;
    auto* farm = w.building<testSite>(building::ACTIVE);
    building_resource* p = pile(resource::POTATO_HARVEST, 100, 0.25f);
    p->m_pOwner = farm;
    const std::vector<unsigned char> first = saveKind(*p, folder / "a.save");
    building_resource loaded;
    loadKind(loaded, folder / "a.save");
    // The loaded pile reads its references in the same world, so after postLoad() its owner must
    // be the very same farm object.
    loaded.postLoad();
    EXPECT_EQ(loaded.m_pOwner, farm);
    EXPECT_EQ(loaded.m_pSource, nullptr);
    EXPECT_FLOAT_EQ(loaded.m_flDecayRate, 0.25f);
    // Saving the loaded pile again catches a lost or altered field without naming each one.
    EXPECT_EQ(saveKind(loaded, folder / "b.save"), first);
    expectEveryCutRefused(first, folder / "cut.save", [] { return new building_resource(); });
}

} // namespace
