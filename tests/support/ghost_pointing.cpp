/*
 * Works the build bar and the pointer through scenarioTown's clicks and moves, so that a ghost
 * comes up and is carried about without being put down. A button is looked up in the bar's own
 * page tables and then reached by clicks; whether a ghost is up or its place valid is read back
 * from the map view.
 */
#include "tests/support/ghost_pointing.h"

#include "app/morvena.h"
#include "hud/ui_build_bar.h"
#include "tests/support/scenario_town.h"
#include "world/map_view.h"
#include "world/placement/ghost.h"

namespace {

// Frames the sliding popup gets to come to rest.
constexpr int kPopupSettleFrames = 400;

vec2 middleOfBox(const uiBox& box) { return box.m_vPosition + box.m_vSize * 0.5f; }

void letPopupSettle(scenarioTown& town)
{
    uiBuildBarPopup& popup = *town.bar().m_pPopup;
    morvena::dispatchScope scope(town.ui());
    for (int i = 0; i < kPopupSettleFrames && popup.m_bSliding; ++i) popup.update();
}

} // namespace

bool pressBuildBarButtonOf(scenarioTown& town, const char* type)
{
    uiBuildBar& bar = town.bar();
    for (int category = 0; category < bar.m_aPages.size(); ++category)
        for (int page = 0; page < bar.m_aPages[category].size(); ++page)
            for (uiBuildingButton* button : bar.m_aPages[category][page]) {
                if (button->m_bPageButton || !(button->m_sType == type)) continue;
                if (bar.m_iOpenCategory != category) town.click(middleOfBox(*bar.m_aCategoryButtons[category]));
                // A click aims at where a button is now, so the popup has to stop sliding before
                // any position in it is read.
                letPopupSettle(town);
                // A button on page 2 takes two turns first: the last box of page 0, then that of
                // page 1.
                for (int before = 0; before < page; ++before) {
                    const uiBuildBar::page& shown = bar.m_aPages[category][before];
                    town.click(middleOfBox(*shown[shown.size() - 1]));
                }
                town.click(middleOfBox(*button));
                return town.world().m_pHover && town.world().m_sHoverType == type;
            }
    return false;
}

bool holdGhostOverValidPlaceNear(scenarioTown& town, const vec3& centre, float nearest, float farthest)
{
    uiMapView& w = town.world();
    return walkPlacesNear(centre, nearest, farthest, [&](float x, float z) {
        const vec3 ground(x, w.getTerrainHeight(vec3(x, 0.0f, z), false), z);
        // The view moves first, since the ground's screen point depends on it.
        town.lookAt(ground);
        town.moveTo(town.screenPointOf(ground));
        return w.m_bPlacementValid;
    });
}

vec2 screenPointOfGround(scenarioTown& town, const vec2& ground)
{
    return town.screenPointOf(
        vec3(ground.x, town.world().getTerrainHeight(vec3(ground.x, 0.0f, ground.y), false), ground.y));
}
