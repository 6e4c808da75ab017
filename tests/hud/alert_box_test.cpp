/*
 * Checks which one problem a building reports and when the boxes over it appear. A test building
 * answers the game's questions from plain flags, so problems can be mixed at will. Some tests ask
 * chooseAlert directly for the code; others run frames and look at a box's visibility, position
 * and tooltip. A frame must run between a change and a check on a box, because that is when boxes
 * are made and brought up to date.
 */
#include "tests/hud/selection_panels_world.h"

#include "core/geometry.h"
#include "ent/family.h"
#include "hud/ui_info_box.h"

namespace {

using ent::building;
using ent::resource;

// A building that has whatever problems the test gives it.
class troubledBuilding : public panelBuilding {
public:
    explicit troubledBuilding(const char* type) : panelBuilding(type) {}
    // All flags start false, so a test turns on just the problems it is about.
    bool fieldOff = false, soilOut = false, noPlanner = false, unthreshed = false, oxSupplyOff = false;
    bool forestry = false, animals = false, dock = false, offRoute = false, orchard = false, ripe = false;
    bool hold = false, shop = false;
    vec3 centre;

    bool isFieldInactive() const override { return fieldOff; }
    bool isSoilExhausted() const override { return soilOut; }
    bool lacksRotationManager() const override { return noPlanner; }
    bool hasHarvestToThresh() const override { return unthreshed; }
    bool isOxSupplyOff() const override { return oxSupplyOff; }
    bool isForestry() const override { return forestry; }
    bool hasAnimals() override { return animals; }
    bool isTradingDock() const override { return dock; }
    bool isTradeLinkMissing() const override { return offRoute; }
    bool isOrchard() const override { return orchard; }
    bool hasRipeFruitUnpicked() const override { return ripe; }
    bool isOnHold() const override { return hold; }
    bool isShop() const override { return shop; }
    vec3 getCenter() override { return centre; }
};

// Adds the problem overlay and a known camera to the shared panel fixture, so that box positions
// can be worked out in the test.
class AlertBoxes : public selectionPanels {
protected:
    // The building is spawned into the test world, and the tests never delete it themselves. It
    // starts ACTIVE; the construction test changes that state afterwards.
    troubledBuilding* troubled(const char* type = "building_well")
    {
        auto* b = m_h->spawn(new troubledBuilding(type));
        b->m_eState = building::ACTIVE;
        return b;
    }
    // For tests that need only the code: the missing material is thrown away. Call chooseAlert
    // directly to see it.
    int problemOf(troubledBuilding& b)
    {
        resource::type missing = resource::NONE;
        return chooseAlert(b, world(), missing);
    }
    void SetUp() override
    {
        // The base set-up has to come first, since the lines below already use the world.
        selectionPanels::SetUp();
        world().aOverlays[uiMapView::OVERLAY_PROBLEMS] = true;
        // A camera well back from the point it looks at.
        world().m_flZoom = world().m_flZoomGoal = 100.0f;
        // Runs once so that the view matrix matches the new zoom before a test places anything by
        // it.
        frame();
    }
    // Where a box over this point goes, by the camera of the last frame.
    vec2 screenOf(const vec3& p, float lift)
    {
        // Uses the matrix left by the last frame, so call it after frame(). The lift is in pixels
        // and is subtracted because screen y grows downwards.
        const vec3 s = worldToScreen(p, world().m_matViewProj, 1920, 1080);
        return vec2(s.x, s.y - lift);
    }
    // In view: the point the camera looks at; behind it: past the eye.
    vec3 inView() { return world().m_vCameraTarget; }
    // The target mirrored through the eye: with the eye at height 10 over a target at 0, it lies
    // at height 20. It is on the line of sight, so a bare perspective divide would still put it
    // mid-screen; only a test for depth can hide it.
    vec3 behind() { return world().m_vEyePos * 2.0f - world().m_vCameraTarget; }
};

// One building with every problem at once: mending them one by one shows
// each in its turn.
TEST_F(AlertBoxes, ProblemsShowInTheirOrderOfImportance)
{
    troubledBuilding& b = *troubled();
    ent::family household;
    household.m_flCreationTime = static_cast<float>(world().getGameTime());
    b.fieldOff = b.soilOut = b.noPlanner = b.unthreshed = b.oxSupplyOff = true;
    b.forestry = true;
    b.m_aWorkers.push(citizen());
    // A limit of 10 logs with none in stock and a single worker is what raises ALERT_FEW_CHOPPERS;
    // stocking 10 logs later meets the limit.
    resource limit;
    limit.m_eType = resource::LOGS;
    limit.m_flAmount = 10;
    b.m_aStockLimits.push(limit);
    b.m_bLiving = true;
    b.m_pFamily = &household;
    household.m_pDwelling = &b;
    household.m_bMovingOut = true;
    b.animals = true;
    b.m_aWorkers.clear();
    b.m_aWorkers.push(citizen());

    const double now = world().getGameTime();
    household.m_flLastClothes = household.m_flLastWarmClothes = household.m_flLastShoes =
        static_cast<float>(now - 1000.0);

    // The code is what the building must report before mend runs. A mend removes that problem and,
    // further down the table, also sets up the next one.
    struct step {
        int code;
        std::function<void()> mend;
    };
    // The order of the rows is the order of importance under test, so a new alert belongs at its
    // rank. In the first part all problems are present together and each mend uncovers the next;
    // from the second ALERT_FIELD on, the mends arrange most cases themselves.
    const step steps[] = {
        {ALERT_FIELD, [&] { b.fieldOff = false; }},
        {ALERT_SOIL_EXHAUSTED, [&] { b.soilOut = false; }},
        {ALERT_NO_ROTATION_MANAGER, [&] { b.noPlanner = false; }},
        {ALERT_NO_THRESHERS, [&] { b.unthreshed = false; }},
        {ALERT_OX_SUPPLY_OFF, [&] { b.oxSupplyOff = false; }},
        {ALERT_FEW_CHOPPERS, [&] { b.stock(resource::LOGS, 10); }},
        {ALERT_MOVING_OUT, [&] { household.m_bMovingOut = false; }},
        {ALERT_NO_MONEY, [&] { household.m_flMoney = 100.0f; }},
        {ALERT_NO_FOOD, [&] { b.stock(resource::FISH, 1); }},
        {ALERT_NO_WATER, [&] { b.stock(resource::DRINKING_WATER, 1); }},
        {ALERT_NO_FIREWOOD, [&] { b.stock(resource::CHARCOAL, 1); }},
        {ALERT_FOOD_VARIETY,
         [&] {
             // Together with the fish from an earlier step this makes three kinds of food, enough
             // to end the variety alert.
             b.stock(resource::BEEF, 1);
             b.stock(resource::MILK, 1);
         }},
        {ALERT_NO_CLOTHES, [&] { household.m_flLastClothes = static_cast<float>(now); }},
        {ALERT_NO_WARM_CLOTHES, [&] { household.m_flLastWarmClothes = static_cast<float>(now); }},
        {ALERT_NO_SHOES,
         [&] {
             // Ends the household's alerts at once and leaves the animals without workers, which
             // the next row expects as ALERT_FIELD.
             b.m_pFamily = nullptr;
             b.m_aWorkers.clear();
         }},
        {ALERT_FIELD, [&] { b.animals = false; }}, // animals and nobody to tend them
        {ALERT_NONE,
         [&] {
             // Emptying is reported as done only when nothing is left in stock, so the stock is
             // cleared in the same step.
             b.m_aResources.clear();
             b.forestry = false;
             b.m_bEmptying = true;
         }},
        {ALERT_EMPTIED,
         [&] {
             b.m_bEmptying = false;
             b.m_bLiving = false;
             // Five wood against a capacity of 1 fills the store for the next row.
             b.m_flStorageCapacity = 1.0f;
             b.stock(resource::WOOD, 5);
         }},
        {ALERT_STORAGE_FULL,
         [&] {
             b.m_bNoFullAlert = true;
             b.dock = b.offRoute = true;
         }},
        {ALERT_NO_TRADE_ROUTE,
         [&] {
             b.offRoute = false;
             b.orchard = b.ripe = true;
         }},
        {ALERT_FRUIT_UNPICKED,
         [&] {
             b.ripe = false;
             b.m_bLiving = b.hold = true;
         }},
        {ALERT_ON_HOLD, [&] { b.hold = false; }},
        {ALERT_NONE, [] {}},
    };
    int i = 0;
    for (const step& s : steps) {
        EXPECT_EQ(problemOf(b), s.code) << "step " << i;
        ++i;
        s.mend();
    }
    // The household is local to this test, so its link to the building is cut before it goes out
    // of scope.
    household.m_pDwelling = nullptr;
}

TEST_F(AlertBoxes, FamilyClothesAlertsWaitUntilTheFamilyCanAffordThem)
{
    troubledBuilding& home = *troubled("building_hata");
    ent::family household;
    household.m_flCreationTime = static_cast<float>(world().getGameTime());
    home.m_bLiving = true;
    home.m_pFamily = &household;
    household.m_pDwelling = &home;
    // Three foods, water and fuel silence the household alerts that rank above clothes.
    for (resource::type t :
         {resource::FISH, resource::BEEF, resource::MILK, resource::DRINKING_WATER, resource::FIREWOOD})
        home.stock(t, 1);
    household.m_flLastClothes = -5000.0f;
    // The limit is 40: at 39 the overdue clothes are not mentioned, at 40 they are.
    household.m_flMoney = 39.0f;
    EXPECT_EQ(problemOf(home), ALERT_NONE);
    household.m_flMoney = 40.0f;
    EXPECT_EQ(problemOf(home), ALERT_NO_CLOTHES);
    // Reserved food does not count: two free records are too few.
    home.m_aResources[0].m_bReserved = true;
    // The clothes are still overdue, but food variety ranks above them.
    EXPECT_EQ(problemOf(home), ALERT_FOOD_VARIETY);
    household.m_pDwelling = nullptr;
}

TEST_F(AlertBoxes, TheCurrentSiteAsksForItsFirstMissingMaterialAndForBuilders)
{
    troubledBuilding& site = *troubled();
    site.m_eState = building::CONSTRUCTION;
    EXPECT_EQ(problemOf(site), ALERT_NONE) << "not the current project";
    resource need;
    need.m_eType = resource::CLAY;
    need.m_flAmount = 4;
    site.m_aNeededResources.push(need);
    need.m_eType = resource::WOOD;
    site.m_aNeededResources.push(need);
    EXPECT_EQ(problemOf(site), ALERT_MISSING_MATERIAL)
        << "passed over for materials nobody has, it says so wherever it stands in the queue";
    world().m_pCurrentProject = &site;
    resource::type missing = resource::NONE;
    const int code = chooseAlert(site, world(), missing);
    // Either answer is accepted here, and the material and its text are checked only when the
    // first one comes back.
    EXPECT_TRUE(code == ALERT_MISSING_MATERIAL || code == ALERT_NO_BUILDERS);
    if (code == ALERT_MISSING_MATERIAL) {
        EXPECT_EQ(missing, resource::CLAY);
        EXPECT_EQ(narrow(alertText(code, missing, &site)),
                  "Can't find " + narrow(resource::getNameByValue(resource::CLAY)) + " anywhere");
    }
    // With no material left to ask for, only the lack of builders remains.
    site.m_aNeededResources.clear();
    EXPECT_EQ(problemOf(site), ALERT_NO_BUILDERS);
    world().m_pCurrentProject = nullptr;
}

TEST_F(AlertBoxes, BoxesShowOverTheBuildingOnlyWithTheOverlayAndInView)
{
    troubledBuilding& b = *troubled();
    b.fieldOff = true;
    b.centre = inView();
    frame();
    ASSERT_NE(b.m_pInfoBox, nullptr);
    uiInfoBox& box = *b.m_pInfoBox;
    EXPECT_TRUE(box.m_bVisible);
    EXPECT_EQ(box.m_iProblem, ALERT_FIELD);
    const vec2 expected = screenOf(b.centre, 80);
    EXPECT_NEAR(box.m_vPosition.x, expected.x, 0.01f);
    EXPECT_NEAR(box.m_vPosition.y, expected.y, 0.01f);
    EXPECT_EQ(narrow(box.m_pClickBox->m_sTooltip), "Field is not activated");

    world().aOverlays[uiMapView::OVERLAY_PROBLEMS] = false;
    frame();
    EXPECT_FALSE(box.m_bVisible);
    // Hiding resets the problem code but not the tooltip, so the code is the one to ask whether an
    // alert stands.
    EXPECT_EQ(box.m_iProblem, ALERT_NONE);
    EXPECT_EQ(narrow(box.m_pClickBox->m_sTooltip), "Field is not activated") << "kept while hidden";

    world().aOverlays[uiMapView::OVERLAY_PROBLEMS] = true;
    b.centre = behind();
    frame();
    EXPECT_FALSE(box.m_bVisible);
    // The box has to be back in view before it can be clicked.
    b.centre = inView();
    frame();
    click(centre(&box));
    EXPECT_EQ(world().m_pSelected, &b);
}

TEST_F(AlertBoxes, NeedsBoxesShowWithTheLocalMarketOverlay)
{
    troubledBuilding& shop = *troubled("building_shop");
    shop.shop = true;
    shop.centre = inView();
    frame();
    // The cast also checks that a shop's extra box is of the kind that lists resources.
    auto* needs = dynamic_cast<uiInfoBoxResources*>(shop.m_pExtraInfoBox);
    ASSERT_NE(needs, nullptr);
    needs->m_aResources.push(resource::FISH);
    frame();
    EXPECT_FALSE(needs->m_bVisible);
    world().aOverlays[uiMapView::OVERLAY_LOCAL_MARKET] = true;
    frame();
    EXPECT_TRUE(needs->m_bVisible);
    // This box sits 20 pixels above the point, not 80 like the problem box.
    EXPECT_NEAR(needs->m_vPosition.y, screenOf(shop.centre, 20).y, 0.01f);
}

TEST_F(AlertBoxes, AFreedBuildingTakesItsBoxesAlong)
{
    troubledBuilding* b = troubled("building_shop");
    b->shop = true;
    b->fieldOff = true;
    frame();
    ASSERT_NE(b->m_pInfoBox, nullptr);
    b->m_bTrash = true;
    // Frees the building, so b must not be used after this. The frame that follows is the real
    // check: it has to get by without touching the freed building or its boxes.
    world().removeTrash();
    frame(); // the layer keeps only the boxes of buildings that are there
}

} // namespace

namespace {

TEST_F(AlertBoxes, NeedsCellsShowTheFreeStockInRedWhenThereIsNone)
{
    troubledBuilding& shop = *troubled("building_shop");
    // Of 3 + 2 + 4 fish only the first 3 are free; the batches stocked with a flag set do not
    // count. An unlimited stock comes back as it is.
    shop.stock(resource::FISH, 3);
    shop.stock(resource::FISH, 2, true);
    shop.stock(resource::FISH, 4, false, true);
    shop.stock(resource::SALT, resource::UNLIMITED);
    EXPECT_FLOAT_EQ(needsStock(shop, resource::FISH), 3.0f);
    EXPECT_FLOAT_EQ(needsStock(shop, resource::SALT), resource::UNLIMITED);
    EXPECT_FLOAT_EQ(needsStock(shop, resource::BEEF), 0.0f);
    EXPECT_EQ(needsColour(0.0f), vec3(0.99609375f, 0.390625f, 0.390625f));
    EXPECT_EQ(needsColour(3.0f), vec3(0.99609375f, 0.99609375f, 0.99609375f));
    // Four cells of 32 and a margin of 2 make a width of 130; the height is 40.
    EXPECT_EQ(needsSize(4), vec2(2 + 4 * 32, 40));
}

} // namespace
