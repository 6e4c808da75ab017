/*
 * Draws the selected building's vehicle links while that overlay is on, then a line from the drag
 * source to the centre of each drop target, telling the chosen target apart.
 */
#include "buildings/building.h"
#include "render/entity_pass.h"
#include "world/map_view.h"

namespace {

const vec3 kVehicleLinkColour{0.242f, 0.438f, 0.527f};

} // namespace

void drawPassLinkLines(uiMapView& w, const mat4& viewProj, entityPassState& state)
{
    // The cast gives null both for no selection and for a selected entity that is not a building.
    auto* selected = dynamic_cast<ent::building*>(w.m_pSelected);
    if (selected && w.aOverlays[uiMapView::OVERLAY_VEHICLES]) {
        state.beginLinkLines(kVehicleLinkColour);
        selected->drawVehicleLinks(viewProj);
        state.endLinkLines();
    }
    // A drag shows where the vehicle or animal may go.
    if (!w.m_pDragSource) return;
    const vec3 from = w.m_pDragSource->getCenter();
    for (ent::building* target : w.m_aDropTargets)
        if (target) state.drawDropLine(from, target->getCenter(), target == w.m_pDropTarget);
}
