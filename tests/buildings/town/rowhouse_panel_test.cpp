/*
 * Checks the navigation between the info panel of a rowhouse and those of its flats: clicking a
 * button selects the other building in the world. Buttons are found by their exact place and size,
 * so a change of layout has to be repeated here.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ui/ui_button.h"
#include "buildings/town/building_rowhouse.h"
#include "buildings/town/building_rowhouse_apartment.h"
#include "core/utf.h"
#include "hud/ui_building_properties.h"
#include "tests/buildings/town/town_world.h"
#include "tests/hud/hud_world.h"

namespace {

class RowhousePanel : public hudWorld {
protected:
    // Returns null both when nothing matches and when the first match is not a button.
    uiButton* buttonAt(uiBox& panel, const vec2& at, const vec2& size)
    {
        for (uiBox* c : panel.m_aChildren)
            if (c->m_vPosition == at && c->m_vSize == size) return dynamic_cast<uiButton*>(c);
        return nullptr;
    }
};

TEST_F(RowhousePanel, EachFlatHasItsButtonAndEachFlatLeadsBackUp)
{
    auto* block = townTest::make<ent::building_rowhouse>(*m_h, "building_rowhouse");
    block->m_eState = ent::building::ACTIVE;
    // The update creates the flats as new entities, and the merge then takes them into the world.
    block->update();
    world().mergeNewEntities();
    ASSERT_EQ(block->m_aApartments.size(), 4);

    auto panel = std::make_unique<uiBuildingProperties>(vec2(10, 20), vec2(418, 781));
    block->fillInfoPanel(panel.get());
    for (int i = 0; i < 4; ++i) {
        // The rows are 40 apart, starting at 170, so flat 2 is at 170 + 80 = 250, the place used
        // for the click below.
        uiButton* flat = buttonAt(*panel, vec2(50, 170 + 40 * i), vec2(140, 30));
        ASSERT_NE(flat, nullptr) << i;
        EXPECT_EQ(std::string(wideToUtf8(flat->m_sText).c_str()), "apt" + std::to_string(i));
    }
    uiButton* third = buttonAt(*panel, vec2(50, 250), vec2(140, 30));
    third->m_fnOnClick(third);
    EXPECT_EQ(world().m_pSelected, block->m_aApartments[2]);

    auto flatPanel = std::make_unique<uiBuildingProperties>(vec2(10, 20), vec2(418, 781));
    block->m_aApartments[2]->fillInfoPanel(flatPanel.get());
    uiButton* up = buttonAt(*flatPanel, vec2(50, 60), vec2(30, 30));
    ASSERT_NE(up, nullptr);
    up->m_fnOnClick(up);
    EXPECT_EQ(world().m_pSelected, block);
}

} // namespace
