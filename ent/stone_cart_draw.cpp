/*
 * Draws the barrow's parts with their snow cover, then the stone or limestone heap if it carries
 * one.
 */
#include "ent/stone_cart.h"

#include "ent/building_part.h"
#include "world/world_seams.h"

namespace ent {

namespace {

constexpr const char* kStoneLoad = "stone_cart_stone.tst";
constexpr const char* kLimestoneLoad = "stone_cart_limestone.tst";

} // namespace

const char* stone_cart::loadModel() const
{
    float amount = 0.0f;
    // Stone is asked for first, so a barrow with both shows stone.
    if (carries(resource::STONE, amount)) return kStoneLoad;
    if (carries(resource::LIMESTONE, amount)) return kLimestoneLoad;
    return nullptr;
}

void stone_cart::draw(const mat4& view, const mat4& projection)
{
    if (m_aParts.size() < 2) return;
    drawSeam& d = seams::draw();
    for (buildingPart* part : m_aParts)
        d.drawVehiclePart(part->m_iModel, part->m_matWorld, -1, m_flSnowCover, view, projection);
    const char* load = loadModel();
    if (!load) return;
    // loadModel returns these very constants, so comparing the pointers is enough.
    const int model = modelNamed(load == kStoneLoad ? m_iStoneModel : m_iLimestoneModel, load);
    // The heap takes the body's matrix to tilt with it.
    if (model >= 0) d.drawVehiclePart(model, m_aParts[0]->m_matWorld, -1, 0.0f, view, projection);
}

} // namespace ent
