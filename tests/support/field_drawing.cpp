/*
 * Plays the part of the mouse in a scenario town: it finds a panel button by caption, clicks it to
 * get a field ghost, and places the four corners through screen points. The ring search repeats
 * that whole sequence from new starting points until one succeeds. The lookups at the end let a
 * test fetch the new field and the panel parts that show it.
 */
#include "tests/support/field_drawing.h"

#include <cmath>

#include "app/ui/ui_button.h"
#include "buildings/building.h"
#include "buildings/farming/building_grain_field.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_field_list.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "tests/support/scenario_town.h"
#include "world/map_view.h"

uiBox* panelButtonCaptioned(uiBox& panel, const char* caption)
{
    const wstr text = hud::tr(caption);
    for (uiBox* child : panel.m_aChildren)
        if (auto* b = dynamic_cast<uiButton*>(child); b && b->m_bVisible && b->m_sText == text) return b;
    return nullptr;
}

bool drawSquareFieldFromPanel(scenarioTown& town, ent::building& owner, const char* caption, const vec3& at, float side,
                              std::string& refusal)
{
    uiMapView& w = town.world();
    auto& panel = *static_cast<uiBuildingProperties*>(w.m_pBuildingProperties);
    // The panel is brought up only when it is not already open for this owner.
    if (w.m_pSelected != &owner || panel.m_pBuilding != &owner || !panel.m_bVisible) town.showPanel(owner);
    uiBox* add = panelButtonCaptioned(panel, caption);
    if (!add) {
        refusal = std::string("the panel shows no \"") + caption + "\"";
        return false;
    }
    town.click(add->m_vPosition + add->m_vSize * 0.5f);
    if (!w.m_pHover || !w.m_pHover->isGrainField()) {
        refusal = std::string("\"") + caption + "\" started no field";
        w.cancelPlacement();
        return false;
    }
    // The pointer rests over the map while the view moves, so that the map
    // does not scroll under it at the screen's edge; the view's target
    // keeps its offset from the point asked for, so the second look brings
    // the square to the middle.
    town.moveTo(vec2(700.0f, scenarioTown::SCREEN_HEIGHT * 0.5f));
    const vec3 middle = at + vec3(side * 0.5f, 0, side * 0.5f);
    town.lookAt(middle);
    // Aims short by as much as the first look overshot: if asking for x = 100 left the target at
    // 110, this asks for 90 and lands on 100.
    town.lookAt(middle - (w.m_vCameraTarget - middle));
    const vec3 corners[4] = {at, at + vec3(side, 0, 0), at + vec3(side, 0, side), at + vec3(0, 0, side)};
    for (int k = 0; k < 4; ++k) {
        const vec2 p = town.screenPointOf(vec3(corners[k].x, w.getTerrainHeight(corners[k], false), corners[k].z));
        // The panel's left edge bounds the usable width, since a click at or beyond it could hit
        // the panel instead of the ground.
        const bool inView = p.x > 0.0f && p.x < panel.m_vPosition.x && p.y > 0.0f && p.y < scenarioTown::SCREEN_HEIGHT;
        // The pointer moves before the placement flag is read, so the verdict belongs to this
        // corner and not the previous one.
        if (inView) town.moveTo(p);
        if (!inView || !w.m_bPlacementValid) {
            refusal = "corner " + std::to_string(k) + (inView ? ": " + town.ghostProblems() : " out of view");
            w.cancelPlacement();
            return false;
        }
        town.click(p);
    }
    w.mergeNewEntities();
    return !w.m_pHover;
}

bool drawSquareFieldAround(scenarioTown& town, ent::building& owner, const char* caption, float side, float nearest,
                           float farthest, std::string& refusal)
{
    constexpr int directions = 8;
    constexpr float ringStep = 90.0f;
    // With nearest 100 and farthest 300 the radii are 100, 190 and 280, each tried in eight
    // directions 45 degrees apart. The square always extends towards +x and +z from its first
    // corner, so on the -x side it reaches back towards the owner: at radius 100, a side of 120
    // spans x from -100 to 20.
    for (float r = nearest; r < farthest; r += ringStep)
        for (int k = 0; k < directions; ++k) {
            const float a = static_cast<float>(k) * 6.2831853f / directions;
            const vec3 at = owner.m_vPos + vec3(r * std::cos(a), 0, r * std::sin(a));
            if (drawSquareFieldFromPanel(town, owner, caption, at, side, refusal)) return true;
        }
    return false;
}

ent::building_grain_field* fieldJustDrawn(uiMapView& world)
{
    // Walks backwards, relying on newer buildings standing later in the list; other kinds of
    // building are passed over.
    for (int i = world.m_aBuildings.size() - 1; i >= 0; --i)
        if (auto* f = dynamic_cast<ent::building_grain_field*>(world.m_aBuildings[i])) return f;
    return nullptr;
}

uiFarmInventoryButton* firstPloughPlaceOf(uiBuildingProperties& panel)
{
    for (uiBox* child : panel.m_aChildren)
        if (auto* b = dynamic_cast<uiFarmInventoryButton*>(child)) return b;
    return nullptr;
}

uiFieldList* fieldListOf(uiBuildingProperties& panel)
{
    for (uiBox* child : panel.m_aChildren)
        if (auto* l = dynamic_cast<uiFieldList*>(child)) return l;
    return nullptr;
}

uiFieldItem* rowOf(const uiFieldList& list, const ent::building_grain_field* field)
{
    for (uiFieldItem* row : list.m_aItems)
        if (row->m_pField == field) return row;
    return nullptr;
}
