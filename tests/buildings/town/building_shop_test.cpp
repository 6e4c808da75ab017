/*
 * Checks a market stall: what it wants, fetches, sells and gives away, what it charges, how it
 * looks and how a damaged record is mended. Four sale slots drive the trade: each slot adds 100 to
 * the wanted amount of its good, stock and deliveries fill it, and goods without a slot can be
 * given away but not sold. The fixture supplies a stall with a keeper at the origin, while the
 * look of a new stall comes from two globals.
 */
#include <gtest/gtest.h>

#include "buildings/building_draw.h"
#include "buildings/town/building_shop.h"
#include "hud/ui_info_box.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/captured_log.h"
#include "world/hover_type.h"

namespace {

using ent::building;
using ent::building_shop;
using ent::resource;

// The keeper is hired up front because selling depends on a worker; a test that needs an empty
// counter clears m_aWorkers.
class MarketStall : public ::testing::Test {
protected:
    MarketStall()
    {
        stall = placeKind<building_shop>(w.hw, "building_shop", vec3(0, 0, 0));
        keeper = hireWorker(w.hw, *stall);
    }
    ~MarketStall() override { releaseQueuedRequests(w.hw.world()); }

    // Fills the slots from the first on and leaves later ones as they were. A stall has four
    // slots, so at most four goods may be passed.
    void sell(std::initializer_list<resource::type> goods)
    {
        int i = 0;
        for (resource::type good : goods) stall->m_aSaleSlots[i++] = good;
    }

    constructionWorld w;
    building_shop* stall = nullptr;
    ent::citizen* keeper = nullptr;
};

TEST_F(MarketStall, ComesFromItsCreatorWithoutASiteAndWithItsNodes)
{
    EXPECT_TRUE(stall->isShop());
    EXPECT_TRUE(stall->m_bNoConstruction);
    EXPECT_EQ(stall->m_iMaxWorkers, 1);
    EXPECT_EQ(stall->m_aSaleSlots.size(), 4);
    ASSERT_TRUE(stall->m_pVisitorNode && stall->m_pCartNode);
    EXPECT_FLOAT_EQ(stall->m_pVisitorNode->vPos.z, -20.0f);
    EXPECT_FLOAT_EQ(stall->m_pCartNode->vPos.x, 30.0f);
    EXPECT_EQ(stall->getVisitorNode(), stall->m_pVisitorNode);
}

TEST_F(MarketStall, WantsWhatIsMissingOfAHundredPerSlot)
{
    // Potatoes fill two slots and so want 200; with 150 in stock, 50 are missing.
    sell({resource::POTATO, resource::FLOUR, resource::POTATO});
    stall->ent::base::addResource(resource::POTATO, 150);
    stall->ent::base::reserveIncoming(resource::FLOUR, 100);
    const chunk_array<resource> wanted = stall->getWantedGoods();
    ASSERT_EQ(wanted.size(), 1) << "flour on its way fills its slot";
    EXPECT_EQ(wanted[0].m_eType, resource::POTATO);
    EXPECT_FLOAT_EQ(wanted[0].m_flAmount, 50.0f);
    EXPECT_TRUE(stall->canAcceptResource(resource::POTATO, 50));
    EXPECT_FALSE(stall->canAcceptResource(resource::POTATO, 51));
    EXPECT_FALSE(stall->canAcceptResource(resource::SALT, 1));
}

TEST_F(MarketStall, FetchesAGoodWhenItFallsToAFifth)
{
    w.supplier(resource::POTATO, 1000);
    sell({resource::POTATO, resource::POTATO, resource::FLOUR});
    struct fetchCase {
        float potatoes, flour;
        resource::type fetched;
        float amount;
    };
    // Two potato slots want 200 and the flour slot 100. The amount asked for is the slots' full
    // 200, not 200 less the stock. In the last row both goods stand at a twentieth, and potatoes
    // are chosen because flour cannot be had.
    const fetchCase cases[] = {
        {40, 100, resource::POTATO, 200}, // two slots: 40 is a fifth of 200
        {41, 100, resource::NONE, 0},
        {10, 5, resource::POTATO, 200}, // the town holds no flour
    };
    w.hw.world().getResourceTotal(resource::POTATO, true);
    for (const fetchCase& c : cases) {
        stall->m_aResources.clear();
        stall->ent::base::addResource(resource::POTATO, c.potatoes);
        stall->ent::base::addResource(resource::FLOUR, c.flour);
        w.hw.world().getResourceTotal(resource::FLOUR, true);
        const resource pick = stall->chooseResourceToFetch();
        EXPECT_EQ(pick.m_eType, c.fetched) << c.potatoes;
        EXPECT_FLOAT_EQ(pick.m_flAmount, c.amount) << c.potatoes;
    }
}

TEST_F(MarketStall, SellsOnlyGoodsOnSaleWithAKeeperAndGivesAwayTheRest)
{
    sell({resource::POTATO});
    stall->ent::base::addResource(resource::POTATO, 10);
    stall->ent::base::addResource(resource::SALT, 10);
    EXPECT_TRUE(stall->sellsResource(resource::POTATO));
    EXPECT_FALSE(stall->sellsResource(resource::SALT));
    EXPECT_FALSE(stall->isSourceOf(resource::POTATO)) << "goods on sale are never given away";
    EXPECT_TRUE(stall->isSourceOf(resource::SALT));
    stall->m_aWorkers.clear();
    EXPECT_FALSE(stall->sellsResource(resource::POTATO)) << "nobody at the counter";
}

TEST_F(MarketStall, PricesFollowTheGoodAndTheTownsPriceFactor)
{
    struct priceCase {
        resource::type good;
        float price;
    };
    w.hw.world().m_flMarketPriceFactor = 2.0f;
    for (const priceCase& c : {priceCase{resource::CHICKEN_EGG, 0.002f}, priceCase{resource::FIREWOOD, 0.02f},
                               priceCase{resource::CLOTHES, 0.2f}})
        EXPECT_FLOAT_EQ(stall->getPrice(c.good), c.price) << c.good;
}

TEST_F(MarketStall, EmptyingClearsTheSlotsAndTheScrapsAndTheBoxListsTheGoods)
{
    uiInfoBoxResources box;
    stall->m_pExtraInfoBox = &box;
    sell({resource::POTATO, resource::FLOUR, resource::POTATO});
    stall->ent::base::addResource(resource::SALT, 0.5f);
    stall->ent::base::addResource(resource::FLOUR, 30.0f);
    stall->update();
    // Potatoes hold two slots but are listed once, in the order of their first slot.
    ASSERT_EQ(box.m_aResources.size(), 2);
    EXPECT_EQ(box.m_aResources[0], resource::POTATO);
    EXPECT_EQ(box.m_aResources[1], resource::FLOUR);

    // Emptying removes the half unit of salt as a scrap, while the 30 flour stay in stock.
    stall->m_bEmptying = true;
    stall->update();
    EXPECT_TRUE(box.m_aResources.isEmpty());
    for (int32_t slot : stall->m_aSaleSlots) EXPECT_EQ(slot, 0);
    EXPECT_FLOAT_EQ(stall->getResourceAmount(resource::SALT, true, true), 0.0f);
    EXPECT_FLOAT_EQ(stall->getResourceAmount(resource::FLOUR, true, true), 30.0f);
    // The box is a local that ends before the fixture's stall, so the stall must not keep its
    // address.
    stall->m_pExtraInfoBox = nullptr;
}

TEST_F(MarketStall, ANewStallTakesTheLookLastChosen)
{
    // These globals hold the look chosen last and outlive a test, which is why they go back to 0
    // at the end.
    giShopModel = 2;
    giShopOverlay = 4;
    auto* next = placeKind<building_shop>(w.hw, "building_shop", vec3(100, 0, 0), building::PLACING);
    next->applyDefaultSettings();
    EXPECT_EQ(next->m_iStallVariant, 2);
    EXPECT_EQ(next->m_iOverlay, 4);
    giShopModel = 7;
    giShopOverlay = -3;
    next->applyDefaultSettings();
    EXPECT_EQ(next->m_iStallVariant, 0) << "a remembered look out of range starts the round";
    EXPECT_EQ(next->m_iOverlay, 0);
    next->draw(mat4(), mat4());
    giShopModel = 0;
    giShopOverlay = 0;
}

// Stores each model with the place where its origin lands in the world, so a test can count models
// and check positions.
struct recordingStallRenderer : buildingRenderer {
    std::vector<std::pair<int, vec3>> draws;
    void drawModel(int model, const mat4& world, const chunk_array<float>&, int, float, float) override
    {
        draws.emplace_back(model, world.transformPoint(vec3()));
    }
};

TEST_F(MarketStall, DrawsTheGoodsOnTheCounterAndTheChosenLook)
{
    const int potatoes = w.addModel("shop_potato.tst");
    w.addModel("shop_milk.tst");
    // Look 2 is drawn with the file numbered 3, since variants count from 0.
    const int look = w.addModel("building_shop_var3.tst");
    // Tables built earlier would not know the models just added, and tables built here would
    // outlast them, hence the second call at the end.
    resource::forgetBuiltTables();
    auto* shown = placeKind<building_shop>(w.hw, "building_shop", vec3(500, 0, 0));
    shown->m_iStallVariant = 2;
    shown->m_aSaleSlots[1] = resource::POTATO;
    shown->m_aSaleSlots[2] = resource::MILK; // none in stock
    shown->ent::base::addResource(resource::POTATO, 20);
    shown->updateTransforms();
    recordingStallRenderer r;
    setBuildingRenderer(&r);
    shown->draw(mat4(), mat4());
    // The second draw is from far away: the goods are left out but the look is drawn again, so the
    // counts are 1 and 2.
    shown->m_flCameraDistance = 1900.0f;
    shown->draw(mat4(), mat4());
    setBuildingRenderer(nullptr);
    int counter = 0, looks = 0;
    for (const auto& [model, at] : r.draws) {
        if (model == potatoes) {
            ++counter;
            EXPECT_FLOAT_EQ(at.x, 500.0f + 3.65f) << "the second place on the counter";
        }
        looks += model == look ? 1 : 0;
    }
    EXPECT_EQ(counter, 1) << "only near the camera, only goods in stock";
    EXPECT_EQ(looks, 2);
    EXPECT_TRUE(shown->m_aParts[1]->m_bVisible);
    // draw() sets the visibility of the parts, so a changed variant shows in them only after
    // another draw.
    shown->m_iStallVariant = 1;
    shown->draw(mat4(), mat4());
    EXPECT_FALSE(shown->m_aParts[1]->m_bVisible) << "the second look has no barrel";
    resource::forgetBuiltTables();
}

TEST_F(MarketStall, RoundTripsAndMendsItsSlotsAndLook)
{
    tempFolder folder;
    sell({resource::POTATO, resource::NONE, resource::HORILKA});
    stall->m_iStallVariant = 1;
    stall->m_iOverlay = 3;
    const std::vector<unsigned char> first = saveKind(*stall, folder / "a.save");
    building_shop loaded;
    loadKind(loaded, folder / "a.save");
    loaded.postLoad();
    EXPECT_EQ(loaded.m_aSaleSlots[2], resource::HORILKA);
    EXPECT_EQ(loaded.m_iOverlay, 3);
    EXPECT_EQ(saveKind(loaded, folder / "b.save"), first);

    expectEveryCutRefused(first, folder / "cut.save", [] { return new building_shop(); });

    // The tail: slot count, four slots, then variant, overlay and two spares.
    const size_t tail = first.size() - 4 * 4 - 4 * 4 - 4;
    // The 36 bytes of the old tail are cut off, so a new one can be put behind the untouched front
    // part.
    std::vector<unsigned char> bytes(first.begin(), first.begin() + static_cast<long>(tail));
    auto putInt = [&bytes](int32_t v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        bytes.insert(bytes.end(), p, p + 4);
    };
    // Two slots instead of four, then variant 7 and overlay -1. The load succeeds all the same:
    // the slots are filled up to four with 0, and both look values become 0.
    putInt(2);
    putInt(resource::POTATO);
    putInt(resource::SALT);
    for (int32_t v : {7, -1, 0, 0}) putInt(v);
    writeKindBytes(folder / "short.save", bytes);
    building_shop mended;
    // The expected warning starts with the type name, so the name is set before loading.
    mended.setTypeName();
    const std::string log = capturedLogOf([&] { loadKind(mended, folder / "short.save"); });
    EXPECT_EQ(mended.m_aSaleSlots.size(), 4);
    EXPECT_EQ(mended.m_aSaleSlots[1], resource::SALT);
    EXPECT_EQ(mended.m_aSaleSlots[3], 0);
    EXPECT_EQ(mended.m_iStallVariant, 0);
    EXPECT_EQ(mended.m_iOverlay, 0);
    EXPECT_NE(log.find("WARNING: building_shop: 2 sale slots"), std::string::npos) << log;
    EXPECT_NE(log.find("stall overlay -1"), std::string::npos) << log;

    // Goes back to the common front part. A slot holding 105 is not mended like the values above;
    // the load throws an int.
    bytes.resize(tail);
    putInt(1);
    putInt(105);
    writeKindBytes(folder / "bad.save", bytes);
    building_shop refused;
    EXPECT_THROW(loadKind(refused, folder / "bad.save"), int);
}

} // namespace
