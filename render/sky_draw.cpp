// The sky box, the sun and the water surface of the frame.

#include <algorithm>
#include <cmath>

#include "app/morvena.h"
#include "buildings/building.h"
#include "platform/gl_functions.h"
#include "render/programs/program_builder.h"
#include "render/programs/sky_foam_programs.h"
#include "render/programs/water_program.h"
#include "render/terrain_draw.h"
#include "world/map_view.h"

namespace {

// Entity angles are stored in degrees, while std::sin and std::cos take radians.
constexpr float kDegreesToRadians = 0.017453292f;

// Handles are signed so that a negative value can mean "not loaded yet". Both a negative handle
// and 0 bind texture 0, which leaves the unit without an image instead of turning -1 into a huge
// unsigned name.
void bindTexture2D(int unit, int texture)
{
    bindTextureToUnit(unit, GL_TEXTURE_2D, texture > 0 ? static_cast<uint32_t>(texture) : 0u);
}

// Changes whichever texture is bound to the active unit, so it has to come straight after the bind
// it is meant for. The image repeats sideways around the horizon, while clamping keeps its top and
// bottom rows from bleeding into each other.
void repeatAcrossClampUp()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The first four points of an outline as the quadrilateral the water shows.
bool quadOf(const chunk_array<chunk_array<vec3>>& outlines, terrainFootprint& f)
{
    // Only the first outline counts. With fewer than four points the footprint is left untouched
    // and the caller chooses the mode.
    if (outlines.isEmpty() || outlines[0].size() < 4) return false;
    for (int i = 0; i < 4; ++i) f.m_aPoints[i] = vec2(outlines[0][i].x, outlines[0][i].z);
    f.m_iMode = terrainFootprint::QUADRILATERAL;
    return true;
}

} // namespace

// A simpler twin of the ground's footprint: a field's or a fenced yard's
// outline, a building's turned box, a ring under a citizen or vehicle.
terrainFootprint waterFootprint(ent::base* selected)
{
    terrainFootprint f;
    if (!selected) return f;
    const float a = selected->m_flAngle * kDegreesToRadians;
    f.m_flAngleSin = std::sin(a);
    f.m_flAngleCos = std::cos(a);
    f.m_vCenter = vec2(selected->m_vPos.x, selected->m_vPos.z);
    // Stays null for anything that is not a building, which keeps citizens and vehicles out of the
    // building branches below. The order of those branches matters: the plain box comes last, so a
    // fenceless hata ends up there as well.
    auto* b = selected->isBuilding() ? dynamic_cast<ent::building*>(selected) : nullptr;
    if (b && selected->isGrainField()) {
        if (!quadOf(b->getGroundOutlines(), f)) f.m_iMode = terrainFootprint::NONE;
    } else if (b && selected->isHata() && !b->isFenceless()) {
        if (!quadOf(b->getYardPolygons(), f)) f.m_iMode = terrainFootprint::NONE;
    } else if (b && selected->isOrchard()) {
        vec2 corners[4];
        // When the corners cannot be had, the mode keeps its default value.
        if (b->getOutlineCorners(corners)) {
            f.m_iMode = terrainFootprint::QUADRILATERAL;
            std::copy(corners, corners + 4, f.m_aPoints);
        }
    } else if (b) {
        // Size and offset are measured before turning; the angle's sine and cosine travel
        // separately. Bounds of -4 to 6 along x give a size of 10 and an offset of 1 from the
        // entity's position.
        const vec3& lo = selected->m_BoundingVolume.m_vMin;
        const vec3& hi = selected->m_BoundingVolume.m_vMax;
        f.m_iMode = terrainFootprint::RECTANGLE;
        f.m_vSize = vec2(hi.x - lo.x, hi.z - lo.z);
        f.m_vOffset = vec2((hi.x + lo.x) * 0.5f, (hi.z + lo.z) * 0.5f);
    } else if (selected->isCitizen() || selected->isTransport()) {
        f.m_iMode = terrainFootprint::RING;
        f.m_vSize = vec2(10.0f, 10.0f);
    }
    return f;
}

void uiMapView::drawSky(const mat4& view)
{
    if (m_iSkyProgram == 0) return;
    // The negative handle marks the first draw. Textures and uniform locations are fetched
    // together here because the program is known to exist by this point.
    if (m_iSkyTexture < 0) {
        m_iSkyTexture = loadTexture(str("sky.png"), false, false);
        m_iSkyWinterTexture = loadTexture(str("sky_winter.png"), false, false);
        m_iSkyMVPUniform = findUniform(m_iSkyProgram, "u_mMVP");
        m_iSkyWinterUniform = findUniform(m_iSkyProgram, "u_flWinterAmount");
    }
    bindTexture2D(0, m_iSkyTexture);
    repeatAcrossClampUp();
    bindTexture2D(1, m_iSkyWinterTexture);
    repeatAcrossClampUp();
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_iSkyVAO);
    // The sky writes no depth, so geometry drawn later is never rejected for lying behind the box.
    glDepthMask(GL_FALSE);
    glUseProgram(m_iSkyProgram);
    // The view comes from the caller and not from m_mView, so the same code can draw the sky for a
    // view other than the camera's.
    const mat4 mvp = m_mSkyProjection * view;
    glUniformMatrix4fv(m_iSkyMVPUniform, 1, GL_FALSE, mvp.m);
    glUniform1f(m_iSkyWinterUniform, m_flFallAmount);
    // Culling would drop faces according to their winding, and the camera looks at the box from
    // within. The 14 strip vertices make 12 triangles, two for each of the six faces. Culling is
    // then switched on outright, not restored to an earlier state.
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 14);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

// The sun is a sprite that keeps its direction from the camera and never
// comes closer; terrain in front does not hide it, later geometry covers it.
void uiMapView::drawSun()
{
    // A negative instance index means there is no sun record to draw.
    if (m_iSpriteProgram == 0 || m_iSpriteVAO == 0 || m_iSunInstance < 0) return;
    if (m_iSunTexture < 0) m_iSunTexture = loadTexture(str("sun.png"), false, false);
    glActiveTexture(GL_TEXTURE0);
    glDepthMask(GL_FALSE);
    glBindVertexArray(m_iSpriteVAO);
    glUseProgram(m_iSpriteProgram);
    // Works on a copy, since m_mView is still needed whole. Elements 12 to 14 hold the translation
    // of the column-major matrix; with them zeroed only the camera's rotation acts on the sun, so
    // walking towards it changes nothing.
    mat4 view = m_mView;
    view.m[12] = view.m[13] = view.m[14] = 0.0f;
    glUniformMatrix4fv(m_spriteLocations.m_iView, 1, GL_FALSE, view.m);
    glUniformMatrix4fv(m_spriteLocations.m_iProjection, 1, GL_FALSE, m_mProjection.m);
    glUniform4f(m_spriteLocations.m_iColor, 1.0f, 1.0f, 1.0f, 1.0f);
    glUniform1i(m_spriteLocations.m_iMode, SPRITE_TINTED);
    bindTexture2D(0, m_iSunTexture);
    // The sky is opaque; the sun's soft edge needs blending over it.
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // Draws a single instance, with the base instance selecting the sun's record among the
    // per-instance attributes of the shared sprite array.
    glDrawArraysInstancedBaseInstance(GL_TRIANGLE_STRIP, 0, 4, 1, static_cast<GLuint>(m_iSunInstance));
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

// Draws the water as one quad. The matrices, shadow maps, reflection and elevation texture are
// only read here, so whatever fills them has to run earlier.
void uiMapView::drawWater()
{
    if (m_iWaterProgram == 0) return;
    if (m_iWaterNormalTexture < 0) m_iWaterNormalTexture = loadTexture(str("water_normal4.png"), false, false);
    const waterLocations& l = m_waterLocations;
    // The glUniform calls below act on the program in use, so this must precede them.
    glUseProgram(m_iWaterProgram);
    glUniform3f(l.m_iEyePos, m_vEyePos.x, m_vEyePos.y, m_vEyePos.z);
    glUniform1f(l.m_iTime, static_cast<float>(realSeconds()));
    glUniform1f(l.m_iSnowAmount, m_flSnowAmount);
    glUniform1i(l.m_iSnowMelt, m_iSnowMelting);
    glUniformMatrix4fv(l.m_iMVP, 1, GL_FALSE, m_matViewProj.m);
    glUniformMatrix4fv(l.m_iBiasMVP, 1, GL_FALSE, m_mShadowBias.m);
    glUniformMatrix4fv(l.m_iBiasMVPLow, 1, GL_FALSE, m_mLowShadowBias.m);
    const terrainFootprint f = waterFootprint(m_pSelected);
    // Sent even when nothing is selected, because a uniform keeps its last value and the previous
    // outline would otherwise stay on the water.
    glUniform1i(l.m_iShowBuildingBox, f.m_iMode);
    if (f.m_iMode != terrainFootprint::NONE) {
        glUniform2f(l.m_iBuildingCenter, f.m_vCenter.x, f.m_vCenter.y);
        glUniform2f(l.m_iBuildingSize, f.m_vSize.x, f.m_vSize.y);
        glUniform2f(l.m_iBuildingOffset, f.m_vOffset.x, f.m_vOffset.y);
        glUniform1f(l.m_iBuildingAngleSin, f.m_flAngleSin);
        glUniform1f(l.m_iBuildingAngleCos, f.m_flAngleCos);
        // Reads eight floats from the first point onwards, which relies on vec2 being two packed
        // floats.
        glUniform2fv(l.m_iBuildingPoints, 4, &f.m_aPoints[0].x);
    }
    glBindVertexArray(m_iWaterVAO);
    bindTextureToUnit(waterUnit::TERRAIN_ARRAY, GL_TEXTURE_2D_ARRAY, m_iTerrainTextureArray);
    bindTexture2D(waterUnit::NORMAL_MAP, m_iWaterNormalTexture);
    bindTextureToUnit(waterUnit::SHADOW, GL_TEXTURE_2D, m_iShadowMap);
    bindTextureToUnit(waterUnit::SHADOW_LOW, GL_TEXTURE_2D, m_iLowShadowMap);
    bindTextureToUnit(waterUnit::REFLECTION, GL_TEXTURE_2D, m_iReflectionTexture);
    bindTextureToUnit(waterUnit::REFLECTION_DEPTH, GL_TEXTURE_2D, m_iReflectionDepth);
    bindTextureToUnit(waterUnit::ELEVATION, GL_TEXTURE_2D, m_iElevationTexture);
    // Later code that binds or sets parameters without choosing a unit then works on unit 0.
    glActiveTexture(GL_TEXTURE0);
    // The surface is tested against depth but leaves none of its own behind.
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDepthMask(GL_TRUE);
}
