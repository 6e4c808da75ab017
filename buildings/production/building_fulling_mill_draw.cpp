#include "buildings/building_draw.h"
#include "buildings/production/building_fulling_mill.h"
#include "ent/building_part.h"

namespace ent {

namespace {

// One part with the mill's placement, culling turned round while mirrored;
// a part below the water line without the water fog.
void drawMillPart(const building_fulling_mill& mill, int index, const mat4& placement, float snow,
                  bool belowWater = false)
{
    if (mill.m_aParts.size() <= index || mill.m_aParts[index]->m_iModel < 0) return;
    const buildingPart& part = *mill.m_aParts[index];
    buildingRenderer& r = currentBuildingRenderer();
    if (mill.m_bMirrored) r.setMirrored(true);
    if (belowWater) r.setWaterFog(false);
    r.drawModel(part.m_iModel, placement, part.m_aInstances, buildingRenderer::ALL_STAGES, 1.0f, snow);
    if (belowWater) r.setWaterFog(true);
    if (mill.m_bMirrored) r.setMirrored(false);
}

bool showsInside(const building_fulling_mill& mill)
{
    return mill.m_eState == building::PLACING || mill.m_eState == building::ACTIVE;
}

} // namespace

// The stencil keeps the river's surface out of the platform.
void building_fulling_mill::drawWaterMask(const mat4&, const mat4&)
{
    if (!showsInside(*this) || m_aParts.size() < PART_COUNT) return;
    drawMillPart(*this, PART_STENCIL, m_aParts[PART_STENCIL]->m_matWorld, 1.0f);
}

// The interior stands below the water line: the mill draws it itself with
// the main part's placement, before the framework's parts.
void building_fulling_mill::draw(const mat4& viewProj, const mat4& shadow)
{
    if (showsInside(*this) && m_aParts.size() == PART_COUNT)
        drawMillPart(*this, PART_INTERIOR, m_aParts[PART_MAIN]->m_matWorld, 0.0f, true);
    building::draw(viewProj, shadow);
}

} // namespace ent
