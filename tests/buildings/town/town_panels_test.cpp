/*
 * Fills a properties panel from one town building at a time and compares the added boxes by order,
 * text and position. The hall's test goes further and clicks them, following the effect into the
 * world's policies and back into the open panel. Boxes belong to the panel, which the fixture
 * holds; the buildings live in the headless world. The panel therefore has to go first, and a new
 * filling ends the life of the boxes from the one before.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_static.h"
#include "buildings/town/building_camp_center.h"
#include "buildings/town/building_camp_storage.h"
#include "buildings/town/building_forestry.h"
#include "buildings/town/building_primary_school.h"
#include "buildings/town/building_rada.h"
#include "buildings/town/building_tree_plant.h"
#include "core/utf.h"
#include "ent/citizen.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_sale_records_list.h"
#include "hud/ui_vacancy_list.h"
#include "tests/buildings/town/town_world.h"
#include "tests/hud/hud_world.h"

namespace {

// The std::string copies the characters before the temporary UTF-8 string is destroyed, so the
// result can be kept.
std::string text(const uiBox* b) { return wideToUtf8(b->m_sText).c_str(); }

class TownPanels : public hudWorld {
protected:
    // What the building adds to a fresh properties panel at (10, 20).
    std::vector<uiBox*> filled(ent::building& b)
    {
        // Replaces the previous panel and destroys it, so pointers returned by an earlier call
        // must not be used after this.
        m_pPanel = std::make_unique<uiBuildingProperties>(vec2(10, 20), vec2(418, 781));
        // A new panel may already have children of its own; counting them first leaves just what
        // the building adds.
        const int before = m_pPanel->m_aChildren.size();
        b.fillInfoPanel(m_pPanel.get());
        std::vector<uiBox*> added;
        for (int i = before; i < m_pPanel->m_aChildren.size(); ++i) added.push_back(m_pPanel->m_aChildren[i]);
        return added;
    }
    void TearDown() override
    {
        // The panel is destroyed while the world its building belongs to still exists; the base
        // class takes that down next.
        m_pPanel.reset();
        hudWorld::TearDown();
    }

    std::unique_ptr<uiBuildingProperties> m_pPanel;
};

TEST_F(TownPanels, TheHallOpensThePagesAndItsSeasonalBoxWaitsForACounselor)
{
    auto* hall = townTest::make<ent::building_rada>(*m_h, "building_rada");
    hall->m_eState = ent::building::ACTIVE;
    const std::vector<uiBox*> added = filled(*hall);
    ASSERT_EQ(added.size(), 4u);
    EXPECT_EQ(text(added[0]), "Population");
    EXPECT_EQ(added[0]->m_vPosition, vec2(50, 170));
    EXPECT_EQ(text(added[1]), "Economy");
    EXPECT_EQ(added[1]->m_vPosition, vec2(50, 204));
    auto* migration = dynamic_cast<uiCheckBox*>(added[2]);
    auto* seasonal = dynamic_cast<uiCheckBox*>(added[3]);
    ASSERT_TRUE(migration && seasonal);
    // The hall keeps a pointer to the box it added, through which it can update an open panel
    // later.
    EXPECT_EQ(seasonal, hall->m_pSeasonalHiringBox);
    EXPECT_EQ(seasonal->m_vPosition, vec2(50, 270));

    EXPECT_FALSE(seasonal->m_bEnabled);
    EXPECT_EQ(wideToUtf8(seasonal->m_sTooltip), str("Not enough counselors to enable this policy"));
    // Calls the box's mouse handler directly, so the refusal has to come from the box and not from
    // the routing of clicks.
    seasonal->onLeftUp();
    EXPECT_FALSE(world().m_bSeasonalHiring) << "a disabled box changes nothing";

    ent::citizen* counselor = m_h->spawn(new ent::citizen());
    // The counselor is tied to the hall from both sides before the refresh, which then finds a
    // worker and enables the box.
    counselor->m_pWorkplace = hall;
    hall->addWorker(counselor);
    hall->refreshInfoPanel(m_pPanel.get());
    EXPECT_TRUE(seasonal->m_bEnabled);
    EXPECT_TRUE(seasonal->m_sTooltip.isEmpty());
    seasonal->onLeftUp();
    EXPECT_TRUE(world().m_bSeasonalHiring);
    EXPECT_TRUE(world().m_bSeasonalHiringChoice);
    // No refresh is requested here, unlike after addWorker: firing the worker must by itself
    // uncheck the box in the open panel.
    hall->fireWorker(counselor);
    EXPECT_FALSE(seasonal->m_bChecked) << "the open box follows the counselor leaving";

    EXPECT_TRUE(migration->m_bChecked);
    // The policy starts out allowed, so a single click turns it off.
    migration->onLeftUp();
    EXPECT_FALSE(world().m_bMigrationAllowed);

    uiBox* population = world().aControlPanels[1];
    ASSERT_NE(population, nullptr);
    // Hidden first to give a known start: the first click on the button must show the page and the
    // second hide it.
    population->setVisible(false);
    added[0]->m_fnOnClick(added[0]);
    EXPECT_TRUE(population->m_bVisible);
    added[0]->m_fnOnClick(added[0]);
    EXPECT_FALSE(population->m_bVisible);

    // Closing the panel must clear the hall's pointer, or it would dangle once the panel and its
    // boxes are destroyed.
    hall->onInfoPanelClosed(m_pPanel.get(), true);
    EXPECT_EQ(hall->m_pSeasonalHiringBox, nullptr);
}

TEST_F(TownPanels, TheCampCentreHasNoSeasonalBoxAndTheStorageExplainsItself)
{
    auto* centre = townTest::make<ent::building_camp_center>(*m_h, "building_camp_center");
    const std::vector<uiBox*> added = filled(*centre);
    // One box fewer than the hall: the third is the migration box and no seasonal box follows it.
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(text(added[2]), "Allow migration");

    auto* storage = townTest::make<ent::building_camp_storage>(*m_h, "building_camp_storage");
    // Filling from the storage destroys the centre's panel, so the boxes in added are not touched
    // from here on.
    const std::vector<uiBox*> note = filled(*storage);
    ASSERT_EQ(note.size(), 1u);
    EXPECT_EQ(text(note[0]), "Temporary storage. Removed after resources depleted");
    EXPECT_EQ(note[0]->m_vPosition, vec2(130, 140));
}

TEST_F(TownPanels, TheSchoolShowsItsPupilsInTwoRowsOfFive)
{
    auto* school = townTest::make<ent::building_primary_school>(*m_h, "building_primary_school");
    std::vector<ent::citizen*> pupils;
    // Seven pupils fill the first row of five and part of the second, so both rows and empty
    // places are covered.
    for (int i = 0; i < 7; ++i) {
        pupils.push_back(m_h->spawn(new ent::citizen()));
        school->m_aPupils.push(pupils.back());
    }
    const std::vector<uiBox*> added = filled(*school);
    // One label and ten icons: a place without a pupil still gets its icon, with a null citizen.
    ASSERT_EQ(added.size(), 11u);
    EXPECT_EQ(text(added[0]), "Pupils:");
    EXPECT_EQ(added[0]->m_vPosition, vec2(50, 20 + 560));
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        auto* icon = dynamic_cast<uiWorkerIcon*>(added[1 + i]);
        ASSERT_NE(icon, nullptr);
        // Measured from the panel at (10, 20), with five icons to a row, 41 apart. Icon 0 lies at
        // (48, 595), and icon 6, the second in the lower row, at (89, 636).
        EXPECT_EQ(icon->m_vPosition, vec2(10 + 38 + (i % 5) * 41, 20 + 560 + 15 + (i < 5 ? 0 : 41)));
        EXPECT_EQ(icon->m_pCitizen, i < 7 ? pupils[i] : nullptr);
    }
    school->m_aPupils.clear();
}

TEST_F(TownPanels, TheForestryOffersPlantingAndItsSalesAndASeedlingSaysWhoPlantsIt)
{
    auto* forestry = townTest::make<ent::building_forestry>(*m_h, "building_forestry");
    forestry->m_eState = ent::building::ACTIVE;
    const std::vector<uiBox*> added = filled(*forestry);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(text(added[0]), "Plant trees");
    EXPECT_EQ(added[0]->m_vPosition, vec2(230, 135));
    auto* sales = dynamic_cast<uiSaleRecordsList*>(added[1]);
    ASSERT_NE(sales, nullptr);
    EXPECT_EQ(sales->m_vPosition, vec2(50, 330));
    // The addresses are compared: the list must point at the forestry's own records, so later
    // production shows without filling the panel again.
    EXPECT_EQ(sales->m_pThisYear, &forestry->m_aProduction);
    EXPECT_EQ(sales->m_pLastYear, &forestry->m_aLastProduction);

    auto* seedling = townTest::make<ent::building_tree_plant>(*m_h, "building_tree_plant");
    const std::vector<uiBox*> note = filled(*seedling);
    ASSERT_EQ(note.size(), 1u);
    EXPECT_EQ(text(note[0]), "The worker of the closest forestry will plant a tree here");
    EXPECT_EQ(note[0]->m_vPosition, vec2(130, 140));
}

} // namespace
