#include "render/terrain_draw.h"

#include <algorithm>
#include <cmath>

#include "buildings/building.h"
#include "platform/gl_functions.h"
#include "render/frame_render.h"
#include "render/programs/program_builder.h"
#include "render/programs/terrain_program.h"
#include "world/map_view.h"
#include "world/spatial_records.h"

namespace {

constexpr float CAMP_RING = 140.0f;
constexpr float CAMP_RING_Z_OFFSET = 50.0f;
constexpr float TREE_RING = 3.0f;
constexpr float CITIZEN_RING = 2.5f;
constexpr float WINDMILL_RING = 50.0f;
constexpr float HAY_DRYER_RING = 40.0f;
constexpr float DEGREES_TO_RADIANS = 0.017453292f;

terrainFootprint ring(const vec2& centre, float value)
{
    terrainFootprint f;
    f.m_iMode = terrainFootprint::RING;
    f.m_vCenter = centre;
    f.m_vSize = vec2(value, 0.0f);
    return f;
}

// The ghost of the settlers' camp, the editor's brush or nothing.
terrainFootprint placementFootprint(const uiMapView& w)
{
    const vec2 pointer(w.m_vMouseTerrainPos.x, w.m_vMouseTerrainPos.z);
    if (w.m_sHoverType == str("building_camp_hover"))
        return ring(vec2(pointer.x, pointer.y - CAMP_RING_Z_OFFSET), CAMP_RING);
    if (w.m_iEditorTool == 1 || w.m_iEditorTool == 2) {
        terrainFootprint f;
        f.m_iMode = terrainFootprint::BRUSH;
        f.m_vCenter = pointer;
        f.m_vSize = w.m_vBrushRadii * 0.5f;
        return f;
    }
    return {};
}

// The building's outlines seen in its own frame: the box the rectangle is
// drawn from, turned by the heading.
terrainFootprint buildingRectangle(ent::building& b)
{
    terrainFootprint f;
    f.m_iMode = terrainFootprint::RECTANGLE;
    f.m_vCenter = vec2(b.m_vPos.x, b.m_vPos.z);
    const float a = b.m_flAngle * DEGREES_TO_RADIANS;
    f.m_flAngleSin = std::sin(a);
    f.m_flAngleCos = std::cos(a);
    vec2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
    for (const chunk_array<vec3>& outline : b.getGroundOutlines())
        for (const vec3& p : outline) {
            const float dx = p.x - b.m_vPos.x, dz = p.z - b.m_vPos.z;
            const vec2 local(dx * f.m_flAngleCos + dz * f.m_flAngleSin, -dx * f.m_flAngleSin + dz * f.m_flAngleCos);
            lo = vec2(std::min(lo.x, local.x), std::min(lo.y, local.y));
            hi = vec2(std::max(hi.x, local.x), std::max(hi.y, local.y));
        }
    if (lo.x > hi.x) return {};
    f.m_vSize = vec2(hi.x - lo.x, hi.y - lo.y);
    f.m_vOffset = vec2((hi.x + lo.x) * 0.5f, (hi.y + lo.y) * 0.5f);
    return f;
}

// A field, a fenced yard or an orchard shows its own four corners.
bool outlineFootprint(ent::base& e, terrainFootprint& f)
{
    auto* b = dynamic_cast<ent::building*>(&e);
    vec2 corners[4];
    if (!b || !b->getOutlineCorners(corners)) return false;
    f.m_iMode = terrainFootprint::QUADRILATERAL;
    f.m_vCenter = vec2(e.m_vPos.x, e.m_vPos.z);
    std::copy(corners, corners + 4, f.m_aPoints);
    return true;
}

terrainFootprint selectionFootprint(ent::base& e)
{
    const vec2 centre(e.m_vPos.x, e.m_vPos.z);
    terrainFootprint outline;
    if (outlineFootprint(e, outline)) return outline;
    if (e.isWindmill()) return ring(centre, WINDMILL_RING);
    if (e.isType(str("building_hay_dryer"))) return ring(centre, HAY_DRYER_RING);
    if (e.isCitizen()) return ring(centre, CITIZEN_RING);
    if (auto* b = dynamic_cast<ent::building*>(&e)) return buildingRectangle(*b);
    return {};
}

void setFootprintUniforms(const terrainLocations& l, const terrainFootprint& f)
{
    glUniform1i(l.m_iShowBuildingBox, f.m_iMode);
    if (f.m_iMode == terrainFootprint::NONE) return;
    glUniform2f(l.m_iBuildingCenter, f.m_vCenter.x, f.m_vCenter.y);
    glUniform2f(l.m_iBuildingSize, f.m_vSize.x, f.m_vSize.y);
    glUniform2f(l.m_iBuildingOffset, f.m_vOffset.x, f.m_vOffset.y);
    glUniform1f(l.m_iBuildingAngleSin, f.m_flAngleSin);
    glUniform1f(l.m_iBuildingAngleCos, f.m_flAngleCos);
    glUniform2fv(l.m_iBuildingPoints, 4, &f.m_aPoints[0].x);
}

const void* indexOffset(int indexes) { return reinterpret_cast<const void*>(static_cast<size_t>(indexes) * 2); }

} // namespace

terrainFootprint chooseTerrainFootprint(uiMapView& w, int pass)
{
    const bool reflection = pass == RENDER_PASS_REFLECTION;
    if (w.m_pSelected && !reflection) return selectionFootprint(*w.m_pSelected);
    if (w.m_iSelectedTree >= 0 && w.m_iSelectedTree < w.m_aTrees.size() && !reflection) {
        const TreeInstance* tree = w.m_aTrees[w.m_iSelectedTree];
        if (tree) return ring(vec2(tree->m_vPos.x, tree->m_vPos.z), TREE_RING);
    }
    return placementFootprint(w);
}

void uiMapView::drawTerrain(int& nearCount, int& farCount, const mat4& viewProj, int& pass)
{
    if (m_iTerrainProgram == 0) return;
    bindTextureToUnit(TERRAIN_UNIT_LAYERS, GL_TEXTURE_2D_ARRAY, m_iTerrainTextureArray);
    bindTextureToUnit(TERRAIN_UNIT_TEXTURE_MAP0, GL_TEXTURE_2D, m_aiTextureMap[0]);
    bindTextureToUnit(TERRAIN_UNIT_TEXTURE_MAP1, GL_TEXTURE_2D, m_aiTextureMap[1]);
    glBindVertexArray(m_iTerrainPatchVAO);
    glUseProgram(m_iTerrainProgram);
    const terrainLocations& l = m_terrainLocations;
    glUniformMatrix4fv(l.m_iMVP, 1, GL_FALSE, viewProj.m);
    glUniformMatrix4fv(l.m_iBiasMVP, 1, GL_FALSE, m_mShadowBias.m);
    glUniformMatrix4fv(l.m_iBiasMVPLow, 1, GL_FALSE, m_mLowShadowBias.m);
    glUniform3f(l.m_iEyePos, m_vEyePos.x, m_vEyePos.y, m_vEyePos.z);
    glUniform3f(l.m_iWaterColor, m_vWaterColor.x, m_vWaterColor.y, m_vWaterColor.z);
    glUniform1f(l.m_iInstanceScale, 1.0f);
    glUniform1f(l.m_iElevMapScale, 1.0f);
    glUniform1i(l.m_iSnowMelt, m_iSnowMelting);
    glUniform1f(l.m_iSnowAmount, m_flSnowAmount);
    // No season value says how much the meadows flower; they stay green.
    glUniform1f(l.m_iFlowersAmount, 0.0f);
    glUniform1f(l.m_iFallAmount, m_flFallAmount);
    glUniform1i(l.m_iPass, pass);
    setFootprintUniforms(l, chooseTerrainFootprint(*this, pass));

    const int strip = m_iTerrainPatchStripCount, fan = m_iTerrainPatchFanCount;
    if (nearCount > 0)
        glDrawElementsInstancedBaseInstance(GL_TRIANGLE_STRIP, strip, GL_UNSIGNED_SHORT, indexOffset(0), nearCount,
                                            BACKGROUND_PATCHES);
    if (farCount > 0)
        glDrawElementsInstancedBaseInstance(GL_TRIANGLE_FAN, fan, GL_UNSIGNED_SHORT, indexOffset(strip), farCount,
                                            static_cast<GLuint>(BACKGROUND_PATCHES + nearCount));
    bindTextureToUnit(TERRAIN_UNIT_ELEVATION, GL_TEXTURE_2D, m_iBackgroundElevationTexture);
    glUniform1f(l.m_iInstanceScale, BACKGROUND_PATCH_SCALE);
    glUniform1f(l.m_iElevMapScale, BACKGROUND_ELEVATION_SCALE);
    glDrawElementsInstancedBaseInstance(GL_TRIANGLE_STRIP, strip, GL_UNSIGNED_SHORT, indexOffset(0), BACKGROUND_PATCHES,
                                        0);
    bindTextureToUnit(TERRAIN_UNIT_ELEVATION, GL_TEXTURE_2D, m_iElevationTexture);
}

void uiMapView::drawTerrainPits(const mat4& viewProj, int pass)
{
    if (m_iTextureMapRecords <= 0 || m_iTerrainProgram == 0) return;
    glBindVertexArray(m_iPitPatchVAO);
    glUseProgram(m_iTerrainProgram);
    const terrainLocations& l = m_terrainLocations;
    glUniformMatrix4fv(l.m_iMVP, 1, GL_FALSE, viewProj.m);
    glUniform1i(l.m_iPass, pass);
    glUniform1f(l.m_iInstanceScale, 1.0f);
    glUniform1f(l.m_iElevMapScale, 1.0f);
    glUniform1i(l.m_iDrawPatches, 1);
    glDrawArraysInstanced(GL_TRIANGLES, 0, PIT_PATCH_VERTICES, m_iTextureMapRecords);
    glUniform1i(l.m_iDrawPatches, 0);
}
