/*
 * Draws a trading boat from parts with fixed indexes: 0 the hull, 1 the water mask, 2 the deck and
 * 3 the cargo. Hull, deck and cargo share the hull's matrix, while the mask gets its own just
 * before it is drawn. How much of the cargo model shows is worked out from the boat's resources.
 * The drawing methods return early when the parts they index do not exist yet.
 */
#include "ent/trading_boat.h"

#include <algorithm>

#include "assets/model.h"
#include "ent/building_part.h"
#include "ent/livestock_kit.h"
#include "ent/wagon_pose.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace ent {

namespace {

int layerCountOf(int model)
{
    if (!gpWorld || model < 0 || model >= gpWorld->m_assets.m_aModels.size()) return 0;
    return gpWorld->m_assets.m_aModels[model]->m_aBuildStages.size();
}

} // namespace

int trading_boat::cargoLayers(int layers) const
{
    // The first resource decides the kind of cargo shown; other types on board are left out of the
    // sum.
    if (m_aResources.isEmpty() || m_aResources[0].m_eType == resource::NONE) return 0;
    const resource::type first = m_aResources[0].m_eType;
    const float divisor = first == resource::LIVE_CHICKEN || first == resource::HORSE_TACK ? 20.0f : 1000.0f;
    float amount = 0.0f;
    for (const resource& r : m_aResources) {
        if (r.m_eType != first || r.m_bIncoming) continue;
        // One unlimited entry settles the amount, so nothing more is added to it.
        if (r.m_flAmount >= resource::UNLIMITED) {
            amount = resource::UNLIMITED;
            break;
        }
        amount += r.m_flAmount;
    }
    // With 6 layers, 1500 of an ordinary good gives 6 * 1500 / 3000 = 3 layers, and so do 30
    // chickens with 6 * 30 / 60. The floor of 1 keeps a small load visible.
    return static_cast<int>(std::max(1.0f, static_cast<float>(layers) * amount / (divisor * 3.0f)));
}

void trading_boat::drawAnimated(const mat4& view, const mat4& projection)
{
    if (m_aParts.isEmpty()) return;
    // -1 means not looked up yet; the index found is kept for later frames.
    if (m_iCrewModel == -1 && gpWorld) m_iCrewModel = gpWorld->m_assets.getModelIndex(str("citizen_male.tst2"));
    animalDraw plan;
    plan.m_bDrawn = true;
    plan.m_iModel = m_iCrewModel;
    plan.m_bWithScale = false;
    plan.m_bOwnMatrix = true;
    plan.m_matAt = m_aParts[0]->m_matWorld;
    animal_kit::drawPlan(*this, plan, true, view, projection);
}

void trading_boat::draw(const mat4& view, const mat4& projection)
{
    if (m_aParts.size() < 4) return;
    drawSeam& d = seams::draw();
    const mat4& hull = m_aParts[0]->m_matWorld;
    d.drawVehiclePart(m_aParts[0]->m_iModel, hull, -1, 1.0f, view, projection);
    d.drawDeck(m_aParts[2]->m_iModel, hull, view, projection);
    const int layers = cargoLayers(layerCountOf(m_aParts[3]->m_iModel));
    if (layers > 0) d.drawVehiclePart(m_aParts[3]->m_iModel, hull, layers, 1.0f, view, projection);
}

void trading_boat::drawWaterMask(const mat4& view, const mat4& projection)
{
    if (m_aParts.size() < 2) return;
    m_aParts[1]->m_matWorld = m_matWorld * rotationMatrix(m_flBobPitch, 0.0f, m_flBobRoll);
    seams::draw().drawVehiclePart(m_aParts[1]->m_iModel, m_aParts[1]->m_matWorld, -1, 1.0f, view, projection);
}

} // namespace ent
